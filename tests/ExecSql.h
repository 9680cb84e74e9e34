#pragma once

// Runs SQL (several statements) on a database file, as the damage tests need to break catalogues
// and content files in ways the program never would.

#include "storage/SqliteHandle.h"

#include <QString>
#include <QStringList>
#include <QTest>
#include <sqlite3.h>

namespace vdTest {

inline void execSql(const QString& path, const QString& sql)
{
    proBase::Connection db = proBase::openConnection(path, SQLITE_OPEN_READWRITE);
    QVERIFY2(db, qPrintable(path));
    char* error = nullptr;
    const int rc = sqlite3_exec(db.get(), sql.toUtf8().constData(), nullptr, nullptr, &error);
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    QVERIFY2(rc == SQLITE_OK, qPrintable(message + QLatin1String(": ") + sql));
}

// The names of a database file's tables, sorted.
inline QStringList tableNames(const QString& path)
{
    proBase::Connection db = proBase::openConnection(path, SQLITE_OPEN_READONLY);
    if (!db)
        return {QStringLiteral("(cannot open)")};
    QStringList names;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.get(), "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name;", -1,
                       &st, nullptr);
    proBase::Statement statement(st);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    return names;
}

} // namespace vdTest
