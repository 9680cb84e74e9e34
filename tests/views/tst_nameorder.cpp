// The order of names when a page list is sorted by name: case ignored as in a folder's own order,
// runs of digits by their value, and a total order for names that differ only in case or zeros.
#include "views/NameOrder.h"

#include <QTest>

// Checks the order NameOrder gives to names, first pair by pair and then over a whole list. Each
// row of compare_data reaches compare as two names that must sort strictly in that order, and
// compare asks both NameOrder::compare and NameOrder::less in both directions. sortsAFolder then
// uses less as the predicate of std::sort, where several rules meet in one list.
class TestNameOrder : public QObject
{
    Q_OBJECT

private slots:
    void compare_data();
    void compare();
    void sortsAFolder();
};

void TestNameOrder::compare_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // Each row: `first` sorts strictly before `second`.
    QTest::newRow("a before Z, case ignored") << "a"
                                              << "Z";
    QTest::newRow("A before z, case ignored") << "A"
                                              << "z";
    QTest::newRow("only case differs: upper first") << "B"
                                                    << "b";
    QTest::newRow("only case differs, longer") << "README.txt"
                                               << "readme.txt";
    QTest::newRow("case ignored before a later letter") << "apple"
                                                        << "Banana";
    // Character by character '1' comes before '2' and file10 would win; by value 2 is less than
    // 10.
    QTest::newRow("digits at the end by value") << "file2"
                                                << "file10";
    QTest::newRow("digits at the end, first digit") << "file9"
                                                    << "file10";
    QTest::newRow("digits in the middle by value") << "photo 2 beach.jpg"
                                                   << "photo 10 beach.jpg";
    QTest::newRow("equal numbers, then the rest") << "v1.2a"
                                                  << "v1.2b";
    // Both runs are worth 2, so the tie falls to the zeros: the name with more of them goes first.
    QTest::newRow("leading zeros: same value, fewer zeros later") << "file02"
                                                                  << "file2";
    QTest::newRow("leading zeros do not make a number larger") << "file007"
                                                               << "file10";
    QTest::newRow("zero before one") << "0"
                                     << "1";
    // The first number is 2 to the power 64, one more than an unsigned 64-bit integer holds, so
    // digit runs can't be compared by converting them to one.
    QTest::newRow("longer than 64 bits") << "x18446744073709551616"
                                         << "x99999999999999999999";
    QTest::newRow("prefix first") << "file"
                                  << "file1";
    QTest::newRow("empty first") << ""
                                 << "a";
    QTest::newRow("digit before a letter") << "1abc"
                                           << "abc";
    // In ASCII '_' lies after 'Z' but before 'a', so this row holds when letters are compared as
    // capitals and fails when they are compared as small ones.
    QTest::newRow("underscore after letters") << "zebra"
                                              << "_notes";
    QTest::newRow("non-ASCII, case ignored") << "été"
                                             << "Étéz";
    QTest::newRow("Cyrillic, case ignored") << "альбом"
                                            << "Бета";
}

void TestNameOrder::compare()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    // Only the sign of the result counts, not its size.
    QVERIFY(NameOrder::compare(first, second) < 0);
    QVERIFY(NameOrder::compare(second, first) > 0);
    QVERIFY(NameOrder::less(first, second));
    QVERIFY(!NameOrder::less(second, first));
    // A name must equal itself, since std::sort needs a predicate that is false for equal
    // elements.
    QCOMPARE(NameOrder::compare(first, first), 0);
    QCOMPARE(NameOrder::compare(second, second), 0);
}

void TestNameOrder::sortsAFolder()
{
    QStringList names{"file10", "File1", "file2", "b", "A", "a", "file1", "_x", "Z"};
    std::sort(names.begin(), names.end(),
              [](const QString& x, const QString& y) { return NameOrder::less(x, y); });
    // The names are all different and the order is total, so std::sort, which is not stable, has
    // just one possible result. A and a tie until case decides, as do File1 and file1.
    QCOMPARE(names, QStringList({"A", "a", "b", "File1", "file1", "file2", "file10", "Z", "_x"}));
}

QTEST_APPLESS_MAIN(TestNameOrder)
#include "tst_nameorder.moc"
