#pragma once

#include "uikit/AppCatalog.h"

#include <QString>

#include <functional>

// The first start's "Choose another folder" step: the folder the user picked, empty when cancelled.
using DataFolderChooser = std::function<QString()>;

// Names the application for the window system: dialogs without a title of their own read "Verdalo".
void nameApplication();

// Start-up up to the main window: icons, data folder, settings, catalogue. When no path.ini exists at
// all (the first start of an installed program) it offers the default data folder, a folder of the
// user's choice (`chooser`; a folder dialog when empty) or quitting, and returns 1 when the user quits. When
// the data folder named by a path.ini cannot be used it shows the modal "No Base found" box and returns 1. A
// catalogue file of which nothing can be read is named in a modal box, and 1 returned, with the file left as
// it is (a damaged catalogue that still reads opens read-only: the main window says so). The caller ends the
// process with that status. Needs the QApplication.
int prepareStart(const QString& applicationFolder, const DataFolderChooser& chooser = {});
