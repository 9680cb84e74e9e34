// The engine's group tree: loading, lazy lists, retiring removed items, and adding, moving,
// renaming and deleting groups. The disks are in EngineDisks.cpp, their content in
// EngineContent.cpp, the walks of the workers in EngineWalk.cpp.
#include "engine/Engine.h"

#include "engine/Comparer.h"
#include "engine/EngineLists.h"
#include "engine/EngineLog.h"
#include "engine/GroupListIterator.h"
#include "engine/Searcher.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <unordered_set>
#include <utility>

namespace vdEngine {

using vdBase::vdDiskData;
using vdBase::vdGroupData;

using namespace engineLists;

namespace {

// Rebuilds a group's list from freshly read records. Items already in memory are kept (views
// hold pointers to them), matched by id; only new rows get items. Items whose rows are gone are
// handed to `retire`. Deletes the records.
template <class Item, class Record, class Retire>
void rebuildList(std::vector<std::unique_ptr<Item>>& list, QList<Record*>& records, GroupItem* parent,
                 Retire retire)
{
    std::vector<std::unique_ptr<Item>> old = std::move(list);
    list.clear();
    for (const Record* record : std::as_const(records)) {
        auto found = std::find_if(old.begin(), old.end(), [record](const std::unique_ptr<Item>& item) {
            return item && item->Record::id == record->id;
        });
        std::unique_ptr<Item> item;
        if (found != old.end()) {
            item = std::move(*found);
        } else {
            item = std::make_unique<Item>(*record);
            item->parent = parent;
        }
        sortedInsert(list, std::move(item));
    }
    qDeleteAll(records);
    for (std::unique_ptr<Item>& gone : old) {
        if (gone)
            retire(std::move(gone));
    }
}

// Drops (and deletes) the group records whose id is in `seen` (the ids of the parent and its
// ancestors) or repeats one before it. A damaged table can list a group under itself, under one of
// its descendants, or twice; without them each id appears at most once on any path down the lists,
// so every walk down them ends.
void dropRepeatedGroups(QList<vdGroupData*>& records, std::unordered_set<int> seen)
{
    records.removeIf([&seen](vdGroupData* record) {
        if (seen.insert(record->id).second)
            return false;
        delete record;
        return true;
    });
}

} // namespace

Engine::Engine(vdBase::Base& base) : m_base(base)
{
    // Beside the catalogue: derived from its content files, it goes wherever they go. A damaged
    // catalogue's folder is left as it is: its index stays in memory.
    if (m_base.isReadable() && m_base.openState() == vdBase::Base::OpenState::Healthy)
        m_searchIndex.setFile(m_base.basePath() + QStringLiteral("Verdalo.index"));
    m_searcher = std::make_unique<Searcher>(this);
    m_comparer = std::make_unique<Comparer>(this);

    QList<vdGroupData*> groups;
    m_base.loadGroups(-1, &groups);
    dropRepeatedGroups(groups, {});
    for (const vdGroupData* record : std::as_const(groups))
        sortedInsert(m_rootGroups, std::make_unique<GroupItem>(*record));
    qDeleteAll(groups);

    QList<vdDiskData*> disks;
    m_base.loadDisks(-1, &disks);
    for (const vdDiskData* record : std::as_const(disks))
        sortedInsert(m_rootDisks, std::make_unique<DiskItem>(*record));
    qDeleteAll(disks);
    std::lock_guard<std::mutex> locker(m_lock);
    for (const std::unique_ptr<DiskItem>& disk : m_rootDisks) {
        m_liveDisks.insert(disk.get());
        noteMissingContent(disk.get());
    }

    m_diskCount = m_base.diskCount();
}

Engine::~Engine()
{
    // The workers must be gone before the items they point at.
    m_searcher->cancel();
    m_comparer->cancel();
    m_searcher->wait();
    m_comparer->wait();
    m_searcher.reset();
    m_comparer.reset();
}

// Lazy group lists ---------------------------------------------------------------------------

void Engine::ensureLists(GroupItem* group)
{
    if (!group)
        return;
    if (int(group->groups.size()) != group->vdGroupData::groupsCount)
        reloadGroups(group);
    if (int(group->disks.size()) != group->vdGroupData::disksCount)
        reloadDisks(group);
}

void Engine::reloadGroups(GroupItem* group)
{
    QList<vdGroupData*> records;
    m_base.loadGroups(group->vdGroupData::id, &records);
    std::unordered_set<int> path;
    for (const GroupItem* up = group; up; up = up->parent)
        path.insert(up->vdGroupData::id);
    dropRepeatedGroups(records, std::move(path));
    rebuildList(group->groups, records, group,
                [this](std::unique_ptr<GroupItem> gone) { retireGroupTree(std::move(gone), nullptr); });
}

void Engine::reloadDisks(GroupItem* group)
{
    QList<vdDiskData*> records;
    m_base.loadDisks(group->vdGroupData::id, &records);
    rebuildList(group->disks, records, group,
                [this](std::unique_ptr<DiskItem> gone) { retireDisk(std::move(gone)); });
    std::lock_guard<std::mutex> locker(m_lock);
    for (const std::unique_ptr<DiskItem>& disk : group->disks) {
        m_liveDisks.insert(disk.get());
        noteMissingContent(disk.get());
    }
}

void Engine::retireDisk(std::unique_ptr<DiskItem> disk)
{
    m_liveDisks.erase(disk.get());
    {
        std::lock_guard<std::mutex> locker(m_lock);
        disk->removed = true;
    }
    // After the mark: a search that reads the disk's texts later sees the mark and drops them.
    m_searchIndex.forget(disk.get());
    disk->parent = nullptr;
    Retired retired;
    retired.disk = std::move(disk);
    retire(std::move(retired));
}

void Engine::retire(Retired retired)
{
    retired.epoch = ++m_epoch;
    m_retired.push_back(std::move(retired));
    freeRetired();
}

quint64 Engine::holdRetired()
{
    std::lock_guard<std::mutex> locker(m_holdLock);
    m_holds.insert(m_epoch);
    return m_epoch;
}

void Engine::releaseRetired(quint64 ticket)
{
    std::lock_guard<std::mutex> locker(m_holdLock);
    const auto held = m_holds.find(ticket);
    if (held != m_holds.end())
        m_holds.erase(held);
}

void Engine::freeRetired()
{
    quint64 oldestHold = std::numeric_limits<quint64>::max();
    {
        std::lock_guard<std::mutex> locker(m_holdLock);
        if (!m_holds.empty())
            oldestHold = *m_holds.begin();
    }
    // A run that took its walk at epoch e may reach what was retired after e.
    const auto held = std::stable_partition(m_retired.begin(), m_retired.end(),
                                            [oldestHold](const Retired& r) { return r.epoch > oldestHold; });
    if (held == m_retired.end())
        return;
    std::vector<Retired> freed(std::make_move_iterator(held), std::make_move_iterator(m_retired.end()));
    m_retired.erase(held, m_retired.end());
    // The workers touched these items only under the lock: taking it orders their last touch
    // before the free.
    {
        std::lock_guard<std::mutex> locker(m_lock);
    }
    freed.clear();
}

Engine::Holdings Engine::holdings()
{
    Holdings h;
    std::lock_guard<std::mutex> locker(m_lock);
    auto countItems = [&h](const auto& folders, const auto& files) {
        h.folders +=
            int(std::count_if(folders.begin(), folders.end(), [](const auto& f) { return f != nullptr; }));
        h.files += int(std::count_if(files.begin(), files.end(), [](const auto& f) { return f != nullptr; }));
    };
    auto countDisks = [&](const DiskList& disks) {
        for (const std::unique_ptr<DiskItem>& disk : disks) {
            ++h.disks;
            countItems(disk->folders, disk->files);
        }
    };
    std::function<void(const GroupList&)> countGroups = [&](const GroupList& groups) {
        for (const std::unique_ptr<GroupItem>& group : groups) {
            ++h.groups;
            countDisks(group->disks);
            countGroups(group->groups);
        }
    };
    countDisks(m_rootDisks);
    countDisks(m_unsavedDisks);
    countGroups(m_rootGroups);
    countGroups(m_unsavedGroups);
    for (const Retired& r : m_retired) {
        if (r.disk) {
            ++h.disks;
            countItems(r.disk->folders, r.disk->files);
        }
        countItems(r.folders, r.files);
    }
    return h;
}

void Engine::retireGroupTree(std::unique_ptr<GroupItem> group, QList<IDiskItem*>* removedDisks)
{
    for (std::unique_ptr<GroupItem>& child : group->groups)
        retireGroupTree(std::move(child), removedDisks);
    for (std::unique_ptr<DiskItem>& disk : group->disks) {
        if (removedDisks)
            removedDisks->append(disk.get());
        retireDisk(std::move(disk));
    }
}

// Groups -------------------------------------------------------------------------------------

IGroupItem* Engine::diskParent(IDiskItem* disk)
{
    return isLive(disk) ? diskOf(disk)->parent : nullptr;
}

IGroupItem* Engine::groupParent(IGroupItem* group)
{
    return group ? groupOf(group)->parent : nullptr;
}

Iterator<IGroupItem>* Engine::groupIterator(IGroupItem* group)
{
    if (!group)
        return rootGroupIterator();
    GroupItem* item = groupOf(group);
    ensureLists(item);
    return new GroupListIterator(&item->groups);
}

Iterator<IGroupItem>* Engine::rootGroupIterator()
{
    return new GroupListIterator(&m_rootGroups);
}

int Engine::rootGroupCount()
{
    return int(m_rootGroups.size());
}

IGroupItem* Engine::createGroup()
{
    auto group = std::make_unique<GroupItem>();
    group->vdGroupData::parentId = 0;
    m_unsavedGroups.push_back(std::move(group));
    return m_unsavedGroups.back().get();
}

int Engine::addGroup(IGroupItem* parent, IGroupItem* group)
{
    GroupItem* owner = groupOf(parent);
    GroupItem* item = groupOf(group);
    if (!item || indexIn(m_unsavedGroups, item) < 0)
        return -1; // only a new group can be added
    ensureLists(owner);
    if (m_base.addGroup(&item->data(), recordOf(owner)) < 0) {
        qCWarning(lcEngine) << "the catalogue refused the new group" << item->name();
        return -1;
    }
    applyCountShift(nullptr, owner, &vdGroupData::groupsCount);
    item->parent = owner;
    return sortedInsert(groupListOf(owner), takeFrom(m_unsavedGroups, item));
}

int Engine::addRootGroup(IGroupItem* group)
{
    return addGroup(nullptr, group);
}

bool Engine::deleteGroup(IGroupItem* group, QList<IDiskItem*>* removedDisks)
{
    GroupItem* item = groupOf(group);
    if (!item || indexIn(groupListOf(item->parent), item) < 0)
        return false;
    const int disksDeleted = m_base.deleteGroup(&item->data(), recordOf(item->parent));
    if (disksDeleted < 0) {
        qCWarning(lcEngine) << "the catalogue refused to delete the group" << item->name();
        return false;
    }

    applyCountShift(item->parent, nullptr, &vdGroupData::groupsCount);
    m_diskCount -= disksDeleted;
    retireGroupTree(takeFrom(groupListOf(item->parent), item), removedDisks);
    return true;
}

bool Engine::saveGroup(IGroupItem* group)
{
    return group && m_base.updateGroup(&groupOf(group)->data());
}

void Engine::applyCountShift(GroupItem* source, GroupItem* target, qint32 vdGroupData::*count)
{
    if (source == target)
        return;
    if (source)
        --(source->data().*count);
    if (target)
        ++(target->data().*count);
}

int Engine::moveGroup(IGroupItem* newParent, IGroupItem* group)
{
    if (group && group == newParent)
        return -1;
    return moveItem(groupOf(group), groupOf(newParent), &Engine::groupListOf, &vdBase::Base::moveGroup,
                    &vdGroupData::groupsCount);
}

int Engine::renameGroup(IGroupItem* group, const QString& name)
{
    GroupItem* item = groupOf(group);
    item->setName(name);
    return resort(groupListOf(item->parent), item);
}

bool Engine::isNameFreeAmong(GroupItem* parent, const IGroupItem* group, const QString& name)
{
    ensureLists(parent);
    for (const std::unique_ptr<GroupItem>& other : groupListOf(parent)) {
        if (other.get() != group && other->name() == name)
            return false;
    }
    return true;
}

bool Engine::isGroupNameFreeIn(IGroupItem* parent, IGroupItem* group)
{
    return isNameFreeAmong(groupOf(parent), group, group->name());
}

bool Engine::isGroupNameFree(IGroupItem* group, const QString& name)
{
    return isNameFreeAmong(groupOf(group)->parent, group, name);
}

void Engine::pathDownTo(GroupItem* group, QVector<IGroupItem*>& out)
{
    out.clear();
    for (GroupItem* up = group; up; up = up->parent)
        out.prepend(up);
}

void Engine::groupPath(IGroupItem* group, QVector<IGroupItem*>& out)
{
    pathDownTo(group ? groupOf(group)->parent : nullptr, out);
}

// Workers ------------------------------------------------------------------------------------

ISearcher* Engine::searcher()
{
    return m_searcher.get();
}

IComparer* Engine::comparer()
{
    return m_comparer.get();
}

} // namespace vdEngine
