#pragma once

// Runs SQL (several statements) on a database file, as the damage tests need to break catalogues
// and content files in ways the program never would.

#include "storage/SqliteHandle.h"

#include <QString>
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

} // namespace vdTest
