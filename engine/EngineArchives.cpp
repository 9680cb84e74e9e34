// The entries a scan found inside a disk's archives: read whole on the first look into one of the
// disk's archives, kept beside the disk's items, and retired with them when the content changes.
#include "engine/Engine.h"
#include "engine/EngineLists.h"

#include <mutex>

namespace vdEngine {

using engineLists::diskOf;

std::shared_ptr<ArchiveItems> Engine::archiveItemsOf(DiskItem* disk)
{
    vdBase::vdDiskData record;
    std::vector<vdBase::Base::FolderLink> archiveFiles;
    vdBase::ArchiveContent content;
    bool inMemory = false;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        if (disk->archiveItems)
            return disk->archiveItems;
        if (disk->archives) {
            // A scan held in memory, not written yet: its files are in memory too.
            inMemory = true;
            content = *disk->archives;
            for (const vdBase::vdArchiveStateData& state : content.states) {
                const FileItem* file = disk->fileIfLoaded(state.fileId);
                if (file && state.entryId == -1)
                    archiveFiles.push_back(
                        {file->vdFileData::id, file->vdFileData::parentId, file->vdFileData::name});
            }
        }
        record = contentRecord(disk);
    }
    vdBase::Base::ArchiveTables tables = vdBase::Base::ArchiveTables::Present;
    if (!inMemory) // read without the lock, as folder trees are
        tables = m_base.loadArchives(&record, &content, &archiveFiles);
    auto items = std::make_shared<ArchiveItems>(tables, std::move(content), archiveFiles);
    std::lock_guard<std::mutex> locker(m_lock);
    if (disk->archiveItems)
        return disk->archiveItems; // another thread was quicker
    if (!disk->removed)
        disk->archiveItems = items;
    return items;
}

IEngine::ArchiveLook Engine::archiveLook(IDiskItem* disk, int fileId, int entryId)
{
    ArchiveLook look;
    const std::shared_ptr<ArchiveItems> items = archiveItemsOf(diskOf(disk));
    if (items->tables() == vdBase::Base::ArchiveTables::Unreadable) {
        look.state = ArchiveLook::State::Unreadable;
        return look;
    }
    std::lock_guard<std::mutex> locker(m_lock);
    if (const vdBase::vdArchiveStateData* state = items->state(fileId, entryId)) {
        look.state = ArchiveLook::State::Looked;
        look.status = state->status;
        look.limit = state->limit;
        look.problem = state->problem;
    }
    return look;
}

bool Engine::hasArchiveEntries(IDiskItem* disk)
{
    DiskItem* item = diskOf(disk);
    vdBase::vdDiskData record;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        if (item->archiveItems)
            return item->archiveItems->tables() == vdBase::Base::ArchiveTables::Present;
        if (item->archives)
            return true;
        record = contentRecord(item);
    }
    // A look at the schema: the entries are read only when one is asked for.
    return m_base.archiveTables(&record) == vdBase::Base::ArchiveTables::Present;
}

std::vector<IArchiveEntryItem*> Engine::archiveLevel(IDiskItem* disk, int fileId, int parentEntry)
{
    const std::shared_ptr<ArchiveItems> items = archiveItemsOf(diskOf(disk));
    std::vector<IArchiveEntryItem*> out;
    const std::vector<int>& level = items->level(fileId, parentEntry);
    out.reserve(level.size());
    for (int id : level)
        out.push_back(items->entry(id));
    return out;
}

IArchiveEntryItem* Engine::archiveEntryAt(IDiskItem* disk, int entryId)
{
    return archiveItemsOf(diskOf(disk))->entry(entryId);
}

std::vector<vdBase::vdArchiveEntryData> Engine::entryRecords(const std::vector<ArchiveEntryItem*>& entries)
{
    std::vector<vdBase::vdArchiveEntryData> records;
    records.reserve(entries.size());
    std::lock_guard<std::mutex> locker(m_lock);
    for (const ArchiveEntryItem* entry : entries)
        records.push_back(*entry);
    return records;
}

bool Engine::saveArchiveEntryNote(IDiskItem* disk, int entryId)
{
    DiskItem* item = diskOf(disk);
    if (!contentWritable(item))
        return false;
    const std::shared_ptr<ArchiveItems> items = archiveItemsOf(item);
    vdBase::vdArchiveEntryData entry;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        const ArchiveEntryItem* found = items->entry(entryId);
        if (!found)
            return false;
        entry = *found;
    }
    const vdBase::vdDiskData record = contentRecord(item);
    const bool saved = m_base.saveArchiveEntryNote(&record, &entry);
    // After the write, so that a read of the texts begun before it is not kept.
    m_searchIndex.forget(item);
    return saved;
}

} // namespace vdEngine
