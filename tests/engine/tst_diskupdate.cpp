// Updating a stored disk from a new scan: the differences by path, the notes that follow their
// paths or land in the disk's note, and the content and row that replace the old ones together.
#include "EngineFixtures.h"
#include "SearchEvents.h"

#include "engine/DiskDifferences.h"
#include "tests/ExecSql.h"

#include <QDir>
#include <QFile>

using namespace fixtures;
using vdEngine::DiskDifference;
using vdEngine::DiskDifferences;
using vdEngine::IDiskItem;
using vdEngine::IGroupItem;

// Lets QTest keep whole trees as column values, which addColumn and QFETCH need a known metatype
// for. The macro has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(QList<fixtures::Node>)

namespace {

// Whole seconds, in local time. storedRowsWrittenElsewhere spells this moment out in its SQL as
// 2024-05-01T10:00:00, so the two must change together.
const QDateTime day1(QDate(2024, 5, 1), QTime(10, 0, 0));
const QDateTime day2(QDate(2024, 6, 2), QTime(11, 30, 0));

// "+ path", "- path" or "~ path" per difference, folders ending with "/".
QStringList linesOf(const DiskDifferences& differences)
{
    // The order of the differences is kept, so a test that compares these lines checks the order
    // as well as the content.
    QStringList lines;
    for (const DiskDifference& d : differences.items) {
        const char mark = d.kind == DiskDifference::Added     ? '+'
                          : d.kind == DiskDifference::Removed ? '-'
                                                              : '~';
        lines << QString(QLatin1Char(mark)) + QLatin1Char(' ') + d.path +
                     (d.isFolder ? QStringLiteral("/") : QString());
    }
    return lines;
}

// `streamed`: through the saver that writes the scan's content file while the scan runs, whose
// comparison reads both sides from their files.
vdEngine::IDiskSaver* scanOf(vdEngine::IEngine& engine, const QList<Node>& tree,
                             const QString& serial = QString(), bool streamed = false)
{
    // The caller owns the saver that is returned. updateDisk takes it over and sets the pointer to
    // null, even when it refuses the update; a test that only compares has to delete it.
    vdEngine::IDiskSaver* saver = streamed ? engine.createStreamingSaver() : engine.createDiskSaver();
    saver->setSerial(serial);
    feed(saver, tree);
    return saver;
}

// The note of the folder or file at `path` (folders end with "/"), read through the engine as the
// disk page does; "(none)" when there is no such item.
QString noteAt(vdEngine::IEngine& engine, IDiskItem* disk, const QString& path)
{
    // Taken before the split, which skips empty parts and so loses the trailing slash that marks a
    // folder.
    const bool wantFolder = path.endsWith(QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    int parent = -1;
    for (int level = 0; level < parts.size(); ++level) {
        const bool last = level == parts.size() - 1;
        // The children of one folder have consecutive ids, so a first id and a count describe them
        // all. For "keep/gone/deep.txt" the walk starts at parent -1, finds "keep" among the root
        // folders, then "gone" among the subfolders of "keep", and looks for the file there.
        const int first = engine.folderFirstFolder(disk, parent);
        const int count =
            parent == -1 ? engine.rootFoldersCount(disk) : engine.folderFoldersCount(disk, parent);
        int found = -1;
        // The last part of a file path skips the folder search, so a folder that bears the same
        // name cannot be taken for the file.
        if (!last || wantFolder) {
            for (int id = first; id < first + count; ++id) {
                if (engine.folderAt(disk, id) && engine.folderAt(disk, id)->name() == parts.at(level))
                    found = id;
            }
            if (found < 0)
                return QStringLiteral("(none)");
            if (last)
                return engine.folderAt(disk, found)->note();
            // One level down: the folder just found becomes the parent whose children the next
            // part is looked up in.
            parent = found;
            continue;
        }
        const int firstFile = engine.folderFirstFile(disk, parent);
        const int files = parent == -1 ? engine.rootFilesCount(disk) : engine.folderFilesCount(disk, parent);
        for (int id = firstFile; id < firstFile + files; ++id) {
            if (engine.fileAt(disk, id) && engine.fileAt(disk, id)->name() == parts.at(level))
                return engine.fileAt(disk, id)->note();
        }
    }
    // Reached when the file is not in its folder, and also for an empty path. This text differs
    // from an empty note, so a test can tell "no such item" from "item without a note".
    return QStringLiteral("(none)");
}

} // namespace

// QTest runs the private slots in the order declared and calls the matching _data slot first to
// get the rows. Each test that needs a catalogue makes its own, so no test depends on what another
// one stored.
class TestDiskUpdate : public QObject
{
    Q_OBJECT

    static void bothSavers()
    {
        // This function is not a slot, so QTest does not run it as a test; the _data slots that
        // need just this column call it.
        QTest::addColumn<bool>("streamed");
        QTest::newRow("in memory") << false;
        QTest::newRow("streamed") << true;
    }

private slots:
    void differences_data();
    void differences();
    void notesFollowTheirPaths_data() { bothSavers(); }
    void notesFollowTheirPaths();
    void rowAndContentReplacedTogether_data() { bothSavers(); }
    void rowAndContentReplacedTogether();
    void refusedUpdateChangesNothing_data() { bothSavers(); }
    void refusedUpdateChangesNothing();
    void storedRowsWrittenElsewhere_data();
    void storedRowsWrittenElsewhere();
    void deepChain_data();
    void deepChain();
    void unreadableStoredSide_data();
    void unreadableStoredSide();
    void searchSeesTheNewContent_data();
    void searchSeesTheNewContent();
    void otherMedium_data();
    void otherMedium();
    void noteLines();
};

// Each case gives a stored tree, a scanned tree and the lines expected from comparing them. The
// lines come ordered by path, with the content of a folder after the folder itself.
void TestDiskUpdate::differences_data()
{
    QTest::addColumn<QList<Node>>("stored");
    QTest::addColumn<QList<Node>>("scanned");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("streamed");
    // Every case through both savers.
    struct Case
    {
        const char* name;
        QList<Node> stored;
        QList<Node> scanned;
        QStringList expected;
    };
    QList<Case> cases;

    // The common starting point: docs/a.txt, docs/old/b.txt and top.bin. Most cases repeat this
    // tree with one thing altered, so the expected lines name just that change.
    const QList<Node> tree = {
        folder("docs", {file("a.txt", 10, day1), folder("old", {file("b.txt", 5, day1)})}),
        file("top.bin", 100, day1)};
    cases.append({"identical tree", tree, tree, QStringList()});
    cases.append({"file added", tree,
                  QList<Node>{folder("docs", {file("a.txt", 10, day1), file("new.txt", 1, day1),
                                              folder("old", {file("b.txt", 5, day1)})}),
                              file("top.bin", 100, day1)},
                  QStringList{"+ docs/new.txt"}});
    cases.append(
        {"folder added with a file", tree,
         QList<Node>{folder("docs", {file("a.txt", 10, day1), folder("old", {file("b.txt", 5, day1)})}),
                     folder("music", {file("song.ogg", 7, day1)}), file("top.bin", 100, day1)},
         QStringList{"+ music/", "+ music/song.ogg"}});
    cases.append(
        {"file removed", tree,
         QList<Node>{folder("docs", {folder("old", {file("b.txt", 5, day1)})}), file("top.bin", 100, day1)},
         QStringList{"- docs/a.txt"}});
    // A folder that goes takes its content along, and every item below it gets its own line; a
    // note on such a file would otherwise go unnoticed.
    cases.append({"folder removed", tree,
                  QList<Node>{folder("docs", {file("a.txt", 10, day1)}), file("top.bin", 100, day1)},
                  QStringList{"- docs/old/", "- docs/old/b.txt"}});
    // Both names have size 10 and the same date, yet they are not paired as a rename: items are
    // matched by path alone.
    cases.append(
        {"file renamed", tree,
         QList<Node>{folder("docs", {file("c.txt", 10, day1), folder("old", {file("b.txt", 5, day1)})}),
                     file("top.bin", 100, day1)},
         QStringList{"- docs/a.txt", "+ docs/c.txt"}});
    cases.append({"folder moved", tree,
                  QList<Node>{folder("docs", {file("a.txt", 10, day1)}),
                              folder("old", {file("b.txt", 5, day1)}), file("top.bin", 100, day1)},
                  QStringList{"- docs/old/", "- docs/old/b.txt", "+ old/", "+ old/b.txt"}});
    // The total of docs goes from 15 to 16 as well, but a folder found on both sides gets no line
    // for it.
    cases.append(
        {"size changed", tree,
         QList<Node>{folder("docs", {file("a.txt", 11, day1), folder("old", {file("b.txt", 5, day1)})}),
                     file("top.bin", 100, day1)},
         QStringList{"~ docs/a.txt"}});
    cases.append(
        {"date changed", tree,
         QList<Node>{folder("docs", {file("a.txt", 10, day1), folder("old", {file("b.txt", 5, day1)})}),
                     file("top.bin", 100, day2)},
         QStringList{"~ top.bin"}});
    // Names are compared with case. The upper-case path sorts first, which is why the addition
    // precedes the removal here, the other way round than in the renamed file above.
    cases.append(
        {"case-only rename", tree,
         QList<Node>{folder("docs", {file("a.txt", 10, day1), folder("old", {file("b.txt", 5, day1)})}),
                     file("TOP.bin", 100, day1)},
         QStringList{"+ TOP.bin", "- top.bin"}});
    // One path with two kinds of item is no match: the folder is removed and the file is added,
    // each with a line of its own, rather than "x" being reported as changed.
    cases.append({"folder became a file", QList<Node>{folder("x", {file("in.txt")})}, QList<Node>{file("x")},
                  QStringList{"- x/", "+ x", "- x/in.txt"}});
    cases.append({"empty disk filled", QList<Node>{}, QList<Node>{folder("d", {file("f")}), file("g")},
                  QStringList{"+ d/", "+ d/f", "+ g"}});
    cases.append({"disk emptied", QList<Node>{folder("d", {file("f")}), file("g")}, QList<Node>{},
                  QStringList{"- d/", "- d/f", "- g"}});
    cases.append({"empty stays empty", QList<Node>{}, QList<Node>{}, QStringList()});
    // Each case becomes two rows with the saver's name appended, so a failure tells which saver it
    // came from. as_const keeps the loop from detaching the list.
    for (const Case& c : std::as_const(cases)) {
        QTest::addRow("%s, in memory", c.name) << c.stored << c.scanned << c.expected << false;
        QTest::addRow("%s, streamed", c.name) << c.stored << c.scanned << c.expected << true;
    }
}

// Compares, accepts the scan, then compares the same scan with what was written. The second
// comparison proves that paths, sizes and dates survive the way into the content file and back.
void TestDiskUpdate::differences()
{
    QFETCH(QList<Node>, stored);
    QFETCH(QList<Node>, scanned);
    QFETCH(QStringList, expected);
    QFETCH(bool, streamed);
    Catalogue c;
    IDiskItem* disk = addDisk(*c.engine, nullptr, "Disk", stored);
    QVERIFY(disk);
    vdEngine::IDiskSaver* saver = scanOf(*c.engine, scanned, QString(), streamed);
    const DiskDifferences differences = c.engine->compareScan(disk, saver);
    QCOMPARE(linesOf(differences), expected);
    QVERIFY(differences.storedReadable);
    QCOMPARE(differences.isEmpty(), expected.isEmpty());

    // Accepted, the disk holds what was scanned, and a second comparison finds nothing.
    QVERIFY(c.engine->updateDisk(disk, &saver, disk->note(), QString()));
    QVERIFY(!saver);
    // The disk item belonged to the engine that is replaced here, so it has to be fetched again
    // through an iterator, which needs first() before current().
    c.reopen();
    std::unique_ptr<vdEngine::Iterator<IDiskItem>> disks(c.engine->rootDiskIterator());
    disks->first();
    disk = disks->current();
    vdEngine::IDiskSaver* again = scanOf(*c.engine, scanned, QString(), streamed);
    QCOMPARE(linesOf(c.engine->compareScan(disk, again)), QStringList());
    delete again;
    // Checked after the second saver is deleted, since a streamed scan keeps its staged file while
    // the saver lives. Neither the accepted scan nor the dropped one may leave such a file.
    QCOMPARE(QDir(c.dir.path()).entryList({"*.saving"}, QDir::Files | QDir::Hidden), QStringList());
}

// The four fates of an item in one update: unchanged, changed in place, moved, and renamed by
// case. Notes stay with paths found on both sides; those of removed paths are offered as lines for
// the disk's note.
void TestDiskUpdate::notesFollowTheirPaths()
{
    QFETCH(bool, streamed);
    Catalogue c;
    IDiskItem* disk =
        addDisk(*c.engine, nullptr, "Notes",
                {withNote(folder("keep", {withNote(file("k.txt", 1, day1), "file kept")}), "folder kept"),
                 folder("gone", {withNote(file("deep.txt", 1, day1), "moved away\nsecond line")}),
                 withNote(file("Case.txt", 1, day1), "case note"), file("plain.txt", 1, day1)},
                "disk note");
    QVERIFY(disk);
    // "gone" moves below "keep" (a move is a removal and an addition), "Case.txt" changes case,
    // "k.txt" changes size (a change keeps its note).
    vdEngine::IDiskSaver* saver =
        scanOf(*c.engine,
               {folder("keep", {file("k.txt", 2, day1), folder("gone", {file("deep.txt", 1, day1)})}),
                file("case.txt", 1, day1), file("plain.txt", 1, day1)},
               QString(), streamed);
    const DiskDifferences differences = c.engine->compareScan(disk, saver);
    QStringList noted;
    // removedNotes gives indexes into items. "gone/" is removed too but has no note and yields no
    // line, and "keep/k.txt" is a change, not a removal.
    for (int index : differences.removedNotes())
        noted << vdEngine::removedNoteLine(differences.items[size_t(index)]);
    QCOMPARE(noted, (QStringList{"Case.txt: case note", "gone/deep.txt: moved away\nsecond line"}));

    // Only the ticked note is kept.
    const QString note = vdEngine::noteWithLines(disk->note(), {noted.at(1)});
    QVERIFY(c.engine->updateDisk(disk, &saver, note, QStringLiteral("/media/notes")));
    // The first pass looks at the items of the running engine right after the update, the second
    // at what a new engine read from disk.
    for (int pass = 0; pass < 2; ++pass) {
        QCOMPARE(disk->note(), QStringLiteral("disk note\ngone/deep.txt: moved away\nsecond line"));
        QCOMPARE(disk->sourcePath(), QStringLiteral("/media/notes"));
        QCOMPARE(noteAt(*c.engine, disk, "keep/"), QStringLiteral("folder kept"));
        QCOMPARE(noteAt(*c.engine, disk, "keep/k.txt"), QStringLiteral("file kept"));
        // The moved folder and file are new paths, so they start with empty notes; nothing is
        // carried over by name.
        QCOMPARE(noteAt(*c.engine, disk, "keep/gone/"), QString());
        QCOMPARE(noteAt(*c.engine, disk, "keep/gone/deep.txt"), QString());
        QCOMPARE(noteAt(*c.engine, disk, "case.txt"), QString());
        QCOMPARE(noteAt(*c.engine, disk, "Case.txt"), QStringLiteral("(none)"));
        // What was written reads back the same after a new start.
        c.reopen();
        std::unique_ptr<vdEngine::Iterator<IDiskItem>> disks(c.engine->rootDiskIterator());
        disks->first();
        disk = disks->current();
    }
}

// Replaces a browsed disk inside a group with a wholly different tree, then checks the items in
// memory, and after a reopen the disk's row, the content and the group's count.
void TestDiskUpdate::rowAndContentReplacedTogether()
{
    QFETCH(bool, streamed);
    Catalogue c;
    IGroupItem* group = addGroup(*c.engine, nullptr, "Shelf");
    IDiskItem* disk =
        addDisk(*c.engine, group, "Disc", {folder("a", {file("1", 10), file("2", 20)}), file("3", 30)});
    QVERIFY(disk);
    // Browsed before: the old items are in memory and must give way.
    QVERIFY(c.engine->fileAt(disk, 2));
    // The new tree is b/c/4 with a single file of 400 bytes, so the figures expected below are two
    // folders, one file, one root folder and no root file.
    vdEngine::IDiskSaver* saver =
        scanOf(*c.engine, {folder("b", {folder("c", {file("4", 400)})})}, "a1b2c3", streamed);
    saver->setLabel(QStringLiteral("NEWLABEL"));
    saver->setDriveType(5);
    c.engine->compareScan(disk, saver);
    // A second of slack: a date kept to whole seconds would otherwise read back as earlier than
    // this moment, for example 10:00:00 against 10:00:00.700.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QVERIFY(c.engine->updateDisk(disk, &saver, QString(), QStringLiteral("/mnt/disc")));
    // The old tree had files 0 to 2 and the new one has just file 0, so an answer here would be an
    // old item still held in memory.
    QVERIFY(!c.engine->fileAt(disk, 1));
    QCOMPARE(c.engine->fileAt(disk, 0)->name(), QStringLiteral("4"));
    c.reopen();
    std::unique_ptr<vdEngine::Iterator<vdEngine::IGroupItem>> groups(c.engine->rootGroupIterator());
    groups->first();
    std::unique_ptr<vdEngine::Iterator<IDiskItem>> disks(c.engine->diskIterator(groups->current()));
    disks->first();
    disk = disks->current();
    // Still one: the update replaces the disk's row and does not add a second disk to the group.
    QCOMPARE(groups->current()->disksCount(), 1);
    QCOMPARE(disk->size(), qint64(400));
    QCOMPARE(disk->foldersCount(), 2);
    QCOMPARE(disk->filesCount(), 1);
    QCOMPARE(c.engine->rootFoldersCount(disk), 1);
    QCOMPARE(c.engine->rootFilesCount(disk), 0);
    QCOMPARE(disk->label(), QStringLiteral("NEWLABEL"));
    QCOMPARE(disk->serial(), QStringLiteral("a1b2c3"));
    QCOMPARE(disk->sourceType(), 5);
    QVERIFY(disk->dateModify() >= before);
    QCOMPARE(c.engine->folderFirstFolder(disk, -1), 0);
    // The file lies in "c", inside "b", so the size of folder 0 includes what is nested deeper.
    QCOMPARE(c.engine->folderAt(disk, 0)->size(), qint64(400));
    // Nothing is left beside the content file.
    QCOMPARE(QDir(c.dir.path()).entryList({"Disc*"}, QDir::Files | QDir::Hidden), QStringList{"Disc.db"});
}

// Makes the write of the new content fail and checks that the old note, size and files remain,
// both in the running engine and after a reopen.
void TestDiskUpdate::refusedUpdateChangesNothing()
{
    QFETCH(bool, streamed);
    Catalogue c;
    IDiskItem* disk = addDisk(*c.engine, nullptr, "Kept", {file("old.txt", 5)}, "note");
    QVERIFY(disk);
    // A folder where the staged file would go: the new content cannot be written.
    QVERIFY(QDir(c.dir.path()).mkdir("Kept.db.saving"));
    vdEngine::IDiskSaver* saver = scanOf(*c.engine, {file("new.txt", 7)}, QString(), streamed);
    c.engine->compareScan(disk, saver);
    // The note passed in differs from the stored one, so a row written before the content failed
    // would show up as "changed".
    QVERIFY(!c.engine->updateDisk(disk, &saver, QStringLiteral("changed"), QString()));
    // The file of a streamed scan is removed with the refused update. The pattern does not match
    // the blocking folder, which the filter for files would leave out anyway.
    QCOMPARE(QDir(c.dir.path()).entryList({"*.scan.saving"}, QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(!saver);
    QCOMPARE(disk->note(), QStringLiteral("note"));
    QCOMPARE(c.engine->fileAt(disk, 0)->name(), QStringLiteral("old.txt"));
    QVERIFY(QDir(c.dir.path()).rmdir("Kept.db.saving"));
    c.reopen();
    std::unique_ptr<vdEngine::Iterator<IDiskItem>> disks(c.engine->rootDiskIterator());
    disks->first();
    QCOMPARE(disks->current()->note(), QStringLiteral("note"));
    QCOMPARE(c.engine->fileAt(disks->current(), 0)->name(), QStringLiteral("old.txt"));
    QCOMPARE(disks->current()->size(), qint64(5));
}

void TestDiskUpdate::storedRowsWrittenElsewhere_data()
{
    // SQL run on the content file while no engine has it open.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("streamed");
    struct Case
    {
        const char* name;
        // In the last case 2 is a free folder id, as docs and old are the only folders. The copy
        // has the name and parent of "old", and b.txt is moved into it, so the path docs/old/b.txt
        // stays the same.
        const char* edit;
        // Empty when the edit alters the spelling or the rows but no path, size or second. A
        // folder that is its own parent cannot be reached from the root, so "old" and its file
        // count as not stored and the scan appears to add them.
        QStringList expected;
    };
    // Rows as another version or a damaged file may hold them, against a scan of the same tree.
    const QList<Case> cases = {
        {"date spelt with milliseconds, same second",
         "UPDATE [file] SET [dateModify] = '2024-05-01T10:00:00.000' WHERE [name] = 'a.txt';",
         {}},
        {"date a second apart",
         "UPDATE [file] SET [dateModify] = '2024-05-01T10:00:01' WHERE [name] = 'a.txt';",
         {"~ docs/a.txt"}},
        {"date a year apart, first digit",
         "UPDATE [file] SET [dateModify] = '1024-05-01T10:00:00' WHERE [name] = 'a.txt';",
         {"~ docs/a.txt"}},
        {"no date", "UPDATE [file] SET [dateModify] = '' WHERE [name] = 'top.bin';", {"~ top.bin"}},
        {"folder in a loop of its own",
         "UPDATE [folder] SET [parentId] = [id] WHERE [name] = 'old';",
         {"+ docs/old/", "+ docs/old/b.txt"}},
        {"two folders of one path",
         "INSERT INTO [folder] SELECT 2, [parentId], [name], '', 0, 0, -1, -1, 0, [dateCreation], "
         "[dateModify] FROM [folder] WHERE [name] = 'old'; "
         "UPDATE [file] SET [parentId] = 2 WHERE [name] = 'b.txt';",
         {}},
    };
    for (const Case& c : cases) {
        QTest::addRow("%s, in memory", c.name) << QString::fromUtf8(c.edit) << c.expected << false;
        QTest::addRow("%s, streamed", c.name) << QString::fromUtf8(c.edit) << c.expected << true;
    }
}

// Stores a tree, edits its rows behind the engine's back and compares them with a scan of the same
// tree, so each line found comes from the edit.
void TestDiskUpdate::storedRowsWrittenElsewhere()
{
    QFETCH(QString, edit);
    QFETCH(QStringList, expected);
    QFETCH(bool, streamed);
    const QList<Node> tree = {
        folder("docs", {file("a.txt", 10, day1), folder("old", {file("b.txt", 5, day1)})}),
        file("top.bin", 100, day1)};
    Catalogue c;
    QVERIFY(addDisk(*c.engine, nullptr, "Disk", tree));
    // The engine is closed first, so it neither holds the file open nor keeps rows it read before
    // the edit.
    c.engine.reset();
    vdTest::execSql(c.contentPath("Disk"), edit);
    // A check that fails inside a helper returns from the helper alone, so the test has to ask and
    // stop by itself.
    if (QTest::currentTestFailed())
        return;
    c.reopen();
    std::unique_ptr<vdEngine::Iterator<IDiskItem>> disks(c.engine->rootDiskIterator());
    disks->first();
    vdEngine::IDiskSaver* saver = scanOf(*c.engine, tree, QString(), streamed);
    QCOMPARE(linesOf(c.engine->compareScan(disks->current(), saver)), expected);
    // Nothing took the scan over, so it is deleted here.
    delete saver;
}

void TestDiskUpdate::deepChain_data()
{
    // The two columns say on which side the bottom file exists; in each row it is on exactly one
    // of them.
    QTest::addColumn<bool>("fileStored");
    QTest::addColumn<bool>("fileScanned");
    QTest::addColumn<QString>("mark");
    // The path of an addition is made on the scan's side, that of a removal on the stored side.
    QTest::newRow("added at the bottom") << false << true << QStringLiteral("+ ");
    QTest::newRow("removed at the bottom") << true << false << QStringLiteral("- ");
}

// A tree as deep as it has folders, as a hand-made file or a scan of a tree made to be deep holds
// it: one file that differs at the bottom is one difference naming every level, with neither the
// call stack nor the memory growing with the square of the depth.
void TestDiskUpdate::deepChain()
{
    QFETCH(bool, fileStored);
    QFETCH(bool, fileScanned);
    QFETCH(QString, mark);
    // A recursive walk would nest 200000 calls. Keeping the full path of every folder would take 1
    // + 3 + 5 + ... characters, 200000 squared or 40 billion in all, while the one path needed has
    // about 400000.
    const int depth = 200000;
    Catalogue c;
    const auto scanChain = [&c](bool withFile) {
        vdEngine::IDiskSaver* saver = c.engine->createStreamingSaver();
        saver->setCurrentFolder(-1);
        for (int level = 0; level < depth; ++level) {
            vdEngine::IFolderItem* folder = saver->newFolder();
            folder->setName(QStringLiteral("d"));
            // Makes the next folder a child of this one; without it the loop would build 200000
            // siblings in the root.
            saver->setCurrentFolder(folder->id());
        }
        // The current folder is now the deepest one, so the file lands at the bottom of the chain.
        if (withFile)
            saver->newFile()->setName(QStringLiteral("deep.txt"));
        return saver;
    };
    // A new disk gets its name and its scan before it is added, since addDisk is what stores it in
    // the catalogue.
    IDiskItem* disk = c.engine->createDisk();
    vdEngine::IDiskSaver* stored = scanChain(fileStored);
    disk->setName(QStringLiteral("Deep"));
    c.engine->applyScan(disk, &stored);
    QVERIFY(c.engine->addDisk(nullptr, disk) >= 0);
    vdEngine::IDiskSaver* saver = scanChain(fileScanned);
    const DiskDifferences differences = c.engine->compareScan(disk, saver);
    // The scan goes before the differences are looked at, so they must hold their paths
    // themselves.
    delete saver;
    QStringList levels;
    for (int level = 0; level < depth; ++level)
        levels << QStringLiteral("d");
    // All the folders match on both sides, so the only line is that of the file.
    QCOMPARE(linesOf(differences),
             QStringList{mark + levels.join(QLatin1Char('/')) + QStringLiteral("/deep.txt")});
    QVERIFY(differences.storedReadable);
}

void TestDiskUpdate::unreadableStoredSide_data()
{
    QTest::addColumn<QString>("edit");
    // Without either table half of the stored tree is unknown, and the scan's items would look
    // like mere additions.
    QTest::newRow("folder table missing") << "DROP TABLE [folder];";
    QTest::newRow("file table missing") << "DROP TABLE [file];";
    // The view takes the table's name, so a reader notices no change, but its counter runs 0, 1, 2
    // and on without end and gives both file rows again for each number. A loop that waits for the
    // last row would never finish.
    QTest::newRow("endless view in place of the file table")
        << "ALTER TABLE [file] RENAME TO [fileRows]; CREATE VIEW [file] AS WITH RECURSIVE [n]([i]) AS "
           "(SELECT 0 UNION ALL SELECT [i] + 1 FROM [n]) SELECT [fileRows].* FROM [n], [fileRows];";
}

// A stored side that cannot be read whole is said to be so, before anyone looked into the file: the
// differences against what could be read are no "nothing changed", and the comparison ends.
void TestDiskUpdate::unreadableStoredSide()
{
    QFETCH(QString, edit);
    const QList<Node> tree = {folder("docs", {file("a.txt", 10, day1)}), file("top.bin", 100, day1)};
    Catalogue c;
    QVERIFY(addDisk(*c.engine, nullptr, "Disk", tree));
    c.engine.reset();
    vdTest::execSql(c.contentPath("Disk"), edit);
    if (QTest::currentTestFailed())
        return;
    c.reopen();
    std::unique_ptr<vdEngine::Iterator<IDiskItem>> disks(c.engine->rootDiskIterator());
    disks->first();
    vdEngine::IDiskSaver* saver = scanOf(*c.engine, tree, QString(), true);
    // The trees are the same apart from the edit, so the flag is what matters here, not the list
    // of differences.
    QVERIFY(!c.engine->compareScan(disks->current(), saver).storedReadable);
    delete saver;
}

void TestDiskUpdate::searchSeesTheNewContent_data()
{
    QTest::addColumn<bool>("indexed");
    QTest::addColumn<bool>("streamed");
    QTest::newRow("walk") << false << false;
    QTest::newRow("index") << true << false;
    QTest::newRow("walk, streamed scan") << false << true;
    QTest::newRow("index, streamed scan") << true << true;
}

// Searches before and after an update in the same engine, with no reopen between, so texts held
// from the first search would give the old answer.
void TestDiskUpdate::searchSeesTheNewContent()
{
    QFETCH(bool, indexed);
    QFETCH(bool, streamed);
    Catalogue c;
    IDiskItem* disk = addDisk(*c.engine, nullptr, "Shelf", {withNote(file("alpha.txt", 1), "first")});
    QVERIFY(disk);
    vdEngine::SearchOptions alpha;
    alpha.text = "alpha";
    vdEngine::SearchOptions beta;
    beta.text = "beta";
    // The first search reads the texts (and, indexed, keeps them).
    QCOMPARE(searchEvents(*c.engine, alpha, indexed), (QStringList{"Shelf file: alpha.txt", "finish"}));
    vdEngine::IDiskSaver* saver = scanOf(*c.engine, {file("beta.txt", 1)}, QString(), streamed);
    c.engine->compareScan(disk, saver);
    QVERIFY(c.engine->updateDisk(disk, &saver, disk->note(), QString()));
    // No hit is left, just the closing event: the old name must not be found in anything kept from
    // the first search.
    QCOMPARE(searchEvents(*c.engine, alpha, indexed), (QStringList{"finish"}));
    QCOMPARE(searchEvents(*c.engine, beta, indexed), (QStringList{"Shelf file: beta.txt", "finish"}));
}

// A disk counts as another medium when a serial was stored and the scanned one differs, an empty
// one included. A disk stored without a serial accepts any scan.
void TestDiskUpdate::otherMedium_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("scanned");
    QTest::addColumn<bool>("other");
    QTest::newRow("same serial") << "a4c01f3"
                                 << "a4c01f3" << false;
    QTest::newRow("other serial") << "a4c01f3"
                                  << "1234" << true;
    QTest::newRow("a plain folder instead of the disc") << "a4c01f3"
                                                        << "" << true;
    QTest::newRow("folder disk, any scan") << ""
                                           << "1234" << false;
    QTest::newRow("folder disk, folder scan") << ""
                                              << "" << false;
}

void TestDiskUpdate::otherMedium()
{
    QFETCH(QString, stored);
    QFETCH(QString, scanned);
    QFETCH(bool, other);
    QCOMPARE(vdEngine::isOtherMedium(stored, scanned), other);
}

// An empty note gets no leading line break, a note without a final break gets one before the first
// line, a note that already ends with one gets no second, and no lines leave the note as it is.
void TestDiskUpdate::noteLines()
{
    QCOMPARE(vdEngine::noteWithLines(QString(), {"a: 1", "b: 2"}), QStringLiteral("a: 1\nb: 2"));
    QCOMPARE(vdEngine::noteWithLines(QStringLiteral("mine"), {"a: 1"}), QStringLiteral("mine\na: 1"));
    QCOMPARE(vdEngine::noteWithLines(QStringLiteral("mine\n"), {"a: 1"}), QStringLiteral("mine\na: 1"));
    QCOMPARE(vdEngine::noteWithLines(QStringLiteral("mine"), {}), QStringLiteral("mine"));
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file is included below
// because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestDiskUpdate)
#include "tst_diskupdate.moc"
