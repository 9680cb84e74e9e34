// The search page against the engine's real searcher thread: enablement, the end statuses after a
// completed and a cancelled search, refused requests, opening hits, and disks deleted while their
// hits are listed.
#include "RecordingMainWindow.h"
#include "ViewsFixture.h"
#include "engine/ISearcher.h"
#include "views/CSearchPage.h"
#include "views/SearchRoles.h"
#include "views/ViewDelegate.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace fixtures;

class TestSearchPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void emptyRequest();
    void completedSearch();
    void cancelDuringSearch();
    void cancelAtOnce();
    void requestWhileSearching();
    void openingHits();
    void diskDeletedWhileListed();
    void diskDeletedDuringSearch();
    void lateReportsIgnored();
    void cardSize();

private:
    static bool finished(CSearchPage& page)
    {
        return QTest::qWaitFor([&] { return !page.isSearching(); }, 30000);
    }
    static QStringList rowNames(CSearchPage& page)
    {
        QStringList names;
        for (int i = 0; i < page.list()->count(); ++i)
            names << page.list()->item(i)->text();
        return names;
    }
    static QPushButton* button(CSearchPage& page, const QString& text)
    {
        for (QPushButton* b : page.findChildren<QPushButton*>()) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }
    static QListWidgetItem* rowNamed(CSearchPage& page, const QString& name)
    {
        for (int i = 0; i < page.list()->count(); ++i) {
            if (page.list()->item(i)->text() == name)
                return page.list()->item(i);
        }
        return nullptr;
    }

    QTemporaryDir m_dir;
};

void TestSearchPage::initTestCase()
{
    QVERIFY(views::startCatalogue(m_dir));
    QVERIFY(
        addDisk(*engine, nullptr, "Hit disk", {folder("HIT folder", {file("hit.txt", 2048)})}, "disk note"));
    QVERIFY(addDisk(*engine, nullptr, "plain", {file("hIt2.log"), file("nothing")}));
    // Enough disks that a search is still walking when the first hits arrive.
    for (int i = 0; i < 40; ++i)
        QVERIFY(addDisk(*engine, nullptr, QString("filler %1").arg(i, 2, 10, QChar('0')),
                        {file(QString("hit %1").arg(i)), file("other")}));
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
    QVERIFY(page.isSearching());
    QCOMPARE(window.status(), QString("Searching ..."));
    QVERIFY(!search->isEnabled());
    QVERIFY(cancel->isEnabled());
    QVERIFY(finished(page));
    QCOMPARE(window.status(), QString("Searching completed"));
    QVERIFY(search->isEnabled());
    QVERIFY(!cancel->isEnabled());
    // Folders, files and disks, in any letter case.
    const QStringList names = rowNames(page);
    for (const char* name : {"Hit disk", "HIT folder", "hit.txt", "hIt2.log", "hit 0", "hit 39"})
        QVERIFY2(names.contains(name), name);
    QVERIFY(!names.contains("other"));
    QCOMPARE(names.size(), 44);
    QListWidgetItem* disk = rowNamed(page, "Hit disk");
    QVERIFY(!disk->data(SearchRoles::Item).value<vdEngine::IViewItem*>());
    QCOMPARE(disk->data(SearchRoles::Disk).value<vdEngine::IDiskItem*>()->name(), QString("Hit disk"));
    QCOMPARE(disk->data(SearchRoles::Remark).toString(), QString("Hit disk"));
}

void TestSearchPage::cancelDuringSearch()
{
    RecordingMainWindow window;
    CSearchPage page(&window);
    // Cancel when the first hit is shown, with the walk still going.
    QMetaObject::Connection once =
        connect(engine->searcher(), &vdEngine::ISearcher::progressFromSearch, &page, [&] {
            disconnect(once);
            page.onClick_cancel();
        });
    page.searchText("hit");
    QVERIFY(finished(page));
    disconnect(once);
    QCOMPARE(window.statuses.mid(window.statuses.indexOf("Searching ...")),
             QStringList({"Searching ...", "Searching canceling ...", "Searching canceled"}));
    QVERIFY(button(page, "Search")->isEnabled());
    QVERIFY(!button(page, "Cancel")->isEnabled());
}

void TestSearchPage::cancelAtOnce()
{
    RecordingMainWindow window;
    CSearchPage page(&window);
    page.searchText("hit");
    page.onClick_cancel();
    QVERIFY(finished(page));
    QCOMPARE(window.statuses.mid(window.statuses.indexOf("Searching ...")),
             QStringList({"Searching ...", "Searching canceling ...", "Searching canceled"}));
    QVERIFY(!window.statuses.contains("Searching completed"));
    // The next search is a fresh one and completes.
    page.searchText("nothing");
    QVERIFY(finished(page));
    QCOMPARE(window.status(), QString("Searching completed"));
    QCOMPARE(rowNames(page), QStringList{"nothing"});
}

void TestSearchPage::requestWhileSearching()
{
    RecordingMainWindow window;
    CSearchPage page(&window);
    page.searchText("nothing");
    QVERIFY(page.isSearching());
    // Enter in the text box and another quick search: neither restarts nor changes the search.
    page.findChild<QLineEdit*>()->setText("hit");
    QTest::keyClick(page.findChild<QLineEdit*>(), Qt::Key_Return);
    page.searchText("hit");
    QCOMPARE(window.statuses.count("Searching ..."), 1);
    QVERIFY(finished(page));
    QCOMPARE(rowNames(page), QStringList{"nothing"});
    QCOMPARE(window.status(), QString("Searching completed"));
}

void TestSearchPage::openingHits()
{
    RecordingMainWindow window;
    CSearchPage page(&window);
    page.searchText("hit");
    QVERIFY(finished(page));
    window.calls.clear();
    emit page.list()->itemDoubleClicked(rowNamed(page, "Hit disk"));
    QCOMPARE(window.calls, QStringList{"openDisk:Hit disk"});
    QVERIFY(window.history.isEmpty());

    window.calls.clear();
    emit page.list()->itemDoubleClicked(rowNamed(page, "hit.txt"));
    QCOMPARE(window.calls, QStringList({"openFile:Hit disk/hit.txt", "addHistory"}));
    auto* file = rowNamed(page, "hit.txt")->data(SearchRoles::Item).value<vdEngine::IViewItem*>();
    QCOMPARE(window.history.size(), 1);
    QCOMPARE(window.history.last().kind, 4);
    QCOMPARE(window.history.last().value, file->id());

    emit page.list()->itemDoubleClicked(rowNamed(page, "HIT folder"));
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
    QVERIFY(engine->deleteDisk(doomed));
    page.forgetDisks({doomed});
    QCOMPARE(page.list()->count(), 0);
    // "Clear" on an emptied list is harmless.
    page.onClick_clear();
    QCOMPARE(page.list()->count(), 0);
}

void TestSearchPage::diskDeletedDuringSearch()
{
    vdEngine::IDiskItem* doomed = addDisk(*engine, nullptr, "zz doomed", {file("hit on doomed")});
    QVERIFY(doomed);
    RecordingMainWindow window;
    CSearchPage page(&window);
    // The first hit arrives from an earlier disk; the last disk goes while the walk goes on.
    QMetaObject::Connection once =
        connect(engine->searcher(), &vdEngine::ISearcher::progressFromSearch, &page, [&] {
            disconnect(once);
            QVERIFY(engine->deleteDisk(doomed));
            page.forgetDisks({doomed});
        });
    page.searchText("hit");
    QVERIFY(finished(page));
    disconnect(once);
    QVERIFY(engine->isDiskRemoved(doomed));
    QVERIFY(!rowNamed(page, "hit on doomed"));
    QVERIFY(rowNamed(page, "hit.txt"));
    for (int i = 0; i < page.list()->count(); ++i)
        QVERIFY(page.list()->item(i)->data(SearchRoles::Disk).value<vdEngine::IDiskItem*>() != doomed);
}

void TestSearchPage::lateReportsIgnored()
{
    RecordingMainWindow window;
    CSearchPage page(&window);
    page.searchText("nothing");
    QVERIFY(finished(page));
    const int rows = page.list()->count();
    const QStringList statuses = window.statuses;
    // Reports posted before the page stopped listening.
    vdEngine::IDiskItem* disk = page.list()->item(0)->data(SearchRoles::Disk).value<vdEngine::IDiskItem*>();
    page.onSearchOneItem(disk, nullptr, "late");
    page.onStopSearch();
    page.onFinishSearch();
    QTest::qWait(100);
    QCOMPARE(page.list()->count(), rows);
    QCOMPARE(window.statuses, statuses);
}

void TestSearchPage::cardSize()
{
    ViewDelegate delegate;
    QCOMPARE(delegate.sizeHint(QStyleOptionViewItem(), QModelIndex()), QSize(200, 67));
}

QTEST_MAIN(TestSearchPage)
#include "tst_searchpage.moc"
