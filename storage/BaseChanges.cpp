// The catalogue's changes: adding, moving, renaming and deleting groups and disks, each in one
// transaction together with the content file it concerns. Opening, checking and reading the
// catalogue are in Base.cpp.
#include "storage/Base.h"

#include "storage/CatalogTransaction.h"
#include "storage/ContentFileIntent.h"
#include "storage/PendingFileRemoval.h"
#include "storage/StorageLog.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace vdBase {

using namespace proBase;

// Catalogue changes ----------------------------------------------------------------------------

bool Base::saveCountShift(const vdGroupData* source, const vdGroupData* target, qint32 vdGroupData::*count)
{
    if (source == target)
        return true;
    if (source) {
        vdGroupData counted = *source;
        --(counted.*count);
        if (!updateGroup(&counted))
            return false;
    }
    if (target) {
        vdGroupData counted = *target;
        ++(counted.*count);
        if (!updateGroup(&counted))
            return false;
    }
    return true;
}

int Base::addGroup(vdGroupData* group, const vdGroupData* parent)
{
    if (isReadOnly())
        return -1;
    const int oldId = group->id;
    const int oldParentId = group->parentId;
    CatalogTransaction transaction(m_db.get());
    group->parentId = parent ? parent->id : -1;
    if (!transaction.isOpen() || insertGroup(group) < 0 ||
        !saveCountShift(nullptr, parent, &vdGroupData::groupsCount) || !transaction.commit()) {
        group->id = oldId;
        group->parentId = oldParentId;
        return -1;
    }
    return group->id;
}

template <class Record>
bool Base::moveRow(Record* record, const vdGroupData* from, const vdGroupData* to, qint32 vdGroupData::*count)
{
    if (isReadOnly())
        return false;
    CatalogTransaction transaction(m_db.get());
    if (!transaction.isOpen() || !saveCountShift(from, to, count))
        return false;
    Record moved = *record;
    moved.parentId = to ? to->id : -1;
    if (!updateRow(&moved) || !transaction.commit())
        return false;
    record->parentId = moved.parentId;
    return true;
}

bool Base::moveGroup(vdGroupData* group, const vdGroupData* from, const vdGroupData* to)
{
    return moveRow(group, from, to, &vdGroupData::groupsCount);
}

bool Base::moveDisk(vdDiskData* disk, const vdGroupData* from, const vdGroupData* to)
{
    return moveRow(disk, from, to, &vdGroupData::disksCount);
}

int Base::deleteGroup(const vdGroupData* group, const vdGroupData* parent)
{
    if (isReadOnly())
        return -1;
    ContentFileIntent intent(m_basePath);
    CatalogTransaction transaction(m_db.get());
    if (!intent.announceDelete() || !transaction.isOpen())
        return -1;
    // Breadth first over the rows rather than what the caller holds: levels never read count too.
    // Each id once: rows of a damaged table may make a group its own descendant.
    QList<int> ids{group->id};
    QSet<int> seen{group->id};
    for (int i = 0; i < ids.size(); ++i) {
        QList<int> children;
        childGroupIds(&children, ids.at(i));
        for (int child : std::as_const(children)) {
            if (!seen.contains(child)) {
                seen.insert(child);
                ids.append(child);
            }
        }
    }

    PendingFileRemoval files;
    int disksDeleted = 0;
    for (int id : std::as_const(ids)) {
        QList<vdDiskData*> disks;
        loadDisks(id, &disks);
        bool moved = true;
        for (const vdDiskData* disk : std::as_const(disks))
            moved = moved && files.moveAside(contentPath(disk));
        disksDeleted += int(disks.size());
        qDeleteAll(disks);
        if (!moved || !m_disks.deleteChildrenOf(m_db.get(), id) || !m_groups.deleteById(m_db.get(), id))
            return -1; // the files go back, the transaction rolls back
    }
    if (!saveCountShift(parent, nullptr, &vdGroupData::groupsCount) || !transaction.commit())
        return -1;
    files.discard();
    return disksDeleted;
}

int Base::addDisk(vdDiskData* disk, const vdGroupData* group, DiskContentWriter* content)
{
    // Written ahead under the staged name, outside the catalogue's write lock: a large disk must not
    // keep another process's change waiting until it gives up.
    m_lastWriteError.clear();
    if (isReadOnly() || contentPath(disk).isEmpty() || diskNameExists(disk->name) ||
        isContentNameTaken(disk->name))
        return -1;
    // Announced before the staged file is written: a kill meanwhile leaves nothing behind either.
    ContentFileIntent intent(m_basePath);
    if (!intent.announceAdd(disk->name)) {
        m_lastWriteError = ContentFileIntent::notePrefix(m_basePath) + QStringLiteral(": ") + intent.error();
        return -1;
    }
    if (!stageContent(content, disk->name)) {
        if (!content->writeError().isEmpty())
            m_lastWriteError = contentPath(disk) + QStringLiteral(": ") + content->writeError();
        return -1;
    }
    return addStagedDisk(disk, group);
}

int Base::addStagedDisk(vdDiskData* disk, const vdGroupData* group)
{
    m_lastWriteError.clear();
    const QString staged = stagedContentPath(disk->name);
    const QString path = contentPath(disk);
    const int id = addDiskRow(disk, group, [this, &staged, &path] {
        // QFile::rename never replaces a file: another disk's content stays untouched.
        QFile file(staged);
        if (!staged.isEmpty() && file.rename(path))
            return true;
        m_lastWriteError = path + QStringLiteral(": ") + file.errorString();
        return false;
    });
    if (id < 0)
        dropStagedContent(disk->name);
    return id;
}

int Base::addScannedDisk(vdDiskData* disk, const vdGroupData* group, ScanContentFile* scan)
{
    m_lastWriteError.clear();
    if (!scan || !scan->isCommitted())
        return -1;
    const QString path = contentPath(disk);
    const QString from = scan->path();
    const int id = addDiskRow(disk, group, [this, scan, &path] {
        if (scan->moveTo(path))
            return true;
        m_lastWriteError = path + QStringLiteral(": ") + scan->error();
        return false;
    });
    // A commit that failed after the move removed the file with the change.
    if (id < 0 && scan->path() != from)
        scan->abandon();
    return id;
}

int Base::addDiskRow(vdDiskData* disk, const vdGroupData* group, const std::function<bool()>& placeContent)
{
    const QString path = contentPath(disk);
    // A name that cannot be a file, one that another disk has, or one whose file exists already
    // (a leftover no row names, or another disk's file on a volume that ignores case).
    if (isReadOnly() || path.isEmpty() || diskNameExists(disk->name) || isContentNameTaken(disk->name))
        return -1;
    // Until the row has landed, the new file is announced: a kill in between leaves a note that the
    // next opening uses to remove the file again.
    const auto catalogueError = [this] {
        m_lastWriteError =
            catalogPath() + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_db.get()));
    };
    ContentFileIntent intent(m_basePath);
    if (!intent.announceAdd(disk->name)) {
        m_lastWriteError = ContentFileIntent::notePrefix(m_basePath) + QStringLiteral(": ") + intent.error();
        return -1;
    }
    const int oldId = disk->id;
    const int oldParentId = disk->parentId;
    auto undo = [disk, oldId, oldParentId] {
        disk->id = oldId;
        disk->parentId = oldParentId;
        return -1;
    };
    CatalogTransaction transaction(m_db.get());
    if (!transaction.isOpen()) {
        catalogueError();
        return -1;
    }
    disk->parentId = group ? group->id : -1;
    if (insertDisk(disk) < 0 || !saveCountShift(nullptr, group, &vdGroupData::disksCount)) {
        catalogueError();
        return undo();
    }
    if (!placeContent())
        return undo();
    if (!transaction.commit()) {
        catalogueError();
        QFile::remove(path);
        return undo();
    }
    return disk->id;
}

bool Base::renameDisk(const vdDiskData* disk, const QString& fileName)
{
    if (isReadOnly())
        return false;
    CatalogTransaction transaction(m_db.get());
    if (!transaction.isOpen())
        return false;
    // The file moves before the row lands: a kill in between leaves a note that the next opening
    // uses to put the file under the name the committed row has.
    ContentFileIntent intent(m_basePath);
    if (fileName != disk->name && !intent.announceRename(fileName, disk->name))
        return false;
    vdDiskData file;
    file.name = fileName;
    if (!renameDiskFile(&file, disk->name))
        return false;
    // The row names the content file, so it follows the file at once.
    if (!updateDisk(disk) || !transaction.commit()) {
        renameDiskFile(&file, fileName);
        return false;
    }
    return true;
}

bool Base::deleteDisk(const vdDiskData* disk, const vdGroupData* group)
{
    if (isReadOnly())
        return false;
    ContentFileIntent intent(m_basePath);
    if (!intent.announceDelete())
        return false;
    CatalogTransaction transaction(m_db.get());
    if (!transaction.isOpen() || !m_disks.deleteById(m_db.get(), disk->id) ||
        !saveCountShift(group, nullptr, &vdGroupData::disksCount))
        return false;
    PendingFileRemoval files;
    if (!files.moveAside(contentPath(disk)) || !transaction.commit())
        return false;
    files.discard();
    return true;
}

} // namespace vdBase
