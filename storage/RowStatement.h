#pragma once

#include "storage/SqliteHandle.h"

#include <initializer_list>
#include <vector>

namespace vdBase {

// One column of a content table and the record field it holds.
template <class Record> struct RowField
{
    enum Kind
    {
        Int,
        Int64,
        Text,
        Date,
        Bytes, // a BLOB; empty bytes are stored as NULL
        Double,
    };

    RowField(const char* columnName, qint32 Record::*field) : name(columnName), kind(Int), int32(field) {}
    RowField(const char* columnName, qint64 Record::*field) : name(columnName), kind(Int64), int64(field) {}
    RowField(const char* columnName, QString Record::*field) : name(columnName), kind(Text), text(field) {}
    RowField(const char* columnName, QDateTime Record::*field) : name(columnName), kind(Date), date(field) {}
    RowField(const char* columnName, QByteArray Record::*field) : name(columnName), kind(Bytes), bytes(field)
    {
    }
    RowField(const char* columnName, double Record::*field) : name(columnName), kind(Double), real(field) {}

    const char* name;
    Kind kind;
    qint32 Record::*int32 = nullptr;
    qint64 Record::*int64 = nullptr;
    QString Record::*text = nullptr;
    QDateTime Record::*date = nullptr;
    QByteArray Record::*bytes = nullptr;
    double Record::*real = nullptr;
};

// The columns of a result row.
class StatementRow
{
public:
    explicit StatementRow(sqlite3_stmt* statement) : m_statement(statement) {}
    qint32 int32(int i) const { return sqlite3_column_int(m_statement, i); }
    qint64 int64(int i) const { return sqlite3_column_int64(m_statement, i); }
    double real(int i) const { return sqlite3_column_double(m_statement, i); }
    QString text(int i) const { return proBase::columnText(m_statement, i); }
    QDateTime date(int i) const { return proBase::columnDate(m_statement, i); }
    QByteArray bytes(int i) const
    {
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, i)),
                          sqlite3_column_bytes(m_statement, i));
    }

private:
    sqlite3_stmt* m_statement;
};

// The arguments of one call of an SQL function.
class FunctionArguments
{
public:
    explicit FunctionArguments(sqlite3_value** values) : m_values(values) {}
    qint32 int32(int i) const { return sqlite3_value_int(m_values[i]); }
    qint64 int64(int i) const { return sqlite3_value_int64(m_values[i]); }
    double real(int i) const { return sqlite3_value_double(m_values[i]); }
    QString text(int i) const { return proBase::valueText(m_values[i]); }
    QDateTime date(int i) const { return proBase::valueDate(m_values[i]); }
    QByteArray bytes(int i) const
    {
        return QByteArray(static_cast<const char*>(sqlite3_value_blob(m_values[i])),
                          sqlite3_value_bytes(m_values[i]));
    }

private:
    sqlite3_value** m_values;
};

// A statement text over one content table with the fields its columns (a SELECT's results, an
// INSERT's parameters, an SQL function's arguments) carry, in the text's order. Decoding and
// binding follow that order, so a text and its fields change together or not at all.
template <class Record> class RowStatement
{
public:
    RowStatement(const char* sqlText, std::initializer_list<RowField<Record>> columnFields)
        : sql(sqlText), fields(columnFields)
    {
    }

    enum Dates
    {
        WithDates,
        WithoutDates,
    };

    QString text() const { return QString::fromLatin1(sql); }

    // Fills the record from a row (StatementRow or FunctionArguments). Turning date text into
    // local dates is the dearest part of a row: a caller that may reject the row first leaves
    // them out and reads them with decodeDates once it keeps the row.
    template <class Row> void decode(const Row& row, Record* record, Dates dates = WithDates) const
    {
        for (int i = 0; i < int(fields.size()); ++i) {
            const RowField<Record>& f = fields[size_t(i)];
            switch (f.kind) {
            case RowField<Record>::Int:
                record->*f.int32 = row.int32(i);
                break;
            case RowField<Record>::Int64:
                record->*f.int64 = row.int64(i);
                break;
            case RowField<Record>::Text:
                record->*f.text = row.text(i);
                break;
            case RowField<Record>::Date:
                if (dates == WithDates)
                    record->*f.date = row.date(i);
                break;
            case RowField<Record>::Bytes:
                record->*f.bytes = row.bytes(i);
                break;
            case RowField<Record>::Double:
                record->*f.real = row.real(i);
                break;
            }
        }
    }

    template <class Row> void decodeDates(const Row& row, Record* record) const
    {
        for (int i = 0; i < int(fields.size()); ++i) {
            const RowField<Record>& f = fields[size_t(i)];
            if (f.kind == RowField<Record>::Date)
                record->*f.date = row.date(i);
        }
    }

    // Binds every field to the parameters 1..n.
    void bind(sqlite3_stmt* statement, const Record& record) const
    {
        for (int i = 0; i < int(fields.size()); ++i) {
            const RowField<Record>& f = fields[size_t(i)];
            switch (f.kind) {
            case RowField<Record>::Int:
                sqlite3_bind_int(statement, i + 1, record.*f.int32);
                break;
            case RowField<Record>::Int64:
                sqlite3_bind_int64(statement, i + 1, record.*f.int64);
                break;
            case RowField<Record>::Text:
                proBase::bindText(statement, i + 1, record.*f.text);
                break;
            case RowField<Record>::Date:
                proBase::bindDate(statement, i + 1, record.*f.date);
                break;
            case RowField<Record>::Bytes: {
                const QByteArray& value = record.*f.bytes;
                if (value.isEmpty())
                    sqlite3_bind_null(statement, i + 1);
                else
                    sqlite3_bind_blob(statement, i + 1, value.constData(), int(value.size()),
                                      SQLITE_TRANSIENT);
                break;
            }
            case RowField<Record>::Double:
                sqlite3_bind_double(statement, i + 1, record.*f.real);
                break;
            }
        }
    }

    const char* const sql;
    const std::vector<RowField<Record>> fields;
};

} // namespace vdBase
