#pragma once

#include "acquisition/CFolderScaner.h"

#include <QList>
#include <QString>

class QCheckBox;
class QStatusBar;
class QWidget;

// The tick that makes a new disk's scan read every file for its checksums, shared by the new disk
// and disk set dialogs, and the report of the files such a scan could not read. GUI thread only.
namespace checksumOption {

// The tick, set as last time.
QCheckBox* makeBox(QWidget* parent);
// Remembers every change of the tick at once; a settings file that cannot be written is said on
// `status`.
void reportTo(QCheckBox* box, QStatusBar* status);
// "files that could not be read: N" for a status line; empty for none.
QString unreadableCount(int count);
// Lists the files a scan could not read, each with its reason, in a message box that does not
// hold up the dialog; nothing when there are none.
void showUnreadableFiles(QWidget* dialog, const QList<CFolderScaner::UnreadableFile>& files);

} // namespace checksumOption
