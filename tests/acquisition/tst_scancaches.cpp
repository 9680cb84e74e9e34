#include "acquisition/LocalDateCache.h"
#include "acquisition/NameCache.h"

#include <QTest>

// The tables the folder scanner keeps so that entries share their dates and names: whatever they
// remember, what they hand out must equal what would have been made afresh.
class tst_ScanCaches : public QObject
{
    Q_OBJECT

private slots:
    void datesEqualFreshOnes_data();
    void datesEqualFreshOnes();
    void namesEqualAndShared();
};

void tst_ScanCaches::datesEqualFreshOnes_data()
{
    QTest::addColumn<QList<qint64>>("seconds");

    // 0 is also the seconds of a slot never used.
    QTest::newRow("the epoch first") << QList<qint64>{0, 0, 1};
    QTest::newRow("repeated and alternating")
        << QList<qint64>{1262349296, 1262349296, 1262349297, 1262349296};
    QTest::newRow("before the epoch") << QList<qint64>{-86400, -1, -86400};
    QTest::newRow("far apart") << QList<qint64>{1, 4102444800, 1, 4102444800};
}

void tst_ScanCaches::datesEqualFreshOnes()
{
    QFETCH(QList<qint64>, seconds);
    LocalDateCache cache;
    for (const qint64 s : seconds) {
        const QDateTime fresh = QDateTime::fromSecsSinceEpoch(s);
        const QDateTime& cached = cache.date(s);
        QCOMPARE(cached, fresh);
        QCOMPARE(cached.timeSpec(), Qt::LocalTime);
        QCOMPARE(cached.toSecsSinceEpoch(), s);
    }
    // Many distinct seconds overwrite slots; each answer is still the right one.
    for (qint64 s = 1000000000; s < 1000000000 + 20000; s += 7)
        QCOMPARE(cache.date(s).toSecsSinceEpoch(), s);
}

void tst_ScanCaches::namesEqualAndShared()
{
    NameCache cache;
    const QString first = QStringLiteral("__init__.py");
    QCOMPARE(cache.shared(first), first);
    // An equal name made afresh comes back as the string remembered, sharing its data.
    const QString again = QString::fromLatin1("__init__.py");
    QVERIFY(again.constData() != first.constData());
    QCOMPARE(cache.shared(again).constData(), first.constData());
    // Names differing only in case, or not at all in their first letters, stay apart.
    for (const QString& other : {QStringLiteral("__INIT__.py"), QStringLiteral("__init__.pyc"), QString()}) {
        QCOMPARE(cache.shared(other), other);
        QCOMPARE(cache.shared(first), first);
    }
    // More names than the table holds: every answer still equals its question.
    for (int i = 0; i < 40000; ++i) {
        const QString name = QStringLiteral("file_%1").arg(i);
        QCOMPARE(cache.shared(name), name);
    }
    QCOMPARE(cache.shared(again), first);
}

QTEST_GUILESS_MAIN(tst_ScanCaches)
#include "tst_scancaches.moc"
