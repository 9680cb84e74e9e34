// The main window over a real catalogue: navigation rows and their lazy filling, the tree's updates
// after new, moved and deleted items, command enablement, drive tracking, the language switch and
// the ways the window ends; run as an unprivileged user, a catalogue, Base folder or data folder the
// system refuses to let it write.
#include "dialogs/CEditDiskDlg.h"
#include "dialogs/CGroupSelectDialog.h"
#include "dialogs/CNoteEditDlg.h"
#include "engine/SizeText.h"
#include "platform/MediaMonitor.h"
#include "shell/MainWindow.h"
#include "tests/Unprivileged.h"
#include "tests/engine/ArchiveFixtures.h"
#include "tests/shell/ShellFixtures.h"
#include "uikit/CNavigationTree.h"
#include "uikit/ItemRoles.h"
#include "views/CAddressBar.h"
#include "views/CDiskPage.h"
#include "views/CGroupPage.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>
#include <memory>

using namespace fixtures;
using vdEngine::IDiskItem;
using vdEngine::IGroupItem;

namespace {

DriveSource fakeDrives(const QStringList& drives, bool monitorStarts)
{
    DriveSource source;
    source.drives = drives;
    source.startMonitor = [monitorStarts](vdPlatform::MediaMonitor&) { return monitorStarts; };
    return source;
}

std::unique_ptr<MainWindow> makeWindow(bool monitorStarts = true)
{
    uiLanguage = 1;
    return std::make_unique<MainWindow>(fakeDrives({"sr0", "sr1"}, monitorStarts));
}

QStringList childTexts(QTreeWidgetItem* row)
{
    QStringList texts;
    for (int i = 0; i < row->childCount(); ++i)
        texts << (row->child(i)->data(0, ItemRoles::Kind).toInt() == 0 ? "<placeholder>"
                                                                       : row->child(i)->text(0));
    return texts;
}

// Every row below `row`, as "/"-separated paths of texts, depth first.
QStringList rowPaths(QTreeWidgetItem* row, const QString& prefix = QString())
{
    QStringList paths;
    for (int i = 0; i < row->childCount(); ++i) {
        const QString path = prefix + row->child(i)->text(0);
        paths << path;
        paths << rowPaths(row->child(i), path + "/");
    }
    return paths;
}

QTreeWidgetItem* childNamed(QTreeWidgetItem* row, const QString& text)
{
    for (int i = 0; i < row->childCount(); ++i)
        if (row->child(i)->text(0) == text)
            return row->child(i);
    return nullptr;
}

// Answers the next modal message box with `button` and remembers its text.
struct BoxAnswer
{
    explicit BoxAnswer(QMessageBox::StandardButton button) : button(button) {}
    QMessageBox::StandardButton button;
    QString text;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool seen = false;
    void arm()
    {
        QTimer::singleShot(0, [this] { poll(); });
    }
    void poll()
    {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen = true;
            text = box->text();
            defaultButton = box->standardButton(box->defaultButton());
            box->button(button)->click();
            return;
        }
        QTimer::singleShot(10, [this] { poll(); });
    }
};

// Runs `script` on the next modal dialog that comes up while it lives; `ran` says whether one came.
// It stops looking when it goes out of scope, so a dialog that never came cannot be mistaken for a
// later one.
class DialogScript
{
public:
    // With `only` set, it waits for a dialog of that class and leaves others alone.
    DialogScript(std::function<void(QDialog*)> script, bool* ran, const char* only = nullptr)
        : m_script(std::move(script)), m_ran(ran)
    {
        *m_ran = false;
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this, only] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || (only && !dialog->inherits(only)))
                return;
            m_poll.stop();
            *m_ran = true;
            m_script(dialog);
            if (dialog->isVisible())
                dialog->reject(); // a failed check inside the script must not leave the test waiting
        });
        m_poll.start();
    }
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

private:
    std::function<void(QDialog*)> m_script;
    bool* m_ran;
    QTimer m_poll;
};

QPushButton* buttonNamed(QWidget* parent, const QString& text)
{
    for (QPushButton* button : parent->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

QTreeWidgetItem* listRowNamed(QTreeWidget* list, const QString& text)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == text)
            return list->topLevelItem(i);
    return nullptr;
}

} // namespace

class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    void startsOnTheStartRow();
    void lazyFilling();
    void currentGroupOfRows();
    void commandEnablement();
    void toSearchTurnsItemCommandsOff();
    void groupPageCommandsOnAnUnfilledRow_data();
    void groupPageCommandsOnAnUnfilledRow();
    void newDiskAppearsOnce_data();
    void newDiskAppearsOnce();
    void refusedDiskIsNotShown();
    void newGroupRow();
    void groupEditFollowUp();
    void movingAGroup();
    void movingADiskToItsOwnGroup();
    void deleteFromTheTree();
    void openDiskRevealsItsPath();
    void historyNeedsARow();
    void openArchiveEntryAndComeBack();
    void mediaNotices();
    void driveTrackingOff();
    void damagedCatalogueOpensReadOnly();
    void expandAllEndsOnDamagedGroups_data();
    void expandAllEndsOnDamagedGroups();
    void writeRefusedCatalogueOpensReadOnly_data();
    void writeRefusedCatalogueOpensReadOnly();
    void readOnlyDataFolder();
    void writesRefusedWhileOpen_data();
    void writesRefusedWhileOpen();
    void unclaimedContentFilesNoticed();
    void languageSwitch();
    void closingStopsTheSearch();
    void exitEndsAtOnceAndWritesNothing();
};

void tst_MainWindow::startsOnTheStartRow()
{
    ShellCatalogue cat;
    auto window = makeWindow();
    QTreeWidget* tree = window->navigationTree();
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->text(0), QString("Start"));
    QCOMPARE(childTexts(tree->topLevelItem(0)), (QStringList{"Search", "Saved Files"}));
    QCOMPARE(tree->topLevelItem(1), window->rootItem());
    QCOMPARE(window->rootItem()->text(0), QString("My Disks"));
    QCOMPARE(tree->currentItem(), window->startRow());
    QCOMPARE(window->currentPage(), 0);
    QCOMPARE(window->headerTitle(), QString("Start"));
    QCOMPARE(window->statusText(), QString("There are no disk in base"));
    // The usual size, made smaller only where the screen's free area (with room for the frame)
    // cannot hold it.
    const QRect available = window->screen()->availableGeometry();
    QCOMPARE(window->size(), QSize(1000, 600).boundedTo(available.size() - QSize(24, 48)));
    QCOMPARE(window->windowTitle(), QString("Verdalo"));

    for (auto command : {MainWindow::Import, MainWindow::Back, MainWindow::Forward, MainWindow::Move,
                         MainWindow::Delete, MainWindow::Note, MainWindow::Property})
        QVERIFY2(!window->commandAction(command)->isEnabled(),
                 qPrintable(window->commandAction(command)->text()));
    QVERIFY(window->commandAction(MainWindow::Exit)->isEnabled());
    QVERIFY(window->commandAction(MainWindow::Find)->isEnabled());

    // Every tool button is named for assistive tools and reachable with the keyboard.
    const QList<QToolButton*> buttons = window->findChildren<QToolButton*>();
    int named = 0;
    for (QToolButton* button : buttons) {
        if (button->objectName() == "qt_toolbar_ext_button") {
            QVERIFY(!button->accessibleName().isEmpty()); // a tool bar's own overflow button
            continue;
        }
        if (button->toolTip().isEmpty() || button->parentWidget()->parentWidget() != window.get())
            continue; // the pages' buttons, named by their text
        ++named;
        QCOMPARE(button->accessibleName(), button->toolTip());
        QVERIFY(button->focusPolicy() & Qt::TabFocus);
        QCOMPARE(button->size(), QSize(46, 46));
    }
    QCOMPARE(named, 9);
}

void tst_MainWindow::lazyFilling()
{
    ShellCatalogue cat;
    IGroupItem* music = addGroup(*engine, nullptr, "Music");
    IGroupItem* jazz = addGroup(*engine, music, "Jazz");
    addGroup(*engine, jazz, "Bebop");
    addGroup(*engine, nullptr, "Empty");
    addDisk(*engine, music, "Album", {file("a.mp3")});
    addDisk(*engine, nullptr, "Loose", {file("b.txt")});
    auto window = makeWindow();
    QTreeWidgetItem* root = window->rootItem();
    QCOMPARE(childTexts(root), (QStringList{"Empty", "Music", "Loose"}));
    QCOMPARE(root->child(0)->childCount(), 0); // nothing below: no expansion mark
    QTreeWidgetItem* musicRow = root->child(1);
    QCOMPARE(childTexts(musicRow), QStringList{"<placeholder>"});

    musicRow->setExpanded(true);
    QCOMPARE(childTexts(musicRow), (QStringList{"Jazz", "Album"}));
    QTreeWidgetItem* jazzRow = musicRow->child(0);
    QCOMPARE(childTexts(jazzRow), QStringList{"<placeholder>"});
    QCOMPARE(window->itemKind(musicRow->child(1)), int(ItemRoles::DiskRow));
    QCOMPARE(window->itemDisk(musicRow->child(1))->name(), QString("Album"));
    QCOMPARE(window->itemGroup(jazzRow), jazz);
    QVERIFY(!window->itemDisk(jazzRow));

    musicRow->setExpanded(false);
    musicRow->setExpanded(true);
    QCOMPARE(childTexts(musicRow), (QStringList{"Jazz", "Album"}));
    QCOMPARE(musicRow->child(0), jazzRow);
}

void tst_MainWindow::currentGroupOfRows()
{
    ShellCatalogue cat;
    IGroupItem* group = addGroup(*engine, nullptr, "G");
    addDisk(*engine, group, "In", {file("a")});
    addDisk(*engine, nullptr, "Out", {file("a")});
    auto window = makeWindow();
    QTreeWidget* tree = window->navigationTree();
    QTreeWidgetItem* root = window->rootItem();
    QTreeWidgetItem* groupRow = childNamed(root, "G");
    groupRow->setExpanded(true);

    IGroupItem* found = group;
    QTreeWidgetItem* row = nullptr;
    tree->setCurrentItem(window->searchRow());
    window->currentGroup(&found, &row);
    QCOMPARE(found, nullptr);
    QCOMPARE(row, root);
    tree->setCurrentItem(groupRow);
    window->currentGroup(&found, &row);
    QCOMPARE(found, group);
    QCOMPARE(row, groupRow);
    tree->setCurrentItem(childNamed(groupRow, "In"));
    window->currentGroup(&found, &row);
    QCOMPARE(found, group);
    QCOMPARE(row, groupRow);
    tree->setCurrentItem(childNamed(root, "Out"));
    window->currentGroup(&found, &row);
    QCOMPARE(found, nullptr);
    QCOMPARE(row, root);
}

void tst_MainWindow::commandEnablement()
{
    ShellCatalogue cat;
    IGroupItem* group = addGroup(*engine, nullptr, "G");
    addDisk(*engine, group, "D", {file("a")});
    auto window = makeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTreeWidget* tree = window->navigationTree();
    tree->setFocus();
    QTRY_VERIFY(tree->hasFocus());
    // A command's menu entry and tool button always agree; -1 when they do not.
    auto state = [&](MainWindow::Command command) {
        const bool on = window->commandAction(command)->isEnabled();
        QToolButton* button = window->commandButton(command);
        if (button && button->isEnabled() != on)
            return -1;
        return on ? 1 : 0;
    };
    auto enabled = [&](MainWindow::Command command) { return state(command) == 1; };
    auto disabled = [&](MainWindow::Command command) { return state(command) == 0; };

    QTreeWidgetItem* groupRow = childNamed(window->rootItem(), "G");
    tree->setCurrentItem(groupRow);
    QCOMPARE(window->currentPage(), 3);
    // A group row in the focused tree: every item command is on, and so are the commands that
    // add to the catalogue.
    for (auto command : {MainWindow::Move, MainWindow::Delete, MainWindow::Note, MainWindow::Property,
                         MainWindow::NewGroup, MainWindow::NewDisk, MainWindow::NewDiskSet})
        QVERIFY(enabled(command));
    QVERIFY(disabled(MainWindow::Import));

    tree->setCurrentItem(window->searchRow());
    QCOMPARE(window->currentPage(), 1);
    for (auto command : {MainWindow::Move, MainWindow::Delete, MainWindow::Note, MainWindow::Property}) {
        QVERIFY(!window->isCommandRequested(command));
        QVERIFY(disabled(command));
    }

    groupRow->setExpanded(true);
    tree->setCurrentItem(childNamed(groupRow, "D"));
    QCOMPARE(window->currentPage(), 4);
    QVERIFY(enabled(MainWindow::Delete));

    // Focus moves to the disk page's list: with a current row the page's Note and Property are
    // on, never Move or Delete; without one everything is off.
    QTreeView* list = window->diskPage()->list();
    QVERIFY(list->model()->rowCount() > 0);
    list->setCurrentIndex(list->model()->index(0, 0));
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    QVERIFY(enabled(MainWindow::Note));
    QVERIFY(enabled(MainWindow::Property));
    QVERIFY(disabled(MainWindow::Move));
    QVERIFY(disabled(MainWindow::Delete));
    window->disableItemCommands();
    QVERIFY(disabled(MainWindow::Note));
    window->enableNoteCommands();
    QVERIFY(disabled(MainWindow::Move));
    QVERIFY(disabled(MainWindow::Delete));
    QVERIFY(enabled(MainWindow::Note));

    // Focus back in the tree on a disk row: the tree's commands again.
    tree->setFocus();
    QTRY_VERIFY(tree->hasFocus());
    QVERIFY(enabled(MainWindow::Delete));
    QVERIFY(enabled(MainWindow::Move));
    tree->setCurrentItem(window->startRow());
    QVERIFY(disabled(MainWindow::Delete));
}

void tst_MainWindow::toSearchTurnsItemCommandsOff()
{
    ShellCatalogue cat;
    IGroupItem* group = addGroup(*engine, nullptr, "G");
    IDiskItem* disk = addDisk(*engine, group, "D", {file("a")});
    auto window = makeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTreeWidget* tree = window->navigationTree();
    tree->setFocus();
    QTRY_VERIFY(tree->hasFocus());
    const QList<MainWindow::Command> itemCommands{MainWindow::Move, MainWindow::Delete, MainWindow::Note,
                                                  MainWindow::Property};
    auto allAre = [&](bool on) {
        for (MainWindow::Command command : itemCommands)
            if (window->commandAction(command)->isEnabled() != on ||
                window->commandButton(command)->isEnabled() != on)
                return false;
        return true;
    };
    QTreeWidgetItem* groupRow = childNamed(window->rootItem(), "G");

    // From a group row in the focused tree, and from a disk chosen on the group page.
    for (bool fromPage : {false, true}) {
        tree->setCurrentItem(groupRow);
        QCOMPARE(window->currentPage(), 3);
        if (fromPage) {
            QTreeWidget* list = window->groupPage()->list();
            list->setFocus();
            QTRY_VERIFY(list->hasFocus());
            list->setCurrentItem(list->topLevelItem(0));
        }
        QVERIFY(allAre(true));
        window->commandButton(MainWindow::Find)->click();
        QCOMPARE(window->currentPage(), 1);
        QCOMPARE(tree->currentItem(), window->searchRow());
        QVERIFY(allAre(false));
        tree->setFocus();
        QTRY_VERIFY(tree->hasFocus());
        QVERIFY(allAre(false));
    }

    // Back on the group's row, the item commands return.
    tree->setCurrentItem(groupRow);
    QCOMPARE(window->currentPage(), 3);
    QVERIFY(allAre(true));
    // The menu entry does the same as the tool button.
    window->commandAction(MainWindow::Find)->trigger();
    QCOMPARE(window->currentPage(), 1);
    QVERIFY(allAre(false));
    // A disk opened from the search page: the disk page's Note and Property, for its current row.
    window->openFile(disk, engine->fileAt(disk, 0));
    QCOMPARE(window->currentPage(), 4);
    QVERIFY(window->commandAction(MainWindow::Note)->isEnabled());
    QVERIFY(window->commandAction(MainWindow::Property)->isEnabled());
}

void tst_MainWindow::groupPageCommandsOnAnUnfilledRow_data()
{
    QTest::addColumn<int>("command");
    QTest::newRow("Move") << int(MainWindow::Move);
    QTest::newRow("Property") << int(MainWindow::Property);
}

void tst_MainWindow::groupPageCommandsOnAnUnfilledRow()
{
    QFETCH(int, command);
    ShellCatalogue cat;
    IGroupItem* group = addGroup(*engine, nullptr, "G");
    IGroupItem* other = addGroup(*engine, nullptr, "H");
    addGroup(*engine, group, "Sub");
    addDisk(*engine, group, "A", {file("a")});
    IDiskItem* disk = addDisk(*engine, group, "B", {file("b")});
    auto window = makeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTreeWidgetItem* groupRow = childNamed(window->rootItem(), "G");
    window->navigationTree()->setCurrentItem(groupRow);
    QCOMPARE(childTexts(groupRow), QStringList{"<placeholder>"}); // never expanded: the usual case
    QTreeWidget* list = window->groupPage()->list();
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    list->setCurrentItem(listRowNamed(list, "B"));
    QVERIFY(window->commandAction(MainWindow::Command(command))->isEnabled());

    std::function<void(QDialog*)> answer;
    if (command == MainWindow::Move) {
        answer = [](QDialog* modal) {
            auto* picker = qobject_cast<CGroupSelectDialog*>(modal);
            QVERIFY(picker);
            QTreeWidgetItem* target = childNamed(picker->tree()->topLevelItem(0), "H");
            QVERIFY(target);
            picker->tree()->setCurrentItem(target);
            buttonNamed(picker, "Pick")->click();
        };
    } else {
        answer = [](QDialog* modal) {
            auto* editor = qobject_cast<CEditDiskDlg*>(modal);
            QVERIFY(editor);
            QCOMPARE(editor->nameField()->text(), QString("B"));
            editor->nameField()->setText("C");
            buttonNamed(editor, "Save")->click();
        };
    }
    bool ran = false;
    DialogScript script(answer, &ran);
    window->commandAction(MainWindow::Command(command))->trigger();
    QVERIFY(ran);
    if (command == MainWindow::Move) {
        QCOMPARE(engine->diskParent(disk), other);
        QCOMPARE(childTexts(groupRow), (QStringList{"Sub", "A"}));
        QCOMPARE(childTexts(childNamed(window->rootItem(), "H")), QStringList{"B"});
        // The page lists the disk's new group with the disk chosen.
        QCOMPARE(window->groupPage()->title(), QString("H"));
        QCOMPARE(window->groupPage()->currentDisk(), disk);
    } else {
        QCOMPARE(disk->name(), QString("C"));
        QCOMPARE(childTexts(groupRow), (QStringList{"Sub", "A", "C"}));
        QVERIFY(listRowNamed(list, "C"));
        QVERIFY(!listRowNamed(list, "B"));
        QCOMPARE(window->groupPage()->currentDisk(), disk);
    }
}

void tst_MainWindow::newDiskAppearsOnce_data()
{
    QTest::addColumn<QString>("target"); // the group the disk goes into
    QTest::addColumn<bool>("expandFirst");
    QTest::addColumn<QStringList>("rows"); // the target row's children afterwards
    QTest::newRow("collapsed, never filled") << "Full" << false << QStringList{"Sub", "Disk A", "New"};
    QTest::newRow("expanded, after the groups") << "Full" << true << QStringList{"Sub", "Disk A", "New"};
    QTest::newRow("empty group") << "Empty" << false << QStringList{"New"};
    QTest::newRow("the root") << "" << false << QStringList{"Empty", "Full", "Loose", "New"};
}

void tst_MainWindow::newDiskAppearsOnce()
{
    QFETCH(QString, target);
    QFETCH(bool, expandFirst);
    QFETCH(QStringList, rows);
    ShellCatalogue cat;
    IGroupItem* full = addGroup(*engine, nullptr, "Full");
    IGroupItem* empty = addGroup(*engine, nullptr, "Empty");
    addGroup(*engine, full, "Sub");
    addDisk(*engine, full, "Disk A", {file("a")});
    addDisk(*engine, nullptr, "Loose", {file("a")});
    auto window = makeWindow();
    IGroupItem* group = target == "Full" ? full : target == "Empty" ? empty : nullptr;
    QTreeWidgetItem* row = group ? childNamed(window->rootItem(), target) : window->rootItem();
    if (expandFirst)
        row->setExpanded(true);

    IDiskItem* disk = scannedDisk("New");
    QTreeWidgetItem* diskRow = window->addDiskToTree(row, group, disk);
    QVERIFY(diskRow);
    QCOMPARE(childTexts(row), rows);
    QVERIFY(row->isExpanded());
    QCOMPARE(window->itemDisk(diskRow), disk);
    QCOMPARE(window->navigationTree()->currentItem(), diskRow);
    QCOMPARE(window->currentPage(), 4);
    QCOMPARE(engine->diskParent(disk), group);
}

void tst_MainWindow::refusedDiskIsNotShown()
{
    ShellCatalogue cat;
    addDisk(*engine, nullptr, "Taken", {file("a")});
    auto window = makeWindow();
    const QStringList before = childTexts(window->rootItem());
    BoxAnswer answer(QMessageBox::Ok);
    answer.arm();
    QVERIFY(!window->addDiskToTree(window->rootItem(), nullptr, scannedDisk("Taken")));
    QVERIFY(answer.seen);
    QVERIFY(answer.text.contains("Taken"));
    QCOMPARE(childTexts(window->rootItem()), before);
}

void tst_MainWindow::newGroupRow()
{
    ShellCatalogue cat;
    IGroupItem* parent = addGroup(*engine, nullptr, "Parent");
    addGroup(*engine, parent, "B");
    auto window = makeWindow();
    QTreeWidgetItem* parentRow = childNamed(window->rootItem(), "Parent");
    IGroupItem* group = engine->createGroup();
    group->setName("A");
    const int position = engine->addGroup(parent, group);
    QCOMPARE(position, 0);
    QTreeWidgetItem* row = window->insertNewGroupRow(parentRow, group, position);
    QCOMPARE(childTexts(parentRow), (QStringList{"A", "B"}));
    QCOMPARE(window->itemGroup(row), group);
    QCOMPARE(window->navigationTree()->currentItem(), row);
    QCOMPARE(window->currentPage(), 3);
    QVERIFY(parentRow->isExpanded());
}

void tst_MainWindow::groupEditFollowUp()
{
    ShellCatalogue cat;
    IGroupItem* a = addGroup(*engine, nullptr, "A");
    addGroup(*engine, nullptr, "B");
    addDisk(*engine, a, "Inside", {file("x")});
    auto window = makeWindow();
    QTreeWidgetItem* root = window->rootItem();
    window->navigationTree()->setCurrentItem(childNamed(root, "A"));
    QCOMPARE(window->currentPage(), 3);
    QCOMPARE(window->groupPage()->title(), QString("A"));

    // The name changed, not the place: the row, the header and the group page's title follow.
    QCOMPARE(engine->renameGroup(a, "A2"), -2);
    window->applyGroupEdit(childNamed(root, "A"), a, -2);
    QCOMPARE(childTexts(root), (QStringList{"A2", "B"}));
    QCOMPARE(window->headerTitle(), QString("A2"));
    QCOMPARE(window->groupPage()->title(), QString("A2"));

    // The name moved it: the row is made again at the new place, unfilled, and current.
    const int position = engine->renameGroup(a, "C");
    QCOMPARE(position, 1);
    window->applyGroupEdit(childNamed(root, "A2"), a, position);
    QCOMPARE(childTexts(root), (QStringList{"B", "C"}));
    QTreeWidgetItem* row = root->child(1);
    QCOMPARE(window->navigationTree()->currentItem(), row);
    QCOMPARE(childTexts(row), QStringList{"<placeholder>"});
    QCOMPARE(window->headerTitle(), QString("C"));
    QCOMPARE(window->groupPage()->title(), QString("C"));
    QCOMPARE(window->groupPage()->list()->topLevelItemCount(), 1);

    // Another group renamed leaves the page's title alone.
    IGroupItem* b = window->itemGroup(childNamed(root, "B"));
    QCOMPARE(engine->renameGroup(b, "B2"), -2);
    window->applyGroupEdit(childNamed(root, "B"), b, -2);
    QCOMPARE(window->groupPage()->title(), QString("C"));
    vdBase::Base reread(basePath);
    QVERIFY(reread.isOpen());
}

void tst_MainWindow::movingAGroup()
{
    ShellCatalogue cat;
    IGroupItem* a = addGroup(*engine, nullptr, "A");
    IGroupItem* child = addGroup(*engine, a, "Child");
    IGroupItem* grandChild = addGroup(*engine, child, "Grandchild");
    IGroupItem* b = addGroup(*engine, nullptr, "B");
    addDisk(*engine, b, "In B", {file("x")});
    auto window = makeWindow();
    QTreeWidgetItem* root = window->rootItem();

    QVERIFY(!window->canMoveGroupInto(a, a));
    QVERIFY(!window->canMoveGroupInto(a, child));
    QVERIFY(!window->canMoveGroupInto(a, grandChild));
    QVERIFY(window->canMoveGroupInto(a, b));
    QVERIFY(window->canMoveGroupInto(a, nullptr));
    QVERIFY(window->canMoveGroupInto(child, b));

    for (IGroupItem* target : {a, child, grandChild, static_cast<IGroupItem*>(nullptr)}) {
        QVERIFY(!window->moveGroupTo(childNamed(root, "A"), a, target));
        QCOMPARE(engine->groupParent(a), nullptr);
        QCOMPARE(childTexts(root), (QStringList{"A", "B"}));
    }

    // A real move: the row goes under B (filled from the catalogue once), the old row goes.
    QVERIFY(window->moveGroupTo(childNamed(root, "A"), a, b));
    QCOMPARE(engine->groupParent(a), b);
    QCOMPARE(childTexts(root), QStringList{"B"});
    QTreeWidgetItem* bRow = root->child(0);
    QCOMPARE(childTexts(bRow), (QStringList{"A", "In B"}));
    QCOMPARE(window->navigationTree()->currentItem(), bRow->child(0));
    QCOMPARE(window->itemGroup(bRow->child(0)), a);
}

void tst_MainWindow::movingADiskToItsOwnGroup()
{
    ShellCatalogue cat;
    IGroupItem* g = addGroup(*engine, nullptr, "G");
    IGroupItem* h = addGroup(*engine, nullptr, "H");
    IDiskItem* disk = addDisk(*engine, g, "D", {file("x")});
    auto window = makeWindow();
    QTreeWidgetItem* gRow = childNamed(window->rootItem(), "G");
    gRow->setExpanded(true);
    QTreeWidgetItem* diskRow = gRow->child(0);
    QVERIFY(window->moveDiskTo(diskRow, disk, g));
    QCOMPARE(gRow->child(0), diskRow); // the same row, untouched
    QCOMPARE(engine->diskParent(disk), g);

    QVERIFY(window->moveDiskTo(diskRow, disk, h));
    QCOMPARE(gRow->childCount(), 0);
    QTreeWidgetItem* hRow = childNamed(window->rootItem(), "H");
    QCOMPARE(childTexts(hRow), QStringList{"D"});
    QCOMPARE(engine->diskParent(disk), h);
}

void tst_MainWindow::deleteFromTheTree()
{
    ShellCatalogue cat;
    IGroupItem* g = addGroup(*engine, nullptr, "G");
    IDiskItem* inGroup = addDisk(*engine, g, "In G", {file("x")});
    IDiskItem* inSub = addDisk(*engine, addGroup(*engine, g, "Sub"), "In Sub", {file("y", 3000)});
    IDiskItem* loose = addDisk(*engine, nullptr, "Loose", {file("x")});
    auto window = makeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTreeWidget* tree = window->navigationTree();
    tree->setFocus();
    QTRY_VERIFY(tree->hasFocus());

    tree->setCurrentItem(childNamed(window->rootItem(), "Loose"));
    BoxAnswer no(QMessageBox::No);
    no.arm();
    window->commandAction(MainWindow::Delete)->trigger();
    QVERIFY(no.seen);
    QCOMPARE(no.text, "Delete the disk \"Loose\" (" + loose->sizeText() + ") from the catalogue?");
    QCOMPARE(no.defaultButton, QMessageBox::No);
    QVERIFY(!engine->isDiskRemoved(loose));
    QVERIFY(childNamed(window->rootItem(), "Loose"));

    // The box gives the window and the tree their focus back, as it does for the user.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    tree->setFocus();
    QTRY_VERIFY(tree->hasFocus());
    BoxAnswer yes(QMessageBox::Yes);
    yes.arm();
    window->commandAction(MainWindow::Delete)->trigger();
    QVERIFY(yes.seen);
    QVERIFY(engine->isDiskRemoved(loose));
    QVERIFY(!childNamed(window->rootItem(), "Loose"));

    tree->setCurrentItem(childNamed(window->rootItem(), "G"));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    tree->setFocus();
    QTRY_VERIFY(tree->hasFocus());
    // The group's disks, those of its sub-groups too, and their bytes.
    const QString groupSize = vdEngine::sizeText(inGroup->size() + inSub->size());
    BoxAnswer group(QMessageBox::Yes);
    group.arm();
    window->commandAction(MainWindow::Delete)->trigger();
    QCOMPARE(group.text, "Delete the group \"G\" from the catalogue?\nDisks in it: 2 (" + groupSize + ").");
    QCOMPARE(group.defaultButton, QMessageBox::No);
    QVERIFY(engine->isDiskRemoved(inGroup));
    QCOMPARE(window->rootItem()->childCount(), 0);
    QCOMPARE(engine->diskCount(), 0);
}

void tst_MainWindow::openDiskRevealsItsPath()
{
    ShellCatalogue cat;
    IGroupItem* top = addGroup(*engine, nullptr, "Top");
    IGroupItem* middle = addGroup(*engine, top, "Middle");
    addGroup(*engine, middle, "Other");
    IDiskItem* disk = addDisk(*engine, middle, "Deep", {folder("f", {file("a")})});
    auto window = makeWindow();
    window->showSearch(QString());
    QCOMPARE(window->currentPage(), 1);
    window->openDisk(disk);
    QCOMPARE(window->currentPage(), 4);
    QTreeWidgetItem* current = window->navigationTree()->currentItem();
    QVERIFY(current);
    QCOMPARE(window->itemDisk(current), disk);
    QCOMPARE(window->headerTitle(), QString("Deep"));
    QTreeWidgetItem* middleRow = current->parent();
    QCOMPARE(childTexts(middleRow), (QStringList{"Other", "Deep"}));
    QVERIFY(middleRow->isExpanded());
    QVERIFY(middleRow->parent()->isExpanded());
    QCOMPARE(childTexts(middleRow->child(0)), QStringList{}); // "Other" has nothing below
}

void tst_MainWindow::historyNeedsARow()
{
    ShellCatalogue cat;
    auto window = makeWindow();
    window->addHistory(nullptr);
    QVERIFY(window->history().isEmpty());
    window->commandAction(MainWindow::Back)->trigger();
    window->commandAction(MainWindow::Forward)->trigger();
    QCOMPARE(window->history().index(), -1);
    QVERIFY(!window->commandAction(MainWindow::Back)->isEnabled());
    QVERIFY(!window->commandButton(MainWindow::Forward)->isEnabled());
}

void tst_MainWindow::openArchiveEntryAndComeBack()
{
    ShellCatalogue cat;
    ArchiveDiskIds ids;
    IDiskItem* disk = addArchiveDisk(*engine, "Archives", &ids);
    QVERIFY(disk);
    auto window = makeWindow();
    CDiskPage* page = window->diskPage();
    // From the search page, as a hit inside an archive opens.
    window->showSearch(QString());
    window->openArchiveEntry(disk, engine->archiveEntryAt(disk, InnerTextEntry));
    QCOMPARE(window->currentPage(), 4);
    QCOMPARE(window->itemDisk(window->navigationTree()->currentItem()), disk);
    QCOMPARE(page->currentArchiveFile(), ids.trip);
    QCOMPARE(page->currentArchiveEntry(), int(InnerEntry));
    QCOMPARE(page->list()->currentIndex().data().toString(), QString("a.txt"));
    QCOMPARE(page->addressBar()->entryIds(), std::vector<int>({AlbumEntry, InnerEntry}));
    QCOMPARE(window->history().current()->kind, int(HistoryEntry::Entry));
    QCOMPARE(window->history().current()->value, int(InnerTextEntry));

    // Elsewhere, then Back to the entry and Back again to the search page.
    window->openFile(disk, engine->fileAt(disk, ids.notes));
    QCOMPARE(page->currentArchiveFile(), -1);
    window->commandAction(MainWindow::Back)->trigger();
    QCOMPARE(window->currentPage(), 4);
    QCOMPARE(page->currentArchiveFile(), ids.trip);
    QCOMPARE(page->currentArchiveEntry(), int(InnerEntry));
    QCOMPARE(page->list()->currentIndex().data().toString(), QString("a.txt"));
    window->commandAction(MainWindow::Back)->trigger();
    QCOMPARE(window->currentPage(), 1);
    // Forward returns to it; showing it recorded nothing new.
    const int entries = window->history().size();
    window->commandAction(MainWindow::Forward)->trigger();
    QCOMPARE(page->currentArchiveEntry(), int(InnerEntry));
    QCOMPARE(window->history().size(), entries);

    // An entry of the archive's top: the level is the archive's own, the archive file's folders
    // in the path.
    window->openArchiveEntry(disk, engine->archiveEntryAt(disk, ReadmeEntry));
    QCOMPARE(page->currentArchiveEntry(), -1);
    QCOMPARE(page->addressBar()->texts(), QStringList({"Archives", "Photos", "2019", "trip.zip"}));
    // Nothing for a null entry.
    window->openArchiveEntry(disk, nullptr);
    QCOMPARE(window->history().current()->value, int(ReadmeEntry));
}

void tst_MainWindow::mediaNotices()
{
    ShellCatalogue cat;
    auto window = makeWindow();
    OpticalDriveList& drives = *window->opticalDrives();
    QCOMPARE(drives.size(), 2);
    QCOMPARE(drives[0]->device, QString("sr0"));
    QCOMPARE(drives[1]->device, QString("sr1"));
    QSignalSpy loaded(window.get(), &MainWindow::sigLoadMedia);
    QSignalSpy ejected(window.get(), &MainWindow::sigEjectMedia);
    vdPlatform::MediaMonitor* monitor = window->mediaMonitor();
    using Properties = QHash<QByteArray, QByteArray>;

    monitor->handleEvent("change", Properties{{"DEVNAME", "/dev/sr1"}, {"ID_CDROM_MEDIA", "1"}});
    QCOMPARE(drives[0]->state, 0);
    QCOMPARE(drives[1]->state, 2);
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(ejected.size(), 0);

    monitor->handleEvent("change", Properties{{"DEVNAME", "/dev/sr1"}});
    QCOMPARE(drives[0]->state, 0);
    QCOMPARE(drives[1]->state, 1);
    QCOMPARE(ejected.size(), 1);

    // A drive the window did not list, and a device that is no optical drive: nothing.
    monitor->handleEvent("change", Properties{{"DEVNAME", "/dev/sr7"}, {"ID_CDROM_MEDIA", "1"}});
    monitor->handleEvent("change", Properties{{"DEVNAME", "/dev/sdb"}, {"ID_CDROM_MEDIA", "1"}});
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(drives[0]->state, 0);
    QCOMPARE(drives[1]->state, 1);
    QVERIFY(window->isDriveTrackingOn());
    QVERIFY(window->statusBar()->currentMessage().isEmpty());
}

void tst_MainWindow::driveTrackingOff()
{
    ShellCatalogue cat;
    auto window = makeWindow(false);
    QVERIFY(!window->isDriveTrackingOn());
    QVERIFY(window->statusBar()->currentMessage().contains("Drive tracking is off"));
}

void tst_MainWindow::damagedCatalogueOpensReadOnly()
{
    ShellCatalogue cat;
    addGroup(*engine, nullptr, "Music");
    addDisk(*engine, nullptr, "Loose", {file("b.txt")});
    cat.eng.reset();
    cat.base.reset();
    {
        proBase::Connection db = proBase::openConnection(basePath + "Verdalo.db_", SQLITE_OPEN_READWRITE);
        QVERIFY(proBase::execute(db.get(), "ALTER TABLE [disk] DROP COLUMN [note];"));
    }
    cat.reopen();

    BoxAnswer box(QMessageBox::Ok);
    box.arm();
    auto window = makeWindow();
    QTRY_VERIFY(box.seen);
    // One message naming the file, what is wrong and what follows.
    QVERIFY2(box.text.contains(basePath + "Verdalo.db_ has no column \"disk.note\"."), qPrintable(box.text));
    QVERIFY(box.text.contains("read-only"));
    QCOMPARE(window->windowTitle(), QString("Verdalo - Read-only catalogue"));
    QVERIFY(window->isReadOnly());

    // What changes the catalogue stays off whatever row is current; looking around does not.
    QTreeWidgetItem* loose = childNamed(window->rootItem(), "Loose");
    QTreeWidgetItem* music = childNamed(window->rootItem(), "Music");
    QVERIFY(loose && music);
    for (QTreeWidgetItem* row : {loose, music}) {
        window->navigationTree()->setCurrentItem(row);
        for (auto command : {MainWindow::NewGroup, MainWindow::NewDisk, MainWindow::NewDiskSet,
                             MainWindow::Move, MainWindow::Delete, MainWindow::Note}) {
            QVERIFY2(!window->commandAction(command)->isEnabled(),
                     qPrintable(window->commandAction(command)->text()));
            QVERIFY(!window->isCommandEnabled(command));
        }
        QVERIFY(window->commandAction(MainWindow::Property)->isEnabled());
        QVERIFY(window->commandAction(MainWindow::Find)->isEnabled());
    }
    QVERIFY(!window->commandButton(MainWindow::NewDisk)->isEnabled());

    // The title follows the language.
    window->setLanguage(2);
    QVERIFY(window->windowTitle().startsWith("Verdalo - "));
    QVERIFY(window->windowTitle() != QString("Verdalo - Read-only catalogue"));
    window->setLanguage(1);
}

void tst_MainWindow::expandAllEndsOnDamagedGroups_data()
{
    // SQL on a catalogue of the groups Top, Top/Sub and Top/Sub/Deep, with the disk Bottom in Deep;
    // the rows below "My Disks" after "*" on it.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("rows");
    const QString withoutKey = "CREATE TABLE [t_copy] AS SELECT * FROM [group]; DROP TABLE [group]; "
                               "ALTER TABLE [t_copy] RENAME TO [group];";
    // A row that puts "Top" (its id) below the group named.
    auto topBelow = [&withoutKey](const char* group) {
        return withoutKey +
               QString("UPDATE [group] SET [groupsCount] = [groupsCount] + 1 WHERE [name] = '%1';"
                       "INSERT INTO [group] SELECT [id], (SELECT [id] FROM [group] WHERE [name] = '%1'), "
                       "'Top again', [note], [groupsCount], [disksCount] FROM [group] WHERE [name] = 'Top';")
                   .arg(group);
    };
    const QStringList plain{"Top", "Top/Sub", "Top/Sub/Deep", "Top/Sub/Deep/Bottom"};
    QTest::newRow("cycle of 1: a group its own child") << topBelow("Top") << plain;
    QTest::newRow("cycle of 2") << topBelow("Sub") << plain;
    QTest::newRow("cycle of 3") << topBelow("Deep") << plain;
    QTest::newRow("duplicate id at the root")
        << withoutKey + "INSERT INTO [group] SELECT [id], -1, 'Twin', [note], [groupsCount], [disksCount] "
                        "FROM [group] WHERE [name] = 'Sub';"
        << plain + QStringList{"Twin", "Twin/Deep", "Twin/Deep/Bottom"};
}

void tst_MainWindow::expandAllEndsOnDamagedGroups()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, rows);
    ShellCatalogue cat;
    IGroupItem* top = addGroup(*engine, nullptr, "Top");
    IGroupItem* sub = addGroup(*engine, top, "Sub");
    IGroupItem* deep = addGroup(*engine, sub, "Deep");
    QVERIFY(deep && addDisk(*engine, deep, "Bottom", {file("a")}));
    engine = nullptr;
    catalog = nullptr;
    cat.eng.reset();
    cat.base.reset();
    {
        proBase::Connection db = proBase::openConnection(basePath + "Verdalo.db_", SQLITE_OPEN_READWRITE);
        QCOMPARE(sqlite3_exec(db.get(), sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    cat.reopen();

    auto window = makeWindow();
    QTreeWidget* tree = window->navigationTree();
    tree->setCurrentItem(window->rootItem());
    // "*" expands every row below the current one; it returns, and shows each group once per path.
    QTest::keyClick(tree, Qt::Key_Asterisk);
    QCOMPARE(rowPaths(window->rootItem()), rows);
}

void tst_MainWindow::writeRefusedCatalogueOpensReadOnly_data()
{
    QTest::addColumn<QString>("protect"); // the file or folder made read-only
    QTest::newRow("catalogue file") << "Base/Verdalo.db_";
    QTest::newRow("Base folder") << "Base";
    QTest::newRow("data folder and Base folder") << ".";
}

void tst_MainWindow::writeRefusedCatalogueOpensReadOnly()
{
    VERDALO_NEEDS_UNPRIVILEGED();
    QFETCH(QString, protect);
    ShellCatalogue cat;
    addGroup(*engine, nullptr, "Music");
    addDisk(*engine, nullptr, "Loose", {file("b.txt")});
    cat.eng.reset();
    cat.base.reset();
    QStringList protectedPaths{dataPath + protect};
    if (protect == ".")
        protectedPaths << basePath;
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    struct Restore
    {
        QStringList paths;
        ~Restore()
        {
            for (const QString& path : paths)
                QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner);
        }
    } restore{protectedPaths};
    for (const QString& path : protectedPaths)
        QVERIFY(QFile::setPermissions(path, readOnly));
    const QByteArray catalogueBefore = [] {
        QFile file(basePath + "Verdalo.db_");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QVERIFY(!catalogueBefore.isEmpty());
    const QStringList baseBefore =
        QDir(basePath).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    cat.reopen();
    QVERIFY(catalog->isReadOnly());

    BoxAnswer box(QMessageBox::Ok);
    box.arm();
    auto window = makeWindow();
    QTRY_VERIFY(box.seen);
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QVERIFY2(box.text.contains(QDir::toNativeSeparators(basePath + "Verdalo.db_")), qPrintable(box.text));
    QVERIFY2(box.text.contains("cannot be written"), qPrintable(box.text));
    QVERIFY(box.text.contains("read-only"));
    QCOMPARE(window->windowTitle(), QString("Verdalo - Read-only catalogue"));
    QVERIFY(window->isReadOnly());

    // The tree shows what the catalogue holds; what would change it stays off.
    QTreeWidget* tree = window->navigationTree();
    QTreeWidgetItem* loose = childNamed(window->rootItem(), "Loose");
    QVERIFY(loose && childNamed(window->rootItem(), "Music"));
    tree->setFocus();
    QTRY_VERIFY(tree->hasFocus());
    tree->setCurrentItem(loose);
    QCOMPARE(window->currentPage(), 4);
    for (auto command : {MainWindow::NewGroup, MainWindow::NewDisk, MainWindow::NewDiskSet, MainWindow::Move,
                         MainWindow::Delete, MainWindow::Note})
        QVERIFY2(!window->commandAction(command)->isEnabled() &&
                     !(window->commandButton(command) && window->commandButton(command)->isEnabled()),
                 qPrintable(window->commandAction(command)->text()));

    // Property still shows the disk; a new name is refused, and the message says why.
    bool ran = false;
    QString refusal;
    DialogScript script(
        [&](QDialog* modal) {
            auto* editor = qobject_cast<CEditDiskDlg*>(modal);
            QVERIFY(editor);
            editor->nameField()->setText("Renamed");
            bool boxRan = false;
            DialogScript box(
                [&](QDialog* shown) {
                    auto* message = qobject_cast<QMessageBox*>(shown);
                    QVERIFY(message);
                    refusal = message->text();
                    message->button(QMessageBox::Ok)->click();
                },
                &boxRan);
            buttonNamed(editor, "Save")->click();
            QVERIFY(boxRan);
        },
        &ran);
    window->commandAction(MainWindow::Property)->trigger();
    QVERIFY(ran);
    QVERIFY2(refusal.startsWith("The disk could not be renamed in the catalogue."), qPrintable(refusal));
    QVERIFY2(refusal.contains("cannot be written"), qPrintable(refusal));
    QCOMPARE(loose->text(0), QString("Loose"));
    QCOMPARE(window->itemDisk(loose)->name(), QString("Loose"));

    // Nothing of the catalogue changed, and no file was added or removed.
    window.reset();
    QFile catalogue(basePath + "Verdalo.db_");
    QVERIFY(catalogue.open(QIODevice::ReadOnly));
    QCOMPARE(catalogue.readAll(), catalogueBefore);
    QCOMPARE(QDir(basePath).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), baseBefore);
}

void tst_MainWindow::readOnlyDataFolder()
{
    // The data folder holds the settings; the catalogue in its Base folder can still be written.
    VERDALO_NEEDS_UNPRIVILEGED();
    ShellCatalogue cat;
    addDisk(*engine, nullptr, "Loose", {file("b.txt")});
    cat.reopen();
    QVERIFY(QFile::setPermissions(dataPath, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    struct Restore
    {
        ~Restore()
        {
            QFile::setPermissions(dataPath,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    } restore;
    auto window = makeWindow();
    QVERIFY(!window->isReadOnly());
    QCOMPARE(window->windowTitle(), QString("Verdalo"));
    QVERIFY(window->commandAction(MainWindow::NewGroup)->isEnabled());
    // The language switch cannot keep its choice: the status line says so.
    window->setLanguage(2);
    QVERIFY(!QFile::exists(cat.settingsFile()));
    QVERIFY2(window->statusBar()->currentMessage().contains(QDir::toNativeSeparators(cat.settingsFile())),
             qPrintable(window->statusBar()->currentMessage()));
    window->setLanguage(1);
    QVERIFY2(window->statusBar()->currentMessage().contains("cannot be saved"),
             qPrintable(window->statusBar()->currentMessage()));
    // A change of the catalogue still lands.
    IDiskItem* disk = window->itemDisk(childNamed(window->rootItem(), "Loose"));
    QVERIFY(engine->renameDisk(disk, "Kept") != -1);
    QCOMPARE(disk->name(), QString("Kept"));
}

void tst_MainWindow::writesRefusedWhileOpen_data()
{
    QTest::addColumn<bool>("fromTree"); // the Note command on the tree's disk row, or on the group page
    QTest::newRow("group page") << false;
    QTest::newRow("tree") << true;
}

void tst_MainWindow::writesRefusedWhileOpen()
{
    // The Base folder becomes read-only after the window opened: the commands are on, and each
    // refused write is said, with nothing changed in memory or on disk.
    VERDALO_NEEDS_UNPRIVILEGED();
    QFETCH(bool, fromTree);
    ShellCatalogue cat;
    IGroupItem* group = addGroup(*engine, nullptr, "G");
    IDiskItem* disk = addDisk(*engine, group, "D", {file("a")});
    auto window = makeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTreeWidget* tree = window->navigationTree();
    QTreeWidgetItem* groupRow = childNamed(window->rootItem(), "G");
    tree->setCurrentItem(groupRow);
    QTreeWidget* list = window->groupPage()->list();
    if (fromTree) {
        groupRow->setExpanded(true);
        tree->setCurrentItem(childNamed(groupRow, "D"));
        tree->setFocus();
        QTRY_VERIFY(tree->hasFocus());
    } else {
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        list->setCurrentItem(listRowNamed(list, "D"));
    }
    QVERIFY(window->commandAction(MainWindow::Note)->isEnabled());
    QVERIFY(QFile::setPermissions(basePath, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    struct Restore
    {
        ~Restore()
        {
            QFile::setPermissions(basePath,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    } restore;

    bool ran = false;
    DialogScript script(
        [&](QDialog* modal) {
            auto* editor = qobject_cast<CNoteEditDlg*>(modal);
            QVERIFY(editor);
            editor->textEdit()->insertPlainText("kept nowhere");
            buttonNamed(editor, "Save")->click();
        },
        &ran, "CNoteEditDlg");
    // The editor closes first; the refusal comes once it is gone.
    bool boxRan = false;
    QString refusal;
    DialogScript box(
        [&](QDialog* shown) {
            refusal = static_cast<QMessageBox*>(shown)->text();
            static_cast<QMessageBox*>(shown)->button(QMessageBox::Ok)->click();
        },
        &boxRan, "QMessageBox");
    window->commandAction(MainWindow::Note)->trigger();
    QVERIFY(ran);
    QVERIFY(boxRan);
    QVERIFY2(refusal.startsWith("The note could not be written to the catalogue."), qPrintable(refusal));
    QVERIFY(disk->note().isEmpty());
    if (!fromTree)
        QVERIFY(listRowNamed(list, "D")->icon(1).isNull());
    // The next start finds no note either.
    window.reset();
    QFile::setPermissions(basePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    cat.reopen();
    std::unique_ptr<vdEngine::Iterator<IGroupItem>> groups(engine->rootGroupIterator());
    groups->first();
    QVERIFY(groups->isValid());
    std::unique_ptr<vdEngine::Iterator<IDiskItem>> disks(engine->diskIterator(groups->current()));
    disks->first();
    QVERIFY(disks->isValid());
    QCOMPARE(disks->current()->name(), QString("D"));
    QCOMPARE(disks->current()->note(), QString());
}

void tst_MainWindow::unclaimedContentFilesNoticed()
{
    ShellCatalogue cat;
    addDisk(*engine, nullptr, "Kept", {file("b.txt")});
    for (const char* name : {"Stray.db", "other.DB"}) {
        QFile stray(basePath + name);
        QVERIFY(stray.open(QIODevice::WriteOnly));
    }
    cat.reopen();
    auto window = makeWindow();
    const QString notice = window->statusBar()->currentMessage();
    QVERIFY2(notice.contains("2 files in " + basePath), qPrintable(notice));
    QVERIFY(notice.contains("Stray.db") && notice.contains("other.DB") && !notice.contains("Kept"));
    QCOMPARE(window->windowTitle(), QString("Verdalo"));
    // Such a file is never taken over: a disk of its name is refused.
    QCOMPARE(engine->addRootDisk(scannedDisk("Stray")), -1);
}

void tst_MainWindow::languageSwitch()
{
    ShellCatalogue cat;
    {
        QSettings settings(cat.settingsFile(), QSettings::IniFormat);
        settings.setValue("State/UILang", 2);
    }
    uiLanguage = 2; // as start-up reads it from that file
    MainWindow window(fakeDrives({}, true));
    QCOMPARE(window.language(), 2);
    QStringList titles;
    for (int i = 0; i < 5; ++i)
        titles << window.menu(i)->title();
    QCOMPARE(titles, (QStringList{"&Файл", "&Навигация", "&Данные", "&Язык", "&Помощь"}));
    QCOMPARE(window.commandAction(MainWindow::LangRus)->text(), QString("&Русский"));
    QVERIFY(window.commandAction(MainWindow::LangRus)->isChecked());
    QVERIFY(!window.commandAction(MainWindow::LangEng)->isChecked());
    QCOMPARE(window.rootItem()->text(0), QString("Мои Диски"));
    QCOMPARE(window.commandButton(MainWindow::Back)->toolTip(), QString("Назад"));
    QCOMPARE(window.commandButton(MainWindow::Back)->accessibleName(), QString("Назад"));
    QCOMPARE(window.headerTitle(), QString("Начало"));
    // The longest fixed row reads in full in the panel.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTreeWidget* tree = window.navigationTree();
    const QRect savedFiles = tree->visualItemRect(window.savedFilesRow());
    const int textWidth = QFontMetrics(tree->font()).horizontalAdvance(window.savedFilesRow()->text(0));
    QVERIFY2(savedFiles.left() + 16 + textWidth < tree->viewport()->width(),
             qPrintable(QString::number(tree->viewport()->width())));

    // Only the switch writes the settings.
    QVERIFY(QFile::remove(cat.settingsFile()));
    window.navigationTree()->setCurrentItem(window.searchRow());
    window.setLanguage(2);
    QVERIFY(!QFile::exists(cat.settingsFile()));

    window.commandAction(MainWindow::LangEng)->trigger();
    QCOMPARE(window.menu(0)->title(), QString("&File"));
    QCOMPARE(window.menu(4)->title(), QString("&Help"));
    QCOMPARE(window.commandAction(MainWindow::LangRus)->text(), QString("&Русский"));
    QVERIFY(window.commandAction(MainWindow::LangEng)->isChecked());
    QVERIFY(!window.commandAction(MainWindow::LangRus)->isChecked());
    QCOMPARE(window.headerTitle(), QString("Search"));
    QVERIFY(QFile::exists(cat.settingsFile()));
    QSettings saved(cat.settingsFile(), QSettings::IniFormat);
    QCOMPARE(saved.value("State/UILang").toInt(), 1);
}

void tst_MainWindow::closingStopsTheSearch()
{
    ShellCatalogue cat;
    for (int i = 0; i < 12; ++i) {
        QList<Node> files;
        for (int f = 0; f < 300; ++f)
            files << file(QString("file%1.txt").arg(f));
        addDisk(*engine, nullptr, QString("Disk %1").arg(i), {folder("f", files)});
    }
    auto window = makeWindow();
    window->show();
    vdEngine::SearchOptions options;
    options.text = "file";
    engine->searcher()->setOptions(&options);
    engine->searcher()->start();
    QVERIFY(window->close());
    QVERIFY(engine->searcher()->isFinished());
    window.reset();
    QCoreApplication::processEvents(); // the reports already posted find no window: nothing happens
}

void tst_MainWindow::exitEndsAtOnceAndWritesNothing()
{
    // Exit ends the process, so it runs in a child: this program started in its exit-probe mode.
    ShellCatalogue cat;
    for (int i = 0; i < 6; ++i) {
        QList<Node> files;
        for (int f = 0; f < 300; ++f)
            files << file(QString("file%1.txt").arg(f));
        addDisk(*engine, nullptr, QString("Disk %1").arg(i), {folder("f", files)});
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VERDALO_EXIT_PROBE", cat.dir.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QVERIFY2(output.contains("exiting"), output.constData());
    QVERIFY(!output.contains("returned")); // Exit does not come back
    QVERIFY(!QFile::exists(cat.settingsFile()));
}

// The child of exitEndsAtOnceAndWritesNothing: opens the window on the given data folder, starts a
// search and runs Exit while it goes.
static int runExitProbe(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = qEnvironmentVariable("VERDALO_EXIT_PROBE");
    loadIcons();
    dataPath = folder + "/";
    basePath = dataPath + "Base/";
    uiLanguage = 1;
    createCatalog();
    MainWindow window(fakeDrives({}, true));
    QFile::remove(dataPath + "Verdalo.ini"); // written by the window's first language switch
    vdEngine::SearchOptions options;
    options.text = "file";
    engine->searcher()->setOptions(&options);
    engine->searcher()->start();
    fputs("exiting\n", stdout);
    fflush(stdout);
    window.commandAction(MainWindow::Exit)->trigger();
    fputs("returned\n", stdout);
    return 3;
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("VERDALO_EXIT_PROBE"))
        return runExitProbe(argc, argv);
    QApplication app(argc, argv);
    tst_MainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
