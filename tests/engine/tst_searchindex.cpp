// The indexed search against the walk of the content files, which stays the reference: the same
// hits with the same remarks in the same order for every kind of query, also after the catalogue
// has changed between searches.
#include "EngineFixtures.h"
#include "SearchEvents.h"

#include "engine/Searcher.h"
#include "storage/SqliteHandle.h"

#include <QSignalSpy>
#include <QTest>

using namespace vdEngine;
using namespace fixtures;

namespace {

QStringList search(IEngine& engine, const SearchOptions& options, bool indexed)
{
    return searchEvents(engine, options, indexed, HitIds::With);
}

SearchOptions textOnly(const QString& text)
{
    SearchOptions options;
    options.text = text;
    return options;
}

// The index's answer, first read and then held, must be the walk's.
#define COMPARE_WITH_WALK(engine, options, walkOut)                                                          \
    do {                                                                                                     \
        walkOut = search(engine, options, false);                                                            \
        QCOMPARE(search(engine, options, true), walkOut);                                                    \
        QCOMPARE(search(engine, options, true), walkOut);                                                    \
    } while (false)

void exec(const QString& path, const QString& sql)
{
    proBase::Connection db = proBase::openConnection(path, SQLITE_OPEN_READWRITE);
    QVERIFY2(db, qPrintable(path));
    QVERIFY2(sqlite3_exec(db.get(), sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK,
             qPrintable(sql));
}

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A catalogue with every kind of hit: disk names and notes, folder and file names and notes,
// details with and without a note beside them, texts beyond ASCII, in groups and at the root.
void fill(Catalogue& c)
{
    IEngine& e = *c.engine;
    IGroupItem* photos = addGroup(e, nullptr, "Photos");
    IGroupItem* old = addGroup(e, photos, "Old");
    addDisk(e, nullptr, "Backup Alpha",
            {folder("Reports", {file("report 2020.txt"), file("Report summary.doc"),
                                withNote(file("notes.txt"), u("Отчёт за год"))}),
             withNote(folder(u("Документы")), "scanned papers"),
             fileWithDetails("setup.exe", {"Setup Maker", "Maker Tools Ltd", "1.0"}),
             fileWithDetails("tool.exe", {"Maker Tool"}, "my own note"), file(u("straße.txt")),
             file(u("ПРИВЕТ мир.txt")), file("zz last file end")},
            u("Фото архив и отчёты"));
    addDisk(e, photos, u("Отпуск 2021"),
            {folder("Summer", {file(u("пляж.jpg")), file("Beach.JPG"), file(u("ǅemal.png"))}),
             withNote(file("sea.jpg"), "The REPORT of the trip")},
            "holiday photos");
    addDisk(e, old, "old report disk", {file(u("ΣΊΣΥΦΟΣ.txt")), file(u("σίσυφος.txt"))});
    addDisk(e, nullptr, "Empty", {});
}

} // namespace

class TestSearchIndex : public QObject
{
    Q_OBJECT

private slots:
    void sameHitsAsTheWalk_data();
    void sameHitsAsTheWalk();
    void rowsRenumberedByHand();
    void changesBetweenSearches();
    void fileChangedBehindTheEngine();
    void cancelStopsAsTheWalkDoes();
    void caseAtTheEdges_data();
    void caseAtTheEdges();
};

void TestSearchIndex::sameHitsAsTheWalk_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("noFiles");
    QTest::addColumn<bool>("noFolders");
    QTest::addColumn<bool>("noDisks");
    QTest::addColumn<int>("hits"); // as the walk finds them, so that each row searches something

    QTest::newRow("disk, folder and file names, notes") << "report" << false << false << false << false << 5;
    QTest::newRow("disk name only") << "alpha" << false << false << false << false << 1;
    QTest::newRow("disk note, Cyrillic in another case")
        << u("АРХИВ") << false << false << false << false << 1;
    QTest::newRow("folder name beyond ASCII") << u("документы") << false << false << false << false << 1;
    QTest::newRow("folder note") << "PAPERS" << false << false << false << false << 1;
    QTest::newRow("file note beyond ASCII") << u("отчёт") << false << false << false << false << 2;
    QTest::newRow("details: last matching one") << "maker" << false << false << false << false << 1;
    QTest::newRow("details behind a note") << "tool" << false << false << false << false << 2;
    QTest::newRow("detail name wins") << "setup" << false << false << false << false << 1;
    QTest::newRow("sharp s upper-cases to SS") << "STRASSE" << false << false << false << false << 1;
    QTest::newRow("Greek final and medial sigma") << u("σίσυφος") << false << false << false << false << 2;
    QTest::newRow("title-case digraph") << u("ǆemal") << false << false << false << false << 1;
    QTest::newRow("Cyrillic lower finds upper") << u("привет") << false << false << false << false << 1;
    QTest::newRow("case-sensitive, Cyrillic misses") << u("привет") << true << false << false << false << 0;
    QTest::newRow("case-sensitive, Cyrillic exact") << u("ПРИВЕТ") << true << false << false << false << 1;
    QTest::newRow("case-sensitive, name misses, note hits")
        << "REPORT" << true << false << false << false << 1;
    QTest::newRow("case-sensitive, detail") << "Maker T" << true << false << false << false << 1;
    QTest::newRow("case-sensitive, lower only") << "report" << true << false << false << false << 2;
    QTest::newRow("no files: no details either") << "maker" << false << true << false << false << 0;
    QTest::newRow("no files") << "report" << false << true << false << false << 2;
    QTest::newRow("no folders") << "report" << false << false << true << false << 4;
    QTest::newRow("no disks") << "report" << false << false << false << true << 4;
    QTest::newRow("nothing but disks") << "o" << false << true << true << false << 2;
    QTest::newRow("whole first name of a disk's texts") << "REPORTS" << false << false << false << false << 1;
    QTest::newRow("last letters of a disk's texts") << "LE END" << false << false << false << false << 1;
    QTest::newRow("never across two names") << "endreport" << false << false << false << false << 0;
    QTest::newRow("single letter, many hits") << "e" << false << false << false << false << 15;
    QTest::newRow("empty text: everything, by the walk") << "" << false << false << false << false << 21;
}

void TestSearchIndex::sameHitsAsTheWalk()
{
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, noFiles);
    QFETCH(bool, noFolders);
    QFETCH(bool, noDisks);
    QFETCH(int, hits);
    Catalogue c;
    fill(c);
    c.reopen(); // group lists, folder and file items read by the search itself
    SearchOptions options = textOnly(text);
    options.caseSensitive = caseSensitive;
    options.noFiles = noFiles;
    options.noFolders = noFolders;
    options.noDisks = noDisks;
    QStringList walk;
    COMPARE_WITH_WALK(*c.engine, options, walk);
    QCOMPARE(walk.size() - 1, hits);
}

void TestSearchIndex::rowsRenumberedByHand()
{
    // Rows deleted and added by hand leave gaps in rowids and ids out of row order.
    Catalogue c;
    addDisk(*c.engine, nullptr, "edited",
            {file("keep a.txt"), file("gone.txt"), fileWithDetails("keep b.exe", {"keep tool"}),
             folder("keep dir"), folder("gone dir")});
    const QString path = c.contentPath("edited");
    exec(path, "DELETE FROM [file] WHERE [name] = 'gone.txt';");
    exec(path, "DELETE FROM [folder] WHERE [name] = 'gone dir';");
    exec(path, "UPDATE [file] SET [id] = 1 WHERE [name] = 'keep b.exe';");
    exec(path, "UPDATE [detail] SET [fileId] = 1;");
    c.reopen();
    QStringList walk;
    COMPARE_WITH_WALK(*c.engine, textOnly("keep"), walk);
    QCOMPARE(walk.size(), 4);
}

void TestSearchIndex::changesBetweenSearches()
{
    Catalogue c;
    fill(c);
    IEngine& e = *c.engine;
    const SearchOptions options = textOnly("report");
    QStringList walk;
    COMPARE_WITH_WALK(e, options, walk);
    QCOMPARE(walk.size(), 6);

    std::unique_ptr<Iterator<IDiskItem>> it(e.rootDiskIterator());
    IDiskItem* alpha = it->current();
    QCOMPARE(alpha->name(), "Backup Alpha");
    it.reset();
    IGroupItem* photos = nullptr;
    {
        std::unique_ptr<Iterator<IGroupItem>> groups(e.rootGroupIterator());
        photos = groups->current();
    }

    // Renamed: the disk now sorts after the group's disks and its name is a hit.
    QVERIFY(e.renameDisk(alpha, "Zulu report") >= 0);
    COMPARE_WITH_WALK(e, options, walk);
    QVERIFY(walk.contains(QStringLiteral("Zulu report disk %1: Zulu report").arg(alpha->id())));

    // Moved into a group: its hits come after the root disks'.
    QVERIFY(e.moveDisk(photos, alpha) >= 0);
    COMPARE_WITH_WALK(e, options, walk);

    // A file note and a folder note edited: the old note no longer hits, the new one does.
    const int folderId = e.folderFirstFolder(alpha, -1);
    const int firstFile = e.folderFirstFile(alpha, folderId);
    IFileItem* notes = nullptr;
    for (int id = firstFile; id < firstFile + e.folderFilesCount(alpha, folderId); ++id) {
        if (e.fileAt(alpha, id)->name() == "notes.txt")
            notes = e.fileAt(alpha, id);
    }
    QVERIFY(notes);
    notes->setNote("a fresh REPORT note");
    QVERIFY(e.saveFileNote(alpha, notes->id()));
    IFolderItem* documents = e.folderAt(alpha, folderId + 1);
    QCOMPARE(documents->name(), u("Документы"));
    documents->setNote("reported later");
    QVERIFY(e.saveFolderNote(alpha, documents->id()));
    COMPARE_WITH_WALK(e, options, walk);
    QVERIFY(walk.contains(QStringLiteral("Zulu report file %1: a fresh REPORT note").arg(notes->id())));
    QVERIFY(walk.contains(QStringLiteral("Zulu report folder %1: reported later").arg(documents->id())));

    // A note emptied: the details speak for the file again.
    COMPARE_WITH_WALK(e, textOnly("Maker"), walk);
    QCOMPARE(walk.size(), 2);
    IFileItem* tool = nullptr;
    for (int id = 0; id < alpha->filesCount(); ++id) {
        if (e.fileAt(alpha, id)->name() == "tool.exe")
            tool = e.fileAt(alpha, id);
    }
    QVERIFY(tool);
    tool->setNote(QString());
    QVERIFY(e.saveFileNote(alpha, tool->id()));
    COMPARE_WITH_WALK(e, textOnly("Maker"), walk);
    QCOMPARE(walk.size(), 3);

    // Deleted, then a disk of the same name added with other content.
    QVERIFY(e.deleteDisk(alpha));
    COMPARE_WITH_WALK(e, options, walk);
    QVERIFY(!walk.join('\n').contains("Zulu"));
    IDiskItem* again = addDisk(e, nullptr, "Zulu report", {file("new report.txt"), file("other.txt")});
    QVERIFY(again);
    COMPARE_WITH_WALK(e, options, walk);
    QVERIFY(walk.contains(QStringLiteral("Zulu report file 0: new report.txt")));
    QVERIFY(!walk.join('\n').contains("Report summary"));

    // The disk note, and a whole group with its sub-group deleted.
    again->setNote("no longer");
    QVERIFY(e.saveNoteOfDisk(again));
    QVERIFY(e.deleteGroup(photos));
    COMPARE_WITH_WALK(e, options, walk);
    QCOMPARE(walk, QStringList({QStringLiteral("Zulu report disk %1: Zulu report").arg(again->id()),
                                "Zulu report file 0: new report.txt", "finish"}));
}

void TestSearchIndex::fileChangedBehindTheEngine()
{
    // Another copy of the program edits a note: the texts held are read again.
    Catalogue c;
    addDisk(*c.engine, nullptr, "shared", {file("a.txt"), file("b.txt")});
    QStringList walk;
    COMPARE_WITH_WALK(*c.engine, textOnly("outside"), walk);
    QCOMPARE(walk, QStringList{"finish"});
    exec(c.contentPath("shared"), "UPDATE [file] SET [note] = 'written outside' WHERE [id] = 1;");
    COMPARE_WITH_WALK(*c.engine, textOnly("outside"), walk);
    QCOMPARE(walk, QStringList({"shared file 1: written outside", "finish"}));
}

void TestSearchIndex::cancelStopsAsTheWalkDoes()
{
    Catalogue c;
    IEngine& e = *c.engine;
    addDisk(e, nullptr, "a", {folder("hit folder"), file("hit 1"), file("hit 2")});
    addDisk(e, nullptr, "b", {file("hit 3")});
    auto* searcher = static_cast<Searcher*>(e.searcher());
    QStringList runs[2];
    for (const bool indexed : {false, true}) {
        QObject context;
        // Cancelled at the first file hit, on the search thread.
        QObject::connect(
            searcher, &Searcher::foundFromWorker, &context,
            [searcher](IDiskItem*, IViewItem* item, const QString&) {
                if (item && item->type() == IViewItem::FileType)
                    searcher->cancel();
            },
            Qt::DirectConnection);
        runs[indexed] = search(e, textOnly("hit"), indexed);
    }
    QCOMPARE(runs[1], runs[0]);
    QCOMPARE(runs[0], QStringList({"a file 0: hit 1", "a file 1: hit 2", "stop", "finish"}));
}

void TestSearchIndex::caseAtTheEdges_data()
{
    // A file's name and details, what is searched, and the remark it is found with (empty: not
    // found), the same through the walk and through the index.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("details");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("remark");
    const QStringList none;
    QTest::newRow("Z finds z") << "backup.zip" << none << "ZIP" << false << "backup.zip";
    QTest::newRow("z finds Z") << "BACKUP.ZIP" << none << "zip" << false << "BACKUP.ZIP";
    QTest::newRow("A finds a") << "data.arc" << none << "ARC" << false << "data.arc";
    QTest::newRow("a finds A") << "DATA.ARC" << none << "arc" << false << "DATA.ARC";
    QTest::newRow("case-sensitive Z misses z") << "backup.zip" << none << "ZIP" << true << "";
    QTest::newRow("case-sensitive a misses A") << "DATA.ARC" << none << "arc" << true << "";
    // The characters beside the letters are no letters: '`' is not 'a' - 1 upper-cased, '{' not 'z' + 1.
    QTest::newRow("@ is not an upper-case `") << "x`y" << none << "@" << false << "";
    QTest::newRow("[ is not an upper-case {") << "x{y" << none << "[" << false << "";
    QTest::newRow("detail in any case")
        << "setup.exe" << QStringList{"Zip Archiver"} << "zip archiver" << false << "Zip Archiver";
    QTest::newRow("case-sensitive detail as typed")
        << "setup.exe" << QStringList{"Zip Archiver"} << "Zip Archiver" << true << "Zip Archiver";
    QTest::newRow("case-sensitive detail differing in case: lower")
        << "setup.exe" << QStringList{"Zip Archiver"} << "zip archiver" << true << "";
    QTest::newRow("case-sensitive detail differing in case: upper")
        << "setup.exe" << QStringList{"Zip Archiver"} << "ZIP ARCHIVER" << true << "";
}

void TestSearchIndex::caseAtTheEdges()
{
    QFETCH(QString, name);
    QFETCH(QStringList, details);
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(QString, remark);
    Catalogue c;
    addDisk(*c.engine, nullptr, "d", {fileWithDetails(name, details), file("other")});
    c.reopen();
    SearchOptions options = textOnly(text);
    options.caseSensitive = caseSensitive;
    options.noDisks = true;
    QStringList expected;
    if (!remark.isEmpty())
        expected << "d file 0: " + remark;
    expected << "finish";
    for (const bool indexed : {false, true}) {
        // Twice: the texts are read by the first indexed search and held for the second.
        QCOMPARE(search(*c.engine, options, indexed), expected);
        QCOMPARE(search(*c.engine, options, indexed), expected);
    }
}

QTEST_GUILESS_MAIN(TestSearchIndex)
#include "tst_searchindex.moc"
