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

// Creates the catalogue database object over basePath, then the engine, freeing any earlier pair;
// returns 0. `readOnly` (the commands that only read) opens without creating or writing anything.
int createCatalog(bool readOnly = false);

// What is wrong with the catalogue file and what the program does about it, for the user; empty
// for a healthy catalogue.
QString catalogProblemText(const vdBase::Base& base);
// Its first sentence alone: what is wrong with which file.
QString catalogProblemCause(const vdBase::Base& base);
// The status line's mark while the catalogue is read-only.
QString readOnlyText();
// Why every change of the catalogue is refused: catalogProblemText of the read-only catalogue;
// empty when it can be written.
QString catalogueRefusalText();
