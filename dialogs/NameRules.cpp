// The name rules of NameChecks.h, apart from the warnings: they need no widget, so that the command
// line links without the widget libraries.
#include "dialogs/NameChecks.h"

#include "engine/IDiskItem.h"
#include "engine/IEngine.h"
#include "uikit/AppCatalog.h"
#include "uikit/AppConfig.h"

const QStringList reservedDeviceNames = {
    QStringLiteral("CON"),  QStringLiteral("PRN"),  QStringLiteral("AUX"),  QStringLiteral("NUL"),
    QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4"),
    QStringLiteral("COM5"), QStringLiteral("COM6"), QStringLiteral("COM7"), QStringLiteral("COM8"),
    QStringLiteral("COM9"), QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3"),
    QStringLiteral("LPT4"), QStringLiteral("LPT5"), QStringLiteral("LPT6"), QStringLiteral("LPT7"),
    QStringLiteral("LPT8"), QStringLiteral("LPT9"),
};

const QString forbiddenNameCharacters = QStringLiteral("<>:\"/\\|?*");

namespace {

QString contentPathOf(const QString& name)
{
    return basePath + name + QStringLiteral(".db");
}

} // namespace

bool contentFileNameFits(const QString& name)
{
    return contentPathOf(name).mid(basePath.size()).toUtf8().size() <= maxContentFileNameBytes;
}

bool isValidDiskName(const QString& name)
{
    if (reservedDeviceNames.contains(name))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || forbiddenNameCharacters.contains(c))
            return false;
    }
    return contentFileNameFits(name);
}

bool isContentFileTaken(const QString& name, const vdEngine::IDiskItem* owner)
{
    // The same rule storage applies when it adds or renames, so the dialog refuses first, with
    // its own words.
    return !engine->isContentNameFree(name, owner);
}

bool isDiskNameAvailable(const QString& name, const vdEngine::IDiskItem* owner)
{
    if (!engine->isDiskNameFree(name))
        return false;
    return !isContentFileTaken(name, owner);
}
