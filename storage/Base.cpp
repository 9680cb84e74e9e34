#include "storage/Base.h"

#include "storage/CatalogTransaction.h"
#include "storage/PendingFileRemoval.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace vdBase {

using namespace proBase;

const char* const Base::catalogFileName = "Verdalo.db_";

Base::Base(const QString& basePath) : m_basePath(basePath)
{
    const QString path = m_basePath + QString::fromLatin1(catalogFileName);
    // A 0-byte file (created by hand, or cut short before its first write) holds no tables:
    // SQLite treats it as a new, empty database, and so do we.
    const bool existed = QFileInfo(path).size() > 0;
    m_db = openConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!m_db)
        return;
    if (existed) {
        m_groups.loadMaxId(m_db.get());
        m_disks.loadMaxId(m_db.get());
    } else {
        m_groups.create(m_db.get());
        m_disks.create(m_db.get());
    }
}

Base::~Base()
{
    m_searchDb.reset();
    m_compareDb.reset();
    m_db.reset();
}

// Gives the record the next id and inserts it. The id is taken only when the row went in; a
// failed insert leaves the record and the table's maxId as they were.
template <class Table, class Record> static int insertWithNewId(sqlite3* db, Table& table, Record* record)
{
    const int oldId = record->id;
    const int id = table.maxId() + 1;
    record->id = id;
    if (!table.insertRow(db, record)) {
        record->id = oldId;
        return -1;
    }
    table.setMaxId(id);
    return id;
}

// Groups ---------------------------------------------------------------------------------------

void Base::loadGroups(int parentId, QList<vdGroupData*>* out) const
{
    Statement st =
        prepare(m_db.get(), QStringLiteral("SELECT [id] , [groupsCount] , [disksCount], [name] , "
                                           "[note] FROM [group] WHERE [parentId]=@parentId ORDER BY [id];"));
    if (!st)
        return;
    sqlite3_bind_int(st.get(), 1, parentId);
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        auto* g = new vdGroupData;
        g->id = sqlite3_column_int(st.get(), 0);
        g->groupsCount = sqlite3_column_int(st.get(), 1);
        g->disksCount = sqlite3_column_int(st.get(), 2);
        g->name = columnText(st.get(), 3);
        g->note = columnText(st.get(), 4);
        g->parentId = parentId;
        out->append(g);
    }
}

int Base::childGroupIds(QList<int>* out, int parentId) const
{
    Statement st =
        prepare(m_db.get(), QStringLiteral("SELECT [id] FROM [group] WHERE [parentId]=@parentId;"));
    if (!st)
        return 0;
    sqlite3_bind_int(st.get(), 1, parentId);
    int count = 0;
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        out->append(sqlite3_column_int(st.get(), 0));
        ++count;
    }
    return count;
}

int Base::insertGroup(vdGroupData* group)
{
    return insertWithNewId(m_db.get(), m_groups, group);
}

bool Base::updateGroup(const vdGroupData* group)
{
    return m_groups.updateRow(m_db.get(), group) && sqlite3_changes(m_db.get()) > 0;
}

// Disks ----------------------------------------------------------------------------------------

int Base::diskCount() const
{
    Statement st = prepare(m_db.get(), QStringLiteral("SELECT COUNT(*) FROM [disk];"));
    if (!st || sqlite3_step(st.get()) != SQLITE_ROW)
        return 0;
    return sqlite3_column_int(st.get(), 0);
}

void Base::loadDisks(int parentId, QList<vdDiskData*>* out) const
{
    Statement st = prepare(
        m_db.get(),
        QStringLiteral("SELECT [id] , [name] , [note], [sourceType], [sourcePath], [label], [serial], "
                       "[size], [dateCreation], [dateModify], [rootFoldersCount], [rootFilesCount], "
                       "[foldersCount], [filesCount] FROM [disk] WHERE [parentId]=@parentId ORDER BY "
                       "[id];"));
    if (!st)
        return;
    sqlite3_bind_int(st.get(), 1, parentId);
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        sqlite3_stmt* s = st.get();
        auto* d = new vdDiskData;
        d->id = sqlite3_column_int(s, 0);
        d->name = columnText(s, 1);
        d->note = columnText(s, 2);
        d->sourceType = sqlite3_column_int(s, 3);
        d->sourcePath = columnText(s, 4);
        d->label = columnText(s, 5);
        d->serial = columnText(s, 6);
        d->size = sqlite3_column_int64(s, 7);
        d->dateCreation = columnDate(s, 8);
        d->dateModify = columnDate(s, 9);
        d->rootFoldersCount = sqlite3_column_int(s, 10);
        d->rootFilesCount = sqlite3_column_int(s, 11);
        d->foldersCount = sqlite3_column_int(s, 12);
        d->filesCount = sqlite3_column_int(s, 13);
        d->parentId = parentId;
        out->append(d);
    }
}

int Base::insertDisk(vdDiskData* disk)
{
    return insertWithNewId(m_db.get(), m_disks, disk);
}

bool Base::updateDisk(const vdDiskData* disk)
{
    return m_disks.updateRow(m_db.get(), disk) && sqlite3_changes(m_db.get()) > 0;
}

bool Base::saveNoteOfDisk(const vdDiskData* disk)
{
    Statement st = prepare(m_db.get(), QStringLiteral("UPDATE [disk] SET [note] = @note WHERE [id] = @id;"));
    if (!st)
        return false;
    bindText(st.get(), 1, disk->note);
    sqlite3_bind_int(st.get(), 2, disk->id);
    return stepDone(st.get()) && sqlite3_changes(m_db.get()) > 0;
}

static bool countAboveZero(sqlite3* db, const QString& sql, const QString& value)
{
    Statement st = prepare(db, sql);
    if (!st)
        return false;
    bindText(st.get(), 1, value);
    return sqlite3_step(st.get()) == SQLITE_ROW && sqlite3_column_int(st.get(), 0) > 0;
}

bool Base::diskNameExists(const QString& name) const
{
    return countAboveZero(m_db.get(), QStringLiteral("SELECT COUNT(*) FROM [disk] WHERE [name] = @name;"),
                          name);
}

bool Base::diskSerialExists(const QString& serial) const
{
    return countAboveZero(m_db.get(), QStringLiteral("SELECT COUNT(*) FROM [disk] WHERE [serial] = @serial;"),
                          serial);
}

bool Base::renameDiskFile(vdDiskData* disk, const QString& newName)
{
    const QString oldPath = contentPath(disk);
    const QString newPath = contentPath(newName);
    if (newPath.isEmpty())
        return false;
    if (newName == disk->name)
        return true;
    if (!oldPath.isEmpty() && QFileInfo::exists(oldPath)) {
        // QFile::rename refuses to overwrite; on a file system that ignores case a rename that only
        // changes case reaches the same file and must be let through.
        const bool sameFile = QFileInfo(oldPath) == QFileInfo(newPath);
        if (!sameFile && QFileInfo::exists(newPath))
            return false;
        if (!QFile::rename(oldPath, newPath))
            return false;
    } else if (QFileInfo::exists(newPath)) {
        return false;
    }
    disk->name = newName;
    return true;
}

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
    CatalogTransaction transaction(m_db.get());
    if (!transaction.isOpen())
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
    return addDiskRow(disk, group, [this, content, disk] { return saveContent(content, disk); });
}

int Base::addStagedDisk(vdDiskData* disk, const vdGroupData* group)
{
    const QString staged = stagedContentPath(disk->name);
    const QString path = contentPath(disk);
    const int id = addDiskRow(disk, group, [&staged, &path] {
        // QFile::rename never replaces a file: another disk's content stays untouched.
        return !staged.isEmpty() && QFile::rename(staged, path);
    });
    if (id < 0)
        dropStagedContent(disk->name);
    return id;
}

int Base::addDiskRow(vdDiskData* disk, const vdGroupData* group, const std::function<bool()>& placeContent)
{
    const QString path = contentPath(disk);
    // A name that cannot be a file, or one that another disk's content file already has.
    if (path.isEmpty() || diskNameExists(disk->name))
        return -1;
    const int oldId = disk->id;
    const int oldParentId = disk->parentId;
    auto undo = [disk, oldId, oldParentId] {
        disk->id = oldId;
        disk->parentId = oldParentId;
        return -1;
    };
    CatalogTransaction transaction(m_db.get());
    if (!transaction.isOpen())
        return -1;
    disk->parentId = group ? group->id : -1;
    if (insertDisk(disk) < 0 || !saveCountShift(nullptr, group, &vdGroupData::disksCount) || !placeContent())
        return undo();
    if (!transaction.commit()) {
        QFile::remove(path);
        return undo();
    }
    return disk->id;
}

bool Base::renameDisk(const vdDiskData* disk, const QString& fileName)
{
    CatalogTransaction transaction(m_db.get());
    if (!transaction.isOpen())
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

QString Base::contentPath(const vdDiskData* disk) const
{
    return contentPath(disk->name);
}

QString Base::contentPath(const QString& diskName) const
{
    // The name becomes a file name inside the base folder; a separator or NUL would let it point
    // anywhere else.
    if (diskName.contains(QLatin1Char('/')) || diskName.contains(QChar(0)))
        return QString();
    return m_basePath + diskName + QStringLiteral(".db");
}

} // namespace vdBase
