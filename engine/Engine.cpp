// The engine's group tree and disk lists: loading, sorted lists, adding, moving, renaming,
// deleting. The content of disks is in EngineContent.cpp, the walks of the workers in
// EngineWalk.cpp.
#include "engine/Engine.h"

#include "engine/Comparer.h"
#include "engine/DiskListIterator.h"
#include "engine/GroupListIterator.h"
#include "engine/PendingFileRemoval.h"
#include "engine/Searcher.h"
#include "engine/Transaction.h"

#include <QFile>
#include <algorithm>
#include <mutex>

namespace vdEngine {

using vdBase::vdDiskData;
using vdBase::vdGroupData;

namespace {

GroupItem* groupOf(IGroupItem* group)
{
    return static_cast<GroupItem*>(group);
}

DiskItem* diskOf(IDiskItem* disk)
{
    return static_cast<DiskItem*>(disk);
}

// Inserts before the first element whose name is greater than or equal to the new one, so an
// equal name puts the new item first; the position.
template <class T> int sortedInsert(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> item)
{
    const QString& name = item->name();
    size_t position = 0;
    while (position < list.size() && QString::compare(name, list[position]->name()) > 0)
        ++position;
    list.insert(list.begin() + std::ptrdiff_t(position), std::move(item));
    return int(position);
}

template <class T> int indexIn(const std::vector<std::unique_ptr<T>>& list, const T* item)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == item)
            return int(i);
    }
    return -1;
}

template <class T> std::unique_ptr<T> takeFrom(std::vector<std::unique_ptr<T>>& list, const T* item)
{
    const int index = indexIn(list, item);
    if (index < 0)
        return nullptr;
    std::unique_ptr<T> owned = std::move(list[size_t(index)]);
    list.erase(list.begin() + index);
    return owned;
}

// Moves a renamed item to its place: before the first other element with a greater name, or to
// the end. The new position, or -2 when the item stays where it is.
template <class T> int resort(std::vector<std::unique_ptr<T>>& list, const T* item)
{
    const int present = indexIn(list, item);
    if (present < 0)
        return -2;
    const int length = int(list.size());
    int greater = -1;
    for (int i = 0; i < length; ++i) {
        if (i != present && QString::compare(list[size_t(i)]->name(), item->name()) > 0) {
            greater = i;
            break;
        }
    }
    const int position = greater < 0 ? length - 1 : (greater < present ? greater : greater - 1);
    if (position == present)
        return -2;
    std::unique_ptr<T> owned = std::move(list[size_t(present)]);
    list.erase(list.begin() + present);
    list.insert(list.begin() + position, std::move(owned));
    return position;
}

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

} // namespace

Engine::Engine(vdBase::Base& base) : m_base(base)
{
    m_searcher = std::make_unique<Searcher>(this);
    m_comparer = std::make_unique<Comparer>(this);

    QList<vdGroupData*> groups;
    m_base.loadGroups(-1, &groups);
    for (const vdGroupData* record : std::as_const(groups))
        sortedInsert(m_rootGroups, std::make_unique<GroupItem>(*record));
    qDeleteAll(groups);

    QList<vdDiskData*> disks;
    m_base.loadDisks(-1, &disks);
    for (const vdDiskData* record : std::as_const(disks))
        sortedInsert(m_rootDisks, std::make_unique<DiskItem>(*record));
    qDeleteAll(disks);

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
    rebuildList(group->groups, records, group,
                [this](std::unique_ptr<GroupItem> gone) { retireGroupTree(std::move(gone), nullptr); });
}

void Engine::reloadDisks(GroupItem* group)
{
    QList<vdDiskData*> records;
    m_base.loadDisks(group->vdGroupData::id, &records);
    rebuildList(group->disks, records, group,
                [this](std::unique_ptr<DiskItem> gone) { retireDisk(std::move(gone)); });
}

void Engine::retireDisk(std::unique_ptr<DiskItem> disk)
{
    {
        std::lock_guard<std::mutex> locker(m_lock);
        disk->removed = true;
    }
    disk->parent = nullptr;
    m_removedDisks.push_back(std::move(disk));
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
    return disk ? diskOf(disk)->parent : nullptr;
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
    if (!parent)
        return addRootGroup(group);
    GroupItem* owner = groupOf(parent);
    GroupItem* item = groupOf(group);
    if (!item || indexIn(m_unsavedGroups, item) < 0)
        return -1; // only a new group can be added
    ensureLists(owner);

    const int oldParentId = item->vdGroupData::parentId;
    Transaction transaction(m_base.connection());
    item->vdGroupData::parentId = owner->vdGroupData::id;
    if (!transaction.isOpen() || m_base.insertGroup(&item->data()) < 0 ||
        !saveCountShift(nullptr, owner, &vdGroupData::groupsCount) || !transaction.commit()) {
        item->vdGroupData::parentId = oldParentId;
        item->vdGroupData::id = 0;
        return -1;
    }
    applyCountShift(nullptr, owner, &vdGroupData::groupsCount);
    item->parent = owner;
    return sortedInsert(owner->groups, takeFrom(m_unsavedGroups, item));
}

int Engine::addRootGroup(IGroupItem* group)
{
    GroupItem* item = groupOf(group);
    if (!item || indexIn(m_unsavedGroups, item) < 0)
        return -1;
    const int oldParentId = item->vdGroupData::parentId;
    item->vdGroupData::parentId = -1;
    if (m_base.insertGroup(&item->data()) < 0) {
        item->vdGroupData::parentId = oldParentId;
        return -1;
    }
    item->parent = nullptr;
    return sortedInsert(m_rootGroups, takeFrom(m_unsavedGroups, item));
}

void Engine::collectGroupIds(int groupId, QList<int>* ids) const
{
    // Breadth first over the catalogue rather than memory: levels never read count too.
    ids->append(groupId);
    for (int i = 0; i < ids->size(); ++i)
        m_base.childGroupIds(ids, ids->at(i));
}

bool Engine::deleteGroup(IGroupItem* group, QList<IDiskItem*>* removedDisks)
{
    GroupItem* item = groupOf(group);
    if (!item || indexIn(groupListOf(item->parent), item) < 0)
        return false;

    QList<int> ids;
    collectGroupIds(item->vdGroupData::id, &ids);

    sqlite3* db = m_base.connection();
    Transaction transaction(db);
    if (!transaction.isOpen())
        return false;
    PendingFileRemoval files;
    int disksDeleted = 0;
    for (int id : std::as_const(ids)) {
        QList<vdDiskData*> disks;
        m_base.loadDisks(id, &disks);
        bool moved = true;
        for (const vdDiskData* disk : std::as_const(disks))
            moved = moved && files.moveAside(m_base.contentPath(disk));
        disksDeleted += int(disks.size());
        qDeleteAll(disks);
        // Column 1 of the disk table is the parent group.
        if (!moved || !m_base.diskTable().deleteWhere(db, 1, id) || !m_base.deleteGroup(id))
            return false; // the files go back, the transaction rolls back
    }
    if (!saveCountShift(item->parent, nullptr, &vdGroupData::groupsCount) || !transaction.commit())
        return false;
    files.discard();

    applyCountShift(item->parent, nullptr, &vdGroupData::groupsCount);
    m_diskCount -= disksDeleted;
    retireGroupTree(takeFrom(groupListOf(item->parent), item), removedDisks);
    return true;
}

bool Engine::saveGroup(IGroupItem* group)
{
    return group && m_base.updateGroup(&groupOf(group)->data());
}

bool Engine::saveCountShift(GroupItem* source, GroupItem* target, qint32 vdGroupData::*count)
{
    if (source == target)
        return true;
    if (source) {
        vdGroupData counted = source->data();
        --(counted.*count);
        if (!m_base.updateGroup(&counted))
            return false;
    }
    if (target) {
        vdGroupData counted = target->data();
        ++(counted.*count);
        if (!m_base.updateGroup(&counted))
            return false;
    }
    return true;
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
    GroupItem* item = groupOf(group);
    GroupItem* target = groupOf(newParent);
    GroupItem* source = item ? item->parent : nullptr;
    if (!item || indexIn(groupListOf(source), item) < 0 || target == item)
        return -1;
    ensureLists(target);

    Transaction transaction(m_base.connection());
    if (!transaction.isOpen())
        return -1;
    if (!saveCountShift(source, target, &vdGroupData::groupsCount))
        return -1;
    vdGroupData moved = item->data();
    moved.parentId = target ? target->vdGroupData::id : -1;
    if (!m_base.updateGroup(&moved) || !transaction.commit())
        return -1;

    std::unique_ptr<GroupItem> owned = takeFrom(groupListOf(source), item);
    applyCountShift(source, target, &vdGroupData::groupsCount);
    item->vdGroupData::parentId = moved.parentId;
    item->parent = target;
    return sortedInsert(groupListOf(target), std::move(owned));
}

int Engine::renameGroup(IGroupItem* group, const QString& name)
{
    GroupItem* item = groupOf(group);
    item->setName(name);
    return resort(groupListOf(item->parent), item);
}

bool Engine::isGroupNameFreeIn(IGroupItem* parent, IGroupItem* group)
{
    GroupItem* owner = groupOf(parent);
    ensureLists(owner);
    for (const std::unique_ptr<GroupItem>& other : groupListOf(owner)) {
        if (other.get() != group && other->name() == group->name())
            return false;
    }
    return true;
}

bool Engine::isGroupNameFree(IGroupItem* group, const QString& name)
{
    for (const std::unique_ptr<GroupItem>& other : groupListOf(groupOf(group)->parent)) {
        if (other.get() != group && other->name() == name)
            return false;
    }
    return true;
}

void Engine::groupPath(IGroupItem* group, QVector<IGroupItem*>& out)
{
    out.clear();
    for (GroupItem* up = group ? groupOf(group)->parent : nullptr; up; up = up->parent)
        out.prepend(up);
}

// Disks --------------------------------------------------------------------------------------

int Engine::diskCount()
{
    return m_diskCount;
}

Iterator<IDiskItem>* Engine::diskIterator(IGroupItem* group)
{
    if (!group)
        return rootDiskIterator();
    GroupItem* item = groupOf(group);
    ensureLists(item);
    return new DiskListIterator(&item->disks);
}

Iterator<IDiskItem>* Engine::rootDiskIterator()
{
    return new DiskListIterator(&m_rootDisks);
}

IDiskItem* Engine::createDisk()
{
    auto disk = std::make_unique<DiskItem>();
    disk->vdDiskData::parentId = 0;
    m_unsavedDisks.push_back(std::move(disk));
    return m_unsavedDisks.back().get();
}

int Engine::addDisk(IGroupItem* group, IDiskItem* disk)
{
    return insertDiskItem(groupOf(group), diskOf(disk));
}

int Engine::addRootDisk(IDiskItem* disk)
{
    return insertDiskItem(nullptr, diskOf(disk));
}

int Engine::insertDiskItem(GroupItem* group, DiskItem* disk)
{
    if (!disk || indexIn(m_unsavedDisks, disk) < 0)
        return -1; // only a new disk can be added
    const QString path = m_base.contentPath(disk->name());
    // A name that cannot be a file, or one that another disk's content file already has.
    if (path.isEmpty() || m_base.diskNameExists(disk->name()))
        return -1;
    ensureLists(group);

    const int oldParentId = disk->vdDiskData::parentId;
    auto undo = [disk, oldParentId] {
        disk->vdDiskData::parentId = oldParentId;
        disk->vdDiskData::id = 0;
    };
    Transaction transaction(m_base.connection());
    if (!transaction.isOpen())
        return -1;
    disk->vdDiskData::parentId = group ? group->vdGroupData::id : -1;
    if (m_base.insertDisk(&disk->data()) < 0) {
        undo();
        return -1;
    }
    if (!saveCountShift(nullptr, group, &vdGroupData::disksCount) || !writeContent(disk)) {
        undo();
        return -1;
    }
    if (!transaction.commit()) {
        QFile::remove(path);
        undo();
        return -1;
    }

    {
        std::lock_guard<std::mutex> locker(m_lock);
        disk->fileName = disk->name();
    }
    disk->parent = group;
    applyCountShift(nullptr, group, &vdGroupData::disksCount);
    ++m_diskCount;
    return sortedInsert(diskListOf(group), takeFrom(m_unsavedDisks, disk));
}

bool Engine::writeContent(DiskItem* disk)
{
    // The disk is not in any list yet, so no worker can reach its lists: no lock needed.
    std::unique_ptr<vdBase::DiskContentWriter> writer = m_base.createContentWriter();
    bool ok = true;
    for (size_t i = 0; ok && i < disk->folders.size(); ++i) {
        const FolderItem* folder = disk->folders[i].get();
        ok = folder && (i == 0 ? writer->beginFolders(folder) : writer->nextFolder(folder));
    }
    writer->finish();
    for (size_t i = 0; ok && i < disk->files.size(); ++i) {
        const FileItem* file = disk->files[i].get();
        ok = file && (i == 0 ? writer->beginFiles(file) : writer->nextFile(file));
    }
    writer->finish();
    bool first = true;
    for (size_t i = 0; ok && i < disk->files.size(); ++i) {
        for (const vdBase::vdDetailData& detail : std::as_const(disk->files[i]->details)) {
            ok = first ? writer->beginDetails(&detail) : writer->nextDetail(&detail);
            first = false;
            if (!ok)
                break;
        }
    }
    writer->finish();
    // A tree with holes (a disk not fully read) must not become a content file.
    return ok && m_base.saveContent(writer.get(), &disk->data());
}

bool Engine::deleteDisk(IDiskItem* disk)
{
    DiskItem* item = diskOf(disk);
    if (!item || indexIn(diskListOf(item->parent), item) < 0)
        return false;

    sqlite3* db = m_base.connection();
    Transaction transaction(db);
    if (!transaction.isOpen() || !m_base.diskTable().deleteWhere(db, 0, item->vdDiskData::id) ||
        !saveCountShift(item->parent, nullptr, &vdGroupData::disksCount))
        return false;
    PendingFileRemoval files;
    if (!files.moveAside(m_base.contentPath(item->fileName)) || !transaction.commit())
        return false;
    files.discard();

    applyCountShift(item->parent, nullptr, &vdGroupData::disksCount);
    --m_diskCount;
    retireDisk(takeFrom(diskListOf(item->parent), item));
    return true;
}

bool Engine::saveDisk(IDiskItem* disk)
{
    return disk && m_base.updateDisk(&diskOf(disk)->data());
}

bool Engine::saveNoteOfDisk(IDiskItem* disk)
{
    return disk && m_base.saveNoteOfDisk(&diskOf(disk)->data());
}

bool Engine::isDiskNameFree(const QString& name)
{
    return !m_base.diskNameExists(name);
}

bool Engine::isDiskSerialFree(const QString& serial)
{
    return !m_base.diskSerialExists(serial);
}

int Engine::renameDisk(IDiskItem* disk, const QString& name)
{
    DiskItem* item = diskOf(disk);
    if (!item || item->removed)
        return -1;
    const QString oldName = item->vdDiskData::name;
    const QString oldFileName = item->fileName;
    Transaction transaction(m_base.connection());
    if (!transaction.isOpen())
        return -1;
    {
        // The workers open content files by fileName under the same lock.
        std::lock_guard<std::mutex> locker(m_lock);
        vdDiskData file;
        file.name = oldFileName;
        if (!m_base.renameDiskFile(&file, name))
            return -1;
        item->fileName = name;
    }
    item->vdDiskData::name = name;
    // The row names the content file, so it follows the file at once.
    if (!m_base.updateDisk(&item->data()) || !transaction.commit()) {
        std::lock_guard<std::mutex> locker(m_lock);
        vdDiskData file;
        file.name = name;
        m_base.renameDiskFile(&file, oldFileName);
        item->fileName = oldFileName;
        item->vdDiskData::name = oldName;
        return -1;
    }
    return resort(diskListOf(item->parent), item);
}

int Engine::moveDisk(IGroupItem* newGroup, IDiskItem* disk)
{
    DiskItem* item = diskOf(disk);
    GroupItem* target = groupOf(newGroup);
    GroupItem* source = item ? item->parent : nullptr;
    if (!item || indexIn(diskListOf(source), item) < 0)
        return -1;
    ensureLists(target);

    Transaction transaction(m_base.connection());
    if (!transaction.isOpen())
        return -1;
    if (!saveCountShift(source, target, &vdGroupData::disksCount))
        return -1;
    vdDiskData moved = item->data();
    moved.parentId = target ? target->vdGroupData::id : -1;
    if (!m_base.updateDisk(&moved) || !transaction.commit())
        return -1;

    std::unique_ptr<DiskItem> owned = takeFrom(diskListOf(source), item);
    applyCountShift(source, target, &vdGroupData::disksCount);
    item->vdDiskData::parentId = moved.parentId;
    item->parent = target;
    return sortedInsert(diskListOf(target), std::move(owned));
}

void Engine::diskGroupPath(IDiskItem* disk, QVector<IGroupItem*>& out)
{
    out.clear();
    for (GroupItem* up = disk ? diskOf(disk)->parent : nullptr; up; up = up->parent)
        out.prepend(up);
}

bool Engine::isDiskRemoved(IDiskItem* disk)
{
    // Written by this (GUI) thread only; the lock is for the workers' reads.
    return disk && diskOf(disk)->removed;
}

ISearcher* Engine::searcher()
{
    return m_searcher.get();
}

IComparer* Engine::comparer()
{
    return m_comparer.get();
}

} // namespace vdEngine
