#pragma once

// A real catalogue in a temporary data folder, installed as the program's process-wide catalogue
// and engine, for tests that drive the main window and the views.

#include "engine/Engine.h"
#include "storage/Base.h"
#include "tests/engine/EngineFixtures.h"
#include "uikit/AppCatalog.h"
#include "uikit/AppConfig.h"
#include "uikit/IconSet.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace fixtures {

class ShellCatalogue
{
public:
    ShellCatalogue()
    {
        if (!icons.start16)
            loadIcons();
        QDir().mkpath(dir.path() + "/Base");
        dataPath = dir.path() + "/";
        basePath = dataPath + "Base/";
#ifdef VERDALO_LANG_DIR
        langPath = QStringLiteral(VERDALO_LANG_DIR "/");
#endif
        base = std::make_unique<vdBase::Base>(basePath);
        eng = std::make_unique<vdEngine::Engine>(*base);
        catalog = base.get();
        engine = eng.get();
    }
    ~ShellCatalogue()
    {
        engine = nullptr;
        catalog = nullptr;
    }
    ShellCatalogue(const ShellCatalogue&) = delete;
    ShellCatalogue& operator=(const ShellCatalogue&) = delete;

    // A fresh catalogue object and engine on the same files, as the next start would make them.
    void reopen()
    {
        engine = nullptr;
        catalog = nullptr;
        eng.reset();
        base.reset();
        base = std::make_unique<vdBase::Base>(basePath);
        eng = std::make_unique<vdEngine::Engine>(*base);
        catalog = base.get();
        engine = eng.get();
    }

    QString settingsFile() const
    {
        return dataPath + "Verdalo.ini";
    }

    QTemporaryDir dir;
    std::unique_ptr<vdBase::Base> base;
    std::unique_ptr<vdEngine::Engine> eng;
};

// A disk scanned from `root` but not stored yet, as the new disk dialog hands it over.
inline vdEngine::IDiskItem* scannedDisk(const QString& name, const QList<Node>& root = {file("a.txt")})
{
    vdEngine::IDiskItem* disk = engine->createDisk();
    vdEngine::IDiskSaver* saver = engine->createDiskSaver();
    feed(saver, root);
    disk->setName(name);
    engine->applyScan(disk, &saver);
    return disk;
}

} // namespace fixtures
