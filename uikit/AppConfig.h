#pragma once

#include <QString>

// Process-wide start-up values. Set on the GUI thread before any worker thread exists; afterwards
// only the language switch writes uiLanguage, on the GUI thread.
extern QString dataPath; // the data folder, always ending with "/"
extern QString basePath; // dataPath + "Base/": the catalogue databases
extern QString langPath; // the translation files: see translationFolder()
extern int uiLanguage;   // 1 English, 2 Russian; 0 only before the settings are read
extern QString
    lastDevice; // optical drive preselected by the disk set dialog (e.g. "sr0"); read and written back
extern int lastIdentValue; // read at start and written back unchanged
extern bool scanChecksums; // whether a new disk's scan reads every file for its checksums
extern bool scanArchives;  // whether a new disk's scan looks inside archives
extern bool scanMedia;     // whether a new disk's scan reads photo, audio, video and PDF details
extern bool scanPreviews;  // whether that read also makes previews
extern bool exportDetails; // whether a disk's CSV export has the media detail columns
// The caps of a look inside an archive (group "Scan" of the settings file, set by hand): a streamed
// archive larger than this many bytes is not listed; no archive lists more entries than this.
extern qint64 archiveSizeCap;
extern int archiveEntryCap;
// A picture whose header claims more pixels than this is not decoded for its preview (group "Scan",
// set by hand).
extern qint64 largestPicture;

// Reads path.ini and the settings file. The path.ini next to the executable wins (portable use, the
// tests); otherwise the user's, userPathIni(). 0 on success; 1 when path.ini cannot be read (or there is
// none), 2 when it is longer than 260 bytes, 3 when the data folder or its Base folder is missing.
// Creates no folder and no file.
int locateDataFolder(const QString& applicationFolder);

// Takes `folder` as the data folder, as if a path.ini named it: sets the paths, reads the settings.
// 0 on success, 3 when the folder or its Base folder is missing. Creates nothing.
int useDataFolder(const QString& folder, const QString& applicationFolder);

// Whether a path.ini exists next to the executable or for this user. Without one the start offers to
// create the default data folder.
bool hasPathIni(const QString& applicationFolder);

// This user's path.ini: $XDG_CONFIG_HOME/verdalo/path.ini (default ~/.config/verdalo/path.ini).
QString userPathIni();

// The data folder offered on the first start: $XDG_DATA_HOME/Verdalo (default ~/.local/share/Verdalo),
// without a final "/".
QString defaultDataFolder();

// Creates `folder` (default: defaultDataFolder()) with its Base folder and writes userPathIni() naming
// it; an existing folder is used as it is. On failure returns false and sets *failedPath to what could
// not be made.
bool createDefaultDataFolder(QString* failedPath, const QString& folder = QString());

// The translation files: Lang/ next to the executable when it exists (the build tree, a portable
// copy), otherwise ../share/verdalo/Lang/ from the executable, where the install puts them. Ends with "/".
QString translationFolder(const QString& applicationFolder);

// Decodes path.ini's bytes up to the first NUL: UTF-8 when they are valid UTF-8 (file names on this
// platform are), Windows-1251 otherwise. Nothing is trimmed.
QString decodePathIni(const QByteArray& bytes);

// Writes group "State" of dataPath/Verdalo.ini; false when the file could not be written.
bool saveSettings();

// Sets scanChecksums and writes it at once (the tick of the new disk dialogs is remembered from
// one use to the next, whatever ends the program); false when the file could not be written.
bool saveScanChecksums(bool on);
// The same for scanArchives.
bool saveScanArchives(bool on);
// The same for scanMedia and scanPreviews.
bool saveScanMedia(bool on);
bool saveScanPreviews(bool on);
bool saveExportDetails(bool on);
