// The search and compare threads run while the GUI thread browses and changes the catalogue.
// Built with -DVERDALO_TSAN=ON (scripts/tsan-tests.sh) this is the proof that they share no
// memory without synchronisation; in the normal build it checks that every hit and every copy
// found still names a readable disk and item, and that the catalogue stays consistent.
#include "EngineFixtures.h"

#include <QCoreApplication>
#include <QSet>
#include <QTest>

using namespace vdEngine;
using namespace fixtures;

namespace {

// Runs the search and compare workers against a catalogue that this thread keeps browsing and
// changing, then checks what they reported. Every test disk comes from diskTree(), whose folder
// and file names all contain "common", so a search for that word can hit any item. The workers'
// hits arrive as signals and are stored only when this thread processes events, so each round
// makes its changes first and then lets the hits in. Lists of disks and groups are snapshots taken
// through the iterators, which lets a loop change the catalogue while it walks them. The first
// test checks consistency, the second that deleted disks leave nothing behind.
const QDateTime noon(QDate(2022, 6, 1), QTime(12, 0, 0));

// File i goes to folder i % 10 and has size i, so diskTree(300) gives ten folders of 30 files. The
// compare entries rely on this link between name, size and date.
QList<Node> diskTree(int files)
{
    QList<Node> folders;
    for (int f = 0; f < 10; ++f) {
        QList<Node> children;
        for (int i = f; i < files; i += 10)
            children << file(QStringLiteral("file %1 common.txt").arg(i), i, noon);
        folders << folder(QStringLiteral("folder %1 common").arg(f), children);
    }
    return folders;
}

// A null group stands for the root level. The pointers are collected before the caller acts on any
// of them, so deleting or moving a disk cannot disturb a running iterator.
QList<IDiskItem*> disksOf(IEngine& e, IGroupItem* group)
{
    QList<IDiskItem*> disks;
    std::unique_ptr<Iterator<IDiskItem>> it(group ? e.diskIterator(group) : e.rootDiskIterator());
    for (it->first(); it->isValid(); it->next())
        disks << it->current();
    return disks;
}

QList<IGroupItem*> groupsOf(IEngine& e, IGroupItem* group)
{
    QList<IGroupItem*> groups;
    std::unique_ptr<Iterator<IGroupItem>> it(group ? e.groupIterator(group) : e.rootGroupIterator());
    for (it->first(); it->isValid(); it->next())
        groups << it->current();
    return groups;
}

// Counts by walking the groups recursively, independently of the engine's own diskCount(), so that
// the two can be compared.
int countDisks(IEngine& e, IGroupItem* group)
{
    int count = int(disksOf(e, group).size());
    for (IGroupItem* child : groupsOf(e, group))
        count += countDisks(e, child);
    return count;
}

// Plain pointers that own nothing. A hit must be dropped before the item it names is freed.
struct Hit
{
    IDiskItem* disk;
    IViewItem* item;
    QString remark;
};

// What a view does when it deletes disks: it drops the hits that name them.
void dropHitsOf(QList<Hit>* hits, const QList<IDiskItem*>& gone)
{
    hits->removeIf([&gone](const Hit& hit) { return gone.contains(hit.disk); });
}

} // namespace

class TestWorkerThreads : public QObject
{
    Q_OBJECT

private slots:
    void changesWhileSearchAndCompareRun();
    void deletedDisksAreFreedAfterTheRuns();
};

// Starts with 28 disks: four groups with three disks each, a subgroup with three more in each, and
// four at the root.
void TestWorkerThreads::changesWhileSearchAndCompareRun()
{
    constexpr int filesPerDisk = 300;
    Catalogue c;
    {
        IEngine& e = *c.engine;
        for (int g = 0; g < 4; ++g) {
            IGroupItem* group = addGroup(e, nullptr, QStringLiteral("G%1").arg(g));
            IGroupItem* sub = addGroup(e, group, QStringLiteral("G%1 sub").arg(g));
            for (int d = 0; d < 3; ++d) {
                QVERIFY(addDisk(e, group, QStringLiteral("g%1 d%2").arg(g).arg(d), diskTree(filesPerDisk)));
                QVERIFY(addDisk(e, sub, QStringLiteral("g%1 s%2").arg(g).arg(d), diskTree(filesPerDisk)));
            }
        }
        for (int d = 0; d < 4; ++d)
            QVERIFY(addDisk(e, nullptr, QStringLiteral("root %1").arg(d), diskTree(filesPerDisk)));
    }
    c.reopen(); // the runs start with group lists never read
    // Taken anew after reopen(). The block above ends the earlier reference so that it cannot be
    // used past that point.
    IEngine& e = *c.engine;

    QList<Hit> hits;
    // Lives in this thread, so a signal emitted by a worker is queued and the lambda runs during
    // processEvents(); hits therefore needs no lock. Declared after hits, it is destroyed first,
    // which ends the connection while the list still exists.
    QObject context;
    connect(e.searcher(), &ISearcher::progressFromSearch, &context,
            [&hits](IDiskItem* disk, IViewItem* item, const QString& remark) {
                hits.append({disk, item, remark});
            });

    IComparer* comparer = e.comparer();
    // Entries 0, 3, ... 297 repeat the name, size and date that diskTree() gives those files, so
    // each one has a copy on every 300-file disk.
    for (int i = 0; i < filesPerDisk; i += 3) {
        IComparer::IEntry* entry = comparer->newEntry();
        entry->setName(QStringLiteral("file %1 common.txt").arg(i));
        entry->setSize(i);
        entry->setDateModify(noon);
    }
    comparer->setState(IComparer::Listed);

    SearchOptions options;
    // Upper case on purpose: the names hold "common", so hits also show that the default options
    // ignore case.
    options.text = "COMMON";
    e.searcher()->setOptions(&options);
    e.searcher()->start();
    comparer->start();

    // These pointers are only compared and passed to isDiskRemoved(), never dereferenced.
    QList<IDiskItem*> removed;
    QList<IGroupItem*> madeGroups;
    int rounds = 0;
    int roundsWhileBothRan = 0;
    // At least four rounds even if the workers finish sooner: the group deletion below comes in
    // round 1, and the first deletion of a made group in round 2, when three have been made.
    while (rounds < 4 || e.searcher()->isRunning() || comparer->isRunning()) {
        if (e.searcher()->isRunning() && comparer->isRunning())
            ++roundsWhileBothRan;
        const QList<IGroupItem*> groups = groupsOf(e, nullptr);
        // Browse every disk: levels, whole disks, details, the path to a file.
        QList<IDiskItem*> all = disksOf(e, nullptr);
        for (IGroupItem* group : groups) {
            all += disksOf(e, group);
            for (IGroupItem* sub : groupsOf(e, group))
                all += disksOf(e, sub);
        }
        for (IDiskItem* disk : std::as_const(all)) {
            e.folderFirstFolder(disk, -1);
            e.folderFirstFile(disk, rounds % 10);
            if (IFolderItem* folder = e.folderAt(disk, rounds % 10))
                QVERIFY(folder->name().startsWith("folder"));
            // The small disks made below have 20 files, so from index 20 on a null file is right
            // for them.
            if (rounds % 2)
                QVERIFY(e.fileAt(disk, rounds % filesPerDisk) || disk->filesCount() <= rounds % filesPerDisk);
            e.loadDetails(disk, 0);
            if (e.folderAt(disk, 0) && e.folderFirstFile(disk, 0) >= 0)
                e.loadPathToFile(disk, e.folderFirstFile(disk, 0));
        }

        // Add a group with a disk, rename, move and note disks, move and delete groups and disks.
        IGroupItem* made = addGroup(e, nullptr, QStringLiteral("new %1").arg(rounds));
        QVERIFY(made);
        QVERIFY(addDisk(e, made, QStringLiteral("new disk %1").arg(rounds), diskTree(20)));
        madeGroups << made;

        // The list was read before this round's group was added. Earlier made groups have moved
        // below another group, so the indices still point at the original top-level groups.
        IGroupItem* g0 = groups.at(0);
        const QList<IDiskItem*> g0Disks = disksOf(e, g0);
        // One disk leaves this group each round, so its three are gone after round 2.
        if (!g0Disks.isEmpty()) {
            IDiskItem* renamed = g0Disks.last();
            QVERIFY(e.renameDisk(renamed, renamed->name() + " r") != -1);
            renamed->setNote(QStringLiteral("note %1").arg(rounds));
            QVERIFY(e.saveNoteOfDisk(renamed));
            QVERIFY(e.moveDisk(groups.at(1), g0Disks.first()) >= 0);
        }
        const QList<IDiskItem*> rootDisks = disksOf(e, nullptr);
        if (!rootDisks.isEmpty()) {
            QVERIFY(e.deleteDisk(rootDisks.first()));
            removed << rootDisks.first();
            dropHitsOf(&hits, {rootDisks.first()});
        }
        // The first argument is the destination. Taking the new group off the root level keeps the
        // indices above valid in the next round.
        QVERIFY(e.moveGroup(groups.at(2), made) >= 0);
        if (madeGroups.size() > 2) {
            QList<IDiskItem*> gone;
            QVERIFY(e.deleteGroup(madeGroups.takeFirst(), &gone));
            // A made group only ever holds the one disk added with it.
            QCOMPARE(gone.size(), 1);
            removed += gone;
            dropHitsOf(&hits, gone);
        }
        if (rounds == 1) {
            QList<IDiskItem*> gone;
            QVERIFY(e.deleteGroup(groups.at(3), &gone));
            removed += gone;
            dropHitsOf(&hits, gone);
        }
        // Hits queued before this round's deletions arrive here, after dropHitsOf() has run.
        QCoreApplication::processEvents();
        ++rounds;
    }
    QVERIFY(e.searcher()->wait(60000));
    QVERIFY(comparer->wait(60000));
    // Delivers the signals still queued when the threads ended.
    QCoreApplication::processEvents();
    qInfo("%d rounds of changes, %d of them while both workers ran; %d hits", rounds, roundsWhileBothRan,
          int(hits.size()));

    // Every hit a view still holds names a disk that is either still catalogued or known to be
    // removed, and an item that can be read.
    QVERIFY(!hits.isEmpty());
    // Two levels of groups are enough, since made groups sit directly below a top-level one.
    QSet<IDiskItem*> live;
    for (IGroupItem* group : groupsOf(e, nullptr)) {
        for (IDiskItem* disk : disksOf(e, group))
            live.insert(disk);
        for (IGroupItem* sub : groupsOf(e, group)) {
            for (IDiskItem* disk : disksOf(e, sub))
                live.insert(disk);
        }
    }
    for (IDiskItem* disk : disksOf(e, nullptr))
        live.insert(disk);
    for (const Hit& hit : std::as_const(hits)) {
        // A removed disk is allowed, because a hit may have been on its way when the disk was
        // deleted.
        QVERIFY(live.contains(hit.disk) || e.isDiskRemoved(hit.disk));
        QVERIFY(hit.item);
        QVERIFY(hit.item->name().contains("common"));
        QVERIFY(hit.remark.contains("common"));
    }
    for (IDiskItem* disk : std::as_const(removed))
        QVERIFY(e.isDiskRemoved(disk));
    QCOMPARE(comparer->state(), int(IComparer::Compared));
    for (int i = 0; i < comparer->entryCount(); ++i) {
        IComparer::IEntry* entry = comparer->entry(i);
        for (int k = 0; k < entry->itemCount(); ++k) {
            IDiskItem* disk = entry->item(k)->disk();
            QVERIFY(live.contains(disk) || e.isDiskRemoved(disk));
        }
    }

    // Memory and the files agree.
    const int inMemory = e.diskCount();
    QCOMPARE(countDisks(e, nullptr), inMemory);
    // From here on only c.engine is used, not e, and inMemory carries the count across the
    // reopening.
    c.reopen();
    QCOMPARE(c.engine->diskCount(), inMemory);
    QCOMPARE(countDisks(*c.engine, nullptr), inMemory);
}

// Compares what the engine holds before and after a thousand disks have come and gone during
// searches.
void TestWorkerThreads::deletedDisksAreFreedAfterTheRuns()
{
    Catalogue c;
    // A thousand catalogue commits: durability is not what this test is about.
    QVERIFY(proBase::execute(c.base->connection(), "PRAGMA synchronous = OFF;"));
    Engine& engine = *c.engine;
    IEngine& e = engine;
    for (int d = 0; d < 4; ++d)
        QVERIFY(addDisk(e, nullptr, QStringLiteral("kept %1").arg(d), diskTree(40)));
    QList<Hit> hits;
    QObject context;
    connect(e.searcher(), &ISearcher::progressFromSearch, &context,
            [&hits](IDiskItem* disk, IViewItem* item, const QString& remark) {
                hits.append({disk, item, remark});
            });
    // Set when the finish signal is handled in this thread, not when the worker stops. It is
    // cleared before each start so that an earlier run's end cannot be taken for this one's.
    bool ended = true;
    connect(e.searcher(), &ISearcher::finishFromSearch, &context, [&ended] { ended = true; });
    SearchOptions options;
    options.text = "common";
    e.searcher()->setOptions(&options);
    // One whole search first: it places the items of every hit on the kept disks.
    ended = false;
    e.searcher()->start();
    QTRY_VERIFY_WITH_TIMEOUT(ended, 60000);
    const int keptHits = int(hits.size());
    QVERIFY(keptHits > 0);
    // Measured only after a full search, or the items that later searches load for the kept disks
    // would look like leftovers.
    const Engine::Holdings before = engine.holdings();

    int deletedWhileSearching = 0;
    for (int round = 0; round < 1000; ++round) {
        if (ended) {
            ended = false;
            e.searcher()->start();
        }
        IDiskItem* disk = addDisk(e, nullptr, QStringLiteral("passing"), diskTree(20));
        QVERIFY(disk);
        QCoreApplication::processEvents();
        if (e.searcher()->isRunning())
            ++deletedWhileSearching;
        QVERIFY(e.deleteDisk(disk));
        dropHitsOf(&hits, {disk});
        QCoreApplication::processEvents();
    }
    QTRY_VERIFY_WITH_TIMEOUT(ended, 60000);
    qInfo("%d of 1000 disks deleted while a search ran", deletedWhileSearching);
    // Without any overlap the comparison below would prove nothing about deleting during a run.
    QVERIFY(deletedWhileSearching > 0);

    const Engine::Holdings after = engine.holdings();
    QCOMPARE(after.disks, before.disks);
    QCOMPARE(after.folders, before.folders);
    QCOMPARE(after.files, before.files);
    QCOMPARE(after.groups, before.groups);
    for (const Hit& hit : std::as_const(hits)) {
        // Stricter than the test above: no remaining hit may name a removed disk.
        QVERIFY(!e.isDiskRemoved(hit.disk));
        QVERIFY(hit.item->name().contains("common"));
    }

    // Items a disk forgets go the same way once no run holds them.
    IDiskItem* kept = disksOf(e, nullptr).first();
    e.folderFirstFolder(kept, -1);
    QVERIFY(engine.holdings().folders > 0);
    const int foldersBefore = engine.holdings().folders;
    const int rootFolders = e.rootFoldersCount(kept);
    // Goes before clearFolders(), because these hits point at items that the call frees.
    dropHitsOf(&hits, {kept});
    e.clearFolders(kept);
    // diskTree() makes ten root folders and none below them, and with no run active they are freed
    // at once.
    QCOMPARE(engine.holdings().folders, foldersBefore - 10);
    QCOMPARE(rootFolders, 10);
}

QTEST_GUILESS_MAIN(TestWorkerThreads)
#include "tst_workerthreads.moc"
