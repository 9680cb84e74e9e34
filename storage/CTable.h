#pragma once

#include "storage/SqliteHandle.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace proBase {

enum ColumnType
{
    NChar = 0,
    Int = 1,
    Integer = 2,
    NText = 3,
    Date = 4,
    Bool = 5,
};

// Binds one field of a record (passed type-erased) to a statement parameter.
using FieldBinder = std::function<void(sqlite3_stmt* statement, int parameter, const void* record)>;

struct CColumn
{
    QString name;
    qint32 size = 0;
    qint32 key = 0;
    qint32 type = Int;
    FieldBinder field;
};

// A table whose CREATE, INSERT and UPDATE texts are generated from an ordered list of columns.
// Column 0 is the key and, in the catalogue's tables, column 1 the parent. The table owns no
// connection: every operation takes the one to work on.
// Every operation that runs SQL returns false when SQLite did not complete it.
class CTable
{
public:
    virtual ~CTable() = default;

    virtual bool create(sqlite3* db);
    bool createIndex(sqlite3* db, int column) const;
    // Stores the largest key (0 for an empty table) in maxId. Only integer keys of the int range
    // count: a text or an out-of-range key left by another program must not decide the next one.
    bool loadMaxId(sqlite3* db);
    // The lowest positive key above which the next one is free, for a table whose largest key is the
    // top of the int range; -1 when every key is taken or the table cannot be read.
    int freeIdBelowTop(sqlite3* db) const;
    bool deleteWhere(sqlite3* db, int column, const QVariant& value) const;

    static constexpr int keyColumn = 0;
    static constexpr int parentColumn = 1;
    bool deleteById(sqlite3* db, int id) const { return deleteWhere(db, keyColumn, id); }
    bool deleteChildrenOf(sqlite3* db, int parentId) const { return deleteWhere(db, parentColumn, parentId); }

    int maxId() const { return m_maxId; }
    void setMaxId(int id) { m_maxId = id; }

    const QString& tableName() const { return m_tableName; }
    int columnCount() const { return m_columnCount; }
    const CColumn& column(int index) const { return m_columns[size_t(index)]; }
    const QString& createSql() const { return m_createSql; }
    const QString& insertSql() const { return m_insertSql; }
    const QString& updateSql() const { return m_updateSql; }

    QString createIndexSql(int column) const;
    QString selectMaxSql() const;
    QString deleteSql(int column) const;

    static QString sqlTypeText(const CColumn& column);

protected:
    void setTableName(const QString& name) { m_tableName = name; }
    void setColumnCount(int count);
    void addColumn(int index, const QString& name, ColumnType type, int size, FieldBinder field);
    void buildStatements();

    bool insertRecord(sqlite3* db, const void* record) const;
    bool updateRecord(sqlite3* db, const void* record) const;

private:
    bool bindAndStep(sqlite3* db, const QString& sql, const void* record, bool keyLast) const;

    int m_maxId = 0;
    QString m_tableName;
    std::vector<CColumn> m_columns;
    int m_columnCount = 0;
    QString m_createSql;
    QString m_insertSql;
    QString m_updateSql;
};

// A table bound to the record type T whose fields its columns address.
template <class T> class ProTable_simple : public CTable
{
public:
    bool insertRow(sqlite3* db, const T* record) const { return insertRecord(db, record); }
    bool updateRow(sqlite3* db, const T* record) const { return updateRecord(db, record); }

protected:
    void setKeyColumn(int index, qint32 T::*field) { addIntColumn(index, QStringLiteral("id"), field); }
    void setParentColumn(int index, qint32 T::*field)
    {
        addIntColumn(index, QStringLiteral("parentId"), field);
    }
    void setNameColumn(int index, QString T::*field)
    {
        addNCharColumn(index, QStringLiteral("name"), 255, field);
    }
    void setNoteColumn(int index, QString T::*field)
    {
        addColumn(index, QStringLiteral("note"), NText, 0, textBinder(field));
    }
    void setSizeColumn(int index, qint64 T::*field)
    {
        addColumn(index, QStringLiteral("size"), Integer, 8, [field](sqlite3_stmt* st, int p, const void* r) {
            sqlite3_bind_int64(st, p, static_cast<const T*>(r)->*field);
        });
    }
    void addIntColumn(int index, const QString& name, qint32 T::*field)
    {
        addColumn(index, name, Int, 4, [field](sqlite3_stmt* st, int p, const void* r) {
            sqlite3_bind_int(st, p, static_cast<const T*>(r)->*field);
        });
    }
    void addNCharColumn(int index, const QString& name, int size, QString T::*field)
    {
        addColumn(index, name, NChar, size, textBinder(field));
    }
    void addDateColumn(int index, const QString& name, QDateTime T::*field)
    {
        addColumn(index, name, Date, 20, [field](sqlite3_stmt* st, int p, const void* r) {
            bindDate(st, p, static_cast<const T*>(r)->*field);
        });
    }
    void addBoolColumn(int index, const QString& name, bool T::*field)
    {
        addColumn(index, name, Bool, 1, [field](sqlite3_stmt* st, int p, const void* r) {
            sqlite3_bind_int(st, p, (static_cast<const T*>(r)->*field) ? 1 : 0);
        });
    }

private:
    static FieldBinder textBinder(QString T::*field)
    {
        return [field](sqlite3_stmt* st, int p, const void* r) {
            bindText(st, p, static_cast<const T*>(r)->*field);
        };
    }
};

} // namespace proBase
