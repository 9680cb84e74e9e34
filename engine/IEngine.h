#pragma once

#include "engine/ContentHealth.h"
#include "engine/DiskChecksums.h"
#include "engine/DiskDifferences.h"
#include "engine/DiskMediaRows.h"
#include "engine/Duplicates.h"
#include "engine/IArchiveEntryItem.h"
#include "engine/IComparer.h"
#include "engine/IDiskItem.h"
#include "engine/IDiskSaver.h"
#include "engine/IDiskWriter.h"
#include "engine/IFileItem.h"
#include "engine/IFolderItem.h"
#include "engine/IGroupItem.h"
#include "engine/ISearcher.h"
#include "engine/Iterator.h"
#include "engine/MediaSummary.h"

#include <QList>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

namespace vdEngine {

// The only door from the user interface to the catalogue: the group tree and disk lists in memory,
// read lazily from the catalogue database, each disk's folders, files and details read from its
// content file when asked for, every change written through at once.
//
// Conventions: a null group is the root "My Disks". Folder and file ids are per disk; -1 as a
// folder id is the disk's root. Every list of groups or disks is sorted by name
// (QString::compare, case-sensitive); a new item goes before an equal name. A write that fails
// leaves memory as it was and reports it: -1 for a position, false for a bool.
//
// Threads: GUI thread only. The search and compare threads never call it.
class IEngine
{
public:
    virtual IGroupItem* diskParent(IDiskItem* disk) = 0;
    virtual IGroupItem* groupParent(IGroupItem* group) = 0;
    // Over the group's sub-groups (read first if needed). Needs a real group. Caller deletes.
    virtual Iterator<IGroupItem>* groupIterator(IGroupItem* group) = 0;
    virtual Iterator<IGroupItem>* rootGroupIterator() = 0;
    virtual int rootGroupCount() = 0;
    // A new, unsaved group; the engine keeps it until it is added.
    virtual IGroupItem* createGroup() = 0;
    // Stores a new group under parent (the root when null); its position in the parent's list.
    virtual int addGroup(IGroupItem* parent, IGroupItem* group) = 0;
    virtual int addRootGroup(IGroupItem* group) = 0;
    // Deletes a group with every group and disk below it, their rows and the disks' content
    // files, and the group item. The disk items that went away are appended to removedDisks
    // (see isDiskRemoved). False when nothing could be deleted.
    virtual bool deleteGroup(IGroupItem* group, QList<IDiskItem*>* removedDisks = nullptr) = 0;
    // Writes all columns of the group's row.
    virtual bool saveGroup(IGroupItem* group) = 0;
    // The new position. The new parent must not lie inside the moved group.
    virtual int moveGroup(IGroupItem* newParent, IGroupItem* group) = 0;
    // Sets the name in memory and re-sorts: the new position, or -2 when it is unchanged.
    virtual int renameGroup(IGroupItem* group, const QString& name) = 0;
    // No other group under parent has the group's name.
    virtual bool isGroupNameFreeIn(IGroupItem* parent, IGroupItem* group) = 0;
    // No other group beside the group has this name.
    virtual bool isGroupNameFree(IGroupItem* group, const QString& name) = 0;
    // The groups from the top down to the group's parent.
    virtual void groupPath(IGroupItem* group, QVector<IGroupItem*>& out) = 0;

    virtual int diskCount() = 0;
    virtual Iterator<IDiskItem>* diskIterator(IGroupItem* group) = 0;
    virtual Iterator<IDiskItem>* rootDiskIterator() = 0;
    // A new, unsaved disk; the engine keeps it until it is added.
    virtual IDiskItem* createDisk() = 0;
    // Stores a scanned disk (row and content file) under the group (the root when null); its
    // position, or -1 when the row or the content file could not be written (nothing is kept).
    // A content file that a disk writer has written for the disk under its present name is taken
    // as it is; otherwise the content is written here.
    virtual int addDisk(IGroupItem* group, IDiskItem* disk) = 0;
    virtual int addRootDisk(IDiskItem* disk) = 0;
    // Deletes the disk's row and content file; the item goes away (see isDiskRemoved).
    virtual bool deleteDisk(IDiskItem* disk) = 0;
    virtual bool saveDisk(IDiskItem* disk) = 0;
    virtual bool saveNoteOfDisk(IDiskItem* disk) = 0;
    virtual bool isDiskNameFree(const QString& name) = 0;
    virtual bool isDiskSerialFree(const QString& serial) = 0;
    // No entry of the base folder stands where a disk of this name would keep its content file, as
    // the file system resolves the name (ignoring case on volumes that do); the owner's own file (a
    // disk being renamed) does not count. Adding and renaming refuse such a name whatever the rows say.
    virtual bool isContentNameFree(const QString& name, const IDiskItem* owner) = 0;
    // Renames the content file, the item and the row, then re-sorts: the new position, -2 when
    // it is unchanged, or -1 (old name kept) when the file or the row could not be renamed.
    virtual int renameDisk(IDiskItem* disk, const QString& name) = 0;
    virtual int moveDisk(IGroupItem* newGroup, IDiskItem* disk) = 0;
    // The groups from the top down to the disk's group.
    virtual void diskGroupPath(IDiskItem* disk, QVector<IGroupItem*>& out) = 0;

    // The folder operations below with an id other than -1 need that folder in memory; the views
    // reach an id through folderFirstFolder/folderFirstFile of its parent level or through fileAt.
    virtual int folderParent(IDiskItem* disk, int id) = 0;
    virtual int rootFoldersCount(IDiskItem* disk) = 0;
    virtual int folderFoldersCount(IDiskItem* disk, int id) = 0;
    // Reads the folder's children (the root level for -1) unless they are in memory; the id of
    // its first sub-folder (0 for the root).
    virtual int folderFirstFolder(IDiskItem* disk, int id) = 0;
    // Null when the folder is not in memory.
    virtual IFolderItem* folderAt(IDiskItem* disk, int id) = 0;
    // Refused (false, nothing written) while the disk's content file is missing or damaged.
    virtual bool saveFolderNote(IDiskItem* disk, int id) = 0;
    // Reads every level from the root down to the folder's parent.
    virtual void loadPathToFolder(IDiskItem* disk, int id) = 0;
    // A new, empty disk saver for one scan.
    virtual IDiskSaver* createDiskSaver() = 0;
    // A disk saver for a scan that becomes a new disk: it writes the disk's content file while the
    // scan runs, so only the folders are held in memory. applyScan hands the file to the disk and
    // addDisk puts it in place; the disk's items are then read from it like any stored disk's.
    // For a catalogue opened for reading only, the file is made in the system's temporary folder,
    // so that a scan can still be compared (the disk is refused on adding, as every change is).
    virtual IDiskSaver* createStreamingSaver() = 0;
    // Moves a completed scan into the disk, sums the sizes of folders and disk, deletes the saver
    // and clears the caller's pointer.
    virtual void applyScan(IDiskItem* disk, IDiskSaver** saver) = 0;
    // A new disk that will not be added gives its scan up: the items are dropped, and the file a
    // streaming saver wrote is removed. Nothing for a disk that was added.
    virtual void dropScan(IDiskItem* disk) = 0;
    // A writer of the content file of a new disk (scan applied, name set, not added yet), not
    // started; null for any other disk. The caller deletes it (see IDiskWriter).
    virtual IDiskWriter* createDiskWriter(IDiskItem* disk) = 0;
    // Forgets the disk's folders and sets its root folder count to 0.
    virtual void clearFolders(IDiskItem* disk) = 0;
    virtual int fileParent(IDiskItem* disk, int id) = 0;
    virtual int rootFilesCount(IDiskItem* disk) = 0;
    virtual int folderFilesCount(IDiskItem* disk, int id) = 0;
    // As folderFirstFolder; the id of the folder's first file (0 for the root).
    virtual int folderFirstFile(IDiskItem* disk, int id) = 0;
    // Reads the whole disk unless it is in memory; null for an id outside the disk's files.
    virtual IFileItem* fileAt(IDiskItem* disk, int id) = 0;
    // Refused as saveFolderNote is.
    virtual bool saveFileNote(IDiskItem* disk, int id) = 0;
    // Reads every level from the root down to the file's folder.
    virtual void loadPathToFile(IDiskItem* disk, int id) = 0;
    // The path of a folder or file inside its disk: the names from the root down, "/" between
    // them, ending with the item's own name; empty for a disk (null item). The first path of a
    // disk reads the names and parents of all its folders in one pass and keeps them, so every
    // path costs its depth. Any thread, while the disk and the item exist.
    // An archive entry's path runs through its archive file: "folder/archive.zip/inner/name".
    virtual QString itemPath(IDiskItem* disk, IViewItem* item) = 0;
    virtual ISearcher* searcher() = 0;
    virtual IComparer* comparer() = 0;
    // Reads the file's details unless they are in memory; the file's detail count.
    virtual int loadDetails(IDiskItem* disk, int fileId) = 0;
    virtual qint64 detailKind(IDiskItem* disk, int fileId, int index) = 0;
    virtual QString detailText(IDiskItem* disk, int fileId, int index) = 0;

    // Compares a completed scan of a stored disk's medium or folder with the disk's content by
    // path, and gives each scanned item whose path was stored the stored item's note. Nothing is
    // written. The scan stays the caller's. A scan whose saver has a writeError() is no scan: the
    // caller says so instead of comparing it.
    virtual DiskDifferences compareScan(IDiskItem* disk, IDiskSaver* saver) = 0;
    // Optional, before the scan starts: what a later comparison of a scan into this saver needs of
    // the disk's stored content is read on a thread of the saver's while the scan runs.
    virtual void prepareComparison(IDiskItem* disk, IDiskSaver* saver) = 0;
    // compareScan in two steps, for a large disk: the GUI thread prepares, and the returned job
    // (which reads the content file on a connection of its own) may run on any thread while the
    // disk stays in the catalogue and nothing else touches the scan.
    virtual std::function<DiskDifferences()> scanComparison(IDiskItem* disk, IDiskSaver* saver) = 0;
    // scanComparison for a verification: the saver (from createStreamingSaver) holds a scan that read
    // every file; besides the differences of size, date and presence, the job tells the files the
    // scan could not read and those whose checksum is not the stored one, and counts the files found
    // as stored (see compareWithScanFile). Nothing is written; notes move nowhere.
    virtual std::function<DiskDifferences()> scanVerification(IDiskItem* disk, IDiskSaver* saver) = 0;
    // Replaces a stored disk's content with a scan compared by compareScan: the content file, and
    // the row's counts, size, drive type, label and serial, with `note` as the disk's note,
    // `sourcePath` as its source and the time of the update as its modification date, all in one
    // step (a kill leaves the old disk or the new one). Every view reads the new content after it.
    // The saver is deleted and the caller's pointer cleared either way; false when nothing changed.
    virtual bool updateDisk(IDiskItem* disk, IDiskSaver** saver, const QString& note,
                            const QString& sourcePath) = 0;

    // The disk was deleted (by deleteDisk or deleteGroup). The engine frees a deleted disk and its
    // items once no search that began before the deletion is still going or being handed on, and
    // no comparison result names it: views drop what names a disk when they delete it, since a
    // freed disk's address may later be reused. Reads nothing of the item, so it also answers for
    // a disk already freed.
    virtual bool isDiskRemoved(IDiskItem* disk) = 0;

    // What is known of the disk's content file, without reading it: whether it was there when the
    // disk was listed, and what reading it found once the disk was browsed, searched or compared.
    virtual ContentHealth contentHealth(IDiskItem* disk) = 0;
    // Looks into the content file unless that was done (the disk page's first look at a disk: it
    // also runs SQLite's quick check), then as contentHealth.
    virtual ContentHealth checkContentHealth(IDiskItem* disk) = 0;

    // Whether the disk's content holds checksums, and how many files have one, read from its
    // content file (a disk not stored yet has none there).
    virtual ChecksumSummary checksumSummary(IDiskItem* disk) = 0;
    // Only whether it holds checksums: a look at the file's schema, whatever its size.
    virtual ChecksumState checksumState(IDiskItem* disk) = 0;
    // Every checksum row of the disk with its file's path, in file id order (the scan's order).
    // A row whose file row is missing or whose folder chain is broken (a damaged file) is left out.
    virtual ChecksumState checksumList(IDiskItem* disk, std::vector<PathChecksum>* out) = 0;

    // The files that are there more than once among the disks of the group and its sub-groups
    // (every disk when null), those below minSize bytes left out: prepared here, the returned job
    // runs on any thread (see Duplicates.h). The disks it names stay allocated while the job or
    // its list lives; neither may outlive the engine.
    virtual DuplicateJob duplicateSearch(IGroupItem* group, qint64 minSize) = 0;

    // What the disk's scan found inside its archives, read whole from its content file on first use
    // (or taken from a scan not yet stored) and kept until the content is replaced.
    // How the look into an archive file (entryId -1) or an archive inside it went.
    struct ArchiveLook
    {
        enum class State
        {
            NotLooked,  // the scan did not look inside it (or it is no archive)
            Looked,     // see status
            Unreadable, // the disk's archive tables could not be read
        };
        State state = State::NotLooked;
        int status = 0;   // the archive reader's status numbers: 0 every entry listed, ...
        qint64 limit = 0; // the cap that stopped it, for a status that names one
        QString problem;
    };
    virtual ArchiveLook archiveLook(IDiskItem* disk, int fileId, int entryId = -1) = 0;
    // The media details a scan read from one file of the disk, and its preview (empty when none).
    struct MediaOfFile
    {
        enum class State
        {
            None,       // the scan read none for this file
            Read,       // `details` holds them (its problem says why some are missing)
            Unreadable, // the content file could not be read
        };
        State state = State::None;
        vdBase::vdMediaData details;
        QByteArray preview;
    };
    virtual MediaOfFile mediaOf(IDiskItem* disk, int fileId) = 0;
    // How much a stored disk's scan read of its media files, counted in its content file.
    virtual MediaSummary mediaSummary(IDiskItem* disk) = 0;
    // The media details of all the disk's files, kept for the disk until its content is replaced
    // or it is deleted; null while they have not been read (see mediaRowsJob). A disk whose scan
    // is not stored yet answers at once from memory.
    virtual std::shared_ptr<const DiskMediaRows> mediaRowsOf(IDiskItem* disk) = 0;
    // Reads them from the disk's content file in one query and keeps them for mediaRowsOf (unless
    // the content changed meanwhile); the returned job runs on any thread. The disk stays allocated
    // while the job lives; the job must not outlive the engine. A disk without a media table costs
    // a look at the file's schema.
    using MediaRowsJob = std::function<std::shared_ptr<const DiskMediaRows>()>;
    virtual MediaRowsJob mediaRowsJob(IDiskItem* disk) = 0;
    // Reads the previews of these files of the disk in one pass over its content file (a file
    // without one is left out); the job runs on any thread, as mediaRowsJob's does.
    using PreviewJob = std::function<std::vector<vdBase::vdPreviewData>()>;
    virtual PreviewJob previewJob(IDiskItem* disk, std::vector<int> fileIds) = 0;
    // Whether the disk's scan looked inside its archives at all (false also when unreadable), from
    // the content file's schema unless the entries are read.
    virtual bool hasArchiveEntries(IDiskItem* disk) = 0;
    // The entries directly in an archive file (parentEntry -1) or in one of its folders or nested
    // archives, in the archive's order; empty for anything else.
    virtual std::vector<IArchiveEntryItem*> archiveLevel(IDiskItem* disk, int fileId, int parentEntry) = 0;
    // Null for an id that names no entry of the disk.
    virtual IArchiveEntryItem* archiveEntryAt(IDiskItem* disk, int entryId) = 0;
    // Refused as saveFileNote is.
    virtual bool saveArchiveEntryNote(IDiskItem* disk, int entryId) = 0;

protected:
    ~IEngine() = default;
};

} // namespace vdEngine
