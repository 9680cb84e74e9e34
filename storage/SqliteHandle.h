#pragma once

#include <optional>

#include <QDateTime>
#include <QString>
#include <memory>
#include <sqlite3.h>

// RAII owners for SQLite connections and statements.
namespace proBase {

struct ConnectionCloser
{
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer
{
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};

using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// How long a statement waits for a lock another connection holds before it fails as busy.
constexpr int busyTimeoutMs = 2000;

// Sets the library up before its first connection; every opening calls it, only the first acts.
void prepareLibrary();
// Opens `path` with the given SQLITE_OPEN_* flags and busyTimeoutMs; null when it cannot be opened.
// An entry at `path` (or at its journal's path) that is not a regular file is refused before any
// open: a FIFO would block the open for good, a folder or a link is no file of ours.
Connection openConnection(const QString& path, int flags);
// Whether `path` is a regular file, an entry of another kind, or nothing (lstat: a link is a link).
enum class EntryKind
{
    Absent,
    Regular,
    Other,
};
EntryKind entryKind(const QString& path);
// Prepares the whole text; null on a syntax or schema error.
Statement prepare(sqlite3* db, const QString& sql);
// Whether the file has the table the query `existsSql` looks for (one row when it has); nothing when
// its schema cannot be read.
std::optional<bool> hasTable(sqlite3* db, const char* existsSql);
// Runs a statement that returns no rows; true when it completed.
bool execute(sqlite3* db, const QString& sql);
// Steps a statement that returns no rows; true when it completed. A failure is logged with the
// statement and SQLite's message.
bool stepDone(sqlite3_stmt* st);
// Logs a step of `st` that ended with `rc` instead of what the caller expected.
void logFailedStep(sqlite3_stmt* st, int rc);

void bindText(sqlite3_stmt* st, int index, const QString& text);
void bindDate(sqlite3_stmt* st, int index, const QDateTime& date);
QString columnText(sqlite3_stmt* st, int column);
QDateTime columnDate(sqlite3_stmt* st, int column);
QString valueText(sqlite3_value* value);
QDateTime valueDate(sqlite3_value* value);

} // namespace proBase
