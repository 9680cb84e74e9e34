// The real main window with its real pages and dialogs, driven as a user drives them: a disk added
// from a real folder, browsed, found, compared, renamed and deleted, each step checked in the
// window and in the catalogue files; search hits opened without stray history entries; hits of a
// deleted disk; a new group receiving a moved disk.
#include "dialogs/CEditDiskDlg.h"
#include "dialogs/CGroupSelectDialog.h"
#include "dialogs/CNewDiskDlg.h"
#include "dialogs/CNewGroupDlg.h"
#include "dialogs/CSavedFilesCreateDlg.h"
#include "dialogs/PickFolder.h"
#include "engine/SizeText.h"
#include "shell/MainWindow.h"
#include "storage/SqliteHandle.h"
#include "tests/shell/ShellFixtures.h"
#include "uikit/CNavigationTree.h"
#include "uikit/ItemRoles.h"
#include "views/CAddressBar.h"
#include "views/CDiskPage.h"
#include "views/CSavedFilesPage.h"
#include "views/CSearchPage.h"
#include "views/SearchRoles.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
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

std::unique_ptr<MainWindow> makeWindow()
{
    uiLanguage = 1;
    DriveSource drives;
    drives.startMonitor = [](vdPlatform::MediaMonitor&) { return true; };
    auto window = std::make_unique<MainWindow>(drives);
    window->show();
    return window;
}

// Closes every modal window still open, innermost first: after a failed check inside a dialog's
// script, so that the test ends instead of waiting in exec().
void closeModals()
{
    for (int i = 0; i < 8; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QCoreApplication::processEvents();
    }
}

// Runs `script` on the next modal window other than `under` once it is up (it is armed before the
// click or command that opens the window). `ran` tells the caller that the script was reached.
void onNextModal(std::function<void(QWidget*)> script, bool* ran = nullptr, QWidget* under = nullptr)
{
    // A timer owned by the application, not a closure that holds itself: nothing is left behind once
    // the window is found or the wait gives up.
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(10);
    QElapsedTimer clock;
    clock.start();
    QPointer<QWidget> guard(under);
    QObject::connect(poll, &QTimer::timeout, poll, [=]() {
        QWidget* modal = QApplication::activeModalWidget();
        const bool found = modal && modal != guard.data();
        if (found || clock.hasExpired(10000)) {
            poll->stop();
            poll->deleteLater();
        }
        if (!found)
            return;
        if (ran)
            *ran = true;
        script(modal);
        if (QTest::currentTestFailed())
            closeModals();
    });
    poll->start();
}

// Types `text` into the widget key by key; characters outside ASCII, which QTest cannot type, go
// as key events carrying their text, as an input method sends them.
void typeText(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(widget, char(c.unicode()));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

QPushButton* buttonNamed(QWidget* parent, const QString& text)
{
    for (QPushButton* button : parent->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

QToolButton* toolButtonNamed(QWidget* parent, const QString& text)
{
    for (QToolButton* button : parent->findChildren<QToolButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Answers PickFolder (opened from `under`) by typing `path` into its path line and clicking Pick.
void pickFolderByTyping(QWidget* under, const QString& path, bool* ran)
{
    onNextModal(
        [path](QWidget* modal) {
            auto* picker = qobject_cast<PickFolder*>(modal);
            QVERIFY(picker);
            picker->pathLine()->clear();
            typeText(picker->pathLine(), path);
            QCOMPARE(picker->pathLine()->text(), path);
            QPushButton* pick = buttonNamed(picker, "Pick");
            QVERIFY(pick);
            pick->click();
        },
        ran, under);
}

// The rows of a query on a catalogue file opened read-only, each row's columns joined by "|".
QStringList queryRows(const QString& path, const QString& sql)
{
    proBase::Connection db = proBase::openConnection(path, SQLITE_OPEN_READONLY);
    if (!db)
        return {"<cannot open>"};
    proBase::Statement statement = proBase::prepare(db.get(), sql);
    if (!statement)
        return {"<cannot prepare>"};
    QStringList rows;
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        QStringList columns;
        for (int c = 0; c < sqlite3_column_count(statement.get()); ++c)
            columns << proBase::columnText(statement.get(), c);
        rows << columns.join('|');
    }
    return rows;
}

QStringList childTexts(QTreeWidgetItem* row)
{
    QStringList texts;
    for (int i = 0; i < row->childCount(); ++i)
        texts << (row->child(i)->data(0, ItemRoles::Kind).toInt() == ItemRoles::PlaceholderRow
                      ? "<placeholder>"
                      : row->child(i)->text(0));
    return texts;
}

// The saved files page's rows have no kind: their texts as they are.
QStringList plainChildTexts(QTreeWidgetItem* row)
{
    QStringList texts;
    for (int i = 0; i < row->childCount(); ++i)
        texts << row->child(i)->text(0);
    return texts;
}

QTreeWidgetItem* childNamed(QTreeWidgetItem* row, const QString& text)
{
    for (int i = 0; i < row->childCount(); ++i)
        if (row->child(i)->text(0) == text)
            return row->child(i);
    return nullptr;
}

QTreeWidgetItem* topLevelNamed(QTreeWidget* list, const QString& text)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == text)
            return list->topLevelItem(i);
    return nullptr;
}

// How many rows of the whole tree (filled or not) show `text`.
int rowsNamed(QTreeWidgetItem* row, const QString& text)
{
    int count = row->text(0) == text ? 1 : 0;
    for (int i = 0; i < row->childCount(); ++i)
        count += rowsNamed(row->child(i), text);
    return count;
}

QStringList addressTexts(CAddressBar* bar)
{
    QStringList texts;
    for (QAction* action : bar->actions())
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
            texts << button->text();
    return texts;
}

// The search page's hits are a list over a model: their names.
QStringList hitTexts(QAbstractItemView* list)
{
    QStringList texts;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        texts << list->model()->index(i, 0).data().toString();
    return texts;
}

// A double click as the user makes it: the views take a double click only on the row pressed
// just before.
void doubleClickAt(QAbstractItemView* view, const QPoint& point)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, point);
}

void doubleClickRow(QTreeWidget* list, QTreeWidgetItem* row)
{
    list->scrollToItem(row);
    doubleClickAt(list, list->visualItemRect(row).center());
}

// The disk page's list is a view over a model: its rows by their names.
QModelIndex rowNamed(QTreeView* list, const QString& text)
{
    for (int i = 0; i < list->model()->rowCount(); ++i)
        if (list->model()->index(i, 0).data().toString() == text)
            return list->model()->index(i, 0);
    return QModelIndex();
}

QStringList rowTexts(QTreeView* list)
{
    QStringList texts;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        texts << list->model()->index(i, 0).data().toString();
    return texts;
}

QString currentText(QTreeView* list)
{
    return list->currentIndex().isValid() ? list->currentIndex().siblingAtColumn(0).data().toString()
                                          : QString();
}

int currentValue(QTreeView* list)
{
    return list->currentIndex().siblingAtColumn(0).data(ItemRoles::Value).toInt();
}

void doubleClickIndex(QTreeView* list, const QModelIndex& index)
{
    list->scrollTo(index);
    doubleClickAt(list, list->visualRect(index).center());
}

void doubleClickHit(QAbstractItemView* list, const QModelIndex& row)
{
    list->scrollTo(row);
    doubleClickAt(list, list->visualRect(row).center());
}

// Gives the window and its navigation tree the focus back, as after a click into the tree: the
// item commands act on the tree's current row only then.
bool focusTree(MainWindow& window)
{
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    window.navigationTree()->setFocus();
    return QTest::qWaitFor([&] { return window.navigationTree()->hasFocus(); });
}

// A quick search typed into the search page; true once it completed.
bool quickSearch(MainWindow& window, const QString& text)
{
    window.commandAction(MainWindow::Find)->trigger();
    if (window.currentPage() != 1)
        return false;
    CSearchPage* page = window.searchPage();
    auto* box = page->findChild<QLineEdit*>();
    box->clear();
    typeText(box, text);
    if (box->text() != text)
        return false;
    QPushButton* search = buttonNamed(page, "Search");
    if (!search || !search->isEnabled())
        return false;
    search->click();
    return QTest::qWaitFor([&] { return page->status() == CSearchPage::Completed; }, 10000);
}

QModelIndex hitNamed(QAbstractItemView* list, const QString& text)
{
    for (int i = 0; i < list->model()->rowCount(); ++i)
        if (list->model()->index(i, 0).data().toString() == text)
            return list->model()->index(i, 0);
    return QModelIndex();
}

void writeFile(const QString& path, const QByteArray& content, const QDateTime& modified)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(content), content.size());
    // Written out first: the flush at close would stamp the file again.
    QVERIFY(f.flush());
    QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

#define RETURN_IF_FAILED()                                                                                   \
    do {                                                                                                     \
        if (QTest::currentTestFailed())                                                                      \
            return;                                                                                          \
    } while (false)

} // namespace

class tst_EndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void diskFromFolderToDeletion();
    void openingHitsRecordsOnlyTheOpenedPlace_data();
    void openingHitsRecordsOnlyTheOpenedPlace();
    void deletingADiskDropsItsHits();
    void newGroupReceivesAMovedDisk_data();
    void newGroupReceivesAMovedDisk();
};

void tst_EndToEnd::diskFromFolderToDeletion()
{
    ShellCatalogue cat;
    const QString catalogFile = basePath + "Verdalo.db_";
    QCOMPARE(QDir(basePath).entryList(QDir::Files), QStringList{"Verdalo.db_"});
    QCOMPARE(queryRows(catalogFile, "SELECT COUNT(*) FROM [disk];"), QStringList{"0"});

    // The folder to catalogue: nested folders, a file name that is not ASCII.
    QTemporaryDir source;
    const QDateTime stamp(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC);
    QVERIFY(QDir(source.path()).mkpath("Docs/Notes"));
    QVERIFY(QDir(source.path()).mkpath("Music"));
    writeFile(source.path() + "/readme.txt", "read me", stamp);
    writeFile(source.path() + "/Docs/report.txt", "the yearly report", stamp);
    writeFile(source.path() + "/Docs/Notes/été.txt", "summer notes", stamp);
    writeFile(source.path() + "/Music/song.mp3", QByteArray(300, 'm'), stamp);
    RETURN_IF_FAILED();

    auto window = makeWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTreeWidget* tree = window->navigationTree();
    tree->setCurrentItem(window->rootItem());
    QVERIFY(focusTree(*window));

    // New Disk: the folder is typed into the picker, scanned, named and saved.
    bool dialogRan = false;
    bool pickerRan = false;
    QString scanArea;
    onNextModal(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<CNewDiskDlg*>(modal);
            QVERIFY(dialog);
            pickFolderByTyping(dialog, source.path(), &pickerRan);
            dialog->pickButton()->click();
            QVERIFY(pickerRan);
            scanArea = dialog->scanAreaBox()->currentText();
            QVERIFY(!dialog->saveButton()->isEnabled());
            dialog->scanButton()->click();
            QTRY_VERIFY(dialog->saveButton()->isEnabled());
            QCOMPARE(dialog->statusBar()->currentMessage(), QString("Scaning has been completed"));
            dialog->nameField()->clear();
            typeText(dialog->nameField(), "Backup");
            dialog->saveButton()->click();
        },
        &dialogRan);
    window->commandAction(MainWindow::NewDisk)->trigger();
    QVERIFY(dialogRan);
    RETURN_IF_FAILED();
    QCOMPARE(scanArea, source.path());
    QCOMPARE(childTexts(window->rootItem()), QStringList{"Backup"});
    QTreeWidgetItem* diskRow = window->rootItem()->child(0);
    QCOMPARE(tree->currentItem(), diskRow);
    IDiskItem* disk = window->itemDisk(diskRow);
    QVERIFY(disk);
    QCOMPARE(window->currentPage(), 4);

    // In the files: the disk row with its counts and source, the content file with every folder
    // and file under its parent.
    QCOMPARE(queryRows(catalogFile, "SELECT [id], [parentId], [name], [sourcePath], [foldersCount], "
                                    "[filesCount] FROM [disk];"),
             QStringList{QString("%1|-1|Backup|%2|3|4").arg(disk->id()).arg(source.path())});
    const QString contentFile = basePath + "Backup.db";
    QVERIFY(QFile::exists(contentFile));
    QCOMPARE(queryRows(contentFile, "SELECT f.[name], IFNULL(p.[name], '<root>') FROM [folder] f "
                                    "LEFT JOIN [folder] p ON p.[id] = f.[parentId] ORDER BY f.[name];"),
             (QStringList{"Docs|<root>", "Music|<root>", "Notes|Docs"}));
    QCOMPARE(
        queryRows(contentFile, "SELECT f.[name], f.[size], IFNULL(p.[name], '<root>') FROM [file] f "
                               "LEFT JOIN [folder] p ON p.[id] = f.[parentId] ORDER BY f.[name];"),
        (QStringList{"readme.txt|7|<root>", "report.txt|17|Docs", "song.mp3|300|Music", "été.txt|12|Notes"}));

    // Browse: the root level, folders above files; a double click descends into Docs.
    CDiskPage* diskPage = window->diskPage();
    QTreeView* list = diskPage->list();
    QCOMPARE(rowTexts(list), (QStringList{"Docs", "Music", "readme.txt"}));
    QCOMPARE(addressTexts(diskPage->addressBar()), QStringList{"Backup"});
    doubleClickIndex(list, rowNamed(list, "Docs"));
    QTRY_VERIFY(rowNamed(list, "report.txt").isValid());
    QCOMPARE(list->model()->rowCount(), 2);
    QVERIFY(rowNamed(list, "Notes").isValid());
    QCOMPARE(addressTexts(diskPage->addressBar()), (QStringList{"Backup", "Docs"}));
    doubleClickIndex(list, rowNamed(list, "Notes"));
    QTRY_VERIFY(rowNamed(list, "été.txt").isValid());
    QCOMPARE(addressTexts(diskPage->addressBar()), (QStringList{"Backup", "Docs", "Notes"}));
    // Clicking a row is the user's choice: that one is remembered.
    const int historyBeforeSearch = window->history().size();
    QVERIFY(historyBeforeSearch >= 1);

    // Quick search, then the hit opened: its folder on the disk page with the file current, and
    // the search page and the opened place as the new history entries.
    QVERIFY(quickSearch(*window, "été"));
    QAbstractItemView* hits = window->searchPage()->list();
    QCOMPARE(hitTexts(hits), QStringList{"été.txt"});
    doubleClickHit(hits, hits->model()->index(0, 0));
    QTRY_COMPARE(window->currentPage(), 4);
    QCOMPARE(tree->currentItem(), diskRow);
    QCOMPARE(addressTexts(diskPage->addressBar()), (QStringList{"Backup", "Docs", "Notes"}));
    QCOMPARE(currentText(list), QString("été.txt"));
    // The search page and the opened place are the new entries.
    QCOMPARE(window->history().size(), historyBeforeSearch + 2);
    QCOMPARE(window->history().current()->disk, disk);
    QCOMPARE(window->history().current()->kind, int(ItemRoles::FileRow));
    QCOMPARE(window->history().current()->value, currentValue(list));

    // Saved files: a folder with one catalogued copy (same name, size and time) and one new file.
    QTemporaryDir compared;
    QVERIFY(QFile::copy(source.path() + "/Docs/report.txt", compared.path() + "/report.txt"));
    QFile copy(compared.path() + "/report.txt");
    QVERIFY(copy.open(QIODevice::ReadWrite));
    QVERIFY(copy.setFileTime(stamp, QFileDevice::FileModificationTime));
    copy.close();
    writeFile(compared.path() + "/draft.txt", "not saved anywhere", stamp);
    RETURN_IF_FAILED();
    tree->setCurrentItem(window->savedFilesRow());
    QCOMPARE(window->currentPage(), 2);
    CSavedFilesPage* savedPage = window->savedFilesPage();
    QCOMPARE(window->statusText(), QString("There are No files"));
    dialogRan = false;
    pickerRan = false;
    QString dialogSummary;
    onNextModal(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<CSavedFilesCreateDlg*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->dialogState(), int(CSavedFilesCreateDlg::Ready));
            pickFolderByTyping(dialog, compared.path(), &pickerRan);
            dialog->pickButton()->click();
            QVERIFY(pickerRan);
            QTRY_COMPARE(dialog->dialogState(), int(CSavedFilesCreateDlg::ReadyToCompare));
            QCOMPARE(dialog->folderBox()->currentText(), QFileInfo(compared.path()).fileName());
            QVERIFY(!dialog->acceptButton()->isEnabled());
            dialog->runButton()->click();
            QTRY_COMPARE(dialog->dialogState(), int(CSavedFilesCreateDlg::Done));
            dialogSummary = dialog->infoLabel()->text();
            QVERIFY(dialog->acceptButton()->isEnabled());
            dialog->acceptButton()->click();
        },
        &dialogRan);
    QToolButton* create = toolButtonNamed(savedPage, "Create");
    QVERIFY(create);
    create->click();
    QVERIFY(dialogRan);
    RETURN_IF_FAILED();
    QCOMPARE(dialogSummary, QString("files: 2 with size: %1 and 1 file with size %2 is not archived")
                                .arg(vdEngine::sizeText(35))
                                .arg(vdEngine::sizeText(18)));
    QTreeWidget* savedList = savedPage->list();
    QCOMPARE(savedList->topLevelItemCount(), 2);
    QTreeWidgetItem* copyRow = topLevelNamed(savedList, "report.txt");
    QTreeWidgetItem* newRow = topLevelNamed(savedList, "draft.txt");
    QVERIFY(copyRow && newRow);
    QCOMPARE(plainChildTexts(copyRow), QStringList{"Backup"});
    QCOMPARE(newRow->childCount(), 0);
    QCOMPARE(savedPage->notArchived(), QStringList{"draft.txt"});
    QCOMPARE(window->statusText(), QString("Total Disks in base: 1"));
    // Shown again, the page tells the comparison's summary.
    tree->setCurrentItem(window->searchRow());
    tree->setCurrentItem(window->savedFilesRow());
    QCOMPARE(window->statusText(), dialogSummary);

    // A double click on the copy's disk row opens that copy: its folder, the file current.
    savedList->expandItem(copyRow);
    doubleClickRow(savedList, copyRow->child(0));
    QTRY_COMPARE(window->currentPage(), 4);
    QCOMPARE(tree->currentItem(), diskRow);
    QCOMPARE(currentText(list), QString("report.txt"));
    QCOMPARE(addressTexts(diskPage->addressBar()), (QStringList{"Backup", "Docs"}));

    // Property: the disk renamed; its row, the address bar of the folder shown, its catalogue row
    // and its content file follow.
    QVERIFY(focusTree(*window));
    dialogRan = false;
    onNextModal(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<CEditDiskDlg*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->nameField()->text(), QString("Backup"));
            dialog->nameField()->clear();
            typeText(dialog->nameField(), "Archive");
            QPushButton* save = buttonNamed(dialog, "Save");
            QVERIFY(save);
            save->click();
        },
        &dialogRan);
    window->commandAction(MainWindow::Property)->trigger();
    QVERIFY(dialogRan);
    RETURN_IF_FAILED();
    QCOMPARE(disk->name(), QString("Archive"));
    QCOMPARE(childTexts(window->rootItem()), QStringList{"Archive"});
    diskRow = window->rootItem()->child(0);
    QCOMPARE(tree->currentItem(), diskRow);
    QCOMPARE(window->headerTitle(), QString("Archive"));
    QCOMPARE(window->currentPage(), 4);
    QCOMPARE(addressTexts(diskPage->addressBar()), (QStringList{"Archive", "Docs"}));
    QCOMPARE(queryRows(catalogFile, "SELECT [name] FROM [disk];"), QStringList{"Archive"});
    QVERIFY(!QFile::exists(contentFile));
    const QString renamedFile = basePath + "Archive.db";
    QVERIFY(QFile::exists(renamedFile));
    QCOMPARE(queryRows(renamedFile, "SELECT COUNT(*) FROM [file];"), QStringList{"4"});

    // Delete, answered Yes: the row, the catalogue row and the content file go; the pages and the
    // history forget the disk.
    QVERIFY(focusTree(*window));
    QString question;
    dialogRan = false;
    onNextModal(
        [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            question = box->text();
            box->button(QMessageBox::Yes)->click();
        },
        &dialogRan);
    window->commandAction(MainWindow::Delete)->trigger();
    QVERIFY(dialogRan);
    RETURN_IF_FAILED();
    QCOMPARE(question, QString("Delete the disk \"Archive\" (336 b) from the catalogue?"));
    QCOMPARE(window->rootItem()->childCount(), 0);
    QCOMPARE(engine->diskCount(), 0);
    QCOMPARE(queryRows(catalogFile, "SELECT COUNT(*) FROM [disk];"), QStringList{"0"});
    QTRY_VERIFY(!QFile::exists(renamedFile));
    QCOMPARE(QDir(basePath).entryList(QDir::Files), QStringList{"Verdalo.db_"});
    QCOMPARE(hits->model()->rowCount(), 0);
    QCOMPARE(plainChildTexts(copyRow), QStringList{});
    // Only the fixed pages visited remain in the history: no entry leads to the deleted disk.
    for (int i = 0; i < window->history().size(); ++i) {
        QCOMPARE(window->history().at(i).kind, int(HistoryEntry::Page));
        QVERIFY(!window->history().at(i).disk);
    }
}

void tst_EndToEnd::openingHitsRecordsOnlyTheOpenedPlace_data()
{
    QTest::addColumn<QString>("hit");
    QTest::addColumn<int>("kind"); // the row kind recorded; 0: nothing recorded
    QTest::addColumn<QStringList>("address");
    QTest::addColumn<QString>("current"); // the disk page's current row afterwards
    QTest::newRow("file") << "needle.txt" << int(ItemRoles::FileRow)
                          << QStringList{"Haystack", "Outer", "Inner"} << "needle.txt";
    QTest::newRow("folder") << "Needle folder" << int(ItemRoles::FolderRow)
                            << QStringList{"Haystack", "Outer"} << "Needle folder";
    QTest::newRow("disk") << "Needle disk" << 0 << QStringList{"Needle disk"} << QString();
}

void tst_EndToEnd::openingHitsRecordsOnlyTheOpenedPlace()
{
    QFETCH(QString, hit);
    QFETCH(int, kind);
    QFETCH(QStringList, address);
    QFETCH(QString, current);
    ShellCatalogue cat;
    IDiskItem* haystack = addDisk(
        *engine, nullptr, "Haystack",
        {folder("Outer", {folder("Inner", {file("needle.txt")}), folder("Needle folder", {file("x")})}),
         file("top.txt")});
    IDiskItem* other = addDisk(*engine, nullptr, "Needle disk", {file("a.txt"), file("b.txt")});
    auto window = makeWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));

    // Two places chosen by the user on the disk page: Back is on.
    window->navigationTree()->setCurrentItem(childNamed(window->rootItem(), "Haystack"));
    QTreeView* list = window->diskPage()->list();
    list->setCurrentIndex(rowNamed(list, "top.txt"));
    list->setCurrentIndex(rowNamed(list, "Outer"));
    QCOMPARE(window->history().current()->kind, int(ItemRoles::FolderRow));
    QVERIFY(window->commandAction(MainWindow::Back)->isEnabled());

    // The search page is a place of its own: it is recorded once, and a hit opened from it is the
    // only entry after it.
    QVERIFY(quickSearch(*window, "needle"));
    const int withSearch = window->history().size();
    QCOMPARE(window->history().current()->kind, int(HistoryEntry::Page));
    QCOMPARE(window->history().current()->value, 1);
    QAbstractItemView* hits = window->searchPage()->list();
    const QModelIndex row = hitNamed(hits, hit);
    QVERIFY2(row.isValid(), qPrintable(hitTexts(hits).join(", ")));
    doubleClickHit(hits, row);
    QTRY_COMPARE(window->currentPage(), 4);
    IDiskItem* opened = kind ? haystack : other;
    QCOMPARE(window->itemDisk(window->navigationTree()->currentItem()), opened);
    QCOMPARE(window->diskPage()->currentDisk(), opened);
    QCOMPARE(addressTexts(window->diskPage()->addressBar()), address);
    QCOMPARE(currentText(list), current);

    QCOMPARE(window->history().size(), withSearch + 1);
    if (kind == 0) {
        // A disk opened from a hit is recorded as one opened from the tree.
        QCOMPARE(window->history().current()->kind, int(HistoryEntry::Disk));
        QCOMPARE(window->history().current()->disk, other);
    } else {
        // The opened place; the page's own selection of the row adds nothing.
        QCOMPARE(window->history().current()->disk, haystack);
        QCOMPARE(window->history().current()->kind, kind);
        QCOMPARE(window->history().current()->value, currentValue(list));
    }
    // Back returns to the results, with the hits still listed; once more, to the user's last place
    // on the disk.
    window->commandAction(MainWindow::Back)->trigger();
    QCOMPARE(window->currentPage(), 1);
    QVERIFY(hitNamed(hits, hit).isValid());
    window->commandAction(MainWindow::Back)->trigger();
    QCOMPARE(window->currentPage(), 4);
    QCOMPARE(window->diskPage()->currentDisk(), haystack);
    QCOMPARE(currentText(list), QString("Outer"));
    QCOMPARE(window->history().size(), withSearch + 1);
}

void tst_EndToEnd::deletingADiskDropsItsHits()
{
    ShellCatalogue cat;
    addDisk(*engine, nullptr, "Alpha", {folder("match dir", {file("match 1.txt")}), file("match 2.txt")});
    IDiskItem* beta = addDisk(*engine, nullptr, "Beta", {file("match 3.txt"), file("other.txt")});
    auto window = makeWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QVERIFY(quickSearch(*window, "match"));
    QAbstractItemView* hits = window->searchPage()->list();
    QCOMPARE(hits->model()->rowCount(), 4);

    window->navigationTree()->setCurrentItem(childNamed(window->rootItem(), "Alpha"));
    QVERIFY(focusTree(*window));
    bool answered = false;
    onNextModal(
        [](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            box->button(QMessageBox::Yes)->click();
        },
        &answered);
    window->commandAction(MainWindow::Delete)->trigger();
    QVERIFY(answered);
    RETURN_IF_FAILED();
    QVERIFY(!childNamed(window->rootItem(), "Alpha"));

    // Back on the search page: only Beta's hit is left, drawn and opened without touching Alpha.
    window->commandAction(MainWindow::Find)->trigger();
    QCOMPARE(window->currentPage(), 1);
    QCOMPARE(hitTexts(hits), QStringList{"match 3.txt"});
    QCOMPARE(hits->model()->index(0, 0).data(SearchRoles::Disk).value<IDiskItem*>(), beta);
    hits->viewport()->repaint();
    doubleClickHit(hits, hits->model()->index(0, 0));
    QTRY_COMPARE(window->currentPage(), 4);
    QCOMPARE(window->diskPage()->currentDisk(), beta);
    QCOMPARE(currentText(window->diskPage()->list()), QString("match 3.txt"));

    // A new search finds nothing of Alpha either.
    QVERIFY(quickSearch(*window, "match"));
    QCOMPARE(hitTexts(hits), QStringList{"match 3.txt"});
}

void tst_EndToEnd::newGroupReceivesAMovedDisk_data()
{
    QTest::addColumn<bool>("expandFirst"); // the new group's row expanded before the move
    QTest::newRow("group row never expanded") << false;
    QTest::newRow("group row expanded") << true;
}

void tst_EndToEnd::newGroupReceivesAMovedDisk()
{
    QFETCH(bool, expandFirst);
    ShellCatalogue cat;
    addGroup(*engine, nullptr, "Older");
    IDiskItem* disk = addDisk(*engine, nullptr, "Loose", {file("a.txt")});
    auto window = makeWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTreeWidget* tree = window->navigationTree();
    QTreeWidgetItem* root = window->rootItem();
    tree->setCurrentItem(root);
    QVERIFY(focusTree(*window));

    bool ran = false;
    onNextModal(
        [](QWidget* modal) {
            auto* dialog = qobject_cast<CNewGroupDlg*>(modal);
            QVERIFY(dialog);
            typeText(dialog->nameField(), "Shelf");
            QPushButton* save = buttonNamed(dialog, "Save");
            QVERIFY(save);
            save->click();
        },
        &ran);
    window->commandAction(MainWindow::NewGroup)->trigger();
    QVERIFY(ran);
    RETURN_IF_FAILED();
    QCOMPARE(childTexts(root), (QStringList{"Older", "Shelf", "Loose"}));
    QTreeWidgetItem* groupRow = childNamed(root, "Shelf");
    QCOMPARE(tree->currentItem(), groupRow);
    IGroupItem* shelf = window->itemGroup(groupRow);
    QVERIFY(shelf);
    QCOMPARE(queryRows(basePath + "Verdalo.db_", "SELECT [parentId] FROM [group] WHERE [name] = 'Shelf';"),
             QStringList{"-1"});
    if (expandFirst)
        groupRow->setExpanded(true);

    tree->setCurrentItem(childNamed(root, "Loose"));
    QVERIFY(focusTree(*window));
    ran = false;
    onNextModal(
        [](QWidget* modal) {
            auto* dialog = qobject_cast<CGroupSelectDialog*>(modal);
            QVERIFY(dialog);
            QTreeWidgetItem* top = dialog->tree()->topLevelItem(0);
            QVERIFY(top);
            QTreeWidgetItem* target = childNamed(top, "Shelf");
            QVERIFY(target);
            dialog->tree()->setCurrentItem(target);
            QCOMPARE(dialog->pathLine()->text(), QString("Shelf"));
            QPushButton* pick = buttonNamed(dialog, "Pick");
            QVERIFY(pick);
            pick->click();
        },
        &ran);
    window->commandAction(MainWindow::Move)->trigger();
    QVERIFY(ran);
    RETURN_IF_FAILED();
    QCOMPARE(engine->diskParent(disk), shelf);
    QCOMPARE(queryRows(basePath + "Verdalo.db_", "SELECT [parentId] FROM [disk] WHERE [name] = 'Loose';"),
             QStringList{QString::number(shelf->id())});
    groupRow = childNamed(root, "Shelf");
    QVERIFY(groupRow);
    QCOMPARE(childTexts(root), (QStringList{"Older", "Shelf"}));
    groupRow->setExpanded(true);
    QCOMPARE(childTexts(groupRow), QStringList{"Loose"});
    // Folding and unfolding the rows again makes no second row.
    groupRow->setExpanded(false);
    groupRow->setExpanded(true);
    root->setExpanded(false);
    root->setExpanded(true);
    QCOMPARE(childTexts(groupRow), QStringList{"Loose"});
    QCOMPARE(rowsNamed(root, "Loose"), 1);
    QCOMPARE(window->itemDisk(groupRow->child(0)), disk);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tst_EndToEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_endtoend.moc"
