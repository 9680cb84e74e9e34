#pragma once

#include "engine/IDiskItem.h"
#include "engine/IPersistItem.h"

#include <QList>
#include <QString>
#include <QThread>

namespace vdEngine {

// The "Saved Files" comparison: holds the files of one real folder (the entries, filled by the
// folder lister) and, on its own thread, finds for each entry every catalogued file with the same
// name, size and modification time (the entry's items). The engine owns the one comparer.
//
// An entry's copy is a catalogued file with its name, size and modification time; when the entry
// has a checksum, also any catalogued file of its size with the same stored checksum, whatever its
// name and date (an empty file is matched by name and date alone: all empty files share one
// checksum). A file inside a catalogued archive is a copy too when its name and size are the
// entry's and its time is within a second of the entry's (zip keeps times to two seconds).
//
// States: 0 empty (no entries), 1 listed (entries without items), 2 compared (entries with items).
//
// Threads:
// - The folder lister's thread calls setState, folder, newEntry and the entry setters while it
//   lists; no comparison may run meanwhile.
// - The GUI thread calls start() and cancel(), and reads the entries and their items when neither
//   a listing nor a comparison runs (after sig_finish(), or after wait()). state, entryCount,
//   totalSize, unmatchedCount and unmatchedSize may also be called while a comparison runs.
// - run() executes on the comparer's thread.
class IComparer : public QThread
{
    Q_OBJECT

public:
    // One catalogued copy of an entry: the disk holding it and the file id within that disk; for a
    // copy inside an archive, the archive file's id and the archive entry's.
    class IItem
    {
    public:
        virtual ~IItem() = default;
        virtual IDiskItem* disk() const = 0;
        virtual int fileId() const = 0;
        // -1: the file itself is the copy; else the id of the archive entry that is.
        virtual int entryId() const = 0;
        // Found by its checksum alone: its name or date differ from the entry's.
        virtual bool byChecksum() const = 0;
    };

    // One file of the listed folder with the copies found of it.
    class IEntry : public IPersistItem
    {
    public:
        virtual ~IEntry() = default;
        // Number of copies found.
        virtual int itemCount() const = 0;
        virtual IItem* item(int index) const = 0;
        // The bare file name, no path.
        virtual void setName(const QString& name) = 0;
        virtual QString name() const = 0;
        // The sub-folder of the listed folder that holds the file, names joined by "/"; empty for
        // the listed folder itself.
        virtual void setFolderPath(const QString& path) = 0;
        virtual QString folderPath() const = 0;
        // The file's 128-bit XXH3 checksum (16 bytes, as the content files store it); empty when
        // it was not asked for or the file could not be read.
        virtual void setChecksum(const QByteArray& checksum) = 0;
        virtual QByteArray checksum() const = 0;
        // Why the file has no checksum though one was asked for; empty otherwise.
        virtual void setChecksumProblem(const QString& problem) = 0;
        virtual QString checksumProblem() const = 0;
    };

    // How the folder is listed: with the files of its sub-folders, and with each file's checksum.
    struct ListOptions
    {
        bool subfolders = false;
        bool checksums = false;
    };

    enum State
    {
        Empty = 0,
        Listed = 1,
        Compared = 2,
    };

    using QThread::QThread;

    // The folder the entries were listed from.
    virtual QString folder() const = 0;
    virtual void setFolder(const QString& folder) = 0;
    // How the folder is (to be) listed; set with the folder, before the listing.
    virtual ListOptions listOptions() const = 0;
    virtual void setListOptions(const ListOptions& options) = 0;
    virtual int state() const = 0;
    // Going to 0 or 1 from 2 drops every entry's items; going to 0 from 1 or 2 drops the entries.
    // Setting 2 only marks the state.
    virtual void setState(int state) = 0;
    // Creates an entry, appends it and returns it.
    virtual IEntry* newEntry() = 0;
    virtual int entryCount() const = 0;
    // Sum of all entries' sizes.
    virtual qint64 totalSize() const = 0;
    // Entries without any copy (not archived).
    virtual int unmatchedCount() const = 0;
    virtual qint64 unmatchedSize() const = 0;
    virtual IEntry* entry(int index) const = 0;
    // Asks a running comparison to stop before its next disk; it still ends with sig_finish().
    virtual void cancel() = 0;
    // The disks of the last comparison whose content file is missing or damaged, which were not
    // compared. Complete once sig_finish() has come.
    virtual int skippedDisks() const = 0;
    // Drops every copy that lies on one of the disks (they were deleted), so that no entry counts
    // as archived on a disk that is gone. GUI thread, while no comparison runs.
    virtual void dropDisks(const QList<IDiskItem*>& disks) = 0;

    // Starts a comparison. Call it from the GUI thread: it first takes the list of disks to walk
    // there (loading any group list not yet read), so that the run touches no engine list. This
    // hides QThread::start on purpose; starting through a QThread pointer walks the disks taken
    // at the previous start.
    void start(Priority priority = InheritPriority)
    {
        prepareRun();
        QThread::start(priority);
    }

signals:
    // The run ended early because cancel() was called (sig_finish() follows).
    void sig_stop();
    // The run has ended, also after a cancel.
    void sig_finish();
    // The run begins the next disk.
    void sig_nextDisk();

protected:
    // GUI thread, right before the thread starts; does nothing while a run is going.
    virtual void prepareRun() = 0;
};

} // namespace vdEngine
