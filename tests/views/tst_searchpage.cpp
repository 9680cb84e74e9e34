// The search page against the engine's real searcher thread: enablement, the end statuses and hit
// counts after a completed, a cancelled and an empty search, refused requests, opening hits, disks
// deleted while their hits are listed, the options a search uses, searching as one types, the
// result list's model and cards, and the real folders and files of hits on a connected disk.
#include "RecordingDesktop.h"
#include "RecordingMainWindow.h"
#include "ViewsFixture.h"
#include "dialogs/CSearchAdvancedDlg.h"
#include "engine/IArchiveEntryItem.h"
#include "engine/Searcher.h"
#include "engine/SizeText.h"
#include "uikit/ConnectedDisks.h"
#include "uikit/SummaryTexts.h"
#include "views/CSearchPage.h"
#include "views/SearchResultsModel.h"
#include "views/SearchRoles.h"
#include "views/ViewDelegate.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>

using namespace fixtures;

// The tests share one catalogue, filled once by initTestCase, and run in the order of these slots.
// A typical test builds its own page and recording window, starts a search, waits in finished()
// and then compares the rows and the recorded statuses. A test that adds a disk deletes it again,
// because the fixed hit counts elsewhere depend on the catalogue staying as it was. A slot ending
// in _data supplies the rows for the test of the same name.
class TestSearchPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void emptyRequest();
    void completedSearch();
    void hitCount_data();
    void hitCount();
    void hitCountInRussian_data();
    void hitCountInRussian();
    void cancelDuringSearch();
    void cancelAtOnce();
    void requestWhileSearching();
    void openingHits();
    void diskDeletedWhileListed();
    void diskDeletedDuringSearch();
    void lateReportsIgnored();
    void advancedOptionsInEffect();
    void mediaFiltersWithoutText();
    void typedTextFollowed();
    void typingReplacesRunningSearch();
    void typingSwitchedOff();
    void folderPaths_data();
    void folderPaths();
    void archiveEntryCards();
    void oneLine_data();
    void oneLine();
    void batchesKeepEarlierRows();
    void compactCards();
    void accessibleNames();
    void realItemsOfHits();

private:
    // qWaitFor keeps processing events while it waits, so the reports of the search thread can
    // reach the page, and it returns as soon as the condition holds. False means the search was
    // still going after 30 seconds, so callers must check the result before they look at rows or
    // statuses.
    static bool finished(CSearchPage& page)
    {
        return QTest::qWaitFor([&] { return !page.isSearching(); }, 30000);
    }
    // Names come in list order, so comparing the result with a list checks the order of the hits
    // as well.
    static QStringList rowNames(CSearchPage& page)
    {
        QStringList names;
        for (int i = 0; i < page.results()->rowCount(); ++i)
            names << page.results()->index(i).data().toString();
        return names;
    }
    // Looks for the exact text among push buttons only. "Advanced search ..." and "Search
    // everything" are tool buttons, so the tests that need them walk those themselves. Returns
    // null when no button has the text.
    static QPushButton* button(CSearchPage& page, const QString& text)
    {
        for (QPushButton* b : page.findChildren<QPushButton*>()) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }
    // The match is exact and case-sensitive, and the first such row wins. Without a match the
    // index is invalid, and its data() gives empty values, so tests either check isValid() or
    // compare the data with something that is not empty.
    static QModelIndex rowNamed(CSearchPage& page, const QString& name)
    {
        for (int i = 0; i < page.results()->rowCount(); ++i) {
            if (page.results()->index(i).data().toString() == name)
                return page.results()->index(i);
        }
        return QModelIndex();
    }
    // Finds the label by its text whether or not it is shown, so callers check its visibility
    // separately. It knows the English text only, which is why hitCountInRussian looks for its
    // label itself.
    static QLabel* nothingFound(CSearchPage& page)
    {
        for (QLabel* label : page.findChildren<QLabel*>()) {
            if (label->text() == "Nothing found")
                return label;
        }
        return nullptr;
    }
    // Answers the advanced search dialog as soon as it opens: the domain and case boxes, then Search.
    static void answerAdvancedDialog(bool disks, bool folders, bool files, bool caseSensitive)
    {
        // The dialog is modal and blocks the click that opens it, so the answer has to be queued
        // before that click and runs inside the dialog's own event loop. The values are captured
        // by copy because this helper has returned by then.
        QTimer::singleShot(0, [=] {
            auto* dialog = qobject_cast<CSearchAdvancedDlg*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->disksBox()->setChecked(disks);
            dialog->foldersBox()->setChecked(folders);
            dialog->filesBox()->setChecked(files);
            dialog->caseBox()->setChecked(caseSensitive);
            for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
                if (b->text() == "Search")
                    b->click();
            }
        });
    }

    // Used both for the catalogued entry and for the expected lines in folderPaths_data, so the
    // two cannot drift apart.
    static inline const QDateTime zippedDate{QDate(2019, 7, 1), QTime(10, 20, 30)};

    // A member, so that the directory lasts through all the tests; QTemporaryDir removes it when
    // the test object goes.
    QTemporaryDir m_dir;
    // Loaded once, but installed only while hitCountInRussian builds and runs its page.
    QTranslator m_russian;
    // Set by initTestCase and owned elsewhere; realItemsOfHits needs the pointer to declare this
    // disk connected.
    vdEngine::IDiskItem* m_hitDisk = nullptr;
};

// The numbers in the tests come from here. "hit" matches 44 items: Hit disk, HIT folder, hit.txt,
// hIt2.log, and hit 0 to hit 39. "hit 3" matches 11: itself and hit 30 to hit 39. Another name
// with "hit" in it would change the counts in completedSearch, advancedOptionsInEffect,
// typingSwitchedOff and compactCards.
void TestSearchPage::initTestCase()
{
    QVERIFY(views::startCatalogue(m_dir));
    QVERIFY(m_russian.load(QStringLiteral("Verdalo_ru"), QStringLiteral(VERDALO_LANG_DIR)));
    m_hitDisk =
        addDisk(*engine, nullptr, "Hit disk", {folder("HIT folder", {file("hit.txt", 2048)})}, "disk note");
    QVERIFY(m_hitDisk);
    // The mixed case of hIt2.log makes it a hit only when letter case is ignored. "nothing" does
    // not contain "hit", so it serves as a search with exactly one result.
    QVERIFY(addDisk(*engine, nullptr, "plain", {file("hIt2.log"), file("nothing")}));
    // Enough disks that a search is still walking when the first hits arrive.
    for (int i = 0; i < 40; ++i)
        QVERIFY(addDisk(*engine, nullptr, QString("filler %1").arg(i, 2, 10, QChar('0')),
                        {file(QString("hit %1").arg(i)), file("other")}));
    // Counts for the plural forms, paths of every depth, a note hit and a name over two lines.
    QList<Node> counted{file("count-a 0")};
    // Each group has its own letter, so "count-b" finds these 2 files and none of the others. The
    // disk's name, "counts", has no hyphen and stays out of the results.
    for (int i = 0; i < 2; ++i)
        counted << file(QString("count-b %1").arg(i));
    for (int i = 0; i < 5; ++i)
        counted << file(QString("count-c %1").arg(i));
    for (int i = 0; i < 21; ++i)
        counted << file(QString("count-d %1").arg(i));
    QVERIFY(addDisk(*engine, nullptr, "counts", counted));
    // Gives folderPaths hits at the root and two folders down. The last file is the single match
    // for "two", which compactCards relies on.
    QVERIFY(addDisk(*engine, nullptr, "deep",
                    {folder("a", {folder("b", {file("deep file"), folder("deep folder")})}),
                     withNote(file("noted"), "found by its note"), file("two\nlines")}));
    // Entries its scan found inside pics/photos.zip (file 0).
    vdBase::ArchiveContent content;
    // The third argument places an entry: -1 puts "2019" at the top of the archive, and 0 puts the
    // other two inside it, so their folder path is /pics/photos.zip/2019. Only the .jpg has a
    // size, a date and a note; the tests use the bare folder to see what is shown without them.
    content.entries = {archiveEntry(0, 0, -1, "2019", 1),
                       archiveEntry(1, 0, 0, "zipped entry.jpg", 0, 4096, zippedDate, "lake"),
                       archiveEntry(2, 0, 0, "zipped dir", 1)};
    content.states = {{0, 0, 0, QString()}};
    QVERIFY(addArchiveDisk(*engine, nullptr, "packed", {folder("pics", {file("photos.zip", 100)})}, content));
}

void TestSearchPage::emptyRequest()
{
    RecordingMainWindow window;
    CSearchPage page(&window);
    QCOMPARE(window.status(), QString("Ready"));
    QTest::keyClick(page.findChild<QLineEdit*>(), Qt::Key_Return);
    QCOMPARE(window.status(), QString("Enter text for searching"));
    QVERIFY(!page.isSearching());
    QVERIFY(!engine->searcher()->isRunning());
    // The start page's empty quick search does nothing either.
    page.searchText(QString());
    // The two statuses are "Ready" and the hint from the Enter key, so the empty quick search has
    // added no status of its own.
    QCOMPARE(window.statuses.size(), 2);
}

void TestSearchPage::completedSearch()
{
    RecordingMainWindow window;
    CSearchPage page(&window);
    QPushButton* search = button(page, "Search");
    QPushButton* cancel = button(page, "Cancel");
    QVERIFY(search && cancel);
    QVERIFY(!cancel->isEnabled());
    page.findChild<QLineEdit*>()->setText("hit");
    search->click();
    // No events are processed between the click and these checks, so the page cannot have handled
    // the end of the search yet, however short the walk was.
    QVERIFY(page.isSearching());
    QCOMPARE(window.status(), QString("Searching ..."));
    QVERIFY(!search->isEnabled());
    QVERIFY(cancel->isEnabled());
    QVERIFY(finished(page));
    QCOMPARE(window.status(), QString("Searching completed: 44 found"));
    QVERIFY(search->isEnabled());
    QVERIFY(!cancel->isEnabled());
    // Folders, files and disks, in any letter case.
    const QStringList names = rowNames(page);
    for (const char* name : {"Hit disk", "HIT folder", "hit.txt", "hIt2.log", "hit 0", "hit 39"})
        QVERIFY2(names.contains(name), name);
    QVERIFY(!names.contains("other"));
    QCOMPARE(names.size(), 44);
    const QModelIndex disk = rowNamed(page, "Hit disk");
    // A hit on a disk itself carries no item, only its disk, and the remark holds the text that
    // matched. Code that reads the Item role must therefore expect null.
    QVERIFY(!disk.data(SearchRoles::Item).value<vdEngine::IViewItem*>());
    QCOMPARE(disk.data(SearchRoles::Disk).value<vdEngine::IDiskItem*>()->name(), QString("Hit disk"));
    QCOMPARE(disk.data(SearchRoles::Remark).toString(), QString("Hit disk"));
}

void TestSearchPage::hitCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status");
    QTest::newRow("one") << "count-a"
                         << "Searching completed: 1 found";
    QTest::newRow("many") << "count-d"
                          << "Searching completed: 21 found";
    QTest::newRow("none") << "no such name"
                          << "Searching completed: nothing found";
}

void TestSearchPage::hitCount()
{
    QFETCH(QString, text);
    QFETCH(QString, status);
    RecordingMainWindow window;
    CSearchPage page(&window);
    page.searchText(text);
    QVERIFY(finished(page));
    QCOMPARE(window.status(), status);
    // The list says it too when it stays empty, and a new search takes the line away.
    QLabel* line = nothingFound(page);
    QVERIFY(line);
    // isVisibleTo asks whether the line would show if the page did, which works here although the
    // page itself is never shown.
    QCOMPARE(line->isVisibleTo(&page), page.results()->rowCount() == 0);
    page.searchText("hit");
    // Checked before any event is processed: the line has to go when the search starts, not when
    // its first hit arrives.
    QVERIFY(!line->isVisibleTo(&page));
    QVERIFY(finished(page));
    QVERIFY(!line->isVisibleTo(&page));
}

// Russian picks the word form by the number, not by singular and plural alone: 1 and 21 share a
// form, 2 has another and 5 a third, while 0 has a sentence of its own. That is why the groups in
// the catalogue have 1, 2, 5 and 21 files.
void TestSearchPage::hitCountInRussian_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("nothing");
    QTest::newRow("1") << "count-a" << QString("Поиск завершен: найден 1 элемент") << false;
    QTest::newRow("2") << "count-b" << QString("Поиск завершен: найдено 2 элемента") << false;
    QTest::newRow("5") << "count-c" << QString("Поиск завершен: найдено 5 элементов") << false;
    QTest::newRow("21") << "count-d" << QString("Поиск завершен: найден 21 элемент") << false;
    QTest::newRow("0") << "no such name" << QString("Поиск завершен: ничего не найдено") << true;
}

void TestSearchPage::hitCountInRussian()
{
    QFETCH(QString, text);
    QFETCH(QString, status);
    QFETCH(bool, nothing);
    // Installed before the page is built, so texts set in its constructor are translated as well.
    QCoreApplication::installTranslator(&m_russian);
    RecordingMainWindow window;
    CSearchPage page(&window);
    page.searchText(text);
    const bool done = finished(page);
    const QString shown = window.status();
    bool lineShown = false;
    for (QLabel* label : page.findChildren<QLabel*>())
        lineShown |= label->text() == QString("Ничего не найдено") && label->isVisibleTo(&page);
    // The translator is application-wide and a failing check returns from the test at once. So the
    // results are collected in locals first, and the checks come only after the removal; otherwise
    // one failure would leave the later tests in Russian.
    QCoreApplication::removeTranslator(&m_russian);
    QVERIFY(done);
    QCOMPARE(shown, status);
    QCOMPARE(lineShown, nothing);
}

void TestSearchPage::cancelDuringSearch()
{
    RecordingMainWindow window;
    CSearchPage page(&window);
    // Cancel when the first hit is shown, with the walk still going.
    QMetaObject::Connection once =
        connect(engine->searcher(), &vdEngine::ISearcher::progressFromSearch, &page, [&] {
            // Disconnected first, so that later progress reports do not press Cancel again.
            disconnect(once);
            page.onClick_cancel();
        });
    page.searchText("hit");
    QVERIFY(finished(page));
    // Covers the case where no progress was reported and the lambda never ran. It refers to this
    // function's locals, so the connection must not outlast them.
    disconnect(once);
    // Drops what was recorded before the search began, such as "Ready". Exactly three statuses may
    // remain: searching, canceling and canceled. The number of hits in the last one depends on how
    // far the walk got, so only its beginning is compared.
    const QStringList statuses = window.statuses.mid(window.statuses.indexOf("Searching ..."));
    QCOMPARE(statuses.size(), 3);
    QCOMPARE(statuses.mid(0, 2), QStringList({"Searching ...", "Searching canceling ..."}));
    QVERIFY2(statuses.last().startsWith("Searching canceled: "), qPrintable(statuses.last()));
    QVERIFY(button(page, "Search")->isEnabled());
    QVERIFY(!button(page, "Cancel")->isEnabled());
}

void TestSearchPage::cancelAtOnce()
{
    RecordingMainWindow window;
    CSearchPage page(&window);
    page.searchText("hit");
    // Pressed before any report could be processed, so the page has to remember the cancel even if
    // the walk reaches its end first; "Searching completed" must not appear.
    page.onClick_cancel();
    QVERIFY(finished(page));
    const QStringList statuses = window.statuses.mid(window.statuses.indexOf("Searching ..."));
    QCOMPARE(statuses.mid(0, 2), QStringList({"Searching ...", "Searching canceling ..."}));
    QVERIFY(statuses.last().startsWith("Searching canceled: "));
    QVERIFY(!window.statuses.filter("Searching completed").size());
    // The next search is a fresh one and completes.
    page.searchText("nothing");
    QVERIFY(finished(page));
    QCOMPARE(window.status(), QString("Searching completed: 1 found"));
    QCOMPARE(rowNames(page), QStringList{"nothing"});
}

void TestSearchPage::requestWhileSearching()
{
    RecordingMainWindow window;
    CSearchPage page(&window);
    page.searchText("nothing");
    // The checks below only mean something while the first search is running, and it still is,
    // because no events have been processed since it started.
    QVERIFY(page.isSearching());
    // Enter in the text box and another quick search: neither restarts nor changes the search.
    page.findChild<QLineEdit*>()->setText("hit");
    QTest::keyClick(page.findChild<QLineEdit*>(), Qt::Key_Return);
    page.searchText("hit");
    // One "Searching ..." shows that neither request started a search of its own; the single row
    // "nothing" further down shows that the running one kept its text.
    QCOMPARE(window.statuses.count("Searching ..."), 1);
    QVERIFY(finished(page));
    QCOMPARE(rowNames(page), QStringList{"nothing"});
    QCOMPARE(window.status(), QString("Searching completed: 1 found"));
}

void TestSearchPage::openingHits()
{
    RecordingMainWindow window;
    CSearchPage page(&window);
    page.searchText("hit");
    QVERIFY(finished(page));
    window.calls.clear();
    // The signal is emitted directly, so the test needs no laid-out list or mouse position.
    emit page.list()->doubleClicked(rowNamed(page, "Hit disk"));
    QCOMPARE(window.calls, QStringList{"openDisk:Hit disk"});
    // Opening a disk leaves no history entry, unlike a file or a folder, which add one right after
    // they are opened.
    QVERIFY(window.history.isEmpty());

    window.calls.clear();
    emit page.list()->doubleClicked(rowNamed(page, "hit.txt"));
    QCOMPARE(window.calls, QStringList({"openFile:Hit disk/hit.txt", "addHistory"}));
    // The history stores the item's id, so the expected value is read from the hit rather than
    // written here. A file is recorded with kind 4, the folder below with kind 3.
    auto* file = rowNamed(page, "hit.txt").data(SearchRoles::Item).value<vdEngine::IViewItem*>();
    QCOMPARE(window.history.size(), 1);
    QCOMPARE(window.history.last().kind, 4);
    QCOMPARE(window.history.last().value, file->id());

    // Enter on the current row opens it as a double click does.
    page.list()->setCurrentIndex(rowNamed(page, "HIT folder"));
    QTest::keyClick(page.list(), Qt::Key_Return);
    // Skips the two calls left from opening the file, since the list was not cleared in between.
    QCOMPARE(window.calls.mid(2), QStringList({"openFolder:Hit disk/HIT folder", "addHistory"}));
    QCOMPARE(window.history.last().kind, 3);
}

void TestSearchPage::diskDeletedWhileListed()
{
    vdEngine::IDiskItem* doomed = addDisk(*engine, nullptr, "doomed listed", {file("listed hit")});
    QVERIFY(doomed);
    RecordingMainWindow window;
    CSearchPage page(&window);
    page.searchText("listed");
    QVERIFY(finished(page));
    QCOMPARE(rowNames(page), QStringList({"doomed listed", "listed hit"}));
    // The engine deletes first and the page is told afterwards, so the page has to find its rows
    // by the disk pointer alone. The deletion also brings the catalogue back to 44 matches for
    // "hit", which "listed hit" would otherwise raise to 45.
    QVERIFY(engine->deleteDisk(doomed));
    page.forgetDisks({doomed});
    // Both rows go: the hit on the disk itself and the hit on the file inside it.
    QCOMPARE(page.results()->rowCount(), 0);
    // "Clear" on an emptied list is harmless.
    page.onClick_clear();
    QCOMPARE(page.results()->rowCount(), 0);
}

void TestSearchPage::diskDeletedDuringSearch()
{
    // Added after the catalogue was filled, so the walk reaches it last and there is time to
    // delete it after the first report.
    vdEngine::IDiskItem* doomed = addDisk(*engine, nullptr, "zz doomed", {file("hit on doomed")});
    QVERIFY(doomed);
    RecordingMainWindow window;
    CSearchPage page(&window);
    // The first hit arrives from an earlier disk; the last disk goes while the walk goes on.
    QMetaObject::Connection once =
        connect(engine->searcher(), &vdEngine::ISearcher::progressFromSearch, &page, [&] {
            disconnect(once);
            // A failed check in here leaves only the lambda, not the test, so the checks after the
            // search have to stand on their own.
            QVERIFY(engine->deleteDisk(doomed));
            page.forgetDisks({doomed});
        });
    page.searchText("hit");
    QVERIFY(finished(page));
    disconnect(once);
    QVERIFY(engine->isDiskRemoved(doomed));
    QVERIFY(!rowNamed(page, "hit on doomed").isValid());
    QVERIFY(rowNamed(page, "hit.txt").isValid());
    // The name check above could miss a row for the disk itself, so the remaining hits are also
    // compared by their disk pointer.
    for (int i = 0; i < page.results()->rowCount(); ++i)
        QVERIFY(page.results()->hitAt(i).disk != doomed);
}

void TestSearchPage::lateReportsIgnored()
{
    RecordingMainWindow window;
    CSearchPage page(&window);
    page.searchText("nothing");
    QVERIFY(finished(page));
    const int rows = page.results()->rowCount();
    const QStringList statuses = window.statuses;
    // Reports posted before the page stopped listening.
    vdEngine::IDiskItem* disk = page.results()->hitAt(0).disk;
    // A null item is how a hit on the disk itself is reported, so this is a well-formed report
    // that must be dropped only because no search is running.
    page.onSearchOneItem(disk, nullptr, "late");
    page.onStopSearch();
    page.onFinishSearch();
    // Gives rows that might be added with a delay the time to show up before the count is
    // compared.
    QTest::qWait(100);
    QCOMPARE(page.results()->rowCount(), rows);
    QCOMPARE(window.statuses, statuses);
}

// Without a text the page refuses to search, unless media filters say what to find.
void TestSearchPage::mediaFiltersWithoutText()
{
    // The media record belongs to file 0, the first one fed below, which is roll.jpg. roll.txt
    // gets no record, so a media filter must leave it out.
    vdBase::MediaContent media;
    vdBase::vdMediaData photo;
    photo.fileId = 0;
    photo.kind = 1;
    media.details = {photo};
    vdEngine::IDiskItem* disk = engine->createDisk();
    vdEngine::IDiskSaver* saver = engine->createStreamingSaver();
    // The scan is built by hand because the media record has to reach the saver together with the
    // files, before applyScan hands the result to the disk. The disk joins the catalogue only
    // after that.
    feed(saver, {file("roll.jpg"), file("roll.txt")});
    saver->setMedia(media);
    disk->setName("camera roll");
    engine->applyScan(disk, &saver);
    QVERIFY(engine->addDisk(nullptr, disk) >= 0);
    RecordingMainWindow window;
    CSearchPage page(&window);
    QToolButton* advanced = nullptr;
    for (QToolButton* b : page.findChildren<QToolButton*>()) {
        if (b->text() == "Advanced search ...")
            advanced = b;
    }
    QVERIFY(advanced);
    // Nothing chosen: the hint, no search.
    answerAdvancedDialog(true, true, true, false);
    advanced->click();
    QCOMPARE(window.status(), QString("Enter text for searching"));
    QVERIFY(!page.isSearching());
    // Photos: found without a text, and again by the main Search while the options are in effect.
    QTimer::singleShot(0, [] {
        // Changes only the media kind, so the domain and case boxes stay as the dialog shows them
        // and the filter alone justifies a search without a text.
        auto* dialog = qobject_cast<CSearchAdvancedDlg*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->mediaKindBox()->setCurrentIndex(2);
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (b->text() == "Search")
                b->click();
        }
    });
    advanced->click();
    QVERIFY(finished(page));
    QCOMPARE(rowNames(page), QStringList{"roll.jpg"});
    button(page, "Search")->click();
    QVERIFY(finished(page));
    QCOMPARE(rowNames(page), QStringList{"roll.jpg"});
    // This disk exists for this test only, so the shared catalogue is left as it was.
    QVERIFY(engine->deleteDisk(disk));
}

void TestSearchPage::advancedOptionsInEffect()
{
    RecordingMainWindow window;
    CSearchPage page(&window);
    auto* text = page.findChild<QLineEdit*>();
    QToolButton* advanced = nullptr;
    QToolButton* reset = nullptr;
    for (QToolButton* b : page.findChildren<QToolButton*>()) {
        if (b->text() == "Advanced search ...")
            advanced = b;
        else if (b->text() == "Search everything")
            reset = b;
    }
    QVERIFY(advanced && reset);
    // The way back to a plain search is offered only while options are in effect.
    QVERIFY(!reset->isVisibleTo(&page));

    // Folders only, as typed: the line above the list says so.
    text->setText("HIT");
    // Queued before the click that opens the dialog. With folders only and case kept, "HIT" leaves
    // just "HIT folder"; Hit disk, hit.txt and hIt2.log each fail one of the two conditions or
    // both.
    answerAdvancedDialog(false, true, false, true);
    advanced->click();
    QVERIFY(finished(page));
    QCOMPARE(rowNames(page), QStringList{"HIT folder"});
    QVERIFY(page.advancedInEffect());
    QVERIFY(reset->isVisibleTo(&page));
    QLabel* line = nullptr;
    for (QLabel* label : page.findChildren<QLabel*>()) {
        if (label->text().startsWith("Search in: "))
            line = label;
    }
    QVERIFY(line && line->isVisibleTo(&page));
    QCOMPARE(line->text(), QString("Search in: folders; case-sensitive (advanced search options)"));

    // The main Search uses them while they are shown.
    text->setText("hit");
    // The lower-case "hit" is in no folder name when case counts, so the empty result proves that
    // the options were applied. Without them there would be 44 rows.
    button(page, "Search")->click();
    QCOMPARE(window.status(), QString("Advanced Searching ..."));
    QVERIFY(finished(page));
    QCOMPARE(rowNames(page), QStringList());
    text->setText("HIT");
    QTest::keyClick(text, Qt::Key_Return);
    QVERIFY(finished(page));
    QCOMPARE(rowNames(page), QStringList{"HIT folder"});

    // Back to everything in any case: the line goes, the dialog shows it, Search finds it all.
    reset->click();
    QVERIFY(!page.advancedInEffect());
    // The label found earlier is kept and hidden, so the same pointer can be checked again through
    // the rest of the test.
    QVERIFY(!line->isVisibleTo(&page));
    const vdEngine::SearchOptions& options = page.advancedOptions();
    QVERIFY(!options.noDisks && !options.noFolders && !options.noFiles && !options.caseSensitive);
    // The box still holds "HIT", but in any case and any domain it now matches all 44 items.
    button(page, "Search")->click();
    QCOMPARE(window.status(), QString("Searching ..."));
    QVERIFY(finished(page));
    QCOMPARE(page.results()->rowCount(), 44);

    // A dialog answered with everything in any case puts nothing in effect.
    answerAdvancedDialog(true, true, true, false);
    advanced->click();
    QVERIFY(finished(page));
    QVERIFY(!page.advancedInEffect());
    QVERIFY(!line->isVisibleTo(&page));

    // The start page's quick search finds everything, and says so by leaving the options.
    answerAdvancedDialog(true, false, false, false);
    // Disks only, so that the options are in effect again and the quick search has something to
    // leave.
    advanced->click();
    QVERIFY(finished(page));
    QVERIFY(page.advancedInEffect());
    page.searchText("hit");
    QVERIFY(finished(page));
    QVERIFY(!page.advancedInEffect());
    QVERIFY(!line->isVisibleTo(&page));
    QCOMPARE(page.results()->rowCount(), 44);
}

void TestSearchPage::typedTextFollowed()
{
    RecordingMainWindow window;
    CSearchPage page(&window);
    QVERIFY(page.searchAsYouType());
    auto* text = page.findChild<QLineEdit*>();
    QTest::keyClicks(text, "hit 3");
    // The search is not expected to start within the key click itself, so the test first waits for
    // it to begin. Calling finished() straight away could succeed before anything had run.
    QVERIFY(QTest::qWaitFor([&] { return page.isSearching(); }, 5000));
    QVERIFY(finished(page));
    QCOMPARE(page.searchedText(), QString("hit 3"));
    // In catalogue order: hit 3 lies on an earlier disk than hit 30 to hit 39, which makes 1 + 10
    // = 11 rows.
    QStringList expected{"hit 3"};
    for (int i = 30; i < 40; ++i)
        expected << QString("hit %1").arg(i);
    QCOMPARE(rowNames(page), expected);
    QCOMPARE(window.status(), QString("Searching completed: 11 found"));
    // Erasing the text empties the list.
    text->selectAll();
    // Deletes as a user would, with a key press. No search follows; the page goes back to its
    // first status.
    QTest::keyClick(text, Qt::Key_Delete);
    QVERIFY(QTest::qWaitFor([&] { return page.results()->rowCount() == 0; }, 5000));
    QCOMPARE(window.status(), QString("Ready"));
}

void TestSearchPage::typingReplacesRunningSearch()
{
    RecordingMainWindow window;
    CSearchPage page(&window);
    // The cast reaches foundFromWorker, which the test takes from the concrete class. The
    // connection has to be direct: the sleep then runs in the thread that emits the signal and
    // slows the walk, while a queued one would hold up the thread of the page instead.
    auto* searcher = static_cast<vdEngine::Searcher*>(engine->searcher());
    // Each hit holds the search thread a moment, so every search is still going at the next key.
    QMetaObject::Connection slow = connect(
        searcher, &vdEngine::Searcher::foundFromWorker, searcher, [] { QThread::msleep(20); },
        Qt::DirectConnection);
    QSignalSpy stopped(searcher, &vdEngine::ISearcher::stopFromSearch);
    QSignalSpy finishedRuns(searcher, &vdEngine::ISearcher::finishFromSearch);
    // Every row that joins the list must belong to the text searched at that moment.
    QStringList stale;
    // The model announces its rows while the page still holds the text they were added for, so
    // reading searchedText() here catches a hit of the previous search. Checking the list only at
    // the end would miss rows that were shown for a moment and cleared.
    connect(page.results(), &QAbstractItemModel::rowsInserted, &page,
            [&](const QModelIndex&, int first, int last) {
                // One signal can announce a whole batch of rows, so the range is walked. The
                // remark is compared rather than the name, because it holds the text that matched.
                for (int i = first; i <= last; ++i) {
                    const QString remark = page.results()->hitAt(i).remark;
                    if (!remark.contains(page.searchedText(), Qt::CaseInsensitive))
                        stale << remark + " for " + page.searchedText();
                }
            });
    auto* text = page.findChild<QLineEdit*>();
    QTest::keyClicks(text, "h");
    QVERIFY(QTest::qWaitFor([&] { return page.results()->rowCount() > 0; }, 5000));
    // "h" matches the 44 hits and the 40 files named "other" at least, so at 20 ms each its walk
    // takes over 1.6 seconds. These four keys at 60 ms apart take about a quarter of a second and
    // land in the middle of it.
    QTest::keyClicks(text, "it 3", Qt::NoModifier, 60);
    QVERIFY(QTest::qWaitFor([&] { return !page.isSearching() && page.searchedText() == "hit 3"; }, 30000));
    // The receiver of this connection is the shared searcher, not the page, so it would otherwise
    // go on slowing the searches of later tests.
    disconnect(slow);
    QVERIFY2(stale.isEmpty(), qPrintable(stale.join(", ")));
    // The first search was stopped, not run to its end behind the new text.
    QVERIFY(stopped.count() >= 1);
    // Five texts were typed one after another, "h", "hi", "hit", "hit " and "hit 3", so there can
    // be one finished run for each at the most.
    QVERIFY(finishedRuns.count() <= 5);
    QVERIFY(rowNames(page).size() == 11);
    for (const QString& name : rowNames(page))
        QVERIFY2(name.startsWith("hit 3"), qPrintable(name));
    QCOMPARE(window.status(), QString("Searching completed: 11 found"));
    // Replacing a search is not a cancel by the user, so the status line must not speak of one.
    QVERIFY(!window.statuses.filter("canceled").size());
}

void TestSearchPage::typingSwitchedOff()
{
    RecordingMainWindow window;
    CSearchPage page(&window);
    page.setSearchAsYouType(false);
    QTest::keyClicks(page.findChild<QLineEdit*>(), "hit");
    // Leaves time for a delayed search to start, so that its absence means something.
    QTest::qWait(150);
    QVERIFY(!page.isSearching());
    QCOMPARE(page.results()->rowCount(), 0);
    QCOMPARE(window.status(), QString("Ready"));
    // Enter still searches.
    QTest::keyClick(page.findChild<QLineEdit*>(), Qt::Key_Return);
    QVERIFY(finished(page));
    QCOMPARE(page.results()->rowCount(), 44);
}

// text is what is searched and name the row it should give; they differ where a note matched. path
// is the folder path in the model, and line is what the delegate draws under the name.
void TestSearchPage::folderPaths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("line");
    QTest::newRow("file at the root") << "hIt2"
                                      << "hIt2.log"
                                      << "/"
                                      << "plain: /";
    QTest::newRow("file in a folder") << "hit.txt"
                                      << "hit.txt"
                                      << "/HIT folder"
                                      << "Hit disk: /HIT folder";
    QTest::newRow("folder at the root") << "HIT folder"
                                        << "HIT folder"
                                        << "/"
                                        << "Hit disk: /";
    QTest::newRow("file two down") << "deep file"
                                   << "deep file"
                                   << "/a/b"
                                   << "deep: /a/b";
    QTest::newRow("folder two down") << "deep folder"
                                     << "deep folder"
                                     << "/a/b"
                                     << "deep: /a/b";
    QTest::newRow("found by its note") << "by its"
                                       << "noted"
                                       << "/"
                                       << "deep: /   \u2014 found by its note";
    // A disk hit has no folder path. When its name matched, the line just says "Disk"; when its
    // note matched, as in the next row, the note takes that place.
    QTest::newRow("disk by its name") << "Hit disk"
                                      << "Hit disk"
                                      << ""
                                      << "Disk";
    QTest::newRow("disk by its note") << "disk note"
                                      << "Hit disk"
                                      << ""
                                      << "disk note";
    // The archive counts as a folder in the path. The entry's date follows the path, and a
    // matching note comes after the date; the undated folder in the last row must not leave a
    // stray comma.
    QTest::newRow("file inside an archive, with its date")
        << "zipped entry"
        << "zipped entry.jpg"
        << "/pics/photos.zip/2019"
        << "packed: /pics/photos.zip/2019, " + dateText(zippedDate);
    QTest::newRow("found by its note inside an archive")
        << "lake"
        << "zipped entry.jpg"
        << "/pics/photos.zip/2019"
        << "packed: /pics/photos.zip/2019, " + dateText(zippedDate) + "   \u2014 lake";
    QTest::newRow("folder inside an archive, undated") << "zipped dir"
                                                       << "zipped dir"
                                                       << "/pics/photos.zip/2019"
                                                       << "packed: /pics/photos.zip/2019";
}

void TestSearchPage::folderPaths()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(QString, line);
    RecordingMainWindow window;
    CSearchPage page(&window);
    page.searchText(text);
    QVERIFY(finished(page));
    // Looked up by name, because for a note hit such as "lake" the row shows "zipped entry.jpg"
    // and not the searched text.
    const QModelIndex row = rowNamed(page, name);
    QVERIFY(row.isValid());
    QCOMPARE(row.data(SearchRoles::FolderPath).toString(), path);
    QCOMPARE(ViewDelegate::detailLine(row), line);
}

void TestSearchPage::archiveEntryCards()
{
    // Entries inside an archive are the entry items, with their own size, and an icon and a
    // spoken text that tell them from the files and folders of the disk.
    RecordingMainWindow window;
    CSearchPage page(&window);
    page.searchText("zipped");
    QVERIFY(finished(page));
    QCOMPARE(rowNames(page), (QStringList{"zipped entry.jpg", "zipped dir"}));
    const QModelIndex file = rowNamed(page, "zipped entry.jpg");
    const QModelIndex dir = rowNamed(page, "zipped dir");
    auto* item = file.data(SearchRoles::Item).value<vdEngine::IViewItem*>();
    QVERIFY(item);
    // The static_cast on the next line is valid only for an entry item. QCOMPARE returns from the
    // test on a mismatch, so the cast is not reached with another type.
    QCOMPARE(item->type(), int(vdEngine::IViewItem::EntryType));
    QCOMPARE(static_cast<vdEngine::IArchiveEntryItem*>(item)->size(), 4096);
    QCOMPARE(SearchResultsModel::sizeOf(page.results()->hitAt(file.row())), 4096);
    QCOMPARE(file.data(Qt::AccessibleTextRole).toString(), "File zipped entry.jpg inside an archive, " +
                                                               vdEngine::sizeText(4096) +
                                                               ", on packed in /pics/photos.zip/2019");
    QCOMPARE(dir.data(Qt::AccessibleTextRole).toString(), "Folder zipped dir inside an archive, " +
                                                              vdEngine::sizeText(0) +
                                                              ", on packed in /pics/photos.zip/2019");
    // The icons carry the archive's mark over the plain ones.
    auto image = [](const QIcon& icon) { return icon.pixmap(32).toImage(); };
    // QIcon has no comparison of its own, so both icons are rendered at the same size and their
    // pixels compared.
    const QImage marked = image(file.data(Qt::DecorationRole).value<QIcon>());
    // An empty image would differ from the plain icon too and let the next check pass for the
    // wrong reason.
    QVERIFY(!marked.isNull());
    QVERIFY(marked != image(fileIcon("zipped entry.jpg")));
    const QImage markedFolder = image(dir.data(Qt::DecorationRole).value<QIcon>());
    QVERIFY(markedFolder != image(icons.folder ? *icons.folder : QIcon()));
}

// Line breaks of each kind become the sign U+21B5 and are not trimmed, so "\ntwo" keeps its mark
// in front. A "\r\n" pair is one break and gives one sign, not two.
void TestSearchPage::oneLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "two lines"
                           << "two lines";
    QTest::newRow("line feed") << "two\nlines"
                               << "two\u21B5lines";
    QTest::newRow("windows line end") << "two\r\nlines"
                                      << "two\u21B5lines";
    QTest::newRow("carriage return") << "two\rlines"
                                     << "two\u21B5lines";
    QTest::newRow("at both ends") << "\ntwo\u2028"
                                  << "\u21B5two\u21B5";
    QTest::newRow("paragraph separator") << "a\u2029b"
                                         << "a\u21B5b";
}

void TestSearchPage::oneLine()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(SearchResultsModel::oneLine(text), shown);
}

void TestSearchPage::batchesKeepEarlierRows()
{
    RecordingMainWindow window;
    CSearchPage page(&window);
    page.searchText("hit");
    QVERIFY(finished(page));
    // Copies real hits from a finished search, so that the model under test can be fed in batches
    // of a known size, independent of how the searcher groups its reports.
    std::vector<SearchResultsModel::Hit> hits;
    for (int i = 0; i < page.results()->rowCount(); ++i)
        hits.push_back(page.results()->hitAt(i));

    // The same hits fed in two batches, with a row chosen and the list scrolled in between.
    SearchResultsModel model;
    QListView view;
    // setItemDelegate does not take ownership, so the view is passed as parent and deletes the
    // delegate.
    view.setItemDelegate(new ViewDelegate(&view));
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.resize(300, 200);
    view.show();
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // The first 30 of the 44 hits; the other 14 follow below. A batch must be announced by a
    // single rowsInserted, since a model reset would lose the view's current row and scroll
    // position.
    model.append(std::vector<SearchResultsModel::Hit>(hits.begin(), hits.begin() + 30));
    QCOMPARE(inserted.count(), 1);
    view.setCurrentIndex(model.index(20));
    view.scrollTo(model.index(20), QAbstractItemView::PositionAtTop);
    const int scrolled = view.verticalScrollBar()->value();
    // At position 0 the comparison after the second batch would hold even if the view had jumped
    // back to the top.
    QVERIFY(scrolled > 0);
    model.append(std::vector<SearchResultsModel::Hit>(hits.begin() + 30, hits.end()));
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(model.rowCount(), int(hits.size()));
    QCOMPARE(view.currentIndex().row(), 20);
    QCOMPARE(view.verticalScrollBar()->value(), scrolled);
    QCOMPARE(model.hitAt(20).item, hits[20].item);

    // Deleting disks keeps the order of the rest, the first and last rows included.
    vdEngine::IDiskItem* first = hits.front().disk;
    vdEngine::IDiskItem* last = hits.back().disk;
    // The first disk, the last one and one in the middle. hits[5] is used because rows 0 to 3
    // belong to the first two disks and each row after them to a disk of its own.
    const QList<vdEngine::IDiskItem*> gone{first, last, hits[5].disk};
    const auto kept =
        std::count_if(hits.begin(), hits.end(), [&](const auto& hit) { return !gone.contains(hit.disk); });
    // Makes sure that one of the disks has more than one row, so that removing neighbouring rows
    // is covered. Hit disk has three, so 3 + 1 + 1 = 5 of the 44 go and 39 stay.
    QVERIFY(kept < int(hits.size()) - 3);
    model.removeDisks(gone);
    QCOMPARE(model.rowCount(), int(kept));
    for (int i = 0; i < model.rowCount(); ++i) {
        QVERIFY(model.hitAt(i).disk != first && model.hitAt(i).disk != last &&
                model.hitAt(i).disk != hits[5].disk);
        // Names in the catalogue's hits differ from one another, so two equal neighbours would
        // mean a row was kept twice.
        if (i > 0)
            QVERIFY(model.index(i - 1).data().toString() != model.index(i).data().toString());
    }
    // Rows 0 to 2 were those of Hit disk, so the old row 3, hIt2.log, now comes first.
    QCOMPARE(model.index(0).data().toString(), page.results()->index(3).data().toString());
}

void TestSearchPage::compactCards()
{
    // The search page in a 600-pixel-high main window with a menu, a tool bar and a status line.
    QMainWindow main;
    main.menuBar()->addMenu("&File");
    main.addToolBar("Tools")->addAction(QIcon(), "Back");
    main.statusBar()->showMessage("Ready");
    RecordingMainWindow window;
    auto* page = new CSearchPage(&window);
    // The main window takes ownership of its central widget, which is why the page is created with
    // new and not deleted here.
    main.setCentralWidget(page);
    main.resize(800, 600);
    main.show();
    // The heights below are real only after the window has been laid out on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    page->searchText("hit");
    QVERIFY(finished(*page));
    QCOMPARE(page->results()->rowCount(), 44);
    QListView* list = page->list();
    // Row index 9. If its lower edge lies inside the viewport, ten whole cards are visible without
    // scrolling.
    const QRect tenth = list->visualRect(page->results()->index(9));
    QVERIFY2(
        tenth.bottom() < list->viewport()->height(),
        qPrintable(QString("row 10 ends at %1 of %2").arg(tenth.bottom()).arg(list->viewport()->height())));
    // A name over two lines does not make its card taller.
    page->searchText("two");
    QVERIFY(finished(*page));
    QCOMPARE(page->results()->rowCount(), 1);
    // tenth is a copy of the rectangle from the earlier search, so it can still be compared now
    // that the list holds other rows.
    QCOMPARE(list->visualRect(page->results()->index(0)).height(), tenth.height());
    QCOMPARE(tenth.height(), ViewDelegate::cardHeight(list->font()));
}

void TestSearchPage::accessibleNames()
{
    RecordingMainWindow window;
    CSearchPage page(&window);
    page.show();
    for (QWidget* control : page.findChildren<QWidget*>()) {
        // Only controls reached with the Tab key are checked. The mask also matches policies that
        // include Tab along with the mouse.
        const bool focusable = control->focusPolicy() & Qt::TabFocus;
        if (!focusable || !control->isVisibleTo(&page))
            continue;
        const auto* pushed = qobject_cast<QAbstractButton*>(control);
        // A button is announced by its text when it has no accessible name, so either one will do.
        // Other controls need the name. A failure reports the class of the control.
        const bool named = !control->accessibleName().isEmpty() || (pushed && !pushed->text().isEmpty());
        QVERIFY2(named, control->metaObject()->className());
    }
    QCOMPARE(page.list()->accessibleName(), QString("Search results"));
    page.searchText("hit.txt");
    QVERIFY(finished(page));
    // "hit.txt" has a single match, so row 0 is that file.
    QCOMPARE(page.results()->index(0).data(Qt::AccessibleTextRole).toString(),
             QString("File hit.txt, %1, on Hit disk in /HIT folder").arg(vdEngine::sizeText(2048)));
}

void TestSearchPage::realItemsOfHits()
{
    // Plays the root of the connected disk. The folder and file inside it repeat the catalogued
    // path, because the real path is made from this root and the hit's place on its disk.
    QTemporaryDir files;
    QVERIFY(QDir().mkpath(files.path() + "/HIT folder"));
    QFile real(files.path() + "/HIT folder/hit.txt");
    QVERIFY(real.open(QIODevice::WriteOnly));
    // The file stays empty although the catalogue gives it 2048 bytes; the actions are expected to
    // work all the same.
    real.close();
    RecordingMainWindow window;
    RecordingDesktop desktop;
    CSearchPage page(&window);
    page.show();
    ConnectedDisks::set({{m_hitDisk, files.path()}});
    page.searchText("hit");
    QVERIFY(finished(page));
    QAction* open = page.openFromDiskAction();
    QAction* show = page.showInFileManagerAction();

    page.list()->setCurrentIndex(rowNamed(page, "hit.txt"));
    QVERIFY(open->isEnabled() && show->isEnabled());
    open->trigger();
    show->trigger();
    QCOMPARE(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(files.path() + "/HIT folder/hit.txt")});
    // The folder to show, followed by the name to select in it. A disk hit gives its root folder
    // alone, with nothing to select.
    const QStringList selected{files.path() + "/HIT folder", "hit.txt"};
    QCOMPARE(desktop.shown, QList<QStringList>{selected});
    // A disk hit: the disk's own folder.
    desktop.clear();
    page.list()->setCurrentIndex(rowNamed(page, "Hit disk"));
    open->trigger();
    show->trigger();
    QCOMPARE(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(files.path())});
    QCOMPARE(desktop.shown, QList<QStringList>{QStringList{files.path()}});
    // A hit on a disk that is not connected.
    page.list()->setCurrentIndex(rowNamed(page, "hIt2.log"));
    // Only Hit disk was declared connected, so moving to a hit on another disk must switch both
    // actions off.
    QVERIFY(!open->isEnabled() && !show->isEnabled());

    // The menu key: the current hit's menu, whose Open goes to the hit in the catalogue.
    desktop.clear();
    page.list()->setCurrentIndex(rowNamed(page, "hit.txt"));
    QStringList offered;
    // The menu runs its own event loop inside sendEvent, so this has to be queued first. It also
    // means that offered is filled by the time sendEvent returns.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            // The "(off)" mark puts the enabled state into the comparison, so a disabled action
            // fails the test just as a missing one does.
            offered << action->text() + (action->isEnabled() ? "" : " (off)");
            if (action->text() == "Show in &File Manager")
                action->trigger();
        }
        // Triggering an action from code does not close the menu, and sendEvent would not return
        // while it is open.
        menu->close();
    });
    const QPoint middle = page.list()->rect().center();
    // The position is the middle of the list, not that of the current row. With the keyboard as
    // the reason, the menu must be for the current hit and not for whatever lies under that point.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, middle, page.list()->mapToGlobal(middle));
    QApplication::sendEvent(page.list(), &menuKey);
    QCOMPARE(offered, QStringList({"&Open", "Open from &Disk", "Show in &File Manager", "Show &Details"}));
    QCOMPARE(desktop.shown, QList<QStringList>{selected});

    // Unplugged: the main window tells the page.
    ConnectedDisks::set({});
    // The current row stays the same, so no change of selection prompts the actions to update;
    // this call has to do it.
    page.refreshConnected();
    QVERIFY(!open->isEnabled() && !show->isEnabled());
    // The list emptied: nothing to open.
    ConnectedDisks::set({{m_hitDisk, files.path()}});
    // Connected again first, so that the actions going off afterwards can only come from the
    // emptied list.
    page.refreshConnected();
    QVERIFY(open->isEnabled());
    page.onClick_clear();
    QVERIFY(!open->isEnabled());
    // The set of connected disks is shared by the whole program, not held by the page, and its
    // root directory is removed when this test ends.
    ConnectedDisks::set({});
}

QTEST_MAIN(TestSearchPage)
#include "tst_searchpage.moc"
