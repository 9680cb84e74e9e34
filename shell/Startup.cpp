#include "shell/Startup.h"

#include "engine/Engine.h"
#include "shell/AppConfig.h"
#include "shell/IconSet.h"
#include "storage/Base.h"

#include <QMessageBox>

vdBase::Base* catalog = nullptr;
vdEngine::IEngine* engine = nullptr;

int createCatalog()
{
    catalog = new vdBase::Base(basePath);
    engine = new vdEngine::Engine(*catalog);
    return 0;
}

static void showNoBaseFound()
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Verdalo"), QStringLiteral("No Base found"));
    box.setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    box.exec();
}

int prepareStart(const QString& applicationFolder)
{
    loadIcons();
    if (locateDataFolder(applicationFolder) != 0) {
        showNoBaseFound();
        return 1;
    }
    return createCatalog();
}
