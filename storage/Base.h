#pragma once

#include "storage/CDiskTable.h"
#include "storage/CGroupTable.h"
#include "storage/DiskContentWriter.h"
#include "storage/Records.h"
#include "storage/ScanContentFile.h"
#include "storage/SqliteHandle.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace vdBase {

// Visitors handed every row of a content table by the search and compare runners. The record
// lives only for the call; the return value only decides whether SQLite counts the row.
//
// A file or folder run may also take a filter: it sees each row first, with every field but the
// two dates (left null), and only the rows it accepts are completed and handed to the visitor.
// Turning date text into local dates is the dearest part of a row, and most rows of a search or a
// comparison are rejected on their names alone.
using FolderVisitor = std::function<bool(const vdFolderData*)>;
using FileVisitor = std::function<bool(const vdFileData*)>;
using DetailVisitor = std::function<bool(const vdDetailData*)>;

// The catalogue database (groups and disks) and the helpers that reach each disk's content file.
//
// Threads: everything runs on the GUI thread except the search connection (openSearchContent,
// closeSearchContent and the three search runners: the search thread only) and the compare
// connection (openCompareContent, closeCompareContent, runFileCompare: the compare thread only).
// contentPath(), stagedContentPath(), createContentWriter(), stageContent() and loadAll() (which
// opens a connection of its own) are safe from any thread: they touch no connection of this object.
//
// Writes report success; readers stay quiet and leave their output untouched on failure.
//
// Opening checks an existing catalogue file (SQLite's header, PRAGMA quick_check, the tables and
// columns the program reads). A file that fails opens read-only on whatever can be read, or not at
// all when nothing can: every change is then refused before it touches the catalogue, a content file
// or the folder. Saying so to the user is the caller's business (openState, openProblem).
class Base
{
public:
    // What opening found. Healthy is the only state that allows changes.
    enum class OpenState
    {
        Healthy,
        CannotOpen,     // SQLite could not open the file at all
        NotADatabase,   // the file is not an SQLite database
        Unreadable,     // an SQLite database whose schema cannot be read
        Damaged,        // the schema reads, but PRAGMA quick_check finds damage
        MissingTable,   // openProblem() is the table's name
        MissingColumn,  // openProblem() is "table.column"
        WriteProtected, // the file or its folder cannot be written
        NotRegularFile, // a folder, a link, a FIFO or a device stands at the catalogue's path
        Empty,          // opened for reading only, and there is no catalogue yet (no file, or 0 bytes)
    };

    // ReadOnly opens for commands that only read: nothing is created, settled or written, not even
    // for a file that is new or empty.
    enum class Access
    {
        ReadWrite,
        ReadOnly,
    };

    // Whether a disk's content holds checksums (see ChecksumRows).
    enum class ChecksumTable
    {
        Absent,     // the scan read no file: the content file has no checksum table
        Present,    // the table was read to its end
        Unreadable, // the content file or its table could not be read (to its end)
    };
    struct ChecksumCounts
    {
        ChecksumTable table = ChecksumTable::Absent;
        int taken = 0;      // files with a checksum
        int unreadable = 0; // files the scan could not read, or that changed while it read them
    };

    // One folder (or file) row as a path needs it.
    struct FolderLink
    {
        qint32 id;
        qint32 parentId;
        QString name;
    };

    // Walks a disk's folder tree on one open connection.
    class IDiskPathLoader
    {
    public:
        virtual int parentOf(int folderId) = 0;
        virtual void loadChildren(int folderId, QList<vdFolderData*>* folders, QList<vdFileData*>* files) = 0;
        virtual ~IDiskPathLoader() = default;
    };

    // `basePath` is the folder of the databases, ending with "/". Opens the catalogue there,
    // creating its tables when the file is new.
    explicit Base(const QString& basePath, Access access = Access::ReadWrite);
    ~Base();
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;

    static const char* const catalogFileName;

    bool isOpen() const { return m_db != nullptr; }
    const QString& basePath() const { return m_basePath; }
    QString catalogPath() const;
    OpenState openState() const { return m_openState; }
    // SQLite's message, or the missing table or column; empty when healthy.
    const QString& openProblem() const { return m_openProblem; }
    // Every change is refused: opened for reading only, or the catalogue file is not healthy.
    bool isReadOnly() const { return m_access == Access::ReadOnly || m_openState != OpenState::Healthy; }
    // Something of the catalogue can be read (it may still be read-only).
    bool isReadable() const { return m_db != nullptr; }
    // Files of the base folder named like content files ("*.db", any case) that no disk row names,
    // found at opening after the leftovers of interrupted changes were settled. They are never
    // reused: a disk of such a name is refused (isContentNameTaken).
    const QStringList& unclaimedContentFiles() const { return m_unclaimed; }
    // Whether the content file of a disk named `name` would meet an existing entry of the base
    // folder as the file system finds it at that path: with the volume's own case rules (a FAT,
    // exFAT or SMB folder finds "Disk.db" for "disk.db"), links and folders included. `ownerName`
    // is the present name of the disk being renamed: its own file does not count.
    bool isContentNameTaken(const QString& name, const QString& ownerName = QString()) const;
    // The catalogue connection, for the storage tests; nothing above storage uses it.
    sqlite3* connection() const { return m_db.get(); }
    const CGroupTable& groupTable() const { return m_groups; }
    const CDiskTable& diskTable() const { return m_disks; }

    // Why the last addDisk or addStagedDisk failed to write: "<file>: <reason>"; empty when it
    // wrote, or refused before writing (a taken name, a read-only catalogue).
    const QString& lastWriteError() const { return m_lastWriteError; }

    // Catalogue changes --------------------------------------------------------------------------
    // Each runs in one catalogue transaction together with the parents' counts and the content
    // files it touches: it lands whole, or rows and files stay as they were. A null group is the
    // root "My Disks", which keeps no count. The records given for the parents are not changed:
    // the caller applies the new counts to what it holds once the call succeeded.

    // Stores a new group under `parent`: sets its parentId and its new id and returns the id, or
    // -1 with the record as it was.
    int addGroup(vdGroupData* group, const vdGroupData* parent);
    // Moves the group's row from `from` to `to`; sets its parentId on success.
    bool moveGroup(vdGroupData* group, const vdGroupData* from, const vdGroupData* to);
    // Deletes the group, every group below it, the disks of all of them and their content files.
    // The number of disks deleted, or -1 when anything failed.
    int deleteGroup(const vdGroupData* group, const vdGroupData* parent);
    // Stores a new disk under `group` with the content the writer holds as its content file:
    // sets its parentId and its new id and returns the id, or -1 with the record as it was and no
    // file left behind. Refuses a name that cannot be a file name or that another disk has.
    int addDisk(vdDiskData* disk, const vdGroupData* group, DiskContentWriter* content);
    // Like addDisk, with the content file written ahead by stageContent under the disk's name: the
    // staged file takes its place beside the row in the same transaction. On failure neither the
    // row nor any file (the staged one included) is left.
    int addStagedDisk(vdDiskData* disk, const vdGroupData* group);
    // Like addStagedDisk, with the content a scan wrote as it ran (committed): the scan's file takes
    // its place beside the row in the same transaction. On failure the row is not left, and the
    // scan's file stays where it was unless the catalogue refused the change after the move (then
    // it is gone: failed() says so).
    int addScannedDisk(vdDiskData* disk, const vdGroupData* group, ScanContentFile* scan);
    // Moves the disk's row from `from` to `to`; sets its parentId on success.
    bool moveDisk(vdDiskData* disk, const vdGroupData* from, const vdGroupData* to);
    // Renames the content file from `fileName` to the record's name and saves the row; on failure
    // the file keeps its old name and the row is unchanged.
    bool renameDisk(const vdDiskData* disk, const QString& fileName);
    // Deletes the disk's row and its content file (named by the record's name); one that is
    // already gone is no failure.
    bool deleteDisk(const vdDiskData* disk, const vdGroupData* group);
    // Replaces a disk's content with what the writer holds and saves all columns of its row
    // (found by id; the record's name is the content file's) in one step: the new file is written
    // ahead under the staged name and takes the old one's place inside the row's transaction. On
    // failure (or when `cancel` was set) the row and the file stay as they were. A kill at any
    // moment leaves the old row with the old content or the new row with the new content: the
    // next opening settles it by the row's update mark.
    bool replaceDiskContent(const vdDiskData* disk, DiskContentWriter* content,
                            const std::atomic_bool* cancel = nullptr);
    // replaceDiskContent with the content a scan wrote as it ran (committed), which becomes the
    // staged file. Once it was moved there, a failure removes it with the change (failed()).
    bool replaceDiskContent(const vdDiskData* disk, ScanContentFile* scan);
    // What tells a disk row written by an update from the row before it: a digest of the fields an
    // update sets (id, size, counts, drive type, label, serial, modification date).
    static QString updateMark(const vdDiskData& disk);

    // Groups.
    void loadGroups(int parentId, QList<vdGroupData*>* out) const;
    int childGroupIds(QList<int>* out, int parentId) const;
    int insertGroup(vdGroupData* group); // the new id, or -1 (the record keeps its old id)
    bool updateGroup(const vdGroupData* group);

    // Disks.
    int diskCount() const;
    void loadDisks(int parentId, QList<vdDiskData*>* out) const;
    int insertDisk(vdDiskData* disk); // the new id, or -1 (the record keeps its old id)
    bool updateDisk(const vdDiskData* disk);
    bool saveNoteOfDisk(const vdDiskData* disk);
    bool diskNameExists(const QString& name) const;
    bool diskSerialExists(const QString& serial) const;
    // Moves the content file to the new name and then renames the record (the row is saved by the
    // caller). Refuses when a file of the new name exists or the move fails; the record keeps its
    // name then. A missing content file is no reason to refuse.
    bool renameDiskFile(vdDiskData* disk, const QString& newName);

    // basePath + name + ".db"; empty for a name that cannot be a file name inside the base folder.
    QString contentPath(const vdDiskData* disk) const;
    QString contentPath(const QString& diskName) const;

    // Content files.
    std::unique_ptr<DiskContentWriter> createContentWriter() const;
    bool saveContent(DiskContentWriter* writer, const vdDiskData* disk) const;
    // A content file written before its row exists (on a worker, so that a large disk does not
    // hold up the window) waits under this name: contentPath + ".saving", which no disk's content
    // file can have. Empty where contentPath is.
    QString stagedContentPath(const QString& diskName) const;
    // Writes the writer's tables to the staged file of `diskName`, replacing a stale one. False
    // (and no staged file) when anything failed or `cancel` was set before the copy ended.
    bool stageContent(DiskContentWriter* writer, const QString& diskName,
                      const std::atomic_bool* cancel = nullptr) const;
    // Removes the staged file of `diskName`, if there is one.
    void dropStagedContent(const QString& diskName) const;
    void loadAll(const vdDiskData* disk, QList<vdFolderData*>* folders, QList<vdFileData*>* files) const;
    void loadChildren(const vdDiskData* disk, int parentId, QList<vdFolderData*>* folders,
                      QList<vdFileData*>* files) const;
    void loadDetails(const vdDiskData* disk, int fileId, QList<vdDetailData>* out) const;
    // The numbers of folder and file rows the content file holds; 0 for a table that cannot be
    // read. The counts in the disk's row are not trusted to size anything: a damaged or edited
    // catalogue may hold any number there.
    void countContentRows(const vdDiskData* disk, int* folders, int* files) const;
    bool saveFolderNote(const vdDiskData* disk, const vdFolderData* folder) const;
    bool saveFileNote(const vdDiskData* disk, const vdFileData* file) const;
    std::unique_ptr<IDiskPathLoader> createPathLoader(const vdDiskData* disk) const;
    // Every folder row's id, parent and name, in one pass over the table. False when the table
    // cannot be read to its end. Any thread (a connection of its own).
    bool loadFolderLinks(const vdDiskData* disk, std::vector<FolderLink>* out) const;
    // Every file row's id, parent and name, the same way.
    bool loadFileLinks(const vdDiskData* disk, std::vector<FolderLink>* out) const;
    // The checksum rows of the disk's content, in file id order. Any thread (a connection of its
    // own); what was read stays in `out` when the table cannot be read to its end.
    ChecksumTable loadChecksums(const vdDiskData* disk, std::vector<vdChecksumData>* out) const;
    // Whether the disk has checksums, and how many files have one. Any thread.
    ChecksumCounts countChecksums(const vdDiskData* disk) const;
    // Only whether the disk has checksums, without reading them. Any thread.
    ChecksumTable checksumTable(const vdDiskData* disk) const;
    // Whether a disk's content holds what its scan found inside its archives.
    enum class ArchiveTables
    {
        Absent,     // the scan did not look inside archives
        Present,    // the tables were read to their end
        Unreadable, // the content file, or its archive tables, could not be read (to their end)
    };
    // The archive entries and states of the disk's content, in id and file id order. Any thread (a
    // connection of its own); what was read stays in `out` when the tables cannot be read to their end.
    ArchiveTables loadArchives(const vdDiskData* disk, ArchiveContent* out) const;
    // loadArchives, and the id, parent and name of every file looked into (in id order) to
    // `archiveFiles`, all from one connection.
    ArchiveTables loadArchives(const vdDiskData* disk, ArchiveContent* out,
                               std::vector<FolderLink>* archiveFiles) const;
    // Only whether the disk has the archive tables, from the file's schema. Any thread.
    ArchiveTables archiveTables(const vdDiskData* disk) const;
    // Whether some archive entry of the disk has a note, without reading the entries; true when it
    // cannot be told. Any thread.
    bool anyArchiveNote(const vdDiskData* disk) const;
    // Refused as saveFileNote is.
    bool saveArchiveEntryNote(const vdDiskData* disk, const vdArchiveEntryData* entry) const;

    // Whether a disk's content holds the media details its scan read.
    enum class MediaTables
    {
        Absent,     // the scan did not read media details
        Present,    // the details were read to their end
        Unreadable, // the content file, or its media table, could not be read (to its end)
    };
    // The media details of the disk's content, in file id order. Any thread (a connection of its
    // own); what was read stays in `out` when the table cannot be read to its end.
    MediaTables loadMedia(const vdDiskData* disk, std::vector<vdMediaData>* out) const;
    // The details of one file: Present with them in `out`, Absent when the file has none (or the
    // disk no media table). Any thread.
    MediaTables loadMediaOf(const vdDiskData* disk, qint32 fileId, vdMediaData* out) const;
    // The preview of one file; `jpeg` is left empty when it has none. False when the content file
    // cannot be read. Any thread.
    bool loadPreview(const vdDiskData* disk, qint32 fileId, QByteArray* jpeg) const;
    // The previews of these files, found in one pass over the preview table; a file without one is
    // left out. False when the content file cannot be read. Any thread.
    bool loadPreviews(const vdDiskData* disk, const std::vector<qint32>& fileIds,
                      std::vector<vdPreviewData>* out) const;
    struct MediaCounts
    {
        MediaTables table = MediaTables::Absent;
        qint64 files = 0;          // files with a row of details
        qint64 unreadable = 0;     // of them, those whose details could not be read (in full)
        bool previewTable = false; // the scan kept previews (also when it made none)
        qint64 previews = 0;
        qint64 previewBytes = 0;
    };
    // How many files have details and previews, without reading them. Any thread.
    MediaCounts countMedia(const vdDiskData* disk) const;

    // Search thread only.
    bool openSearchContent(const vdDiskData* disk);
    void closeSearchContent();
    bool runFileSearch(const FileVisitor& visitor, const FileVisitor& filter = {});
    bool runFolderSearch(const FolderVisitor& visitor, const FolderVisitor& filter = {});
    bool runDetailSearch(const DetailVisitor& visitor);
    // Hands the visitor the rows with these rowids, in the order given; a rowid without a row is
    // passed over. False when the search connection cannot read the table.
    bool fetchFileRows(const std::vector<qint64>& rowids, const FileVisitor& visitor);
    bool fetchFolderRows(const std::vector<qint64>& rowids, const FolderVisitor& visitor);

    // Compare thread only.
    bool openCompareContent(const vdDiskData* disk);
    void closeCompareContent();
    bool runFileCompare(const FileVisitor& visitor, const FileVisitor& filter = {});

private:
    // Opening: the checks of an existing file, and what a healthy one needs before use.
    void inspect();
    bool hasColumns(const proBase::CTable& table);
    void settleInterruptedChanges();
    // The second half of replaceDiskContent: the staged file takes the content's place inside the
    // row's transaction (announced by the caller).
    bool placeStagedContent(const vdDiskData* disk);
    void removeAbandonedStagedFiles();
    // The update mark of the committed row of the disk of this name; empty when there is none.
    QString updateMarkOfRow(const QString& diskName) const;
    void findUnclaimedContentFiles();
    // "[name]" for a column the file has, NULL for one it lacks, so a read-only catalogue missing a
    // column still shows its rows.
    QString column(const proBase::CTable& table, const char* name) const;

    // addDisk's transaction; `placeContent` puts the content file in place inside it.
    int addDiskRow(vdDiskData* disk, const vdGroupData* group, const std::function<bool()>& placeContent);
    proBase::Connection openContent(const vdDiskData* disk, int flags) const;
    // Writes the parents' changed counts when an item leaves `source` for `target` (added: source
    // null; deleted: target null). `count` is groupsCount or disksCount.
    bool saveCountShift(const vdGroupData* source, const vdGroupData* target, qint32 vdGroupData::*count);
    template <class Record>
    bool moveRow(Record* record, const vdGroupData* from, const vdGroupData* to, qint32 vdGroupData::*count);
    bool updateRow(const vdGroupData* group) { return updateGroup(group); }
    bool updateRow(const vdDiskData* disk) { return updateDisk(disk); }

    QString m_basePath;
    Access m_access = Access::ReadWrite;
    OpenState m_openState = OpenState::Healthy;
    QString m_openProblem;
    // "table.column" for each column the file lacks.
    QSet<QString> m_missingColumns;
    QStringList m_unclaimed;
    QString m_lastWriteError;
    proBase::Connection m_db;
    CGroupTable m_groups;
    CDiskTable m_disks;
    proBase::Connection m_searchDb;
    proBase::Connection m_compareDb;
};

// Free runners over any open content connection; Base's runners call these on their connections.
bool runFileSearchOn(sqlite3* db, const FileVisitor& visitor, const FileVisitor& filter = {});
bool runFolderSearchOn(sqlite3* db, const FolderVisitor& visitor, const FolderVisitor& filter = {});
bool runDetailSearchOn(sqlite3* db, const DetailVisitor& visitor);
bool runFileCompareOn(sqlite3* db, const FileVisitor& visitor, const FileVisitor& filter = {});

} // namespace vdBase
