/*
 * Drives adding, deleting, renaming, moving and annotating disks through IEngine and checks the
 * return value, the lists in memory and the content files after each step. Every test builds its
 * own Catalogue, works on c.engine, then calls c.reopen() and looks again, so a change that
 * reached memory but not the stored rows is caught. Items fetched before a reopen are not used
 * after it; they are looked up afresh from c.engine. Adds, moves and renames answer with the
 * position in the sorted list, -1 for a refusal, and -2 for a rename that keeps its place.
 */
#include "EngineFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace vdEngine;
using namespace fixtures;

// Qt Test runs the private slots one by one, and a slot ending in _data supplies the rows for the
// slot of the same name. No state is shared between slots.
class TestEngineDisks : public QObject
{
    Q_OBJECT

private slots:
    void addDiskWritesRowAndContent();
    void failedAddLeavesCatalogueAsItWas_data();
    void failedAddLeavesCatalogueAsItWas();
    void deleteDiskRemovesRowAndFile();
    void renameDiskMovesFileAndResorts();
    void renameDiskThatCannotMoveItsFileKeepsName();
    void moveDiskToRoot();
    void noteIsSaved();
    void refusedCatalogueWritesChangeNothing();
};

void TestEngineDisks::addDiskWritesRowAndContent()
{
    // The disk is built step by step here: create, feed a saver, name it, apply the scan, add it.
    // The expected totals cover the whole tree: sizes 5 + 7 = 12, one folder, two files.
    Catalogue c;
    IEngine& e = *c.engine;
    IGroupItem* g = addGroup(e, nullptr, "G");
    addDisk(e, g, "b", {file("x")});
    IDiskItem* disk = e.createDisk();
    IDiskSaver* saver = e.createDiskSaver();
    feed(saver, {folder("dir", {file("f", 5)}), file("g", 7)});
    disk->setName("a");
    e.applyScan(disk, &saver);
    // applyScan gets the saver's address and leaves null behind, so the caller must not use the
    // saver afterwards.
    QCOMPARE(saver, nullptr);
    // "a" sorts before the existing "b", hence position 0.
    QCOMPARE(e.addDisk(g, disk), 0);
    QVERIFY(disk->id() > 0);
    QCOMPARE(g->disksCount(), 2);
    QCOMPARE(e.diskCount(), 2);
    QVERIFY(QFileInfo(c.contentPath("a")).isFile());
    QVERIFY(!e.isDiskNameFree("a"));

    c.reopen();
    IGroupItem* reread = nullptr;
    {
        std::unique_ptr<Iterator<IGroupItem>> it(c.engine->rootGroupIterator());
        // A new iterator already stands on its first item. The group is used after this iterator
        // is gone, so it must not belong to the iterator.
        reread = it->current();
    }
    std::unique_ptr<Iterator<IDiskItem>> it(c.engine->diskIterator(reread));
    IDiskItem* stored = it->current();
    QCOMPARE(stored->name(), "a");
    QCOMPARE(stored->size(), 12);
    QCOMPARE(stored->foldersCount(), 1);
    QCOMPARE(stored->filesCount(), 2);
    // The root level alone holds "dir" and "g"; "f" lies inside "dir", so this count of files is 1
    // while filesCount() is 2.
    QCOMPARE(c.engine->rootFoldersCount(stored), 1);
    QCOMPARE(c.engine->rootFilesCount(stored), 1);
}

void TestEngineDisks::failedAddLeavesCatalogueAsItWas_data()
{
    // Three separate causes of failure: a name that cannot be a plain file name, a file that
    // cannot be created, and a name another disk holds.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("blockFile");
    QTest::newRow("name with a separator") << "a/b" << false;
    QTest::newRow("content file cannot be written") << "blocked" << true;
    QTest::newRow("name already taken") << "taken" << false;
}

void TestEngineDisks::failedAddLeavesCatalogueAsItWas()
{
    QFETCH(QString, name);
    QFETCH(bool, blockFile);
    Catalogue c;
    IEngine& e = *c.engine;
    IGroupItem* g = addGroup(e, nullptr, "G");
    IDiskItem* taken = addDisk(e, g, "taken", {file("keep me")});
    // The bytes are kept from before the failed adds, so a duplicate that overwrote the other
    // disk's file would show even if all counts stayed right.
    const QByteArray takenContent = [&] {
        QFile f(c.contentPath("taken"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    if (blockFile)
        QVERIFY(QDir(c.dir.path()).mkdir(name + ".db")); // a folder where the file must go

    // Both a group and the root are tried. "taken" sits in G, yet adding it at the root must fail
    // too, so names are unique across the whole catalogue. The cast gives both list elements one
    // type, which the loop needs to compile.
    for (IGroupItem* target : {g, static_cast<IGroupItem*>(nullptr)}) {
        IDiskItem* disk = e.createDisk();
        IDiskSaver* saver = e.createDiskSaver();
        feed(saver, {file("new")});
        disk->setName(name);
        e.applyScan(disk, &saver);
        QCOMPARE(e.addDisk(target, disk), -1);
        // An id of 0 means the disk has no row, as for a disk fresh from createDisk().
        QCOMPARE(disk->id(), 0);
    }
    QCOMPARE(e.diskCount(), 1);
    QCOMPARE(g->disksCount(), 1);
    QCOMPARE(namesOf(e.diskIterator(g)), QStringList({"taken"}));
    QCOMPARE(namesOf(e.rootDiskIterator()), QStringList());
    // "taken" is still in use by the first disk, so only the other names must be free again.
    if (name != "taken")
        QVERIFY(e.isDiskNameFree(name));
    // The blocking folder must still be there in its own row of the table; in the other two no
    // folder may have appeared.
    QVERIFY(QFileInfo(c.contentPath(name)).isDir() == blockFile);
    QFile f(c.contentPath("taken"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), takenContent);
    QVERIFY(!e.isDiskRemoved(taken));

    c.reopen();
    QCOMPARE(c.engine->diskCount(), 1);
}

void TestEngineDisks::deleteDiskRemovesRowAndFile()
{
    Catalogue c;
    IEngine& e = *c.engine;
    IGroupItem* g = addGroup(e, nullptr, "G");
    IDiskItem* a = addDisk(e, g, "a", {file("x")});
    addDisk(e, g, "b", {file("y")});
    QVERIFY(e.deleteDisk(a));
    QVERIFY(e.isDiskRemoved(a));
    QVERIFY(!QFileInfo::exists(c.contentPath("a")));
    QVERIFY(!QFileInfo::exists(c.contentPath("a") + ".removing"));
    QCOMPARE(e.diskCount(), 1);
    QCOMPARE(g->disksCount(), 1);
    QCOMPARE(namesOf(e.diskIterator(g)), QStringList({"b"}));
    QVERIFY(e.isDiskNameFree("a"));
    // The pointer to the deleted disk is handed to the engine again; the answer must be a refusal,
    // not a second removal.
    QVERIFY(!e.deleteDisk(a)); // no longer in any list
    c.reopen();
    QCOMPARE(c.engine->diskCount(), 1);
}

void TestEngineDisks::renameDiskMovesFileAndResorts()
{
    Catalogue c;
    IEngine& e = *c.engine;
    IDiskItem* a = addDisk(e, nullptr, "a", {file("x")});
    addDisk(e, nullptr, "m", {});
    QCOMPARE(e.renameDisk(a, "b"), -2); // still before m
    // Without the renamed disk the list is just "m", so "z" lands at position 1.
    QCOMPARE(e.renameDisk(a, "z"), 1);
    QCOMPARE(namesOf(e.rootDiskIterator()), QStringList({"m", "z"}));
    QVERIFY(!QFileInfo::exists(c.contentPath("a")));
    QVERIFY(QFileInfo::exists(c.contentPath("z")));
    // The content is reachable under the new name.
    QCOMPARE(e.folderFirstFile(a, -1), 0);
    QCOMPARE(e.fileAt(a, 0)->name(), "x");
    c.reopen();
    QCOMPARE(namesOf(c.engine->rootDiskIterator()), QStringList({"m", "z"}));
}

void TestEngineDisks::renameDiskThatCannotMoveItsFileKeepsName()
{
    Catalogue c;
    IEngine& e = *c.engine;
    IDiskItem* a = addDisk(e, nullptr, "a", {file("x")});
    // No disk is called "b", so the name is free among the rows and only the file on disk stands
    // in the way.
    QFile stray(c.contentPath("b"));
    QVERIFY(stray.open(QIODevice::WriteOnly));
    stray.write("not ours");
    stray.close();
    QCOMPARE(e.renameDisk(a, "b"), -1);
    QCOMPARE(a->name(), "a");
    QVERIFY(QFileInfo::exists(c.contentPath("a")));
    // "not ours" is 8 bytes long; the same size shows that the stray file was not replaced by the
    // content of "a".
    QCOMPARE(QFileInfo(c.contentPath("b")).size(), 8);
    QCOMPARE(e.renameDisk(a, "bad/name"), -1);
    QCOMPARE(a->name(), "a");
    c.reopen();
    QCOMPARE(namesOf(c.engine->rootDiskIterator()), QStringList({"a"}));
}

void TestEngineDisks::moveDiskToRoot()
{
    Catalogue c;
    IEngine& e = *c.engine;
    IGroupItem* g = addGroup(e, nullptr, "G");
    IDiskItem* d = addDisk(e, g, "d", {});
    addDisk(e, nullptr, "a", {});
    // The root already holds "a", so "d" comes second, at position 1.
    QCOMPARE(e.moveDisk(nullptr, d), 1);
    // The root is a null group in calls but -1 in the stored parentId.
    QCOMPARE(static_cast<DiskItem*>(d)->parentId, -1);
    QCOMPARE(e.diskParent(d), nullptr);
    QCOMPARE(g->disksCount(), 0);
    // G is empty by now, so the disk lands at 0. The move back and forth also shows that the count
    // of G does not drift.
    QCOMPARE(e.moveDisk(g, d), 0);
    QCOMPARE(static_cast<DiskItem*>(d)->parentId, g->id());
    QCOMPARE(e.moveDisk(nullptr, d), 1);
    c.reopen();
    QCOMPARE(namesOf(c.engine->rootDiskIterator()), QStringList({"a", "d"}));
    std::unique_ptr<Iterator<IGroupItem>> it(c.engine->rootGroupIterator());
    QCOMPARE(it->current()->disksCount(), 0);
}

void TestEngineDisks::noteIsSaved()
{
    Catalogue c;
    IEngine& e = *c.engine;
    IDiskItem* d = addDisk(e, nullptr, "d", {});
    d->setNote("a note");
    QVERIFY(e.saveNoteOfDisk(d));
    // createDisk() alone stores nothing, so this disk must not turn up after the reopen either.
    IDiskItem* unsaved = e.createDisk();
    QVERIFY(!e.saveDisk(unsaved)); // no row to write
    c.reopen();
    std::unique_ptr<Iterator<IDiskItem>> it(c.engine->rootDiskIterator());
    QCOMPARE(it->current()->note(), "a note");
}

void TestEngineDisks::refusedCatalogueWritesChangeNothing()
{
    // The catalogue refuses every write (as a full disk or a read-only file would); each operation
    // must say so and leave memory, rows and content files as they were.
    Catalogue c;
    IEngine& e = *c.engine;
    IGroupItem* a = addGroup(e, nullptr, "A");
    IGroupItem* b = addGroup(e, nullptr, "B");
    IDiskItem* disk = addDisk(e, a, "disk", {folder("f", {file("x")})});
    QVERIFY(a && b && disk);
    // With query_only on, SQLite refuses changes on this connection but still answers reads, so
    // the lists can be checked below.
    QVERIFY(proBase::execute(c.base->connection(), "PRAGMA query_only = ON;"));
    proBase::Statement probe = proBase::prepare(c.base->connection(), "PRAGMA query_only;");
    QVERIFY(probe && sqlite3_step(probe.get()) == SQLITE_ROW && sqlite3_column_int(probe.get(), 0) == 1);
    probe.reset();

    QVERIFY(!addDisk(e, b, "fresh", {file("y")}));
    QVERIFY(!QFileInfo::exists(c.contentPath("fresh")));
    QVERIFY(!addGroup(e, a, "child"));
    QCOMPARE(e.moveDisk(b, disk), -1);
    QCOMPARE(e.moveGroup(b, a), -1);
    QCOMPARE(e.renameDisk(disk, "renamed"), -1);
    QCOMPARE(disk->name(), QString("disk"));
    // A rename concerns both the row and the file, so both names are checked: the file must end up
    // under the old one.
    QVERIFY(QFileInfo::exists(c.contentPath("disk")));
    QVERIFY(!QFileInfo::exists(c.contentPath("renamed")));
    QVERIFY(!e.deleteDisk(disk));
    QVERIFY(!e.isDiskRemoved(disk));
    QVERIFY(!e.deleteGroup(a));
    // The new note lives only in the item, so after the reopen the note must be empty.
    disk->setNote("unsaved");
    QVERIFY(!e.saveNoteOfDisk(disk));

    QCOMPARE(e.diskCount(), 1);
    QCOMPARE(a->disksCount(), 1);
    QCOMPARE(a->groupsCount(), 0);
    QCOMPARE(b->disksCount(), 0);
    QCOMPARE(namesOf(e.rootGroupIterator()), QStringList({"A", "B"}));
    QCOMPARE(namesOf(e.diskIterator(a)), QStringList({"disk"}));
    QVERIFY(QFileInfo::exists(c.contentPath("disk")));

    c.reopen();
    IEngine& again = *c.engine;
    QCOMPARE(again.diskCount(), 1);
    QCOMPARE(namesOf(again.rootGroupIterator()), QStringList({"A", "B"}));
    Iterator<IGroupItem>* groups = again.rootGroupIterator();
    groups->first();
    IGroupItem* reread = groups->current();
    delete groups;
    QCOMPARE(reread->disksCount(), 1);
    QCOMPARE(reread->groupsCount(), 0);
    QCOMPARE(namesOf(again.diskIterator(reread)), QStringList({"disk"}));
    Iterator<IDiskItem>* disks = again.diskIterator(reread);
    disks->first();
    QCOMPARE(disks->current()->note(), QString());
    delete disks;
}

// Runs without a GUI application, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestEngineDisks)
#include "tst_enginedisks.moc"
