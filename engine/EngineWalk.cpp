// What the search and compare threads get from the engine: the walk, taken on the GUI thread,
// and the few locked steps they take on a live disk (see Engine.h).
#include "engine/Engine.h"

#include <mutex>

namespace vdEngine {

std::vector<Engine::WalkStep> Engine::takeWalk()
{
    std::vector<WalkStep> steps;
    for (const std::unique_ptr<DiskItem>& disk : m_rootDisks)
        steps.push_back({disk.get(), disk->name(), disk->note()});
    walkGroups(m_rootGroups, &steps);
    return steps;
}

void Engine::walkGroups(GroupList& groups, std::vector<WalkStep>* out)
{
    for (const std::unique_ptr<GroupItem>& group : groups) {
        out->push_back({});
        ensureLists(group.get());
        for (const std::unique_ptr<DiskItem>& disk : group->disks)
            out->push_back({disk.get(), disk->name(), disk->note()});
        walkGroups(group->groups, out);
    }
}

bool Engine::openContent(DiskItem* disk, const std::function<bool(const vdBase::vdDiskData*)>& open)
{
    // SQLite's own locks are taken while opening, and the matchers take m_lock while SQLite holds
    // them, so the file is opened outside m_lock. A rename in between is caught by looking at the
    // name again; a rename after the open is harmless, the open file follows its new name.
    for (int attempt = 0; attempt < 3; ++attempt) {
        vdBase::vdDiskData record;
        {
            std::lock_guard<std::mutex> locker(m_lock);
            if (disk->removed)
                return false;
            record = contentRecord(disk);
        }
        const bool opened = open(&record);
        std::lock_guard<std::mutex> locker(m_lock);
        if (disk->removed)
            return false;
        if (disk->fileName == record.name)
            return opened;
    }
    return false;
}

bool Engine::openSearchContent(DiskItem* disk, int* filesCount)
{
    {
        std::lock_guard<std::mutex> locker(m_lock);
        *filesCount = disk->vdDiskData::filesCount;
    }
    // A file that cannot be opened still leaves the disk record to match.
    return openContent(disk,
                       [this](const vdBase::vdDiskData* record) {
                           m_base.openSearchContent(record);
                           return true;
                       }) ||
           isDiskAlive(disk);
}

bool Engine::openCompareContent(DiskItem* disk)
{
    return openContent(
        disk, [this](const vdBase::vdDiskData* record) { return m_base.openCompareContent(record); });
}

FileItem* Engine::placeFoundFile(DiskItem* disk, const vdBase::vdFileData& row)
{
    std::lock_guard<std::mutex> locker(m_lock);
    if (disk->removed)
        return nullptr;
    disk->makeLists();
    if (FileItem* item = disk->fileIfLoaded(row.id))
        return item;
    FileItem* item = disk->fileSlot(row.id);
    if (item)
        item->data() = row;
    return item;
}

FolderItem* Engine::placeFoundFolder(DiskItem* disk, const vdBase::vdFolderData& row)
{
    std::lock_guard<std::mutex> locker(m_lock);
    if (disk->removed)
        return nullptr;
    disk->makeLists();
    if (FolderItem* item = disk->folderIfLoaded(row.id))
        return item;
    FolderItem* item = disk->folderSlot(row.id);
    if (item)
        item->data() = row;
    return item;
}

void Engine::syncWithWorkers()
{
    std::lock_guard<std::mutex> locker(m_lock);
}

bool Engine::isDiskAlive(DiskItem* disk)
{
    std::lock_guard<std::mutex> locker(m_lock);
    return !disk->removed;
}

} // namespace vdEngine
