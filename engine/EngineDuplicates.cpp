// The search for files that are there more than once, prepared on the GUI thread (see Duplicates.h).
#include "engine/Engine.h"
#include "engine/EngineLists.h"

namespace vdEngine {

using engineLists::groupOf;

DuplicateJob Engine::duplicateSearch(IGroupItem* group, qint64 minSize)
{
    std::vector<WalkStep> walk;
    if (!group) {
        walk = takeWalk();
    } else {
        GroupItem* top = groupOf(group);
        ensureLists(top);
        for (const std::unique_ptr<DiskItem>& disk : top->disks)
            walk.push_back({disk.get(), disk->name(), disk->note()});
        walkGroups(top->groups, &walk);
    }
    std::vector<DuplicateSource> sources;
    for (const WalkStep& step : walk) {
        if (!step.disk)
            continue;
        DiskItem* disk = step.disk;
        sources.push_back(
            {disk, step.name, [this, disk]() { return contentPathOf(disk); }, disk->filesCount()});
    }
    // The disks of the walk stay allocated until the job and every list it made are gone.
    const quint64 ticket = holdRetired();
    std::shared_ptr<void> hold(nullptr, [this, ticket](void*) { releaseRetired(ticket); });
    return [sources = std::move(sources), minSize, hold](const std::atomic_bool* cancel,
                                                         const DuplicateProgress& progress) {
        return findDuplicates(sources, minSize, cancel, progress, hold);
    };
}

} // namespace vdEngine
