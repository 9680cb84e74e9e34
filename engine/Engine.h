#pragma once

#include "engine/DiskItem.h"
#include "engine/GroupItem.h"
#include "engine/IEngine.h"
#include "engine/SearchIndex.h"
#include "storage/Base.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_set>
#include <vector>

namespace vdEngine {

class Searcher;
class Comparer;
class StreamingDiskSaver;

// The one engine over one catalogue database.
//
// Why the worker threads are safe: the searcher and the comparer never walk the engine's lists.
// When a run starts, the GUI thread loads every group list and takes the walk as a snapshot
// (WalkStep: the disk pointers in walk order and the record fields a run reads). The GUI thread
// alone changes the group tree, the disk lists and the record fields. What the workers do touch
// live is a disk's folder and file lists (the searcher places the items it finds there) and the
// disk's `fileName` and `removed` marks; those are read and changed only under `m_lock`, which
// level loading and every other access to a disk's lists take as well. Hits reach the views
// through the GUI thread (see Searcher), after that thread has taken the lock. A lock around every
// list was the alternative, but the views walk the lists with iterators across many calls, which
// no per-call lock protects. The search index has a lock of its own and holds only texts read
// from the content files, keyed by disk item; the engine drops a disk's texts when it deletes the
// disk or saves a note into its content file.
//
// Deleted disks and forgotten folder and file items are retired, not freed at once: each run
// holds what is retired after it took its walk (holdRetired when the walk is taken, releaseRetired
// once nothing of the run can reach an item any more: for the searcher when its end has been
// handed on, for the comparer when its copies are dropped). A retired item is freed on the GUI
// thread as soon as no run that began before its retirement holds it, so a pointer in a snapshot,
// in a queued hit or in a comparison result never dangles, and a long session of adding and
// deleting disks does not grow.
class Engine final : public IEngine
{
public:
    // One step of a run's walk: a disk with the fields the run reads, or (disk null) the start of
    // a group, where a run checks its cancel flag as it does before each disk.
    struct WalkStep
    {
        DiskItem* disk = nullptr;
        QString name;
        QString note;
    };

    // Reads the root groups and disks of the catalogue.
    explicit Engine(vdBase::Base& base);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    IGroupItem* diskParent(IDiskItem* disk) override;
    IGroupItem* groupParent(IGroupItem* group) override;
    Iterator<IGroupItem>* groupIterator(IGroupItem* group) override;
    Iterator<IGroupItem>* rootGroupIterator() override;
    int rootGroupCount() override;
    IGroupItem* createGroup() override;
    int addGroup(IGroupItem* parent, IGroupItem* group) override;
    int addRootGroup(IGroupItem* group) override;
    bool deleteGroup(IGroupItem* group, QList<IDiskItem*>* removedDisks = nullptr) override;
    bool saveGroup(IGroupItem* group) override;
    int moveGroup(IGroupItem* newParent, IGroupItem* group) override;
    int renameGroup(IGroupItem* group, const QString& name) override;
    bool isGroupNameFreeIn(IGroupItem* parent, IGroupItem* group) override;
    bool isGroupNameFree(IGroupItem* group, const QString& name) override;
    void groupPath(IGroupItem* group, QVector<IGroupItem*>& out) override;

    int diskCount() override;
    Iterator<IDiskItem>* diskIterator(IGroupItem* group) override;
    Iterator<IDiskItem>* rootDiskIterator() override;
    IDiskItem* createDisk() override;
    int addDisk(IGroupItem* group, IDiskItem* disk) override;
    int addRootDisk(IDiskItem* disk) override;
    bool deleteDisk(IDiskItem* disk) override;
    bool saveDisk(IDiskItem* disk) override;
    bool saveNoteOfDisk(IDiskItem* disk) override;
    bool isDiskNameFree(const QString& name) override;
    bool isDiskSerialFree(const QString& serial) override;
    bool isContentNameFree(const QString& name, const IDiskItem* owner) override;
    int renameDisk(IDiskItem* disk, const QString& name) override;
    int moveDisk(IGroupItem* newGroup, IDiskItem* disk) override;
    void diskGroupPath(IDiskItem* disk, QVector<IGroupItem*>& out) override;

    int folderParent(IDiskItem* disk, int id) override;
    int rootFoldersCount(IDiskItem* disk) override;
    int folderFoldersCount(IDiskItem* disk, int id) override;
    int folderFirstFolder(IDiskItem* disk, int id) override;
    IFolderItem* folderAt(IDiskItem* disk, int id) override;
    bool saveFolderNote(IDiskItem* disk, int id) override;
    void loadPathToFolder(IDiskItem* disk, int id) override;
    IDiskSaver* createDiskSaver() override;
    IDiskSaver* createStreamingSaver() override;
    void applyScan(IDiskItem* disk, IDiskSaver** saver) override;
    void dropScan(IDiskItem* disk) override;
    IDiskWriter* createDiskWriter(IDiskItem* disk) override;
    void clearFolders(IDiskItem* disk) override;
    int fileParent(IDiskItem* disk, int id) override;
    int rootFilesCount(IDiskItem* disk) override;
    int folderFilesCount(IDiskItem* disk, int id) override;
    int folderFirstFile(IDiskItem* disk, int id) override;
    IFileItem* fileAt(IDiskItem* disk, int id) override;
    bool saveFileNote(IDiskItem* disk, int id) override;
    void loadPathToFile(IDiskItem* disk, int id) override;
    QString itemPath(IDiskItem* disk, IViewItem* item) override;
    ISearcher* searcher() override;
    IComparer* comparer() override;
    int loadDetails(IDiskItem* disk, int fileId) override;
    qint64 detailKind(IDiskItem* disk, int fileId, int index) override;
    QString detailText(IDiskItem* disk, int fileId, int index) override;
    DiskDifferences compareScan(IDiskItem* disk, IDiskSaver* saver) override;
    void prepareComparison(IDiskItem* disk, IDiskSaver* saver) override;
    std::function<DiskDifferences()> scanComparison(IDiskItem* disk, IDiskSaver* saver) override;
    std::function<DiskDifferences()> scanVerification(IDiskItem* disk, IDiskSaver* saver) override;
    bool updateDisk(IDiskItem* disk, IDiskSaver** saver, const QString& note,
                    const QString& sourcePath) override;
    bool isDiskRemoved(IDiskItem* disk) override;
    ContentHealth contentHealth(IDiskItem* disk) override;
    ContentHealth checkContentHealth(IDiskItem* disk) override;
    ChecksumSummary checksumSummary(IDiskItem* disk) override;
    ChecksumState checksumState(IDiskItem* disk) override;
    ChecksumState checksumList(IDiskItem* disk, std::vector<PathChecksum>* out) override;
    DuplicateJob duplicateSearch(IGroupItem* group, qint64 minSize) override;
    ArchiveLook archiveLook(IDiskItem* disk, int fileId, int entryId = -1) override;
    MediaOfFile mediaOf(IDiskItem* disk, int fileId) override;
    MediaSummary mediaSummary(IDiskItem* disk) override;
    std::shared_ptr<const DiskMediaRows> mediaRowsOf(IDiskItem* disk) override;
    MediaRowsJob mediaRowsJob(IDiskItem* disk) override;
    PreviewJob previewJob(IDiskItem* disk, std::vector<int> fileIds) override;
    bool hasArchiveEntries(IDiskItem* disk) override;
    std::vector<IArchiveEntryItem*> archiveLevel(IDiskItem* disk, int fileId, int parentEntry) override;
    IArchiveEntryItem* archiveEntryAt(IDiskItem* disk, int entryId) override;
    bool saveArchiveEntryNote(IDiskItem* disk, int entryId) override;

    // The disk's archive entries as items, read on first use like folderTreeOf (any thread). Never
    // null; the items live while the returned pointer or the disk's content does.
    std::shared_ptr<ArchiveItems> archiveItemsOf(DiskItem* disk);
    // The path of an archive entry inside its disk, through its archive file; empty when the file
    // is not known to the disk's archive tables. Any thread.
    QString entryPath(DiskItem* disk, int fileId, int entryId);
    // The notes of the disk's archive entries, by path, read before an update replaces the content;
    // restoreEntryNotes gives each to the new entry at that path and appends the rest to the disk's
    // note as "path: note" lines.
    struct EntryNote
    {
        QString path;
        QString note;
    };
    std::vector<EntryNote> entryNotesOf(DiskItem* disk);
    void restoreEntryNotes(DiskItem* disk, const std::vector<EntryNote>& notes);
    // Search thread: the records of `entries` (of the disk's archive items) as they are now, in
    // that order; taken under the lock, as the GUI thread edits notes under it.
    std::vector<vdBase::vdArchiveEntryData> entryRecords(const std::vector<ArchiveEntryItem*>& entries);

    // For the search and compare threads ------------------------------------------------------

    // GUI thread: loads every group list and lists the disks in walk order: the root disks, then
    // the groups depth first, each group's own disks before its sub-groups.
    std::vector<WalkStep> takeWalk();
    // Worker threads: opens the disk's content file on the search (or compare) connection under
    // the name it has now, after looking into it the first time (its shape and links, see
    // ContentCheck). Removed for a disk deleted meanwhile; Unusable for a content file missing or
    // damaged, which is not opened (and, for the compare connection, for a file that cannot be
    // opened). filesCount receives the length of the disk's file list (never more than the file's
    // rows).
    enum class ContentOpen
    {
        Removed,
        Unusable,
        Opened,
    };
    ContentOpen openSearchContent(DiskItem* disk, int* filesCount);
    // Worker threads: the same first look without opening the file (Opened: it can be searched).
    ContentOpen lookIntoContent(DiskItem* disk);
    ContentOpen openCompareContent(DiskItem* disk);
    // Worker threads: the disk's checksum rows, in file id order; false when it has none or they
    // cannot all be read.
    bool loadChecksumsOf(DiskItem* disk, std::vector<vdBase::vdChecksumData>* out);
    // Worker threads: the disk's media details, in file id order; false when it has none or they
    // cannot all be read.
    bool loadMediaRowsOf(DiskItem* disk, std::vector<vdBase::vdMediaData>* out);
    // Worker threads: the path of the disk's content file under the name it has now; nothing
    // for a removed disk (empty for a name that cannot be a file name).
    std::optional<QString> contentPathOf(DiskItem* disk);
    // The texts of the content files that searches compare (see SearchIndex). The engine drops a
    // disk's texts whenever the disk is deleted or a note in its content file is saved.
    SearchIndex& searchIndex() { return m_searchIndex; }
    vdBase::Base& base() { return m_base; }
    // Search thread: the item for a found row, created in the disk's list when it is not in
    // memory yet (an item in memory is left as it is: the GUI thread may be showing it). Null when
    // the disk has been removed or the id lies outside its lists.
    FileItem* placeFoundFile(DiskItem* disk, const vdBase::vdFileData& row);
    FolderItem* placeFoundFolder(DiskItem* disk, const vdBase::vdFolderData& row);
    // Search thread: what placeFoundFile and placeFoundFolder decide a row by, taken once for a
    // disk whose hits are printed from the index instead of made items. False when the disk has
    // been removed, has not been looked into, or holds an item in memory (whose data may no longer
    // be its row's).
    struct StoredRows
    {
        ShownRows shown;
        size_t folderSlots = 0;
        size_t fileSlots = 0;
    };
    bool storedRowsOf(DiskItem* disk, StoredRows* out);
    // Compare thread: the row is one the views show (see ShownRows); a copy elsewhere is no copy.
    bool isShownRow(DiskItem* disk, const vdBase::vdFileData& row);
    // Any thread: the disk has not been removed.
    bool isDiskAlive(DiskItem* disk);
    // For the disk writer -----------------------------------------------------------------------

    // Rows between two checks of a content write for cancel and progress.
    static constexpr int rowsPerCheck = 4096;
    // Writer thread, while it owns the new disk: writes the disk's content to the staged file of
    // `name` and marks the disk staged under that name. `progress` gets the rows written at every
    // check; a set `cancel` ends the write with nothing staged.
    bool writeStagedContent(DiskItem* disk, const QString& name, const std::function<void(int)>& progress,
                            const std::atomic_bool* cancel);
    // GUI thread: removes the staged file of `name` that a new disk did not take. Reads nothing
    // of a disk that is no longer live.
    void dropStagedContent(IDiskItem* disk, const QString& name);

    // GUI thread, when a run takes its walk: keeps everything retired from now on allocated until
    // the returned ticket is released (from any thread).
    quint64 holdRetired();
    void releaseRetired(quint64 ticket);
    // GUI thread: frees what no run holds any more.
    void freeRetired();

    // The item objects the engine holds: groups and disks listed, unsaved or retired, and the
    // folder and file items of those disks or retired on their own. GUI thread; for tests.
    struct Holdings
    {
        int groups = 0;
        int disks = 0;
        int folders = 0;
        int files = 0;
    };
    Holdings holdings();
    // GUI thread, before handing on what a worker reported: takes and drops the lock, so that
    // every item the worker placed before reporting is seen complete (Qt's event queue, which
    // carried the report, is invisible to ThreadSanitizer).
    void syncWithWorkers();

private:
    // applyScan of a scan that wrote its content file as it ran.
    void applyStreamedScan(DiskItem* item, StreamingDiskSaver* scan);
    // updateDisk of such a scan: its file, with the moved notes, becomes the disk's content.
    // The job comparing a scan written as it ran with the stored disk; a verification's with `verify`.
    std::function<DiskDifferences()> streamedComparison(IDiskItem* disk, StreamingDiskSaver* streamed,
                                                        bool verify);
    bool updateFromStreamedScan(DiskItem* item, IDiskSaver** saver, StreamingDiskSaver* scan,
                                const QString& note, const QString& sourcePath);
    using GroupList = std::vector<std::unique_ptr<GroupItem>>;
    using DiskList = std::vector<std::unique_ptr<DiskItem>>;

    GroupList& groupListOf(GroupItem* parent) { return parent ? parent->groups : m_rootGroups; }
    DiskList& diskListOf(GroupItem* parent) { return parent ? parent->disks : m_rootDisks; }
    template <class Item> using ListOf = std::vector<std::unique_ptr<Item>>& (Engine::*)(GroupItem*);
    // Moves a group or a disk (told apart by its list, storage's move and the parents' count)
    // to the target group; the new position or -1.
    template <class Item, class Record>
    int moveItem(Item* item, GroupItem* target, ListOf<Item> listOf,
                 bool (vdBase::Base::*move)(Record*, const vdBase::vdGroupData*, const vdBase::vdGroupData*),
                 qint32 vdBase::vdGroupData::*count);
    // No group under `parent` but `group` itself has the name.
    bool isNameFreeAmong(GroupItem* parent, const IGroupItem* group, const QString& name);
    // The groups from the top down to `group`.
    static void pathDownTo(GroupItem* group, QVector<IGroupItem*>& out);
    void ensureLists(GroupItem* group);
    // An item has left `source` for `target` in the catalogue (added: source null; deleted: target
    // null): applies the parents' changed counts in memory. `count` is groupsCount or disksCount;
    // the root (null) keeps no count.
    static void applyCountShift(GroupItem* source, GroupItem* target, qint32 vdBase::vdGroupData::*count);
    void reloadGroups(GroupItem* group);
    void reloadDisks(GroupItem* group);
    // Depth first over the group tree as the catalogue rows give it. A damaged table can make a
    // group its own descendant; the walk then stops at the repeated group.
    void walkGroups(GroupList& groups, std::vector<WalkStep>* out);
    ContentOpen openContent(DiskItem* disk, const std::function<bool(const vdBase::vdDiskData*)>& open);
    // GUI thread, m_lock held: whether the disk's content file is there, for a disk just listed
    // and not looked into yet (a cheap look; the file is read when the disk is).
    void noteMissingContent(DiskItem* disk);
    ContentHealth healthOf(const DiskItem* disk) const;
    // GUI thread: the disk's content file was looked into and found sound (notes may be written).
    bool contentWritable(DiskItem* disk);

    // Retires every disk below (and in) a group; frees the group items.
    void retireGroupTree(std::unique_ptr<GroupItem> group, QList<IDiskItem*>* removedDisks);
    // Marks the disk removed and retires it.
    void retireDisk(std::unique_ptr<DiskItem> disk);
    // A disk the views may name: listed or unsaved, not deleted. Reads no item, so it also
    // answers for a disk already freed.
    bool isLive(const IDiskItem* disk) const { return disk && m_liveDisks.count(disk) > 0; }

    int insertDiskItem(GroupItem* group, DiskItem* disk);
    // Hands the disk's folders, files and details to the writer; false for a tree with holes or
    // when `cancel` was set. `progress` gets the rows written every rowsPerCheck rows.
    static bool fillContent(const DiskItem* disk, vdBase::DiskContentWriter* writer,
                            const std::function<void(int)>& progress = {},
                            const std::atomic_bool* cancel = nullptr);

    // Content of a disk; these expect m_lock to be held.
    void makeLists(DiskItem* disk);
    void loadLevel(DiskItem* disk, int id);
    void loadWholeDisk(DiskItem* disk);
    void placeFolder(DiskItem* disk, const vdBase::vdFolderData& record);
    void placeFile(DiskItem* disk, const vdBase::vdFileData& record);
    void placeRecords(DiskItem* disk, QList<vdBase::vdFolderData*>& folders,
                      QList<vdBase::vdFileData*>& files);
    void loadPathFrom(DiskItem* disk, int folderId);
    // The disk's folder tree as its content file holds it, or, when the file cannot be read, as
    // the folder items in memory have it. Takes m_lock itself.
    std::shared_ptr<const FolderTree> folderTreeOf(DiskItem* disk);
    // The disk record as the content helpers need it: its content file's present name.
    static vdBase::vdDiskData contentRecord(const DiskItem* disk);

    vdBase::Base& m_base;
    SearchIndex m_searchIndex; // before the searcher, which uses it until it is gone
    int m_diskCount = 0;
    GroupList m_rootGroups;
    DiskList m_rootDisks;
    std::unique_ptr<Searcher> m_searcher;
    std::unique_ptr<Comparer> m_comparer;

    // Guards every disk's folder and file lists and its fileName and removed marks.
    std::mutex m_lock;
    // Created but not yet added.
    GroupList m_unsavedGroups;
    DiskList m_unsavedDisks;
    // What was retired at one step: a deleted disk, or the folder and file items a disk forgot.
    struct Retired
    {
        quint64 epoch = 0;
        std::unique_ptr<DiskItem> disk;
        std::vector<std::unique_ptr<FolderItem>> folders;
        std::vector<std::unique_ptr<FileItem>> files;
        std::shared_ptr<ArchiveItems> archives;
    };
    void retire(Retired retired);
    // GUI thread: retired items wait here; m_epoch counts retirements.
    std::vector<Retired> m_retired;
    quint64 m_epoch = 0;
    // The epochs at which the runs still holding took their walks.
    std::mutex m_holdLock;
    std::multiset<quint64> m_holds; // guarded by m_holdLock
    // GUI thread: every disk item listed or unsaved.
    std::unordered_set<const IDiskItem*> m_liveDisks;
};

} // namespace vdEngine
