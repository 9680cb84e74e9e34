// Opening and checking the catalogue, settling what an interrupted run left, reading groups and
// disks. The changes to the catalogue are in BaseChanges.cpp.
#include "storage/Base.h"

#include "storage/CatalogTransaction.h"
#include "storage/ContentFileIntent.h"
#include "storage/LockedFile.h"
#include "storage/PendingFileRemoval.h"
#include "storage/ScanContentFile.h"
#include "storage/StorageLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vdBase {

using namespace proBase;

const char* const Base::catalogFileName = "Verdalo.db_";

Base::Base(const QString& basePath, Access access) : m_basePath(basePath), m_access(access)
{
    const QString path = catalogPath();
    const bool readOnly = access == Access::ReadOnly;
    // A FIFO would block the open for good; a folder or a link is no catalogue of ours.
    if (entryKind(path) == EntryKind::Other ||
        entryKind(path + QStringLiteral("-journal")) == EntryKind::Other) {
        m_openState = OpenState::NotRegularFile;
        m_openProblem = QStringLiteral("not a regular file");
        qCWarning(lcStorage).noquote() << "cannot open" << path << "-" << m_openProblem;
        return;
    }
    // A 0-byte file (created by hand, or cut short before its first write) holds no tables:
    // SQLite treats it as a new, empty database, and so do we.
    const bool existed = QFileInfo(path).size() > 0;
    if (!existed && readOnly) {
        m_openState = OpenState::Empty;
        m_openProblem = QStringLiteral("no catalogue");
        return;
    }
    proBase::prepareLibrary();
    sqlite3* raw = nullptr;
    const int flags =
        readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (existed ? 0 : SQLITE_OPEN_CREATE);
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    m_db.reset(raw);
    if (rc != SQLITE_OK) {
        m_openState = OpenState::CannotOpen;
        m_openProblem = QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        qCWarning(lcStorage).noquote() << "cannot open" << path << "-" << m_openProblem;
        m_db.reset();
        return;
    }
    sqlite3_busy_timeout(m_db.get(), busyTimeoutMs);
    if (existed) {
        inspect();
    } else {
        // All tables or none: a process killed half way must not leave a catalogue that lacks one.
        CatalogTransaction transaction(m_db.get());
        if (!transaction.isOpen() || !m_groups.create(m_db.get()) || !m_disks.create(m_db.get()) ||
            !transaction.commit()) {
            m_openState = OpenState::WriteProtected;
            m_openProblem = QString::fromUtf8(sqlite3_errmsg(m_db.get()));
        }
    }
    if (m_openState != OpenState::Healthy) {
        qCWarning(lcStorage).noquote() << "the catalogue" << path << "opens read-only:" << m_openProblem;
        // Whatever the file still holds is read through a connection that cannot write.
        const bool readable = m_openState != OpenState::NotADatabase && m_openState != OpenState::Unreadable;
        m_db.reset();
        if (readable && existed)
            m_db = openConnection(path, SQLITE_OPEN_READONLY);
        return;
    }
    if (readOnly)
        return;
    m_groups.loadMaxId(m_db.get());
    m_disks.loadMaxId(m_db.get());
    settleInterruptedChanges();
    findUnclaimedContentFiles();
}

QString Base::catalogPath() const
{
    return m_basePath + QString::fromLatin1(catalogFileName);
}

// The first read of the file: SQLite checks its header and reads the schema, the quick check walks
// every page, and the tables must hold every column the program binds.
void Base::inspect()
{
    sqlite3* db = m_db.get();
    {
        Statement schema = prepare(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master;"));
        const int rc = schema ? sqlite3_step(schema.get()) : sqlite3_errcode(db);
        if (rc != SQLITE_ROW) {
            m_openState = (sqlite3_errcode(db) & 0xff) == SQLITE_NOTADB ? OpenState::NotADatabase
                                                                        : OpenState::Unreadable;
            m_openProblem = QString::fromUtf8(sqlite3_errmsg(db));
            return;
        }
    }
    {
        // The check answers "ok", or one row per fault; the first few say enough.
        Statement check = prepare(db, QStringLiteral("PRAGMA quick_check(4);"));
        QStringList faults;
        int rc = check ? SQLITE_ROW : SQLITE_ERROR;
        while (check && (rc = sqlite3_step(check.get())) == SQLITE_ROW) {
            // A row may open with a "*** in database main ***" line of its own.
            const QStringList lines = columnText(check.get(), 0).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString& line : lines) {
                if (!line.startsWith(QLatin1String("***")))
                    faults << line;
            }
        }
        if (rc != SQLITE_DONE)
            faults << QString::fromUtf8(sqlite3_errmsg(db));
        if (faults != QStringList{QStringLiteral("ok")}) {
            m_openState = OpenState::Damaged;
            m_openProblem = faults.join(QStringLiteral("; "));
            return;
        }
    }
    if (!hasColumns(m_groups) || !hasColumns(m_disks) || m_access == Access::ReadOnly)
        return;
    if (sqlite3_db_readonly(db, "main") == 1 || !QFileInfo(m_basePath).isWritable()) {
        m_openState = OpenState::WriteProtected;
        m_openProblem = QStringLiteral("write-protected");
    }
}

bool Base::hasColumns(const CTable& table)
{
    Statement st = prepare(m_db.get(), QStringLiteral("PRAGMA table_info([%1]);").arg(table.tableName()));
    QSet<QString> present;
    while (st && sqlite3_step(st.get()) == SQLITE_ROW)
        present.insert(columnText(st.get(), 1));
    if (present.isEmpty()) {
        m_openState = OpenState::MissingTable;
        m_openProblem = table.tableName();
        return false;
    }
    for (int i = 0; i < table.columnCount(); ++i) {
        const QString name = table.tableName() + QLatin1Char('.') + table.column(i).name;
        if (!present.contains(table.column(i).name)) {
            m_missingColumns.insert(name);
            if (m_openState == OpenState::Healthy) {
                m_openState = OpenState::MissingColumn;
                m_openProblem = name;
            }
        }
    }
    return true;
}

void Base::settleInterruptedChanges()
{
    auto rowNamed = [this](const QString& name) { return diskNameExists(name); };
    auto rowMark = [this](const QString& name) { return updateMarkOfRow(name); };
    // While another process changes the catalogue, the side files of a deletion may be its own.
    if (ContentFileIntent::settle(m_basePath, rowNamed, rowMark))
        PendingFileRemoval::settle(m_basePath, rowNamed);
    removeAbandonedStagedFiles();
}

void Base::removeAbandonedStagedFiles()
{
    // A save killed while it wrote ahead leaves "<name>.db.saving". Another copy of the program may
    // be writing one right now, and its writes keep the file fresh: only an old one is abandoned.
    const QDateTime abandoned = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const QFileInfoList staged =
        QDir(m_basePath).entryInfoList({QStringLiteral("*.db.saving")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : staged) {
        // A scan's file moved to its staged name keeps its writer's lock until the disk has landed.
        if (file.lastModified().toUTC() < abandoned && !lockedFile::isHeld(file.absoluteFilePath()))
            QFile::remove(file.absoluteFilePath());
    }
    // A scan written as it runs is locked by its writer for as long as it lives, however old.
    ScanContentFile::removeAbandoned(m_basePath);
}

static bool sameEntry(const QString& a, const QString& b)
{
    struct stat first;
    struct stat second;
    return ::lstat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::lstat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

void Base::findUnclaimedContentFiles()
{
    QSet<QString> names;
    Statement st = prepare(m_db.get(), QStringLiteral("SELECT [name] FROM [disk];"));
    while (st && sqlite3_step(st.get()) == SQLITE_ROW)
        names.insert(columnText(st.get(), 0));
    const QStringList entries = QDir(m_basePath).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (!entry.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
            continue;
        const QString stem = entry.chopped(3);
        if (entry.endsWith(QLatin1String(".db")) && names.contains(stem))
            continue;
        // A row whose name differs only in case reaches this very file on a volume that ignores case.
        const bool claimed = std::any_of(names.cbegin(), names.cend(), [&](const QString& name) {
            return name.compare(stem, Qt::CaseInsensitive) == 0 &&
                   sameEntry(contentPath(name), m_basePath + entry);
        });
        if (!claimed)
            m_unclaimed.append(entry);
    }
}

bool Base::isContentNameTaken(const QString& name, const QString& ownerName) const
{
    const QString path = contentPath(name);
    if (path.isEmpty())
        return true;
    // The file system resolves the name with its own case rules: on a volume that ignores case,
    // "disk.db" finds "Disk.db". lstat, so a link or a folder of that name counts as the entry it is.
    struct stat entry;
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0)
        return false;
    return ownerName.isEmpty() || !sameEntry(contentPath(ownerName), path);
}

QString Base::column(const CTable& table, const char* name) const
{
    const QString column = QString::fromLatin1(name);
    if (m_missingColumns.contains(table.tableName() + QLatin1Char('.') + column))
        return QStringLiteral("NULL");
    return QLatin1Char('[') + column + QLatin1Char(']');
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
    // Another process may have added rows since the catalogue was opened (the command line
    // beside the window), so the table's maximum is read again; the larger one counts, since ids
    // deleted during this run are not handed out again.
    const int cachedMax = table.maxId();
    table.loadMaxId(db);
    const int top = qMax(cachedMax, table.maxId());
    // A row at the top of the int range (an edited catalogue) leaves no id above it: a free one
    // below serves, or every later add would fail on the same id.
    const int id = top < std::numeric_limits<int>::max() ? top + 1 : table.freeIdBelowTop(db);
    record->id = id;
    if (id <= 0 || !table.insertRow(db, record)) {
        record->id = oldId;
        table.setMaxId(cachedMax);
        return -1;
    }
    table.setMaxId(qMax(top, id));
    return id;
}

// Groups ---------------------------------------------------------------------------------------

void Base::loadGroups(int parentId, QList<vdGroupData*>* out) const
{
    const CTable& t = m_groups;
    Statement st =
        prepare(m_db.get(), QStringLiteral("SELECT %1 , %2 , %3, %4 , %5 FROM [group] WHERE "
                                           "%6=@parentId ORDER BY %1;")
                                .arg(column(t, "id"), column(t, "groupsCount"), column(t, "disksCount"),
                                     column(t, "name"), column(t, "note"), column(t, "parentId")));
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
    if (isReadOnly())
        return -1;
    return insertWithNewId(m_db.get(), m_groups, group);
}

bool Base::updateGroup(const vdGroupData* group)
{
    if (isReadOnly())
        return false;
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
    const CTable& t = m_disks;
    Statement st =
        prepare(m_db.get(),
                QStringLiteral(
                    "SELECT %1 , %2 , %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14 FROM [disk] WHERE "
                    "%15=@parentId ORDER BY %1;")
                    .arg(column(t, "id"), column(t, "name"), column(t, "note"), column(t, "sourceType"),
                         column(t, "sourcePath"), column(t, "label"), column(t, "serial"), column(t, "size"),
                         column(t, "dateCreation"))
                    .arg(column(t, "dateModify"), column(t, "rootFoldersCount"), column(t, "rootFilesCount"),
                         column(t, "foldersCount"), column(t, "filesCount"), column(t, "parentId")));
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
    if (isReadOnly())
        return -1;
    return insertWithNewId(m_db.get(), m_disks, disk);
}

bool Base::updateDisk(const vdDiskData* disk)
{
    if (isReadOnly())
        return false;
    return m_disks.updateRow(m_db.get(), disk) && sqlite3_changes(m_db.get()) > 0;
}

bool Base::saveNoteOfDisk(const vdDiskData* disk)
{
    if (isReadOnly())
        return false;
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
    if (isReadOnly() || newPath.isEmpty())
        return false;
    if (newName == disk->name)
        return true;
    // Whatever the rows say: a file the name reaches is never overwritten nor adopted. The disk's
    // own file does not count, so a rename that only changes case goes through on any volume.
    if (isContentNameTaken(newName, disk->name))
        return false;
    if (!oldPath.isEmpty() && QFileInfo::exists(oldPath) && !QFile::rename(oldPath, newPath))
        return false;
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
