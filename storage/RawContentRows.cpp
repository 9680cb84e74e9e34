/*
 * Passes over the rows of a content file straight from SQLite's column buffers, without building
 * strings or dates. Each visit opens a read-only connection, steps one statement, refills a single
 * row and hands it to the callback. The two checksum visits share openChecksumTable, which
 * separates a missing table from an unreadable file. A callback that answers false ends the pass
 * early, and this is reported as success.
 */
#include "storage/RawContentRows.h"

#include "storage/ChecksumRows.h"
#include "storage/ContentCheck.h"
#include "storage/SqliteHandle.h"

namespace vdBase {

using namespace proBase;

bool visitRawRows(const QString& path, ContentTable table,
                  const std::function<bool(const RawContentRow&)>& visit)
{
    // NOMUTEX drops SQLite's own locking, which is fine while the connection stays within this
    // call and its thread.
    Connection db = openConnection(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    // A negative cache size is in KiB, so this caps the page cache at 2 MiB.
    if (!db || !noViewsInPlaceOfTables(db.get()) ||
        !execute(db.get(), QStringLiteral("PRAGMA cache_size = -2048;")))
        return false;
    // Both queries give the same six columns, so one loop reads either table by number.
    const QString sql =
        table == ContentTable::Folders
            ? QStringLiteral("SELECT [id], [parentId], [name], [size], [dateModify], [note] FROM [folder];")
            : QStringLiteral("SELECT [id], [parentId], [name], [size], [dateModify], [note] FROM [file];");
    Statement st = prepare(db.get(), sql);
    if (!st)
        return false;
    sqlite3_stmt* s = st.get();
    RawContentRow row;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        row.id = sqlite3_column_int(s, 0);
        // A NULL reads as 0 here, not as the struct's default of -1.
        row.parentId = sqlite3_column_int(s, 1);
        // Each text before its length, as SQLite asks.
        row.name = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        row.nameBytes = sqlite3_column_bytes(s, 2);
        row.size = sqlite3_column_int64(s, 3);
        row.date = reinterpret_cast<const char*>(sqlite3_column_text(s, 4));
        row.dateBytes = sqlite3_column_bytes(s, 4);
        row.note = reinterpret_cast<const char*>(sqlite3_column_text(s, 5));
        row.noteBytes = sqlite3_column_bytes(s, 5);
        if (!visit(row))
            return true;
    }
    // Any other code means the pass broke off on an error, after some rows may already have been
    // visited.
    return rc == SQLITE_DONE;
}

namespace {

// Opens the content file at `path` as visitRawRows does and tells whether it has a checksum table.
RawChecksums openChecksumTable(const QString& path, Connection* out)
{
    Connection db = openConnection(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    if (!db || !noViewsInPlaceOfTables(db.get()) ||
        !execute(db.get(), QStringLiteral("PRAGMA cache_size = -2048;")))
        return RawChecksums::Unreadable;
    Statement exists = prepare(db.get(), QString::fromLatin1(ChecksumRows::existsSql));
    if (!exists)
        return RawChecksums::Unreadable;
    // No row means no table. An error must not pass for that, or a damaged file would look like
    // one without checksums.
    const int found = sqlite3_step(exists.get());
    if (found == SQLITE_DONE)
        return RawChecksums::Absent;
    if (found != SQLITE_ROW)
        return RawChecksums::Unreadable;
    // A statement resting on a row keeps its read open, so it is let go before the connection is
    // handed out.
    exists.reset();
    *out = std::move(db);
    return RawChecksums::Present;
}

} // namespace

ChecksumRowsRead visitChecksumRows(const QString& path,
                                   const std::function<bool(const RawChecksumRow&)>& visit)
{
    // Declared before the statement, so it is destroyed after it; SQLite does not close a
    // connection that still has statements.
    Connection db;
    switch (openChecksumTable(path, &db)) {
    case RawChecksums::Absent:
        return ChecksumRowsRead::Absent;
    case RawChecksums::Unreadable:
        return ChecksumRowsRead::Unreadable;
    case RawChecksums::Present:
        break;
    }
    Statement st = prepare(db.get(), ChecksumRows::selectAll.text());
    if (!st)
        return ChecksumRowsRead::Unreadable;
    sqlite3_stmt* s = st.get();
    RawChecksumRow row;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        row.fileId = sqlite3_column_int(s, 0);
        // Passed on unchecked, unlike in visitRawChecksums: the callback must look at xxh3Bytes
        // before reading 16 bytes. An empty blob gives a null pointer.
        row.xxh3 = static_cast<const char*>(sqlite3_column_blob(s, 1));
        row.xxh3Bytes = sqlite3_column_bytes(s, 1);
        row.problem = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        row.problemBytes = sqlite3_column_bytes(s, 2);
        if (!visit(row))
            return ChecksumRowsRead::Read;
    }
    return rc == SQLITE_DONE ? ChecksumRowsRead::Read : ChecksumRowsRead::Unreadable;
}

RawChecksums visitRawChecksums(const QString& path, const std::function<bool(qint32, const char*)>& visit)
{
    Connection db;
    if (const RawChecksums found = openChecksumTable(path, &db); found != RawChecksums::Present)
        return found;
    // In the table's own order: sorting a million rows by file id would cost more than the visit.
    Statement st = prepare(db.get(), QStringLiteral("SELECT [fileId], [xxh3] FROM [checksum];"));
    if (!st)
        return RawChecksums::Unreadable;
    sqlite3_stmt* s = st.get();
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        // A value of another type or length (damage) is no checksum.
        if (sqlite3_column_type(s, 1) != SQLITE_BLOB || sqlite3_column_bytes(s, 1) != 16)
            continue;
        const char* bytes = static_cast<const char*>(sqlite3_column_blob(s, 1));
        // Stopping here gives the same answer as reaching the end, so a caller that needs to know
        // must note it in its callback.
        if (!visit(sqlite3_column_int(s, 0), bytes))
            return RawChecksums::Present;
    }
    return rc == SQLITE_DONE ? RawChecksums::Present : RawChecksums::Unreadable;
}

} // namespace vdBase
