#include "storage/ContentTexts.h"

#include "storage/ArchiveRows.h"
#include "storage/ContentCheck.h"
#include "storage/DetailRows.h"
#include "storage/FileRows.h"
#include "storage/FolderRows.h"
#include "storage/MediaRows.h"
#include "storage/SqliteHandle.h"

#include <optional>

namespace vdBase {

using namespace proBase;

namespace {

const char* textAt(sqlite3_stmt* st, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return text ? text : "";
}

// Steps through `sql` (rowid, id, then one or two texts, then for a folder or file its parent and
// size) to its end.
bool readTable(sqlite3* db, const char* sql, bool withNote, const TextRowVisitor& visitor)
{
    Statement st = prepare(db, QString::fromLatin1(sql));
    if (!st)
        return false;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        TextRow row;
        row.rowid = sqlite3_column_int64(st.get(), 0);
        row.id = sqlite3_column_int(st.get(), 1);
        row.first = textAt(st.get(), 2);
        if (withNote) {
            row.second = textAt(st.get(), 3);
            row.parentId = sqlite3_column_int(st.get(), 4);
            row.size = sqlite3_column_int64(st.get(), 5);
        }
        visitor(row);
    }
    if (rc == SQLITE_DONE)
        return true;
    logFailedStep(st.get(), rc);
    return false;
}

// Steps through the archive entries (ArchiveRows::textsSql) to their end.
bool readEntries(sqlite3* db, const TextRowVisitor& visitor)
{
    Statement st = prepare(db, QString::fromLatin1(ArchiveRows::textsSql));
    if (!st)
        return false;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        TextRow row;
        row.rowid = sqlite3_column_int64(st.get(), 0);
        row.id = sqlite3_column_int(st.get(), 1);
        row.first = textAt(st.get(), 2);
        row.second = textAt(st.get(), 3);
        row.parentId = sqlite3_column_int(st.get(), 4);
        row.size = sqlite3_column_int64(st.get(), 5);
        row.fileId = sqlite3_column_int(st.get(), 6);
        row.kind = sqlite3_column_int(st.get(), 7);
        visitor(row);
    }
    if (rc == SQLITE_DONE)
        return true;
    logFailedStep(st.get(), rc);
    return false;
}

// Steps through the media details' texts (MediaRows::searchTextsSql): each text that is not empty
// becomes a detail of its file. Nothing when the file has no media table.
bool readMediaTexts(sqlite3* db, const TextRowVisitor& visitor)
{
    const std::optional<bool> present = hasTable(db, MediaRows::detailsExistSql);
    if (!present)
        return false;
    if (!*present)
        return true;
    Statement st = prepare(db, QString::fromLatin1(MediaRows::searchTextsSql));
    if (!st)
        return false;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        TextRow row;
        row.rowid = sqlite3_column_int64(st.get(), 0);
        row.id = sqlite3_column_int(st.get(), 1);
        for (int column = 2; column < 2 + MediaRows::searchTextCount; ++column) {
            row.first = textAt(st.get(), column);
            if (*row.first)
                visitor(row);
        }
    }
    if (rc == SQLITE_DONE)
        return true;
    logFailedStep(st.get(), rc);
    return false;
}

} // namespace

bool readContentTexts(const QString& path, const TextRowVisitor& folders, const TextRowVisitor& files,
                      const TextRowVisitor& details, const TextRowVisitor& entries)
{
    // The connection never leaves this call's thread: without SQLite's per-call lock, which
    // would otherwise be taken for every column of every row.
    Connection db = openConnection(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    if (!db || !noViewsInPlaceOfTables(db.get()))
        return false;
    // Read, not mapped: the index reads many files from several threads, and unmapping each
    // one costs every thread of the process a flush of its address cache.
    if (!readTable(db.get(), FolderRows::textsSql, true, folders) ||
        !readTable(db.get(), FileRows::textsSql, true, files) ||
        !readTable(db.get(), DetailRows::textsSql, false, details) || !readMediaTexts(db.get(), details))
        return false;
    if (!entries)
        return true;
    const std::optional<bool> present = hasTable(db.get(), ArchiveRows::existsSql);
    if (!present)
        return false;
    return !*present || readEntries(db.get(), entries);
}

} // namespace vdBase
