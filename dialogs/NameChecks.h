#pragma once

#include <QString>
#include <QStringList>

class QLineEdit;
class QStatusBar;
class QWidget;

namespace vdEngine {
class IDiskItem;
}

// The rule for disk names and the warnings every dialog shows for a refused input. A disk's name
// also names its content file in the Base folder, so the rule keeps to what a file name may be.
//
// Threads: GUI thread only.

// Whole names refused as they are (same case): the device names of the file systems disks are
// often exchanged with.
extern const QStringList reservedDeviceNames;
// Characters refused anywhere in a disk name, beside every control character.
extern const QString forbiddenNameCharacters;

// The longest content file name the catalogue can keep, in UTF-8 bytes. The file system allows
// 255 bytes per name, but the engine also makes "<name>.db-journal" while writing a disk and
// "<name>.db.removing" while deleting one; the longest of those must fit as well, or the disk
// could be stored but never written again or deleted.
constexpr int maxContentFileNameBytes = 255 - int(sizeof(".removing") - 1);

// Neither a reserved device name nor holding a forbidden or control character, and short enough
// that its content file name fits (see contentFileNameFits). The empty name passes: callers check
// for emptiness first.
bool isValidDiskName(const QString& name);
// The content file name of this disk name ("<name>.db", in UTF-8) is not longer than
// maxContentFileNameBytes.
bool contentFileNameFits(const QString& name);
// The Base folder already holds an entry that the file system reaches as "<name>.db": a stray
// file, a folder, a link (even a dangling one), or a file whose name differs only in case on a
// volume that ignores case. `owner`'s own content file does not count, so a disk can be renamed
// to a case variant of its name.
bool isContentFileTaken(const QString& name, const vdEngine::IDiskItem* owner = nullptr);
// No catalogued disk has this name (exactly) and no file of Base would be taken by it.
bool isDiskNameAvailable(const QString& name, const vdEngine::IDiskItem* owner = nullptr);

// Each warning writes its first text into the message place (a read-only line or a status bar),
// gives the field the focus and shows the details as a rich-text tool tip at the field's top-left
// corner. Names are escaped before they go into the tool tip.
void warnEmptyGroupName(QWidget* field, QLineEdit* messageLine);
void warnGroupNameExists(QWidget* field, QLineEdit* messageLine, const QString& name);
void warnEmptyDiskName(QWidget* field, QLineEdit* messageLine);
void warnEmptyDiskName(QWidget* field, QStatusBar* statusBar);
void warnDiskNameExists(QWidget* field, QLineEdit* messageLine, const QString& name);
void warnDiskNameExists(QWidget* field, QStatusBar* statusBar, const QString& name);
void warnInvalidDiskName(QWidget* field, QLineEdit* messageLine, const QString& name);
void warnInvalidDiskName(QWidget* field, QStatusBar* statusBar, const QString& name);
void warnEmptyDisk(QWidget* field, QStatusBar* statusBar);
void warnEmptySearchText(QWidget* field);
