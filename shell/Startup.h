#pragma once

#include <QString>

namespace vdBase {
class Base;
}
namespace vdEngine {
class IEngine;
}

// The one catalogue object and the one engine over it, created by createCatalog() and kept until
// the process ends.
extern vdBase::Base* catalog;
extern vdEngine::IEngine* engine;

// Creates the catalogue database object over basePath, then the engine; returns 0.
int createCatalog();

// Start-up up to the main window: icons, data folder, settings, catalogue. When the data folder
// cannot be used it shows the modal "No Base found" box and returns 1; the caller then ends the
// process with that status. Needs the QApplication.
int prepareStart(const QString& applicationFolder);
