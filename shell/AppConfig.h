#pragma once

#include <QString>

// Process-wide start-up values. Set on the GUI thread before any worker thread exists; afterwards
// only the language switch writes uiLanguage, on the GUI thread.
extern QString dataPath; // the data folder, always ending with "/"
extern QString basePath; // dataPath + "Base/": the catalogue databases
extern QString langPath; // application folder + "/Lang/": the translation files
extern int uiLanguage;   // 1 English, 2 Russian; 0 only before the settings are read
extern QString
    lastDevice; // optical drive preselected by the disk set dialog (e.g. "sr0"); read and written back
extern int lastIdentValue; // read at start and written back unchanged

// Reads application folder/path.ini and the settings file. 0 on success; 1 when path.ini cannot
// be read, 2 when it is longer than 260 bytes, 3 when the data folder or its Base folder is missing.
// Creates no folder and no file.
int locateDataFolder(const QString& applicationFolder);

// Decodes path.ini's bytes up to the first NUL: UTF-8 when they are valid UTF-8 (file names on this
// platform are), Windows-1251 otherwise. Nothing is trimmed.
QString decodePathIni(const QByteArray& bytes);

// Writes group "State" of dataPath/Verdalo.ini.
void saveSettings();
