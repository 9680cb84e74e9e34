#pragma once

#include "acquisition/CFolderScaner.h"

#include <QList>
#include <QString>

class QCheckBox;
class QGridLayout;
class QStatusBar;
class QWidget;

// The ticks of a new disk's scan shared by the new disk and disk set dialogs (read every file for
// its checksums; look inside archives), and the report of the files such a scan could not read.
// GUI thread only.
namespace scanOptions {

// The ticks, set as last time.
QCheckBox* checksumsBox(QWidget* parent);
QCheckBox* archivesBox(QWidget* parent);
QCheckBox* mediaBox(QWidget* parent);
// "with previews", usable only while `media` is ticked.
QCheckBox* previewsBox(QCheckBox* media, QWidget* parent);
// The ticks in two rows of two, in the order given, for the row beside a dialog's scan buttons.
QGridLayout* arrange(const QList<QCheckBox*>& boxes);
// Remembers every change of the tick at once through `save` (see AppConfig); a settings file that
// cannot be written is said on `status`.
void reportTo(QCheckBox* box, QStatusBar* status, bool (*save)(bool));
// Sets the scan to look inside archives, with the caps of the settings, or not.
void applyArchives(CFolderScaner* scanner, bool on);
// Sets the scan to read media details (with previews or not), with the limits of the settings.
void applyMedia(CFolderScaner* scanner, bool on, bool previews);
// "files that could not be read: N" for a status line; empty for none.
QString unreadableCount(int count);
// Lists the files a scan could not read, each with its reason, in a message box that does not
// hold up the dialog; nothing when there are none.
void showUnreadableFiles(QWidget* dialog, const QList<CFolderScaner::UnreadableFile>& files);

} // namespace scanOptions
