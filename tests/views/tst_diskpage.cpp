// The disk page over a real disk: folders above files in every sort state, selections the page
// makes itself record no history, descending and climbing through the address bar and Backspace,
// the Modified and Type columns, header titles for screen readers, the column menu, notes, a
// deleted disk, and the real folders and files of a connected disk.
#include "PageTestHelpers.h"
#include "RecordingDesktop.h"
#include "RecordingMainWindow.h"
#include "ViewsFixture.h"
#include "tests/dialogs/DialogFixtures.h"
#include "uikit/ConnectedDisks.h"
#include "views/CAddressBar.h"
#include "views/CAddressItem.h"
#include "views/CDiskPage.h"
#include "views/DiskContentModel.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace fixtures;

// Drives CDiskPage through its list, address bar and actions, and checks the rows, the status text
// and the calls taken down by the recording window and desktop. initTestCase fills one catalogue
// with two disks; Qt Test then runs the slots in the order they are declared, calling a _data slot
// before the test it feeds. Tests make their own window and page but share the engine, the two
// disks and the list of connected disks, so a test that connects a disk empties that list at its
// end. Tests that need a disk to delete or an empty one add their own.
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
    void realItemsOfConnectedDisk_data();
    void realItemsOfConnectedDisk();
    void realItemsFollowTheConnection();
    void realItemsByKeyboard();

private:
    // The connected disk's page with the row of `name` in `folder` (empty: the root) current.
    void showStickRow(CDiskPage& page, const QString& folder, const QString& name);

    QTemporaryDir m_dir;
    // Set by initTestCase. The orders, counts and ids expected by the sort, history and climbing
    // tests are worked out from its tree, so a change to that tree changes them too.
    vdEngine::IDiskItem* m_disk = nullptr;
    // A disk whose files are in m_stickPlace: some of its catalogued names are missing there, a
    // link there, or could never be names on a disk.
    vdEngine::IDiskItem* m_stick = nullptr;
    // The directory around m_stickPlace. It exists in its own right, which lets a test use it as a
    // second place for the same disk, and it is removed with its contents when the test object
    // goes.
    QTemporaryDir m_stickFiles;
    QString m_stickPlace;
};

// A failed check in here makes Qt Test skip the test slots, so they may use m_disk and m_stick
// without checking them again.
void TestDiskPage::initTestCase()
{
    QVERIFY(views::startCatalogue(m_dir));
    // The order written here is the natural order the tests expect. Folders take their size from
    // what they hold: Alpha 1, gamma 10, beta 100 or more.
    m_disk = addDisk(*engine, nullptr, "Content",
                     {folder("beta", {file("in beta", 100), folder("inner", {file("deep.txt", 3)})}),
                      folder("Alpha", {file("in alpha", 1)}), folder("gamma", {file("in gamma", 10)}),
                      file("z.txt", 5, QDateTime(QDate(2024, 1, 2), QTime(3, 4))), file("A.txt", 50),
                      file("m.txt", 1, QDateTime(QDate(2020, 5, 6), QTime(7, 8)))});
    QVERIFY(m_disk);
    // The catalogue's side of the stick. Docs/a.txt and top.txt get real files below, gone.txt
    // gets none and lnd becomes a link, while "a/b" and ".." would lead somewhere else if they
    // were joined to a path as they stand.
    m_stick = addDisk(*engine, nullptr, "Stick",
                      {folder("Docs", {file("a.txt"), file("gone.txt")}), folder("lnd", {file("a.txt")}),
                       file("top.txt"), file("a/b"), file("..")});
    QVERIFY(m_stick);
    QVERIFY(m_stickFiles.isValid());
    // The place lies one level down, so ".." joined to it would name m_stickFiles, a directory
    // that does exist. A refusal of that row therefore cannot be put down to a missing target.
    m_stickPlace = m_stickFiles.path() + "/STICK";
    // Makes STICK and Docs in one call; both must be there before the files are written into them.
    QVERIFY(QDir().mkpath(m_stickPlace + "/Docs"));
    for (const char* name : {"Docs/a.txt", "top.txt"})
        dialogtest::writeFile(m_stickPlace + "/" + name, "x");
    // The link leads to the real Docs, so its target exists and is a folder. What is left to
    // refuse is the link itself.
    QVERIFY(QFile::link(m_stickPlace + "/Docs", m_stickPlace + "/lnd"));
}

// Each row gives the headers to click, by column number, and the order that must result. Clicks on
// one column go from ascending to descending and then back to natural, so {0, 0, 0} ends where {}
// does.
void TestDiskPage::foldersAboveFiles_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QStringList>("order");
    const QStringList natural{"beta", "Alpha", "gamma", "z.txt", "A.txt", "m.txt"};
    QTest::newRow("natural") << QList<int>{} << natural;
    QTest::newRow("name ascending") << QList<int>{0}
                                    << QStringList{"Alpha", "beta", "gamma", "A.txt", "m.txt", "z.txt"};
    // Descending turns the two groups round separately: gamma, beta, Alpha stay above z.txt,
    // m.txt, A.txt. Reversing the whole list would put the files on top.
    QTest::newRow("name descending") << QList<int>{0, 0}
                                     << QStringList{"gamma", "beta", "Alpha", "z.txt", "m.txt", "A.txt"};
    QTest::newRow("back to natural") << QList<int>{0, 0, 0} << natural;
    // Folders come first at 1, 10 and 100 or more, then the files at 1, 5 and 50. So m.txt, with a
    // size of 1, still stands below beta.
    QTest::newRow("size ascending") << QList<int>{2}
                                    << QStringList{"Alpha", "gamma", "beta", "m.txt", "z.txt", "A.txt"};
    QTest::newRow("size descending") << QList<int>{2, 2}
                                     << QStringList{"beta", "gamma", "Alpha", "A.txt", "z.txt", "m.txt"};
    // None of the rows has a note at this point, and a click on this header leaves them in natural
    // order.
    QTest::newRow("note column") << QList<int>{1} << natural;
    // No date sorts first; folders have none here and keep their order.
    QTest::newRow("modified ascending")
        << QList<int>{3} << QStringList{"beta", "Alpha", "gamma", "A.txt", "m.txt", "z.txt"};
    // Turned round, z.txt of 2024 leads m.txt of 2020 and the undated A.txt goes last. The folders
    // tie, and they keep their natural order in this direction too.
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
    // The clicks fall on a page that already lists the disk, and the sort state they leave behind
    // is what the second listing below has to respect.
    for (int column : clicks)
        views::clickHeader(page.list(), column);
    QCOMPARE(views::rowNames(page.list()), order);
    // A new listing in the same sort state comes out the same.
    page.showDiskContent(m_disk, -1, nullptr);
    QCOMPARE(views::rowNames(page.list()), order);
    // The counts cover the listed level alone: beta, Alpha and gamma, and the three files beside
    // them. The folder inner and the files inside folders are left out.
    QCOMPARE(window.status(), QString("Total folders:  3  files:  3    "));
}

void TestDiskPage::selectionFromElsewhereRecordsNoHistory()
{
    // As a search hit opens a file: its folder's path loaded, the folder listed with the file.
    const int beta = engine->folderFirstFolder(m_disk, -1);
    // Ids are found level by level: -1 stands for the root, its first folder is beta, and the
    // first file of beta is "in beta".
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
    // The bar's list holds folders and not the disk itself, so a top-level folder gives one id and
    // the root gives none.
    QCOMPARE(page.addressBar()->folderIds(), std::vector<int>{beta});
}

void TestDiskPage::userSelectionRecordsHistory()
{
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.showDiskContent(m_disk, -1, nullptr);
    // No row is current after a plain listing, and the item commands go off to match. The note
    // commands come on below, once a row is picked.
    QCOMPARE(window.calls.last(), QString("disableItemCommands"));
    page.list()->setCurrentIndex(views::indexNamed(page.list(), "A.txt"));
    QCOMPARE(window.history.size(), 1);
    QCOMPARE(window.history.first().kind, 4);
    // Files of one folder have successive ids in the order they were added. At the root z.txt
    // comes first, so A.txt is that id plus one.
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

    // The signal is emitted directly, so no row is made current on the way down. The check for
    // zero addHistory calls below covers both steps.
    emit page.list()->doubleClicked(views::indexNamed(page.list(), "beta"));
    QCOMPARE(views::rowNames(page.list()), QStringList({"inner", "in beta"}));
    QCOMPARE(window.status(), QString("Total folders:  1  files:  1    "));
    emit page.list()->doubleClicked(views::indexNamed(page.list(), "inner"));
    QCOMPARE(views::rowNames(page.list()), QStringList({"deep.txt"}));
    QCOMPARE(page.addressBar()->folderIds().size(), size_t(2));
    QCOMPARE(window.count("addHistory"), 0);

    // The "beta" button lists beta again; the disk button the root.
    CAddressBar* bar = page.addressBar();
    // Button 0 is the disk and the folders follow from the top down, so 1 is beta. The buttons are
    // fetched from the bar for each click because its contents change with the folder shown.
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
    // A copy, not a reference: the bar's own list shrinks during the climb, while this one keeps
    // the ids of beta and inner to compare with.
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
    // The root is told in two ways, as -1 here and as an empty list in the address bar; both must
    // change together with the rows.
    QCOMPARE(page.currentFolder(), -1);
    // At the root there is nowhere to go.
    QTest::keyClick(page.list(), Qt::Key_Backspace);
    QCOMPARE(page.model()->rowCount(), 6);
    QCOMPARE(page.currentDisk(), m_disk);
    // Climbing is not a selection of the user's.
    QCOMPARE(window.count("addHistory"), 0);
    // The row picked by the climb still switches the note commands on, and the extra Backspace at
    // the root has not switched them off.
    QCOMPARE(window.calls.last(), QString("enableNoteCommands"));
}

void TestDiskPage::modifiedAndTypeColumns()
{
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.showDiskContent(m_disk, -1, nullptr);
    const QModelIndex file = views::indexNamed(page.list(), "z.txt");
    const QModelIndex folder = views::indexNamed(page.list(), "beta");
    // The expected text is built with the same default locale, so the comparison holds whatever
    // date format the machine uses.
    QCOMPARE(file.siblingAtColumn(DiskContentModel::ModifiedColumn).data().toString(),
             QLocale().toString(QDateTime(QDate(2024, 1, 2), QTime(3, 4)), QLocale::ShortFormat));
    // A file without a date shows none rather than a made-up one.
    QCOMPARE(views::indexNamed(page.list(), "A.txt").siblingAtColumn(DiskContentModel::ModifiedColumn).data(),
             QVariant(QString()));
    QCOMPARE(folder.siblingAtColumn(DiskContentModel::TypeColumn).data().toString(), QString("Folder"));
    // The wording of a file's type is left open: some text is enough, as long as it is not the one
    // used for folders.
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
    // The media columns are hidden by default, but the table's columns are the model's.
    const QStringList titles{"Name",       "Note",     "Size",   "Modified", "Type",  "Date taken", "Camera",
                             "Dimensions", "Duration", "Artist", "Album",    "Title", "Pages"};
    // The interface belongs to Qt's accessibility cache, so the test does not delete it.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(page.list());
    QVERIFY(list);
    QCOMPARE(list->text(QAccessible::Name), QString("Folders and files"));
    QVERIFY(list->tableInterface());
    QStringList read;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* child = list->child(i);
        // The children of the table are headers and cells mixed together. The role picks out the
        // column headers, and they must come in column order, hidden ones included.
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
            if (action->isSeparator())
                continue;
            offered << action->text();
            // The Name column has to stay: its entry is ticked but cannot be switched.
            if (action->text() == "Name")
                nameLocked = !action->isEnabled() && action->isChecked();
            // Type starts out visible, so one trigger hides it. The section checks at the end rest
            // on this.
            if (action->text() == "Type")
                action->trigger();
        }
        // Triggering an action from code does not close the menu. Without this call its loop would
        // go on and the emit below would not return.
        menu->close();
    });
    // This comes back once the menu has closed. The timer therefore has to be set before it, and
    // offered and nameLocked can be read after it.
    emit header->customContextMenuRequested(QPoint(10, 5));
    // The media details after the file's own columns, then the grid of previews.
    QCOMPARE(offered,
             QStringList({"Name", "Note", "Size", "Modified", "Type", "Date taken", "Camera", "Dimensions",
                          "Duration", "Artist", "Album", "Title", "Pages", "&Previews"}));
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
    // Nothing to list still gives a full status line, with zeros rather than a blank.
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
    // applyNoteOfCurrentRow takes no row, so m.txt has to be current before it is called.
    page.list()->setCurrentIndex(row);
    // The row carries its file's id under ItemRoles::Value, and fileAt turns that id into the item
    // whose note is changed.
    vdEngine::IFileItem* file = engine->fileAt(m_disk, row.data(ItemRoles::Value).toInt());
    QCOMPARE(file->name(), QString("m.txt"));
    file->setNote("remember");
    page.applyNoteOfCurrentRow();
    QVERIFY(!note.data(Qt::DecorationRole).value<QIcon>().isNull());
    QCOMPARE(note.data(Qt::ToolTipRole).toString(), QString("remember"));
    // Takes the note away again, so the shared disk is left as it was found. This time the page is
    // told the row by number.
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
    // A disk the page does not show goes first: the two rows of Doomed, f and y, must stay.
    page.forgetDisks({kept});
    QCOMPARE(page.model()->rowCount(), 2);
    // The engine deletes the disk first and the page hears of it afterwards, so forgetDisks gets
    // the pointer of a disk that is already deleted.
    QVERIFY(engine->deleteDisk(doomed));
    page.forgetDisks({doomed});
    QCOMPARE(page.model()->rowCount(), 0);
    QVERIFY(!page.currentDisk());
    QVERIFY(!page.addressBar()->disk());
    QCOMPARE(window.status(), QString("Total folders:  0  files:  0    "));
}

void TestDiskPage::showStickRow(CDiskPage& page, const QString& folder, const QString& name)
{
    // Starts from the root whatever the page showed before, so that the folder's row can be found.
    // One double click is enough, as the stick's tree is one folder deep.
    page.showDiskContent(m_stick, -1, nullptr);
    if (!folder.isEmpty())
        emit page.list()->doubleClicked(views::indexNamed(page.list(), folder));
    const QModelIndex row = views::indexNamed(page.list(), name);
    QVERIFY(row.isValid());
    // Comes last because a new listing leaves no row current, and the two disk commands need one.
    page.list()->setCurrentIndex(row);
}

// A row fills either opened and shown or refusal. The test takes an empty refusal to mean that the
// item must open.
void TestDiskPage::realItemsOfConnectedDisk_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("opened");    // under the place; empty when refused
    QTest::addColumn<QStringList>("shown"); // the folder under the place and the selected name
    QTest::addColumn<QString>("refusal");   // part of the message when refused

    QTest::newRow("file at the root") << ""
                                      << "top.txt"
                                      << "top.txt" << QStringList{"", "top.txt"} << "";
    QTest::newRow("folder") << ""
                            << "Docs"
                            << "Docs" << QStringList{"", "Docs"} << "";
    // The slash in "/Docs" is needed because shown[0] is joined straight to the place, while the
    // test puts its own slash before opened.
    QTest::newRow("file in a folder") << "Docs"
                                      << "a.txt"
                                      << "Docs/a.txt" << QStringList{"/Docs", "a.txt"} << "";
    // The expected text begins at /STICK because the directory above it is temporary and has
    // another name in each run.
    QTest::newRow("file gone") << "Docs"
                               << "gone.txt"
                               << "" << QStringList{} << "/STICK/Docs/gone.txt\" is not on the disk now.";
    QTest::newRow("folder now a link") << ""
                                       << "lnd"
                                       << "" << QStringList{} << "/lnd\" is a symbolic link";
    QTest::newRow("slash inside a name") << ""
                                         << "a/b"
                                         << "" << QStringList{} << "the name \"a/b\"";
    QTest::newRow("name that climbs out") << ""
                                          << ".."
                                          << "" << QStringList{} << "the name \"..\"";
}

void TestDiskPage::realItemsOfConnectedDisk()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, opened);
    QFETCH(QStringList, shown);
    QFETCH(QString, refusal);
    RecordingMainWindow window;
    RecordingDesktop desktop;
    CDiskPage page(&window);
    page.show();
    // Comes before the listing, so the page finds the disk connected when it shows it. A change
    // made later needs refreshConnected.
    ConnectedDisks::set({{m_stick, m_stickPlace}});
    showStickRow(page, folder, name);
    // The commands are on even for rows that will be refused. Whether the item can be opened is
    // settled when the command is triggered.
    QVERIFY(page.openFromDiskAction()->isEnabled());
    QVERIFY(page.showInFileManagerAction()->isEnabled());

    if (refusal.isEmpty()) {
        page.openFromDiskAction()->trigger();
        QCOMPARE(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(m_stickPlace + "/" + opened)});
        page.showInFileManagerAction()->trigger();
        const QStringList selected{m_stickPlace + shown[0], shown[1]};
        QCOMPARE(desktop.shown, QList<QStringList>{selected});
    } else {
        // Each command says why it opened nothing.
        for (QAction* action : {page.openFromDiskAction(), page.showInFileManagerAction()}) {
            QString text;
            // Arranged before the trigger, so that the message is answered and its text is there
            // to be checked afterwards.
            dialogtest::acceptNextMessageBox(&text);
            action->trigger();
            QVERIFY2(text.contains(refusal), qPrintable(text));
        }
        QVERIFY(desktop.nothing());
    }
    // The list of connected disks outlives the page, so it is emptied for the tests that follow.
    ConnectedDisks::set({});
}

void TestDiskPage::realItemsFollowTheConnection()
{
    RecordingMainWindow window;
    RecordingDesktop desktop;
    CDiskPage page(&window);
    page.show();
    ConnectedDisks::set({{m_stick, m_stickPlace}});
    showStickRow(page, QString(), "top.txt");
    QToolButton* diskButton = page.addressBar()->diskButton();
    QCOMPARE(diskButton->toolTip(), "Connected: " + m_stickPlace);
    QCOMPARE(diskButton->accessibleDescription(), "Connected: " + m_stickPlace);
    // Kept as pixels, because two QIcon objects that look the same can still differ as objects.
    // The later checks ask whether the mark can be seen.
    const QImage marked = diskButton->icon().pixmap(16, 16).toImage();

    // Unplugged: the main window refreshes the page, which drops the mark and the commands.
    ConnectedDisks::set({});
    page.refreshConnected();
    QCOMPARE(diskButton->toolTip(), QString());
    QVERIFY(diskButton->icon().pixmap(16, 16).toImage() != marked);
    QVERIFY(!page.openFromDiskAction()->isEnabled());
    QVERIFY(!page.showInFileManagerAction()->isEnabled());
    // Plugged in elsewhere: the new place.
    ConnectedDisks::set({{m_stick, m_stickFiles.path()}});
    page.refreshConnected();
    QCOMPARE(diskButton->toolTip(), "Connected: " + m_stickFiles.path());
    QCOMPARE(diskButton->icon().pixmap(16, 16).toImage(), marked);
    // top.txt does not lie directly in this new place, yet the command comes on: it follows the
    // connection and the current row, not the presence of the file.
    QVERIFY(page.openFromDiskAction()->isEnabled());

    // A disk that is not connected offers nothing, whatever row is current.
    page.showDiskContent(m_disk, -1, nullptr);
    QCOMPARE(page.addressBar()->diskButton()->toolTip(), QString());
    page.list()->setCurrentIndex(views::indexNamed(page.list(), "z.txt"));
    QVERIFY(!page.openFromDiskAction()->isEnabled());
    QVERIFY(!page.showInFileManagerAction()->isEnabled());
    // The connected disk with no row current: nothing to open either.
    page.showDiskContent(m_stick, -1, nullptr);
    QVERIFY(!page.openFromDiskAction()->isEnabled());
    QVERIFY(desktop.nothing());
    ConnectedDisks::set({});
}

void TestDiskPage::realItemsByKeyboard()
{
    RecordingMainWindow window;
    RecordingDesktop desktop;
    CDiskPage page(&window);
    page.resize(600, 400);
    page.show();
    page.activateWindow();
    // Keyboard focus and shortcuts need an active window, so the test waits for one before it
    // sends any keys.
    QVERIFY(QTest::qWaitForWindowActive(&page));
    ConnectedDisks::set({{m_stick, m_stickPlace}});
    // The last row: the menu key must not take the row in the list's middle.
    showStickRow(page, QString(), "top.txt");
    page.list()->setFocus();
    QStringList offered;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            // Entries that are off are marked in the text, so one comparison covers order, wording
            // and state. Open is off for top.txt, a file, just as a double click on a file does
            // nothing.
            offered << action->text() + (action->isEnabled() ? "" : " (off)");
            if (action->text() == "Open from &Disk")
                action->trigger();
        }
        menu->close();
    });
    const QPoint middle = page.list()->rect().center();
    // A menu event from the keyboard carries a position as well, here the middle of the list. The
    // URL checked below shows that the command acted on the current row and not on the one at that
    // point.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, middle, page.list()->mapToGlobal(middle));
    QApplication::sendEvent(page.list(), &menuKey);
    QCOMPARE(offered, QStringList({"&Open (off)", "Open from &Disk", "Show in &File Manager", "&Note...",
                                   "&Property", "&Previews"}));
    QCOMPARE(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(m_stickPlace + "/top.txt")});

    // Their own keys, shown in the menu.
    QCOMPARE(page.openFromDiskAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
    // The offscreen platform leaves no window active once a popup has gone.
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    page.list()->setFocus();
    QTest::keyClick(page.list(), Qt::Key_Return, Qt::ControlModifier);
    // One URL came from the menu entry and the second from Ctrl+Enter.
    QCOMPARE(desktop.opened.size(), 2);
    QTest::keyClick(page.list(), Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    const QStringList selected{m_stickPlace, "top.txt"};
    // Adding Shift shows the item in its folder: the place and the file name are handed over
    // separately, as in the "file at the root" row above.
    QCOMPARE(desktop.shown, QList<QStringList>{selected});
    // Enter alone still opens the catalogue's own row, never the real item.
    QTest::keyClick(page.list(), Qt::Key_Return);
    QCOMPARE(desktop.opened.size(), 2);
    ConnectedDisks::set({});
}

QTEST_MAIN(TestDiskPage)
#include "tst_diskpage.moc"
