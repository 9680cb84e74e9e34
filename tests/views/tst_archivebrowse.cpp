// Archives on the disk page: entering and leaving by Enter, double-click, Backspace and the address
// bar with the right row current; the path the bar shows; the rows of an archive level (columns,
// order, an empty level, the last entry); which rows open and their cue; the warning line per
// status; notes of entries stored and read back; and entries never standing for real files.
#include "PageTestHelpers.h"
#include "RecordingDesktop.h"
#include "RecordingMainWindow.h"
#include "ViewsFixture.h"
#include "tests/dialogs/DialogFixtures.h"
#include "tests/engine/ArchiveFixtures.h"
#include "uikit/ArchiveLookText.h"
#include "uikit/ConnectedDisks.h"
#include "uikit/SummaryTexts.h"
#include "views/CAddressBar.h"
#include "views/CAddressItem.h"
#include "views/CDiskPage.h"
#include "views/CSearchPage.h"
#include "views/DiskContentModel.h"
#include "views/RealItem.h"
#include "views/SearchResultsModel.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

using namespace fixtures;
using vdPlatform::ArchiveListing;
using Look = vdEngine::IEngine::ArchiveLook;

// Drives the disk page, and once the search page, over one disk with archives, and compares rows,
// address bar, status and recorded calls with the expected ones. initTestCase() builds the disk
// and its file ids, which the tests share; a test makes its own page and recording window. A level
// is named by an archive file id and an entry id, where entry -1 is the top of the archive, and
// file -1 on the page means that no archive is open. Most tests leave the catalogue alone, but the
// last stores a note and replaces the engine, so it must stay last.
Q_DECLARE_METATYPE(Look)

namespace {

// The address bar's button that shows `text`; null when none does.
CAddressItemPro* addressButton(CAddressBar* bar, const QString& text)
{
    // Actions whose widget is no address button give null in the cast and are passed over. The
    // first match wins if two levels share a name. Callers use the result without a check, so they
    // must name a button that is shown.
    for (QAction* action : bar->actions()) {
        auto* button = qobject_cast<CAddressItemPro*>(bar->widgetForAction(action));
        if (button && button->text() == text)
            return button;
    }
    return nullptr;
}

// Describes an archive that was looked into; a plain Look() stands for a file that never was. The
// limit is in bytes for TooLarge and in entries for TooManyEntries. It is 64 bits wide because the
// 4 Gb used below, 4,294,967,296, does not fit in 32.
Look look(int status, qint64 limit = 0, const QString& problem = QString())
{
    Look l;
    l.state = Look::State::Looked;
    l.status = status;
    l.limit = limit;
    l.problem = problem;
    return l;
}

} // namespace

// Qt Test runs the slots in the order they are declared here, so moving a declaration changes what
// state a test finds.
class TestArchiveBrowse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void enterAndLeave_data();
    void enterAndLeave();
    void addressButtonsGoThere();
    void whichRowsOpen_data();
    void whichRowsOpen();
    void rowsOfAnArchiveLevel_data();
    void rowsOfAnArchiveLevel();
    void emptyLevelAndLastEntry();
    void reasonTexts_data();
    void reasonTexts();
    void warningLine_data();
    void warningLine();
    void openMenuItem();
    void entriesAreNoRealFiles();
    void searchHitOfAnEntry();
    // Last: it replaces the engine.
    void noteOfAnEntryStoredAndReadBack();

private:
    // The page on Photos/2019 of the disk, with `name` current.
    void showFolderRow(CDiskPage& page, const QString& name);

    QTemporaryDir m_dir;
    vdEngine::IDiskItem* m_disk = nullptr;
    ArchiveDiskIds m_ids;
};

// When a check fails here, Qt Test skips all the tests of the class, so they can rely on a valid
// disk and valid ids.
void TestArchiveBrowse::initTestCase()
{
    QVERIFY(views::startCatalogue(m_dir));
    // The expected texts contain "1,000,000" and dates in short format, which would vary with the
    // locale of the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_disk = addArchiveDisk(*engine, "Archives", &m_ids);
    QVERIFY(m_disk);
    // An id below 0 means that the fixture did not find the file.
    QVERIFY(m_ids.trip >= 0 && m_ids.broken >= 0 && m_ids.huge >= 0 && m_ids.notes >= 0);
}

// A failing check returns from this helper only, and the calling test runs on. Callers that need
// the row look it up again themselves.
void TestArchiveBrowse::showFolderRow(CDiskPage& page, const QString& name)
{
    // The folders above the file are loaded first, so that fileParent() can answer on the next
    // line.
    engine->loadPathToFile(m_disk, m_ids.trip);
    // No item is passed, as the row is chosen by name below; trip.zip merely serves to find the
    // folder that holds all the archives.
    page.showDiskContent(m_disk, engine->fileParent(m_disk, m_ids.trip), nullptr);
    const QModelIndex row = views::indexNamed(page.list(), name);
    QVERIFY(row.isValid());
    page.list()->setCurrentIndex(row);
}

void TestArchiveBrowse::enterAndLeave_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Enter") << true;
    QTest::newRow("double-click") << false;
}

void TestArchiveBrowse::enterAndLeave()
{
    QFETCH(bool, byKey);
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Opens a row by name in the way the data row asks for. The name is looked up at each call,
    // because entering a level replaces the rows.
    auto enter = [&](const QString& name) {
        const QModelIndex row = views::indexNamed(page.list(), name);
        QVERIFY(row.isValid());
        if (byKey) {
            page.list()->setCurrentIndex(row);
            QTest::keyClick(page.list(), Qt::Key_Return);
        } else {
            // Emits the view's signal directly: this checks what the page does with it, not the
            // mouse handling of the view.
            emit page.list()->doubleClicked(row);
        }
    };
    showFolderRow(page, "trip.zip");

    enter("trip.zip");
    // Inside an archive the page keeps two ids, the archive file on the disk and the entry whose
    // level is shown.
    QCOMPARE(page.currentArchiveFile(), m_ids.trip);
    QCOMPARE(page.currentArchiveEntry(), -1);
    // Folders above files, though the archive lists "empty" after readme.txt.
    QCOMPARE(views::rowNames(page.list()), QStringList({"album", "empty", "readme.txt"}));
    QCOMPARE(page.addressBar()->texts(), QStringList({"Archives", "Photos", "2019", "trip.zip"}));
    // Counts the shown level alone: "album" and "empty" are the folders, readme.txt the file.
    QCOMPARE(window.status(), QString("Total folders:  2  files:  1    "));
    enter("album");
    // The nested archive is no folder here: it keeps its place among the files, in the order the
    // archive lists them.
    QCOMPARE(views::rowNames(page.list()), QStringList({"IMG_0001.jpg", "inner.zip", "b.txt"}));
    enter("inner.zip");
    QCOMPARE(views::rowNames(page.list()), QStringList({"a.txt"}));
    // A nested archive is one more level of the same archive file, reached by its entry id; it has
    // no file id of its own.
    QCOMPARE(page.currentArchiveEntry(), int(InnerEntry));
    QCOMPARE(page.addressBar()->texts(),
             QStringList({"Archives", "Photos", "2019", "trip.zip", "album", "inner.zip"}));
    // Holds the entries below the archive file only; the disk, the folders and trip.zip itself
    // have buttons but are not in this list.
    QCOMPARE(page.addressBar()->entryIds(), std::vector<int>({AlbumEntry, InnerEntry}));
    // A file inside opens nothing.
    enter("a.txt");
    QCOMPARE(page.currentArchiveEntry(), int(InnerEntry));

    // Up, each time with the level left current: the nested archive, the folder, the archive file.
    const int historyBefore = int(window.history.size());
    page.list()->setFocus();
    QTest::keyClick(page.list(), Qt::Key_Backspace);
    QCOMPARE(views::rowNames(page.list()), QStringList({"IMG_0001.jpg", "inner.zip", "b.txt"}));
    QCOMPARE(views::currentName(page.list()), QString("inner.zip"));
    QTest::keyClick(page.list(), Qt::Key_Backspace);
    QCOMPARE(views::currentName(page.list()), QString("album"));
    QCOMPARE(page.addressBar()->texts(), QStringList({"Archives", "Photos", "2019", "trip.zip"}));
    QTest::keyClick(page.list(), Qt::Key_Backspace);
    // Going up from the top level of the archive leaves it: the page is back in the folder, with
    // the archive's row current.
    QCOMPARE(page.currentArchiveFile(), -1);
    QCOMPARE(views::currentName(page.list()), QString("trip.zip"));
    QCOMPARE(page.currentFolder(), engine->fileParent(m_disk, m_ids.trip));
    QCOMPARE(page.addressBar()->texts(), QStringList({"Archives", "Photos", "2019"}));
    // The bar must forget the archive too, or it would disagree with the page about where the user
    // is.
    QCOMPARE(page.addressBar()->archiveFile(), -1);
    // Then on up through the folders as before.
    QTest::keyClick(page.list(), Qt::Key_Backspace);
    QCOMPARE(views::currentName(page.list()), QString("2019"));
    // Moving through levels is no selection of the user's.
    QCOMPARE(int(window.history.size()), historyBefore);
}

void TestArchiveBrowse::addressButtonsGoThere()
{
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.show();
    // Goes straight to a level three steps deep, so the path has to be built from the entry's
    // parents and not from levels visited before.
    page.showArchiveLevel(m_disk, m_ids.trip, InnerEntry, InnerTextEntry);
    QCOMPARE(views::currentName(page.list()), QString("a.txt"));
    CAddressBar* bar = page.addressBar();
    QCOMPARE(bar->texts(), QStringList({"Archives", "Photos", "2019", "trip.zip", "album", "inner.zip"}));
    // The level shown is the one button that is off.
    for (const QString& text : bar->texts())
        QCOMPARE(addressButton(bar, text)->isEnabled(), text != "inner.zip");

    // The button is fetched by its text before every click, as a click changes which buttons there
    // are.
    addressButton(bar, "album")->click();
    QCOMPARE(views::rowNames(page.list()), QStringList({"IMG_0001.jpg", "inner.zip", "b.txt"}));
    QCOMPARE(bar->texts(), QStringList({"Archives", "Photos", "2019", "trip.zip", "album"}));
    QVERIFY(!addressButton(bar, "album")->isEnabled());
    // The archive's own button leads to its top level and stays inside it, unlike the folder
    // button clicked next.
    addressButton(bar, "trip.zip")->click();
    QCOMPARE(views::rowNames(page.list()), QStringList({"album", "empty", "readme.txt"}));
    QCOMPARE(page.currentArchiveEntry(), -1);
    // A folder button above the archive leaves it from any depth and lists the folder's files.
    addressButton(bar, "2019")->click();
    QCOMPARE(page.currentArchiveFile(), -1);
    QCOMPARE(views::rowNames(page.list()),
             QStringList({"trip.zip", "broken.zip", "huge.tar.gz", "notes.txt"}));
    QCOMPARE(bar->texts(), QStringList({"Archives", "Photos", "2019"}));
    QVERIFY(!addressButton(bar, "2019")->isEnabled());

    // The disk button leaves an archive at once; every button has a name for screen readers.
    page.showArchiveLevel(m_disk, m_ids.trip, AlbumEntry, -1);
    QCOMPARE(addressButton(bar, "album")->accessibleName(), QString("album"));
    QCOMPARE(addressButton(bar, "trip.zip")->focusPolicy(), Qt::StrongFocus);
    addressButton(bar, "Archives")->click();
    QCOMPARE(page.currentArchiveFile(), -1);
    // Folder -1 is the root of the disk.
    QCOMPARE(page.currentFolder(), -1);
    QCOMPARE(views::rowNames(page.list()), QStringList({"Photos", "top.txt"}));
    QCOMPARE(bar->texts(), QStringList({"Archives"}));
}

// The value -2 exists only in this table and is never passed to the page; -1 is the real id of an
// archive's top level.
void TestArchiveBrowse::whichRowsOpen_data()
{
    QTest::addColumn<int>("entry"); // the level's entry; -2: the folder holding the archives
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opens");
    QTest::newRow("archive listed whole") << -2 << "trip.zip" << true;
    // Archives listed in part or not at all open as well: the level then shows what there is, and
    // the warning line tells why.
    QTest::newRow("damaged archive") << -2 << "broken.zip" << true;
    QTest::newRow("archive over the cap") << -2 << "huge.tar.gz" << true;
    QTest::newRow("file not looked into") << -2 << "notes.txt" << false;
    QTest::newRow("folder entry") << -1 << "album" << true;
    // Being empty does not keep a folder from opening; emptyLevelAndLastEntry() enters this one.
    QTest::newRow("empty folder entry") << -1 << "empty" << true;
    QTest::newRow("file entry") << -1 << "readme.txt" << false;
    QTest::newRow("nested archive") << int(AlbumEntry) << "inner.zip" << true;
    QTest::newRow("file beside it") << int(AlbumEntry) << "IMG_0001.jpg" << false;
}

void TestArchiveBrowse::whichRowsOpen()
{
    QFETCH(int, entry);
    QFETCH(QString, name);
    QFETCH(bool, opens);
    RecordingMainWindow window;
    CDiskPage page(&window);
    // Entry -2 lists the disk folder that holds the archives; other values are levels inside
    // trip.zip.
    if (entry == -2)
        showFolderRow(page, name);
    else
        page.showArchiveLevel(m_disk, m_ids.trip, entry, -1);
    const QModelIndex row = views::indexNamed(page.list(), name);
    QVERIFY(row.isValid());
    QCOMPARE(page.model()->opensLevel(row.row()), opens);
    // An archive that opens says so: a tool tip and a description for screen readers; folders
    // need neither.
    const bool archive = opens && name.contains('.');
    // Whether a row is an archive is derived from its name: "trip.zip" opens and has a dot,
    // "album" opens but has none. A folder with a dot in its name would be taken for an archive,
    // so such a data row needs another rule.
    QCOMPARE(!row.data(Qt::ToolTipRole).toString().isEmpty(), archive);
    QCOMPARE(!row.data(Qt::AccessibleDescriptionRole).toString().isEmpty(), archive);
    const QIcon icon = row.data(Qt::DecorationRole).value<QIcon>();
    QVERIFY(!icon.isNull());
    if (!opens || archive) {
        // The cue: the icon is not the plain file icon of the type.
        const QImage plain = fileIcon(name).pixmap(16, 16).toImage();
        // Icons cannot be compared as such, so both are drawn at 16 by 16 and compared by pixels.
        // Archives must differ from the plain icon and files must equal it; folders that open are
        // left out above.
        QCOMPARE(icon.pixmap(16, 16).toImage() != plain, archive);
    }
}

// A number in clicks is a header column to click, in turn; the same column twice reverses its
// order.
void TestArchiveBrowse::rowsOfAnArchiveLevel_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QStringList>("order");
    const QStringList natural{"IMG_0001.jpg", "inner.zip", "b.txt"};
    QTest::newRow("natural") << QList<int>{} << natural;
    // Names are ordered without regard to case: "b" before "IMG" before "inner", since m comes
    // before n. By character code IMG_0001.jpg would stand first.
    QTest::newRow("name ascending") << QList<int>{0} << QStringList{"b.txt", "IMG_0001.jpg", "inner.zip"};
    QTest::newRow("name descending") << QList<int>{0, 0} << QStringList{"inner.zip", "IMG_0001.jpg", "b.txt"};
    QTest::newRow("size ascending") << QList<int>{2} << QStringList{"b.txt", "inner.zip", "IMG_0001.jpg"};
    // Entries without a date come first.
    QTest::newRow("modified descending")
        << QList<int>{3, 3} << QStringList{"IMG_0001.jpg", "inner.zip", "b.txt"};
}

void TestArchiveBrowse::rowsOfAnArchiveLevel()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QStringList, order);
    RecordingMainWindow window;
    CDiskPage page(&window);
    // The page gets a size and is exposed before the clicks, so that the header sections are laid
    // out where clickHeader() aims.
    page.resize(700, 400);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The photo is asked for as the current row, which the check after sorting relies on.
    page.showArchiveLevel(m_disk, m_ids.trip, AlbumEntry, PhotoEntry);
    for (int column : clicks)
        views::clickHeader(page.list(), column);
    QCOMPARE(views::rowNames(page.list()), order);
    // The row asked for stays current through any order.
    QCOMPARE(views::currentName(page.list()), QString("IMG_0001.jpg"));

    // Looked up after the sorting, as its row number depends on the order just made.
    const QModelIndex photo = views::indexNamed(page.list(), "IMG_0001.jpg");
    QCOMPARE(photo.siblingAtColumn(DiskContentModel::SizeColumn).data().toString(), QString("1.9 Mb"));
    // The expected text is formatted here with the same default locale that initTestCase() set, so
    // the wording of the short format is not fixed in the test.
    QCOMPARE(photo.siblingAtColumn(DiskContentModel::ModifiedColumn).data().toString(),
             QLocale().toString(QDateTime(QDate(2019, 7, 1), QTime(10, 20, 30)), QLocale::ShortFormat));
    QCOMPARE(photo.siblingAtColumn(DiskContentModel::NoteColumn).data(Qt::ToolTipRole).toString(),
             QString("the lake"));
    QVERIFY(!photo.siblingAtColumn(DiskContentModel::TypeColumn).data().toString().isEmpty());
    const QModelIndex last = views::indexNamed(page.list(), "b.txt");
    // The entry has no date, so the cell has to be empty instead of showing some default date.
    QCOMPARE(last.siblingAtColumn(DiskContentModel::ModifiedColumn).data().toString(), QString());
    QVERIFY(
        last.siblingAtColumn(DiskContentModel::NoteColumn).data(Qt::DecorationRole).value<QIcon>().isNull());
    // Kind and Value together identify a row: they say it is an archive entry and give its id. The
    // model's rowOf() searches by the same pair.
    QCOMPARE(last.data(ItemRoles::Kind).toInt(), int(ItemRoles::EntryRow));
    QCOMPARE(last.data(ItemRoles::Value).toInt(), int(LastInAlbumEntry));
}

void TestArchiveBrowse::emptyLevelAndLastEntry()
{
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.show();
    // Opens the top level with the empty folder as current row, ready for Enter.
    page.showArchiveLevel(m_disk, m_ids.trip, -1, EmptyEntry);
    QCOMPARE(views::currentName(page.list()), QString("empty"));
    // Both "album" and "empty" count, whatever they hold.
    QCOMPARE(page.model()->folderCount(), 2);
    QTest::keyClick(page.list(), Qt::Key_Return);
    QCOMPARE(page.model()->rowCount(), 0);
    QCOMPARE(window.status(), QString("Total folders:  0  files:  0    "));
    // With no row to act on, the last thing the page tells its window is to switch the item
    // commands off.
    QCOMPARE(window.calls.last(), QString("disableItemCommands"));
    // Enter on no row does nothing; Backspace leaves with the empty folder current.
    QTest::keyClick(page.list(), Qt::Key_Return);
    QCOMPARE(page.currentArchiveEntry(), int(EmptyEntry));
    // goUp() is called directly here; enterAndLeave() covers the same way out by the Backspace
    // key.
    page.goUp();
    QCOMPARE(views::currentName(page.list()), QString("empty"));

    // The last entry of the disk, and ids beyond it.
    page.showArchiveLevel(m_disk, m_ids.broken, DeeperEntry, LastEntry);
    QCOMPARE(views::rowNames(page.list()), QStringList({"x.txt"}));
    QCOMPARE(views::currentName(page.list()), QString("x.txt"));
    // LastEntry is the highest entry id on the disk, so the next one must give null instead of a
    // neighbouring entry.
    QVERIFY(!engine->archiveEntryAt(m_disk, LastEntry + 1));
    QCOMPARE(page.model()->rowOf(ItemRoles::EntryRow, LastEntry + 1), -1);
    // Since -1 names a level and not an entry, it must match no row.
    QCOMPARE(page.model()->rowOf(ItemRoles::EntryRow, -1), -1);
    // The level has one row, number 0, so 1 is the first number past the end.
    QVERIFY(!page.model()->itemAt(1));
}

void TestArchiveBrowse::reasonTexts_data()
{
    QTest::addColumn<Look>("look");
    QTest::addColumn<QString>("reason");
    // An empty reason has two causes, a complete listing and, in the next row, a file never looked
    // into. Only the state tells them apart.
    QTest::newRow("listed") << look(ArchiveListing::Listed) << "";
    QTest::newRow("not looked into") << Look() << "";
    QTest::newRow("not an archive") << look(ArchiveListing::NotArchive) << "not an archive";
    QTest::newRow("over the size cap")
        << look(ArchiveListing::TooLarge, qint64(4) << 30) << "not listed: larger than 4.0 Gb";
    QTest::newRow("damaged") << look(ArchiveListing::Damaged, 0, "bad header") << "damaged: bad header";
    // Without a problem text the colon goes as well, so no loose "damaged: " remains.
    QTest::newRow("damaged, no words") << look(ArchiveListing::Damaged) << "damaged";
    QTest::newRow("encrypted") << look(ArchiveListing::Encrypted)
                               << "encrypted: only some entries could be listed";
    // The limit is a count of entries here, grouped by thousands as the locale set in
    // initTestCase() does.
    QTest::newRow("entry cap") << look(ArchiveListing::TooManyEntries, 1000000) << "cut at 1,000,000 entries";
    QTest::newRow("unreadable") << look(ArchiveListing::Unreadable, 0, "Permission denied")
                                << "unreadable: Permission denied";
    QTest::newRow("canceled") << look(ArchiveListing::Canceled)
                              << "not listed completely: the scan was canceled";
    QTest::newRow("status of a later version") << look(99) << "not listed completely (status 99)";
    Look tables;
    // This is the state of the look, not ArchiveListing::Unreadable from above: there the archive
    // file could not be read, here the catalogue's own record of it.
    tables.state = Look::State::Unreadable;
    QTest::newRow("tables unreadable")
        << tables << "what the scan found inside archives cannot be read from the catalogue";
}

void TestArchiveBrowse::reasonTexts()
{
    // From here on the fetched variable hides the helper function look(), which cannot be called
    // by its plain name in this test.
    QFETCH(Look, look);
    QFETCH(QString, reason);
    QCOMPARE(ArchiveLookText::reason(look), reason);
    // The property line: the reason, or the count of a whole listing; nothing for no look.
    const QString summary = ArchiveLookText::summary(look, 1234);
    // Has to be asked before the reason: it is empty for a file not looked into as well, and would
    // lead to "listed, 1,234 entries".
    if (look.state == Look::State::NotLooked)
        QCOMPARE(summary, QString());
    else
        QCOMPARE(summary, reason.isEmpty() ? QString("listed, 1,234 entries") : reason);
    // One entry, and none: the ends of the count.
    if (look.state == Look::State::Looked && look.status == ArchiveListing::Listed) {
        // The singular form holds for exactly 1; zero takes the plural.
        QCOMPARE(ArchiveLookText::summary(look, 1), QString("listed, 1 entry"));
        QCOMPARE(ArchiveLookText::summary(look, 0), QString("listed, 0 entries"));
    }
}

void TestArchiveBrowse::warningLine_data()
{
    QTest::addColumn<QString>("archive");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("line");
    // An empty text means that no warning may be visible, which warningLine() checks along with
    // the text.
    QTest::newRow("listed whole") << "trip.zip" << -1 << "";
    QTest::newRow("folder of a whole one") << "trip.zip" << int(AlbumEntry) << "";
    QTest::newRow("nested, listed whole") << "trip.zip" << int(InnerEntry) << "";
    QTest::newRow("damaged") << "broken.zip" << -1
                             << "Archive \"broken.zip\": damaged: bad central directory";
    // The nearest archive around the level speaks, not the damaged one holding it.
    QTest::newRow("nested in a damaged one")
        << "broken.zip" << int(DeeperEntry)
        << "Archive \"deeper.7z\": encrypted: only some entries could be listed";
    QTest::newRow("over the cap") << "huge.tar.gz" << -1
                                  << "Archive \"huge.tar.gz\": not listed: larger than 4.0 Gb";
}

void TestArchiveBrowse::warningLine()
{
    QFETCH(QString, archive);
    QFETCH(int, entry);
    QFETCH(QString, line);
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.show();
    // Any name other than the first two falls to huge.tar.gz, so a data row for a further archive
    // needs a branch here.
    const int fileId = archive == "trip.zip"     ? m_ids.trip
                       : archive == "broken.zip" ? m_ids.broken
                                                 : m_ids.huge;
    page.showArchiveLevel(m_disk, fileId, entry, -1);
    QCOMPARE(page.contentWarning()->text(), line);
    // Text and visibility are checked separately, as a hidden label could still carry an old
    // warning.
    QCOMPARE(page.contentWarning()->isVisibleTo(&page), !line.isEmpty());
    // Leaving the archive takes the line away.
    while (page.currentArchiveFile() >= 0)
        page.goUp();
    // Levels are left one at a time: from inner.zip the loop goes through album and the top of
    // trip.zip, three steps, before the page is back in the folder.
    QCOMPARE(page.currentArchiveFile(), -1);
    QVERIFY(!page.contentWarning()->isVisibleTo(&page));
}

void TestArchiveBrowse::openMenuItem()
{
    // The item menu's Open lists an archive as it lists a folder, and is off for a plain file.
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.show();
    showFolderRow(page, "notes.txt");
    // The plain file comes first because choosing Open on trip.zip leaves the folder, and the
    // other row would be gone.
    for (const QString& name : {QString("notes.txt"), QString("trip.zip")}) {
        page.list()->setCurrentIndex(views::indexNamed(page.list(), name));
        bool enabled = false;
        // The menu runs its own event loop inside sendEvent() below, so the code that handles it
        // must be queued beforehand.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            // Relies on Open being the first entry of the item menu.
            QAction* open = menu->actions().first();
            enabled = open->isEnabled();
            if (enabled) {
                // Chosen in the menu, as the keyboard chooses it.
                menu->setActiveAction(open);
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                // The menu has to be closed in this case too, otherwise sendEvent() would not
                // return.
                menu->close();
            }
        });
        // A context menu asked for by keyboard, so the page has to go by the current row; the
        // positions given are empty.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        QApplication::sendEvent(page.list(), &event);
        QCOMPARE(enabled, name == "trip.zip");
    }
    // Shows that Open did its work in the second round and not merely that it was enabled.
    QCOMPARE(page.currentArchiveFile(), m_ids.trip);
}

void TestArchiveBrowse::entriesAreNoRealFiles()
{
    RecordingMainWindow window;
    // Stands in for the desktop and records what is handed to it, so that the test can show that
    // nothing was.
    RecordingDesktop desktop;
    CDiskPage page(&window);
    page.show();
    QTemporaryDir place;
    // The disk counts as connected at an empty temporary folder. That is enough for the commands
    // to be offered, though trip.zip is not there.
    ConnectedDisks::set({{m_disk, place.path()}});
    // The archive file itself is a real file of the connected disk; what it holds is not.
    showFolderRow(page, "trip.zip");
    QVERIFY(page.openFromDiskAction()->isEnabled());
    page.showArchiveLevel(m_disk, m_ids.trip, -1, ReadmeEntry);
    // Same disk, same connection: only the kind of the current row has changed since the check
    // above.
    QVERIFY(!page.openFromDiskAction()->isEnabled());
    QVERIFY(!page.showInFileManagerAction()->isEnabled());
    // Even asked directly, nothing is handed to the desktop.
    QString text;
    // Prepared before the call, because the message box is modal and openFromDisk() returns only
    // when it has been answered.
    dialogtest::acceptNextMessageBox(&text);
    RealItem::openFromDisk(&page, m_disk, engine->archiveEntryAt(m_disk, ReadmeEntry));
    QCOMPARE(text, QString("\"readme.txt\" is inside an archive; it is no file of its own on the disk."));
    QVERIFY(desktop.nothing());
    // The connections are shared by the whole program, so they are emptied for the tests that
    // follow.
    ConnectedDisks::set({});
}

void TestArchiveBrowse::searchHitOfAnEntry()
{
    RecordingMainWindow window;
    CSearchPage page(&window);
    // The hit is built by hand from an entry two archives deep, a.txt in inner.zip in trip.zip,
    // and needs no search to run.
    std::vector<SearchResultsModel::Hit> hits{
        {m_disk, engine->archiveEntryAt(m_disk, InnerTextEntry), QString()}};
    // As a search that looks inside archives would list it.
    const_cast<SearchResultsModel*>(page.results())->append(std::move(hits));
    // Taken after the append, when row 0 exists.
    const QModelIndex row = page.results()->index(0, 0);
    QTemporaryDir place;
    ConnectedDisks::set({{m_disk, place.path()}});
    page.list()->setCurrentIndex(row);
    QVERIFY(!page.openFromDiskAction()->isEnabled());
    QVERIFY(!page.showInFileManagerAction()->isEnabled());
    ConnectedDisks::set({});
    // Drops what selecting the row has recorded, so that the comparison below sees the calls of
    // the double-click alone.
    window.calls.clear();
    emit page.list()->doubleClicked(row);
    // The window lists the entry's level and records the place; the page records nothing more.
    QCOMPARE(window.calls, QStringList{"openArchiveEntry:Archives/a.txt"});
    QVERIFY(window.history.isEmpty());
}

void TestArchiveBrowse::noteOfAnEntryStoredAndReadBack()
{
    {
        // The braces end the lives of the page and its window before the engine they work with is
        // deleted below.
        RecordingMainWindow window;
        CDiskPage page(&window);
        page.show();
        // Starts on b.txt, which has no note yet, so the text found later can only come from this
        // test.
        page.showArchiveLevel(m_disk, m_ids.trip, AlbumEntry, LastInAlbumEntry);
        QApplication::setActiveWindow(&page);
        page.list()->setFocus();
        // Focus may arrive some events later; the command is given only when the list has it.
        QVERIFY(QTest::qWaitFor([&] { return page.list()->hasFocus(); }, 2000));
        // The Note command opens the note editor on the entry; Save stores it.
        dialogtest::onNextModal([](QWidget* modal) {
            auto* edit = modal->findChild<QTextEdit*>();
            QVERIFY(edit);
            QTest::keyClicks(edit, "last one");
            dialogtest::button(modal, "Save")->click();
        });
        // Blocks until the editor is closed, which is why the handler above was set first.
        page.editNote();
        const QModelIndex row = views::indexNamed(page.list(), "b.txt");
        // The row shows the new note at once, while the old engine is still in use.
        QCOMPARE(row.siblingAtColumn(DiskContentModel::NoteColumn).data(Qt::ToolTipRole).toString(),
                 QString("last one"));
    }
    // A new engine reads it from the content file.
    delete static_cast<vdEngine::Engine*>(engine);
    // Opens the same catalogue afresh with nothing kept in memory, so the note checked below must
    // have reached the disk.
    engine = new vdEngine::Engine(*catalog);
    std::unique_ptr<vdEngine::Iterator<vdEngine::IDiskItem>> disks(engine->rootDiskIterator());
    // The old pointer belonged to the deleted engine. Set to null, it makes the check after the
    // loop fail if the disk is not found.
    m_disk = nullptr;
    for (disks->first(); disks->isValid(); disks->next()) {
        if (disks->current()->name() == "Archives")
            m_disk = disks->current();
    }
    QVERIFY(m_disk);
    // The entry ids are the same after reading back, so the constants of the fixture still apply.
    vdEngine::IArchiveEntryItem* entry = engine->archiveEntryAt(m_disk, LastInAlbumEntry);
    QVERIFY(entry);
    QCOMPARE(entry->note(), QString("last one"));
    // The photo had its note from the start: storing one entry's note must leave those of the
    // others in place.
    QCOMPARE(engine->archiveEntryAt(m_disk, PhotoEntry)->note(), QString("the lake"));
}

QTEST_MAIN(TestArchiveBrowse)
#include "tst_archivebrowse.moc"
