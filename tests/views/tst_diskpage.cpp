// The disk page over a real disk: folders above files in every sort state, selections the page
// makes itself record no history, descending and climbing through the address bar and Backspace,
// the Modified and Type columns, header titles for screen readers, the column menu, notes, and a
// deleted disk.
#include "PageTestHelpers.h"
#include "RecordingMainWindow.h"
#include "ViewsFixture.h"
#include "views/CAddressBar.h"
#include "views/CAddressItem.h"
#include "views/CDiskPage.h"
#include "views/DiskContentModel.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeView>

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
    void backspaceGoesUp();
    void modifiedAndTypeColumns();
    void headersReadByTitle();
    void headerMenuHidesColumns();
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
                      file("z.txt", 5, QDateTime(QDate(2024, 1, 2), QTime(3, 4))), file("A.txt", 50),
                      file("m.txt", 1, QDateTime(QDate(2020, 5, 6), QTime(7, 8)))});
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
    // No date sorts first; folders have none here and keep their order.
    QTest::newRow("modified ascending")
        << QList<int>{3} << QStringList{"beta", "Alpha", "gamma", "A.txt", "m.txt", "z.txt"};
    QTest::newRow("modified descending")
        << QList<int>{3, 3} << QStringList{"beta", "Alpha", "gamma", "z.txt", "m.txt", "A.txt"};
    // All three are plain text: by type, then by name.
    QTest::newRow("type ascending") << QList<int>{4}
                                    << QStringList{"Alpha", "beta", "gamma", "A.txt", "m.txt", "z.txt"};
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
    QVERIFY(page.list()->currentIndex().isValid());
    QCOMPARE(views::currentName(page.list()), QString("in beta"));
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
    page.list()->setCurrentIndex(views::indexNamed(page.list(), "A.txt"));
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
    emit page.list()->doubleClicked(views::indexNamed(page.list(), "z.txt"));
    QCOMPARE(page.model()->rowCount(), 6);

    emit page.list()->doubleClicked(views::indexNamed(page.list(), "beta"));
    QCOMPARE(views::rowNames(page.list()), QStringList({"inner", "in beta"}));
    QCOMPARE(window.status(), QString("Total folders:  1  files:  1    "));
    emit page.list()->doubleClicked(views::indexNamed(page.list(), "inner"));
    QCOMPARE(views::rowNames(page.list()), QStringList({"deep.txt"}));
    QCOMPARE(page.addressBar()->folderIds().size(), size_t(2));
    QCOMPARE(window.count("addHistory"), 0);

    // The "beta" button lists beta again; the disk button the root.
    CAddressBar* bar = page.addressBar();
    qobject_cast<CAddressItemPro*>(bar->widgetForAction(bar->actions().at(1)))->click();
    QCOMPARE(views::rowNames(page.list()), QStringList({"inner", "in beta"}));
    qobject_cast<CAddressItemPro*>(bar->widgetForAction(bar->actions().at(0)))->click();
    QCOMPARE(page.model()->rowCount(), 6);
    QCOMPARE(page.addressBar()->folderIds().size(), size_t(0));
}

void TestDiskPage::backspaceGoesUp()
{
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.show();
    page.showDiskContent(m_disk, -1, nullptr);
    emit page.list()->doubleClicked(views::indexNamed(page.list(), "beta"));
    emit page.list()->doubleClicked(views::indexNamed(page.list(), "inner"));
    const std::vector<int> path = page.addressBar()->folderIds();
    QCOMPARE(path.size(), size_t(2));

    // From the deepest folder to its parent: the folder left is the current row.
    QTest::keyClick(page.list(), Qt::Key_Backspace);
    QCOMPARE(views::rowNames(page.list()), QStringList({"inner", "in beta"}));
    QCOMPARE(views::currentName(page.list()), QString("inner"));
    QCOMPARE(page.addressBar()->folderIds(), std::vector<int>{path.front()});
    QCOMPARE(page.currentFolder(), path.front());
    // From a top-level folder to the root.
    QTest::keyClick(page.list(), Qt::Key_Backspace);
    QCOMPARE(page.model()->rowCount(), 6);
    QCOMPARE(views::currentName(page.list()), QString("beta"));
    QCOMPARE(page.addressBar()->folderIds().size(), size_t(0));
    QCOMPARE(page.currentFolder(), -1);
    // At the root there is nowhere to go.
    QTest::keyClick(page.list(), Qt::Key_Backspace);
    QCOMPARE(page.model()->rowCount(), 6);
    QCOMPARE(page.currentDisk(), m_disk);
    // Climbing is not a selection of the user's.
    QCOMPARE(window.count("addHistory"), 0);
    QCOMPARE(window.calls.last(), QString("enableNoteCommands"));
}

void TestDiskPage::modifiedAndTypeColumns()
{
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.showDiskContent(m_disk, -1, nullptr);
    const QModelIndex file = views::indexNamed(page.list(), "z.txt");
    const QModelIndex folder = views::indexNamed(page.list(), "beta");
    QCOMPARE(file.siblingAtColumn(DiskContentModel::ModifiedColumn).data().toString(),
             QLocale().toString(QDateTime(QDate(2024, 1, 2), QTime(3, 4)), QLocale::ShortFormat));
    // A file without a date shows none rather than a made-up one.
    QCOMPARE(views::indexNamed(page.list(), "A.txt").siblingAtColumn(DiskContentModel::ModifiedColumn).data(),
             QVariant(QString()));
    QCOMPARE(folder.siblingAtColumn(DiskContentModel::TypeColumn).data().toString(), QString("Folder"));
    const QString textType = file.siblingAtColumn(DiskContentModel::TypeColumn).data().toString();
    QVERIFY(!textType.isEmpty());
    QVERIFY(textType != "Folder");
    QCOMPARE(file.siblingAtColumn(DiskContentModel::SizeColumn).data().toString(), QString("5 b"));
}

void TestDiskPage::headersReadByTitle()
{
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.show();
    page.showDiskContent(m_disk, -1, nullptr);
    const QStringList titles{"Name", "Note", "Size", "Modified", "Type"};
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(page.list());
    QVERIFY(list);
    QCOMPARE(list->text(QAccessible::Name), QString("Folders and files"));
    QVERIFY(list->tableInterface());
    QStringList read;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* child = list->child(i);
        if (child && child->role() == QAccessible::ColumnHeader)
            read << child->text(QAccessible::Name);
    }
    QCOMPARE(read, titles);
}

void TestDiskPage::headerMenuHidesColumns()
{
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.resize(600, 400);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.showDiskContent(m_disk, -1, nullptr);
    QHeaderView* header = page.list()->header();
    QStringList offered;
    bool nameLocked = false;
    // The menu runs its own loop: it is read and answered from inside it.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction* action : menu->actions()) {
            offered << action->text();
            if (action->text() == "Name")
                nameLocked = !action->isEnabled() && action->isChecked();
            if (action->text() == "Type")
                action->trigger();
        }
        menu->close();
    });
    emit header->customContextMenuRequested(QPoint(10, 5));
    QCOMPARE(offered, QStringList({"Name", "Note", "Size", "Modified", "Type"}));
    QVERIFY(nameLocked);
    QVERIFY(header->isSectionHidden(DiskContentModel::TypeColumn));
    QVERIFY(!header->isSectionHidden(DiskContentModel::ModifiedColumn));
}

void TestDiskPage::emptyDisk()
{
    vdEngine::IDiskItem* empty = addDisk(*engine, nullptr, "Empty", {});
    QVERIFY(empty);
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.showDiskContent(empty, -1, nullptr);
    QCOMPARE(page.model()->rowCount(), 0);
    QCOMPARE(window.status(), QString("Total folders:  0  files:  0    "));
    QCOMPARE(window.calls.last(), QString("disableItemCommands"));
}

void TestDiskPage::noteIcons()
{
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.showDiskContent(m_disk, -1, nullptr);
    const QModelIndex row = views::indexNamed(page.list(), "m.txt");
    const QModelIndex note = row.siblingAtColumn(DiskContentModel::NoteColumn);
    QVERIFY(note.data(Qt::DecorationRole).value<QIcon>().isNull());
    page.list()->setCurrentIndex(row);
    vdEngine::IFileItem* file = engine->fileAt(m_disk, row.data(ItemRoles::Value).toInt());
    QCOMPARE(file->name(), QString("m.txt"));
    file->setNote("remember");
    page.applyNoteOfCurrentRow();
    QVERIFY(!note.data(Qt::DecorationRole).value<QIcon>().isNull());
    QCOMPARE(note.data(Qt::ToolTipRole).toString(), QString("remember"));
    file->setNote(QString());
    page.refreshNoteIcon(row.row());
    QVERIFY(note.data(Qt::DecorationRole).value<QIcon>().isNull());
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
    QCOMPARE(page.model()->rowCount(), 2);
    QVERIFY(engine->deleteDisk(doomed));
    page.forgetDisks({doomed});
    QCOMPARE(page.model()->rowCount(), 0);
    QVERIFY(!page.currentDisk());
    QVERIFY(!page.addressBar()->disk());
    QCOMPARE(window.status(), QString("Total folders:  0  files:  0    "));
}

QTEST_MAIN(TestDiskPage)
#include "tst_diskpage.moc"
