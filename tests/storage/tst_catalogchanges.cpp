// The catalogue changes Base runs in one transaction: adding, moving, renaming and deleting groups
// and disks together with their parents' counts and the disks' content files.
#include "StorageFixtures.h"
#include "storage/ContentCheck.h"
#include "storage/ContentFileIntent.h"
#include "tests/Unprivileged.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTest>

#include <array>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vdBase;
using namespace proBase;

namespace {

// Every row of both catalogue tables, one line each, in id order.
QStringList catalogueRows(sqlite3* db)
{
    QStringList rows;
    // Both queries yield six columns, which the loop below counts on. The leading word keeps group
    // and disk lines apart: Top reads "group|1|-1|Top|1|1" in a fresh GroupTree.
    const char* const queries[] = {
        "SELECT 'group', [id], [parentId], [name], [groupsCount], [disksCount] FROM [group] ORDER BY [id];",
        "SELECT 'disk', [id], [parentId], [name], [size], [filesCount] FROM [disk] ORDER BY [id];"};
    for (const char* sql : queries) {
        Statement st = prepare(db, QString::fromLatin1(sql));
        while (st && sqlite3_step(st.get()) == SQLITE_ROW) {
            QStringList fields;
            for (int i = 0; i < 6; ++i)
                fields << columnText(st.get(), i);
            rows << fields.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// Every file below the folder with its bytes, by path relative to the folder.
QMap<QString, QByteArray> filesIn(const QString& folder)
{
    QMap<QString, QByteArray> files;
    // Looking into subfolders also catches files inside an obstacle such as "low.db.removing"; a
    // folder without files leaves no entry.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // A file that cannot be opened stays in the map under its name, with "?" for its bytes.
        files.insert(QDir(folder).relativeFilePath(path), f.open(QIODevice::ReadOnly) ? f.readAll() : "?");
    }
    return files;
}

// Reads a group back through Base itself: SQL gives only the parent's id, loadGroups lists that
// parent's groups, and the one with the wanted id is picked out. An unknown id returns a default
// row.
vdGroupData groupRow(Base& base, int id)
{
    Statement st =
        prepare(base.connection(), QStringLiteral("SELECT [parentId] FROM [group] WHERE [id]=%1;").arg(id));
    vdGroupData found;
    if (!st || sqlite3_step(st.get()) != SQLITE_ROW)
        return found;
    // The list holds rows the caller must delete, so the match is copied out before they go.
    QList<vdGroupData*> siblings;
    base.loadGroups(sqlite3_column_int(st.get(), 0), &siblings);
    for (const vdGroupData* g : std::as_const(siblings)) {
        if (g->id == id)
            found = *g;
    }
    qDeleteAll(siblings);
    return found;
}

// Returns -99 when there is no such row, which cannot be mistaken for -1, the root.
int parentOfDisk(Base& base, int id)
{
    Statement st =
        prepare(base.connection(), QStringLiteral("SELECT [parentId] FROM [disk] WHERE [id]=%1;").arg(id));
    return st && sqlite3_step(st.get()) == SQLITE_ROW ? sqlite3_column_int(st.get(), 0) : -99;
}

// Returns a writer already filled with the sample tree's three tables and finished, ready for
// addDisk, stageContent or replaceDiskContent.
std::unique_ptr<DiskContentWriter> sampleContent(Base& base)
{
    std::unique_ptr<DiskContentWriter> writer = base.createContentWriter();
    SampleTree().fill(writer.get());
    return writer;
}

// A catalogue with groups Top (1) > Mid (2) > Low (3) and Other (4), and disks "top" in Top,
// "mid1" and "mid2" in Mid, "low" in Low and "other" in Other, each with its content file.
struct GroupTree : TempCatalog
{
    // These rows serve as the parent and group arguments of later calls. Their ids are 1 to 4 in
    // the order they are added below, and the tests use those numbers directly.
    vdGroupData top = makeGroup(QStringLiteral("Top"));
    vdGroupData mid = makeGroup(QStringLiteral("Mid"));
    vdGroupData low = makeGroup(QStringLiteral("Low"));
    vdGroupData other = makeGroup(QStringLiteral("Other"));
    // A failed check inside the constructor could not end the test function, so the outcome is
    // kept here and the tests verify it before anything else.
    bool ok = false;

    GroupTree()
    {
        // addGroup returns the new id. Comparing it pins the numbering, and after a first failure
        // the && chain adds nothing more.
        ok = base->addGroup(&top, nullptr) == 1 && base->addGroup(&mid, &top) == 2;
        // The rows in memory are kept in step by hand with the counts in the catalogue, here and
        // for disksCount in the loop below.
        top.groupsCount = 1;
        ok = ok && base->addGroup(&low, &mid) == 3 && base->addGroup(&other, nullptr) == 4;
        mid.groupsCount = 1;
        const QList<QPair<QString, vdGroupData*>> disks = {
            {"top", &top}, {"mid1", &mid}, {"mid2", &mid}, {"low", &low}, {"other", &other}};
        // The order of the list fixes the disk ids: top 1, mid1 2, mid2 3, low 4, other 5.
        for (const auto& [name, group] : disks) {
            vdDiskData d = makeDisk(name);
            ok = ok && base->addDisk(&d, group, sampleContent(*base).get()) > 0;
            ++group->disksCount;
        }
    }
};

} // namespace

// Most tests here share one shape: build a GroupTree, take a snapshot of the catalogue rows and of
// the folder's files, run a change or force it to fail, then compare both. A change that fails
// must leave the two snapshots as they were, since a row and its content file have to agree.
class TestCatalogChanges : public QObject
{
    Q_OBJECT

private slots:
    void addKeepsParentCounts();
    void addDiskRefusals_data();
    void addDiskRefusals();
    void movesShiftCounts_data();
    void movesShiftCounts();
    void renameDiskMovesFileAndRow();
    void renameDiskUndoesFileWhenRowFails();
    void deleteDiskShiftsCountAndRemovesFile();
    void deleteGroupTakesEverythingBelow();
    void failedStepInGroupDeleteChangesNothing_data();
    void failedStepInGroupDeleteChangesNothing();
    void failedDiskDeleteChangesNothing();
    void interruptedChangesSettled_data();
    void interruptedChangesSettled();
    void interruptedUpdateSettled_data();
    void interruptedUpdateSettled();
    void updateReplacesContentAndRow();
    void runningChangeKeepsItsFiles_data();
    void runningChangeKeepsItsFiles();
    void addsGoOnAfterAnOddId_data();
    void addsGoOnAfterAnOddId();
    void stagedFileAgeDecides_data();
    void stagedFileAgeDecides();
    void permissionRefusals_data();
    void permissionRefusals();
};

// Checks the numbers the other tests start from, as read back from the catalogue: Top holds one
// group and one disk, Mid one group and two disks.
void TestCatalogChanges::addKeepsParentCounts()
{
    GroupTree c;
    QVERIFY(c.ok);
    QCOMPARE(groupRow(*c.base, 1).groupsCount, 1);
    QCOMPARE(groupRow(*c.base, 1).disksCount, 1);
    QCOMPARE(groupRow(*c.base, 2).groupsCount, 1);
    QCOMPARE(groupRow(*c.base, 2).disksCount, 2);
    QCOMPARE(groupRow(*c.base, 3).parentId, 2);
    QCOMPARE(groupRow(*c.base, 4).parentId, -1);
    QCOMPARE(parentOfDisk(*c.base, 2), 2);
    QList<vdFolderData*> folders;
    QList<vdFileData*> files;
    // Only the name is filled in, not the id: that is enough for loadAll to reach low.db.
    vdDiskData low = makeDisk("low");
    c.base->loadAll(&low, &folders, &files);
    // SampleTree's A, B and A1, and its three files.
    QCOMPARE(folders.size(), 3);
    QCOMPARE(files.size(), 3);
    qDeleteAll(folders);
    qDeleteAll(files);
}

void TestCatalogChanges::addDiskRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal");
    // Written ahead: the content goes to a staged file first (addStagedDisk), as a save on a
    // worker does; a refusal must take the staged file away too.
    QTest::addColumn<bool>("staged");
    // The third field picks the obstacle the test sets up. Where it is empty, the name alone must
    // be refused.
    const QList<std::array<const char*, 3>> cases = {
        {"name with a separator", "a/b", ""},
        {"name another disk has", "top", ""},
        {"content writer failed", "fresh", "writer"},
        {"group count refused", "fresh", "count"},
        {"catalogue read-only", "fresh", "readonly"},
        // Content files are never overwritten nor adopted, whatever the rows say.
        {"file that no row names", "stray", "stray"},
    };
    // The six cases run twice, adding directly and from a staged file, which makes twelve rows;
    // the suffix keeps their names apart.
    for (const bool staged : {false, true}) {
        for (const auto& [row, name, refusal] : cases)
            QTest::newRow(staged ? qPrintable(QString(row) + " (written ahead)") : row)
                << QString(name) << QString(refusal) << staged;
    }
}

// Runs an add that must fail and checks that it returns -1 and leaves the caller's row, the
// catalogue and the folder as they were.
void TestCatalogChanges::addDiskRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    QFETCH(bool, staged);
    GroupTree c;
    QVERIFY(c.ok);
    std::unique_ptr<DiskContentWriter> content = sampleContent(*c.base);
    if (refusal == "writer")
        content->nextFolder(&SampleTree().folders[0]); // after finish(): no statement to run
    else if (refusal == "count")
        QVERIFY(execute(c.base->connection(), "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON [group] "
                                              "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    else if (refusal == "readonly")
        QVERIFY(execute(c.base->connection(), "PRAGMA query_only = ON;"));
    // Placed before the snapshot below, so the stray file counts as part of what must survive,
    // with its bytes.
    if (refusal == "stray") {
        QFile stray(c.base->contentPath(name));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.write("not ours");
    }
    const QStringList rows = catalogueRows(c.base->connection());
    const QMap<QString, QByteArray> files = filesIn(c.basePath);

    // No group has the id 77 and no disk the id 55, so a value written into the row before the
    // refusal would show in the checks at the end.
    vdDiskData d = makeDisk(name, 77);
    d.id = 55;
    if (staged) {
        // A failed writer and a name with a separator are already refused while staging and leave
        // no staged file. The other four cases stage well and fail only in addStagedDisk, which
        // must return -1 either way.
        const bool stageable = refusal != "writer" && !name.contains('/');
        QCOMPARE(c.base->stageContent(content.get(), name), stageable);
        QCOMPARE(QFileInfo::exists(c.base->stagedContentPath(name)), stageable);
        QCOMPARE(c.base->addStagedDisk(&d, &c.mid), -1);
    } else {
        QCOMPARE(c.base->addDisk(&d, &c.mid, content.get()), -1);
    }
    QCOMPARE(d.id, 55);
    QCOMPARE(d.parentId, 77);
    QCOMPARE(catalogueRows(c.base->connection()), rows);
    QCOMPARE(filesIn(c.basePath), files);
}

void TestCatalogChanges::movesShiftCounts_data()
{
    QTest::addColumn<bool>("disk");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to"); // 0: the root
    // All four rows take something out of Mid (2): the disk rows move mid1, the group rows move
    // Low (3).
    QTest::newRow("disk to a sibling group") << true << 2 << 4;
    QTest::newRow("disk to the root") << true << 2 << 0;
    QTest::newRow("group to another group") << false << 2 << 4;
    QTest::newRow("group to the root") << false << 2 << 0;
}

// Moves a disk or a group and checks its new parent and both counts. For "disk to a sibling group"
// Mid goes from two disks to one and Other from one to two; for "group to another group" Mid goes
// from one sub-group to none and Other from none to one.
void TestCatalogChanges::movesShiftCounts()
{
    QFETCH(bool, disk);
    QFETCH(int, from);
    QFETCH(int, to);
    GroupTree c;
    QVERIFY(c.ok);
    // Taken from the catalogue, so the differences checked below start from the stored counts.
    const vdGroupData source = groupRow(*c.base, from);
    // The root has no row: the target stays a default value that is not used, and a null pointer
    // is passed instead.
    const vdGroupData target = to ? groupRow(*c.base, to) : vdGroupData();
    // A pointer to the member that should change lets one set of checks serve disks and groups
    // alike.
    const qint32 vdGroupData::*count = disk ? &vdGroupData::disksCount : &vdGroupData::groupsCount;
    if (disk) {
        vdDiskData moved = makeDisk("mid1", from);
        moved.id = 2;
        QVERIFY(c.base->moveDisk(&moved, &source, to ? &target : nullptr));
        // At the root the parent id is -1; the 0 in the data rows is only the test's own mark for
        // it.
        QCOMPARE(moved.parentId, to ? to : -1);
        QCOMPARE(parentOfDisk(*c.base, 2), to ? to : -1);
    } else {
        vdGroupData moved = groupRow(*c.base, 3);
        QVERIFY(c.base->moveGroup(&moved, &source, to ? &target : nullptr));
        QCOMPARE(moved.parentId, to ? to : -1);
        QCOMPARE(groupRow(*c.base, 3).parentId, to ? to : -1);
    }
    QCOMPARE(groupRow(*c.base, from).*count, source.*count - 1);
    if (to)
        QCOMPARE(groupRow(*c.base, to).*count, target.*count + 1);

    // A refused move changes neither row nor counts.
    QVERIFY(execute(c.base->connection(), "PRAGMA query_only = ON;"));
    const QStringList rows = catalogueRows(c.base->connection());
    // The way back is tried as a disk move in the group rows too, where mid1 never left Mid; what
    // counts is that the read-only catalogue refuses it and that the caller's parentId stays as
    // set here.
    vdDiskData back = makeDisk("mid1", to ? to : -1);
    back.id = 2;
    const vdGroupData now = groupRow(*c.base, from);
    QVERIFY(!c.base->moveDisk(&back, to ? &target : nullptr, &now));
    QCOMPARE(back.parentId, to ? to : -1);
    QCOMPARE(catalogueRows(c.base->connection()), rows);
}

// Renames the disk "low" and expects its file to follow with the same bytes, then tries names that
// are taken and a change of case.
void TestCatalogChanges::renameDiskMovesFileAndRow()
{
    GroupTree c;
    QVERIFY(c.ok);
    const QByteArray bytes = filesIn(c.basePath).value("low.db");
    // The row carries the new name and the id of "low"; the old name goes in as the second
    // argument of renameDisk.
    vdDiskData d = makeDisk(QString::fromUtf8("Низ"), 3);
    d.id = 4;
    QVERIFY(c.base->renameDisk(&d, "low"));
    QVERIFY(!QFile::exists(c.basePath + "low.db"));
    QCOMPARE(filesIn(c.basePath).value(QString::fromUtf8("Низ.db")), bytes);
    QList<vdDiskData*> disks;
    c.base->loadDisks(3, &disks);
    QCOMPARE(disks.size(), 1);
    QCOMPARE(disks[0]->name, d.name);
    qDeleteAll(disks);
    // A name another file already has is refused with nothing moved.
    const QMap<QString, QByteArray> files = filesIn(c.basePath);
    // Both names belong to disks in other groups than Low: a name must be free in the whole
    // catalogue, not just within the group.
    for (const char* taken : {"top", "mid1"}) {
        vdDiskData clash = makeDisk(taken, 3);
        clash.id = 4;
        QVERIFY(!c.base->renameDisk(&clash, d.name));
        QCOMPARE(filesIn(c.basePath), files);
    }
    // A change of case alone meets only the disk's own file.
    vdDiskData lower = makeDisk(QString::fromUtf8("низ"), 3);
    lower.id = 4;
    QVERIFY(c.base->renameDisk(&lower, d.name));
    QCOMPARE(filesIn(c.basePath).value(QString::fromUtf8("низ.db")), bytes);
}

void TestCatalogChanges::renameDiskUndoesFileWhenRowFails()
{
    GroupTree c;
    QVERIFY(c.ok);
    // The file could be renamed without trouble, but the disk row cannot change. low.db must
    // therefore end up under its old name, or the row would point at a file that is gone.
    QVERIFY(execute(c.base->connection(), "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON [disk] "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    const QStringList rows = catalogueRows(c.base->connection());
    const QMap<QString, QByteArray> files = filesIn(c.basePath);
    vdDiskData d = makeDisk("renamed", 3);
    d.id = 4;
    QVERIFY(!c.base->renameDisk(&d, "low"));
    QCOMPARE(catalogueRows(c.base->connection()), rows);
    QCOMPARE(filesIn(c.basePath), files);
}

// Deletes one of Mid's two disks: the row and the file go, and the parent's count falls from 2 to
// 1.
void TestCatalogChanges::deleteDiskShiftsCountAndRemovesFile()
{
    GroupTree c;
    QVERIFY(c.ok);
    vdDiskData d = makeDisk("mid2", 2);
    d.id = 3;
    QVERIFY(c.base->deleteDisk(&d, &c.mid));
    QCOMPARE(groupRow(*c.base, 2).disksCount, 1);
    // The helper's value for a row that does not exist.
    QCOMPARE(parentOfDisk(*c.base, 3), -99);
    QVERIFY(!QFile::exists(c.basePath + "mid2.db"));
    QCOMPARE(filesIn(c.basePath).size(), 5); // the catalogue and four content files
}

void TestCatalogChanges::deleteGroupTakesEverythingBelow()
{
    GroupTree c;
    QVERIFY(c.ok);
    // Despite its name this is Top, the parent of Mid, whose groupsCount the deletion has to
    // lower.
    vdGroupData root = groupRow(*c.base, 1);
    // Mid with Low below it: three disks. Its parent Top loses one sub-group.
    QCOMPARE(c.base->deleteGroup(&c.mid, &root), 3);
    QCOMPARE(groupRow(*c.base, 1).groupsCount, 0);
    QCOMPARE(groupRow(*c.base, 1).disksCount, 1);
    // A group line ends in its group and disk counts. The disk lines end in 0|0, as makeDisk sets
    // neither size nor file count.
    QCOMPARE(catalogueRows(c.base->connection()), QStringList({"group|1|-1|Top|0|1", "group|4|-1|Other|0|1",
                                                               "disk|1|1|top|0|0", "disk|5|4|other|0|0"}));
    // The map sorts its keys by character code, so the capital V comes before the lower-case
    // names.
    QCOMPARE(filesIn(c.basePath).keys(), QStringList({"Verdalo.db_", "other.db", "top.db"}));
    // A root group: no parent count to write.
    QCOMPARE(c.base->deleteGroup(&c.other, nullptr), 1);
    QCOMPARE(filesIn(c.basePath).keys(), QStringList({"Verdalo.db_", "top.db"}));
}

void TestCatalogChanges::failedStepInGroupDeleteChangesNothing_data()
{
    QTest::addColumn<QString>("setup");
    // Each failure strikes after the first group's disks and rows are already gone in the
    // transaction and its content files moved aside.
    QTest::newRow("last content file cannot move aside") << "obstacle";
    QTest::newRow("last disk rows refuse deletion") << "disk trigger";
    QTest::newRow("last group row refuses deletion") << "group trigger";
    QTest::newRow("parent count refused") << "count trigger";
}

// Deletes Mid with Low below it while one late step is blocked. Rows and files must come back, and
// the same deletion must work once the obstacle is gone.
void TestCatalogChanges::failedStepInGroupDeleteChangesNothing()
{
    QFETCH(QString, setup);
    GroupTree c;
    QVERIFY(c.ok);
    sqlite3* db = c.base->connection();
    if (setup == "obstacle") {
        // A non-empty folder at the side name: no rename can replace it, not even as root.
        QVERIFY(QDir().mkpath(c.basePath + "low.db.removing"));
        // This file makes the folder non-empty, and it also appears in the snapshot, so the failed
        // deletion must leave it alone as well.
        QFile blocker(c.basePath + "low.db.removing/keep");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else if (setup == "disk trigger") {
        // Group 3 is Low: the rows of mid1 and mid2 may go, and only that of "low" is refused.
        QVERIFY(execute(db, "CREATE TEMP TRIGGER refuse BEFORE DELETE ON [disk] WHEN old.[parentId] = 3 "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    } else if (setup == "group trigger") {
        QVERIFY(execute(db, "CREATE TEMP TRIGGER refuse BEFORE DELETE ON [group] WHEN old.[id] = 3 "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    } else {
        QVERIFY(execute(db, "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON [group] "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    }
    // Taken after the obstacle is in place, so the obstacle belongs to the state that must be
    // kept.
    const QStringList rows = catalogueRows(db);
    const QMap<QString, QByteArray> files = filesIn(c.basePath);
    // Four groups and five disks. Without this check two empty lists would also compare equal.
    QCOMPARE(rows.size(), 9);

    vdGroupData top = groupRow(*c.base, 1);
    QCOMPARE(c.base->deleteGroup(&c.mid, &top), -1);
    QCOMPARE(catalogueRows(db), rows);
    QCOMPARE(filesIn(c.basePath), files);
    // The catalogue is usable afterwards: no transaction was left open.
    QVERIFY(execute(db, "DROP TRIGGER IF EXISTS refuse;"));
    // Does nothing in the trigger rows, where the folder was never made.
    QDir(c.basePath + "low.db.removing").removeRecursively();
    // Three disks went: mid1, mid2 and low.
    QCOMPARE(c.base->deleteGroup(&c.mid, &top), 3);
}

void TestCatalogChanges::failedDiskDeleteChangesNothing()
{
    GroupTree c;
    QVERIFY(c.ok);
    // A non-empty folder at the side name keeps top.db from being moved aside. Its inner "x" is a
    // folder too, so the file snapshot does not list it.
    QVERIFY(QDir().mkpath(c.basePath + "top.db.removing/x"));
    const QStringList rows = catalogueRows(c.base->connection());
    const QMap<QString, QByteArray> files = filesIn(c.basePath);
    vdDiskData d = makeDisk("top", 1);
    d.id = 1;
    QVERIFY(!c.base->deleteDisk(&d, &c.top));
    QCOMPARE(catalogueRows(c.base->connection()), rows);
    QCOMPARE(filesIn(c.basePath), files);
}

void TestCatalogChanges::interruptedChangesSettled_data()
{
    // What a process killed in the middle of a change leaves in the base folder: a note announcing
    // the change, files under side names. The next opening must find the folder as the committed
    // rows describe it.
    QTest::addColumn<QString>("note");      // the announcing note; empty for none
    QTest::addColumn<QStringList>("moves"); // renames done before the kill: from, to, from, to...
    QTest::addColumn<QStringList>("extra"); // files the change created
    // No row is named "ghost", so the note marks its files as leftovers of an add that never
    // landed, and they must go.
    QTest::newRow("add before its row landed")
        << "add\nghost\n"
        << QStringList() << QStringList{"ghost.db", "ghost.db-journal"};
    // These staged files are brand new and still go at once, because the note names them. Without
    // a note it is their age that decides, as in stagedFileAgeDecides.
    QTest::newRow("add killed while writing ahead")
        << "add\nghost\n"
        << QStringList() << QStringList{"ghost.db.saving", "ghost.db.saving-journal"};
    // The row "low" exists, so the add did land: its file stays and only the note goes.
    QTest::newRow("add whose row landed") << "add\nlow\n" << QStringList() << QStringList();
    // The row still says "low", so new.db has to go back to low.db.
    QTest::newRow("rename before its row landed") << "rename\nlow\nnew\n"
                                                  << QStringList{"low.db", "new.db"} << QStringList();
    // The other direction: the row already has the new name "low" while the file stands under
    // "old", so the file must be brought forward.
    QTest::newRow("rename whose row landed") << "rename\nold\nlow\n"
                                             << QStringList{"low.db", "old.db"} << QStringList();
    QTest::newRow("rename whose file never moved") << "rename\nlow\nnew\n" << QStringList() << QStringList();
    // A deletion leaves no note; the side name tells enough. With a row "low" the file returns to
    // low.db, and without a row, as for "gone" in the next case, it is deleted.
    QTest::newRow("deletion rolled back") << "" << QStringList{"low.db", "low.db.removing"} << QStringList();
    QTest::newRow("deletion that landed") << "" << QStringList() << QStringList{"gone.db.removing"};
    QTest::newRow("note never finished") << "" << QStringList() << QStringList{"Verdalo.db_.pending.new"};
    // A name that leads out of the base folder must not be acted on. The note itself still has to
    // disappear.
    QTest::newRow("note of nonsense") << "rename\n../top\nx\n" << QStringList() << QStringList();
}

// Recreates by hand what a killed change leaves behind, reopens the catalogue and expects the
// folder exactly as it was before.
void TestCatalogChanges::interruptedChangesSettled()
{
    QFETCH(QString, note);
    QFETCH(QStringList, moves);
    QFETCH(QStringList, extra);
    GroupTree c;
    QVERIFY(c.ok);
    // Taken while the tree is whole. Any note, side file or wrong name left after the reopening
    // shows as a difference from it.
    const QMap<QString, QByteArray> settled = filesIn(c.basePath);
    // The catalogue is closed before its files are touched, so the leftovers are first met by the
    // next opening.
    c.base.reset();
    if (!note.isEmpty()) {
        QFile file(c.basePath + "Verdalo.db_.pending");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(note.toUtf8());
    }
    // Takes the list in pairs, from and to.
    for (int i = 0; i + 1 < moves.size(); i += 2)
        QVERIFY(QFile::rename(c.basePath + moves[i], c.basePath + moves[i + 1]));
    for (const QString& name : extra) {
        QFile file(c.basePath + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("left over");
    }

    // The settling happens while the new Base is built; nothing else is called before the folder
    // is compared.
    c.reopen();
    QCOMPARE(c.base->openState(), Base::OpenState::Healthy);
    QCOMPARE(filesIn(c.basePath), settled);
    QVERIFY(c.base->unclaimedContentFiles().isEmpty());
}

void TestCatalogChanges::interruptedUpdateSettled_data()
{
    // Each moment an update of "low" can be killed at: what stands in the base folder, and whether
    // the new row had landed. The next opening must leave the content the committed row describes.
    QTest::addColumn<bool>("rowLanded");
    QTest::addColumn<QStringList>("files"); // "name=old" or "name=new"; low.db is old unless named
    QTest::addColumn<bool>("newContent");
    QTest::newRow("announced") << false << QStringList() << false;
    QTest::newRow("written ahead") << false << QStringList{"low.db.saving=new", "low.db.saving-journal=new"}
                                   << false;
    QTest::newRow("old content linked aside")
        << false << QStringList{"low.db.saving=new", "low.db.replaced=old"} << false;
    // low.db already holds the new bytes, but the row is the old one, so the old content must come
    // back from low.db.replaced.
    QTest::newRow("new content in place, row not landed")
        << false << QStringList{"low.db=new", "low.db.replaced=old"} << false;
    // The files are the same as in the case above; only the catalogue row differs. The row
    // therefore has to decide whether the new content stays or the old one returns.
    QTest::newRow("row landed") << true << QStringList{"low.db=new", "low.db.replaced=old"} << true;
    QTest::newRow("row landed, side file gone") << true << QStringList{"low.db=new"} << true;
}

// Lays out the files of one moment in an update of "low", with a note announcing it, and checks
// which content the next opening keeps.
void TestCatalogChanges::interruptedUpdateSettled()
{
    QFETCH(bool, rowLanded);
    QFETCH(QStringList, files);
    QFETCH(bool, newContent);
    GroupTree c;
    QVERIFY(c.ok);
    QList<vdDiskData*> lows;
    c.base->loadDisks(c.low.id, &lows);
    QCOMPARE(lows.size(), 1);
    // Copied before the loaded rows are deleted.
    vdDiskData updated = *lows.first();
    qDeleteAll(lows);
    // The changed count and date make this row differ from the stored one, so the mark written
    // into the note below belongs to the new row and not to the old.
    updated.filesCount += 1;
    updated.dateModify = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    if (rowLanded)
        QVERIFY(c.base->updateDisk(&updated));
    c.base.reset();
    // Read after the row update, which changes the catalogue file too, so that only low.db remains
    // to be adjusted for the expected state.
    QMap<QString, QByteArray> expected = filesIn(c.basePath);
    const QByteArray oldBytes = expected.value("low.db");
    const QByteArray newBytes = "new content";
    QFile note(c.basePath + "Verdalo.db_.pending-update");
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.write("update\nlow\n" + Base::updateMark(updated).toUtf8() + "\n");
    // Closed by hand: the object lives until the end of the test, and unwritten bytes would be
    // missing when the catalogue reopens.
    note.close();
    // Splits "low.db=new" into a file name and the choice of bytes. Opening for writing empties an
    // existing low.db first.
    for (const QString& entry : files) {
        const QStringList parts = entry.split('=');
        QFile file(c.basePath + parts.at(0));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(parts.at(1) == "new" ? newBytes : oldBytes);
    }

    c.reopen();
    QCOMPARE(c.base->openState(), Base::OpenState::Healthy);
    // Only low.db may differ. The note and the side files are not in the map, so they must be
    // gone.
    expected.insert("low.db", newContent ? newBytes : oldBytes);
    QCOMPARE(filesIn(c.basePath), expected);
    QVERIFY(c.base->unclaimedContentFiles().isEmpty());
}

// Replaces the content of "low" with an empty one, then tries a second replacement that the
// catalogue refuses.
void TestCatalogChanges::updateReplacesContentAndRow()
{
    GroupTree c;
    QVERIFY(c.ok);
    QList<vdDiskData*> lows;
    c.base->loadDisks(c.low.id, &lows);
    QCOMPARE(lows.size(), 1);
    vdDiskData row = *lows.first();
    qDeleteAll(lows);
    const QMap<QString, QByteArray> before = filesIn(c.basePath);

    // An empty content: the file and the row's counts change together.
    std::unique_ptr<DiskContentWriter> empty = c.base->createContentWriter();
    row.filesCount = 0;
    row.foldersCount = 0;
    row.size = 0;
    row.label = QStringLiteral("NEW");
    QVERIFY(c.base->replaceDiskContent(&row, empty.get()));
    // Starting from -1 tells a count of zero from a call that set nothing.
    int folders = -1;
    int files = -1;
    c.base->countContentRows(&row, &folders, &files);
    QCOMPARE(files, 0);
    QCOMPARE(folders, 0);
    QVERIFY(filesIn(c.basePath).value("low.db") != before.value("low.db"));
    QCOMPARE(filesIn(c.basePath).keys(), before.keys()); // nothing beside it

    // A refused row (read-only catalogue): neither the row nor the file changes.
    const QMap<QString, QByteArray> updated = filesIn(c.basePath);
    const QStringList rows = catalogueRows(c.base->connection());
    proBase::execute(c.base->connection(), "PRAGMA query_only = ON;");
    std::unique_ptr<DiskContentWriter> again = sampleContent(*c.base);
    // The stored count is 0 by now, so a 9 that reached the catalogue would show in the rows
    // compared below.
    row.filesCount = 9;
    QVERIFY(!c.base->replaceDiskContent(&row, again.get()));
    proBase::execute(c.base->connection(), "PRAGMA query_only = OFF;");
    QCOMPARE(filesIn(c.basePath), updated);
    QCOMPARE(catalogueRows(c.base->connection()), rows);
}

void TestCatalogChanges::runningChangeKeepsItsFiles_data()
{
    // A change still at work in another process: an opening meanwhile must leave its files alone,
    // and settle them only once that process is gone.
    QTest::addColumn<QString>("change");     // "add" or "rename"
    QTest::addColumn<QStringList>("during"); // the files while the writer lives
    QTest::addColumn<QStringList>("after");  // the files once it died without finishing
    // During the add low.db stands untouched beside the new busy.db. Afterwards busy.db goes, as
    // no row names it.
    QTest::newRow("add") << "add" << QStringList{"busy.db", "low.db"} << QStringList{"low.db"};
    // The row keeps the name "low", so the file stays at its new name while the writer lives and
    // returns once it is gone.
    QTest::newRow("rename") << "rename" << QStringList{"renamed.db"} << QStringList{"low.db"};
}

// Uses three processes: a writer that holds its change open, an opener that opens the catalogue
// meanwhile, and the test itself, which looks at the folder. The checks wait until both children
// have ended, because a failed check returns at once and would leave the writer waiting.
void TestCatalogChanges::runningChangeKeepsItsFiles()
{
    QFETCH(QString, change);
    QFETCH(QStringList, during);
    QFETCH(QStringList, after);
    GroupTree c;
    QVERIFY(c.ok);
    auto contentFiles = [&c] {
        QStringList names = QDir(c.basePath).entryList({"busy.db", "low.db", "renamed.db"}, QDir::Files);
        names.sort();
        return names;
    };
    // Through the first pipe the writer reports that its change is under way; through the second
    // the test lets it end.
    int ready[2];
    int finish[2];
    QVERIFY(::pipe(ready) == 0 && ::pipe(finish) == 0);
    // The child inherits the open catalogue and the temporary folder's object. It leaves by _exit,
    // which runs no destructors, so it neither deletes the folder nor finishes the announced
    // change.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The writer: announces its change, touches the file and waits with the change open.
        ContentFileIntent intent(c.basePath);
        bool ok = false;
        if (change == QLatin1String("add")) {
            QFile file(c.basePath + "busy.db");
            ok = intent.announceAdd("busy") && file.open(QIODevice::WriteOnly) && file.write("new") == 3;
        } else {
            ok = intent.announceRename("low", "renamed") &&
                 QFile::rename(c.basePath + "low.db", c.basePath + "renamed.db");
        }
        const char answer = ok ? 'y' : 'n';
        char go = 0;
        // The read holds the writer here, alive with its change open, until the test sends a byte.
        if (::write(ready[1], &answer, 1) != 1 || ::read(finish[0], &go, 1) != 1)
            ::_exit(3);
        ::_exit(0); // killed: the note stays behind
    }
    ::close(ready[1]);
    ::close(finish[0]);
    char answer = 0;
    // Waits for the writer's answer, so the catalogue is not opened before the note and the file
    // are in place.
    const bool started = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    // Another process opens the catalogue while the change runs.
    const pid_t opener = started ? ::fork() : -1;
    if (opener == 0) {
        Base other(c.basePath);
        ::_exit(other.openState() == Base::OpenState::Healthy ? 0 : 4);
    }
    // Keeps -1 if no opener ran, which the check below does not take for a normal exit.
    int openerStatus = -1;
    if (opener > 0)
        ::waitpid(opener, &openerStatus, 0);
    // Looked at before the writer is released: this is what the opener left alone.
    const QStringList whileRunning = contentFiles();
    (void)::write(finish[1], "x", 1);
    int status = -1;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(finish[1]);
    QVERIFY(started);
    QVERIFY(WIFEXITED(openerStatus) && WEXITSTATUS(openerStatus) == 0);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QCOMPARE(whileRunning, during);
    // The writer is dead but nothing has opened the catalogue since, so its one note must still be
    // there.
    QCOMPARE(QDir(c.basePath).entryList({"Verdalo.db_.pending*"}, QDir::Files).size(), 1);

    // With the writer gone, this opening must settle the change and remove the note.
    c.reopen();
    QCOMPARE(contentFiles(), after);
    QVERIFY(QDir(c.basePath).entryList({"Verdalo.db_.pending*"}, QDir::Files).isEmpty());
}

void TestCatalogChanges::addsGoOnAfterAnOddId_data()
{
    // A disk row another program left with an id no add would hand out.
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("firstNewId");
    // The id after 2147483647 does not fit an int, so the add has to take a free low one: 1, once
    // the test has deleted disk 1.
    QTest::newRow("top of the int range") << "2147483647" << 1;
    // Here ids 1 to 5 are in use, which makes 6 the first free one.
    QTest::newRow("top of the int range, low ids taken") << "2147483647" << 6;
    QTest::newRow("above the int range") << "2147483648" << 6;
    QTest::newRow("text") << "'seven'" << 6;
    // The first add still gets the last id of the range; the second has nothing above it and must
    // find another that is free.
    QTest::newRow("just below the top") << "2147483646" << 2147483647;
}

// Plants the odd row with plain SQL, since addDisk picks the ids itself, then adds two disks and
// checks that both get usable ids.
void TestCatalogChanges::addsGoOnAfterAnOddId()
{
    QFETCH(QString, id);
    QFETCH(int, firstNewId);
    GroupTree c; // disks 1 to 5
    QVERIFY(c.ok);
    if (firstNewId == 1)
        QVERIFY(execute(c.base->connection(), "DELETE FROM [disk] WHERE [id] = 1;"));
    QVERIFY(
        execute(c.base->connection(),
                QString("INSERT INTO [disk] ([id], [parentId], [name]) VALUES (%1, -1, 'odd');").arg(id)));
    // Reopened so that the new Base meets the odd row as one already in the catalogue.
    c.reopen();
    vdDiskData first = makeDisk("first");
    vdDiskData second = makeDisk("second");
    const int firstId = c.base->addDisk(&first, nullptr, sampleContent(*c.base).get());
    const int secondId = c.base->addDisk(&second, nullptr, sampleContent(*c.base).get());
    QCOMPARE(firstId, firstNewId);
    // An id that ran over the int range would turn up negative, hence the test for more than zero.
    QVERIFY(firstId > 0 && secondId > 0 && secondId != firstId);
    QVERIFY(QFile::exists(c.basePath + "first.db") && QFile::exists(c.basePath + "second.db"));
}

void TestCatalogChanges::stagedFileAgeDecides_data()
{
    // Another copy of the program may be writing a staged file; only one left an hour is abandoned.
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("kept");
    // Ages of 3570 and 3630 seconds: thirty seconds to either side of the limit leave room for a
    // slow run.
    QTest::newRow("just inside the hour") << 3600 - 30 << true;
    QTest::newRow("just past the hour") << 3600 + 30 << false;
}

// Writes a staged file, sets its times back and reopens. No note and no disk row name it, so its
// age is all that differs between the two rows.
void TestCatalogChanges::stagedFileAgeDecides()
{
    QFETCH(int, ageSeconds);
    QFETCH(bool, kept);
    TempCatalog c;
    const QString staged = c.basePath + "Big.db.saving";
    {
        // The inner block closes the file before its times are set; a later write would make it
        // new again.
        QFile file(staged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("pages") == 5);
    }
    struct timespec times[2];
    QVERIFY(::clock_gettime(CLOCK_REALTIME, &times[0]) == 0);
    times[0].tv_sec -= ageSeconds;
    // The first entry is the access time, the second the modification time; both go back by the
    // same span.
    times[1] = times[0];
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(staged).constData(), times, 0) == 0);
    c.reopen();
    QCOMPARE(QFile::exists(staged), kept);
}

void TestCatalogChanges::permissionRefusals_data()
{
    QTest::addColumn<QString>("denied"); // "catalogue" (write-protected), "folder" (read-only), "content"
    QTest::newRow("write-protected catalogue") << "catalogue";
    QTest::newRow("read-only base folder") << "folder";
    QTest::newRow("unreadable content file") << "content";
}

void TestCatalogChanges::permissionRefusals()
{
    // Root passes over permission bits, so these refusals can only be seen as an ordinary user.
    VERDALO_NEEDS_UNPRIVILEGED();
    QFETCH(QString, denied);
    GroupTree c;
    QVERIFY(c.ok);
    const QStringList rows = catalogueRows(c.base->connection());
    // Closed first, because a file already open keeps its access whatever its permissions become.
    c.base.reset();
    const QString catalogue = c.basePath + QLatin1String(Base::catalogFileName);
    const auto readWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // "folder" leaves the files readable but lets none be created or removed. "content" takes away
    // only the right to read low.db, so the catalogue itself is not affected.
    if (denied == QLatin1String("catalogue"))
        QVERIFY(QFile::setPermissions(catalogue, QFileDevice::ReadOwner));
    else if (denied == QLatin1String("folder"))
        QVERIFY(QFile::setPermissions(c.basePath, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    else
        QVERIFY(QFile::setPermissions(c.basePath + "low.db", QFileDevice::WriteOwner));
    const QMap<QString, QByteArray> files = filesIn(c.basePath);

    c.reopen();
    if (denied == QLatin1String("content")) {
        // One unreadable content file does not make the catalogue unhealthy; it shows only when
        // that file is checked or loaded.
        QCOMPARE(c.base->openState(), Base::OpenState::Healthy);
        const ContentCheck check = checkContentFile(c.basePath + "low.db", false);
        QCOMPARE(check.problem, ContentProblem::Unreadable);
        QCOMPARE(check.detail, QStringLiteral("Permission denied"));
        QList<vdFolderData*> folders;
        QList<vdFileData*> loaded;
        const vdDiskData low = makeDisk("low");
        c.base->loadAll(&low, &folders, &loaded);
        // Loading an unreadable content gives no rows at all rather than a part of them.
        QVERIFY(folders.isEmpty() && loaded.isEmpty());
        QVERIFY(QFile::setPermissions(c.basePath + "low.db", readWrite));
        return;
    }
    // Read as ever, and every change refused before it touches a row or a file.
    QCOMPARE(c.base->openState(), Base::OpenState::WriteProtected);
    QCOMPARE(catalogueRows(c.base->connection()), rows);
    vdDiskData added = makeDisk("added");
    // An add to a group, a new group and a deletion are tried in turn, each of which would change
    // the catalogue and, for the disks, a content file.
    QCOMPARE(c.base->addDisk(&added, &c.other, sampleContent(*c.base).get()), -1);
    vdGroupData group = makeGroup("New");
    QCOMPARE(c.base->addGroup(&group, nullptr), -1);
    vdDiskData top = makeDisk("top");
    top.id = 1;
    QVERIFY(!c.base->deleteDisk(&top, &c.top));
    c.base.reset();
    // Compared before the permissions are restored, so the bytes are those the refused calls left.
    QCOMPARE(filesIn(c.basePath), files);
    // Both permissions are given back whichever was taken, so the temporary folder can be removed
    // at the end.
    QVERIFY(QFile::setPermissions(c.basePath, readWrite | QFileDevice::ExeOwner));
    QVERIFY(QFile::setPermissions(catalogue, readWrite));
    // Writable again, the catalogue must show the same rows as before the refusals.
    c.reopen();
    QCOMPARE(catalogueRows(c.base->connection()), rows);
}

// Runs without a GUI application, as nothing here needs a window.
QTEST_GUILESS_MAIN(TestCatalogChanges)
#include "tst_catalogchanges.moc"
