// The engine's view of a disk's content: folder and file levels read on demand, the whole disk,
// the path down to a found item, details, notes and the scan that fills a new disk. Every access
// to a disk's folder and file lists holds m_lock (see Engine.h).
#include "engine/DiskSaver.h"
#include "engine/Engine.h"
#include "engine/EngineLists.h"
#include "engine/StreamingDiskSaver.h"

#include <QDir>
#include <QFileInfo>
#include <mutex>

namespace vdEngine {

using vdBase::vdDiskData;
using vdBase::vdFileData;
using vdBase::vdFolderData;

namespace {

DiskItem* diskOf(IDiskItem* disk)
{
    return static_cast<DiskItem*>(disk);
}

// Moves a disk's items out of its list to be retired: a run may still reach one of them.
template <class Item>
void keepForgotten(std::vector<std::unique_ptr<Item>>& list, std::vector<std::unique_ptr<Item>>* keep)
{
    for (std::unique_ptr<Item>& item : list) {
        if (item)
            keep->push_back(std::move(item));
    }
}

} // namespace

vdDiskData Engine::contentRecord(const DiskItem* disk)
{
    // Only the name: the other fields may be changing on the GUI thread.
    vdDiskData record;
    record.id = disk->vdDiskData::id;
    record.name = disk->fileName;
    return record;
}

void Engine::makeLists(DiskItem* disk)
{
    if (disk->listsMade)
        return;
    // The first read of a disk on the GUI thread is the disk page's: the one place that pays for
    // SQLite's quick check of the whole file.
    const vdDiskData record = contentRecord(disk);
    disk->takeCheck(vdBase::checkContentFile(m_base.contentPath(&record), true));
}

void Engine::noteMissingContent(DiskItem* disk)
{
    if (disk->listsMade)
        return;
    const vdDiskData record = contentRecord(disk);
    const QString path = m_base.contentPath(&record);
    disk->contentProblem = path.isEmpty() || !QFileInfo::exists(path) ? vdBase::ContentProblem::Missing
                                                                      : vdBase::ContentProblem::None;
}

ContentHealth Engine::healthOf(const DiskItem* disk) const
{
    ContentHealth health;
    health.problem = disk->contentProblem;
    health.detail = disk->contentDetail;
    health.droppedRows = disk->shown.dropped;
    health.checked = disk->contentChecked;
    const vdDiskData record = contentRecord(disk);
    health.path = m_base.contentPath(&record);
    return health;
}

ContentHealth Engine::contentHealth(IDiskItem* disk)
{
    if (!isLive(disk))
        return ContentHealth();
    std::lock_guard<std::mutex> locker(m_lock);
    return healthOf(diskOf(disk));
}

ContentHealth Engine::checkContentHealth(IDiskItem* disk)
{
    if (!isLive(disk))
        return ContentHealth();
    std::lock_guard<std::mutex> locker(m_lock);
    makeLists(diskOf(disk));
    return healthOf(diskOf(disk));
}

bool Engine::contentWritable(DiskItem* disk)
{
    std::lock_guard<std::mutex> locker(m_lock);
    // Looked into first: a file is known to be sound before anything is written to it.
    makeLists(disk);
    return disk->contentProblem == vdBase::ContentProblem::None;
}

void Engine::placeFolder(DiskItem* disk, const vdFolderData& record)
{
    if (!disk->isShownRow(record))
        return;
    if (FolderItem* item = disk->folderSlot(record.id)) {
        item->data() = record;
        item->loaded = false;
    }
}

void Engine::placeFile(DiskItem* disk, const vdFileData& record)
{
    if (!disk->isShownRow(record))
        return;
    if (FileItem* item = disk->fileSlot(record.id))
        item->data() = record; // details stay as they are
}

void Engine::placeRecords(DiskItem* disk, QList<vdFolderData*>& folders, QList<vdFileData*>& files)
{
    for (const vdFolderData* record : std::as_const(folders))
        placeFolder(disk, *record);
    for (const vdFileData* record : std::as_const(files))
        placeFile(disk, *record);
    qDeleteAll(folders);
    qDeleteAll(files);
    folders.clear();
    files.clear();
}

void Engine::loadLevel(DiskItem* disk, int id)
{
    QList<vdFolderData*> folders;
    QList<vdFileData*> files;
    const vdDiskData record = contentRecord(disk);
    if (id == -1) {
        if (disk->rootLoaded)
            return;
        makeLists(disk);
        m_base.loadChildren(&record, -1, &folders, &files);
        disk->rootLoaded = true;
        placeRecords(disk, folders, files);
        return;
    }
    FolderItem* folder = disk->folderIfLoaded(id);
    if (!folder || folder->loaded)
        return;
    folder->loaded = true;
    if (folder->vdFolderData::foldersCount != 0 || folder->vdFolderData::filesCount != 0) {
        m_base.loadChildren(&record, id, &folders, &files);
        placeRecords(disk, folders, files);
    }
}

void Engine::loadWholeDisk(DiskItem* disk)
{
    if (disk->fullyLoaded)
        return;
    makeLists(disk);
    QList<vdFolderData*> folders;
    QList<vdFileData*> files;
    const vdDiskData record = contentRecord(disk);
    m_base.loadAll(&record, &folders, &files);
    placeRecords(disk, folders, files);
    disk->fullyLoaded = true;
    disk->rootLoaded = true;
}

void Engine::loadPathFrom(DiskItem* disk, int folderId)
{
    makeLists(disk);
    const vdDiskData record = contentRecord(disk);
    std::unique_ptr<vdBase::Base::IDiskPathLoader> loader = m_base.createPathLoader(&record);
    QList<vdFolderData*> folders;
    QList<vdFileData*> files;
    int previous = -1;
    // A parent chain longer than the folder list can only come from a damaged file.
    // So does a folder the check dropped: its row may be missing, and the loader's answer for a
    // missing row (0) is no parent.
    for (int id = folderId, steps = 0;
         id != -1 && steps <= int(disk->folders.size()) && disk->mayShowFolder(id); ++steps) {
        FolderItem* folder = disk->folderIfLoaded(id);
        if (!folder || !folder->loaded) {
            loader->loadChildren(id, &folders, &files);
            placeRecords(disk, folders, files);
        }
        // Placing the siblings cleared the mark of the folder we came up from.
        if (FolderItem* below = disk->folderIfLoaded(previous))
            below->loaded = true;
        previous = id;
        folder = disk->folderIfLoaded(id);
        id = folder ? folder->vdFolderData::parentId : loader->parentOf(id);
    }
    if (!disk->rootLoaded) {
        loader->loadChildren(-1, &folders, &files);
        placeRecords(disk, folders, files);
        disk->rootLoaded = true;
    }
}

int Engine::folderParent(IDiskItem* disk, int id)
{
    std::lock_guard<std::mutex> locker(m_lock);
    const FolderItem* folder = diskOf(disk)->folderIfLoaded(id);
    return folder ? folder->vdFolderData::parentId : -1;
}

int Engine::rootFoldersCount(IDiskItem* disk)
{
    return diskOf(disk)->rootFoldersCount;
}

int Engine::folderFoldersCount(IDiskItem* disk, int id)
{
    std::lock_guard<std::mutex> locker(m_lock);
    const FolderItem* folder = diskOf(disk)->folderIfLoaded(id);
    return folder ? folder->vdFolderData::foldersCount : 0;
}

int Engine::folderFirstFolder(IDiskItem* disk, int id)
{
    std::lock_guard<std::mutex> locker(m_lock);
    DiskItem* item = diskOf(disk);
    loadLevel(item, id);
    if (id == -1)
        return 0;
    const FolderItem* folder = item->folderIfLoaded(id);
    return folder ? folder->firstFolder : -1;
}

IFolderItem* Engine::folderAt(IDiskItem* disk, int id)
{
    std::lock_guard<std::mutex> locker(m_lock);
    return diskOf(disk)->folderIfLoaded(id);
}

bool Engine::saveFolderNote(IDiskItem* disk, int id)
{
    if (!contentWritable(diskOf(disk)))
        return false;
    vdFolderData folder;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        const FolderItem* item = diskOf(disk)->folderIfLoaded(id);
        if (!item)
            return false;
        folder = item->data();
    }
    const vdDiskData record = contentRecord(diskOf(disk));
    const bool saved = m_base.saveFolderNote(&record, &folder);
    // After the write, so that a read of the texts begun before it is not kept.
    m_searchIndex.forget(diskOf(disk));
    return saved;
}

void Engine::loadPathToFolder(IDiskItem* disk, int id)
{
    std::lock_guard<std::mutex> locker(m_lock);
    DiskItem* item = diskOf(disk);
    if (const FolderItem* folder = item->folderIfLoaded(id))
        loadPathFrom(item, folder->vdFolderData::parentId);
}

void Engine::loadPathToFile(IDiskItem* disk, int id)
{
    std::lock_guard<std::mutex> locker(m_lock);
    DiskItem* item = diskOf(disk);
    if (const FileItem* file = item->fileIfLoaded(id))
        loadPathFrom(item, file->vdFileData::parentId);
}

IDiskSaver* Engine::createDiskSaver()
{
    return new DiskSaver;
}

IDiskSaver* Engine::createStreamingSaver()
{
    // A catalogue opened for reading only (a dry run, a folder that cannot be written) still
    // compares a scan as its file: the file is then made in the temporary folder. Adding it is
    // refused as every change is.
    if (m_base.isReadOnly())
        return new StreamingDiskSaver(QDir::tempPath() + QLatin1Char('/'));
    return new StreamingDiskSaver(m_base.basePath());
}

void Engine::dropScan(IDiskItem* disk)
{
    if (!isLive(disk) || engineLists::indexIn(m_unsavedDisks, diskOf(disk)) < 0)
        return;
    DiskItem* item = diskOf(disk);
    item->scan.reset();
    item->checksums.reset();
    item->archives.reset();
    item->media.reset();
    Retired forgotten;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        keepForgotten(item->folders, &forgotten.folders);
        keepForgotten(item->files, &forgotten.files);
        item->folders.clear();
        item->files.clear();
        item->folderTree.reset();
        forgotten.archives = std::move(item->archiveItems);
        item->markNewContent(false);
    }
    if (!forgotten.folders.empty() || !forgotten.files.empty() || forgotten.archives)
        retire(std::move(forgotten));
}

void Engine::applyStreamedScan(DiskItem* item, StreamingDiskSaver* scan)
{
    // The scanner ends the file on its thread; a saver fed by other hands is ended here.
    scan->finish();
    Retired forgotten;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        item->vdDiskData::sourceType = scan->driveType();
        item->vdDiskData::label = scan->label();
        item->vdDiskData::serial = scan->serial();
        keepForgotten(item->folders, &forgotten.folders);
        keepForgotten(item->files, &forgotten.files);
        item->folders.clear();
        item->files.clear();
        item->folderTree.reset();
        item->rootFoldersCount = scan->rootFolders();
        item->rootFilesCount = scan->rootFiles();
        item->vdDiskData::size = scan->totalSize();
        item->vdDiskData::foldersCount = scan->folderTotal();
        item->vdDiskData::filesCount = scan->fileTotal();
        forgotten.archives = std::move(item->archiveItems);
        // Read from the file once the disk is stored, like any stored disk.
        item->markNewContent(false);
    }
    item->scan = scan->takeFile();
    // The scan's file carries its checksums and archive entries.
    item->checksums.reset();
    item->archives.reset();
    item->media.reset();
    if (!forgotten.folders.empty() || !forgotten.files.empty() || forgotten.archives)
        retire(std::move(forgotten));
}

void Engine::applyScan(IDiskItem* disk, IDiskSaver** saver)
{
    if (!saver || !*saver)
        return;
    DiskItem* item = diskOf(disk);
    if (auto* streamed = dynamic_cast<StreamingDiskSaver*>(*saver)) {
        if (item)
            applyStreamedScan(item, streamed);
        delete *saver;
        *saver = nullptr;
        return;
    }
    auto* scan = dynamic_cast<DiskSaver*>(*saver);
    Retired forgotten;
    if (scan && item) {
        std::lock_guard<std::mutex> locker(m_lock);
        item->vdDiskData::sourceType = scan->driveType();
        item->vdDiskData::label = scan->label();
        item->vdDiskData::serial = scan->serial();
        keepForgotten(item->folders, &forgotten.folders);
        keepForgotten(item->files, &forgotten.files);
        item->scan.reset();
        item->checksums = scan->takeChecksums();
        item->archives = scan->takeArchives();
        item->media = scan->takeMedia();
        item->folders = scan->takeFolders();
        item->folderTree.reset();
        item->files = scan->takeFiles();
        item->rootFoldersCount = scan->rootFolders();
        item->rootFilesCount = scan->rootFiles();

        std::vector<std::unique_ptr<FolderItem>>& folders = item->folders;
        for (std::unique_ptr<FolderItem>& folder : folders) {
            folder->vdFolderData::size = 0;
            folder->loaded = true;
        }
        item->vdDiskData::size = 0;
        const int folderCount = int(folders.size());
        for (const std::unique_ptr<FileItem>& file : item->files) {
            const qint64 size = file->vdFileData::size;
            item->vdDiskData::size += size;
            // Up the tree; the step bound only guards against a malformed chain.
            int parent = file->vdFileData::parentId;
            for (int steps = 0; parent >= 0 && parent < folderCount && steps <= folderCount; ++steps) {
                FolderItem* folder = folders[size_t(parent)].get();
                folder->vdFolderData::size += size;
                parent = folder->vdFolderData::parentId;
            }
        }
        item->vdDiskData::foldersCount = folderCount;
        item->vdDiskData::filesCount = int(item->files.size());
        forgotten.archives = std::move(item->archiveItems);
        // The scan is the content: nothing to check, nothing dropped.
        item->markNewContent(true);
    }
    delete *saver;
    *saver = nullptr;
    if (!forgotten.folders.empty() || !forgotten.files.empty() || forgotten.archives)
        retire(std::move(forgotten));
}

void Engine::clearFolders(IDiskItem* disk)
{
    Retired forgotten;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        DiskItem* item = diskOf(disk);
        keepForgotten(item->folders, &forgotten.folders);
        item->folders.clear();
        item->folderTree.reset();
        item->rootFoldersCount = 0;
    }
    retire(std::move(forgotten));
}

int Engine::fileParent(IDiskItem* disk, int id)
{
    std::lock_guard<std::mutex> locker(m_lock);
    const FileItem* file = diskOf(disk)->fileIfLoaded(id);
    return file ? file->vdFileData::parentId : -1;
}

int Engine::rootFilesCount(IDiskItem* disk)
{
    return diskOf(disk)->rootFilesCount;
}

int Engine::folderFilesCount(IDiskItem* disk, int id)
{
    std::lock_guard<std::mutex> locker(m_lock);
    const FolderItem* folder = diskOf(disk)->folderIfLoaded(id);
    return folder ? folder->vdFolderData::filesCount : 0;
}

int Engine::folderFirstFile(IDiskItem* disk, int id)
{
    std::lock_guard<std::mutex> locker(m_lock);
    DiskItem* item = diskOf(disk);
    loadLevel(item, id);
    if (id == -1)
        return 0;
    const FolderItem* folder = item->folderIfLoaded(id);
    return folder ? folder->firstFile : -1;
}

IFileItem* Engine::fileAt(IDiskItem* disk, int id)
{
    std::lock_guard<std::mutex> locker(m_lock);
    DiskItem* item = diskOf(disk);
    loadWholeDisk(item);
    return item->fileIfLoaded(id);
}

bool Engine::saveFileNote(IDiskItem* disk, int id)
{
    if (!contentWritable(diskOf(disk)))
        return false;
    vdFileData file;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        const FileItem* item = diskOf(disk)->fileIfLoaded(id);
        if (!item)
            return false;
        file = item->data();
    }
    const vdDiskData record = contentRecord(diskOf(disk));
    const bool saved = m_base.saveFileNote(&record, &file);
    // After the write, so that a read of the texts begun before it is not kept.
    m_searchIndex.forget(diskOf(disk));
    return saved;
}

int Engine::loadDetails(IDiskItem* disk, int fileId)
{
    std::lock_guard<std::mutex> locker(m_lock);
    DiskItem* item = diskOf(disk);
    FileItem* file = item->fileIfLoaded(fileId);
    if (!file)
        return 0;
    if (file->detailCount > 0 && file->details.isEmpty()) {
        const vdDiskData record = contentRecord(item);
        m_base.loadDetails(&record, fileId, file->details.list());
    }
    return file->detailCount;
}

qint64 Engine::detailKind(IDiskItem* disk, int fileId, int index)
{
    std::lock_guard<std::mutex> locker(m_lock);
    const FileItem* file = diskOf(disk)->fileIfLoaded(fileId);
    if (!file || index < 0 || index >= file->details.size())
        return 0;
    return file->details.at(index).kind;
}

QString Engine::detailText(IDiskItem* disk, int fileId, int index)
{
    std::lock_guard<std::mutex> locker(m_lock);
    const FileItem* file = diskOf(disk)->fileIfLoaded(fileId);
    if (!file || index < 0 || index >= file->details.size())
        return QString();
    return file->details.at(index).text;
}

} // namespace vdEngine
