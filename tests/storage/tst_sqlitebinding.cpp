// Texts and dates bound to a statement must reach SQLite exactly as their UTF-8 and ISO forms,
// whichever way the binding takes (short ASCII copied directly, anything else converted).
#include "storage/DateText.h"
#include "storage/SqliteHandle.h"

#include <QTest>

using namespace proBase;

// Feeds values through bindText and bindDate into a one-parameter SELECT on an in-memory database,
// then compares the type and raw bytes SQLite reports with the expected ones. Qt Test calls init
// and cleanup around each data row, so each value meets a fresh connection and statement. Both
// tests go through roundTrip, which resets, binds, steps and reads back in that order.
class TestSqliteBinding : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void textArrivesAsUtf8_data();
    void textArrivesAsUtf8();
    void dateArrivesAsIsoText_data();
    void dateArrivesAsIsoText();

private:
    // Binds through `bind`, then reads back the value's type and bytes.
    template <class Bind> QByteArray roundTrip(Bind bind, QByteArray* type);

    // Declared ahead of m_select, because members are destroyed in reverse order and the statement
    // has to go before its connection.
    Connection m_db;
    Statement m_select;
};

void TestSqliteBinding::init()
{
    m_db = openConnection(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    QVERIFY(m_db);
    // Both columns use ?1, so one bind feeds both. The cast to BLOB exposes the stored bytes
    // without any text conversion on the way back.
    m_select = prepare(m_db.get(), QStringLiteral("SELECT typeof(?1), CAST(?1 AS BLOB)"));
    QVERIFY(m_select);
}

void TestSqliteBinding::cleanup()
{
    m_select.reset();
    m_db.reset();
}

template <class Bind> QByteArray TestSqliteBinding::roundTrip(Bind bind, QByteArray* type)
{
    sqlite3_stmt* st = m_select.get();
    sqlite3_reset(st);
    bind(st);
    // On failure *type stays as the caller passed it, here empty, so the callers' check for "text"
    // fails as well.
    if (sqlite3_step(st) != SQLITE_ROW)
        return "step failed";
    *type = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    // SQLite returns a null pointer for a zero-length BLOB, hence the "" below. The length comes
    // from sqlite3_column_bytes and not from a terminator.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, 1));
    return QByteArray(bytes ? bytes : "", sqlite3_column_bytes(st, 1));
}

void TestSqliteBinding::textArrivesAsUtf8_data()
{
    QTest::addColumn<QString>("text");
    const QString ascii255(255, QLatin1Char('a'));
    QTest::newRow("null") << QString();
    QTest::newRow("empty") << QStringLiteral("");
    QTest::newRow("one letter") << QStringLiteral("z");
    QTest::newRow("255 ASCII units, the longest copied directly") << ascii255;
    QTest::newRow("256 ASCII units") << ascii255 + QLatin1Char('z');
    QTest::newRow("DEL, the last ASCII unit") << QStringLiteral("name\x7f");
    QTest::newRow("U+0080 first") << QString(QChar(0x80)) + QStringLiteral("abc");
    // 254 letters and U+0080 make 255 units, so the length still fits the direct copy and only the
    // last unit rules it out. In UTF-8 that is 256 bytes, as U+0080 takes two.
    QTest::newRow("U+0080 last of 255") << QString(254, QLatin1Char('a')) + QChar(0x80);
    QTest::newRow("Cyrillic") << QStringLiteral("Диск с программами");
    // U+1F4F7 is two UTF-16 units but one four-byte UTF-8 sequence, F0 9F 93 B7; converting each
    // half alone would give other bytes.
    QTest::newRow("surrogate pair") << QStringLiteral("photo \U0001F4F7.jpg");
    QTest::newRow("spaces and punctuation") << QStringLiteral(" a,b;\"c\"\t\n ");
}

void TestSqliteBinding::textArrivesAsUtf8()
{
    QFETCH(QString, text);
    QByteArray type;
    const QByteArray stored = roundTrip([&text](sqlite3_stmt* st) { bindText(st, 1, text); }, &type);
    // Never NULL: an empty name is empty text.
    QCOMPARE(type, QByteArray("text"));
    // A null QString converts to zero bytes, so the "null" and "empty" rows expect the same
    // result.
    QCOMPARE(stored, text.toUtf8());
}

void TestSqliteBinding::dateArrivesAsIsoText_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("null") << QDateTime() << QByteArray();
    QTest::newRow("local") << QDateTime(QDate(2020, 9, 13), QTime(12, 26, 40))
                           << QByteArray("2020-09-13T12:26:40");
    QTest::newRow("first second of a day")
        << QDateTime(QDate(2001, 1, 1), QTime(0, 0, 0)) << QByteArray("2001-01-01T00:00:00");
    QTest::newRow("last second of a day, milliseconds dropped")
        << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999)) << QByteArray("1999-12-31T23:59:59");
    // 1000 and 9999 are the lowest and highest four-digit years; the rows for 999 and 10000 lie
    // just outside.
    QTest::newRow("year 1000") << QDateTime(QDate(1000, 1, 1), QTime(1, 2, 3))
                               << QByteArray("1000-01-01T01:02:03");
    QTest::newRow("year 9999") << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))
                               << QByteArray("9999-12-31T23:59:59");
    // Outside the shape written by hand: Qt's own text.
    const QDateTime year999(QDate(999, 1, 2), QTime(3, 4, 5));
    QTest::newRow("year 999") << year999 << year999.toString(Qt::ISODate).toUtf8();
    const QDateTime year10000(QDate(10000, 1, 1), QTime(0, 0));
    QTest::newRow("year 10000") << year10000 << year10000.toString(Qt::ISODate).toUtf8();
    QTest::newRow("utc") << QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC)
                         << QByteArray("2020-01-01T00:00:00Z");
}

void TestSqliteBinding::dateArrivesAsIsoText()
{
    QFETCH(QDateTime, date);
    QFETCH(QByteArray, expected);
    QByteArray type;
    const QByteArray stored = roundTrip([&date](sqlite3_stmt* st) { bindDate(st, 1, date); }, &type);
    QCOMPARE(type, QByteArray("text"));
    QCOMPARE(stored, expected);
    // Ties isoDateText to the binding: both must give the same text for the same date.
    QCOMPARE(QString::fromUtf8(stored), isoDateText(date));
}

int main(int argc, char** argv)
{
    // Called ahead of qExec, so the local QDateTime values in the data rows are built after it.
    pinLocalTimeZone();
    TestSqliteBinding test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_sqlitebinding.moc"
