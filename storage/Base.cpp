#include "storage/Base.h"

#include <QFile>
#include <QFileInfo>

namespace vdBase {

using namespace proBase;

const char* const Base::catalogFileName = "Verdalo.db_";

Base::Base(const QString& basePath) : m_basePath(basePath)
{
    const QString path = m_basePath + QString::fromLatin1(catalogFileName);
    const bool existed = QFile::exists(path);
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

bool Base::deleteGroup(int id)
{
    return m_groups.deleteWhere(m_db.get(), 0, id);
}

bool Base::deleteGroupsOf(int parentId)
{
    return m_groups.deleteWhere(m_db.get(), 1, parentId);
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
    return sqlite3_step(st.get()) == SQLITE_DONE && sqlite3_changes(m_db.get()) > 0;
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

// Removes a content file; one that is not there counts as removed.
static bool removeContentFile(const QString& path)
{
    if (path.isEmpty())
        return true; // such a name never had a file
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    return QFile::remove(path);
}

bool Base::deleteDisk(const vdDiskData* disk)
{
    if (!m_disks.deleteWhere(m_db.get(), 0, disk->id))
        return false;
    return removeContentFile(contentPath(disk));
}

int Base::deleteDisksOf(int groupId)
{
    QList<vdDiskData*> disks;
    loadDisks(groupId, &disks);
    bool ok = true;
    for (const vdDiskData* d : disks)
        ok = removeContentFile(contentPath(d)) && ok;
    const int count = int(disks.size());
    qDeleteAll(disks);
    ok = m_disks.deleteWhere(m_db.get(), 1, groupId) && ok;
    return ok ? count : -1;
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
