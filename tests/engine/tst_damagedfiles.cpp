/*
 * Builds small catalogues through the engine, closes them, damages the catalogue file or a disk's
 * content file with SQL or raw byte changes, then reopens them and checks what the engine reports.
 * The QtTest data functions supply the damage and the expected outcome, and the test functions
 * share one order: fill, close, damage, reopen, exercise. Tests that check for writes take a byte
 * snapshot after the damage and compare it once the engine and the base are closed again. The
 * helpers in the unnamed namespace walk a catalogue as a user would, with bounds, so that a cycle
 * or an absurd count ends in a failed check rather than an endless loop.
 */
#include "EngineFixtures.h"
#include "SearchEvents.h"

#include "engine/Searcher.h"
#include "storage/SqliteHandle.h"
#include "tests/ExecSql.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

#include <climits>
#include <random>
#include <tuple>

using namespace vdEngine;
using namespace fixtures;
using vdTest::execSql;

namespace {

// The snapshot is keyed by file name, so a file that appears or vanishes makes two snapshots
// differ just as changed bytes do. Without QDir::System the listing leaves out FIFOs, so the
// "fifo" row does not block here on an open.
QMap<QString, QByteArray> filesIn(const QString& path)
{
    QMap<QString, QByteArray> out;
    const QStringList names = QDir(path).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        QFile file(path + QLatin1Char('/') + name);
        if (file.open(QIODevice::ReadOnly))
            out.insert(name, file.readAll());
    }
    return out;
}

// Removes the key of a table (as a table rebuilt by hand would lose it) so rows may share an id.
QString withoutKey(const QString& table)
{
    // CREATE TABLE AS copies columns and rows but no primary key, constraint or index, and
    // dropping the old table drops its indexes with it. The rename then puts the plain copy under
    // the old name. Both steps rely on arg() replacing each %1 in the text.
    return QStringLiteral("CREATE TABLE [t_copy] AS SELECT * FROM [%1]; DROP TABLE [%1]; "
                          "ALTER TABLE [t_copy] RENAME TO [%1];")
        .arg(table);
}

// Opens every level of the disk the way the disk page does; the folder names met, in order.
QStringList browse(IEngine& engine, IDiskItem* disk)
{
    // A breadth-first walk: levels is the work list, -1 stands for the root, and folders found are
    // appended while the loop runs. It goes by index because appending may move the list's
    // storage. For a tree with a and b at the root and c in a, the result is a, b, c.
    QStringList names;
    QList<int> levels{-1};
    // Ids already queued. Without this a folder that leads back to itself would be queued again
    // and again until the limit of 1000 levels.
    QSet<int> seen;
    for (int i = 0; i < levels.size() && i < 1000; ++i) {
        const int level = levels.at(i);
        // Children are addressed as a run of ids, first id plus count, and both numbers may be
        // damaged. With a first id of 2147483647 and a count just as large, the loop makes one
        // pass and stops when at becomes 2147483648, which an int could not hold.
        const int firstFolder = engine.folderFirstFolder(disk, level);
        const int folders =
            level == -1 ? engine.rootFoldersCount(disk) : engine.folderFoldersCount(disk, level);
        // 64-bit: a damaged first id may sit at the top of the int range.
        for (qint64 at = firstFolder, n = 0; n < folders && n < 1000 && at <= INT_MAX; ++at, ++n) {
            const int id = int(at);
            // As the disk page: a row that is not there or belongs to another folder is skipped.
            IFolderItem* folder = engine.folderAt(disk, id);
            if (!folder || engine.folderParent(disk, id) != level)
                continue;
            // The name is noted before the check for repeats, so a folder shown twice appears
            // twice in the result and fails the comparison with the expected list.
            names << folder->name();
            engine.loadPathToFolder(disk, id);
            if (!seen.contains(id)) {
                seen.insert(id);
                levels << id;
            }
        }
        const int firstFile = engine.folderFirstFile(disk, level);
        // The root has no folder row of its own, so its counts are asked of the disk; for deeper
        // levels they are asked of the folder.
        const int files = level == -1 ? engine.rootFilesCount(disk) : engine.folderFilesCount(disk, level);
        for (qint64 at = firstFile, n = 0; n < files && n < 1000 && at <= INT_MAX; ++at, ++n) {
            const int id = int(at);
            IFileItem* file = engine.fileAt(disk, id);
            if (!file || engine.fileParent(disk, id) != level)
                continue;
            // The results of these three calls are dropped on purpose. They are made so that
            // extreme sizes, broken parent links and damaged details pass through the code that
            // formats and loads them.
            file->sizeText();
            engine.loadPathToFile(disk, id);
            engine.loadDetails(disk, id);
        }
    }
    return names;
}

// Every disk reachable from the root, groups followed only to a bounded depth.
QList<IDiskItem*> disksOf(IEngine& engine)
{
    QList<IDiskItem*> disks;
    // The caller owns the iterators the engine hands out, hence the unique_ptr; the items they
    // point at are used after the iterators are gone.
    std::unique_ptr<Iterator<IDiskItem>> roots(engine.rootDiskIterator());
    for (roots->first(); roots->isValid(); roots->next())
        disks << roots->current();
    QList<IGroupItem*> groups;
    std::unique_ptr<Iterator<IGroupItem>> top(engine.rootGroupIterator());
    for (top->first(); top->isValid(); top->next())
        groups << top->current();
    // Groups are appended while the list is walked, and repeats are not filtered. If a damaged
    // group comes up again below itself, its disks are listed again, and the limit of 50 groups
    // ends the walk. Callers must therefore expect the same disk more than once.
    for (int i = 0; i < groups.size() && i < 50; ++i) {
        std::unique_ptr<Iterator<IDiskItem>> inGroup(engine.diskIterator(groups.at(i)));
        for (inGroup->first(); inGroup->isValid(); inGroup->next())
            disks << inGroup->current();
        std::unique_ptr<Iterator<IGroupItem>> below(engine.groupIterator(groups.at(i)));
        for (below->first(); below->isValid(); below->next())
            groups << below->current();
    }
    return disks;
}

// Returns whether the search reported its end within 20 seconds. With hitDisks given, the disk of
// each folder or file hit is appended once per hit, so counting a disk in the list gives its
// number of hits.
bool searchFinishes(IEngine& engine, const QString& text, QList<IDiskItem*>* hitDisks = nullptr)
{
    SearchOptions options;
    options.text = text;
    engine.searcher()->setOptions(&options);
    // Both spies are connected before start(), or early signals would be lost. The wait runs an
    // event loop, which signals queued from another thread need in order to arrive.
    QSignalSpy finished(engine.searcher(), &ISearcher::finishFromSearch);
    QSignalSpy hits(engine.searcher(), &ISearcher::progressFromSearch);
    engine.searcher()->start();
    const bool ended = finished.wait(20000);
    if (hitDisks) {
        for (const QList<QVariant>& hit : std::as_const(hits)) {
            // Hits on folders and files only: the disk record itself is catalogue data.
            if (hit.at(1).value<IViewItem*>())
                hitDisks->append(hit.at(0).value<IDiskItem*>());
        }
    }
    return ended;
}

// Changes the bytes of a content file the way a failed copy, a full disk or another program would.
void damageFile(const QString& path, const QString& how)
{
    // The function returns void because QVERIFY leaves it with a bare return. An empty or unknown
    // action opens the file and changes nothing, which rows that damage by SQL alone rely on.
    QFile file(path);
    if (how == "remove") {
        QVERIFY(file.remove());
        return;
    }
    // Entries that are no regular file: a FIFO would block whatever opened it.
    if (how == "fifo" || how == "folder") {
        // The regular file has to go first, since neither mkfifo nor mkdir replaces an existing
        // entry of that name.
        QVERIFY(file.remove());
        QVERIFY(how == "fifo" ? ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0
                              : QDir().mkdir(path));
        return;
    }
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Taken before any resize, as "half" and "random" both work from the original length.
    const qint64 size = file.size();
    if (how == "empty") {
        QVERIFY(file.resize(0));
    } else if (how == "half") {
        QVERIFY(file.resize(size / 2));
    } else if (how == "header") {
        // An SQLite header is 100 bytes long, so 50 bytes end inside it and not even the header
        // can be read whole.
        QVERIFY(file.resize(50));
    } else if (how == "random") {
        // The fixed seed gives the same bytes on each run. The file is opened without truncation
        // and written from position 0, so its length stays the same and only the content is wrong.
        QRandomGenerator random(13);
        QByteArray bytes(int(size), Qt::Uninitialized);
        for (char& byte : bytes)
            byte = char(random.bounded(256));
        QVERIFY(file.write(bytes) == size);
    }
}

// The order is that of browse(): the root level first (a, b), then what lies inside a (c).
QStringList intact()
{
    return {"a", "b", "c"};
}

// Overwrites the type byte of the first page of a table's b-tree with a type no page has.
void damageTablePage(const QString& path, const QString& table)
{
    // Stays -1 until the root page is known.
    qint64 offset = -1;
    {
        // The inner block ends the statement and then the connection, in reverse order of
        // declaration, so SQLite has let go of the file before its bytes are changed below.
        proBase::Connection db = proBase::openConnection(path, SQLITE_OPEN_READONLY);
        proBase::Statement st = proBase::prepare(
            db.get(),
            QString("SELECT [rootpage], (SELECT [page_size] FROM pragma_page_size) FROM sqlite_master "
                    "WHERE [name] = '%1';")
                .arg(table));
        QVERIFY(st && sqlite3_step(st.get()) == SQLITE_ROW);
        // SQLite numbers pages from 1. A root page of 5 with pages of 4096 bytes gives (5 - 1) *
        // 4096 = 16384. A table listed in sqlite_master does not start on page 1, so the file
        // header does not shift the type byte.
        offset = (sqlite3_column_int64(st.get(), 0) - 1) * sqlite3_column_int64(st.get(), 1);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(offset));
    // The valid b-tree page types are 2, 5, 10 and 13, so 7 can be taken for none of them. The
    // length is passed so that exactly one byte is replaced.
    QCOMPARE(file.write("\x07", 1), qint64(1));
}

} // namespace

// Catalogues damaged the way years on removable and network disks and hand edits damage them. Each
// must open, browse and search without a crash or a hang, and reading must not write into it.
class TestDamagedFiles : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by name: the one ending in _data fills the table, and its partner
    // then runs once per row. Renaming one means renaming both.
    void readsWithoutCrashOrWrite_data();
    void readsWithoutCrashOrWrite();
    void contentFileDamage_data();
    void contentFileDamage();
    void damagedCatalogueIsReadOnly_data();
    void damagedCatalogueIsReadOnly();
    void repeatedRowFoundOnce_data();
    void repeatedRowFoundOnce();
    void unusableDiskFoundByItsRecord_data();
    void unusableDiskFoundByItsRecord();
    void detailTableDamage_data();
    void detailTableDamage();
};

// Rows with an empty folder list also pass when "Docs" itself can no longer be found, so they
// state that nothing may be shown, not that the disk must be listed.
void TestDamagedFiles::readsWithoutCrashOrWrite_data()
{
    // SQL run on the catalogue and on the content file of the disk "Docs" (in group "Top"; "Sub"
    // is a group inside it), and the folder names a browse of "Docs" must still show.
    QTest::addColumn<QString>("catalogueSql");
    QTest::addColumn<QString>("contentSql");
    QTest::addColumn<QStringList>("docsFolders");

    const QStringList intact{"a", "b", "c"};
    QTest::newRow("intact") << QString() << QString() << intact;
    // The root counts are untouched here, so the three folders must still be shown. The next row
    // also makes the root counts negative, and then none are.
    QTest::newRow("largest counts")
        << "UPDATE [disk] SET [foldersCount] = 2147483647, [filesCount] = 2147483647;" << QString() << intact;
    QTest::newRow("smallest counts")
        << "UPDATE [disk] SET [foldersCount] = -2147483648, [filesCount] = -2147483648, "
           "[rootFoldersCount] = -2147483648, [rootFilesCount] = -2147483648;"
        << QString() << QStringList();
    // Cut to 32 bits, 9223372036854775807 would become -1 and 4294967296 would become 0, both of
    // which look like ordinary counts.
    QTest::newRow("counts past 32 bits")
        << "UPDATE [disk] SET [foldersCount] = 9223372036854775807, [filesCount] = 4294967296;" << QString()
        << QStringList();
    // The root level does not depend on the folder rows' own ranges, so a and b stay. The range of
    // a now starts at 2147483647 instead of at c's id, so c is lost.
    QTest::newRow("folder counts largest")
        << QString()
        << "UPDATE [folder] SET [foldersCount] = 2147483647, [filesCount] = 2147483647, "
           "[firstFolder] = 2147483647, [firstFile] = 2147483647;"
        << QStringList{"a", "b"};
    // Top holds Sub; the inserted copy of Top, under the same id, has Sub as its parent, which
    // closes the circle. The shared id is why the key must be removed first. Sub's groupsCount is
    // set to 1 so that its record admits to a child group.
    QTest::newRow("group cycle through the root")
        << withoutKey("group") +
               "UPDATE [group] SET [groupsCount] = 1 WHERE [name] = 'Sub';"
               "INSERT INTO [group] SELECT [id], (SELECT [id] FROM [group] WHERE [name] = 'Sub'), "
               "[name], [note], 1, [disksCount] FROM [group] WHERE [name] = 'Top';"
        << QString() << intact;
    // The copy of Top is its own parent. The count becomes 2 for Sub and for Top inside itself.
    QTest::newRow("group its own parent")
        << withoutKey("group") + "UPDATE [group] SET [groupsCount] = 2 WHERE [name] = 'Top';"
                                 "INSERT INTO [group] SELECT [id], [id], [name], [note], "
                                 "[groupsCount], [disksCount] FROM [group] WHERE [name] = 'Top';"
        << QString() << intact;
    QTest::newRow("duplicate disk ids")
        << withoutKey("disk") + "INSERT INTO [disk] SELECT * FROM [disk];" << QString() << intact;
    // Parent links become 0 to 0, 1 to 1 and 2 to 2, so no folder hangs from the root any more and
    // the browse shows nothing.
    QTest::newRow("folder its own parent")
        << QString() << "UPDATE [folder] SET [parentId] = [id];" << QStringList();
    // Folder a (0) moves into c (2), which already lies in a. The two form a loop cut off from the
    // root, and b alone is left.
    QTest::newRow("folder cycle")
        << QString()
        << "UPDATE [folder] SET [parentId] = 2 WHERE [id] = 0; UPDATE [folder] SET [foldersCount] = 1;"
        << QStringList{"b"};
    // No withoutKey() is needed in a content file: its folder and file tables take a second row
    // with the same id as they are.
    QTest::newRow("duplicate folder and file ids")
        << QString()
        << "INSERT INTO [folder] SELECT * FROM [folder]; INSERT INTO [file] SELECT * FROM [file];" << intact;
    // The folder ids become 2147483640 to 2147483642, just below the top of the int range, and the
    // files all share the negative id -5.
    QTest::newRow("ids past the rows")
        << QString() << "UPDATE [folder] SET [id] = [id] + 2147483640; UPDATE [file] SET [id] = -5;"
        << QStringList();
    QTest::newRow("dangling parents")
        << QString()
        << "UPDATE [file] SET [parentId] = 9999; UPDATE [folder] SET [parentId] = 9999 WHERE [id] = 2;"
        << QStringList{"a", "b"};
    // Ids and parent links are kept in both tables. The other columns are emptied for the disks
    // with parentId -1 and for all groups, so names and counts must be read as null.
    QTest::newRow("nulls in every catalogue column")
        << "UPDATE [disk] SET [name] = NULL, [note] = NULL, [sourceType] = NULL, [sourcePath] = NULL, "
           "[label] = NULL, [serial] = NULL, [size] = NULL, [dateCreation] = NULL, [dateModify] = NULL, "
           "[rootFoldersCount] = NULL, [rootFilesCount] = NULL, [foldersCount] = NULL, [filesCount] = NULL "
           "WHERE [parentId] = -1; UPDATE [group] SET [groupsCount] = NULL, [disksCount] = NULL, "
           "[name] = NULL, [note] = NULL;"
        << QString() << QStringList();
    QTest::newRow("nulls in every content column")
        << QString()
        << "UPDATE [folder] SET [id] = NULL, [parentId] = NULL, [name] = NULL, [note] = NULL, [size] = NULL, "
           "[dateCreation] = NULL, [dateModify] = NULL, [firstFolder] = NULL, [foldersCount] = NULL, "
           "[firstFile] = NULL, [filesCount] = NULL; UPDATE [file] SET [id] = NULL, [parentId] = NULL, "
           "[name] = NULL, [note] = NULL, [size] = NULL, [dateCreation] = NULL, [dateModify] = NULL; "
           "UPDATE [detail] SET [fileId] = NULL, [order] = NULL, [kind] = NULL, [text] = NULL;"
        << QStringList();
    QTest::newRow("largest sizes")
        << "UPDATE [disk] SET [size] = 9223372036854775807;"
        << "UPDATE [folder] SET [size] = 9223372036854775807; UPDATE [file] SET [size] = 9223372036854775807;"
        << intact;
    // The smallest 64-bit value has no positive counterpart, so size formatting that simply
    // negates a negative number would overflow on it.
    QTest::newRow("smallest sizes and dates")
        << "UPDATE [disk] SET [size] = -9223372036854775808, [dateCreation] = -9223372036854775808, "
           "[dateModify] = 9223372036854775807;"
        << "UPDATE [folder] SET [size] = -9223372036854775808; UPDATE [file] SET [size] = "
           "-9223372036854775808, [dateModify] = -9223372036854775808, [dateCreation] = 9223372036854775807;"
        << intact;
    // SQLite column types are only preferences, so text, a blob or a real can sit in an integer
    // column. The values 1e300 and -1e300 lie far outside the 64-bit range when converted.
    QTest::newRow("text where numbers belong")
        << "UPDATE [disk] SET [size] = 'big', [foldersCount] = 'many', [rootFoldersCount] = x'00ff';"
        << "UPDATE [folder] SET [id] = 'x', [size] = 1e300; UPDATE [file] SET [size] = -1e300;"
        << QStringList();
}

// Passes if the catalogue opens, can be walked and searched, shows the expected folders of "Docs",
// and leaves the files byte for byte as they were after the damage.
void TestDamagedFiles::readsWithoutCrashOrWrite()
{
    QFETCH(QString, catalogueSql);
    QFETCH(QString, contentSql);
    QFETCH(QStringList, docsFolders);

    Catalogue catalogue;
    IEngine& engine = *catalogue.engine;
    IGroupItem* top = addGroup(engine, nullptr, "Top");
    IGroupItem* sub = addGroup(engine, top, "Sub");
    QVERIFY(top && sub);
    // The same tree goes on three disks, at the root, in a group and in a nested group, so damage
    // to the groups is met at each depth.
    const QList<Node> tree{folder("a", {folder("c", {file("c1.txt", 3)})}), folder("b", {file("b1.txt", 2)}),
                           fileWithDetails("root.exe", {"1.0"}, "note")};
    QVERIFY(addDisk(engine, top, "Docs", tree));
    QVERIFY(addDisk(engine, sub, "Deep", tree));
    QVERIFY(addDisk(engine, nullptr, "Loose", tree));
    // Closing comes before the damage, the engine first and then the base, an order kept
    // throughout these tests. The reference named engine is dangling from here on, so later code
    // goes through catalogue.engine again.
    catalogue.engine.reset();
    catalogue.base.reset();

    if (!catalogueSql.isEmpty())
        execSql(catalogue.dir.path() + "/Verdalo.db_", catalogueSql);
    if (!contentSql.isEmpty())
        execSql(catalogue.contentPath("Docs"), contentSql);
    // Taken after the damage and before the reopening, so a later difference can only stem from
    // what ran after the damage.
    const QMap<QString, QByteArray> before = filesIn(catalogue.dir.path());

    catalogue.reopen();
    QStringList docsSeen;
    bool docsFound = false;
    for (IDiskItem* disk : disksOf(*catalogue.engine)) {
        // Each listed disk is browsed, not just "Docs", because repeated and relocated disks have
        // to survive the walk as well.
        const QStringList names = browse(*catalogue.engine, disk);
        disk->sizeText();
        // Duplicate disk rows or a group cycle may list "Docs" several times; the first one is
        // compared.
        if (disk->name() == "Docs" && !docsFound) {
            docsFound = true;
            docsSeen = names;
        }
    }
    QVERIFY(searchFinishes(*catalogue.engine, "c"));
    // The walk of the second search starts from the lists the first one left.
    QVERIFY(searchFinishes(*catalogue.engine, "a"));
    if (docsFound)
        QCOMPARE(docsSeen, docsFolders);
    else
        QVERIFY(docsFolders.isEmpty());

    // Closed before the comparison, so that anything written while closing counts too.
    catalogue.engine.reset();
    catalogue.base.reset();
    QCOMPARE(filesIn(catalogue.dir.path()), before);
}

// A row states both what is diagnosed and what is left. Damage to the file or its tables gives a
// problem and makes the whole disk unusable; bad links between rows give no problem, but the rows
// that cannot be reached are counted as dropped.
void TestDamagedFiles::contentFileDamage_data()
{
    // What is done to the content file of "Docs" (a file action, then SQL), what the engine must
    // then know of it, and the folders a browse shows. The disks hold folders a (id 0) and b (1) at
    // the root, c (2) in a; files root.exe (0) at the root, b1.txt (1) in b, c1.txt (2) in c.
    QTest::addColumn<QString>("fileAction");
    QTest::addColumn<QString>("contentSql");
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<int>("dropped");
    QTest::addColumn<QStringList>("docsFolders");
    QTest::addColumn<int>("docsHits");   // hits for "1.txt" in Docs' files
    QTest::addColumn<int>("docsCopies"); // copies of b1.txt a comparison finds on Docs

    const QStringList none;
    using P = vdBase::ContentProblem;
    // The two hits for "1.txt" are b1.txt and c1.txt; root.exe does not match.
    QTest::newRow("intact") << ""
                            << "" << int(P::None) << "" << 0 << intact() << 2 << 1;
    QTest::newRow("missing") << "remove"
                             << "" << int(P::Missing) << "" << 0 << none << 0 << 0;
    QTest::newRow("0 bytes") << "empty"
                             << "" << int(P::Empty) << "" << 0 << none << 0 << 0;
    QTest::newRow("cut short") << "half"
                               << "" << int(P::Damaged) << "" << 0 << none << 0 << 0;
    QTest::newRow("cut inside the header") << "header"
                                           << "" << int(P::Damaged) << "" << 0 << none << 0 << 0;
    QTest::newRow("a FIFO") << "fifo"
                            << "" << int(P::NotRegularFile) << "not a regular file" << 0 << none << 0 << 0;
    QTest::newRow("a folder") << "folder"
                              << "" << int(P::NotRegularFile) << "not a regular file" << 0 << none << 0 << 0;
    QTest::newRow("random bytes") << "random"
                                  << "" << int(P::NotDatabase) << "" << 0 << none << 0 << 0;
    // For a missing table the detail is the table's name, for a missing column it is table and
    // column joined by a dot.
    QTest::newRow("missing table") << ""
                                   << "DROP TABLE [detail];" << int(P::MissingTable) << "detail" << 0 << none
                                   << 0 << 0;
    // The view carries the expected name and columns, but its recursive part counts upwards
    // without end, so reading it to the last row would not finish. It has to be recognised as no
    // table before its rows are read.
    QTest::newRow("endless view in place of a table")
        << ""
        << "ALTER TABLE [folder] RENAME TO [folderRows]; CREATE VIEW [folder] AS WITH RECURSIVE [n]([i]) AS "
           "(SELECT 0 UNION ALL SELECT [i] + 1 FROM [n]) SELECT [folderRows].* FROM [n], [folderRows];"
        << int(P::MissingTable) << "folder" << 0 << none << 0 << 0;
    QTest::newRow("missing column") << ""
                                    << "ALTER TABLE [file] DROP COLUMN [size];" << int(P::MissingColumn)
                                    << "file.size" << 0 << none << 0 << 0;
    QTest::newRow("missing first column") << ""
                                          << "ALTER TABLE [folder] DROP COLUMN [id];" << int(P::MissingColumn)
                                          << "folder.id" << 0 << none << 0 << 0;
    // Dropped are the three files and folder c, four rows in all. No file is left to be found or
    // compared.
    QTest::newRow("dangling parents")
        << ""
        << "UPDATE [file] SET [parentId] = 9999; UPDATE [folder] SET [parentId] = 9999 WHERE [id] = 2;"
        << int(P::None) << "" << 4 << QStringList{"a", "b"} << 0 << 0;
    // 4294967296 is 2^32 and cut to an int becomes 0, the id of a, which would make the link look
    // sound. It must be taken as it stands: c is dropped and c1.txt with it, which makes two, and
    // b1.txt stays.
    QTest::newRow("parent past the int range")
        << ""
        << "UPDATE [folder] SET [parentId] = 4294967296 WHERE [id] = 2;" << int(P::None) << "" << 2
        << QStringList{"a", "b"} << 1 << 1;
    // Folder b is cut off and takes b1.txt with it: two rows dropped, one hit left (c1.txt) and no
    // copy of b1.txt.
    QTest::newRow("folder its own parent") << ""
                                           << "UPDATE [folder] SET [parentId] = 1 WHERE [id] = 1;"
                                           << int(P::None) << "" << 2 << QStringList{"a", "c"} << 1 << 0;
    // Folders a and c hold each other, so both go, along with c1.txt in c: three rows. b and
    // b1.txt are untouched.
    QTest::newRow("folder its own ancestor") << ""
                                             << "UPDATE [folder] SET [parentId] = 2 WHERE [id] = 0;"
                                             << int(P::None) << "" << 3 << QStringList{"b"} << 1 << 1;
    // One extra row for folder a and one for b1.txt. The extra rows are dropped, so hits and
    // copies stay as on an intact disk.
    QTest::newRow("duplicate ids") << ""
                                   << "INSERT INTO [folder] SELECT * FROM [folder] WHERE [id] = 0; "
                                      "INSERT INTO [file] SELECT * FROM [file] WHERE [id] = 1;"
                                   << int(P::None) << "" << 2 << intact() << 2 << 1;
    // The new row shares id 0 with root.exe but names b as its parent. An id may stand for one row
    // only, so a different parent does not save the second one.
    QTest::newRow("duplicate id under another parent")
        << ""
        << "INSERT INTO [file] SELECT 0, 1, 'stray.txt', '', 1, '', '', 0;" << int(P::None) << "" << 1
        << intact() << 2 << 1;
    // A null must not be read as 0, which is a real id. c has no parent and is dropped with
    // c1.txt, and b1.txt has no id, which makes three.
    QTest::newRow("nulls in the links")
        << ""
        << "UPDATE [folder] SET [parentId] = NULL WHERE [id] = 2; UPDATE [file] SET [id] = NULL "
           "WHERE [name] = 'b1.txt';"
        << int(P::None) << "" << 3 << QStringList{"a", "b"} << 0 << 0;
    // c still names a as its parent, but the range of a no longer covers it. Both directions of
    // the link have to agree, so c and c1.txt are dropped.
    QTest::newRow("nulls in the ranges")
        << ""
        << "UPDATE [folder] SET [firstFolder] = NULL, [foldersCount] = NULL WHERE [id] = 0;" << int(P::None)
        << "" << 2 << QStringList{"a", "b"} << 1 << 1;
}

void TestDamagedFiles::contentFileDamage()
{
    QFETCH(QString, fileAction);
    QFETCH(QString, contentSql);
    QFETCH(int, problem);
    QFETCH(QString, detail);
    QFETCH(int, dropped);
    QFETCH(QStringList, docsFolders);
    QFETCH(int, docsHits);
    QFETCH(int, docsCopies);

    Catalogue catalogue;
    IEngine& engine = *catalogue.engine;
    IGroupItem* top = addGroup(engine, nullptr, "Top");
    QVERIFY(top);
    // A fixed time, used for the files and again for the compared entry, so that name, size and
    // date agree.
    const QDateTime noon(QDate(2022, 6, 1), QTime(12, 0));
    const QList<Node> tree{folder("a", {folder("c", {file("c1.txt", 3, noon)})}),
                           folder("b", {file("b1.txt", 2, noon)}), fileWithDetails("root.exe", {"1.0"})};
    QVERIFY(addDisk(engine, top, "Docs", tree));
    QVERIFY(addDisk(engine, nullptr, "Loose", tree));
    catalogue.engine.reset();
    catalogue.base.reset();

    const QString path = catalogue.contentPath("Docs");
    damageFile(path, fileAction);
    if (!contentSql.isEmpty())
        execSql(path, contentSql);
    // The snapshot skips the FIFO and the folder rows' entry, since it lists regular files; the
    // other files of the catalogue are still compared.
    const QMap<QString, QByteArray> before = filesIn(catalogue.dir.path());

    catalogue.reopen();
    IEngine& reopened = *catalogue.engine;
    const QList<IDiskItem*> disks = disksOf(reopened);
    IDiskItem* docs = nullptr;
    IDiskItem* loose = nullptr;
    // The conditional yields the variable to assign to. Any disk not called "Docs" lands in loose,
    // which works because exactly two disks were added.
    for (IDiskItem* disk : disks)
        (disk->name() == "Docs" ? docs : loose) = disk;
    QVERIFY(docs && loose);

    // Listing the disks only looks whether the file is there.
    const ContentHealth listed = reopened.contentHealth(docs);
    // The content is looked into on first use, so at this point an empty or random file still
    // passes for present.
    QVERIFY(!listed.checked);
    QCOMPARE(listed.problem == vdBase::ContentProblem::Missing, fileAction == "remove");
    QCOMPARE(listed.path, path);

    // A search looks into the file first, skips it when it is missing or damaged, and never
    // reports a row the views do not show.
    QList<IDiskItem*> hitDisks;
    QVERIFY(searchFinishes(reopened, "1.txt", &hitDisks));
    // Dropped rows alone do not make a disk unusable: it is still searched for what is left.
    const bool unusable = problem != int(vdBase::ContentProblem::None);
    QCOMPARE(reopened.searcher()->skippedDisks(), unusable ? 1 : 0);
    QCOMPARE(int(hitDisks.count(docs)), docsHits);
    QCOMPARE(int(hitDisks.count(loose)), 2);

    // The search has done the check as a side effect, so the stored result is now complete. The
    // explicit check below must come to the same verdict.
    const ContentHealth found = reopened.contentHealth(docs);
    QVERIFY(found.checked);
    QCOMPARE(int(found.problem), problem);
    if (!detail.isEmpty())
        QCOMPARE(found.detail, detail);
    QCOMPARE(found.droppedRows, dropped);
    QCOMPARE(reopened.checkContentHealth(docs).problem, found.problem);

    // Browsing comes after the check and must agree with it. "Loose" shows that the damage to one
    // disk does not affect its neighbour.
    QCOMPARE(browse(reopened, docs), docsFolders);
    QCOMPARE(browse(reopened, loose), intact());

    // The comparison skips it as well.
    IComparer* comparer = reopened.comparer();
    // The comparer is emptied, given its entries and set to Listed before it starts. The entry
    // repeats the name, size and date of b1.txt, so one copy per usable disk is expected.
    comparer->setState(IComparer::Empty);
    IComparer::IEntry* entry = comparer->newEntry();
    entry->setName("b1.txt");
    entry->setSize(2);
    entry->setDateModify(noon);
    comparer->setState(IComparer::Listed);
    QSignalSpy compared(comparer, &IComparer::sig_finish);
    comparer->start();
    // Polled: the end may be reported from the compare thread before a wait would listen.
    QVERIFY(comparer->wait(20000));
    // Ending once matters as much as ending: a skipped disk must not make the comparer report its
    // finish twice.
    QCOMPARE(compared.count(), 1);
    QCOMPARE(comparer->skippedDisks(), unusable ? 1 : 0);
    QList<IDiskItem*> copiesOn;
    for (int i = 0; i < entry->itemCount(); ++i)
        copiesOn << entry->item(i)->disk();
    QCOMPARE(int(copiesOn.count(docs)), docsCopies);
    QCOMPARE(int(copiesOn.count(loose)), 1);

    // Nothing writes into a missing or damaged file.
    if (unusable) {
        // Id 0 exists as a folder and as a file in the tree that was stored, so the refusal is due
        // to the file's state and not to an unknown id.
        QVERIFY(!reopened.saveFolderNote(docs, 0));
        QVERIFY(!reopened.saveFileNote(docs, 0));
    }
    catalogue.engine.reset();
    catalogue.base.reset();
    QCOMPARE(filesIn(catalogue.dir.path()), before);
}

// How the catalogue file is damaged before it is opened again.
enum class Damage
{
    RandomBytes,
    CutShort,
    // Hits the index disk_parentId and leaves the table pages as they were.
    IndexPage,
    MissingTable,
    // Loses disk.note, which the tree does not depend on, so disks and groups are still listed.
    MissingColumn,
    // Loses group.parentId, by which groups are placed in the tree, so no group can be shown.
    MissingKeyColumn,
};
// Lets the test table keep the enum in a QVariant. The macro has to stand at global scope, after
// the type and before its use in addColumn and QFETCH.
Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(vdBase::Base::OpenState)

void TestDamagedFiles::damagedCatalogueIsReadOnly_data()
{
    using State = vdBase::Base::OpenState;
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<State>("state");
    // A fragment that the reported problem must contain, not its full text.
    QTest::addColumn<QString>("problem");
    // The root disks and groups still shown; "unchecked" where the damage decides.
    QTest::addColumn<QStringList>("rootItems");

    // A marker compared as a whole list. It differs from an empty list, which demands that nothing
    // is shown.
    const QStringList unchecked{"unchecked"};
    QTest::newRow("random bytes") << Damage::RandomBytes << State::NotADatabase << "file is not a database"
                                  << QStringList();
    QTest::newRow("cut short") << Damage::CutShort << State::Unreadable << "malformed" << QStringList();
    QTest::newRow("index page damaged") << Damage::IndexPage << State::Damaged << "Page" << unchecked;
    // Without the group table Top is gone, but the root disk "Loose" does not need it and stays.
    QTest::newRow("missing table") << Damage::MissingTable << State::MissingTable << "group"
                                   << QStringList{"Loose"};
    QTest::newRow("missing column") << Damage::MissingColumn << State::MissingColumn << "disk.note"
                                    << QStringList{"Loose", "Top"};
    QTest::newRow("missing key column")
        << Damage::MissingKeyColumn << State::MissingColumn << "group.parentId" << QStringList{"Loose"};
}

// Checks how the damage is classified, that what can still be read is shown, and that each kind of
// change is refused without a byte being written.
void TestDamagedFiles::damagedCatalogueIsReadOnly()
{
    QFETCH(Damage, damage);
    QFETCH(vdBase::Base::OpenState, state);
    QFETCH(QString, problem);
    QFETCH(QStringList, rootItems);

    Catalogue catalogue;
    IEngine& engine = *catalogue.engine;
    IGroupItem* top = addGroup(engine, nullptr, "Top");
    QVERIFY(top && addGroup(engine, top, "Sub"));
    const QList<Node> tree{folder("a", {file("a1.txt", 3)}), file("root.txt", 2)};
    QVERIFY(addDisk(engine, top, "Docs", tree, "note"));
    QVERIFY(addDisk(engine, nullptr, "Loose", tree));
    catalogue.engine.reset();
    catalogue.base.reset();

    const QString path = catalogue.dir.path() + "/Verdalo.db_";
    QFile file(path);
    switch (damage) {
    case Damage::RandomBytes: {
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray bytes(8192, 0);
        // The standard fixes the sequence of mt19937 for a given seed, so the bytes are the same
        // everywhere. The cast keeps the low 8 bits of each number.
        std::mt19937 random(7);
        for (char& byte : bytes)
            byte = char(random());
        file.write(bytes);
        file.close();
        break;
    }
    case Damage::CutShort:
        QVERIFY(file.resize(file.size() / 2));
        break;
    case Damage::IndexPage: {
        // The first byte of a b-tree page is its type; an impossible one fails the quick check.
        proBase::Connection db = proBase::openConnection(path, SQLITE_OPEN_READONLY);
        proBase::Statement st = proBase::prepare(
            db.get(), "SELECT [rootpage], (SELECT [page_size] FROM pragma_page_size) FROM sqlite_master "
                      "WHERE [name] = 'disk_parentId';");
        QVERIFY(st && sqlite3_step(st.get()) == SQLITE_ROW);
        const qint64 offset = (sqlite3_column_int64(st.get(), 0) - 1) * sqlite3_column_int64(st.get(), 1);
        // The statement has to go before its connection, and both before the file is opened for
        // writing.
        st.reset();
        db.reset();
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(offset));
        file.write("\x07");
        file.close();
        break;
    }
    case Damage::MissingTable:
        execSql(path, "DROP TABLE [group];");
        break;
    case Damage::MissingColumn:
        execSql(path, "ALTER TABLE [disk] DROP COLUMN [note];");
        break;
    case Damage::MissingKeyColumn:
        // SQLite refuses to drop a column that an index uses, so the index goes first.
        execSql(path, "DROP INDEX [group_parentId]; ALTER TABLE [group] DROP COLUMN [parentId];");
        break;
    }
    const QMap<QString, QByteArray> before = filesIn(catalogue.dir.path());

    catalogue.reopen();
    vdBase::Base& base = *catalogue.base;
    QCOMPARE(base.openState(), state);
    QVERIFY2(base.openProblem().contains(problem), qPrintable(base.openProblem()));
    QVERIFY(base.isReadOnly());
    // Read-only and readable are separate answers. With a damaged page or a missing table or
    // column the base can still be read; only the other two states rule that out.
    QCOMPARE(base.isReadable(),
             state != vdBase::Base::OpenState::NotADatabase && state != vdBase::Base::OpenState::Unreadable);

    // Disks come before groups, which is why the expected lists read "Loose", "Top".
    QStringList shown =
        namesOf(catalogue.engine->rootDiskIterator()) + namesOf(catalogue.engine->rootGroupIterator());
    if (rootItems != QStringList{"unchecked"})
        QCOMPARE(shown, rootItems);

    // Every change is refused, whatever could be read.
    IEngine& opened = *catalogue.engine;
    QVERIFY(!addGroup(opened, nullptr, "New"));
    QVERIFY(!addDisk(opened, nullptr, "Fresh", tree));
    for (IDiskItem* disk : disksOf(opened)) {
        // Notes are changed in memory before each attempt, so that a save that slipped through
        // would have something new to write and would show up in the byte comparison.
        disk->setNote("changed");
        QVERIFY(!opened.saveNoteOfDisk(disk));
        QVERIFY(!opened.saveDisk(disk));
        // Renaming and moving signal refusal by -1, whereas saving and deleting return false.
        QCOMPARE(opened.renameDisk(disk, "Renamed"), -1);
        QCOMPARE(opened.moveDisk(nullptr, disk), -1);
        // The damage may leave a disk without readable folders, so the note is tried only where
        // folder 0 is really there.
        if (opened.folderFirstFolder(disk, -1) == 0 && opened.folderAt(disk, 0)) {
            opened.folderAt(disk, 0)->setNote("changed");
            QVERIFY(!opened.saveFolderNote(disk, 0));
        }
        if (IFileItem* item = opened.fileAt(disk, 0)) {
            item->setNote("changed");
            QVERIFY(!opened.saveFileNote(disk, 0));
        }
        // Tried last, because the calls before it still need the disk.
        QVERIFY(!opened.deleteDisk(disk));
    }
    std::unique_ptr<Iterator<IGroupItem>> groups(opened.rootGroupIterator());
    for (groups->first(); groups->isValid(); groups->next()) {
        QCOMPARE(opened.moveGroup(nullptr, groups->current()), -1);
        QVERIFY(!opened.saveGroup(groups->current()));
        QVERIFY(!opened.deleteGroup(groups->current()));
    }
    // Required in each state, including those where nothing can be read: a search with no disks to
    // visit must still report its end.
    QVERIFY(searchFinishes(opened, "a"));

    catalogue.engine.reset();
    catalogue.base.reset();
    QCOMPARE(filesIn(catalogue.dir.path()), before);
}

void TestDamagedFiles::repeatedRowFoundOnce_data()
{
    QTest::addColumn<QString>("contentSql");
    QTest::addColumn<bool>("indexed");
    // Each kind of repeat is searched in both ways, by walking and through the index, since both
    // must filter the repeats.
    for (const bool indexed : {false, true}) {
        const char* how = indexed ? "index" : "walk";
        QTest::addRow("folder row twice, %s", how)
            << "INSERT INTO [folder] SELECT * FROM [folder] WHERE [name] = 'needle dir';" << indexed;
        QTest::addRow("file row twice, %s", how)
            << "INSERT INTO [file] SELECT * FROM [file] WHERE [name] = 'needle.txt';" << indexed;
        // The first INSERT doubles every folder row, and the second copies both "needle dir" rows,
        // leaving four of them. The files go the same way, so needle.txt also ends up four times.
        QTest::addRow("both thrice, %s", how)
            << "INSERT INTO [folder] SELECT * FROM [folder]; INSERT INTO [folder] SELECT * FROM [folder] "
               "WHERE [name] = 'needle dir'; INSERT INTO [file] SELECT * FROM [file];"
               "INSERT INTO [file] SELECT * FROM [file] WHERE [name] = 'needle.txt';"
            << indexed;
    }
}

void TestDamagedFiles::repeatedRowFoundOnce()
{
    QFETCH(QString, contentSql);
    QFETCH(bool, indexed);
    Catalogue catalogue;
    QVERIFY(addDisk(*catalogue.engine, nullptr, "Docs",
                    {folder("other", {file("a.txt")}), folder("needle dir", {file("needle.txt")})}));
    catalogue.engine.reset();
    catalogue.base.reset();
    execSql(catalogue.contentPath("Docs"), contentSql);
    catalogue.reopen();

    SearchOptions options;
    options.text = "needle";
    options.noDisks = true;
    // The repeats must collapse to one hit per item, with the same result for both values of
    // indexed.
    QCOMPARE(searchEvents(*catalogue.engine, options, indexed),
             QStringList({"Docs file: needle.txt", "Docs folder: needle dir", "finish"}));
}

// The catalogue keeps a disk's name and note in its own record, so a disk stays findable by them
// when its content file is of no use.
void TestDamagedFiles::unusableDiskFoundByItsRecord_data()
{
    // What is done to the content file of "Docs" (note "old scans"), what is searched, and whether
    // disks are left out; the hits expected.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("noDisks");
    QTest::addColumn<bool>("indexed");
    QTest::addColumn<QStringList>("hits");
    for (const bool indexed : {false, true}) {
        const char* how = indexed ? "index" : "walk";
        for (const char* damage : {"remove", "empty", "random", "missing table"}) {
            // The searched text differs in case from the stored name, and so does "Scans" from the
            // note, so the rows also require that case is ignored. The expected hit shows the text
            // that matched.
            QTest::addRow("%s, name, %s", damage, how)
                << damage << "DOCS" << false << indexed << QStringList{"Docs disk: Docs"};
            QTest::addRow("%s, note, %s", damage, how)
                << damage << "Scans" << false << indexed << QStringList{"Docs disk: old scans"};
            QTest::addRow("%s, disks left out, %s", damage, how)
                << damage << "docs" << true << indexed << QStringList{};
        }
    }
}

void TestDamagedFiles::unusableDiskFoundByItsRecord()
{
    QFETCH(QString, damage);
    QFETCH(QString, text);
    QFETCH(bool, noDisks);
    QFETCH(bool, indexed);
    QFETCH(QStringList, hits);
    Catalogue catalogue;
    // The stored docs.txt would match a search for "docs". Its absence from the expected hits
    // shows that nothing is taken from the unusable content file.
    QVERIFY(addDisk(*catalogue.engine, nullptr, "Docs", {file("docs.txt")}, "old scans"));
    QVERIFY(addDisk(*catalogue.engine, nullptr, "Loose", {file("a.txt")}));
    catalogue.engine.reset();
    catalogue.base.reset();
    const QString path = catalogue.contentPath("Docs");
    // damageFile() changes files as a whole, so a lost table has to be made by SQL.
    if (damage == "missing table")
        execSql(path, "DROP TABLE [folder];");
    else
        damageFile(path, damage);
    catalogue.reopen();

    SearchOptions options;
    options.text = text;
    options.noDisks = noDisks;
    QCOMPARE(searchEvents(*catalogue.engine, options, indexed), hits + QStringList{"finish"});
    // A hit on the record does not make up for the unread content, so the disk still counts as
    // skipped.
    QCOMPARE(catalogue.engine->searcher()->skippedDisks(), 1);
}

void TestDamagedFiles::detailTableDamage_data()
{
    // How the detail table alone is damaged, and what opens the content file first.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("problem");
    using P = vdBase::ContentProblem;
    // The first entry is either the word "page" or the SQL to run, and it is passed on as the
    // damage column.
    const QList<std::tuple<const char*, const char*, P>> damages{
        {"page", "a damaged page", P::Damaged},
        {"DROP TABLE [detail];", "missing table", P::MissingTable},
        {"ALTER TABLE [detail] DROP COLUMN [text];", "missing column", P::MissingColumn}};
    for (const auto& [damage, name, problem] : damages) {
        // Three kinds of damage times three ways in give nine rows. The verdict must not depend on
        // which operation is the first to open the file.
        for (const char* first : {"walk", "index", "compare"})
            QTest::addRow("%s, %s first", name, first) << damage << first << int(problem);
    }
}

// Neither the search nor the comparison asks for details; both look for b1.txt. The disk must be
// skipped all the same, which takes a check that covers the detail table too.
void TestDamagedFiles::detailTableDamage()
{
    QFETCH(QString, damage);
    QFETCH(QString, first);
    QFETCH(int, problem);
    Catalogue catalogue;
    const QDateTime noon(QDate(2022, 6, 1), QTime(12, 0));
    // Enough details to fill more than the root page of their table.
    QStringList details;
    // 400 texts of about 43 characters come to some 17,000 characters, several pages at SQLite's
    // default page size of 4096 bytes.
    for (int i = 0; i < 400; ++i)
        details << QString("Detail text number %1 of the setup program").arg(i);
    const QList<Node> tree{fileWithDetails("setup.exe", details), file("b1.txt", 2, noon)};
    QVERIFY(addDisk(*catalogue.engine, nullptr, "Docs", tree));
    QVERIFY(addDisk(*catalogue.engine, nullptr, "Loose", tree));
    catalogue.engine.reset();
    catalogue.base.reset();
    const QString path = catalogue.contentPath("Docs");
    if (damage == "page")
        damageTablePage(path, "detail");
    else
        execSql(path, damage);
    catalogue.reopen();

    IEngine& engine = *catalogue.engine;
    IDiskItem* docs = nullptr;
    std::unique_ptr<Iterator<IDiskItem>> disks(engine.rootDiskIterator());
    for (disks->first(); disks->isValid(); disks->next()) {
        if (disks->current()->name() == "Docs")
            docs = disks->current();
    }
    QVERIFY(docs);
    // Listing has not opened the content, so the operation below is truly the first to do so.
    QVERIFY(!engine.contentHealth(docs).checked);

    // The health check is reached through one operation per row; a second one here would find its
    // result already stored.
    if (first == "compare") {
        IComparer* comparer = engine.comparer();
        comparer->setState(IComparer::Empty);
        IComparer::IEntry* entry = comparer->newEntry();
        entry->setName("b1.txt");
        entry->setSize(2);
        entry->setDateModify(noon);
        comparer->setState(IComparer::Listed);
        comparer->start();
        QVERIFY(comparer->wait(20000));
        QCOMPARE(comparer->skippedDisks(), 1);
        // Found on the sound disk only.
        QCOMPARE(entry->itemCount(), 1);
        QCOMPARE(entry->item(0)->disk()->name(), QString("Loose"));
    } else {
        SearchOptions options;
        options.text = "b1.txt";
        // b1.txt is intact in the damaged file too, yet the hit must come from "Loose" alone.
        QCOMPARE(searchEvents(engine, options, first == "index"),
                 QStringList({"Loose file: b1.txt", "finish"}));
        QCOMPARE(engine.searcher()->skippedDisks(), 1);
    }
    const ContentHealth health = engine.contentHealth(docs);
    // The operation left its verdict behind, so reading the health now needs no further check.
    QVERIFY(health.checked);
    QCOMPARE(int(health.problem), problem);
}

// Runs on QCoreApplication, which gives the signal spies an event loop without needing a display.
// The moc output is included below because the Q_OBJECT class is declared in a source file and not
// in a header.
QTEST_GUILESS_MAIN(TestDamagedFiles)
#include "tst_damagedfiles.moc"
