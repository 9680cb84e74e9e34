// Paths of found items inside their disks, from each disk's folder tree held in memory.
#include "engine/Engine.h"

namespace vdEngine {

std::shared_ptr<const FolderTree> Engine::folderTreeOf(DiskItem* disk)
{
    vdBase::vdDiskData record;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        if (disk->folderTree)
            return disk->folderTree;
        record = contentRecord(disk);
    }
    // Read without the lock: the search and compare threads go on meanwhile.
    std::vector<vdBase::Base::FolderLink> links;
    const bool read = m_base.loadFolderLinks(&record, &links);
    std::lock_guard<std::mutex> locker(m_lock);
    if (disk->folderTree)
        return disk->folderTree; // another thread was quicker
    std::shared_ptr<FolderTree> tree;
    if (read && !links.empty()) {
        // Ids are positions in scan order: the rows' count bounds them.
        tree = std::make_shared<FolderTree>(links.size());
        for (const vdBase::Base::FolderLink& link : links)
            tree->set(link.id, link.parentId, link.name);
    } else {
        // No file (a disk not written yet) or no folder rows: what memory holds is all there is.
        tree = std::make_shared<FolderTree>(disk->folders.size());
        for (const std::unique_ptr<FolderItem>& folder : disk->folders) {
            if (folder)
                tree->set(folder->vdFolderData::id, folder->vdFolderData::parentId,
                          folder->vdFolderData::name);
        }
        // Kept only when it came from a complete list; a partial one is built again next time.
        if (!disk->fullyLoaded && !read)
            return tree;
    }
    if (!disk->removed)
        disk->folderTree = tree;
    return tree;
}

QString Engine::itemPath(IDiskItem* disk, IViewItem* item)
{
    if (!disk || !item || item->type() == IViewItem::DiskType || item->type() == IViewItem::GroupType)
        return QString();
    auto* owner = static_cast<DiskItem*>(disk);
    if (item->type() == IViewItem::EntryType)
        return entryPath(owner, static_cast<IArchiveEntryItem*>(item)->fileId(), item->id());
    qint32 parent = -1;
    QString name;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        if (owner->removed)
            return QString();
        parent = item->type() == IViewItem::FileType
                     ? static_cast<FileItem*>(static_cast<IFileItem*>(item))->vdFileData::parentId
                     : static_cast<FolderItem*>(static_cast<IFolderItem*>(item))->vdFolderData::parentId;
        name = item->name();
    }
    if (parent == -1)
        return name;
    return folderTreeOf(owner)->prefix(parent) + name;
}

QString Engine::entryPath(DiskItem* disk, int fileId, int entryId)
{
    const std::shared_ptr<ArchiveItems> items = archiveItemsOf(disk);
    const ArchiveItems::ArchiveFile* archive = items->archiveFile(fileId);
    if (!archive)
        return QString();
    QString inside;
    {
        // Names of entries may change on the GUI thread only under the lock.
        std::lock_guard<std::mutex> locker(m_lock);
        if (disk->removed)
            return QString();
        inside = items->pathInArchive(entryId);
    }
    const QString file = archive->name + QLatin1Char('/') + inside;
    if (archive->folderId == -1)
        return file;
    return folderTreeOf(disk)->prefix(archive->folderId) + file;
}

} // namespace vdEngine
