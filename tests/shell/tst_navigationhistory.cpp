// The Back/Forward history: recording after going back, the ten-entry limit, the ends, and what
// becomes of it when disks are deleted.
#include "shell/NavigationHistory.h"

#include <QHash>
#include <QTest>

namespace {

// Distinct disk pointers; the history only compares them.
vdEngine::IDiskItem* disk(int n)
{
    // Number n becomes address 0x1000 * n, so disk(1) is 0x1000 and disk(2) is 0x2000. Equal
    // numbers give equal pointers, which is what the tests rely on. Nothing may dereference the
    // result.
    return reinterpret_cast<vdEngine::IDiskItem*>(quintptr(0x1000 * n));
}

// Reads the places from the oldest entry on, so one comparison with a list checks both which
// entries are left and their order.
QList<int> values(const NavigationHistory& history)
{
    QList<int> out;
    for (int i = 0; i < history.size(); ++i)
        out << history.at(i).value;
    return out;
}

// The entries share one disk and kind 3 and differ in place alone. Two equal places in a row would
// be stored as one entry, so the callers pass distinct ones.
void recordAll(NavigationHistory& history, const QList<int>& places, int diskNumber = 1)
{
    for (int place : places)
        history.record({disk(diskNumber), 3, place});
}

} // namespace

// Lets a HistoryEntry travel in a QVariant, which the table columns and QFETCH in samePlaceTwice
// need. It has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(HistoryEntry)

class tst_NavigationHistory : public QObject
{
    Q_OBJECT

private slots:
    void recordingAfterBackDropsForward();
    void eleventhEntryDropsTheOldest();
    void endsDoNothing();
    // Qt Test calls the function with the _data suffix first and then runs the test of the same
    // name once per row of its table.
    void deletedDisks_data();
    void deletedDisks();
    void samePlaceTwice_data();
    void samePlaceTwice();
    void deletedGroupsMergeNeighbours();
    void updatedDiskMovesItsEntries();
    void updatedDiskDropsItsArchiveEntries();
};

// Four places and two Backs leave the index at 1, on place 2. Recording there cuts places 3 and 4
// before the new one is appended, which gives {1, 2, 5} with the index at 2.
void tst_NavigationHistory::recordingAfterBackDropsForward()
{
    NavigationHistory history;
    recordAll(history, {1, 2, 3, 4}); // A, B, C, D
    QVERIFY(history.canGoBack());
    QVERIFY(!history.canGoForward());
    QVERIFY(history.back());
    QVERIFY(history.back());
    QCOMPARE(history.current()->value, 2);
    QVERIFY(history.canGoForward());
    // Kind 4 differs from the kind 3 of recordAll, so the later check of kind proves that the new
    // entry is the current one.
    history.record({disk(1), 4, 5}); // E
    QCOMPARE(values(history), (QList<int>{1, 2, 5}));
    QCOMPARE(history.index(), 2);
    QCOMPARE(history.current()->kind, 4);
    QVERIFY(!history.canGoForward());
    QVERIFY(history.canGoBack());
}

void tst_NavigationHistory::eleventhEntryDropsTheOldest()
{
    NavigationHistory history;
    recordAll(history, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    QCOMPARE(history.size(), 10);
    QCOMPARE(history.at(0).value, 1);
    // The list is full, so place 1 leaves at the front and the others move down by one. The index
    // therefore stays at 9 while the current place changes from 10 to 11.
    recordAll(history, {11});
    QCOMPARE(history.size(), NavigationHistory::maxEntries);
    QCOMPARE(values(history), (QList<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    QCOMPARE(history.index(), 9);
    QCOMPARE(history.current()->value, 11);
}

void tst_NavigationHistory::endsDoNothing()
{
    NavigationHistory history;
    QVERIFY(!history.back());
    QVERIFY(!history.forward());
    // An index of -1 stands for an empty history, and current() is then null. Callers have to test
    // it before reading the entry.
    QCOMPARE(history.index(), -1);
    QVERIFY(!history.current());
    QVERIFY(!history.canGoBack());

    recordAll(history, {1});
    QVERIFY(!history.canGoBack()); // one entry: nothing to go back to
    QVERIFY(!history.back());
    QVERIFY(!history.forward());
    recordAll(history, {2, 3});
    QVERIFY(!history.forward()); // on the last entry
    QCOMPARE(history.index(), 2);
    // From index 2 two Backs reach 0. The third returns false and must leave the index at 0, so
    // that the Forward below lands on 1.
    QVERIFY(history.back());
    QVERIFY(history.back());
    QVERIFY(!history.back()); // at 0
    QCOMPARE(history.index(), 0);
    QVERIFY(!history.canGoBack());
    QVERIFY(history.forward());
    QCOMPARE(history.index(), 1);
}

void tst_NavigationHistory::deletedDisks_data()
{
    QTest::addColumn<QList<int>>("disks"); // the disk of each entry
    QTest::addColumn<int>("backs");        // Backs before the deletion
    QTest::addColumn<QList<int>>("deleted");
    QTest::addColumn<QList<int>>("left"); // the entries' places afterwards (place = position + 1)
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("back");
    QTest::addColumn<bool>("forward");

    QTest::newRow("nothing of theirs")
        << QList<int>{1, 1, 1} << 0 << QList<int>{9} << QList<int>{1, 2, 3} << 2 << true << false;
    // One Back from index 2 shows place 2, the entry of disk 2. When it goes, the index falls to
    // the entry before it: 1 becomes 0, with place 3 still ahead.
    QTest::newRow("the shown entry goes")
        << QList<int>{1, 2, 1} << 1 << QList<int>{2} << QList<int>{1, 3} << 0 << false << true;
    // Places 1 and 2 lie before the shown place 4, so the index drops by two, from 3 to 1, and the
    // same place stays shown.
    QTest::newRow("older entries go")
        << QList<int>{2, 2, 1, 1} << 0 << QList<int>{2} << QList<int>{3, 4} << 1 << true << false;
    // Nothing is left at or before the shown entry, so the index cannot fall back. It stops at 0,
    // on the first survivor, instead of becoming -1.
    QTest::newRow("everything up to the shown one goes")
        << QList<int>{2, 2, 1} << 1 << QList<int>{2} << QList<int>{3} << 0 << false << false;
    // With no entry left the history returns to its empty state: index -1 and neither direction
    // open.
    QTest::newRow("all of it") << QList<int>{2, 3} << 0 << QList<int>{2, 3} << QList<int>{} << -1 << false
                               << false;
}

void tst_NavigationHistory::deletedDisks()
{
    QFETCH(QList<int>, disks);
    QFETCH(int, backs);
    QFETCH(QList<int>, deleted);
    QFETCH(QList<int>, left);
    QFETCH(int, index);
    QFETCH(bool, back);
    QFETCH(bool, forward);
    NavigationHistory history;
    // Place i + 1 marks the original position, so the list of places left tells which entries
    // survived.
    for (int i = 0; i < disks.size(); ++i)
        history.record({disk(disks[i]), 3, i + 1});
    for (int i = 0; i < backs; ++i)
        QVERIFY(history.back());
    QList<vdEngine::IDiskItem*> gone;
    for (int d : deleted)
        gone << disk(d);
    history.dropDisks(gone);
    QCOMPARE(values(history), left);
    QCOMPARE(history.index(), index);
    QCOMPARE(history.canGoBack(), back);
    QCOMPARE(history.canGoForward(), forward);
    for (int i = 0; i < history.size(); ++i)
        QVERIFY(!gone.contains(history.at(i).disk));
}

void tst_NavigationHistory::samePlaceTwice_data()
{
    QTest::addColumn<HistoryEntry>("first");
    QTest::addColumn<HistoryEntry>("second");
    // Size 1 means that the second record was taken for the same place as the first; size 2 means
    // that both were kept.
    QTest::addColumn<int>("size");
    const auto group = [](int n) { return reinterpret_cast<vdEngine::IGroupItem*>(quintptr(0x1000 * n)); };
    QTest::newRow("same folder") << HistoryEntry{disk(1), 3, 7} << HistoryEntry{disk(1), 3, 7} << 1;
    QTest::newRow("same page") << HistoryEntry{nullptr, HistoryEntry::Page, 1}
                               << HistoryEntry{nullptr, HistoryEntry::Page, 1} << 1;
    QTest::newRow("same group") << HistoryEntry{nullptr, HistoryEntry::Group, 0, group(1)}
                                << HistoryEntry{nullptr, HistoryEntry::Group, 0, group(1)} << 1;
    // Disk and value agree and the kinds differ, so comparing ids without the kind would wrongly
    // join these two.
    QTest::newRow("folder and file of one id")
        << HistoryEntry{disk(1), 3, 7} << HistoryEntry{disk(1), 4, 7} << 2;
    QTest::newRow("one id on two disks") << HistoryEntry{disk(1), 3, 7} << HistoryEntry{disk(2), 3, 7} << 2;
    // Disk, kind and value are equal here. The group pointer alone tells the entries apart.
    QTest::newRow("two groups") << HistoryEntry{nullptr, HistoryEntry::Group, 0, group(1)}
                                << HistoryEntry{nullptr, HistoryEntry::Group, 0, group(2)} << 2;
    QTest::newRow("two pages") << HistoryEntry{nullptr, HistoryEntry::Page, 0}
                               << HistoryEntry{nullptr, HistoryEntry::Page, 1} << 2;
}

void tst_NavigationHistory::samePlaceTwice()
{
    QFETCH(HistoryEntry, first);
    QFETCH(HistoryEntry, second);
    QFETCH(int, size);
    NavigationHistory history;
    history.record(first);
    history.record(second);
    QCOMPARE(history.size(), size);
    QCOMPARE(history.index(), size - 1);
    QVERIFY(*history.current() == second);
    // Back to the first place and recording it again leaves Forward where it was.
    if (size == 2) {
        QVERIFY(history.back());
        // The place equals the current entry, so nothing is cut. Any other place would have
        // dropped the second entry.
        history.record(first);
        QCOMPARE(history.size(), 2);
        QVERIFY(history.canGoForward());
    }
}

// Removing the first group leaves folder, folder, group(2). The two equal folders then merge, so
// the index falls by one for the group and by one for the merge, from 3 to 1.
void tst_NavigationHistory::deletedGroupsMergeNeighbours()
{
    const auto group = [](int n) { return reinterpret_cast<vdEngine::IGroupItem*>(quintptr(0x1000 * n)); };
    NavigationHistory history;
    history.record({disk(1), 3, 1});
    history.record({nullptr, HistoryEntry::Group, 0, group(1)});
    history.record({disk(1), 3, 1});
    history.record({nullptr, HistoryEntry::Group, 0, group(2)});
    history.dropGroups({group(1)});
    // The folder twice in a row became one entry; the index stays on the shown group.
    QCOMPARE(history.size(), 2);
    QCOMPARE(history.index(), 1);
    QCOMPARE(history.current()->group, group(2));
    // One Back reaches the folder and no further Back is possible, which shows that no duplicate
    // is left behind it.
    QVERIFY(history.back());
    QVERIFY(!history.canGoBack());
    QCOMPARE(history.current()->value, 1);
}

// The callback gives the new id of an entry, or -1 when its target is gone. Two of the six entries
// go, one of them before the shown one, so the index moves from 4 to 3.
void tst_NavigationHistory::updatedDiskMovesItsEntries()
{
    NavigationHistory history;
    history.record({disk(1), HistoryEntry::Folder, 1}); // its path is gone
    history.record({disk(2), HistoryEntry::Folder, 1}); // another disk: untouched
    history.record({disk(1), HistoryEntry::File, 2});   // moves to id 5
    history.record({disk(1), HistoryEntry::Disk, 0});   // the disk's root stays
    history.record({disk(1), HistoryEntry::Folder, 3}); // moves to id 1, shown
    history.record({disk(1), HistoryEntry::File, 4});   // gone
    QVERIFY(history.back());
    QList<HistoryEntry> asked;
    history.remapDisk(disk(1), [&asked](const HistoryEntry& entry) {
        asked << entry;
        const QHash<int, int> folders{{3, 1}};
        const QHash<int, int> files{{2, 5}};
        // Folders and files are looked up in separate tables, because one number can name both. An
        // id missing from its table gives -1: folder 1 and file 4 are dropped, file 2 becomes 5
        // and folder 3 becomes 1.
        return (entry.kind == HistoryEntry::Folder ? folders : files).value(entry.value, -1);
    });
    // Only the disk's folder and file entries are asked for, in history order.
    QCOMPARE(asked.size(), 4);
    QCOMPARE(asked.first().value, 1);
    QCOMPARE(asked.last().value, 4);
    QCOMPARE(values(history), (QList<int>{1, 5, 0, 1}));
    QCOMPARE(history.at(0).disk, disk(2));
    QCOMPARE(history.index(), 3);
    QCOMPARE(history.current()->kind, int(HistoryEntry::Folder));
    QVERIFY(!history.canGoForward());
}

// Archive entries of the updated disk are dropped without asking the callback, while those of
// other disks stay.
void tst_NavigationHistory::updatedDiskDropsItsArchiveEntries()
{
    NavigationHistory history;
    history.record({disk(1), HistoryEntry::File, 2});  // moves to id 7
    history.record({disk(1), HistoryEntry::Entry, 2}); // a new scan numbers entries anew: gone
    history.record({disk(2), HistoryEntry::Entry, 2}); // another disk: kept
    history.record({disk(1), HistoryEntry::Entry, 0}); // gone, and it was shown
    QList<HistoryEntry> asked;
    history.remapDisk(disk(1), [&asked](const HistoryEntry& entry) {
        asked << entry;
        // A fixed valid id for whatever is asked: an archive entry passed to the callback by
        // mistake would survive as 7 and spoil the counts below.
        return 7;
    });
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().kind, int(HistoryEntry::File));
    QCOMPARE(history.size(), 2);
    QCOMPARE(history.at(0).value, 7);
    QCOMPARE(history.at(1).disk, disk(2));
    QCOMPARE(history.at(1).kind, int(HistoryEntry::Entry));
    // The shown entry was the last of four and is gone, so the index falls back to the nearest one
    // left before it.
    QCOMPARE(history.index(), 1);
}

// Creates no application object; the history needs neither an event loop nor widgets.
QTEST_APPLESS_MAIN(tst_NavigationHistory)
#include "tst_navigationhistory.moc"
