/*
 * Finds the data folder through path.ini, derives the program's paths from it, and loads and saves
 * the settings kept in an ini file in that folder. locateDataFolder() reads and decodes path.ini
 * and passes the folder to useDataFolder(), which fills the globals; createDefaultDataFolder()
 * writes the path.ini that a later start can find. The save functions build their file name from
 * dataPath, so useDataFolder() has to come first.
 */
#include "uikit/AppConfig.h"

#include "acquisition/DetailExtensions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTextCodec>

QString dataPath;
QString basePath;
QString langPath;
// 0 lasts only until the settings are loaded: useDataFolder() turns a stored 0 into 1.
int uiLanguage = 0;
QString lastDevice;
int lastIdentValue = 0;
bool scanChecksums = false;
bool scanArchives = false;
bool scanMedia = false;
bool exportDetails = false;
bool scanPreviews = false;
// The defaults of these three caps are repeated in useDataFolder(), so a change has to be made in
// both places.
qint64 largestPicture = 100000000;
// 4 * 2^30 = 4294967296 bytes. The cast comes before the shift because the result does not fit a
// 32-bit int.
qint64 archiveSizeCap = qint64(4) << 30;
int archiveEntryCap = 1000000;

namespace {
// Counted in bytes, not characters: a Cyrillic letter takes two bytes in UTF-8, so at most 130 of
// them would fit.
constexpr qint64 maxPathIniSize = 260;
const char settingsFileName[] = "Verdalo.ini";
} // namespace

// Text ends at the first NUL, if there is one. UTF-8 is tried first because it can detect a
// mismatch, which a single-byte code page hardly can. For example, the bytes of "D:/", then 0xC4
// and "/", are invalid UTF-8, since 0xC4 needs a continuation byte; as Windows-1251 they give
// "D:/Д/".
QString decodePathIni(const QByteArray& bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArray text = nul < 0 ? bytes : bytes.left(nul);
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(text);
    if (!utf8.hasError())
        return decoded;
    if (QTextCodec* cp1251 = QTextCodec::codecForName("Windows-1251"))
        return cp1251->toUnicode(text);
    // Reached when the codec is not available; Latin-1 gives every byte some character, so this
    // step cannot fail.
    return QString::fromLatin1(text);
}

static QString applicationPathIni(const QString& applicationFolder)
{
    return applicationFolder + QStringLiteral("/path.ini");
}

QString userPathIni()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/verdalo/path.ini");
}

QString defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Verdalo");
}

bool hasPathIni(const QString& applicationFolder)
{
    return QFile::exists(applicationPathIni(applicationFolder)) || QFile::exists(userPathIni());
}

// Creates the data folder first and writes path.ini last, so path.ini is not left naming a folder
// that could not be made. failedPath must not be null; it is set only when the result is false.
bool createDefaultDataFolder(QString* failedPath, const QString& chosen)
{
    const QString folder = chosen.isEmpty() ? defaultDataFolder() : QDir::cleanPath(chosen);
    // No line end is added, because decodePathIni() keeps everything before a NUL as part of the
    // folder name.
    const QByteArray content = (folder + QLatin1Char('/')).toUtf8();
    // A longer path.ini would be refused on the next start.
    if (content.size() > maxPathIniSize || !QDir().mkpath(folder + QStringLiteral("/Base"))) {
        *failedPath = folder;
        return false;
    }
    const QString ini = userPathIni();
    // QSaveFile: an interrupted write leaves no half path.ini that would name a wrong folder.
    QSaveFile file(ini);
    // The order of the conditions is the order of work: the parent folder must exist before
    // open(), and only commit() puts the new file in place of an old one.
    if (!QDir().mkpath(QFileInfo(ini).absolutePath()) || !file.open(QIODevice::WriteOnly) ||
        file.write(content) != content.size() || !file.commit()) {
        *failedPath = ini;
        return false;
    }
    return true;
}

QString translationFolder(const QString& applicationFolder)
{
    const QString beside = applicationFolder + QStringLiteral("/Lang/");
    if (QDir(beside).exists())
        return beside;
    // Returned without checking that it exists. For "/opt/v/bin" it gives
    // "/opt/v/share/verdalo/Lang/"; cleanPath() drops a trailing slash, so one is added
    // afterwards.
    return QDir::cleanPath(applicationFolder + QStringLiteral("/../share/verdalo/Lang")) + QLatin1Char('/');
}

// Returns 1 when path.ini cannot be opened, 2 when it is too long, otherwise the result of
// useDataFolder(). A path.ini beside the executable wins over the user's own, even if it then
// fails to open.
int locateDataFolder(const QString& applicationFolder)
{
    const QString besideExecutable = applicationPathIni(applicationFolder);
    QFile pathIni(QFile::exists(besideExecutable) ? besideExecutable : userPathIni());
    if (!pathIni.open(QIODevice::ReadOnly))
        return 1;
    if (pathIni.size() > maxPathIniSize)
        return 2;
    const QString folder = decodePathIni(pathIni.read(maxPathIniSize + 1));
    pathIni.close();
    return useDataFolder(folder, applicationFolder);
}

// Returns 3 when the folder or its Base subfolder is missing. The three paths are already changed
// by then, while the settings keep their earlier values.
int useDataFolder(const QString& folder, const QString& applicationFolder)
{
    dataPath = folder;
    if (!dataPath.endsWith(QLatin1Char('/')))
        dataPath += QLatin1Char('/');
    basePath = dataPath + QStringLiteral("Base/");
    langPath = translationFolder(applicationFolder);
    if (!QDir(dataPath).exists() || !QDir(basePath).exists())
        return 3;

    QSettings settings(dataPath + QLatin1String(settingsFileName), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("State"));
    uiLanguage = settings.value(QStringLiteral("UILang"), 1).toInt();
    if (uiLanguage == 0)
        uiLanguage = 1;
    lastDevice = settings.value(QStringLiteral("LastDevice")).toString();
    lastIdentValue = settings.value(QStringLiteral("lastIdent"), 0).toInt();
    scanChecksums = settings.value(QStringLiteral("Checksums"), false).toBool();
    scanArchives = settings.value(QStringLiteral("Archives"), false).toBool();
    scanMedia = settings.value(QStringLiteral("Media"), false).toBool();
    scanPreviews = settings.value(QStringLiteral("Previews"), false).toBool();
    exportDetails = settings.value(QStringLiteral("ExportDetails"), false).toBool();
    settings.endGroup();
    // A cap that is not a positive number keeps its default: a typo must not turn the look off.
    settings.beginGroup(QStringLiteral("Scan"));
    bool ok = false;
    // A missing key also leaves ok false. So no entry, "4GB" and 0 all give the default, while
    // 1000 is taken as it is.
    const qint64 sizeCap = settings.value(QStringLiteral("ArchiveSizeCap")).toLongLong(&ok);
    archiveSizeCap = ok && sizeCap > 0 ? sizeCap : qint64(4) << 30;
    const int entryCap = settings.value(QStringLiteral("ArchiveEntryCap")).toInt(&ok);
    archiveEntryCap = ok && entryCap > 0 ? entryCap : 1000000;
    const qint64 pictureCap = settings.value(QStringLiteral("LargestPicture")).toLongLong(&ok);
    largestPicture = ok && pictureCap > 0 ? pictureCap : 100000000;
    settings.endGroup();

    detailExtensions = {QStringLiteral(".exe"), QStringLiteral(".msi")};
    return 0;
}

// Writes the "State" group only; the caps under "Scan" are read but not written back, so values
// entered by hand stay as they are.
bool saveSettings()
{
    QSettings settings(dataPath + QLatin1String(settingsFileName), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("State"));
    settings.setValue(QStringLiteral("UILang"), uiLanguage);
    settings.setValue(QStringLiteral("LastDevice"), lastDevice);
    settings.setValue(QStringLiteral("lastIdent"), lastIdentValue);
    settings.setValue(QStringLiteral("Checksums"), scanChecksums);
    settings.setValue(QStringLiteral("Archives"), scanArchives);
    settings.setValue(QStringLiteral("Media"), scanMedia);
    settings.setValue(QStringLiteral("Previews"), scanPreviews);
    settings.setValue(QStringLiteral("ExportDetails"), exportDetails);
    settings.endGroup();
    // Writes the file now, so that status() below can report a failed write; otherwise writing
    // could wait until the object is destroyed.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// Writes one value of group "State" at once.
static bool saveStateValue(const QString& key, bool on)
{
    // Only this key is set, so other settings changed in memory but not yet saved do not reach the
    // file.
    QSettings settings(dataPath + QLatin1String(settingsFileName), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("State"));
    settings.setValue(key, on);
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// The global changes before the write, so the choice holds for this run even when false reports
// that it was not stored. The functions below work the same way.
bool saveScanChecksums(bool on)
{
    scanChecksums = on;
    return saveStateValue(QStringLiteral("Checksums"), on);
}

bool saveScanArchives(bool on)
{
    scanArchives = on;
    return saveStateValue(QStringLiteral("Archives"), on);
}

bool saveScanMedia(bool on)
{
    scanMedia = on;
    return saveStateValue(QStringLiteral("Media"), on);
}

bool saveScanPreviews(bool on)
{
    scanPreviews = on;
    return saveStateValue(QStringLiteral("Previews"), on);
}

bool saveExportDetails(bool on)
{
    exportDetails = on;
    return saveStateValue(QStringLiteral("ExportDetails"), on);
}
