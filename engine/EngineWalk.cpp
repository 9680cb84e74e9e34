// What the search and compare threads get from the engine: the walk, taken on the GUI thread,
// and the few locked steps they take on a live disk (see Engine.h).
#include "engine/Engine.h"

#include <mutex>
#include <unordered_set>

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
    // Iterative, with the ids met so far: the depth of the tree and its loops come from the file.
    std::unordered_set<int> seen;
    std::vector<std::pair<GroupList*, size_t>> stack{{&groups, 0}};
    while (!stack.empty()) {
        auto& [list, next] = stack.back();
        if (next >= list->size()) {
            stack.pop_back();
            continue;
        }
        GroupItem* group = (*list)[next++].get();
        if (!seen.insert(group->vdGroupData::id).second)
            continue;
        out->push_back({});
        ensureLists(group);
        for (const std::unique_ptr<DiskItem>& disk : group->disks)
            out->push_back({disk.get(), disk->name(), disk->note()});
        stack.push_back({&group->groups, 0});
    }
}

bool Engine::openContent(DiskItem* disk, const std::function<bool(const vdBase::vdDiskData*)>& open)
{
    // SQLite's own locks are taken while opening, and the matchers take m_lock while SQLite holds
    // them, so the file is opened outside m_lock. A rename in between is caught by looking at the
    // name again; a rename after the open is harmless, the open file follows its new name.
    for (int attempt = 0; attempt < 3; ++attempt) {
        vdBase::vdDiskData record;
        bool listsMade = false;
        {
            std::lock_guard<std::mutex> locker(m_lock);
            if (disk->removed)
                return false;
            record = contentRecord(disk);
            listsMade = disk->listsMade;
        }
        // The lists that hits land in are sized by the file's rows, counted here for the same
        // reason.
        int folderRows = 0;
        int fileRows = 0;
        if (!listsMade)
            m_base.countContentRows(&record, &folderRows, &fileRows);
        const bool opened = open(&record);
        std::lock_guard<std::mutex> locker(m_lock);
        if (disk->removed)
            return false;
        if (disk->fileName == record.name) {
            disk->makeLists(folderRows, fileRows);
            return opened;
        }
    }
    return false;
}

bool Engine::openSearchContent(DiskItem* disk, int* filesCount)
{
    // A file that cannot be opened still leaves the disk record to match.
    const bool alive = openContent(disk,
                                   [this](const vdBase::vdDiskData* record) {
                                       m_base.openSearchContent(record);
                                       return true;
                                   }) ||
                       isDiskAlive(disk);
    // The file list, not the row's count: the list is never longer than the file's rows.
    std::lock_guard<std::mutex> locker(m_lock);
    *filesCount = int(disk->files.size());
    return alive;
}

std::optional<QString> Engine::contentPathOf(DiskItem* disk)
{
    std::lock_guard<std::mutex> locker(m_lock);
    if (disk->removed)
        return std::nullopt;
    return m_base.contentPath(disk->fileName);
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
