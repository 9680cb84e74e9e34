#pragma once

// A real catalogue for the page tests, set up as start-up does: a temporary data folder, the icon
// set, the process-wide catalogue and engine. Disks are fed through the engine test helpers.

#include "../engine/EngineFixtures.h"
#include "uikit/AppCatalog.h"
#include "uikit/AppConfig.h"
#include "uikit/IconSet.h"
#include "uikit/ItemRoles.h"

#include <QDir>
#include <QTemporaryDir>

namespace views {

// Creates the catalogue once per test program (the engine is process-wide and lives until the end).
inline bool startCatalogue(QTemporaryDir& dir)
{
    if (!dir.isValid() || !QDir().mkpath(dir.path() + "/Base"))
        return false;
    dataPath = dir.path() + "/";
    basePath = dataPath + "Base/";
    langPath = dataPath + "Lang/";
    uiLanguage = 1;
    loadIcons();
    ItemRoles::registerMetaTypes();
    createCatalog();
    return engine != nullptr;
}

} // namespace views
