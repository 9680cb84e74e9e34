// The saved files page: before any comparison, after one with copies on two disks, its own copy of
// the listed result, deleted disks, and "Open in Explorer" against a stand-in file manager on a
// private session bus.
#include "RecordingMainWindow.h"
#include "ViewsFixture.h"
#include "engine/IComparer.h"
#include "uikit/SummaryTexts.h"
#include "views/CSavedFilesPage.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QTreeWidget>
#include <QUrl>

using namespace fixtures;

namespace {

// One time for the catalogued files and the compared ones, so that a date can't set a file apart
// from its copies.
const QDateTime noon(QDate(2022, 6, 1), QTime(12, 0, 0));

// What a desktop file manager offers on the bus; records the addresses it was asked to show.
class StandInFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // One element for each call, so the size counts calls and not addresses.
    QList<QStringList> shown;

public slots:
    // The name and the two parameters form the D-Bus signature a caller uses; the second string is
    // not needed here.
    void ShowItems(const QStringList& uris, const QString&) { shown << uris; }
};

// Stands in for the desktop's URL opening.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // Filled in place of a real file manager window, so a test can tell which folder would have
    // opened.
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

// The entry is filled through the pointer newEntry returns and nothing is handed back, so the
// comparer already holds it.
void addEntry(vdEngine::IComparer* comparer, const QString& name, qint64 size, const QDateTime& modified)
{
    vdEngine::IComparer::IEntry* entry = comparer->newEntry();
    entry->setName(name);
    entry->setSize(size);
    entry->setDateModify(modified);
}

} // namespace

// The tests share one engine and one bus, and their order matters. beforeComparison needs a
// comparer that has not run, and noFileManagerOpensTheFolder takes away the service that
// openInExplorer registered. deletedDisks removes both disks for good, so tests that expect copies
// must come before it; languageSwitch, which follows, compares names that no disk has.
class TestSavedFilesPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void beforeComparison();
    void afterComparison();
    void pageKeepsItsOwnList();
    void openInExplorer();
    void nothingToSelectOpensTheFolder();
    void noFileManagerOpensTheFolder();
    void deletedDisks();
    void languageSwitch();

private:
    // Lists and compares a folder's files as the create dialog does.
    void compare(const QString& folder, const QList<QPair<QString, qint64>>& files);
    // Finds a button by its visible text, so the text has to be in the language currently shown.
    QToolButton* button(CSavedFilesPage& page, const QString& text);

    QTemporaryDir m_dir;
    // The bus daemon runs as a child process for the whole class and is stopped in
    // cleanupTestCase.
    QProcess m_bus;
    QString m_address;
    StandInFileManager m_fileManager;
    UrlRecorder m_urls;
    // Both disks hold photo.jpg and only this one holds kept.txt, which gives the tests files with
    // two copies, one copy and none.
    vdEngine::IDiskItem* m_one = nullptr;
    vdEngine::IDiskItem* m_two = nullptr;
};

void TestSavedFilesPage::initTestCase()
{
    // A private session bus without service activation: only our stand-in answers.
    QFile config(m_dir.path() + "/bus.conf");
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                 "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                 "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
    // Closing writes the buffered text out before the daemon reads it.
    config.close();
    // The daemon chooses its own socket under /tmp and prints the address on its standard output,
    // where the next lines read it.
    m_bus.start("dbus-daemon", {"--nofork", "--print-address", "--config-file=" + config.fileName()});
    QVERIFY2(m_bus.waitForStarted(), "dbus-daemon is needed (Debian package dbus-daemon)");
    QVERIFY(QTest::qWaitFor([&] { return m_bus.canReadLine() || m_bus.waitForReadyRead(100); }, 10000));
    m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
    QVERIFY(!m_address.isEmpty());
    // Before anything opens the session bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    // Folder openings through QDesktopServices now end in m_urls, so no real window appears.
    QDesktopServices::setUrlHandler("file", &m_urls, "open");

    QVERIFY(views::startCatalogue(m_dir));
    m_one = addDisk(*engine, nullptr, "copy one", {file("photo.jpg", 500, noon), file("kept.txt", 3, noon)});
    m_two = addDisk(*engine, nullptr, "copy two", {folder("x", {file("photo.jpg", 500, noon)})});
    QVERIFY(m_one && m_two);
}

void TestSavedFilesPage::cleanupTestCase()
{
    // Taken away before m_urls is destroyed, since the handler refers to it.
    QDesktopServices::unsetUrlHandler("file");
    QDBusConnection::disconnectFromBus("standin");
    m_bus.kill();
    m_bus.waitForFinished();
}

void TestSavedFilesPage::compare(const QString& folder, const QList<QPair<QString, qint64>>& files)
{
    vdEngine::IComparer* comparer = engine->comparer();
    // The order matters: back to Empty, then the folder and its entries, then Listed, and only
    // then start.
    comparer->setState(vdEngine::IComparer::Empty);
    comparer->setFolder(folder);
    for (const auto& f : files)
        addEntry(comparer, f.first, f.second, noon);
    comparer->setState(vdEngine::IComparer::Listed);
    // The spy must exist before start, or a quick comparison could finish unseen.
    QSignalSpy done(comparer, &vdEngine::IComparer::sig_finish);
    comparer->start();
    // The comparer reports from its own thread, possibly before a wait() would begin listening.
    QTRY_VERIFY_WITH_TIMEOUT(done.count() > 0, 20000);
    // The signal may come while the thread is still ending; after this wait the results can be
    // read from here.
    comparer->wait();
}

// Gives null when no button has the text. languageSwitch tests for that, while the other callers
// use the pointer at once.
QToolButton* TestSavedFilesPage::button(CSavedFilesPage& page, const QString& text)
{
    for (QToolButton* b : page.findChildren<QToolButton*>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

void TestSavedFilesPage::beforeComparison()
{
    // Declared before the page that points to it, so it is destroyed after the page.
    RecordingMainWindow window;
    CSavedFilesPage page(&window);
    QCOMPARE(page.folderText(), QString("<i>No files in list. At first Create list </i>"));
    page.updateStatus();
    QCOMPARE(window.status(), QString("There are No files"));
    QCOMPARE(page.list()->topLevelItemCount(), 0);
    // Create is bold while there is no list, pointing to the first step; afterComparison shows it
    // plain again.
    QVERIFY(button(page, "Create")->font().bold());
    QVERIFY(!button(page, "Open in Explorer")->isEnabled());
}

void TestSavedFilesPage::afterComparison()
{
    // photo.jpg is on both disks, kept.txt on one and lonely.txt on none.
    compare("/home/user/My files", {{"photo.jpg", 500}, {"lonely.txt", 7}, {"kept.txt", 3}});
    RecordingMainWindow window;
    CSavedFilesPage page(&window);
    page.fillList();
    QCOMPARE(page.folderText(), QString("/home/user/My files"));
    QVERIFY(!button(page, "Create")->font().bold());
    // Filling a page that has not been shown leaves the disk total in the status; the summary of
    // the files comes with updateStatus below.
    QCOMPARE(window.status(), QString("Total Disks in base: 2"));
    QTreeWidget* list = page.list();
    QCOMPARE(list->topLevelItemCount(), 3);
    QTreeWidgetItem* photo = list->topLevelItem(0);
    QCOMPARE(photo->text(0), QString("photo.jpg"));
    QCOMPARE(photo->childCount(), 2);
    QCOMPARE(photo->child(0)->text(0), QString("copy one"));
    QCOMPARE(photo->child(1)->text(0), QString("copy two"));
    // The rows keep the order of listing, so this is lonely.txt, which has no copy and so no
    // children.
    QCOMPARE(list->topLevelItem(1)->childCount(), 0);
    page.updateStatus();
    // 500 + 7 + 3 makes 510 bytes, of which only the 7 of lonely.txt have no copy.
    QCOMPARE(window.status(), QString("files: 3 with size: 510 b and 1 file with size 7 b is not archived"));

    window.calls.clear();
    // A top row is a listed file and not a catalogue item, so a double click on it opens nothing;
    // its children are the copies.
    emit list->itemDoubleClicked(photo, 0);
    QCOMPARE(window.calls, QStringList());
    emit list->itemDoubleClicked(photo->child(1), 0);
    QCOMPARE(window.calls, QStringList{"openFile:copy two/photo.jpg"});
}

void TestSavedFilesPage::pageKeepsItsOwnList()
{
    compare("/home/user/My files", {{"lonely.txt", 7}});
    RecordingMainWindow window;
    CSavedFilesPage page(&window);
    page.fillList();
    // A create dialog cancelled after listing another folder.
    vdEngine::IComparer* comparer = engine->comparer();
    // The shared comparer now holds another folder and file. A page that read it live would show
    // stranger.bin from here on.
    comparer->setState(vdEngine::IComparer::Empty);
    comparer->setFolder("/elsewhere");
    addEntry(comparer, "stranger.bin", 1, noon);
    comparer->setState(vdEngine::IComparer::Listed);
    page.updateStatus();
    QCOMPARE(window.status(), QString("file: 1 with size: 7 b and No one is archived"));
    QCOMPARE(page.notArchived(), QStringList{"lonely.txt"});
    QCOMPARE(page.folderText(), QString("/home/user/My files"));
}

void TestSavedFilesPage::openInExplorer()
{
    QDBusConnection standIn = QDBusConnection::connectToBus(m_address, "standin");
    QVERIFY(standIn.isConnected());
    // The object comes before the service name, so whoever sees the name can already call it.
    QVERIFY(standIn.registerObject("/org/freedesktop/FileManager1", &m_fileManager,
                                   QDBusConnection::ExportAllSlots));
    QVERIFY(standIn.registerService("org.freedesktop.FileManager1"));

    // The trailing slash must not be doubled in the addresses. photo.jpg has copies and stays out
    // of the call, while the other two names need escaping: a bare '#' would start a fragment and
    // is sent as %23.
    compare("/home/user/My files/", {{"b lonely.txt", 7}, {"photo.jpg", 500}, {"a ünïcode #1.doc", 9}});
    RecordingMainWindow window;
    CSavedFilesPage page(&window);
    page.fillList();
    m_fileManager.shown.clear();
    m_urls.opened.clear();
    button(page, "Open in Explorer")->click();
    // The call arrives through the event loop, so it has to be awaited.
    QTRY_COMPARE_WITH_TIMEOUT(m_fileManager.shown.size(), 1, 10000);
    // The not-archived files, in comparer order, as file addresses.
    QCOMPARE(m_fileManager.shown.first(),
             QStringList({"file:///home/user/My%20files/b%20lonely.txt",
                          "file:///home/user/My%20files/a%20%C3%BCn%C3%AFcode%20%231.doc"}));
    // Leaves time for a late fallback to the folder to show itself.
    QTest::qWait(100);
    QVERIFY(m_urls.opened.isEmpty());
}

void TestSavedFilesPage::nothingToSelectOpensTheFolder()
{
    // photo.jpg has copies on both disks, so no file is left to select.
    compare("/home/user/archived", {{"photo.jpg", 500}});
    RecordingMainWindow window;
    CSavedFilesPage page(&window);
    page.fillList();
    m_fileManager.shown.clear();
    m_urls.opened.clear();
    page.on_openInExplorer();
    // Compared without waiting: with nothing to select the folder opens within the call itself.
    QCOMPARE(m_urls.opened, QList<QUrl>{QUrl::fromLocalFile("/home/user/archived")});
    QTest::qWait(100);
    QVERIFY(m_fileManager.shown.isEmpty());
}

void TestSavedFilesPage::noFileManagerOpensTheFolder()
{
    QDBusConnection standIn = QDBusConnection::connectToBus(m_address, "standin");
    // connectToBus returned the connection already known as "standin", so this drops the name
    // openInExplorer took. The bus can't start a service by itself, so the page's call fails.
    standIn.unregisterService("org.freedesktop.FileManager1");
    compare("/home/user/plain", {{"lonely.txt", 7}});
    RecordingMainWindow window;
    CSavedFilesPage page(&window);
    page.fillList();
    m_urls.opened.clear();
    page.on_openInExplorer();
    // The failure comes back as a reply over the bus and the folder opens only then, hence the
    // wait.
    QTRY_COMPARE_WITH_TIMEOUT(m_urls.opened, QList<QUrl>{QUrl::fromLocalFile("/home/user/plain")}, 10000);
}

void TestSavedFilesPage::deletedDisks()
{
    compare("/home/user/My files", {{"photo.jpg", 500}, {"kept.txt", 3}});
    RecordingMainWindow window;
    CSavedFilesPage page(&window);
    // A visible page puts its summary in the status by itself, so no updateStatus is called before
    // the status is compared below.
    page.show();
    page.fillList();
    QVERIFY(page.notArchived().isEmpty());

    QVERIFY(engine->deleteDisk(m_one));
    // The page hears of the deletion only through this call, which comes after the disk has left
    // the catalogue.
    page.forgetDisks({m_one});
    QTreeWidgetItem* photo = page.list()->topLevelItem(0);
    QCOMPARE(photo->childCount(), 1);
    QCOMPARE(photo->child(0)->text(0), QString("copy two"));
    // kept.txt was only on the first disk, while photo.jpg still has its copy on the second. The
    // total stays 500 + 3 = 503 bytes, as the listed files themselves are not touched.
    QCOMPARE(page.notArchived(), QStringList{"kept.txt"});
    QCOMPARE(window.status(), QString("files: 2 with size: 503 b and 1 file with size 3 b is not archived"));
    // The comparer no longer counts a copy on the deleted disk either.
    QCOMPARE(engine->comparer()->unmatchedCount(), 1);

    QVERIFY(engine->deleteDisk(m_two));
    page.forgetDisks({m_two});
    // The row found before the second deletion is used again, so forgetDisks has to remove
    // children in place and not rebuild the rows.
    QCOMPARE(photo->childCount(), 0);
    QCOMPARE(page.notArchived(), QStringList({"photo.jpg", "kept.txt"}));
    QCOMPARE(engine->comparer()->unmatchedCount(), 2);
}

void TestSavedFilesPage::languageSwitch()
{
    // No disk has these names. 500 + 1536 = 2036 bytes, or 1.99 KB, which the status rounds to 2,0
    // with the Russian decimal comma.
    compare("/home/user/My files", {{"nowhere-a.bin", 500}, {"nowhere-b.bin", 1536}});
    RecordingMainWindow window;
    CSavedFilesPage page(&window); // hidden, as a page is until it is chosen
    QTranslator russian;
    QVERIFY(russian.load("Verdalo_ru", VERDALO_LANG_DIR));
    QCoreApplication::installTranslator(&russian);
    applyInterfaceLanguage(); // what the application does as the translator comes
    QCoreApplication::processEvents();
    // Read before fillList: the comparer already has a list, but the page doesn't take it until it
    // is filled and so still shows the translated hint.
    const QString label = page.folderText();
    const bool translatedButtons = button(page, "Создать") && button(page, "Открыть в Проводнике");
    const QString listName = page.list()->accessibleName();
    page.fillList();
    page.updateStatus();
    const QString status = window.status();
    // The texts are gathered first and compared only after English is back, because a failing
    // check returns at once and would leave the interface in Russian.
    QCoreApplication::removeTranslator(&russian);
    applyInterfaceLanguage();
    QCoreApplication::processEvents();
    QCOMPARE(label, QString("<i>Нет файлов в списке. Сначала создайте список </i>"));
    QVERIFY(translatedButtons);
    QCOMPARE(listName, QString("Файлы и их копии"));
    QCOMPARE(status, QString("файлов: 2, размер: 2,0 Кб и ни один не в архиве"));
    QVERIFY(button(page, "Create") && button(page, "Open in Explorer"));
    QCOMPARE(page.list()->accessibleName(), QString("Files and their copies"));
    // A listed folder keeps its name through the switch.
    QCOMPARE(page.folderText(), QString("/home/user/My files"));
}

QTEST_MAIN(TestSavedFilesPage)
#include "tst_savedfilespage.moc"
