/*
 * Checks the group tree: sorted positions, paths, child lists that are read on demand, and the
 * child counts kept in each group while groups and disks are added, moved and deleted. Several
 * tests fill a catalogue, reopen it and only then act, so the engine starts from stored rows with
 * no child list asked for yet. Results are read through the engine's iterators and, where leftover
 * rows would not show there, by counting rows in the tables directly.
 */
#include "EngineFixtures.h"

#include <QFileInfo>
#include <QTest>

using namespace vdEngine;
using namespace fixtures;

namespace {

// Counts rows behind the engine's back; -1 means the query failed, which keeps it apart from an
// empty table. A table name cannot be bound as a parameter, so it is put into the text, and the
// brackets are needed because "group" is an SQL keyword. Pass only fixed names.
int rowCount(sqlite3* db, const char* table)
{
    proBase::Statement st = proBase::prepare(db, QStringLiteral("SELECT COUNT(*) FROM [%1];").arg(table));
    return st && sqlite3_step(st.get()) == SQLITE_ROW ? sqlite3_column_int(st.get(), 0) : -1;
}

// Walks the sorted root list and returns the first group of that name, or null. With two equal
// names the earlier one wins. The item stays usable after the local iterator is destroyed, but has
// to be looked up again after a reopen.
IGroupItem* rootGroupNamed(IEngine& engine, const QString& name)
{
    std::unique_ptr<Iterator<IGroupItem>> it(engine.rootGroupIterator());
    for (it->first(); it->isValid(); it->next()) {
        if (it->current()->name() == name)
            return it->current();
    }
    return nullptr;
}

} // namespace

class TestEngineGroups : public QObject
{
    Q_OBJECT

private slots:
    void equalNameGoesFirst();
    void renameResorts_data();
    void renameResorts();
    void groupPaths();
    void listsLoadOnFirstUse();
    void driftedListIsReloadedKeepingItems();
    void addDiskUnderUnlistedGroupLoadsItFirst();
    void deleteGroupRemovesEveryDescendant_data();
    void deleteGroupRemovesEveryDescendant();
    void deleteSubGroupLowersParentCount();
    void moveGroupUpdatesCounts();
};

void TestEngineGroups::equalNameGoesFirst()
{
    Catalogue c;
    IEngine& e = *c.engine;
    IGroupItem* b = addGroup(e, nullptr, "B");
    addGroup(e, nullptr, "A");
    IGroupItem* second = e.createGroup();
    second->setName("B");
    // The name check only informs: it says "B" is taken, yet the add below still succeeds, so a
    // caller that wants unique names must ask first.
    QVERIFY(!e.isGroupNameFreeIn(nullptr, second));
    // The list is A, B; an added equal name goes in front of the existing one, at position 1. A
    // rename does the opposite, see renameResorts_data().
    QCOMPARE(e.addRootGroup(second), 1);
    std::unique_ptr<Iterator<IGroupItem>> it(e.rootGroupIterator());
    // The iterator starts on A, so one step reaches the new B and another the old one.
    it->next();
    QCOMPARE(it->current(), second);
    it->next();
    QCOMPARE(it->current(), b);
    QVERIFY(!e.isGroupNameFree(b, "A"));
    QVERIFY(e.isGroupNameFree(b, "C"));
    QVERIFY(!e.isGroupNameFree(b, "B")); // the other B
}

void TestEngineGroups::renameResorts_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // The position is the index after the group has been taken out and put back; -2 says that this
    // is the index it had before.
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("order");
    // Starting order: A C E G.
    QTest::newRow("keeps its place") << "C"
                                     << "D" << -2 << QStringList{"A", "D", "E", "G"};
    QTest::newRow("last stays last") << "G"
                                     << "Z" << -2 << QStringList{"A", "C", "E", "Z"};
    // Without C the list is A, E, G, so F goes in at index 2, not at 3 as counting in the old list
    // would give.
    QTest::newRow("forward") << "C"
                             << "F" << 2 << QStringList{"A", "E", "F", "G"};
    // Without E the list is A, C, G, and B goes in at index 1.
    QTest::newRow("backward") << "E"
                              << "B" << 1 << QStringList{"A", "B", "C", "G"};
    QTest::newRow("first to end") << "A"
                                  << "Z" << 3 << QStringList{"C", "E", "G", "Z"};
    QTest::newRow("to the front") << "G"
                                  << "0" << 0 << QStringList{"0", "A", "C", "E"};
    // Without C the list is A, E, G; the renamed group goes behind the existing E, at 2. In front
    // of it would be 1.
    QTest::newRow("equal name goes after") << "C"
                                           << "E" << 2 << QStringList{"A", "E", "E", "G"};
    // Behind the existing E is index 3, where G already was, so the answer is -2 although the name
    // changed.
    QTest::newRow("equal name at the end") << "G"
                                           << "E" << -2 << QStringList{"A", "C", "E", "E"};
}

void TestEngineGroups::renameResorts()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, position);
    QFETCH(QStringList, order);
    Catalogue c;
    IEngine& e = *c.engine;
    // Added out of order on purpose, so the starting order A, C, E, G is the work of the engine's
    // own sorting.
    for (const char* name : {"G", "A", "E", "C"})
        addGroup(e, nullptr, name);
    IGroupItem* renamed = rootGroupNamed(e, from);
    QCOMPARE(e.renameGroup(renamed, to), position);
    QCOMPARE(namesOf(e.rootGroupIterator()), order);
    QCOMPARE(renamed->name(), to);
}

void TestEngineGroups::groupPaths()
{
    Catalogue c;
    IEngine& e = *c.engine;
    IGroupItem* a = addGroup(e, nullptr, "A");
    IGroupItem* b = addGroup(e, a, "B");
    IGroupItem* cc = addGroup(e, b, "C");
    IDiskItem* disk = addDisk(e, cc, "disk", {file("f")});
    // Four null entries are put in beforehand to show that groupPath() replaces what the vector
    // holds instead of appending to it.
    QVector<IGroupItem*> path{nullptr, nullptr, nullptr, nullptr};
    e.groupPath(cc, path);
    // The path runs from the root downwards and leaves out the group itself.
    QCOMPARE(path, QVector<IGroupItem*>({a, b}));
    e.diskGroupPath(disk, path);
    // For a disk the path includes the group it lies in, so it is one longer than the path of that
    // group.
    QCOMPARE(path, QVector<IGroupItem*>({a, b, cc}));
    e.groupPath(a, path);
    // A root group has nothing above it, and the entries of the previous call must be gone.
    QVERIFY(path.isEmpty());
    QCOMPARE(e.groupParent(cc), b);
    QCOMPARE(e.diskParent(disk), cc);
}

void TestEngineGroups::listsLoadOnFirstUse()
{
    // The inner block keeps the old engine reference and its items out of reach of the code after
    // the reopen.
    Catalogue c;
    {
        IEngine& e = *c.engine;
        IGroupItem* g = addGroup(e, nullptr, "G");
        addGroup(e, g, "sub2");
        addGroup(e, g, "sub1");
        addDisk(e, g, "d2", {});
        addDisk(e, g, "d1", {});
    }
    c.reopen();
    IEngine& e = *c.engine;
    QCOMPARE(e.rootGroupCount(), 1);
    IGroupItem* g = rootGroupNamed(e, "G");
    // The counts are asked before any child list, so they must be right without one having been
    // requested.
    QCOMPARE(g->groupsCount(), 2);
    QCOMPARE(g->disksCount(), 2);
    // Added as sub2, sub1 and now expected sorted; the disks below likewise.
    QCOMPARE(namesOf(e.groupIterator(g)), QStringList({"sub1", "sub2"}));
    QCOMPARE(namesOf(e.diskIterator(g)), QStringList({"d1", "d2"}));
    QCOMPARE(e.diskCount(), 2);
}

void TestEngineGroups::driftedListIsReloadedKeepingItems()
{
    Catalogue c;
    int groupId = 0;
    {
        IEngine& e = *c.engine;
        IGroupItem* g = addGroup(e, nullptr, "G");
        groupId = g->id();
        addDisk(e, g, "d1", {});
        addDisk(e, g, "d2", {});
        // The stored count says three disks while two rows exist.
        vdBase::vdGroupData record = *static_cast<GroupItem*>(g);
        // Written straight to the base, so the engine has no part in the wrong count: 3 stored, 2
        // rows.
        record.disksCount = 3;
        QVERIFY(c.base->updateGroup(&record));
    }
    c.reopen();
    IEngine& e = *c.engine;
    IGroupItem* g = rootGroupNamed(e, "G");
    std::unique_ptr<Iterator<IDiskItem>> first(e.diskIterator(g));
    // The pointers are kept to compare identity later; equal names alone would not show that the
    // items survived.
    QList<IDiskItem*> before;
    for (first->first(); first->isValid(); first->next())
        before << first->current();
    // The rows decide what is listed, not the stored count of 3.
    QCOMPARE(before.size(), 2);

    // A third row appears behind the engine's back: the drifted list is read again.
    vdBase::vdDiskData third;
    // "d0" sorts ahead of d1 and d2, so the two held items must move from indexes 0 and 1 to 1 and
    // 2.
    third.name = "d0";
    // The id was saved as a plain number because the group item from before the reopen cannot be
    // used here.
    third.parentId = groupId;
    QVERIFY(c.base->insertDisk(&third) > 0);
    // Two items are loaded while the group counts three; asking for the list again is what brings
    // in the new row.
    std::unique_ptr<Iterator<IDiskItem>> second(e.diskIterator(g));
    QList<IDiskItem*> after;
    for (second->first(); second->isValid(); second->next())
        after << second->current();
    QCOMPARE(after.size(), 3);
    QCOMPARE(after.at(0)->name(), "d0");
    // The items the views already hold are the same objects.
    QCOMPARE(after.at(1), before.at(0));
    QCOMPARE(after.at(2), before.at(1));
}

void TestEngineGroups::addDiskUnderUnlistedGroupLoadsItFirst()
{
    Catalogue c;
    {
        IEngine& e = *c.engine;
        IGroupItem* g = addGroup(e, nullptr, "G");
        addDisk(e, g, "b", {});
        addDisk(e, g, "d", {});
    }
    c.reopen();
    IEngine& e = *c.engine;
    IGroupItem* g = rootGroupNamed(e, "G");
    IDiskItem* disk = e.createDisk();
    disk->setName("c");
    // The list of G has not been asked for since the reopen. Position 1 is right only if b and d
    // are taken into account; in a list believed empty, "c" would get 0.
    QCOMPARE(e.addDisk(g, disk), 1);
    // Two stored disks plus the new one; loading the list must not count any of them twice.
    QCOMPARE(g->disksCount(), 3);
    QCOMPARE(namesOf(e.diskIterator(g)), QStringList({"b", "c", "d"}));
    QCOMPARE(e.diskCount(), 3);
}

void TestEngineGroups::deleteGroupRemovesEveryDescendant_data()
{
    // The same tree is deleted once with its items in memory and once with only the top group
    // fetched, so that the deletion has to find the lower levels from the rows.
    QTest::addColumn<bool>("reopenFirst");
    QTest::newRow("levels in memory") << false;
    QTest::newRow("levels never read") << true;
}

void TestEngineGroups::deleteGroupRemovesEveryDescendant()
{
    QFETCH(bool, reopenFirst);
    Catalogue c;
    // These pointers belong to the engine before a reopen, so they are followed only in the case
    // that does not reopen.
    QList<IDiskItem*> inMemory;
    {
        IEngine& e = *c.engine;
        IGroupItem* top = addGroup(e, nullptr, "Top");
        inMemory << addDisk(e, top, "d1", {file("a")});
        IGroupItem* sub1 = addGroup(e, top, "Sub1");
        inMemory << addDisk(e, sub1, "d2", {file("b")});
        IGroupItem* sub2 = addGroup(e, sub1, "Sub2");
        inMemory << addDisk(e, sub2, "d3", {folder("x", {file("c")})});
        addGroup(e, top, "Sub3");
        addGroup(e, nullptr, "Other");
        // "Other" and this disk lie outside Top and must survive; they are the 1 in each count
        // below.
        addDisk(e, nullptr, "root disk", {file("r")});
    }
    if (reopenFirst)
        c.reopen();
    IEngine& e = *c.engine;
    QCOMPARE(e.diskCount(), 4);
    QList<IDiskItem*> removed;
    QVERIFY(e.deleteGroup(rootGroupNamed(e, "Top"), &removed));

    QCOMPARE(e.diskCount(), 1);
    QCOMPARE(namesOf(e.rootGroupIterator()), QStringList({"Other"}));
    for (const char* name : {"d1", "d2", "d3"})
        QVERIFY2(!QFileInfo::exists(c.contentPath(name)), name);
    QVERIFY(QFileInfo::exists(c.contentPath("root disk")));
    // Lost rows whose parent is gone would not appear in any list, so the tables are counted: of
    // five groups and four disks, one of each may remain.
    QCOMPARE(rowCount(c.base->connection(), "group"), 1);
    QCOMPARE(rowCount(c.base->connection(), "disk"), 1);
    if (reopenFirst) {
        QVERIFY(removed.isEmpty()); // no item was ever made for them
    } else {
        QCOMPARE(removed.size(), 3);
        // The caller may still hold these items, so the engine must go on answering for them:
        // removed, and without a parent.
        for (IDiskItem* disk : inMemory) {
            QVERIFY(removed.contains(disk));
            QVERIFY(e.isDiskRemoved(disk));
            QCOMPARE(e.diskParent(disk), nullptr);
        }
    }
    c.reopen();
    QCOMPARE(c.engine->diskCount(), 1);
    QCOMPARE(c.engine->rootGroupCount(), 1);
}

void TestEngineGroups::deleteSubGroupLowersParentCount()
{
    Catalogue c;
    IEngine& e = *c.engine;
    IGroupItem* top = addGroup(e, nullptr, "Top");
    IGroupItem* sub = addGroup(e, top, "Sub");
    addGroup(e, top, "Keep");
    addDisk(e, sub, "d", {});
    QCOMPARE(top->groupsCount(), 2);
    QVERIFY(e.deleteGroup(sub));
    // The group already held shows the lower count at once; the check after the reopen shows that
    // the parent's row was updated too.
    QCOMPARE(top->groupsCount(), 1);
    QCOMPARE(namesOf(e.groupIterator(top)), QStringList({"Keep"}));
    c.reopen();
    IGroupItem* reread = rootGroupNamed(*c.engine, "Top");
    QCOMPARE(reread->groupsCount(), 1);
    // The disk inside Sub went with it.
    QCOMPARE(c.engine->diskCount(), 0);
}

void TestEngineGroups::moveGroupUpdatesCounts()
{
    Catalogue c;
    IEngine& e = *c.engine;
    IGroupItem* a = addGroup(e, nullptr, "A");
    IGroupItem* b = addGroup(e, nullptr, "B");
    IGroupItem* x = addGroup(e, a, "X");
    addGroup(e, b, "Y");
    // B holds Y, and X sorts before it, hence 0. Both parents change: A goes from one group to
    // none, B from one to two.
    QCOMPARE(e.moveGroup(b, x), 0);
    QCOMPARE(a->groupsCount(), 0);
    QCOMPARE(b->groupsCount(), 2);
    QCOMPARE(e.groupParent(x), b);
    QCOMPARE(namesOf(e.groupIterator(b)), QStringList({"X", "Y"}));
    // A null target means the root; behind A and B the group gets position 2.
    QCOMPARE(e.moveGroup(nullptr, x), 2);
    QCOMPARE(e.groupParent(x), nullptr);
    QCOMPARE(b->groupsCount(), 1);
    c.reopen();
    QCOMPARE(namesOf(c.engine->rootGroupIterator()), QStringList({"A", "B", "X"}));
    QCOMPARE(rootGroupNamed(*c.engine, "B")->groupsCount(), 1);
    QCOMPARE(rootGroupNamed(*c.engine, "A")->groupsCount(), 0);
}

QTEST_GUILESS_MAIN(TestEngineGroups)
#include "tst_enginegroups.moc"
