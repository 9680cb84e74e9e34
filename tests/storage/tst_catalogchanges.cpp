// The catalogue changes Base runs in one transaction: adding, moving, renaming and deleting groups
// and disks together with their parents' counts and the disks' content files.
#include "StorageFixtures.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTest>

#include <array>

using namespace vdBase;
using namespace proBase;

namespace {

// Every row of both catalogue tables, one line each, in id order.
QStringList catalogueRows(sqlite3* db)
{
    QStringList rows;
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
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        files.insert(QDir(folder).relativeFilePath(path), f.open(QIODevice::ReadOnly) ? f.readAll() : "?");
    }
    return files;
}

vdGroupData groupRow(Base& base, int id)
{
    Statement st =
        prepare(base.connection(), QStringLiteral("SELECT [parentId] FROM [group] WHERE [id]=%1;").arg(id));
    vdGroupData found;
    if (!st || sqlite3_step(st.get()) != SQLITE_ROW)
        return found;
    QList<vdGroupData*> siblings;
    base.loadGroups(sqlite3_column_int(st.get(), 0), &siblings);
    for (const vdGroupData* g : std::as_const(siblings)) {
        if (g->id == id)
            found = *g;
    }
    qDeleteAll(siblings);
    return found;
}

int parentOfDisk(Base& base, int id)
{
    Statement st =
        prepare(base.connection(), QStringLiteral("SELECT [parentId] FROM [disk] WHERE [id]=%1;").arg(id));
    return st && sqlite3_step(st.get()) == SQLITE_ROW ? sqlite3_column_int(st.get(), 0) : -99;
}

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
    vdGroupData top = makeGroup(QStringLiteral("Top"));
    vdGroupData mid = makeGroup(QStringLiteral("Mid"));
    vdGroupData low = makeGroup(QStringLiteral("Low"));
    vdGroupData other = makeGroup(QStringLiteral("Other"));
    bool ok = false;

    GroupTree()
    {
        ok = base->addGroup(&top, nullptr) == 1 && base->addGroup(&mid, &top) == 2;
        top.groupsCount = 1;
        ok = ok && base->addGroup(&low, &mid) == 3 && base->addGroup(&other, nullptr) == 4;
        mid.groupsCount = 1;
        const QList<QPair<QString, vdGroupData*>> disks = {
            {"top", &top}, {"mid1", &mid}, {"mid2", &mid}, {"low", &low}, {"other", &other}};
        for (const auto& [name, group] : disks) {
            vdDiskData d = makeDisk(name);
            ok = ok && base->addDisk(&d, group, sampleContent(*base).get()) > 0;
            ++group->disksCount;
        }
    }
};

} // namespace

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
};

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
    vdDiskData low = makeDisk("low");
    c.base->loadAll(&low, &folders, &files);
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
    const QList<std::array<const char*, 3>> cases = {
        {"name with a separator", "a/b", ""},
        {"name another disk has", "top", ""},
        {"content writer failed", "fresh", "writer"},
        {"group count refused", "fresh", "count"},
        {"catalogue read-only", "fresh", "readonly"},
        // Content files are never overwritten nor adopted, whatever the rows say.
        {"file that no row names", "stray", "stray"},
    };
    for (const bool staged : {false, true}) {
        for (const auto& [row, name, refusal] : cases)
            QTest::newRow(staged ? qPrintable(QString(row) + " (written ahead)") : row)
                << QString(name) << QString(refusal) << staged;
    }
}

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
    if (refusal == "stray") {
        QFile stray(c.base->contentPath(name));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.write("not ours");
    }
    const QStringList rows = catalogueRows(c.base->connection());
    const QMap<QString, QByteArray> files = filesIn(c.basePath);

    vdDiskData d = makeDisk(name, 77);
    d.id = 55;
    if (staged) {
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
    QTest::newRow("disk to a sibling group") << true << 2 << 4;
    QTest::newRow("disk to the root") << true << 2 << 0;
    QTest::newRow("group to another group") << false << 2 << 4;
    QTest::newRow("group to the root") << false << 2 << 0;
}

void TestCatalogChanges::movesShiftCounts()
{
    QFETCH(bool, disk);
    QFETCH(int, from);
    QFETCH(int, to);
    GroupTree c;
    QVERIFY(c.ok);
    const vdGroupData source = groupRow(*c.base, from);
    const vdGroupData target = to ? groupRow(*c.base, to) : vdGroupData();
    const qint32 vdGroupData::*count = disk ? &vdGroupData::disksCount : &vdGroupData::groupsCount;
    if (disk) {
        vdDiskData moved = makeDisk("mid1", from);
        moved.id = 2;
        QVERIFY(c.base->moveDisk(&moved, &source, to ? &target : nullptr));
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
    vdDiskData back = makeDisk("mid1", to ? to : -1);
    back.id = 2;
    const vdGroupData now = groupRow(*c.base, from);
    QVERIFY(!c.base->moveDisk(&back, to ? &target : nullptr, &now));
    QCOMPARE(back.parentId, to ? to : -1);
    QCOMPARE(catalogueRows(c.base->connection()), rows);
}

void TestCatalogChanges::renameDiskMovesFileAndRow()
{
    GroupTree c;
    QVERIFY(c.ok);
    const QByteArray bytes = filesIn(c.basePath).value("low.db");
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

void TestCatalogChanges::deleteDiskShiftsCountAndRemovesFile()
{
    GroupTree c;
    QVERIFY(c.ok);
    vdDiskData d = makeDisk("mid2", 2);
    d.id = 3;
    QVERIFY(c.base->deleteDisk(&d, &c.mid));
    QCOMPARE(groupRow(*c.base, 2).disksCount, 1);
    QCOMPARE(parentOfDisk(*c.base, 3), -99);
    QVERIFY(!QFile::exists(c.basePath + "mid2.db"));
    QCOMPARE(filesIn(c.basePath).size(), 5); // the catalogue and four content files
}

void TestCatalogChanges::deleteGroupTakesEverythingBelow()
{
    GroupTree c;
    QVERIFY(c.ok);
    vdGroupData root = groupRow(*c.base, 1);
    // Mid with Low below it: three disks. Its parent Top loses one sub-group.
    QCOMPARE(c.base->deleteGroup(&c.mid, &root), 3);
    QCOMPARE(groupRow(*c.base, 1).groupsCount, 0);
    QCOMPARE(groupRow(*c.base, 1).disksCount, 1);
    QCOMPARE(catalogueRows(c.base->connection()), QStringList({"group|1|-1|Top|0|1", "group|4|-1|Other|0|1",
                                                               "disk|1|1|top|0|0", "disk|5|4|other|0|0"}));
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

void TestCatalogChanges::failedStepInGroupDeleteChangesNothing()
{
    QFETCH(QString, setup);
    GroupTree c;
    QVERIFY(c.ok);
    sqlite3* db = c.base->connection();
    if (setup == "obstacle") {
        // A non-empty folder at the side name: no rename can replace it, not even as root.
        QVERIFY(QDir().mkpath(c.basePath + "low.db.removing"));
        QFile blocker(c.basePath + "low.db.removing/keep");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else if (setup == "disk trigger") {
        QVERIFY(execute(db, "CREATE TEMP TRIGGER refuse BEFORE DELETE ON [disk] WHEN old.[parentId] = 3 "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    } else if (setup == "group trigger") {
        QVERIFY(execute(db, "CREATE TEMP TRIGGER refuse BEFORE DELETE ON [group] WHEN old.[id] = 3 "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    } else {
        QVERIFY(execute(db, "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON [group] "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    }
    const QStringList rows = catalogueRows(db);
    const QMap<QString, QByteArray> files = filesIn(c.basePath);
    QCOMPARE(rows.size(), 9);

    vdGroupData top = groupRow(*c.base, 1);
    QCOMPARE(c.base->deleteGroup(&c.mid, &top), -1);
    QCOMPARE(catalogueRows(db), rows);
    QCOMPARE(filesIn(c.basePath), files);
    // The catalogue is usable afterwards: no transaction was left open.
    QVERIFY(execute(db, "DROP TRIGGER IF EXISTS refuse;"));
    QDir(c.basePath + "low.db.removing").removeRecursively();
    QCOMPARE(c.base->deleteGroup(&c.mid, &top), 3);
}

void TestCatalogChanges::failedDiskDeleteChangesNothing()
{
    GroupTree c;
    QVERIFY(c.ok);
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
    QTest::newRow("add before its row landed")
        << "add\nghost\n"
        << QStringList() << QStringList{"ghost.db", "ghost.db-journal"};
    QTest::newRow("add whose row landed") << "add\nlow\n" << QStringList() << QStringList();
    QTest::newRow("rename before its row landed") << "rename\nlow\nnew\n"
                                                  << QStringList{"low.db", "new.db"} << QStringList();
    QTest::newRow("rename whose row landed") << "rename\nold\nlow\n"
                                             << QStringList{"low.db", "old.db"} << QStringList();
    QTest::newRow("rename whose file never moved") << "rename\nlow\nnew\n" << QStringList() << QStringList();
    QTest::newRow("deletion rolled back") << "" << QStringList{"low.db", "low.db.removing"} << QStringList();
    QTest::newRow("deletion that landed") << "" << QStringList() << QStringList{"gone.db.removing"};
    QTest::newRow("note never finished") << "" << QStringList() << QStringList{"Verdalo.db_.pending.new"};
    QTest::newRow("note of nonsense") << "rename\n../top\nx\n" << QStringList() << QStringList();
}

void TestCatalogChanges::interruptedChangesSettled()
{
    QFETCH(QString, note);
    QFETCH(QStringList, moves);
    QFETCH(QStringList, extra);
    GroupTree c;
    QVERIFY(c.ok);
    const QMap<QString, QByteArray> settled = filesIn(c.basePath);
    c.base.reset();
    if (!note.isEmpty()) {
        QFile file(c.basePath + "Verdalo.db_.pending");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(note.toUtf8());
    }
    for (int i = 0; i + 1 < moves.size(); i += 2)
        QVERIFY(QFile::rename(c.basePath + moves[i], c.basePath + moves[i + 1]));
    for (const QString& name : extra) {
        QFile file(c.basePath + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("left over");
    }

    c.reopen();
    QCOMPARE(c.base->openState(), Base::OpenState::Healthy);
    QCOMPARE(filesIn(c.basePath), settled);
    QVERIFY(c.base->unclaimedContentFiles().isEmpty());
}

QTEST_GUILESS_MAIN(TestCatalogChanges)
#include "tst_catalogchanges.moc"
