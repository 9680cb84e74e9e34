/*
 * Turns an ordered list of columns into SQL and runs it on the connection the caller passes. A
 * subclass sets the table name and column count, fills the slots, then calls buildStatements,
 * which stores the CREATE, INSERT and UPDATE texts. Writing a record prepares one of the stored
 * texts and has each column's binder put its field at the matching parameter. Index, maximum and
 * delete texts are built on demand from the same columns.
 */
#include "storage/CTable.h"

namespace proBase {

QString CTable::sqlTypeText(const CColumn& column)
{
    switch (column.type) {
    case NChar:
        return QStringLiteral("NCHAR(%1)").arg(column.size);
    case Int:
        return QStringLiteral("INT");
    case Integer:
        return QStringLiteral("INTEGER");
    case NText:
        return QStringLiteral("NTEXT");
    case Date:
        // The column's own size is not used here: a date column added with size 20 is still
        // declared NCHAR(16).
        return QStringLiteral("NCHAR(16)");
    case Bool:
        return QStringLiteral("BOOL");
    }
    return QString();
}

void CTable::setColumnCount(int count)
{
    m_columnCount = count;
    // Drops any columns set before. Every new slot has an empty binder, which throws when called,
    // so all of them must be filled before a record is written.
    m_columns.assign(size_t(count), CColumn());
}

void CTable::addColumn(int index, const QString& name, ColumnType type, int size, FieldBinder field)
{
    CColumn& c = m_columns[size_t(index)];
    c.name = name;
    c.size = size;
    c.key = 0;
    c.type = type;
    c.field = std::move(field);
}

void CTable::buildStatements()
{
    const CColumn& key = m_columns[0];
    // An Int key gives INT PRIMARY KEY, which in SQLite is no alias of the rowid: no id is
    // assigned automatically, and text or values beyond int can be stored.
    m_createSql = QStringLiteral(" CREATE TABLE [") + m_tableName + QStringLiteral("] ( [") + key.name +
                  QStringLiteral("] ") + sqlTypeText(key) + QStringLiteral(" PRIMARY KEY ");
    m_insertSql = QStringLiteral(" INSERT INTO [") + m_tableName + QStringLiteral("] ([") + key.name +
                  QStringLiteral("] ");
    QString values = QStringLiteral("@") + key.name;
    m_updateSql = QStringLiteral("UPDATE [") + m_tableName + QStringLiteral("] SET ");
    for (int i = 1; i < m_columnCount; ++i) {
        const CColumn& c = m_columns[size_t(i)];
        m_createSql += QStringLiteral(",[") + c.name + QStringLiteral("] ") + sqlTypeText(c);
        m_insertSql += QStringLiteral(",[") + c.name + QStringLiteral("]");
        values += QStringLiteral(",@") + c.name;
        if (i > 1)
            m_updateSql += QStringLiteral(",");
        // The key is left out of the SET list and appears only in WHERE, which makes it the last
        // parameter.
        m_updateSql += QStringLiteral("[") + c.name + QStringLiteral("]=@") + c.name;
    }
    m_createSql += QStringLiteral(");");
    m_insertSql += QStringLiteral(" ) VALUES (") + values + QStringLiteral(" );");
    m_updateSql += QStringLiteral(" WHERE [") + key.name + QStringLiteral("]=@") + key.name;
}

QString CTable::createIndexSql(int column) const
{
    const QString& c = m_columns[size_t(column)].name;
    return QStringLiteral("CREATE INDEX [") + m_tableName + QStringLiteral("_") + c +
           QStringLiteral("] ON [") + m_tableName + QStringLiteral("] ([") + c + QStringLiteral("]);");
}

QString CTable::selectMaxSql() const
{
    // SQLite ranks text above every number, so without the typeof test a single text key would be
    // the maximum.
    const QString key = QLatin1Char('[') + m_columns[0].name + QLatin1Char(']');
    return QStringLiteral("SELECT MAX(%1) FROM [%2] WHERE typeof(%1) = 'integer' AND %1 <= 2147483647;")
        .arg(key, m_tableName);
}

// Answers 1 if that key is free, otherwise the smallest used key with a free successor, plus one:
// keys 1, 2 and 5 give 3. The bound 2147483646 keeps the sum within int.
int CTable::freeIdBelowTop(sqlite3* db) const
{
    const QString key = QLatin1Char('[') + m_columns[0].name + QLatin1Char(']');
    Statement st =
        prepare(db, QStringLiteral(
                        "SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM [%2] WHERE %1 = 1) THEN 1 ELSE "
                        "(SELECT MIN(a.%1) + 1 FROM [%2] a WHERE typeof(a.%1) = 'integer' AND a.%1 BETWEEN 1 "
                        "AND 2147483646 AND NOT EXISTS (SELECT 1 FROM [%2] b WHERE b.%1 = a.%1 + 1)) END;")
                        .arg(key, m_tableName));
    // When no gap exists MIN gives NULL, which would read as key 0; the type test turns it into
    // -1.
    if (!st || sqlite3_step(st.get()) != SQLITE_ROW || sqlite3_column_type(st.get(), 0) != SQLITE_INTEGER)
        return -1;
    return sqlite3_column_int(st.get(), 0);
}

QString CTable::deleteSql(int column) const
{
    const QString& c = m_columns[size_t(column)].name;
    return QStringLiteral("DELETE FROM [") + m_tableName + QStringLiteral("] WHERE [") + c +
           QStringLiteral("] = @") + c + QStringLiteral(";");
}

bool CTable::create(sqlite3* db)
{
    return execute(db, m_createSql);
}

bool CTable::createIndex(sqlite3* db, int column) const
{
    return execute(db, createIndexSql(column));
}

bool CTable::loadMaxId(sqlite3* db)
{
    // On failure the previous m_maxId stays in place.
    Statement st = prepare(db, selectMaxSql());
    if (!st || sqlite3_step(st.get()) != SQLITE_ROW)
        return false;
    // MAX of an empty table is NULL, which reads as 0: the first key handed out is 1.
    m_maxId = sqlite3_column_int(st.get(), 0);
    return true;
}

bool CTable::deleteWhere(sqlite3* db, int column, const QVariant& value) const
{
    Statement st = prepare(db, deleteSql(column));
    if (!st)
        return false;
    // The value is bound by the column's declared type, so that it compares with what the column's
    // binder stored. Int columns take the default branch.
    switch (m_columns[size_t(column)].type) {
    case Integer:
        sqlite3_bind_int64(st.get(), 1, value.toLongLong());
        break;
    case NChar:
    case NText:
        bindText(st.get(), 1, value.toString());
        break;
    case Date:
        bindDate(st.get(), 1, value.toDateTime());
        break;
    case Bool:
        sqlite3_bind_int(st.get(), 1, value.toBool() ? 1 : 0);
        break;
    default:
        sqlite3_bind_int(st.get(), 1, value.toInt());
        break;
    }
    return stepDone(st.get());
}

bool CTable::insertRecord(sqlite3* db, const void* record) const
{
    return bindAndStep(db, m_insertSql, record, false);
}

// An UPDATE whose key matches no row still completes, so true does not prove that a row changed.
bool CTable::updateRecord(sqlite3* db, const void* record) const
{
    return bindAndStep(db, m_updateSql, record, true);
}

// SQLite numbers named parameters by first appearance. With columns id, parentId and name, INSERT
// has them as 1, 2, 3, while UPDATE has parentId as 1, name as 2 and id as 3.
bool CTable::bindAndStep(sqlite3* db, const QString& sql, const void* record, bool keyLast) const
{
    Statement st = prepare(db, sql);
    if (!st)
        return false;
    for (int i = 0; i < m_columnCount; ++i) {
        // UPDATE assigns columns 1..n-1 first and matches the key last.
        const int parameter = keyLast ? (i == 0 ? m_columnCount : i) : i + 1;
        m_columns[size_t(i)].field(st.get(), parameter, record);
    }
    return stepDone(st.get());
}

} // namespace proBase
