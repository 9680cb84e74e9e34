// The disk page over a real disk: folders above files in every sort state, selections the page
// makes itself record no history, descending and climbing through the address bar, notes, and a
// deleted disk.
#include "PageTestHelpers.h"
#include "RecordingMainWindow.h"
#include "ViewsFixture.h"
#include "uikit/CNavigationTree.h"
#include "views/CAddressBar.h"
#include "views/CAddressItem.h"
#include "views/CDiskPage.h"

#include <QHeaderView>
#include <QTest>

using namespace fixtures;

class TestDiskPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void foldersAboveFiles_data();
    void foldersAboveFiles();
    void selectionFromElsewhereRecordsNoHistory();
    void userSelectionRecordsHistory();
    void descendAndClimb();
    void emptyDisk();
    void noteIcons();
    void deletedDiskEmptiesThePage();

private:
    QTemporaryDir m_dir;
    vdEngine::IDiskItem* m_disk = nullptr;
};

void TestDiskPage::initTestCase()
{
    QVERIFY(views::startCatalogue(m_dir));
    m_disk = addDisk(*engine, nullptr, "Content",
                     {folder("beta", {file("in beta", 100), folder("inner", {file("deep.txt", 3)})}),
                      folder("Alpha", {file("in alpha", 1)}), folder("gamma", {file("in gamma", 10)}),
                      file("z.txt", 5), file("A.txt", 50), file("m.txt", 1)});
    QVERIFY(m_disk);
}

void TestDiskPage::foldersAboveFiles_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QStringList>("order");
    const QStringList natural{"beta", "Alpha", "gamma", "z.txt", "A.txt", "m.txt"};
    QTest::newRow("natural") << QList<int>{} << natural;
    QTest::newRow("name ascending") << QList<int>{0}
                                    << QStringList{"Alpha", "beta", "gamma", "A.txt", "m.txt", "z.txt"};
    QTest::newRow("name descending") << QList<int>{0, 0}
                                     << QStringList{"gamma", "beta", "Alpha", "z.txt", "m.txt", "A.txt"};
    QTest::newRow("back to natural") << QList<int>{0, 0, 0} << natural;
    QTest::newRow("size ascending") << QList<int>{2}
                                    << QStringList{"Alpha", "gamma", "beta", "m.txt", "z.txt", "A.txt"};
    QTest::newRow("size descending") << QList<int>{2, 2}
                                     << QStringList{"beta", "gamma", "Alpha", "A.txt", "z.txt", "m.txt"};
    QTest::newRow("note column") << QList<int>{1} << natural;
}

void TestDiskPage::foldersAboveFiles()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QStringList, order);
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.resize(600, 400);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.showDiskContent(m_disk, -1, nullptr);
    for (int column : clicks)
        views::clickHeader(page.list(), column);
    QCOMPARE(views::rowNames(page.list()), order);
    // A new listing in the same sort state comes out the same.
    page.showDiskContent(m_disk, -1, nullptr);
    QCOMPARE(views::rowNames(page.list()), order);
    QCOMPARE(window.status(), QString("Total folders:  3  files:  3    "));
}

void TestDiskPage::selectionFromElsewhereRecordsNoHistory()
{
    // As a search hit opens a file: its folder's path loaded, the folder listed with the file.
    const int beta = engine->folderFirstFolder(m_disk, -1);
    const int firstFile = engine->folderFirstFile(m_disk, beta);
    engine->loadPathToFile(m_disk, firstFile);
    vdEngine::IFileItem* file = engine->fileAt(m_disk, firstFile);
    QCOMPARE(file->name(), QString("in beta"));
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.showDiskContent(m_disk, beta, file);
    QVERIFY(page.list()->currentItem());
    QCOMPARE(page.list()->currentItem()->text(0), QString("in beta"));
    QCOMPARE(window.count("addHistory"), 0);
    QCOMPARE(window.calls.last(), QString("enableNoteCommands"));
    QCOMPARE(page.currentDisk(), m_disk);
    QCOMPARE(page.addressBar()->folderIds(), std::vector<int>{beta});
}

void TestDiskPage::userSelectionRecordsHistory()
{
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.showDiskContent(m_disk, -1, nullptr);
    QCOMPARE(window.calls.last(), QString("disableItemCommands"));
    QTreeWidgetItem* row = views::rowNamed(page.list(), "A.txt");
    page.list()->setCurrentItem(row);
    QCOMPARE(window.history.size(), 1);
    QCOMPARE(window.history.first().kind, 4);
    QCOMPARE(window.history.first().value, engine->folderFirstFile(m_disk, -1) + 1);
    QVERIFY(window.calls.contains("enableNoteCommands"));
}

void TestDiskPage::descendAndClimb()
{
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.showDiskContent(m_disk, -1, nullptr);
    // A file row does nothing.
    emit page.list()->itemDoubleClicked(views::rowNamed(page.list(), "z.txt"), 0);
    QCOMPARE(page.list()->topLevelItemCount(), 6);

    emit page.list()->itemDoubleClicked(views::rowNamed(page.list(), "beta"), 0);
    QCOMPARE(views::rowNames(page.list()), QStringList({"inner", "in beta"}));
    QCOMPARE(window.status(), QString("Total folders:  1  files:  1    "));
    emit page.list()->itemDoubleClicked(views::rowNamed(page.list(), "inner"), 0);
    QCOMPARE(views::rowNames(page.list()), QStringList({"deep.txt"}));
    QCOMPARE(page.addressBar()->folderIds().size(), size_t(2));
    QCOMPARE(window.count("addHistory"), 0);

    // The "beta" button lists beta again; the disk button the root.
    CAddressBar* bar = page.addressBar();
    qobject_cast<CAddressItemPro*>(bar->widgetForAction(bar->actions().at(1)))->click();
    QCOMPARE(views::rowNames(page.list()), QStringList({"inner", "in beta"}));
    qobject_cast<CAddressItemPro*>(bar->widgetForAction(bar->actions().at(0)))->click();
    QCOMPARE(page.list()->topLevelItemCount(), 6);
    QCOMPARE(page.addressBar()->folderIds().size(), size_t(0));
}

void TestDiskPage::emptyDisk()
{
    vdEngine::IDiskItem* empty = addDisk(*engine, nullptr, "Empty", {});
    QVERIFY(empty);
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.showDiskContent(empty, -1, nullptr);
    QCOMPARE(page.list()->topLevelItemCount(), 0);
    QCOMPARE(window.status(), QString("Total folders:  0  files:  0    "));
    QCOMPARE(window.calls.last(), QString("disableItemCommands"));
}

void TestDiskPage::noteIcons()
{
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.showDiskContent(m_disk, -1, nullptr);
    QTreeWidgetItem* row = views::rowNamed(page.list(), "m.txt");
    QVERIFY(row->icon(1).isNull());
    page.list()->setCurrentItem(row);
    vdEngine::IFileItem* file = engine->fileAt(m_disk, window.itemValue(row));
    file->setNote("remember");
    page.applyNoteOfCurrentRow();
    QVERIFY(!row->icon(1).isNull());
    file->setNote(QString());
    page.refreshNoteIcon(row, file);
    QVERIFY(row->icon(1).isNull());
    // Nothing to refresh from: the row stays as it is.
    page.refreshNoteIcon(row, nullptr);
    QVERIFY(row->icon(1).isNull());
}

void TestDiskPage::deletedDiskEmptiesThePage()
{
    vdEngine::IDiskItem* doomed = addDisk(*engine, nullptr, "Doomed", {folder("f", {file("x")}), file("y")});
    vdEngine::IDiskItem* kept = addDisk(*engine, nullptr, "Kept", {file("k")});
    QVERIFY(doomed && kept);
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.show();
    page.showDiskContent(doomed, -1, nullptr);
    page.forgetDisks({kept});
    QCOMPARE(page.list()->topLevelItemCount(), 2);
    QVERIFY(engine->deleteDisk(doomed));
    page.forgetDisks({doomed});
    QCOMPARE(page.list()->topLevelItemCount(), 0);
    QVERIFY(!page.currentDisk());
    QVERIFY(!page.addressBar()->disk());
    QCOMPARE(window.status(), QString("Total folders:  0  files:  0    "));
}

QTEST_MAIN(TestDiskPage)
#include "tst_diskpage.moc"
