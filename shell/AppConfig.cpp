/*
 * Fills the process-wide paths and start-up values from path.ini beside the application and from
 * the INI file in the data folder it names, and writes three of them back. locateDataFolder must
 * have set dataPath before saveSettings runs, since both build the settings path from it.
 */
#include "shell/AppConfig.h"

#include "acquisition/DetailExtensions.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringDecoder>
#include <QTextCodec>

QString dataPath;
QString basePath;
QString langPath;
int uiLanguage = 0;
QString lastDevice;
int lastIdentValue = 0;

namespace {
constexpr qint64 maxPathIniSize = 260;
const char settingsFileName[] = "Verdalo.ini";
} // namespace

QString decodePathIni(const QByteArray& bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArray text = nul < 0 ? bytes : bytes.left(nul);
    // Stateless makes a sequence cut off at the end of the bytes an error at once, instead of
    // keeping it for a next call, so such text also falls through to the fallbacks.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(text);
    if (!utf8.hasError())
        return decoded;
    if (QTextCodec* cp1251 = QTextCodec::codecForName("Windows-1251"))
        return cp1251->toUnicode(text);
    return QString::fromLatin1(text);
}

int locateDataFolder(const QString& applicationFolder)
{
    QFile pathIni(applicationFolder + QStringLiteral("/path.ini"));
    if (!pathIni.open(QIODevice::ReadOnly))
        return 1;
    if (pathIni.size() > maxPathIniSize)
        return 2;
    dataPath = decodePathIni(pathIni.read(maxPathIniSize + 1));
    pathIni.close();

    // "/media/cat" becomes "/media/cat/", so the names below can simply be appended:
    // "/media/cat/Base/".
    if (!dataPath.endsWith(QLatin1Char('/')))
        dataPath += QLatin1Char('/');
    basePath = dataPath + QStringLiteral("Base/");
    langPath = applicationFolder + QStringLiteral("/Lang/");
    if (!QDir(dataPath).exists() || !QDir(basePath).exists())
        return 3;

    QSettings settings(dataPath + QLatin1String(settingsFileName), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("State"));
    uiLanguage = settings.value(QStringLiteral("UILang"), 1).toInt();
    // A stored 0, or text toInt cannot read, becomes 1; 0 thus keeps meaning that no settings were
    // read.
    if (uiLanguage == 0)
        uiLanguage = 1;
    lastDevice = settings.value(QStringLiteral("LastDevice")).toString();
    lastIdentValue = settings.value(QStringLiteral("lastIdent"), 0).toInt();
    settings.endGroup();

    detailExtensions = {QStringLiteral(".exe"), QStringLiteral(".msi")};
    return 0;
}

void saveSettings()
{
    QSettings settings(dataPath + QLatin1String(settingsFileName), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("State"));
    settings.setValue(QStringLiteral("UILang"), uiLanguage);
    settings.setValue(QStringLiteral("LastDevice"), lastDevice);
    settings.setValue(QStringLiteral("lastIdent"), lastIdentValue);
    settings.endGroup();
}
