// The engine's disks: adding (with their content), renaming, moving, deleting, and the checks of
// names. The group tree is in Engine.cpp.
#include "engine/Engine.h"

#include "engine/DiskListIterator.h"
#include "engine/DiskWriter.h"
#include "engine/EngineLists.h"
#include "engine/EngineLog.h"

#include <mutex>
#include <utility>

namespace vdEngine {

using vdBase::vdDiskData;
using vdBase::vdGroupData;
using namespace engineLists;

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
    m_liveDisks.insert(disk.get());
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
    ensureLists(group);
    // The disk is not in any list yet, so no worker can reach its lists: no lock needed.
    const QString staged = std::exchange(disk->stagedName, QString());
    int id = -1;
    if (disk->scan) {
        // The scan wrote the content as it ran: its file takes its place.
        if (!staged.isEmpty())
            m_base.dropStagedContent(staged);
        id = m_base.addScannedDisk(&disk->data(), recordOf(group), disk->scan.get());
        if (id >= 0) {
            disk->scan->release();
            disk->scan.reset();
        }
    } else if (!staged.isEmpty() && staged == disk->name()) {
        id = m_base.addStagedDisk(&disk->data(), recordOf(group));
    } else {
        // Content staged under an older name is of no use: the content is written here.
        if (!staged.isEmpty())
            m_base.dropStagedContent(staged);
        std::unique_ptr<vdBase::DiskContentWriter> content = m_base.createContentWriter();
        if (fillContent(disk, content.get()))
            id = m_base.addDisk(&disk->data(), recordOf(group), content.get());
    }
    if (id < 0) {
        qCWarning(lcEngine) << "the catalogue refused the new disk" << disk->name();
        return -1;
    }
    // In the content file now, read from there like every stored disk's.
    disk->checksums.reset();
    disk->archives.reset();
    disk->media.reset();

    {
        std::lock_guard<std::mutex> locker(m_lock);
        disk->fileName = disk->name();
    }
    m_searchIndex.forget(disk); // a new item: nothing may be held for its address
    disk->parent = group;
    applyCountShift(nullptr, group, &vdGroupData::disksCount);
    ++m_diskCount;
    return sortedInsert(diskListOf(group), takeFrom(m_unsavedDisks, disk));
}

IDiskWriter* Engine::createDiskWriter(IDiskItem* disk)
{
    if (!disk || indexIn(m_unsavedDisks, diskOf(disk)) < 0 || disk->name().isEmpty())
        return nullptr;
    return new DiskWriter(this, diskOf(disk));
}

bool Engine::writeStagedContent(DiskItem* disk, const QString& name, const std::function<void(int)>& progress,
                                const std::atomic_bool* cancel)
{
    // Written while the scan ran: adding puts it in place.
    if (disk->scan)
        return disk->scan->isCommitted();
    std::unique_ptr<vdBase::DiskContentWriter> content = m_base.createContentWriter();
    if (!fillContent(disk, content.get(), progress, cancel) ||
        !m_base.stageContent(content.get(), name, cancel))
        return false;
    disk->stagedName = name;
    return true;
}

void Engine::dropStagedContent(IDiskItem* disk, const QString& name)
{
    if (!isLive(disk) || indexIn(m_unsavedDisks, diskOf(disk)) < 0)
        return; // added (the file is in place) or gone
    DiskItem* item = diskOf(disk);
    if (item->stagedName != name)
        return;
    m_base.dropStagedContent(name);
    item->stagedName.clear();
}

bool Engine::fillContent(const DiskItem* disk, vdBase::DiskContentWriter* writer,
                         const std::function<void(int)>& progress, const std::atomic_bool* cancel)
{
    int rows = 0;
    // Counts one row; false when the write is to stop.
    auto counted = [&rows, &progress, cancel] {
        if (++rows % rowsPerCheck != 0)
            return true;
        if (cancel && *cancel)
            return false;
        if (progress)
            progress(rows);
        return true;
    };
    bool ok = true;
    for (size_t i = 0; ok && i < disk->folders.size(); ++i) {
        const FolderItem* folder = disk->folders[i].get();
        ok = folder && (i == 0 ? writer->beginFolders(folder) : writer->nextFolder(folder)) && counted();
    }
    writer->finish();
    for (size_t i = 0; ok && i < disk->files.size(); ++i) {
        const FileItem* file = disk->files[i].get();
        ok = file && (i == 0 ? writer->beginFiles(file) : writer->nextFile(file)) && counted();
    }
    writer->finish();
    bool first = true;
    for (size_t i = 0; ok && i < disk->files.size(); ++i) {
        for (const vdBase::vdDetailData& detail : std::as_const(disk->files[i]->details)) {
            ok = (first ? writer->beginDetails(&detail) : writer->nextDetail(&detail)) && counted();
            first = false;
            if (!ok)
                break;
        }
    }
    writer->finish();
    if (ok && disk->checksums) {
        ok = writer->beginChecksums();
        for (size_t i = 0; ok && i < disk->checksums->size(); ++i)
            ok = writer->nextChecksum(&(*disk->checksums)[i]) && counted();
    }
    writer->finish();
    if (ok && disk->archives)
        ok = writer->writeArchives(*disk->archives);
    if (ok && disk->media)
        ok = writer->writeMedia(*disk->media);
    if (ok && progress)
        progress(rows);
    // A tree with holes (a disk not fully read) must not become a content file.
    return ok;
}

bool Engine::deleteDisk(IDiskItem* disk)
{
    // A freed disk's pointer is only compared, never cast: the cast reads the object.
    if (!isLive(disk))
        return false;
    DiskItem* item = diskOf(disk);
    if (indexIn(diskListOf(item->parent), item) < 0)
        return false;

    // The row and the content file carry the name the file has now.
    vdDiskData row = item->data();
    row.name = item->fileName;
    if (!m_base.deleteDisk(&row, recordOf(item->parent))) {
        qCWarning(lcEngine) << "the catalogue refused to delete the disk" << row.name;
        return false;
    }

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

bool Engine::isContentNameFree(const QString& name, const IDiskItem* owner)
{
    QString ownerFile;
    if (isLive(owner)) {
        std::lock_guard<std::mutex> locker(m_lock);
        ownerFile = static_cast<const DiskItem*>(owner)->fileName;
    }
    return !m_base.isContentNameTaken(name, ownerFile);
}

int Engine::renameDisk(IDiskItem* disk, const QString& name)
{
    if (!isLive(disk))
        return -1;
    DiskItem* item = diskOf(disk);
    vdDiskData renamed = item->data();
    renamed.name = name;
    {
        // The workers open content files by fileName under the same lock: the file and the mark
        // change together.
        std::lock_guard<std::mutex> locker(m_lock);
        if (!m_base.renameDisk(&renamed, item->fileName)) {
            qCWarning(lcEngine) << "the catalogue refused to rename" << item->fileName << "to" << name;
            return -1;
        }
        item->fileName = name;
    }
    // The index keeps the disk's texts: they belong to the item, and the file moved whole (size
    // and time unchanged), so the next search takes them under the new name.
    item->vdDiskData::name = name;
    return resort(diskListOf(item->parent), item);
}

int Engine::moveDisk(IGroupItem* newGroup, IDiskItem* disk)
{
    if (!isLive(disk))
        return -1;
    return moveItem(diskOf(disk), groupOf(newGroup), &Engine::diskListOf, &vdBase::Base::moveDisk,
                    &vdGroupData::disksCount);
}

void Engine::diskGroupPath(IDiskItem* disk, QVector<IGroupItem*>& out)
{
    pathDownTo(isLive(disk) ? diskOf(disk)->parent : nullptr, out);
}

bool Engine::isDiskRemoved(IDiskItem* disk)
{
    return disk && !isLive(disk);
}

} // namespace vdEngine
