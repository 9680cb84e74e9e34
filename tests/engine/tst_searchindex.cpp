// The indexed search against the walk of the content files, which stays the reference: the same
// hits with the same remarks in the same order for every kind of query, also after the catalogue
// has changed between searches and after a restart that reads the index file.
#include "EngineFixtures.h"
#include "SearchEvents.h"

#include "engine/Searcher.h"
#include "storage/ArchiveRows.h"
#include "storage/SqliteHandle.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace vdEngine;
using namespace fixtures;

namespace {

// Each line carries the id of the item hit, as in "a file 0: hit 1". Two searches that give the
// same remark for different rows therefore do not compare equal.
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

// A new start of the program: an engine of its own, which takes what it can from the index file
// that the searches before it wrote.
QStringList searchAfterRestart(IEngine& engine, const SearchOptions& options)
{
    // The first engine stays open while a second one reads the same folder read-only. base is
    // declared before the engine built on it, so it is destroyed after it.
    vdBase::Base base(static_cast<Engine&>(engine).base().basePath(), vdBase::Base::Access::ReadOnly);
    Engine restarted(base);
    return search(restarted, options, true);
}

// The command line's search after a start: hits printed from the index file where it can be.
QStringList searchLinesAfterRestart(IEngine& engine, const SearchOptions& options, int* fromIndex = nullptr)
{
    // fromIndex is handed through to searchLines. A caller that wants the count passes an int set
    // to an impossible value first, so that an untouched one is noticed.
    vdBase::Base base(static_cast<Engine&>(engine).base().basePath(), vdBase::Base::Access::ReadOnly);
    Engine restarted(base);
    return searchLines(restarted, options, fromIndex);
}

// The index's answer, first read, then held, then after a restart, must be the walk's; and the
// command line's printed hits must be the walk's hits printed.
#define COMPARE_WITH_WALK(engine, options, walkOut)                                                          \
    do {                                                                                                     \
        settleContentFiles(static_cast<Engine&>(engine).base().basePath());                                  \
        walkOut = search(engine, options, false);                                                            \
        QCOMPARE(search(engine, options, true), walkOut);                                                    \
        QCOMPARE(search(engine, options, true), walkOut);                                                    \
        QCOMPARE(searchAfterRestart(engine, options), walkOut);                                              \
        QCOMPARE(searchLinesAfterRestart(engine, options),                                                   \
                 searchEvents(engine, options, false, HitIds::Printed));                                     \
    } while (false)

// Changes a content file past the engine, through a connection of its own. A failed QVERIFY2
// returns from this helper only: the test is marked as failed, but its caller carries on with the
// next statement.
void exec(const QString& path, const QString& sql)
{
    // Without SQLITE_OPEN_CREATE a wrong path is an error; with it SQLite would make a new empty
    // database and the mistake would surface much later.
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
    // Adds up to 4 disks, 3 folders and 14 files, the 21 hits of the empty text. The counts in
    // sameHitsAsTheWalk_data depend on each name, note and detail here, so a change to any of them
    // means counting those rows again.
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

// Each test, and each row of a table, builds a Catalogue of its own, so nothing one search leaves
// behind reaches another row. Within one test the searches build on each other on purpose: the
// first indexed one writes what the later ones may read.
class TestSearchIndex : public QObject
{
    Q_OBJECT

private slots:
    void sameHitsAsTheWalk_data();
    void sameHitsAsTheWalk();
    void rowsRenumberedByHand();
    void printedFromTheIndexAlone();
    void changesBetweenSearches();
    void fileChangedBehindTheEngine();
    void cancelStopsAsTheWalkDoes();
    void caseAtTheEdges_data();
    void caseAtTheEdges();
    void patternsAndFilters_data();
    void patternsAndFilters();
    void archiveEntries_data();
    void archiveEntries();
    void entryHitsCarryTheirItems();
    void indexFromBeforeEntriesIsRebuilt();
    void optionsProblems_data();
    void optionsProblems();
    void mediaDetails_data();
    void mediaDetails();
    void dayOfMediaDates_data();
    void dayOfMediaDates();
    void durationsAsTyped_data();
    void durationsAsTyped();
};

void TestSearchIndex::sameHitsAsTheWalk_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("noFiles");
    QTest::addColumn<bool>("noFolders");
    QTest::addColumn<bool>("noDisks");
    QTest::addColumn<int>("hits"); // as the walk finds them, so that each row searches something

    // The five are the disk "old report disk", the folder "Reports", the files "report 2020.txt"
    // and "Report summary.doc", and "sea.jpg" through its note. The rows with noFiles, noFolders
    // and noDisks below take parts away from this same set: 2, 4 and 4 remain.
    QTest::newRow("disk, folder and file names, notes") << "report" << false << false << false << false << 5;
    QTest::newRow("disk name only") << "alpha" << false << false << false << false << 1;
    QTest::newRow("disk note, Cyrillic in another case")
        << u("АРХИВ") << false << false << false << false << 1;
    QTest::newRow("folder name beyond ASCII") << u("документы") << false << false << false << false << 1;
    QTest::newRow("folder note") << "PAPERS" << false << false << false << false << 1;
    QTest::newRow("file note beyond ASCII") << u("отчёт") << false << false << false << false << 2;
    // Only "setup.exe" is found. "tool.exe" has the detail "Maker Tool" as well, but its own note
    // stands in front of the details and hides them.
    QTest::newRow("details: last matching one") << "maker" << false << false << false << false << 1;
    // "setup.exe" is found by its detail "Maker Tools Ltd" and "tool.exe" by its name; the name is
    // looked at before the note, so the note does not get in the way.
    QTest::newRow("details behind a note") << "tool" << false << false << false << false << 2;
    QTest::newRow("detail name wins") << "setup" << false << false << false << false << 1;
    // Upper-casing "straße" gives "STRASSE", one character more than the stored name. Text folded
    // for comparison can thus be longer than its source, and a position in one is no position in
    // the other.
    QTest::newRow("sharp s upper-cases to SS") << "STRASSE" << false << false << false << false << 1;
    // The small sigma at the end of a word and the one inside it are different characters with the
    // same capital, so lower-casing alone would not bring "ΣΊΣΥΦΟΣ" and "σίσυφος" together.
    QTest::newRow("Greek final and medial sigma") << u("σίσυφος") << false << false << false << false << 2;
    // The stored name begins with the title-case form, a single character that is neither the
    // upper nor the lower case one; the lower case form typed here must still find it.
    QTest::newRow("title-case digraph") << u("ǆemal") << false << false << false << false << 1;
    QTest::newRow("Cyrillic lower finds upper") << u("привет") << false << false << false << false << 1;
    QTest::newRow("case-sensitive, Cyrillic misses") << u("привет") << true << false << false << false << 0;
    QTest::newRow("case-sensitive, Cyrillic exact") << u("ПРИВЕТ") << true << false << false << false << 1;
    // "Reports" and "Report summary.doc" differ from "REPORT" in case, so only the note of
    // "sea.jpg" is left.
    QTest::newRow("case-sensitive, name misses, note hits")
        << "REPORT" << true << false << false << false << 1;
    QTest::newRow("case-sensitive, detail") << "Maker T" << true << false << false << false << 1;
    // "report 2020.txt" and "old report disk"; the other three hold the word with a capital
    // letter.
    QTest::newRow("case-sensitive, lower only") << "report" << true << false << false << false << 2;
    QTest::newRow("no files: no details either") << "maker" << false << true << false << false << 0;
    QTest::newRow("no files") << "report" << false << true << false << false << 2;
    QTest::newRow("no folders") << "report" << false << false << true << false << 4;
    QTest::newRow("no disks") << "report" << false << false << false << true << 4;
    // Both are disks: "old report disk" by its name, and the one whose note is "holiday photos".
    // The letter is the Latin one, so the Cyrillic note of "Backup Alpha" does not count.
    QTest::newRow("nothing but disks") << "o" << false << true << true << false << 2;
    QTest::newRow("whole first name of a disk's texts") << "REPORTS" << false << false << false << false << 1;
    QTest::newRow("last letters of a disk's texts") << "LE END" << false << false << false << false << 1;
    // "zz last file end" is the last file at the top of its disk, and "report 2020.txt" is the
    // first one a level below. Their ids follow each other, so texts joined without a separator
    // would contain "endreport".
    QTest::newRow("never across two names") << "endreport" << false << false << false << false << 0;
    QTest::newRow("single letter, many hits") << "e" << false << false << false << false << 15;
    // An empty text matches every name, so each disk, folder and file is reported by it: 4 + 3 +
    // 14.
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
    // The macro expands in place, so a QCOMPARE that fails inside it returns from this test
    // directly, and the count below is not checked against a half-filled list.
    COMPARE_WITH_WALK(*c.engine, options, walk);
    // One line of the walk is "finish", which is no hit. The fixed number guards against a row
    // where walk and index agree merely because both find nothing.
    QCOMPARE(walk.size() - 1, hits);
}

void TestSearchIndex::rowsRenumberedByHand()
{
    // Rows deleted and added by hand leave gaps in rowids and ids out of row order.
    Catalogue c;
    // The files start as 0 "keep a.txt", 1 "gone.txt" and 2 "keep b.exe", the folders as 0 "keep
    // dir" and 1 "gone dir".
    addDisk(*c.engine, nullptr, "edited",
            {file("keep a.txt"), file("gone.txt"), fileWithDetails("keep b.exe", {"keep tool"}),
             folder("keep dir"), folder("gone dir")});
    const QString path = c.contentPath("edited");
    exec(path, "DELETE FROM [file] WHERE [name] = 'gone.txt';");
    exec(path, "DELETE FROM [folder] WHERE [name] = 'gone dir';");
    // Id 1 is free only because "gone.txt" was deleted first. "keep b.exe" goes from 2 to 1 while
    // its row stays where it was, so the id no longer follows from the row's position.
    exec(path, "UPDATE [file] SET [id] = 1 WHERE [name] = 'keep b.exe';");
    // Needs no WHERE, as "keep b.exe" is the only file with details. Without this step its detail
    // would still point to id 2, which no file has any more.
    exec(path, "UPDATE [detail] SET [fileId] = 1;");
    c.reopen();
    QStringList walk;
    COMPARE_WITH_WALK(*c.engine, textOnly("keep"), walk);
    // "keep a.txt", "keep b.exe", "keep dir" and "finish". The file with the detail "keep tool"
    // counts once, since its name already matches.
    QCOMPARE(walk.size(), 4);
}

void TestSearchIndex::printedFromTheIndexAlone()
{
    // What the command line prints from the index file must be what it would print from items:
    // paths through nested folders, sizes, names it escapes, bytes that are not UTF-8, ids out of
    // row order, a second row of an id and a row whose parent contradicts its folder.
    Catalogue c;
    // Nearly every name holds an "e", so one search reaches all of them. The folder "inner" does
    // not, yet it must appear in the path of "deep e.txt", so paths cannot be put together from
    // hits alone.
    addDisk(*c.engine, nullptr, "nested",
            {folder("top e", {folder("inner", {file("deep e.txt", 4096), folder("empty e")}), file("e1", 0)}),
             file(u("tab\there e")), file(u("back\\slash e")), file(u("line\nbreak e")), file(u("ёлка e"))});
    addDisk(*c.engine, nullptr, "edited",
            {file("keep e.txt"), file("gone.txt"), file("other e"), folder("dir e")});
    addDisk(*c.engine, nullptr, "noted", {withNote(file("a.txt"), "see e"), file("plain e")});
    // Found by its record alone, after a disk with hits: its content file is gone.
    addDisk(*c.engine, nullptr, "gone e", {file("lost e")});
    // With the content file gone, the disk can be found only by its own name; "lost e" must not
    // turn up from anywhere.
    QVERIFY(QFile::remove(c.contentPath("gone e")));
    const QString nested = c.contentPath("nested");
    // The byte FF occurs nowhere in valid UTF-8. The cast stores the bytes as text unchanged,
    // which a bound QString could not do.
    exec(nested, "UPDATE [file] SET [name] = CAST(X'62616420FF65' AS TEXT) WHERE [name] = 'e1';");
    const QString edited = c.contentPath("edited");
    exec(edited, "DELETE FROM [file] WHERE [name] = 'gone.txt';");
    exec(edited, "UPDATE [file] SET [id] = 1 WHERE [name] = 'other e';");
    // Id 0 already belongs to "keep e.txt", so two rows now share it. The second row inserted
    // below takes id 2, free since "other e" moved to 1, and names a parent folder 5 that the disk
    // does not have.
    exec(edited,
         "INSERT INTO [file] ([id], [parentId], [name], [note], [size]) VALUES (0, -1, 'twin e', '', 7);");
    exec(edited,
         "INSERT INTO [file] ([id], [parentId], [name], [note], [size]) VALUES (2, 5, 'astray e', '', 8);");
    c.reopen();
    settleContentFiles(c.engine->base().basePath());
    const SearchOptions options = textOnly("e");
    const QStringList printed = searchEvents(*c.engine, options, false, HitIds::Printed);
    // The index file is written by the first indexed search.
    QCOMPARE(search(*c.engine, options, true).size(), printed.size());
    // Minus one is no possible count, so a value left untouched cannot pass for a result.
    int fromIndex = -1;
    QCOMPARE(searchLinesAfterRestart(*c.engine, options, &fromIndex), printed);
    // A note speaks for a row of "noted": its hits are read from its content file.
    QCOMPARE(fromIndex, 2);
    QVERIFY(printed.contains(QStringLiteral("nested file top e/inner/deep e.txt 4096: deep e.txt")));
    // Reading the name as UTF-8 replaces the stray byte by U+FFFD, in the path and in the remark
    // alike.
    QVERIFY(printed.contains(u("nested file top e/bad \uFFFDe 0: bad \uFFFDe")));
    // The row whose parent folder does not exist belongs to no level of the tree, so it may not be
    // printed although its name matches.
    QVERIFY(!printed.join('\n').contains("astray"));
    // Two blanks stand together because a disk has no path inside itself: that field is empty.
    QVERIFY(printed.contains(QStringLiteral("gone e disk  1: gone e")));
    // Either row of id 0 may be the one that speaks for it; what is fixed is that exactly one
    // does. The comparison with the walk's lines above settles that both ways choose the same.
    QCOMPARE(printed.filter("edited file keep e.txt").size() + printed.filter("edited file twin e").size(),
             1);
}

void TestSearchIndex::changesBetweenSearches()
{
    Catalogue c;
    fill(c);
    IEngine& e = *c.engine;
    const SearchOptions options = textOnly("report");
    QStringList walk;
    COMPARE_WITH_WALK(e, options, walk);
    // The five hits of "report" that fill() provides, and "finish".
    QCOMPARE(walk.size(), 6);

    // Root disks come by name, so a new iterator stands on "Backup Alpha", before "Empty". The
    // name is checked at once because all the edits below are made to this disk.
    std::unique_ptr<Iterator<IDiskItem>> it(e.rootDiskIterator());
    IDiskItem* alpha = it->current();
    QCOMPARE(alpha->name(), "Backup Alpha");
    // The iterator is released before renameDisk and moveDisk change the list it walks. The group
    // iterator below sits in a block of its own for the same reason.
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
    // The files of a folder have consecutive ids as well, so the first id and the count give the
    // whole range. The search goes by name, so the order of files within the folder does not
    // matter.
    for (int id = firstFile; id < firstFile + e.folderFilesCount(alpha, folderId); ++id) {
        if (e.fileAt(alpha, id)->name() == "notes.txt")
            notes = e.fileAt(alpha, id);
    }
    QVERIFY(notes);
    // setNote changes the item in memory, and saveFileNote then writes it for the given id. Both
    // are needed: the restarted engine in the comparison reads from disk and knows nothing of this
    // item.
    notes->setNote("a fresh REPORT note");
    QVERIFY(e.saveFileNote(alpha, notes->id()));
    // The name is checked before the note is edited, so a change in folder order would fail here
    // and not as a puzzling hit further down.
    IFolderItem* documents = e.folderAt(alpha, folderId + 1);
    QCOMPARE(documents->name(), u("Документы"));
    documents->setNote("reported later");
    QVERIFY(e.saveFolderNote(alpha, documents->id()));
    COMPARE_WITH_WALK(e, options, walk);
    QVERIFY(walk.contains(QStringLiteral("Zulu report file %1: a fresh REPORT note").arg(notes->id())));
    QVERIFY(walk.contains(QStringLiteral("Zulu report folder %1: reported later").arg(documents->id())));

    // A note emptied: the details speak for the file again.
    COMPARE_WITH_WALK(e, textOnly("Maker"), walk);
    // "setup.exe" and "finish": "tool.exe" still has its own note, which keeps its "Maker Tool"
    // detail out of the search.
    QCOMPARE(walk.size(), 2);
    IFileItem* tool = nullptr;
    // Across the whole disk file ids run from 0 to filesCount() - 1, whatever folder a file is in.
    for (int id = 0; id < alpha->filesCount(); ++id) {
        if (e.fileAt(alpha, id)->name() == "tool.exe")
            tool = e.fileAt(alpha, id);
    }
    QVERIFY(tool);
    // A null string empties the note. With nothing in front of them the details count again, and
    // the list grows from 2 lines to 3.
    tool->setNote(QString());
    QVERIFY(e.saveFileNote(alpha, tool->id()));
    COMPARE_WITH_WALK(e, textOnly("Maker"), walk);
    QCOMPARE(walk.size(), 3);

    // Deleted, then a disk of the same name added with other content.
    QVERIFY(e.deleteDisk(alpha));
    // alpha and the items taken from it are not used from here on, as their disk has been deleted.
    COMPARE_WITH_WALK(e, options, walk);
    QVERIFY(!walk.join('\n').contains("Zulu"));
    // The same name with different files: texts kept under the disk's name alone would bring back
    // the hits of the deleted disk, which the check for "Report summary" rules out.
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
    // Deleting the group takes along "sea.jpg" and, in the sub-group, "old report disk". "Empty"
    // never matches, so only the re-created disk is left, now found by its name alone.
    QCOMPARE(walk, QStringList({QStringLiteral("Zulu report disk %1: Zulu report").arg(again->id()),
                                "Zulu report file 0: new report.txt", "finish"}));
}

void TestSearchIndex::fileChangedBehindTheEngine()
{
    // Another copy of the program edits a note: the texts held are read again.
    Catalogue c;
    // The first comparison finds nothing but has every reader take in the texts of this disk.
    // Without it there would be nothing out of date to detect after the edit.
    addDisk(*c.engine, nullptr, "shared", {file("a.txt"), file("b.txt")});
    QStringList walk;
    COMPARE_WITH_WALK(*c.engine, textOnly("outside"), walk);
    QCOMPARE(walk, QStringList{"finish"});
    exec(c.contentPath("shared"), "UPDATE [file] SET [note] = 'written outside' WHERE [id] = 1;");
    COMPARE_WITH_WALK(*c.engine, textOnly("outside"), walk);
    // File 1 is "b.txt", found through the new note. The catalogue is not reopened, so the running
    // engine itself has to notice that the file has changed.
    QCOMPARE(walk, QStringList({"shared file 1: written outside", "finish"}));
}

void TestSearchIndex::cancelStopsAsTheWalkDoes()
{
    Catalogue c;
    IEngine& e = *c.engine;
    addDisk(e, nullptr, "a", {folder("hit folder"), file("hit 1"), file("hit 2")});
    addDisk(e, nullptr, "b", {file("hit 3")});
    auto* searcher = static_cast<Searcher*>(e.searcher());
    // Indexed by the bool of the loop: 0 holds the walk's events, 1 those of the index.
    QStringList runs[2];
    for (const bool indexed : {false, true}) {
        // Created anew in each pass, so the connection of the walk is gone before the indexed
        // search starts and each run has exactly one hook that cancels.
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
    // The files of disk "a" are completed after the cancel at "hit 1"; the folder hit and all of
    // disk "b" are left out. The literal list is needed because two equally wrong runs would agree
    // with each other.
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
    // The first four rows take the two ends of the alphabet in both directions, where a range
    // check that is off by one would leave out a letter.
    QTest::newRow("Z finds z") << "backup.zip" << none << "ZIP" << false << "backup.zip";
    QTest::newRow("z finds Z") << "BACKUP.ZIP" << none << "zip" << false << "BACKUP.ZIP";
    QTest::newRow("A finds a") << "data.arc" << none << "ARC" << false << "data.arc";
    QTest::newRow("a finds A") << "DATA.ARC" << none << "arc" << false << "DATA.ARC";
    QTest::newRow("case-sensitive Z misses z") << "backup.zip" << none << "ZIP" << true << "";
    QTest::newRow("case-sensitive a misses A") << "DATA.ARC" << none << "arc" << true << "";
    // The characters beside the letters are no letters: '`' is not 'a' - 1 upper-cased, '{' not 'z' + 1.
    QTest::newRow("@ is not an upper-case `") << "x`y" << none << "@" << false << "";
    // '[' is 5B and '{' is 7B, the same distance of hex 20 that separates 'Z' from 'z'. Folding by
    // that distance alone, without asking whether the character is a letter, would make the two
    // equal.
    QTest::newRow("[ is not an upper-case {") << "x{y" << none << "[" << false << "";
    QTest::newRow("detail in any case")
        << "setup.exe" << QStringList{"Zip Archiver"} << "zip archiver" << false << "Zip Archiver";
    QTest::newRow("case-sensitive detail as typed")
        << "setup.exe" << QStringList{"Zip Archiver"} << "Zip Archiver" << true << "Zip Archiver";
    // This row and the next type the detail all in lower and all in upper case. Whichever way
    // stored texts might be folded for searching, one of the two would then be found by mistake.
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
    // The expected list is written out, not taken from the walk, so a mistake shared by the walk
    // and the index is caught too.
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

namespace {

// Fixed to UTC, so the edges of the date filters lie at the same instants whatever time zone the
// machine uses.
const QDateTime noon(QDate(2024, 3, 1), QTime(12, 0, 0), QTimeZone::utc());

IDiskItem* addDatedDisk(IEngine& e, IGroupItem* group, const QString& name, const QList<Node>& root,
                        qint64 size, const QDateTime& modified, const QString& note = QString())
{
    IDiskItem* disk = e.createDisk();
    IDiskSaver* saver = e.createDiskSaver();
    feed(saver, root);
    disk->setName(name);
    disk->setNote(note);
    e.applyScan(disk, &saver);
    // Size and date are set after applyScan, so the values given are the ones stored, whatever the
    // scan put into the disk.
    disk->setSize(size);
    disk->setDateModify(modified);
    return e.addDisk(group, disk) >= 0 ? disk : nullptr;
}

// Names at the edges of every pattern and filter: sizes 99, 100, 300 and 301 around a range of
// 100..300, dates a second either side of noon and of noon + 1 h, names one character longer or
// shorter than a pattern, names differing only in case, disks in a group, its sub-group and at
// the top.
void fillEdges(Catalogue& c)
{
    IEngine& e = *c.engine;
    IGroupItem* media = addGroup(e, nullptr, "Media");
    IGroupItem* films = addGroup(e, media, "Films");
    IGroupItem* mediaOld = addGroup(e, nullptr, "Media Old");
    const QDateTime hour = noon.addSecs(3600);
    addDatedDisk(e, nullptr, "Alpha",
                 {withNote(folder("Images",
                                  {file("IMG_0001.jpg", 100, noon), file("IMG_001.jpg", 99, noon.addSecs(-1)),
                                   withNote(file("img_0002.JPG", 300, hour), "best shot"),
                                   file("IMG_00001.jpg", 301, hour.addSecs(1))}),
                           "holiday"),
                  file("disc.iso", 1000, noon), file("DISC.ISO", 999, noon), file("readme", 0, noon),
                  file("a*b.txt", 5, noon), file("setup.tar.gz", 7, noon),
                  file(u("\u212Aelvin.txt"), 8, noon), file(u("straße.txt"), 9, noon),
                  fileWithDetails("tool.exe", {"Image Maker"})},
                 5000, noon, "first disk");
    // The disks have sizes of their own: 5000, 200, 100 and 300, so a range of 100..300 keeps
    // three and drops "Alpha". "Gamma" is dated one second before noon.
    addDatedDisk(e, media, "Beta",
                 {file("movie.mkv", 5000, hour), file("Movie.MKV", 5001, hour), folder("iso")}, 200, hour);
    addDatedDisk(e, films, "Gamma", {file("film.iso", 2000, noon)}, 100, noon.addSecs(-1));
    // "Media Old" begins with the name of the group "Media", so comparing group paths as plain
    // prefixes would let "old.iso" into a search of "Media".
    addDatedDisk(e, mediaOld, "Delta", {file("old.iso", 3, noon)}, 300, noon);
}

// The columns of a table of patterns and filters, each row run by searchRow.
void addFilterColumns()
{
    // Rows are filled by position, so the order here must be that of the values in the tables,
    // while searchRow fetches them by name. Minus one means no size limit and an invalid date no
    // date limit.
    QTest::addColumn<int>("pattern"); // SearchOptions::Pattern
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("kinds"); // what is searched, of "dfo" (disks, files, folders)
    QTest::addColumn<qint64>("minSize");
    QTest::addColumn<qint64>("maxSize");
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<QStringList>("extensions");
    QTest::addColumn<QString>("place"); // "group:A/B", "disk:NAME" or empty
    QTest::addColumn<bool>("hasNote");
    QTest::addColumn<QStringList>("remarks"); // the hits' remarks as the walk finds them, sorted
}

// The scan of "Archives" looked inside photos.zip (a folder, photos with a note, a nested archive
// holding a folder) and top.7z (a name that tries to climb out, names differing only in case, a
// folder with an extension, a link); among its entries one claims a parent that is not there and
// one lies in a file that was not looked into, both damage that nothing may find. Sizes and dates
// sit on and just beyond the edges of fillEdges' ranges. "Plain" in another group was scanned
// without looking inside archives.
void fillArchives(Catalogue& c)
{
    IEngine& e = *c.engine;
    IGroupItem* packed = addGroup(e, nullptr, "Packed");
    IGroupItem* other = addGroup(e, nullptr, "Other");
    const QDateTime hour = noon.addSecs(3600);
    // Kind 0 is a file, 1 a folder and 2 a link. The first three arguments of an entry are its id,
    // the file it lies in and its parent entry, with -1 for the top of the archive.
    const int folderKind = 1;
    vdBase::ArchiveContent content;
    // File ids: top.7z 0, photos.zip 1, Report.txt 2 (the saver numbers them breadth first).
    content.entries = {
        archiveEntry(0, 1, -1, "2019", folderKind),
        archiveEntry(1, 1, 0, "IMG_0001.jpg", 0, 100, noon),
        archiveEntry(2, 1, 0, "img_0002.JPG", 0, 300, hour, "lake REPORT"),
        archiveEntry(3, 1, 0, "inner.zip", 0, 99, noon.addSecs(-1)),
        archiveEntry(4, 1, 3, "report deep.txt", 0, 301, hour.addSecs(1)),
        archiveEntry(5, 1, 3, u("Вложенная папка"), folderKind),
        archiveEntry(6, 1, 5, u("ΣΊΣΥΦΟΣ.txt"), 0, 7, noon),
        archiveEntry(7, 0, -1, u("../x\u0001evil"), 0, 1, noon),
        archiveEntry(8, 0, -1, "README.md", 0, 2, noon),
        archiveEntry(9, 0, -1, "readme.md", 0, 3, noon),
        archiveEntry(10, 0, 42, "stray report", 0, 4, noon),
        archiveEntry(11, 2, -1, "ghost report", 0, 5, noon),
        archiveEntry(12, 0, -1, "docs.md", folderKind),
        archiveEntry(13, 0, -1, "shortcut", 2, 0, noon),
    };
    // One state for each archive looked into: files 0 and 1, and entry 3 of file 1, the nested
    // "inner.zip". File 2 has none, so "ghost report", which claims to lie in it, must not be
    // found; "stray report" names a parent 42 that does not exist.
    content.states = {{0, 0, 0, QString()}, {1, 0, 0, QString()}, {1, 0, 0, QString(), 3}};
    QVERIFY(addArchiveDisk(e, packed, "Archives",
                           {folder("pics", {file("photos.zip", 100, noon), file("Report.txt", 5, noon)}),
                            file("top.7z", 70, noon)},
                           content));
    // Repeats names and sizes of the first disk outside any archive, so limits on disk and group
    // have something to keep out.
    QVERIFY(addDisk(e, other, "Plain", {file("report plain.txt", 100, noon), file("readme.md", 300, noon)}));
}

// Searches with the options of the table's row, through the walk and the index alike; the hits'
// remarks, sorted, to `found`.
void searchRow(Catalogue& c, QStringList* found)
{
    // QFETCH reads the current row by column name and so works in a helper too. The QVERIFY2 and
    // the comparisons below return only from this function on failure, which is why the callers
    // ask currentTestFailed().
    QFETCH(int, pattern);
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(QString, kinds);
    QFETCH(qint64, minSize);
    QFETCH(qint64, maxSize);
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(QStringList, extensions);
    QFETCH(QString, place);
    QFETCH(bool, hasNote);
    SearchOptions options = textOnly(text);
    options.pattern = SearchOptions::Pattern(pattern);
    options.caseSensitive = caseSensitive;
    // The letters say what is wanted and the options what is left out, hence the negation: "fo"
    // sets noDisks alone.
    options.noDisks = !kinds.contains('d');
    options.noFiles = !kinds.contains('f');
    options.noFolders = !kinds.contains('o');
    options.minSize = minSize;
    options.maxSize = maxSize;
    options.modifiedFrom = from;
    options.modifiedTo = to;
    options.extensions = extensions;
    // Six is the length of "group:" and five that of "disk:". "group:Media/Films" becomes two
    // names; a bare "group:" becomes an empty list, which limits nothing.
    if (place.startsWith("group:"))
        options.groupPath = place.mid(6).split('/', Qt::SkipEmptyParts);
    else if (place.startsWith("disk:"))
        options.diskName = place.mid(5);
    options.hasNote = hasNote;
    // A row with options the searcher would refuse is a mistake in the table, so it stops here
    // with the reason and not with an empty result.
    QVERIFY2(searchOptionsProblem(options).isEmpty(), qPrintable(searchOptionsProblem(options)));
    QStringList walk;
    COMPARE_WITH_WALK(*c.engine, options, walk);
    QCOMPARE(walk.takeLast(), "finish");
    // Takes all that follows the first ": ", so a remark holding ": " itself stays whole. Disk
    // name, kind and id in front of it are dropped.
    for (const QString& hit : std::as_const(walk))
        *found << hit.section(": ", 1);
    // QString sorts by code unit, capitals before small letters and ASCII before the rest. The
    // tables list their remarks in that order, for example "DISC.ISO" before "disc.iso".
    found->sort();
}

} // namespace

void TestSearchIndex::patternsAndFilters_data()
{
    addFilterColumns();
    const int plain = int(SearchOptions::Pattern::Plain);
    const int wild = int(SearchOptions::Pattern::Wildcards);
    const int regex = int(SearchOptions::Pattern::RegularExpression);
    const QDateTime none;
    const QDateTime hour = noon.addSecs(3600);
    const QStringList noExt;
    auto row = [&](const char* name, int pattern, const QString& text, bool cs,
                   const QString& kinds = "dfo") -> QTestData& {
        // Fills the first four columns; the rest must follow at each call, as the returned row can
        // be streamed into further.
        return QTest::newRow(name) << pattern << text << cs << kinds;
    };
    // Patterns.
    row("? is exactly one character", wild, "IMG_????.jpg", false)
        << qint64(-1) << qint64(-1) << none << none << noExt << "" << false
        << QStringList{"IMG_0001.jpg", "img_0002.JPG"};
    // Four digits fit "IMG_0001.jpg" and "img_0002.JPG", and respecting case removes the second.
    // Three digits and five fit in neither row.
    row("? is exactly one character, case-sensitive", wild, "IMG_????.jpg", true)
        << qint64(-1) << qint64(-1) << none << none << noExt << "" << false << QStringList{"IMG_0001.jpg"};
    row("* at the start", wild, "*.iso", false)
        << qint64(-1) << qint64(-1) << none << none << noExt << "" << false
        << QStringList{"DISC.ISO", "disc.iso", "film.iso", "old.iso"};
    row("* at the start, case-sensitive", wild, "*.ISO", true)
        << qint64(-1) << qint64(-1) << none << none << noExt << "" << false << QStringList{"DISC.ISO"};
    row("* at the end", wild, "MOVIE*", false) << qint64(-1) << qint64(-1) << none << none << noExt << ""
                                               << false << QStringList{"Movie.MKV", "movie.mkv"};
    // "mov" as plain text finds both movies; as a wildcard pattern it has to cover the whole name
    // and finds nothing.
    row("whole name, not a part", wild, "mov", false)
        << qint64(-1) << qint64(-1) << none << none << noExt << "" << false << QStringList{};
    // The groups "Media" and "Films" have five letters too, but groups are never reported as hits.
    row("no plain character", wild, "?????", false) << qint64(-1) << qint64(-1) << none << none << noExt << ""
                                                    << false << QStringList{"Alpha", "Delta", "Gamma"};
    row("escaped star", wild, "a\\*b.txt", false)
        << qint64(-1) << qint64(-1) << none << none << noExt << "" << false << QStringList{"a*b.txt"};
    row("set and negated set", wild, "[d]isc.[!x]so", false)
        << qint64(-1) << qint64(-1) << none << none << noExt << "" << false
        << QStringList{"DISC.ISO", "disc.iso"};
    row("Kelvin sign in any case", wild, "k*.txt", false) << qint64(-1) << qint64(-1) << none << none << noExt
                                                          << "" << false << QStringList{u("\u212Aelvin.txt")};
    // The question mark stands for the single stored "ß", though that letter becomes two in upper
    // case. The pattern therefore has to be held against the name as stored, not against a folded
    // copy.
    row("beyond ASCII", wild, u("STRA?E.TXT"), false)
        << qint64(-1) << qint64(-1) << none << none << noExt << "" << false << QStringList{u("straße.txt")};
    // "tool.exe" has the detail "Image Maker", which a plain text would find; patterns look at
    // names only, so just the folder is left.
    row("names only, no notes or details", wild, "*image*", false)
        << qint64(-1) << qint64(-1) << none << none << noExt << "" << false << QStringList{"Images"};
    row("regular expression", regex, "img_0+[12]\\.jpg", false)
        << qint64(-1) << qint64(-1) << none << none << noExt << "" << false
        << QStringList{"IMG_00001.jpg", "IMG_0001.jpg", "IMG_001.jpg", "img_0002.JPG"};
    row("regular expression, case-sensitive", regex, "[A-Z]+_0+[12]\\.jpg", true)
        << qint64(-1) << qint64(-1) << none << none << noExt << "" << false
        << QStringList{"IMG_00001.jpg", "IMG_0001.jpg", "IMG_001.jpg"};
    // Finds the folder "iso" but none of the names ending in ".iso": the expression is tied to
    // both ends of the name.
    row("regular expression, whole name", regex, "iso", false)
        << qint64(-1) << qint64(-1) << none << none << noExt << "" << false << QStringList{"iso"};
    // Filters, through a plain text and through a pattern.
    row("size range, both ends", wild, "*", false, "f")
        << qint64(100) << qint64(300) << none << none << noExt << "" << false
        << QStringList{"IMG_0001.jpg", "img_0002.JPG"};
    // All four disk names contain an "a", so the size alone decides: 100, 200 and 300 pass and the
    // 5000 of "Alpha" does not.
    row("size of disks, both ends", plain, "a", false, "d")
        << qint64(100) << qint64(300) << none << none << noExt << "" << false
        << QStringList{"Beta", "Delta", "Gamma"};
    row("smallest size only", plain, "img", false, "f")
        << qint64(300) << qint64(-1) << none << none << noExt << "" << false
        << QStringList{"IMG_00001.jpg", "img_0002.JPG"};
    // Zero is a real upper limit and keeps only the empty file, whereas -1 sets no limit.
    row("largest size only, empty file", plain, "e", false, "f")
        << qint64(-1) << qint64(0) << none << none << noExt << "" << false << QStringList{"readme"};
    row("dates, both ends", plain, "img", false) << qint64(-1) << qint64(-1) << noon << hour << noExt << ""
                                                 << false << QStringList{"IMG_0001.jpg", "img_0002.JPG"};
    // "Gamma" lies one second before the range and is left out; "Beta" lies exactly on its end and
    // stays.
    row("dates of disks, both ends", plain, "a", false, "d")
        << qint64(-1) << qint64(-1) << noon << hour << noExt << "" << false
        << QStringList{"Alpha", "Beta", "Delta"};
    row("after only", wild, "*", false, "f") << qint64(-1) << qint64(-1) << hour.addSecs(1) << none << noExt
                                             << "" << false << QStringList{"IMG_00001.jpg"};
    // The folder "iso" contains an "i" as well but has no extension, so a list of extensions
    // leaves it out. Case does not matter: "ISO" in the list fits "disc.iso".
    row("extensions in any case", plain, "i", false)
        << qint64(-1) << qint64(-1) << none << none << QStringList{"ISO", "gz"} << "" << false
        << QStringList{"DISC.ISO", "disc.iso", "film.iso", "old.iso"};
    // Comparing only what follows the last dot would give "gz" and miss this one.
    row("extension of two parts", wild, "*", false)
        << qint64(-1) << qint64(-1) << none << none << QStringList{"tar.gz"} << "" << false
        << QStringList{"setup.tar.gz"};
    // "film.iso" comes from the sub-group and the folder "iso" from the group itself, while
    // "old.iso" in "Media Old" stays out.
    row("group and its sub-groups, not a group named alike", wild, "*iso", false)
        << qint64(-1) << qint64(-1) << none << none << noExt << "group:Media" << false
        << QStringList{"film.iso", "iso"};
    // An empty plain text matches everything, so what is left is the sub-group's whole content:
    // one disk and its one file.
    row("sub-group", plain, "", false) << qint64(-1) << qint64(-1) << none << none << noExt
                                       << "group:Media/Films" << false << QStringList{"Gamma", "film.iso"};
    row("one disk", plain, "mov", false) << qint64(-1) << qint64(-1) << none << none << noExt << "disk:Beta"
                                         << false << QStringList{"Movie.MKV", "movie.mkv"};
    // "Alpha" has no "i" in its name, so its remark is its note "first disk". The other two match
    // by name, and their notes serve only to pass the filter.
    row("has a note", plain, "i", false) << qint64(-1) << qint64(-1) << none << none << noExt << "" << true
                                         << QStringList{"Images", "first disk", "img_0002.JPG"};
    row("has a note, pattern", wild, "*", false, "fo") << qint64(-1) << qint64(-1) << none << none << noExt
                                                       << "" << true << QStringList{"Images", "img_0002.JPG"};
    // The bare "group:" sets an empty path. "IMG_0001.jpg" passes size, date and extension and
    // fails only for want of a note.
    row("everything together", wild, "img_*", false, "f")
        << qint64(100) << qint64(300) << noon << hour << QStringList{"jpg"} << "group:" << true
        << QStringList{"img_0002.JPG"};
}

void TestSearchIndex::patternsAndFilters()
{
    QFETCH(QStringList, remarks);
    Catalogue c;
    fillEdges(c);
    c.reopen();
    QStringList found;
    searchRow(c, &found);
    // A failure inside searchRow has only left that function. Without this check the half-filled
    // list would be compared as well and report a second, misleading failure.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(found, remarks);
}

void TestSearchIndex::archiveEntries_data()
{
    addFilterColumns();
    const int plain = int(SearchOptions::Pattern::Plain);
    const int wild = int(SearchOptions::Pattern::Wildcards);
    const int regex = int(SearchOptions::Pattern::RegularExpression);
    const QDateTime none;
    const QDateTime hour = noon.addSecs(3600);
    const QStringList noExt;
    // Unlike the row helper of the patterns table this one fills the two sizes too, with no limit
    // by default, so the calls go on with the dates.
    auto row = [&](const char* name, int pattern, const QString& text, bool cs, const QString& kinds = "dfo",
                   qint64 minSize = -1, qint64 maxSize = -1) -> QTestData& {
        return QTest::newRow(name) << pattern << text << cs << kinds << minSize << maxSize;
    };
    row("folder at an archive's top", plain, "2019", false)
        << none << none << noExt << "" << false << QStringList{"2019"};
    row("files one level down", plain, "img_000", false)
        << none << none << noExt << "" << false << QStringList{"IMG_0001.jpg", "img_0002.JPG"};
    row("a nested archive itself", plain, "inner", false)
        << none << none << noExt << "" << false << QStringList{"inner.zip"};
    row("inside a nested archive", plain, "deep", false)
        << none << none << noExt << "" << false << QStringList{"report deep.txt"};
    row("Cyrillic folder in a nested archive, other case", plain, u("вложенная"), false)
        << none << none << noExt << "" << false << QStringList{u("Вложенная папка")};
    row("Greek in another case, three levels down", plain, u("σίσυφος"), false)
        << none << none << noExt << "" << false << QStringList{u("ΣΊΣΥΦΟΣ.txt")};
    // The remark is the note, not the name "img_0002.JPG", just as for files outside archives.
    row("the note of an entry", plain, "lake", false)
        << none << none << noExt << "" << false << QStringList{"lake REPORT"};
    row("entries, files and notes together; damage left out", plain, "report", false)
        << none << none << noExt << "" << false
        << QStringList{"Report.txt", "lake REPORT", "report deep.txt", "report plain.txt"};
    row("case-sensitive, upper", plain, "README", true)
        << none << none << noExt << "" << false << QStringList{"README.md"};
    // Two equal remarks from two places: an entry of "top.7z" and a real file of "Plain". The list
    // is no set, so both must be there.
    row("case-sensitive, lower", plain, "readme", true)
        << none << none << noExt << "" << false << QStringList{"readme.md", "readme.md"};
    row("a name that tries to climb out", plain, "../x", false)
        << none << none << noExt << "" << false << QStringList{u("../x\u0001evil")};
    row("glob", wild, "*.jpg", false)
        << none << none << noExt << "" << false << QStringList{"IMG_0001.jpg", "img_0002.JPG"};
    row("glob, case-sensitive", wild, "*.JPG", true)
        << none << none << noExt << "" << false << QStringList{"img_0002.JPG"};
    // "lake REPORT" is missing here although the plain text finds it: it is a note, and
    // expressions look at names only.
    row("regular expression", regex, "re(port|adme).*", false)
        << none << none << noExt << "" << false
        << QStringList{"README.md", "Report.txt",      "readme.md",
                       "readme.md", "report deep.txt", "report plain.txt"};
    // "photos.zip" is itself 100 bytes and passes beside two of its entries. "inner.zip" with 99
    // and "report deep.txt" with 301 lie just outside.
    row("size range, both ends", wild, "*", false, "f", 100, 300)
        << none << none << noExt << "disk:Archives" << false
        << QStringList{"IMG_0001.jpg", "img_0002.JPG", "photos.zip"};
    // "inner.zip" is a second too early and "report deep.txt" a second too late. The archives
    // themselves are dated noon and appear next to their entries.
    row("date range, both ends", wild, "*", false, "f")
        << noon << hour << noExt << "disk:Archives" << false
        << QStringList{u("../x\u0001evil"), "IMG_0001.jpg", "README.md", "Report.txt", "img_0002.JPG",
                       "photos.zip",        "readme.md",    "shortcut",  "top.7z",     u("ΣΊΣΥΦΟΣ.txt")};
    // Real folders and folder entries count alike: "pics" is on the disk, the other three lie
    // inside archives.
    row("folders only", wild, "*", false, "o")
        << none << none << noExt << "disk:Archives" << false
        << QStringList{"2019", "docs.md", "pics", u("Вложенная папка")};
    row("files only: no folder entry", plain, "2019", false, "f")
        << none << none << noExt << "" << false << QStringList{};
    row("a link is a file", plain, "shortcut", false, "f")
        << none << none << noExt << "" << false << QStringList{"shortcut"};
    row("a link is no folder", plain, "shortcut", false, "o")
        << none << none << noExt << "" << false << QStringList{};
    // "docs.md" contains a "d" and ends in ".md" but is a folder, so the extension filter leaves
    // it out.
    row("extensions: files only", plain, "d", false) << none << none << QStringList{"md"} << "" << false
                                                     << QStringList{"README.md", "readme.md", "readme.md"};
    row("has a note", wild, "*", false) << none << none << noExt << "" << true << QStringList{"img_0002.JPG"};
    row("group", plain, "readme", false)
        << none << none << noExt << "group:Packed" << false << QStringList{"README.md", "readme.md"};
}

void TestSearchIndex::archiveEntries()
{
    QFETCH(QStringList, remarks);
    Catalogue c;
    fillArchives(c);
    c.reopen();
    QStringList found;
    searchRow(c, &found);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(found, remarks);
}

void TestSearchIndex::entryHitsCarryTheirItems()
{
    // A hit is the entry item itself, and its line splits the path through the archive at the
    // entry's own name, which may hold a "/".
    Catalogue c;
    fillArchives(c);
    c.reopen();
    // Runs both ways once before the items are looked at; the name with a slash and a control
    // character has to come through alike.
    QCOMPARE(search(*c.engine, textOnly("evil"), true), search(*c.engine, textOnly("evil"), false));
    IDiskItem* archives = nullptr;
    {
        std::unique_ptr<Iterator<IGroupItem>> groups(c.engine->rootGroupIterator());
        for (groups->first(); groups->isValid(); groups->next()) {
            std::unique_ptr<Iterator<IDiskItem>> disks(c.engine->diskIterator(groups->current()));
            for (disks->first(); disks->isValid(); disks->next()) {
                if (disks->current()->name() == "Archives")
                    archives = disks->current();
            }
        }
    }
    QVERIFY(archives);
    for (const bool indexed : {false, true}) {
        auto* searcher = static_cast<Searcher*>(c.engine->searcher());
        searcher->setIndexed(indexed);
        // Collects the pointers that arrive with the signals, so that the check below is about
        // identity and not about equal names.
        QList<IViewItem*> items;
        QObject context;
        QObject::connect(searcher, &ISearcher::progressFromSearch, &context,
                         [&items](IDiskItem*, IViewItem* item, const QString&) { items << item; });
        QStringList events;
        QVERIFY(runToTheEnd(searcher, textOnly("deep"), &events));
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0], static_cast<IViewItem*>(c.engine->archiveEntryAt(archives, 4)));
        // Entry 4 lies in 3, "inner.zip", which lies in 0, "2019", of the file "photos.zip". The
        // path follows those parents and then the folder of the archive on the disk.
        QCOMPARE(c.engine->itemPath(archives, items[0]), "pics/photos.zip/2019/inner.zip/report deep.txt");
    }
    // The lines of the entry hits of a search, as the command line gets them.
    auto entryLines = [&c](const QString& text) {
        auto* searcher = static_cast<Searcher*>(c.engine->searcher());
        searcher->setIndexed(true);
        QStringList lines;
        // Copies the bytes out of the view, so the line does not depend on how long the hit's own
        // text lives.
        auto bytes = [](std::string_view view) { return QByteArray(view.data(), qsizetype(view.size())); };
        searcher->setLineSink([&lines, bytes](const ISearcher::HitLine& hit) {
            // Hits outside archives reach the sink too and are passed over. The size is filled in
            // by a second arg(), which takes the lowest place still open, so the names used here
            // must not contain place marks.
            if (hit.inArchive)
                lines << QStringLiteral("%1|%2|%3|%4")
                             .arg(kindOf(hit.type), QString::fromUtf8(bytes(hit.folder)),
                                  QString::fromUtf8(bytes(hit.name)))
                             .arg(hit.size);
        });
        QStringList events;
        runToTheEnd(searcher, textOnly(text), &events);
        // The sink refers to lines, a local variable of this lambda, so it has to be taken off the
        // searcher before the lambda returns.
        searcher->setLineSink({});
        return lines;
    };
    // Cutting the full path at its last slash would give the folder "top.7z/../"; the cut has to
    // fall in front of the entry's whole name instead.
    QCOMPARE(entryLines("evil"), QStringList{u("file|top.7z/|../x\u0001evil|1")});
    QCOMPARE(entryLines("2019"), QStringList{"folder|pics/photos.zip/|2019|0"});
    QCOMPARE(entryLines("deep"), QStringList{"file|pics/photos.zip/2019/inner.zip/|report deep.txt|301"});
}

void TestSearchIndex::indexFromBeforeEntriesIsRebuilt()
{
    // The index file was written while the disk had no archive tables; the disk's content then
    // changes, once through the engine and once behind it, and the entries must be found.
    Catalogue c;
    IEngine& e = *c.engine;
    // Added without archive content, so the first comparison writes an index that knows this disk
    // but no entries.
    QVERIFY(addDisk(e, nullptr, "Zulu", {file("photos.zip", 10), file("other.txt")}));
    const SearchOptions options = textOnly("holiday");
    QStringList walk;
    COMPARE_WITH_WALK(e, options, walk);
    QCOMPARE(walk, QStringList{"finish"});

    IDiskItem* zulu = c.diskNamed("Zulu");
    QVERIFY(zulu);
    // The disk is deleted and added again under the same name with the same two files. Only the
    // archive content differs, so that alone must lead to new hits.
    QVERIFY(e.deleteDisk(zulu));
    vdBase::ArchiveContent content;
    content.entries = {archiveEntry(0, 0, -1, "holiday.jpg", 0, 5)};
    content.states = {{0, 0, 0, QString()}};
    QVERIFY(addArchiveDisk(e, nullptr, "Zulu", {file("photos.zip", 10), file("other.txt")}, content));
    COMPARE_WITH_WALK(e, options, walk);
    QCOMPARE(walk.size(), 2);
    QVERIFY(walk[0].endsWith(": holiday.jpg"));

    // Another copy of the program adds an entry; the next start reads the file again.
    exec(c.contentPath("Zulu"),
         "INSERT INTO [archiveEntry] ([id], [fileId], [parentId], [name], [note], [size], [packedSize], "
         "[dateModify], [kind]) VALUES (1, 0, -1, 'holiday 2.jpg', '', 6, -1, NULL, 0);");
    // The engine is taken from the catalogue again after this; e, bound before the reopen, is not
    // used any more.
    c.reopen();
    COMPARE_WITH_WALK(*c.engine, options, walk);
    QCOMPARE(walk.size(), 3);
    QVERIFY(walk[1].endsWith(": holiday 2.jpg"));

    // The same behind a disk that had no archive tables at all when the index was written.
    QVERIFY(addDisk(*c.engine, nullptr, "Yankee", {file("trip.zip", 10)}));
    // The count stays at 3, as "Yankee" has nothing to find yet. The search is needed all the
    // same, to bring the disk into the index before its tables exist.
    COMPARE_WITH_WALK(*c.engine, options, walk);
    QCOMPARE(walk.size(), 3);
    const QString yankee = c.contentPath("Yankee");
    // The tables are made with the program's own statements, so they have the layout its reader
    // expects.
    exec(yankee, QString::fromLatin1(vdBase::ArchiveRows::createEntriesSql));
    exec(yankee, QString::fromLatin1(vdBase::ArchiveRows::createStatesSql));
    exec(yankee,
         "INSERT INTO [archiveEntry] ([id], [fileId], [parentId], [name], [note], [size], [packedSize], "
         "[dateModify], [kind]) VALUES (0, 0, -1, 'holiday 3.jpg', '', 7, -1, NULL, 0);");
    // An entry counts only if its archive has a state, so the row in [archiveEntry] alone would
    // not be found. The last value, -1, says that this is the file itself and not an archive
    // nested in it.
    exec(yankee, "INSERT INTO [archive] ([fileId], [status], [limit], [problem], [entryId]) "
                 "VALUES (0, 0, 0, '', -1);");
    c.reopen();
    COMPARE_WITH_WALK(*c.engine, options, walk);
    QCOMPARE(walk.size(), 4);
    // "Yankee" sorts before "Zulu", which moves the older hits down, so the line is looked for
    // anywhere in the list. Hits inside archives are marked "entry" before their kind.
    QVERIFY(walk.join('\n').contains("Yankee entry file 0: holiday 3.jpg"));
}

void TestSearchIndex::optionsProblems_data()
{
    QTest::addColumn<int>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("minSize");
    QTest::addColumn<qint64>("maxSize");
    QTest::addColumn<int>("fromHour");
    QTest::addColumn<int>("toHour");
    QTest::addColumn<QString>("problem"); // a part of the reason; empty when there is none

    const int wild = int(SearchOptions::Pattern::Wildcards);
    const int regex = int(SearchOptions::Pattern::RegularExpression);
    // The expression has four characters; the missing bracket is noticed behind the last one, at
    // offset 4, and the message counts from one.
    QTest::newRow("unclosed group") << regex << "img(" << qint64(-1) << qint64(-1) << -1 << -1
                                    << "character 5";
    QTest::newRow("nothing to repeat")
        << regex << "*.iso" << qint64(-1) << qint64(-1) << -1 << -1 << "character 1";
    QTest::newRow("valid expression") << regex << "a+" << qint64(-1) << qint64(-1) << -1 << -1 << "";
    // A pattern has to cover the whole name, so an empty one is refused, while an empty plain text
    // is accepted elsewhere and finds everything.
    QTest::newRow("empty pattern") << wild << "" << qint64(-1) << qint64(-1) << -1 << -1 << "empty";
    QTest::newRow("wildcards are never invalid")
        << wild << "[*(" << qint64(-1) << qint64(-1) << -1 << -1 << "";
    QTest::newRow("sizes upside down") << wild << "*" << qint64(11) << qint64(10) << -1 << -1 << "size";
    // Equal ends are a valid range of one value; only a lower end above the upper one is refused.
    // The same holds for the dates below.
    QTest::newRow("one size") << wild << "*" << qint64(10) << qint64(10) << -1 << -1 << "";
    QTest::newRow("dates upside down") << wild << "*" << qint64(-1) << qint64(-1) << 2 << 1 << "date";
    QTest::newRow("one date") << wild << "*" << qint64(-1) << qint64(-1) << 1 << 1 << "";
}

void TestSearchIndex::optionsProblems()
{
    QFETCH(int, pattern);
    QFETCH(QString, text);
    QFETCH(qint64, minSize);
    QFETCH(qint64, maxSize);
    QFETCH(int, fromHour);
    QFETCH(int, toHour);
    QFETCH(QString, problem);
    SearchOptions options = textOnly(text);
    options.pattern = SearchOptions::Pattern(pattern);
    options.minSize = minSize;
    options.maxSize = maxSize;
    // Minus one leaves the date invalid, which means no limit. Other values are hours after noon,
    // so 2 and 1 give a range that ends before it begins.
    if (fromHour >= 0)
        options.modifiedFrom = noon.addSecs(3600 * fromHour);
    if (toHour >= 0)
        options.modifiedTo = noon.addSecs(3600 * toHour);
    const QString reason = searchOptionsProblem(options);
    if (problem.isEmpty())
        QVERIFY2(reason.isEmpty(), qPrintable(reason));
    else
        QVERIFY2(reason.contains(problem), qPrintable(reason));
}

namespace {

// What is left at its default counts as not known: the tests expect such files to fail a filter on
// that value. The date stays the text found in the file, not a parsed time.
vdBase::vdMediaData media(int fileId, int kind, const QString& created = QString(), int width = 0,
                          qint64 durationMs = 0)
{
    vdBase::vdMediaData d;
    d.fileId = fileId;
    d.kind = kind;
    d.created = created;
    d.width = width;
    d.durationMs = durationMs;
    return d;
}

// "Shots" holds photos, audio, a video and a PDF with details on and beside every filter's edges
// (its files are numbered in the order given, the folder has none), a file whose note speaks for
// it instead of its details, and files without details; "Plain" was scanned without them.
void fillMedia(Catalogue& c)
{
    IEngine& e = *c.engine;
    const int photo = 1, audio = 2, video = 3, pdf = 4;
    vdBase::MediaContent content;
    // The photos sit around the edges of the year 2019 and of a width of 4000: the second lies on
    // its last second with 4000, the third a second later with 3999.
    vdBase::vdMediaData first = media(0, photo, "2019-03-01T10:00:00", 6000);
    first.cameraMake = "FUJIFILM";
    first.cameraModel = "X100F";
    first.lens = "23mm";
    vdBase::vdMediaData last = media(1, photo, "2019-12-31T23:59:59", 4000);
    last.cameraMake = "FUJIFILM";
    last.cameraModel = "X100V";
    vdBase::vdMediaData beyond = media(2, photo, "2020-01-01T00:00:00", 3999);
    beyond.cameraMake = "Canon";
    beyond.cameraModel = "EOS R";
    vdBase::vdMediaData song = media(3, audio, QString(), 0, 285000);
    song.artist = u("Кино");
    song.album = u("Группа крови");
    song.title = u("Звезда по имени Солнце");
    // Exactly ten minutes, while the video below is one millisecond shorter, so a limit of 600000
    // tells them apart.
    vdBase::vdMediaData live = media(4, audio, QString(), 0, 600000);
    live.artist = "The X100 Band";
    live.album = "Live";
    vdBase::vdMediaData clip = media(5, video, "2019-06-01T12:00:00Z", 3840, 599999);
    clip.videoCodec = "h264";
    vdBase::vdMediaData paper = media(6, pdf, "2019-01-01");
    paper.title = "Annual report";
    paper.author = "Kino Ltd";
    paper.pages = 3;
    // Id 9 is the tenth file in the list fed below, "noted.jpg". Details are tied to files by that
    // position alone, so adding or moving a file there shifts all the numbers behind it.
    vdBase::vdMediaData noted = media(9, photo);
    noted.cameraMake = "FUJIFILM";
    content.details = {first, last, beyond, song, live, clip, paper, noted};
    IGroupItem* group = addGroup(e, nullptr, "Media");
    IDiskItem* disk = e.createDisk();
    IDiskSaver* saver = e.createStreamingSaver();
    feed(saver, {file("DSCF0001.jpg"), file("DSCF0002.jpg"), file("IMG_1.jpg"), file("song.mp3"),
                 file("track.flac"), file("clip.mp4"), file("paper.pdf"), file("plain.txt"),
                 file("x100 notes.txt"), withNote(file("noted.jpg"), "favourite"), folder("X100 trip")});
    // Handed to the saver after the files and before applyScan, since that call takes over what
    // the saver holds.
    saver->setMedia(content);
    disk->setName("Shots");
    e.applyScan(disk, &saver);
    QVERIFY(e.addDisk(group, disk) >= 0);
    QVERIFY(addDisk(e, nullptr, "Plain", {file("x100.txt")}));
}

} // namespace

// Media details are searched as details are, through the walk and the index alike, and their
// filters keep only files whose details pass them.
void TestSearchIndex::mediaDetails_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kinds"); // SearchOptions::MediaKind bits
    QTest::addColumn<QDate>("takenFrom");
    QTest::addColumn<QDate>("takenTo");
    QTest::addColumn<QString>("camera");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("album");
    QTest::addColumn<qint64>("minDuration");
    QTest::addColumn<int>("minWidth");
    QTest::addColumn<QStringList>("remarks");
    const QDate none;
    const QString any;
    auto row = [&](const char* name, const QString& text, int kinds = 0, const QDate& from = QDate(),
                   const QDate& to = QDate()) -> QTestData& {
        return QTest::newRow(name) << text << kinds << from << to;
    };
    // The text "." is in every file name here but in no folder or disk name, so the filters alone
    // decide and the remark is the name. "noted.jpg" belongs to the list: its note hides its
    // details from the text search, not from the filter.
    const QStringList photos{"DSCF0001.jpg", "DSCF0002.jpg", "IMG_1.jpg", "noted.jpg"};
    // Texts.
    row("Cyrillic artist in another case", u("кИНО"))
        << any << any << any << qint64(-1) << -1 << QStringList{u("Кино")};
    row("title of a PDF", "annual") << any << any << any << qint64(-1) << -1 << QStringList{"Annual report"};
    // The first three are details, one of them an artist, the rest names. "x100.txt" shows that a
    // disk scanned without details is still searched by name.
    row("camera model beside names, a folder and another disk", "x100")
        << any << any << any << qint64(-1) << -1
        << QStringList{"The X100 Band", "X100F", "X100V", "X100 trip", "x100 notes.txt", "x100.txt"};
    // Three photos have this make, but "noted.jpg" has the note "favourite", so the text finds
    // only two.
    row("a note speaks instead of the details", "fujifilm")
        << any << any << any << qint64(-1) << -1 << QStringList{"FUJIFILM", "FUJIFILM"};
    row("codecs are not searched", "h264") << any << any << any << qint64(-1) << -1 << QStringList{};
    // Kinds.
    row("photos", ".", SearchOptions::Photo) << any << any << any << qint64(-1) << -1 << photos;
    row("audio and video", ".", SearchOptions::Audio | SearchOptions::Video)
        << any << any << any << qint64(-1) << -1 << QStringList{"clip.mp4", "song.mp3", "track.flac"};
    row("PDF", ".", SearchOptions::Pdf) << any << any << any << qint64(-1) << -1 << QStringList{"paper.pdf"};
    // The disk "Shots" matches by name, yet a filter on media details keeps only files that have
    // them.
    row("no disk has media details", "shots", SearchOptions::Photo)
        << any << any << any << qint64(-1) << -1 << QStringList{};
    // Dates taken, both ends and the days beside them.
    row("taken within, both ends", ".", 0, QDate(2019, 3, 1), QDate(2019, 12, 31))
        << any << any << any << qint64(-1) << -1 << QStringList{"DSCF0001.jpg", "DSCF0002.jpg", "clip.mp4"};
    // "paper.pdf" lies on that very day and passes. Files without a date, such as the songs, do
    // not count as early ones.
    row("taken up to a first day", ".", 0, none, QDate(2019, 1, 1))
        << any << any << any << qint64(-1) << -1 << QStringList{"paper.pdf"};
    row("taken from a last day", ".", 0, QDate(2020, 1, 1), none)
        << any << any << any << qint64(-1) << -1 << QStringList{"IMG_1.jpg"};
    // Camera, artist, album.
    row("camera: model, not artist or name", ".")
        << "x100" << any << any << qint64(-1) << -1 << QStringList{"DSCF0001.jpg", "DSCF0002.jpg"};
    // "canon" comes from the make and "eos" from the model "EOS R": the two are searched as one
    // text with a blank between them.
    row("camera: make and model together", ".")
        << "canon eos" << any << any << qint64(-1) << -1 << QStringList{"IMG_1.jpg"};
    row("artist in another case", ".")
        << any << u("кИНО") << any << qint64(-1) << -1 << QStringList{"song.mp3"};
    row("album", ".") << any << any << "live" << qint64(-1) << -1 << QStringList{"track.flac"};
    // Lower bounds on and beside their edge.
    row("duration of ten minutes", ".")
        << any << any << any << qint64(600000) << -1 << QStringList{"track.flac"};
    // The limit itself passes, 3999 does not, and neither does the video with 3840.
    row("width of 4000", ".") << any << any << any << qint64(-1) << 4000
                              << QStringList{"DSCF0001.jpg", "DSCF0002.jpg"};
    row("a text and a filter together", "fuji")
        << "x100" << any << any << qint64(-1) << -1 << QStringList{"FUJIFILM", "FUJIFILM"};
}

void TestSearchIndex::mediaDetails()
{
    QFETCH(QString, text);
    QFETCH(int, kinds);
    QFETCH(QDate, takenFrom);
    QFETCH(QDate, takenTo);
    QFETCH(QString, camera);
    QFETCH(QString, artist);
    QFETCH(QString, album);
    QFETCH(qint64, minDuration);
    QFETCH(int, minWidth);
    QFETCH(QStringList, remarks);
    Catalogue c;
    fillMedia(c);
    // The checks in fillMedia return only from that helper, so a catalogue that was not completed
    // has to be caught here.
    if (QTest::currentTestFailed())
        return;
    c.reopen();
    SearchOptions options = textOnly(text);
    options.mediaKinds = kinds;
    options.takenFrom = takenFrom;
    options.takenTo = takenTo;
    options.camera = camera;
    options.artist = artist;
    options.album = album;
    options.minDurationMs = minDuration;
    options.minWidth = minWidth;
    QVERIFY2(searchOptionsProblem(options).isEmpty(), qPrintable(searchOptionsProblem(options)));
    QStringList walk;
    COMPARE_WITH_WALK(*c.engine, options, walk);
    QCOMPARE(walk.takeLast(), "finish");
    QStringList found;
    for (const QString& hit : std::as_const(walk))
        found << hit.section(": ", 1);
    found.sort();
    // The rows list their remarks in the order that reads best, so they are sorted the same way as
    // the hits before comparing.
    QStringList expected = remarks;
    expected.sort();
    QCOMPARE(found, expected);
}

void TestSearchIndex::dayOfMediaDates_data()
{
    QTest::addColumn<QString>("created");
    QTest::addColumn<QDate>("day");
    QTest::newRow("ISO with a zone") << "2019-06-01T12:00:00Z" << QDate(2019, 6, 1);
    QTest::newRow("ISO without a zone") << "2019-12-31T23:59:59" << QDate(2019, 12, 31);
    // Cameras write colons between the parts of a date; both forms have the day in their first ten
    // characters.
    QTest::newRow("EXIF colons") << "2019:01:01 00:00:00" << QDate(2019, 1, 1);
    QTest::newRow("a day alone") << "2020-01-01" << QDate(2020, 1, 1);
    // Nine characters cannot hold a whole day. "yesterday!" below has exactly ten, so it passes a
    // check of length and has to fail as a date.
    QTest::newRow("one character short") << "2020-01-0" << QDate();
    // Thirty days in February give an invalid date and are not carried over into March.
    QTest::newRow("no day of that month") << "2019-02-30" << QDate();
    QTest::newRow("not a date") << "yesterday!" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestSearchIndex::dayOfMediaDates()
{
    QFETCH(QString, created);
    QFETCH(QDate, day);
    // QDate() is the answer for all text without a day, and two such dates compare equal.
    QCOMPARE(SearchMatcher::dayOf(created), day);
}

void TestSearchIndex::durationsAsTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("ms");
    QTest::newRow("seconds") << "90" << qint64(90000);
    // Zero is a real duration and must stay apart from -1, the answer for text that is not
    // understood.
    QTest::newRow("zero") << "0" << qint64(0);
    // The fraction is padded to three places, "5" to 500 ms, so the result is 1500; read as a bare
    // number it would give 1005.
    QTest::newRow("a fraction, padded") << "1.5" << qint64(1500);
    QTest::newRow("milliseconds") << "0.001" << qint64(1);
    QTest::newRow("minutes and the last second") << "1:59" << qint64(119000);
    // 3600 + 59 * 60 = 7140 seconds: with two colons the first number is hours, with one colon it
    // is minutes.
    QTest::newRow("hours and the last minute") << "1:59:00" << qint64(7140000);
    // After a colon a part has to stay below 60, though "90" on its own is accepted as seconds.
    QTest::newRow("sixty seconds after minutes") << "1:60" << qint64(-1);
    QTest::newRow("sixty minutes after hours") << "1:60:00" << qint64(-1);
    // A fourth place would be less than a millisecond, so the text is refused rather than rounded.
    QTest::newRow("four places of a fraction") << "1.0001" << qint64(-1);
    QTest::newRow("negative") << "-1" << qint64(-1);
    QTest::newRow("empty") << "" << qint64(-1);
    QTest::newRow("a unit") << "90s" << qint64(-1);
}

void TestSearchIndex::durationsAsTyped()
{
    QFETCH(QString, text);
    QFETCH(qint64, ms);
    QCOMPARE(durationFromText(text), ms);
}

// The test class with Q_OBJECT is defined in a source file, so the generated code is included
// below it; without that the class would lack its meta-object and the program would not link.
QTEST_GUILESS_MAIN(TestSearchIndex)
#include "tst_searchindex.moc"
