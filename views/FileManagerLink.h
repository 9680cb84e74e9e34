#pragma once

#include <QString>
#include <QStringList>

// Asks the desktop's file manager to open a folder with some of its files selected
// (org.freedesktop.FileManager1.ShowItems on the session bus). When nothing is to be selected, or
// no file manager answers, the folder itself is opened through QDesktopServices. Returns at once;
// the answer is awaited in the event loop. GUI thread only.
void showInFileManager(const QString& folder, const QStringList& fileNames);

// The file:// addresses of the files, in the given order.
QStringList fileUrls(const QString& folder, const QStringList& fileNames);
