#include "storage/SqliteHandle.h"

#include "storage/DateText.h"
#include "storage/StorageLog.h"

#include <QFile>

#include <mutex>
#include <sys/stat.h>

namespace proBase {

void prepareLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Nothing here asks SQLite how much memory it holds, and keeping that count takes a
        // process-wide lock around every allocation: a save of a million rows paid it millions of
        // times. Refused (harmlessly) when the library was started before.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    });
}

EntryKind entryKind(const QString& path)
{
    struct stat entry;
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0)
        return EntryKind::Absent;
    return S_ISREG(entry.st_mode) ? EntryKind::Regular : EntryKind::Other;
}

Connection openConnection(const QString& path, int flags)
{
    if (path != QLatin1String(":memory:") &&
        (entryKind(path) == EntryKind::Other ||
         entryKind(path + QStringLiteral("-journal")) == EntryKind::Other)) {
        qCWarning(lcStorage).noquote() << "cannot open" << path << "- not a regular file";
        return nullptr;
    }
    prepareLibrary();
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    Connection db(raw); // a failed open still hands back a handle that must be closed
    if (rc != SQLITE_OK) {
        qCWarning(lcStorage).noquote()
            << "cannot open" << path << "-" << (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        return nullptr;
    }
    // Another process (the command line beside the window, or the other way round) may hold a
    // lock for a moment; wait for it rather than fail at once.
    sqlite3_busy_timeout(raw, busyTimeoutMs);
    return db;
}

std::optional<bool> hasTable(sqlite3* db, const char* existsSql)
{
    Statement st = prepare(db, QString::fromLatin1(existsSql));
    if (!st)
        return std::nullopt;
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    return std::nullopt;
}

Statement prepare(sqlite3* db, const QString& sql)
{
    if (!db)
        return nullptr;
    sqlite3_stmt* raw = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), -1, &raw, nullptr) != SQLITE_OK) {
        qCWarning(lcStorage).noquote() << "cannot prepare" << sql << "-" << sqlite3_errmsg(db);
        return nullptr;
    }
    return Statement(raw);
}

bool execute(sqlite3* db, const QString& sql)
{
    Statement st = prepare(db, sql);
    return st && stepDone(st.get());
}

bool stepDone(sqlite3_stmt* st)
{
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE)
        return true;
    logFailedStep(st, rc);
    return false;
}

void logFailedStep(sqlite3_stmt* st, int rc)
{
    sqlite3* db = sqlite3_db_handle(st);
    qCWarning(lcStorage).noquote() << "step failed:" << sqlite3_sql(st) << "-"
                                   << (rc == sqlite3_errcode(db) ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

void bindText(sqlite3_stmt* st, int index, const QString& text)
{
    // Most names are short ASCII: copied straight to SQLite from the stack, without a UTF-8
    // conversion into a buffer of its own (a save binds millions of them).
    char ascii[256];
    const qsizetype length = text.size();
    if (length < qsizetype(sizeof ascii)) {
        const QChar* units = text.constData();
        qsizetype i = 0;
        for (; i < length && units[i].unicode() < 0x80; ++i)
            ascii[i] = char(units[i].unicode());
        if (i == length) {
            ascii[length] = '\0';
            sqlite3_bind_text(st, index, ascii, int(length), SQLITE_TRANSIENT);
            return;
        }
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(st, index, utf8.constData(), -1, SQLITE_TRANSIENT);
}

void bindDate(sqlite3_stmt* st, int index, const QDateTime& date)
{
    char text[isoDateLength];
    if (isoDateChars(date, text)) {
        sqlite3_bind_text(st, index, text, isoDateLength, SQLITE_TRANSIENT);
        return;
    }
    // A null date is stored as empty text, not as NULL.
    bindText(st, index, isoDateText(date));
}

QString columnText(sqlite3_stmt* st, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)));
}

QDateTime columnDate(sqlite3_stmt* st, int column)
{
    // The text must be fetched before its length.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return dateFromIsoText(text, sqlite3_column_bytes(st, column));
}

QString valueText(sqlite3_value* value)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)));
}

QDateTime valueDate(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return dateFromIsoText(text, sqlite3_value_bytes(value));
}

} // namespace proBase
