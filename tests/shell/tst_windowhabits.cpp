// What users of desktop programs take for granted in the main window: the keys of the menus, Back and
// Forward over every place shown, names for screen readers, and a layout that survives a restart.
#include "shell/MainWindow.h"
#include "storage/Base.h"
#include "tests/shell/ShellFixtures.h"
#include "uikit/CNavigationTree.h"
#include "uikit/ItemRoles.h"
#include "uikit/MediaDetailsText.h"
#include "views/CDiskPage.h"
#include "views/CGroupPage.h"
#include "views/CSearchPage.h"
#include "views/DiskContentModel.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <memory>

using namespace fixtures;
using vdEngine::IDiskItem;
using vdEngine::IGroupItem;

namespace {

// Exercises the main window as a user would, through actions, keys, tree rows and saved settings,
// and compares what is shown afterwards. Each test builds its own ShellCatalogue and usually fills
// it through the fixtures' engine before makeWindow, so the tree starts with the rows the test
// needs. childNamed and listRowNamed find rows by their text, and place condenses page, tree row
// and list row into one string that the history tests compare after Back and Forward. Tests of
// keys and focus first wait for the window to become active. Two tests open a second engine on the
// same files to play another program changing the catalogue.
std::unique_ptr<MainWindow> makeWindow(int language = 1)
{
    // 1 is English and 2 Russian, as the data rows below have it. It is set before the window is
    // built, and stays set for the process, so each call sets it again.
    uiLanguage = language;
    DriveSource drives;
    // Pretends that the media monitor has started without starting it.
    drives.startMonitor = [](vdPlatform::MediaMonitor&) { return true; };
    return std::make_unique<MainWindow>(drives);
}

// Looks at direct children only and returns the first match, or null. Nested groups are reached by
// one call per level. Tests call it again after a reload instead of keeping row pointers.
QTreeWidgetItem* childNamed(QTreeWidgetItem* row, const QString& text)
{
    for (int i = 0; i < row->childCount(); ++i)
        if (row->child(i)->text(0) == text)
            return row->child(i);
    return nullptr;
}

// The disk page's list is a view over a model: a row by its name.
QModelIndex listRowNamed(QTreeView* list, const QString& text)
{
    // Searches the top-level rows by their first column. An unknown name gives an invalid index,
    // which as a current index means no row at all.
    for (int i = 0; i < list->model()->rowCount(); ++i)
        if (list->model()->index(i, 0).data().toString() == text)
            return list->model()->index(i, 0);
    return QModelIndex();
}

// What the window shows: the page, the tree's current row and, on the disk page, the disk and the
// list's current row.
QString place(MainWindow& window)
{
    // Gives strings such as "0:Start", "1:Search", "3:G" or "4:D/f". The number is the page: 0
    // start, 1 search, 3 group, 4 disk.
    QString text = QString::number(window.currentPage()) + ":";
    if (QTreeWidgetItem* row = window.navigationTree()->currentItem())
        text += row->text(0);
    // The list is asked just on the disk page. With no current row the text ends in the slash:
    // "4:D/" is the disk opened with nothing chosen.
    if (window.currentPage() == 4) {
        const QModelIndex row = window.diskPage()->list()->currentIndex();
        // The current index may lie in another column, so the name is fetched from column 0 of the
        // same row.
        text += "/" + (row.isValid() ? row.siblingAtColumn(0).data().toString() : QString());
    }
    return text;
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data is no test itself:
// it fills the table for the test of the same name, which then runs once per row.
class tst_WindowHabits : public QObject
{
    Q_OBJECT

private slots:
    void shortcutsReachTheirCommands_data();
    void shortcutsReachTheirCommands();
    void menusCarryMnemonics_data();
    void menusCarryMnemonics();
    void treeRowsAreRecorded();
    void backFromASearchHitReturnsToTheResults();
    void backFromAGroupReturnsToTheLastFolder();
    void samePlaceIsRecordedOnce();
    void deletedGroupLeavesTheHistory();
    void namesForScreenReaders_data();
    void namesForScreenReaders();
    void fitsASmallScreenAtTwiceTheScale_data();
    void fitsASmallScreenAtTwiceTheScale();
    void layoutSurvivesARestart();
    void foreignLayoutIsIgnored();
    void anotherProcessChangesTheCatalogue();
    void ownChangesAndOpenDialogsWait();
    void reloadKeyKeepsThePlace();
};

void tst_WindowHabits::shortcutsReachTheirCommands_data()
{
    // The last column is the number of times the action should fire: 1 when the key reaches the
    // command, 0 when the focused text field uses it up.
    QTest::addColumn<int>("command");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<bool>("inSearchField"); // the keyboard focus is in the search page's text field
    QTest::addColumn<int>("triggered");
    QTest::newRow("Back") << int(MainWindow::Back) << QKeySequence(Qt::ALT | Qt::Key_Left) << false << 1;
    QTest::newRow("Forward") << int(MainWindow::Forward) << QKeySequence(Qt::ALT | Qt::Key_Right) << false
                             << 1;
    QTest::newRow("search") << int(MainWindow::Find) << QKeySequence(Qt::CTRL | Qt::Key_F) << false << 1;
    QTest::newRow("rename") << int(MainWindow::Property) << QKeySequence(Qt::Key_F2) << false << 1;
    QTest::newRow("Delete") << int(MainWindow::Delete) << QKeySequence(Qt::Key_Delete) << false << 1;
    QTest::newRow("New Disk") << int(MainWindow::NewDisk) << QKeySequence(Qt::CTRL | Qt::Key_N) << false << 1;
    QTest::newRow("Exit") << int(MainWindow::Exit) << QKeySequence(Qt::CTRL | Qt::Key_Q) << false << 1;
    QTest::newRow("Reload") << int(MainWindow::Reload) << QKeySequence(Qt::Key_F5) << false << 1;
    // A text field keeps its own editing keys.
    QTest::newRow("Delete in a text field")
        << int(MainWindow::Delete) << QKeySequence(Qt::Key_Delete) << true << 0;
    // Alt+Left is no editing key of the field, so Back still gets it there, unlike Delete.
    QTest::newRow("Alt+Left in a text field")
        << int(MainWindow::Back) << QKeySequence(Qt::ALT | Qt::Key_Left) << true << 1;
}

void tst_WindowHabits::shortcutsReachTheirCommands()
{
    QFETCH(int, command);
    QFETCH(QKeySequence, keys);
    QFETCH(bool, inSearchField);
    QFETCH(int, triggered);
    ShellCatalogue cat;
    addDisk(*engine, nullptr, "D", {file("a")});
    auto window = makeWindow();
    window->show();
    // Focus and shortcuts depend on the window being active, so this wait comes before any key is
    // sent.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QAction* action = window->commandAction(MainWindow::Command(command));
    QCOMPARE(action->shortcut(), keys);
    // The menu shows the key beside the entry: the action sits in one of the window's menus.
    bool inMenu = false;
    // menu returns null past the last menu, which ends the loop.
    for (int i = 0; window->menu(i); ++i)
        inMenu |= window->menu(i)->actions().contains(action);
    QVERIFY(inMenu);

    QWidget* target = window->navigationTree();
    if (inSearchField) {
        window->showSearch(QString());
        QLineEdit* field = window->searchPage()->findChild<QLineEdit*>();
        QVERIFY(field);
        // With the cursor behind "a", a Delete the field handles removes the "b" and leaves "ac".
        // That is checked at the end, to show that the key arrived and was not simply lost.
        field->setText("abc");
        field->setCursorPosition(1);
        target = field;
    } else {
        // Gives the tree a disk as its current row, so the keys are pressed with something chosen.
        window->navigationTree()->setCurrentItem(childNamed(window->rootItem(), "D"));
    }
    target->setFocus();
    // Focus may arrive through the event loop, so it is awaited, not assumed.
    QTRY_VERIFY(target->hasFocus());
    // The key is what is tested here, not the command (Exit would end the test).
    QObject::disconnect(action, &QAction::triggered, window.get(), nullptr);
    // Back and Forward are disabled without a history, and a disabled action ignores its key.
    // Enabling it here limits the test to the key itself.
    action->setEnabled(true);
    // Connected after the window was cut off from the action. That disconnect named the window as
    // receiver, so it wouldn't touch the spy in either order.
    QSignalSpy spy(action, &QAction::triggered);
    QTest::keySequence(target, keys);
    QCOMPARE(spy.count(), triggered);
    if (inSearchField && triggered == 0)
        QCOMPARE(static_cast<QLineEdit*>(target)->text(), QString("ac"));
}

void tst_WindowHabits::menusCarryMnemonics_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("titles");
    // The titles are listed in menu bar order with the ampersand in front of the access letter, as
    // the test compares them by index.
    QTest::newRow("English") << 1 << QStringList{"&File", "&Navigation", "&Data", "&Language", "&Help"};
    QTest::newRow("Russian") << 2 << QStringList{"&Файл", "&Навигация", "&Данные", "&Язык", "&Помощь"};
}

void tst_WindowHabits::menusCarryMnemonics()
{
    QFETCH(int, language);
    QFETCH(QStringList, titles);
    ShellCatalogue cat;
    auto window = makeWindow(language);
    QStringList shown;
    // Reads as many menus as there are expected titles. The loops further down walk until menu
    // returns null, so a menu beyond these would still have its entries checked.
    for (int i = 0; i < titles.size(); ++i)
        shown << window->menu(i)->title();
    QCOMPARE(shown, titles);
    // Within each menu every entry has a letter of its own, and so has every menu in the bar.
    const auto letterOf = [](const QString& text) {
        // "&File" gives "f". A text without an ampersand, or with one at its very end, gives the
        // null character. Lower case makes "&File" and "&find" count as a clash, as the keyboard
        // doesn't tell them apart.
        const int at = text.indexOf('&');
        return at < 0 || at + 1 >= text.size() ? QChar() : text.at(at + 1).toLower();
    };
    QSet<QChar> menuLetters;
    for (const QString& title : shown)
        menuLetters.insert(letterOf(title));
    // A set keeps a repeated letter once, so two menus sharing one would leave four letters for
    // five titles.
    QCOMPARE(menuLetters.size(), titles.size());
    for (int i = 0; window->menu(i); ++i) {
        QSet<QChar> letters;
        int entries = 0;
        for (QAction* action : window->menu(i)->actions()) {
            if (action->isSeparator())
                continue;
            const QChar letter = letterOf(action->text());
            // Checked before the letter is counted. Otherwise a single entry without a letter
            // would pass as having a letter of its own, the null one.
            QVERIFY2(!letter.isNull(), qPrintable(action->text()));
            letters.insert(letter);
            ++entries;
        }
        // Entries and different letters are counted side by side; they are equal exactly when no
        // letter repeats. The message names the menu in which they differ.
        QVERIFY2(letters.size() == entries, qPrintable(window->menu(i)->title()));
    }
    // Tool tips and accessible names read the plain word.
    QCOMPARE(window->commandButton(MainWindow::Delete)->toolTip(),
             language == 1 ? QString("Delete") : QString("Удалить"));
}

void tst_WindowHabits::treeRowsAreRecorded()
{
    ShellCatalogue cat;
    IGroupItem* g = addGroup(*engine, nullptr, "G");
    addDisk(*engine, g, "In G", {file("a")});
    addDisk(*engine, nullptr, "D", {file("a")});
    auto window = makeWindow();
    QTreeWidget* tree = window->navigationTree();
    // The start page is shown but not yet recorded. It counts once the user moves on: the two rows
    // chosen below leave three entries, Start, G and D.
    QVERIFY(window->history().isEmpty());
    // Setting the current item takes the place of a click; the window follows the change of row.
    tree->setCurrentItem(childNamed(window->rootItem(), "G"));
    tree->setCurrentItem(childNamed(window->rootItem(), "D"));
    QCOMPARE(place(*window), QString("4:D/"));
    QVERIFY(window->commandAction(MainWindow::Back)->isEnabled());

    window->commandAction(MainWindow::Back)->trigger();
    QCOMPARE(place(*window), QString("3:G"));
    // Back has to fill the group page again, not just switch to it, so its content is checked too.
    QCOMPARE(window->groupPage()->list()->topLevelItem(0)->text(0), QString("In G"));
    window->commandAction(MainWindow::Back)->trigger();
    QCOMPARE(place(*window), QString("0:Start"));
    // At the oldest place Back turns off, as Forward does at the newest one below.
    QVERIFY(!window->commandAction(MainWindow::Back)->isEnabled());
    window->commandAction(MainWindow::Forward)->trigger();
    window->commandAction(MainWindow::Forward)->trigger();
    QCOMPARE(place(*window), QString("4:D/"));
    QVERIFY(!window->commandAction(MainWindow::Forward)->isEnabled());
    // Going back and forth recorded nothing.
    QCOMPARE(window->history().size(), 3);
}

void tst_WindowHabits::backFromASearchHitReturnsToTheResults()
{
    ShellCatalogue cat;
    IDiskItem* disk = addDisk(*engine, nullptr, "D", {folder("f", {file("a")})});
    auto window = makeWindow();
    // Reached through the menu (no tree click) and then a hit opened.
    window->commandAction(MainWindow::Find)->trigger();
    // Find leads to the search page, without a tree row having been chosen by the test.
    QCOMPARE(window->currentPage(), 1);
    // Stands for opening a hit: the page changes from the results to the disk.
    window->openDisk(disk);
    QCOMPARE(place(*window), QString("4:D/"));
    window->commandAction(MainWindow::Back)->trigger();
    QCOMPARE(place(*window), QString("1:Search"));
    window->commandAction(MainWindow::Forward)->trigger();
    QCOMPARE(place(*window), QString("4:D/"));

    // The same through the start page's quick search, which makes the Search row current.
    window->navigationTree()->setCurrentItem(window->startRow());
    // Here Start was made current first, so the way back has two stops: the search page, then
    // Start.
    window->showSearch(QString());
    window->openDisk(disk);
    window->commandAction(MainWindow::Back)->trigger();
    QCOMPARE(place(*window), QString("1:Search"));
    window->commandAction(MainWindow::Back)->trigger();
    QCOMPARE(place(*window), QString("0:Start"));
}

void tst_WindowHabits::backFromAGroupReturnsToTheLastFolder()
{
    ShellCatalogue cat;
    addGroup(*engine, nullptr, "G");
    // The folder g is empty and f is not; both are rows that can be chosen in the list.
    addDisk(*engine, nullptr, "D", {folder("f", {file("a")}), folder("g")});
    auto window = makeWindow();
    QTreeWidget* tree = window->navigationTree();
    tree->setCurrentItem(childNamed(window->rootItem(), "D"));
    QTreeView* list = window->diskPage()->list();
    // Choosing a row in the list is a place of its own. The path is now D, D/f, D/g and then G, so
    // the first Back from G gives "4:D/g" and the second "4:D/f".
    list->setCurrentIndex(listRowNamed(list, "f"));
    list->setCurrentIndex(listRowNamed(list, "g"));
    tree->setCurrentItem(childNamed(window->rootItem(), "G"));
    QCOMPARE(window->currentPage(), 3);
    window->commandAction(MainWindow::Back)->trigger();
    QCOMPARE(place(*window), QString("4:D/g"));
    window->commandAction(MainWindow::Back)->trigger();
    QCOMPARE(place(*window), QString("4:D/f"));
    // From D/f the first Forward reaches D/g and the second G, the place the walk back began from.
    window->commandAction(MainWindow::Forward)->trigger();
    window->commandAction(MainWindow::Forward)->trigger();
    QCOMPARE(place(*window), QString("3:G"));
}

void tst_WindowHabits::samePlaceIsRecordedOnce()
{
    ShellCatalogue cat;
    IDiskItem* disk = addDisk(*engine, nullptr, "D", {folder("f")});
    auto window = makeWindow();
    window->openDisk(disk);
    // Taken as a base instead of a fixed number, because the first step away from Start records
    // more than the disk. The later checks count from here.
    const int size = window->history().size();
    window->openDisk(disk);
    QCOMPARE(window->history().size(), size);
    QTreeView* list = window->diskPage()->list();
    list->setCurrentIndex(listRowNamed(list, "f"));
    // A different row in the same disk is a new place, hence one more entry.
    QCOMPARE(window->history().size(), size + 1);
    // The search page records the hit it opened; the window has recorded it already.
    window->addHistoryEntry(list->currentIndex().data(ItemRoles::Kind).toInt(),
                            list->currentIndex().data(ItemRoles::Value).toInt());
    QCOMPARE(window->history().size(), size + 1);
    window->commandAction(MainWindow::Find)->trigger();
    // Asking for the search page while it is shown adds nothing: the two calls raise the size by
    // one, to size + 2.
    window->commandAction(MainWindow::Find)->trigger();
    QCOMPARE(window->history().size(), size + 2);
    // One Back leaves the search page.
    window->commandAction(MainWindow::Back)->trigger();
    QCOMPARE(place(*window), QString("4:D/f"));
}

void tst_WindowHabits::deletedGroupLeavesTheHistory()
{
    ShellCatalogue cat;
    IGroupItem* g = addGroup(*engine, nullptr, "G");
    // Sub lies inside G, so deleting G removes it as well. Both are visited below, to put both
    // into the history.
    addGroup(*engine, g, "Sub");
    addDisk(*engine, nullptr, "D", {file("a")});
    auto window = makeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTreeWidget* tree = window->navigationTree();
    QTreeWidgetItem* gRow = childNamed(window->rootItem(), "G");
    // The walk is G, Sub, D and G again, so places to be removed stand on both sides of one that
    // stays.
    tree->setCurrentItem(gRow);
    gRow->setExpanded(true);
    tree->setCurrentItem(childNamed(gRow, "Sub"));
    tree->setCurrentItem(childNamed(window->rootItem(), "D"));
    tree->setCurrentItem(childNamed(window->rootItem(), "G"));
    tree->setFocus();
    QTRY_VERIFY(tree->hasFocus());
    // Queued before Delete is triggered, because the question box blocks the call until it is
    // answered. The lambda captures nothing and simply presses Yes in the box that is open then.
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Yes)->click();
    });
    window->commandAction(MainWindow::Delete)->trigger();
    // Without this check a box that was never confirmed would go unnoticed until later.
    QVERIFY(!childNamed(window->rootItem(), "G"));
    for (int i = 0; i < window->history().size(); ++i)
        QCOMPARE(window->history().at(i).group, nullptr);
    // Back walks only what is left and shows no deleted group.
    while (window->commandAction(MainWindow::Back)->isEnabled()) {
        window->commandAction(MainWindow::Back)->trigger();
        // The group page may still come up for the root row, which is not a deleted group; on any
        // other row it would be showing one.
        QVERIFY(window->currentPage() != 3 || window->navigationTree()->currentItem() == window->rootItem());
    }
    // The loop ends when Back turns off, and that has to be at Start, not at a gap left by the
    // removed entries.
    QCOMPARE(place(*window), QString("0:Start"));
}

void tst_WindowHabits::namesForScreenReaders_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("treeName");
    QTest::newRow("English") << 1 << "Navigation";
    QTest::newRow("Russian") << 2 << QString::fromUtf8("Навигация");
}

void tst_WindowHabits::namesForScreenReaders()
{
    QFETCH(int, language);
    QFETCH(QString, treeName);
    ShellCatalogue cat;
    auto window = makeWindow(language);
    window->show();
    // Being exposed is enough here, as no key is sent and no focus is needed.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTreeWidget* tree = window->navigationTree();
    // Asks for the name the way assistive software gets it, through the accessible interface, and
    // not through the widget's own property.
    QAccessibleInterface* treeAccess = QAccessible::queryAccessibleInterface(tree);
    QVERIFY(treeAccess);
    QCOMPARE(treeAccess->text(QAccessible::Name), treeName);
    // The visible header and the accessible name have to be the same word in both languages.
    QCOMPARE(tree->headerItem()->text(0), treeName);

    QToolBar* bar = window->findChild<QToolBar*>("mainToolBar");
    QVERIFY(bar);
    QVERIFY(!bar->windowTitle().isEmpty());
    QAccessibleInterface* barAccess = QAccessible::queryAccessibleInterface(bar);
    QVERIFY(barAccess);
    // Without children the loop below would pass having checked nothing.
    QVERIFY(barAccess->childCount() > 0);
    for (int i = 0; i < barAccess->childCount(); ++i) {
        QAccessibleInterface* child = barAccess->child(i);
        // A separator is no control; its widget reads as a plain pane.
        if (child->role() == QAccessible::Separator || child->object()->inherits("QToolBarSeparator"))
            continue;
        // A failure gives the child's position and role, since a child without a name can't be
        // reported by name.
        QVERIFY2(!child->text(QAccessible::Name).isEmpty(),
                 qPrintable(QString("child %1, role %2").arg(i).arg(int(child->role()))));
    }
}

void tst_WindowHabits::fitsASmallScreenAtTwiceTheScale_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 1;
    QTest::newRow("Russian") << 2;
}

void tst_WindowHabits::fitsASmallScreenAtTwiceTheScale()
{
    // A 1280 by 800 screen at 200 % is 640 by 400 to the window; the frame and title bar need about
    // 48 of that height. No page may hold the window taller or wider than what is left.
    QFETCH(int, language);
    ShellCatalogue cat;
    addDisk(*engine, nullptr, "D", {folder("f", {file("a")})});
    auto window = makeWindow(language);
    // expandedTo takes the larger value in each direction, so a minimum set by hand counts as well
    // as the one the layout works out. The window needn't be shown for this.
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    // The limits come to 352 in height and 616 in width. Both languages are run because longer
    // texts can widen the layout.
    QVERIFY2(least.height() <= 400 - 48, qPrintable(QString::number(least.height())));
    QVERIFY2(least.width() <= 640 - 24, qPrintable(QString::number(least.width())));
}

void tst_WindowHabits::layoutSurvivesARestart()
{
    ShellCatalogue cat;
    // G and Sub will be expanded, Deep and Other left closed. The closed ones show later that just
    // the saved rows are opened, not the whole tree.
    IGroupItem* g = addGroup(*engine, nullptr, "G");
    IGroupItem* sub = addGroup(*engine, g, "Sub");
    addGroup(*engine, sub, "Deep");
    IGroupItem* other = addGroup(*engine, nullptr, "Other");
    addDisk(*engine, other, "O", {file("a")});
    addDisk(*engine, sub, "S", {file("a")});
    const QRect geometry(40, 30, 620, 450);
    // These outlive the inner block, in which the first window is used and destroyed before the
    // second one is made.
    QList<int> splitterSizes;
    int diskNameWidth = 0;
    int groupSecondWidth = 0;
    {
        auto window = makeWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->setGeometry(geometry);
        QSplitter* splitter = window->findChild<QSplitter*>();
        splitter->setSizes({230, 380});
        // Read back after setting, since a splitter may adjust the sizes it is asked for to its
        // width and the minimum sizes of its panes.
        splitterSizes = splitter->sizes();
        QHeaderView* diskHeader = window->diskPage()->list()->header();
        // An odd amount on top of the present width makes sure the saved value differs from the
        // default; a layout that wasn't restored would then show.
        diskHeader->resizeSection(0, diskHeader->sectionSize(0) + 37);
        QHeaderView* groupHeader = window->groupPage()->list()->header();
        groupHeader->resizeSection(1, groupHeader->sectionSize(1) + 21);
        groupSecondWidth = groupHeader->sectionSize(1);
        // A media detail shown on the disk page, two on the search page.
        diskHeader->setSectionHidden(DiskContentModel::ColumnCount - 1, false);
        // As the name was left when the window closed (a column shown may have widened it).
        diskNameWidth = diskHeader->sectionSize(0);
        // Set with Pages before DateTaken. The second window is expected to report DateTaken
        // first, so the order in which fields are switched on is not what is kept.
        window->searchPage()->setMediaFields(
            {int(MediaDetailsText::Field::Pages), int(MediaDetailsText::Field::DateTaken)});
        QTreeWidgetItem* gRow = childNamed(window->rootItem(), "G");
        gRow->setExpanded(true);
        childNamed(gRow, "Sub")->setExpanded(true);
        // Closed properly, not just destroyed, and the close must be accepted. The settings file
        // is looked at right afterwards.
        QVERIFY(window->close());
    }
    QSettings saved(cat.settingsFile(), QSettings::IniFormat);
    QVERIFY(saved.contains("Window/Geometry"));

    // The next start, on a fresh catalogue object as a new process makes it.
    cat.reopen();
    auto window = makeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Compares the size and leaves the position out.
    QCOMPARE(window->size(), geometry.size());
    QCOMPARE(window->findChild<QSplitter*>()->sizes(), splitterSizes);
    QCOMPARE(window->diskPage()->list()->header()->sectionSize(0), diskNameWidth);
    QCOMPARE(window->groupPage()->list()->header()->sectionSize(1), groupSecondWidth);
    // The last column was switched on before closing and the first media column was not, so one
    // must be shown and the other hidden. Checking one alone would pass if all were shown or all
    // hidden.
    QVERIFY(!window->diskPage()->list()->header()->isSectionHidden(DiskContentModel::ColumnCount - 1));
    QVERIFY(window->diskPage()->list()->header()->isSectionHidden(DiskContentModel::FirstMediaColumn));
    QCOMPARE(window->searchPage()->mediaFields(),
             QList<int>({int(MediaDetailsText::Field::DateTaken), int(MediaDetailsText::Field::Pages)}));
    QTreeWidgetItem* gRow = childNamed(window->rootItem(), "G");
    QVERIFY(gRow->isExpanded());
    QTreeWidgetItem* subRow = childNamed(gRow, "Sub");
    QVERIFY(subRow && subRow->isExpanded());
    // Deep and Other were never expanded, and must not be opened along with the rest.
    QCOMPARE(childNamed(subRow, "Deep")->isExpanded(), false);
    QCOMPARE(childNamed(window->rootItem(), "Other")->isExpanded(), false);
    // The start row stays current: restoring the layout is no step in the history.
    QCOMPARE(window->currentPage(), 0);
    QVERIFY(window->history().isEmpty());
}

void tst_WindowHabits::foreignLayoutIsIgnored()
{
    ShellCatalogue cat;
    addGroup(*engine, nullptr, "G");
    {
        // The block matters: QSettings writes its values to the file when it is destroyed, which
        // has to happen before the window reads them.
        QSettings settings(cat.settingsFile(), QSettings::IniFormat);
        settings.setValue("Window/Geometry", QByteArray("not a geometry"));
        settings.setValue("Window/Splitter", QByteArray("\x01\x02"));
        settings.setValue("Window/DiskColumns", QByteArray("junk"));
        // One value is a number that fits no group here, the other is no number at all; neither
        // may expand G.
        settings.setValue("Window/ExpandedGroups", QStringList{"999", "x"});
        // Covers a text, a number too high, a negative one and an empty entry. None may turn into
        // a field, so the list has to be empty afterwards.
        settings.setValue("Window/SearchDetails", QStringList{"x", "99", "-1", ""});
    }
    auto window = makeWindow();
    const QRect available = window->screen()->availableGeometry();
    // Whatever size the window falls back to has to fit the screen it is on.
    QVERIFY(window->width() <= available.width() && window->height() <= available.height());
    QCOMPARE(window->findChild<QSplitter*>()->sizes().size(), 2);
    // The tree's pane must not have collapsed to nothing through the broken splitter state.
    QVERIFY(window->findChild<QSplitter*>()->sizes().at(0) > 0);
    QVERIFY(window->diskPage()->list()->header()->sectionSize(0) > 0);
    QVERIFY(window->diskPage()->list()->header()->isSectionHidden(DiskContentModel::FirstMediaColumn));
    QVERIFY(window->searchPage()->mediaFields().isEmpty());
    QVERIFY(!childNamed(window->rootItem(), "G")->isExpanded());
}

void tst_WindowHabits::anotherProcessChangesTheCatalogue()
{
    ShellCatalogue cat;
    IGroupItem* g = addGroup(*engine, nullptr, "G");
    // inner lies in f, so the place to be kept has three parts: the disk's row in the tree, the
    // open folder and the current row in the list.
    IDiskItem* disk = addDisk(*engine, g, "D", {folder("f", {folder("inner", {file("a")})}), folder("g")});
    auto window = makeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTreeWidgetItem* gRow = childNamed(window->rootItem(), "G");
    gRow->setExpanded(true);
    window->navigationTree()->setCurrentItem(childNamed(gRow, "D"));
    QTreeView* list = window->diskPage()->list();
    const QModelIndex fRow = listRowNamed(list, "f");
    QVERIFY(fRow.isValid());
    // Read before the folder is opened, because the list then shows other rows and this index no
    // longer stands for f.
    const int folderShown = fRow.data(ItemRoles::Value).toInt();
    window->diskPage()->showDiskContent(disk, folderShown, nullptr);
    QCOMPARE(window->diskPage()->currentFolder(), folderShown);
    list->setCurrentIndex(listRowNamed(list, "inner"));

    // A second catalogue object on the same files, as the command line would open it.
    vdBase::Base other(basePath);
    // Works on the same files through a connection of its own, as a separate process would. The
    // window isn't told of the change and has to notice it.
    vdEngine::Engine otherEngine(other);
    QVERIFY(addDisk(otherEngine, nullptr, "From elsewhere", {file("x")}));
    // Looks the row up at each try, since a reload may rebuild the tree. For the same reason the
    // row and disk pointers taken earlier are not used from here on.
    QTRY_VERIFY_WITH_TIMEOUT(childNamed(window->rootItem(), "From elsewhere"), 1500);
    // One change from outside causes one reload, not a series of them.
    QCOMPARE(window->reloadCount(), 1);
    // The place shown is kept: the disk's row, its folder, the row in the list.
    QCOMPARE(window->currentPage(), 4);
    QCOMPARE(window->navigationTree()->currentItem()->text(0), QString("D"));
    QCOMPARE(window->diskPage()->currentFolder(), folderShown);
    const QModelIndex current = window->diskPage()->list()->currentIndex();
    QVERIFY(current.isValid());
    // The row is compared by name, through a newly fetched index, as indexes from before the
    // reload can't be relied on.
    QCOMPARE(current.siblingAtColumn(0).data().toString(), QString("inner"));
    QVERIFY(childNamed(window->rootItem(), "G")->isExpanded());
    QVERIFY(window->statusBar()->currentMessage().contains("another program"));
    // The window works on the new catalogue: its commands reach the disks the other side made.
    QVERIFY(engine->diskCount() == 2);
}

void tst_WindowHabits::ownChangesAndOpenDialogsWait()
{
    ShellCatalogue cat;
    addDisk(*engine, nullptr, "D", {file("a")});
    auto window = makeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The window's own writes go through its own connection: no reload.
    QVERIFY(addGroup(*engine, nullptr, "Mine"));
    // That something does not happen can't be awaited, so the test gives it a fixed time in which
    // a wrong reload would show.
    QTest::qWait(700);
    QCOMPARE(window->reloadCount(), 0);

    // While a dialog of ours is open (a note being written) the reload waits for it.
    QDialog dialog(window.get());
    // Modal but shown without exec, so the test keeps control while the window counts as having a
    // dialog open.
    dialog.setModal(true);
    dialog.show();
    // The dialog has to be the active modal widget before the catalogue changes; otherwise the
    // reload could come before it.
    QTRY_COMPARE(QApplication::activeModalWidget(), &dialog);
    {
        // The second connection is closed again at the end of this block, so the change is
        // complete and the other side gone while the dialog is still open.
        vdBase::Base other(basePath);
        vdEngine::Engine otherEngine(other);
        QVERIFY(addDisk(otherEngine, nullptr, "Other", {file("x")}));
    }
    QTest::qWait(800);
    QCOMPARE(window->reloadCount(), 0);
    dialog.close();
    // Closing the dialog lets the waiting reload happen, and the count must be exactly one.
    QTRY_COMPARE_WITH_TIMEOUT(window->reloadCount(), 1, 1500);
    QVERIFY(childNamed(window->rootItem(), "Other"));
    // Both sides' changes are there, once each.
    QStringList names;
    for (int i = 0; i < window->rootItem()->childCount(); ++i)
        names << window->rootItem()->child(i)->text(0);
    // Mine comes first although D was added before it: groups stand ahead of disks. Comparing the
    // whole list also shows that no row is there twice.
    QCOMPARE(names, (QStringList{"Mine", "D", "Other"}));
}

void tst_WindowHabits::reloadKeyKeepsThePlace()
{
    ShellCatalogue cat;
    IGroupItem* g = addGroup(*engine, nullptr, "G");
    IGroupItem* sub = addGroup(*engine, g, "Sub");
    addDisk(*engine, sub, "S", {file("a")});
    auto window = makeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTreeWidgetItem* gRow = childNamed(window->rootItem(), "G");
    gRow->setExpanded(true);
    // A nested group is chosen, so the reload has to find it again below its parent and not just
    // among the top rows.
    window->navigationTree()->setCurrentItem(childNamed(gRow, "Sub"));
    QCOMPARE(window->currentPage(), 3);
    window->navigationTree()->setFocus();
    // The key goes to the tree, and the focus is checked again after the reload, so it has to be
    // there first.
    QTRY_VERIFY(window->navigationTree()->hasFocus());
    QTest::keyClick(window->navigationTree(), Qt::Key_F5);
    // Checked at once, without waiting: the key reloads before keyClick returns.
    QCOMPARE(window->reloadCount(), 1);
    QCOMPARE(window->currentPage(), 3);
    // Fetched anew, because the row chosen before may not have survived the reload.
    QTreeWidgetItem* current = window->navigationTree()->currentItem();
    QCOMPARE(current->text(0), QString("Sub"));
    // The name alone wouldn't prove the place; the parent shows that it is the Sub inside G.
    QCOMPARE(current->parent()->text(0), QString("G"));
    // The group page has to be filled again with the disk of Sub, not merely left open.
    QCOMPARE(window->groupPage()->list()->topLevelItem(0)->text(0), QString("S"));
    QVERIFY(window->navigationTree()->hasFocus());
    // The reload is no step in the history.
    QVERIFY(!window->commandAction(MainWindow::Back)->isEnabled());
}

// Creates the QApplication that the windows, focus and key events of these tests rely on.
QTEST_MAIN(tst_WindowHabits)
#include "tst_windowhabits.moc"
