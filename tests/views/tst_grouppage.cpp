// The group page over a real catalogue: listing, the three-state header sort, sub-groups above the
// disks, the totals after a delete, the row refresh after the property dialog, notes, the context
// menu.
#include "PageTestHelpers.h"
#include "RecordingMainWindow.h"
#include "ViewsFixture.h"
#include "views/CGroupPage.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QTimer>

using namespace fixtures;

namespace {
// The shift is done on a qint64, so products such as 4 * GiB stay 64-bit. With a plain int, 4 *
// 2^30 would overflow before it reached file().
constexpr qint64 GiB = qint64(1) << 30;
}

// The test functions share one catalogue, filled by initTestCase, and each builds its own window
// and page over it. Groups added by one function stay for the later ones, so a new test should
// work in a group of its own and not expect an exact list of the root.
class TestGroupPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sortCycle_data();
    void sortCycle();
    void subGroupsAboveDisks_data();
    void subGroupsAboveDisks();
    void subGroupRow();
    void emptyGroupTotal();
    void selectAndOpen();
    void totalsAfterDelete();
    void refreshCurrentRowInSortedList();
    void noteIconFollowsTheNote();
    void contextMenuNeedsCurrentRow();

private:
    // A member and not a local of initTestCase, because QTemporaryDir removes its directory when
    // destroyed and the catalogue has to outlast that function.
    QTemporaryDir m_dir;
    // Holds the four disks of initTestCase. The expected orders and the total of 4 in
    // selectAndOpen depend on exactly these, so other tests must not add to it or delete from it.
    vdEngine::IGroupItem* m_sorting = nullptr;
    // Stays without disks and sub-groups, as emptyGroupTotal expects no rows and a total of 0.
    vdEngine::IGroupItem* m_other = nullptr;
};

void TestGroupPage::initTestCase()
{
    // A failure here or below ends the run: Qt Test skips the test functions when initTestCase
    // fails.
    QVERIFY(views::startCatalogue(m_dir));
    m_sorting = addGroup(*engine, nullptr, "sorting");
    m_other = addGroup(*engine, nullptr, "other");
    QVERIFY(m_sorting && m_other);
    // Added in this order (the natural order); by name case is ignored, B before b as a tie; sizes
    // across 4 GiB.
    QVERIFY(addDisk(*engine, m_sorting, "b", {file("x", 6 * GiB)}));
    // One byte above B, so the pair also checks that close large sizes are told apart. Cut to 32
    // bits the sizes would be B 0, C 1, a 10 and b 2^31, giving B, C, a, b instead of the expected
    // a, B, C, b.
    QVERIFY(addDisk(*engine, m_sorting, "C", {file("x", 4 * GiB + 1)}));
    QVERIFY(addDisk(*engine, m_sorting, "B", {file("x", 4 * GiB)}));
    QVERIFY(addDisk(*engine, m_sorting, "a", {file("x", 10)}));
}

void TestGroupPage::sortCycle_data()
{
    // The header columns clicked one after another on a fresh page: 0 is the name, 1 the note, 2
    // the size. No clicks leaves the order of adding.
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<bool>("indicator");
    QTest::newRow("listed") << QList<int>{} << QStringList{"b", "C", "B", "a"} << false;
    // "b" was added before "B", so a stable sort that merely ignored case would leave "b" first.
    // The expected "B", "b" needs a tie-break in the comparison itself, and descending turns that
    // pair round as well.
    QTest::newRow("name ascending") << QList<int>{0} << QStringList{"a", "B", "b", "C"} << true;
    QTest::newRow("name descending") << QList<int>{0, 0} << QStringList{"C", "b", "B", "a"} << true;
    QTest::newRow("name, back to natural") << QList<int>{0, 0, 0} << QStringList{"b", "C", "B", "a"} << false;
    QTest::newRow("natural, name again ascending")
        << QList<int>{0, 0, 0, 0} << QStringList{"a", "B", "b", "C"} << true;
    // 64-bit sizes: cut to 32 bits, 4 GiB would sort as 0.
    QTest::newRow("size ascending") << QList<int>{2} << QStringList{"a", "B", "C", "b"} << true;
    QTest::newRow("size descending") << QList<int>{2, 2} << QStringList{"b", "C", "B", "a"} << true;
    // A click on another column starts its cycle at ascending; the descending state of the name
    // column is not carried over.
    QTest::newRow("size after name descending")
        << QList<int>{0, 0, 2} << QStringList{"a", "B", "C", "b"} << true;
    QTest::newRow("note column ignored") << QList<int>{1} << QStringList{"b", "C", "B", "a"} << false;
    // The two note clicks must not advance the name's cycle either: counted as name clicks they
    // would make three in all, and the list would be back at b, C, B, a without an indicator.
    QTest::newRow("note column keeps name order")
        << QList<int>{0, 1, 1} << QStringList{"a", "B", "b", "C"} << true;
}

void TestGroupPage::sortCycle()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QStringList, order);
    QFETCH(bool, indicator);
    // Declared before the page, so it is destroyed after it and the pointer the page was given
    // stays valid for the page's whole life.
    RecordingMainWindow window;
    CGroupPage page(&window);
    page.resize(600, 400);
    page.show();
    // The header clicks are sent to real positions, so the page gets a fixed size and is on screen
    // before the first one.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.showGroupDisks(m_sorting, nullptr);
    for (int column : clicks)
        views::clickHeader(page.list(), column);
    QCOMPARE(views::rowNames(page.list()), order);
    QCOMPARE(page.list()->header()->isSortIndicatorShown(), indicator);
    // A new listing keeps the order in force.
    page.showGroupDisks(m_sorting, nullptr);
    QCOMPARE(views::rowNames(page.list()), order);
}

void TestGroupPage::subGroupsAboveDisks_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("natural") << QList<int>{} << QStringList{"zeta", "Alpha", "Z disk", "a disk"};
    // The disks also show that case is ignored: compared by character code, "Z disk" would come
    // before "a disk".
    QTest::newRow("name ascending") << QList<int>{0} << QStringList{"Alpha", "zeta", "a disk", "Z disk"};
    QTest::newRow("name descending") << QList<int>{0, 0} << QStringList{"zeta", "Alpha", "Z disk", "a disk"};
    // Groups have no size: they keep their names' order.
    QTest::newRow("size ascending") << QList<int>{2} << QStringList{"Alpha", "zeta", "Z disk", "a disk"};
    // "Z disk" has 1 byte and "a disk" 2, so descending puts "a disk" first. The groups follow the
    // direction too, by name: zeta, then Alpha.
    QTest::newRow("size descending") << QList<int>{2, 2} << QStringList{"zeta", "Alpha", "a disk", "Z disk"};
}

void TestGroupPage::subGroupsAboveDisks()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QStringList, order);
    // The function runs once for each data row. The static pointer lets the first run build the
    // group and the later ones reuse it, instead of adding another "parent" to the shared
    // catalogue every time.
    static vdEngine::IGroupItem* parent = nullptr;
    if (!parent) {
        parent = addGroup(*engine, nullptr, "parent");
        QVERIFY(parent);
        QVERIFY(addGroup(*engine, parent, "zeta"));
        QVERIFY(addGroup(*engine, parent, "Alpha"));
        QVERIFY(addDisk(*engine, parent, "Z disk", {file("x", 1)}));
        QVERIFY(addDisk(*engine, parent, "a disk", {file("x", 2)}));
    }
    RecordingMainWindow window;
    CGroupPage page(&window);
    page.resize(600, 400);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.showGroupDisks(parent, nullptr);
    for (int column : clicks)
        views::clickHeader(page.list(), column);
    QCOMPARE(views::rowNames(page.list()), order);
    // Only disks are counted.
    QCOMPARE(window.status(), QString("Total disks:  2    "));
}

void TestGroupPage::subGroupRow()
{
    vdEngine::IGroupItem* top = addGroup(*engine, nullptr, "top");
    vdEngine::IGroupItem* sub = addGroup(*engine, top, "sub");
    vdEngine::IDiskItem* disk = addDisk(*engine, top, "top disk", {file("x")});
    QVERIFY(top && sub && disk);
    // A null group puts the disk at the root, for the root listing at the end of this test.
    QVERIFY(addDisk(*engine, nullptr, "a root disk", {file("x")}));
    RecordingMainWindow window;
    CGroupPage page(&window);
    page.showGroupDisks(top, nullptr);
    QCOMPARE(views::rowNames(page.list()), QStringList({"sub", "top disk"}));
    // A sub-group is current: the window's disk commands stay off and there is no current disk.
    page.list()->setCurrentItem(page.list()->topLevelItem(0));
    QCOMPARE(window.calls.last(), QString("disableItemCommands"));
    QVERIFY(!page.currentDisk());
    // Enter and a double click open it as the navigation tree would.
    window.calls.clear();
    // The signal is emitted directly, so the double click needs no visible row, while Enter goes
    // through the list's key handling. The two equal entries expected below are one from each way.
    emit page.list()->itemDoubleClicked(page.list()->topLevelItem(0), 0);
    QTest::keyClick(page.list(), Qt::Key_Return);
    QCOMPARE(window.calls, QStringList({"openGroup:sub", "openGroup:sub"}));
    // Its context menu is the page's own, not the window's disk menu.
    bool menuShown = false;
    // The menu blocks in its own event loop while it is open. The timer must be set before the
    // request, as it fires inside that loop and closes the menu; otherwise the emit below would
    // not return.
    QTimer::singleShot(0, [&menuShown] {
        if (QWidget* menu = QApplication::activePopupWidget()) {
            menuShown = true;
            menu->close();
        }
    });
    emit page.list()->customContextMenuRequested(QPoint(5, 5));
    QVERIFY(menuShown);
    QCOMPARE(window.count("showDiskMenu"), 0);
    // Removing "the current disk" while a sub-group is current removes nothing.
    page.removeCurrentRow();
    QCOMPARE(views::rowNames(page.list()), QStringList({"sub", "top disk"}));
    QCOMPARE(window.status(), QString("Total disks:  1    "));
    // The root lists the top-level groups above its disks.
    page.showRootDisks(nullptr);
    // Tests that ran before have left their own groups at the root, so the list is checked for
    // "top" and for its last row, not as a whole.
    const QStringList root = views::rowNames(page.list());
    QVERIFY(root.contains("top"));
    QCOMPARE(root.last(), QString("a root disk"));
}

void TestGroupPage::emptyGroupTotal()
{
    RecordingMainWindow window;
    CGroupPage page(&window);
    page.showGroupDisks(m_other, nullptr);
    QCOMPARE(page.list()->topLevelItemCount(), 0);
    QCOMPARE(window.status(), QString("Total disks:  0    "));
    QVERIFY(!page.currentDisk());
}

void TestGroupPage::selectAndOpen()
{
    RecordingMainWindow window;
    CGroupPage page(&window);
    vdEngine::IDiskItem* selected = nullptr;
    // The fixture keeps pointers to groups, not disks, so the disk is looked up by name. The
    // caller owns the iterator, hence the unique_ptr.
    std::unique_ptr<vdEngine::Iterator<vdEngine::IDiskItem>> it(engine->diskIterator(m_sorting));
    for (it->first(); it->isValid(); it->next()) {
        if (it->current()->name() == "C")
            selected = it->current();
    }
    // The second argument is the disk to make current; with null, as in
    // contextMenuNeedsCurrentRow, no row is current.
    page.showGroupDisks(m_sorting, selected);
    QCOMPARE(page.currentDisk(), selected);
    QCOMPARE(window.status(), QString("Total disks:  4    "));
    QCOMPARE(page.list()->currentItem()->text(2), selected->sizeText());
    window.calls.clear();
    emit page.list()->itemDoubleClicked(page.list()->currentItem(), 0);
    QCOMPARE(window.calls, QStringList{"openDisk:C"});
}

void TestGroupPage::totalsAfterDelete()
{
    vdEngine::IGroupItem* group = addGroup(*engine, nullptr, "deleting");
    vdEngine::IDiskItem* one = addDisk(*engine, group, "del one", {file("x")});
    vdEngine::IDiskItem* two = addDisk(*engine, group, "del two", {file("x")});
    vdEngine::IDiskItem* three = addDisk(*engine, group, "del three", {file("x")});
    QVERIFY(one && two && three);
    RecordingMainWindow window;
    CGroupPage page(&window);
    page.show();
    page.showGroupDisks(group, two);

    // The engine deletes first and the page is told afterwards, so the row has to go and the total
    // has to fall from 3 to 2 when the disk is no longer in the catalogue.
    QVERIFY(engine->deleteDisk(two));
    page.removeCurrentRow();
    QCOMPARE(views::rowNames(page.list()), QStringList({"del one", "del three"}));
    QCOMPARE(window.status(), QString("Total disks:  2    "));

    // A whole-group delete elsewhere reports its disks: their rows go, the total follows.
    QVERIFY(engine->deleteDisk(three));
    // Unlike removeCurrentRow, this finds the rows by the disks passed in, whichever row is
    // current.
    page.forgetDisks({three});
    QCOMPARE(views::rowNames(page.list()), QStringList({"del one"}));
    QCOMPARE(window.status(), QString("Total disks:  1    "));
}

void TestGroupPage::refreshCurrentRowInSortedList()
{
    vdEngine::IGroupItem* group = addGroup(*engine, nullptr, "renaming");
    vdEngine::IDiskItem* m = addDisk(*engine, group, "m", {file("x", 5)});
    QVERIFY(addDisk(*engine, group, "k", {file("x", 1)}));
    QVERIFY(addDisk(*engine, group, "p", {file("x", 9)}));
    QVERIFY(m);
    RecordingMainWindow window;
    CGroupPage page(&window);
    page.resize(600, 400);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.showGroupDisks(group, m);
    views::clickHeader(page.list(), 0);
    QCOMPARE(views::rowNames(page.list()), QStringList({"k", "m", "p"}));

    // The property dialog renamed the disk and "open Note" gave it a note.
    QVERIFY(engine->renameDisk(m, "z") >= 0);
    m->setNote("a note");
    page.refreshCurrentRow(2);
    QCOMPARE(views::rowNames(page.list()), QStringList({"k", "p", "z"}));
    QCOMPARE(page.currentDisk(), m);
    QVERIFY(!page.list()->currentItem()->icon(1).isNull());

    // Unchanged name: the row stays in the list, still current.
    page.refreshCurrentRow(-2);
    QCOMPARE(views::rowNames(page.list()), QStringList({"k", "p", "z"}));
    QCOMPARE(page.currentDisk(), m);
}

void TestGroupPage::noteIconFollowsTheNote()
{
    vdEngine::IGroupItem* group = addGroup(*engine, nullptr, "notes");
    vdEngine::IDiskItem* disk = addDisk(*engine, group, "noted", {file("x")}, "first note");
    QVERIFY(disk);
    RecordingMainWindow window;
    CGroupPage page(&window);
    page.showGroupDisks(group, disk);
    QVERIFY(!page.list()->currentItem()->icon(1).isNull());
    // The note editor cleared the note.
    disk->setNote(QString());
    // The note was changed on the disk itself, so the row's icon in column 1 is brought up to date
    // by this call.
    page.applyNoteOfCurrentRow();
    QVERIFY(page.list()->currentItem()->icon(1).isNull());
    // A fresh listing agrees.
    page.showGroupDisks(group, disk);
    QVERIFY(page.list()->currentItem()->icon(1).isNull());
}

void TestGroupPage::contextMenuNeedsCurrentRow()
{
    RecordingMainWindow window;
    CGroupPage page(&window);
    page.showGroupDisks(m_sorting, nullptr);
    // The list has four rows but none is current. The request below must then do nothing, even
    // though its position lies inside the list: the current row decides, not the point.
    QVERIFY(!page.list()->currentItem());
    emit page.list()->customContextMenuRequested(QPoint(5, 5));
    QCOMPARE(window.count("showDiskMenu"), 0);
    page.list()->setCurrentItem(page.list()->topLevelItem(0));
    QCOMPARE(window.count("enableItemCommands"), 1);
    emit page.list()->customContextMenuRequested(QPoint(5, 5));
    // No timer is needed to close a menu here, as the recording window just notes the call.
    QCOMPARE(window.count("showDiskMenu"), 1);
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestGroupPage)
#include "tst_grouppage.moc"
