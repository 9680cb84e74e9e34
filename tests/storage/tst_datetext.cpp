// The hand-made ISO date text must agree with Qt's in both directions.
#include "storage/DateText.h"

#include <QTest>
#include <QTimeZone>

using namespace proBase;

// Qt serves as the reference: the data rows hold only inputs, and the expected result is worked
// out by Qt when the test runs. A new case therefore needs just an input, but it checks agreement
// with Qt and not a fixed text.
class TestDateText : public QObject
{
    Q_OBJECT

private slots:
    void formatsLikeQt_data();
    void formatsLikeQt();
    void parsesLikeQt_data();
    void parsesLikeQt();
};

void TestDateText::formatsLikeQt_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::newRow("null") << QDateTime();
    QTest::newRow("local") << QDateTime(QDate(2020, 9, 13), QTime(12, 26, 40));
    // The 999 milliseconds must be cut off, not rounded up, or the text would move into the year
    // 2000.
    QTest::newRow("local, milliseconds dropped") << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999));
    QTest::newRow("from epoch seconds") << QDateTime::fromSecsSinceEpoch(1700000000);
    QTest::newRow("first second of a day") << QDateTime(QDate(2001, 1, 1), QTime(0, 0, 0));
    QTest::newRow("last second of a day") << QDateTime(QDate(2001, 12, 31), QTime(23, 59, 59));
    // These four rows stand on both sides of the range of years written with four digits: 1000 and
    // 9999 inside it, 999 and 10000 just outside.
    QTest::newRow("year 1000") << QDateTime(QDate(1000, 1, 1), QTime(1, 2, 3));
    QTest::newRow("year 9999") << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
    QTest::newRow("year below 1000") << QDateTime(QDate(999, 1, 2), QTime(3, 4, 5));
    QTest::newRow("year above 9999") << QDateTime(QDate(10000, 1, 1), QTime(0, 0));
    // Dates that are not local carry a suffix in ISO text: Z for UTC, and +03:00 for the offset of
    // 3 * 3600 = 10800 seconds.
    QTest::newRow("utc") << QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    QTest::newRow("offset") << QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::OffsetFromUTC, 3 * 3600);
}

void TestDateText::formatsLikeQt()
{
    QFETCH(QDateTime, date);
    QCOMPARE(isoDateText(date), date.isNull() ? QString() : date.toString(Qt::ISODate));
}

void TestDateText::parsesLikeQt_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("local") << QByteArray("2020-09-13T12:26:40");
    QTest::newRow("leap day") << QByteArray("2024-02-29T00:00:00");
    // 2023 is no leap year, so this day does not exist, while the same day in 2024 above does.
    QTest::newRow("not a day") << QByteArray("2023-02-29T00:00:00");
    QTest::newRow("hour 24") << QByteArray("2023-01-01T24:00:00");
    QTest::newRow("utc") << QByteArray("2020-09-13T12:26:40Z");
    QTest::newRow("offset") << QByteArray("2020-09-13T12:26:40+03:00");
    QTest::newRow("milliseconds") << QByteArray("2020-09-13T12:26:40.250");
    QTest::newRow("letters") << QByteArray("2020-0a-13T12:26:40");
    QTest::newRow("garbage") << QByteArray("yesterday");
}

void TestDateText::parsesLikeQt()
{
    QFETCH(QByteArray, text);
    const QDateTime ours = dateFromIsoText(text.constData(), int(text.size()));
    const QDateTime qt = QDateTime::fromString(QString::fromUtf8(text), Qt::ISODate);
    // Validity is compared first, so a text that only one side accepts is reported as such.
    QCOMPARE(ours.isValid(), qt.isValid());
    QCOMPARE(ours, qt);
    // Equal dates are equal moments, whatever their time spec. In a zone at UTC, "12:26:40Z" read
    // as local time would pass the comparison above, so the spec is checked by itself.
    QCOMPARE(ours.timeSpec(), qt.timeSpec());
}

int main(int argc, char** argv)
{
    // Both with the zone pinned, as the program runs, and as Qt sees it.
    pinLocalTimeZone();
    // The zone is pinned before this point because the test data builds local dates, whose moment
    // depends on the zone. That step is why the file has its own main instead of a QTest macro.
    TestDateText test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_datetext.moc"
