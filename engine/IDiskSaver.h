#pragma once

#include "engine/IFileItem.h"
#include "engine/IFolderItem.h"
#include "storage/MediaRecords.h"
#include "storage/Records.h"

#include <QString>

#include <vector>

namespace vdEngine {

// Collects one scanned folder tree as folder and file items, numbering and linking each item as
// it is created, plus the drive type, label and serial of the scanned volume. Created empty by
// the engine (createDiskSaver), filled by the folder scanner, then handed to the engine's
// applyScan, which takes the items over and deletes the saver. A saver deleted without being
// applied deletes its items.
//
// Threads: one thread at a time. The scanner's worker fills it; the GUI thread touches it again
// only after the scan has ended.
//
// The tree must be fed breadth first: setCurrentFolder(-1) and the root's entries, then for each
// folder in creation order (ids 0, 1, 2 ...) setCurrentFolder(id) and that folder's entries, so
// that a folder's direct sub-folders, and its direct files, get consecutive ids.
class IDiskSaver
{
public:
    virtual ~IDiskSaver() = default;
    // Folder items created so far.
    virtual int folderTotal() const = 0;
    // The folder under which the following newFolder/newFile calls create; -1 for the scanned
    // root. Must be -1 or the id of a folder already created (not checked).
    virtual void setCurrentFolder(int index) = 0;
    // Creates a folder item under the current folder; its id is the number of folders before it.
    virtual IFolderItem* newFolder() = 0;
    // Null for an id that was not created.
    virtual IFolderItem* folderAt(int index) const = 0;
    // Creates a file item under the current folder; its id is the number of files before it.
    virtual IFileItem* newFile() = 0;
    // Null for an id that was not created.
    virtual IFileItem* fileAt(int index) const = 0;
    // Appends a version detail to the file detail.fileId (which must exist) and counts it.
    virtual void addDetail(const vdBase::vdDetailData& detail) = 0;
    // Accepts three numbers and ignores them; kept so that the saver's operations keep their
    // order for existing callers.
    virtual void reserved(qint32 a, qint32 b, qint32 c) = 0;
    // Drive type of the scanned path, 0 unknown .. 6 RAM disk.
    virtual void setDriveType(int type) = 0;
    virtual void setLabel(const QString& label) = 0;
    virtual void setSerial(const QString& serial) = 0;
    // The scan read every file: the rows of the disk's checksum table, in file id order (one for
    // each regular file, with its checksum or why it has none). Without this call the disk has no
    // checksum table. Before finish().
    virtual void setChecksums(std::vector<vdBase::vdChecksumData> rows) = 0;
    // The scan looked inside the disk's archives: what it found (see ArchiveRows). Without this
    // call the disk has no archive tables. Before finish().
    virtual void setArchives(vdBase::ArchiveContent archives) = 0;
    // The scan read the details of the disk's media files: the rows (see MediaRows). Without this
    // call the disk has no media tables. Before finish().
    virtual void setMedia(vdBase::MediaContent media) = 0;
    // Called by the scan on its own thread once the last entry has reached the saver (not after a
    // cancelled scan). False when what was found could not be kept; writeError() says why.
    virtual bool finish() { return true; }
    // Why the scan could not be kept, in the system's words; empty while it can.
    virtual QString writeError() const { return QString(); }
};

} // namespace vdEngine
