/*
 * Builds small catalogues, runs whole searches over them and compares the complete, ordered list
 * of signals with a literal list, so a missing, extra or misplaced hit fails as surely as a wrong
 * remark. A test fills a Catalogue, chooses SearchOptions and calls search(), which ties a
 * Recorder to the engine's searcher, starts it and runs the event loop until finishFromSearch. The
 * Recorder turns each signal into one line of text and offers a hook on the search thread, which
 * the cancelling test uses to stop at an exact hit. Every expected list therefore ends with
 * "finish".
 */
#include "EngineFixtures.h"

#include "engine/Searcher.h"

#include <QSignalSpy>
#include <QTest>

using namespace vdEngine;
using namespace fixtures;

namespace {

// Everything the searcher emits, in order. onHit runs on the search thread as the hit is found.
class Recorder
{
public:
    // All connections use m_context as receiver. With the default connection type a signal sent
    // from another thread is queued to the thread that made the Recorder, so m_events needs no
    // lock, and destroying m_context cuts the connections before the next search on the same
    // engine.
    explicit Recorder(ISearcher* searcher)
    {
        QObject::connect(
            searcher, &ISearcher::progressFromSearch, &m_context,
            [this](IDiskItem* disk, IViewItem* item, const QString& remark) {
                // A null item means the disk itself was hit, so it has to be tested before type()
                // is called. The three-argument arg() fills all places in one pass, so a percent
                // sign in a name is left alone; a line reads "a file: hit 1".
                QString kind = !item ? "disk" : item->type() == IViewItem::FileType ? "file" : "folder";
                m_events << QStringLiteral("%1 %2: %3").arg(disk->name(), kind, remark);
            });
        QObject::connect(searcher, &ISearcher::stopFromSearch, &m_context, [this] { m_events << "stop"; });
        QObject::connect(searcher, &ISearcher::finishFromSearch, &m_context,
                         [this] { m_events << "finish"; });
        // foundFromWorker is reached through Searcher, not ISearcher, so the engine must really
        // hand out a Searcher: static_cast does not check it.
        QObject::connect(
            static_cast<Searcher*>(searcher), &Searcher::foundFromWorker, &m_context,
            [this](IDiskItem*, IViewItem* item, const QString&) {
                // Calling an empty std::function throws, and most searches set no hook.
                if (onHit)
                    onHit(item);
            },
            Qt::DirectConnection);
    }

    QStringList events() const { return m_events; }

    // Read on the search thread without a lock, so it must be assigned before start() and left
    // alone until the search has finished.
    std::function<void(IViewItem*)> onHit;

private:
    QObject m_context;
    QStringList m_events;
};

QStringList search(IEngine& engine, const SearchOptions& options, std::function<void(IViewItem*)> onHit = {})
{
    Recorder recorder(engine.searcher());
    recorder.onHit = std::move(onHit);
    // setOptions takes a pointer to non-const, hence the copy, which lives until "finish" has come
    // in.
    SearchOptions copy = options;
    engine.searcher()->setOptions(&copy);
    // The spy has to exist before start(), or a quick finish could be missed. wait() reacts only
    // to signals arriving while it runs, so it counts on the searcher finishing through the event
    // loop and not inside start().
    QSignalSpy finished(engine.searcher(), &ISearcher::finishFromSearch);
    engine.searcher()->start();
    // After 20 seconds the result is a list that equals no expectation, so a search that never
    // ends fails its comparison instead of hanging the run.
    if (!finished.wait(20000))
        return {"timeout"};
    return recorder.events();
}

SearchOptions textOnly(const QString& text)
{
    SearchOptions options;
    options.text = text;
    return options;
}

} // namespace

// Qt Test runs the private slots in the order declared; a slot ending in _data fills the table,
// and its partner then runs once for each row.
class TestSearcher : public QObject
{
    Q_OBJECT

private slots:
    void hitOrder();
    void remarks_data();
    void remarks();
    void diskNameAndNoteReportedOnce();
    void domainFlags_data();
    void domainFlags();
    void cancelDuringFilesPhase();
    void emptyCatalogue();
    void hitItemsLandInTheDiskLists();
};

void TestSearcher::hitOrder()
{
    Catalogue c;
    IEngine& e = *c.engine;
    // Groups sort before the root disk by name, yet root disks come first; folder rows come first
    // in the disk, yet a disk's files are reported before its folders.
    IGroupItem* g = addGroup(e, nullptr, "G");
    IGroupItem* sub = addGroup(e, g, "Sub");
    IGroupItem* h = addGroup(e, nullptr, "H");
    // "b word.txt" lies at the top and "a word.txt" inside a folder, so the expected list shows
    // files level by level, not by name.
    addDisk(e, nullptr, "zz word", {folder("word dir", {file("a word.txt")}), file("b word.txt")});
    addDisk(e, sub, "gamma", {file("word in sub")});
    addDisk(e, g, "beta", {withNote(file("x.txt"), "a word in the note"), folder("word2")});
    addDisk(e, h, "delta", {file("word last")});
    addDisk(e, g, "alpha", {file("first word")});
    c.reopen(); // group lists read by the search itself

    // Within G the disks come by name, alpha before beta although beta was added first, and before
    // gamma of the sub-group; only then follows H with delta.
    const QStringList expected{
        "zz word disk: zz word",    "zz word file: b word.txt",
        "zz word file: a word.txt", "zz word folder: word dir",
        "alpha file: first word",   "beta file: a word in the note",
        "beta folder: word2",       "gamma file: word in sub",
        "delta file: word last",    "finish",
    };
    QCOMPARE(search(*c.engine, textOnly("word")), expected);
}

void TestSearcher::remarks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QStringList>("details");
    QTest::addColumn<QString>("remark"); // empty: no hit

    const QStringList none;
    QTest::newRow("any case finds upper case, reports as stored") << "readme" << false << "README.TXT"
                                                                  << "" << none << "README.TXT";
    QTest::newRow("exact case misses upper case") << "readme" << true << "README.TXT"
                                                  << "" << none << "";
    QTest::newRow("exact case finds exact") << "READ" << true << "README.TXT"
                                            << "" << none << "README.TXT";
    QTest::newRow("any case, letters beyond ASCII")
        << QString::fromUtf8("ärger") << false << QString::fromUtf8("ÄRGER.txt") << "" << none
        << QString::fromUtf8("ÄRGER.txt");
    QTest::newRow("any case, mixed ASCII and Cyrillic note")
        << QString::fromUtf8("фото") << false << "a.jpg" << QString::fromUtf8("Family ФОТО") << none
        << QString::fromUtf8("Family ФОТО");
    // The final 'A' of "xA" matches the 'a' of "ab", but no 'b' follows: a comparison begun there
    // must stop at the end of the name.
    QTest::newRow("any case, ASCII name against a longer one") << "ab" << false << "xA"
                                                               << "" << none << "";
    QTest::newRow("name before note") << "tool" << false << "tool.exe"
                                      << "my tool" << none << "tool.exe";
    QTest::newRow("note when the name misses") << "backup" << false << "a.bin"
                                               << "Backup of May" << none << "Backup of May";
    QTest::newRow("detail when the note is empty") << "maker" << false << "setup.exe"
                                                   << "" << QStringList{"Tool", "Maker Ltd"} << "Maker Ltd";
    QTest::newRow("last matching detail wins")
        << "tool" << false << "setup.exe"
        << "" << QStringList{"Tool One", "Other", "Tool Two"} << "Tool Two";
    QTest::newRow("a note hides the details") << "maker" << false << "setup.exe"
                                              << "unrelated" << QStringList{"Maker Ltd"} << "";
    QTest::newRow("name wins over a detail") << "setup" << false << "setup.exe"
                                             << "" << QStringList{"Setup Tool"} << "setup.exe";
    QTest::newRow("no match anywhere") << "zzz" << false << "a.txt"
                                       << "note" << QStringList{"x"} << "";
}

void TestSearcher::remarks()
{
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(QString, name);
    QFETCH(QString, note);
    QFETCH(QStringList, details);
    QFETCH(QString, remark);
    Catalogue c;
    // "other.dat" contains none of the table's texts, so it shows that a file beside the hit stays
    // out.
    addDisk(*c.engine, nullptr, "disk", {fileWithDetails(name, details, note), file("other.dat")});
    SearchOptions options = textOnly(text);
    options.caseSensitive = caseSensitive;
    options.noDisks = true;
    QStringList expected;
    if (!remark.isEmpty())
        expected << "disk file: " + remark;
    expected << "finish";
    QCOMPARE(search(*c.engine, options), expected);
}

void TestSearcher::diskNameAndNoteReportedOnce()
{
    Catalogue c;
    addDisk(*c.engine, nullptr, "Photos 2020", {}, "photos of the year");
    addDisk(*c.engine, nullptr, "Music", {}, "no PHOTOS here");
    // "Photos 2020" matches in name and note but gives one line, with the name as remark; "Music"
    // matches by its note alone.
    QCOMPARE(search(*c.engine, textOnly("photos")),
             QStringList({"Music disk: no PHOTOS here", "Photos 2020 disk: Photos 2020", "finish"}));
}

void TestSearcher::domainFlags_data()
{
    QTest::addColumn<bool>("noFiles");
    QTest::addColumn<bool>("noFolders");
    QTest::addColumn<bool>("noDisks");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("everything") << false << false << false
                                << QStringList{"key disk disk: key disk", "key disk file: key.txt",
                                               "key disk file: Key Tool", "key disk folder: keys", "finish"};
    QTest::newRow("no files, no details")
        << true << false << false
        << QStringList{"key disk disk: key disk", "key disk folder: keys", "finish"};
    QTest::newRow("no folders") << false << true << false
                                << QStringList{"key disk disk: key disk", "key disk file: key.txt",
                                               "key disk file: Key Tool", "finish"};
    QTest::newRow("no disks") << false << false << true
                              << QStringList{"key disk file: key.txt", "key disk file: Key Tool",
                                             "key disk folder: keys", "finish"};
}

void TestSearcher::domainFlags()
{
    QFETCH(bool, noFiles);
    QFETCH(bool, noFolders);
    QFETCH(bool, noDisks);
    QFETCH(QStringList, expected);
    Catalogue c;
    // "setup.exe" does not contain "key", so only its detail can find it. That is why noFiles,
    // which covers details too, removes both file lines.
    addDisk(*c.engine, nullptr, "key disk",
            {folder("keys"), file("key.txt"), fileWithDetails("setup.exe", {"Key Tool"})});
    SearchOptions options = textOnly("key");
    options.noFiles = noFiles;
    options.noFolders = noFolders;
    options.noDisks = noDisks;
    QCOMPARE(search(*c.engine, options), expected);
}

void TestSearcher::cancelDuringFilesPhase()
{
    Catalogue c;
    IEngine& e = *c.engine;
    addDisk(e, nullptr, "a", {folder("hit folder"), file("hit 1"), file("hit 2")});
    addDisk(e, nullptr, "b", {file("hit 3")});
    ISearcher* searcher = e.searcher();
    // The hook calls cancel() at "hit 1" and again at "hit 2". Disk hits carry a null item, so the
    // pointer is checked first.
    const QStringList events = search(e, textOnly("hit"), [searcher](IViewItem* item) {
        if (item && item->type() == IViewItem::FileType)
            searcher->cancel();
    });
    // The files phase that had begun runs to its end; nothing after it.
    QCOMPARE(events, QStringList({"a file: hit 1", "a file: hit 2", "stop", "finish"}));
    // A new search runs in full.
    QCOMPARE(search(e, textOnly("hit 3")), QStringList({"b file: hit 3", "finish"}));
}

void TestSearcher::emptyCatalogue()
{
    Catalogue c;
    // With no disk to visit the searcher must still announce its end, or callers waiting for it
    // would hang.
    QCOMPARE(search(*c.engine, textOnly("x")), QStringList({"finish"}));
}

void TestSearcher::hitItemsLandInTheDiskLists()
{
    Catalogue c;
    addDisk(*c.engine, nullptr, "d", {folder("dir", {file("needle")}), file("other")});
    c.reopen();
    IEngine& e = *c.engine;
    QCOMPARE(search(e, textOnly("needle")), QStringList({"d file: needle", "finish"}));
    std::unique_ptr<Iterator<IDiskItem>> it(e.rootDiskIterator());
    IDiskItem* disk = it->current();
    // Finding the needle must not have loaded the whole disk.
    QVERIFY(!disk->isLoaded());
    // The found file is in memory under its id; the level loads later keep the same item.
    FileItem* found = static_cast<DiskItem*>(disk)->fileIfLoaded(1);
    // Ids run level by level: "other" at the top is file 0, so "needle" inside "dir" is file 1.
    QVERIFY(found);
    QCOMPARE(found->name(), "needle");
    // Compares pointers, so an equal copy of the item would fail.
    QCOMPARE(e.fileAt(disk, 1), found);
}

// Provides the application object whose event loop delivers queued signals, without needing a
// display.
QTEST_GUILESS_MAIN(TestSearcher)
#include "tst_searcher.moc"
