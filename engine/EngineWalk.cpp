// What the search and compare threads get from the engine: the walk, taken on the GUI thread,
// and the few locked steps they take on a live disk (see Engine.h).
#include "engine/Engine.h"

#include <algorithm>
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

Engine::ContentOpen Engine::openContent(DiskItem* disk,
                                        const std::function<bool(const vdBase::vdDiskData*)>& open)
{
    // SQLite's own locks are taken while opening, and the matchers take m_lock while SQLite holds
    // them, so the file is opened outside m_lock. A rename in between is caught by looking at the
    // name again; a rename after the open is harmless, the open file follows its new name.
    for (int attempt = 0; attempt < 3; ++attempt) {
        vdBase::vdDiskData record;
        bool checked = false;
        {
            std::lock_guard<std::mutex> locker(m_lock);
            if (disk->removed)
                return ContentOpen::Removed;
            record = contentRecord(disk);
            checked = disk->listsMade;
        }
        // The first look, outside m_lock for the same reason: the lists that hits land in are
        // sized by the file's rows, and a missing or damaged file is not searched at all. The
        // quick check is left to the disk page: a search would read every file twice.
        // The index file keeps the links of a file that has not changed since they were read.
        vdBase::ContentCheck check;
        if (!checked)
            check = m_searchIndex.links(m_base.contentPath(&record));
        const bool usable = checked || check.problem == vdBase::ContentProblem::None;
        const bool opened = usable && open(&record);
        std::lock_guard<std::mutex> locker(m_lock);
        if (disk->removed)
            return ContentOpen::Removed;
        if (disk->fileName == record.name) {
            disk->takeCheck(check);
            if (disk->contentProblem != vdBase::ContentProblem::None)
                return ContentOpen::Unusable;
            return opened ? ContentOpen::Opened : ContentOpen::Unusable;
        }
    }
    return ContentOpen::Removed;
}

Engine::ContentOpen Engine::openSearchContent(DiskItem* disk, int* filesCount)
{
    const ContentOpen opened = openContent(
        disk, [this](const vdBase::vdDiskData* record) { return m_base.openSearchContent(record); });
    // The file list, not the row's count: the list is never longer than the file's rows.
    std::lock_guard<std::mutex> locker(m_lock);
    *filesCount = int(disk->files.size());
    return opened;
}

Engine::ContentOpen Engine::lookIntoContent(DiskItem* disk)
{
    return openContent(disk, [](const vdBase::vdDiskData*) { return true; });
}

std::optional<QString> Engine::contentPathOf(DiskItem* disk)
{
    std::lock_guard<std::mutex> locker(m_lock);
    if (disk->removed)
        return std::nullopt;
    return m_base.contentPath(disk->fileName);
}

bool Engine::loadMediaRowsOf(DiskItem* disk, std::vector<vdBase::vdMediaData>* out)
{
    vdBase::vdDiskData record;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        if (disk->removed)
            return false;
        record = contentRecord(disk);
    }
    if (m_base.loadMedia(&record, out) == vdBase::Base::MediaTables::Present)
        return true;
    out->clear();
    return false;
}

Engine::ContentOpen Engine::openCompareContent(DiskItem* disk)
{
    return openContent(
        disk, [this](const vdBase::vdDiskData* record) { return m_base.openCompareContent(record); });
}

FileItem* Engine::placeFoundFile(DiskItem* disk, const vdBase::vdFileData& row)
{
    std::lock_guard<std::mutex> locker(m_lock);
    if (disk->removed)
        return nullptr;
    if (!disk->isShownRow(row))
        return nullptr; // a row the views do not show is no hit either
    if (FileItem* item = disk->fileIfLoaded(row.id))
        return item;
    FileItem* item = disk->fileSlot(row.id);
    if (item)
        item->data() = row;
    return item;
}

bool Engine::storedRowsOf(DiskItem* disk, StoredRows* out)
{
    std::lock_guard<std::mutex> locker(m_lock);
    if (disk->removed || !disk->listsMade)
        return false;
    const auto inMemory = [](const auto& item) { return item != nullptr; };
    if (std::any_of(disk->folders.begin(), disk->folders.end(), inMemory) ||
        std::any_of(disk->files.begin(), disk->files.end(), inMemory))
        return false;
    out->shown = disk->shown;
    out->folderSlots = disk->folders.size();
    out->fileSlots = disk->files.size();
    return true;
}

FolderItem* Engine::placeFoundFolder(DiskItem* disk, const vdBase::vdFolderData& row)
{
    std::lock_guard<std::mutex> locker(m_lock);
    if (disk->removed)
        return nullptr;
    if (!disk->isShownRow(row))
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

bool Engine::isShownRow(DiskItem* disk, const vdBase::vdFileData& row)
{
    std::lock_guard<std::mutex> locker(m_lock);
    return disk->isShownRow(row);
}

bool Engine::isDiskAlive(DiskItem* disk)
{
    std::lock_guard<std::mutex> locker(m_lock);
    return !disk->removed;
}

} // namespace vdEngine
