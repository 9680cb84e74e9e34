/*
 * Stores small folder trees through the engine and checks what is read back, and when. Most tests
 * add a disk and then reopen the catalogue, which leaves a new engine with nothing but the disk's
 * own row in memory; the calls after that read single levels, a path to one folder, or the whole
 * disk. Ids are given breadth-first and -1 stands for the root, so expected ids follow from the
 * tree's shape. Pointers taken before a reopen belong to the old engine and are fetched again
 * afterwards.
 */
#include "EngineFixtures.h"

#include <QSignalSpy>
#include <QTest>

using namespace vdEngine;
using namespace fixtures;

namespace {

// Relies on a new iterator standing on its first disk. The iterator is deleted on return while the
// disk stays usable, as it belongs to the engine.
IDiskItem* onlyRootDisk(IEngine& e)
{
    std::unique_ptr<Iterator<IDiskItem>> it(e.rootDiskIterator());
    return it->current();
}

// Gives access to fields such as parentId and loaded that the interface does not offer. It reads
// nothing from storage: a folder not yet in memory comes back as null.
FolderItem* folderItem(IEngine& e, IDiskItem* disk, int id)
{
    return static_cast<FolderItem*>(e.folderAt(disk, id));
}

// root: A{ B{ C{ f(4) } }, g(2) }, h(1), E{}
QList<Node> sizedTree()
{
    // The numbers are file sizes, 4 + 2 + 1 = 7 in all. File ids go level by level too: h 0, g 1,
    // f 2.
    return {folder("A", {folder("B", {folder("C", {file("f", 4)})}), file("g", 2)}), file("h", 1),
            folder("E")};
}

} // namespace

// Tests that need a disk create their own Catalogue, so what one has loaded never changes what
// another finds in memory.
class TestEngineContent : public QObject
{
    Q_OBJECT

private slots:
    void applyScanSumsSizesUpTheTree();
    void levelsLoadOnDemand();
    void wholeDiskLoad();
    void loadPathToDeepFolder();
    void itemPathsFromTheHeldTree_data();
    void itemPathsFromTheHeldTree();
    void folderTreeBounds();
    void detailsOnDemand();
    void notesAreSaved();
    void datesSurviveStorageInWholeSeconds();
    void clearFoldersForgetsFolders();
};

// A folder's size includes everything below it: C and B have the 4 of f, A has 4 + 2 = 6, and the
// empty E has 0.
void TestEngineContent::applyScanSumsSizesUpTheTree()
{
    Catalogue c;
    IEngine& e = *c.engine;
    IDiskItem* disk = addDisk(e, nullptr, "d", sizedTree());
    QVERIFY(disk->isLoaded());
    QCOMPARE(disk->size(), 7);
    QCOMPARE(disk->foldersCount(), 4);
    QCOMPARE(disk->filesCount(), 3);
    // Ids in breadth-first order: A 0, E 1, B 2, C 3.
    QCOMPARE(folderItem(e, disk, 0)->size(), 6);
    QCOMPARE(folderItem(e, disk, 1)->size(), 0);
    QCOMPARE(folderItem(e, disk, 2)->size(), 4);
    QCOMPARE(folderItem(e, disk, 3)->size(), 4);

    c.reopen();
    IEngine& r = *c.engine;
    IDiskItem* stored = onlyRootDisk(r);
    // The total is known although no content is loaded.
    QVERIFY(!stored->isLoaded());
    QCOMPARE(stored->size(), 7);
    // These calls also do the loading, from the top down: the root level brings A and E, A's level
    // brings B, and B's level brings C. Without them the loop below would get null folders.
    QCOMPARE(r.folderFirstFolder(stored, -1), 0);
    QCOMPARE(r.folderFirstFolder(stored, 0), 2);
    QCOMPARE(r.folderFirstFolder(stored, 2), 3);
    const qint64 expected[] = {6, 0, 4, 4};
    for (int id = 0; id < 4; ++id)
        QCOMPARE(folderItem(r, stored, id)->size(), expected[id]);
}

void TestEngineContent::levelsLoadOnDemand()
{
    Catalogue c;
    addDisk(*c.engine, nullptr, "d", sizedTree());
    c.reopen();
    IEngine& e = *c.engine;
    IDiskItem* disk = onlyRootDisk(e);
    QCOMPARE(e.folderAt(disk, 0), nullptr); // nothing read yet
    // Asking about a level is what reads it; folderAt alone does not.
    QCOMPARE(e.folderFirstFolder(disk, -1), 0);
    QCOMPARE(e.rootFoldersCount(disk), 2);
    QCOMPARE(e.rootFilesCount(disk), 1);
    QCOMPARE(e.folderAt(disk, 0)->name(), "A");
    QCOMPARE(e.folderAt(disk, 1)->name(), "E");
    QCOMPARE(e.folderAt(disk, 2), nullptr); // a level below
    QCOMPARE(e.folderFirstFile(disk, -1), 0);
    QCOMPARE(e.fileParent(disk, 2), -1); // h is the root's file, read with the root level
    // Single levels, however many, are not a whole-disk load.
    QVERIFY(!disk->isLoaded());

    // Asking about A reads its level, which brings in B under id 2, null until now.
    QCOMPARE(e.folderFoldersCount(disk, 0), 1);
    QCOMPARE(e.folderFilesCount(disk, 0), 1);
    QCOMPARE(e.folderFirstFile(disk, 0), 1);
    QCOMPARE(e.folderAt(disk, 2)->name(), "B");
    QCOMPARE(e.folderParent(disk, 2), 0);
    // No first folder is reported as -1, since 0 is a valid id.
    QCOMPARE(e.folderFirstFolder(disk, 1), -1); // E is empty
    QCOMPARE(e.folderFoldersCount(disk, 1), 0);
}

void TestEngineContent::wholeDiskLoad()
{
    Catalogue c;
    addDisk(*c.engine, nullptr, "d", sizedTree());
    c.reopen();
    IEngine& e = *c.engine;
    IDiskItem* disk = onlyRootDisk(e);
    // Unlike folderAt, fileAt reads the whole disk when it is not loaded yet, folders included,
    // which is why C can be fetched below without asking for its level.
    IFileItem* f = e.fileAt(disk, 0);
    QVERIFY(disk->isLoaded());
    // Three files have ids 0 to 2, so 3 and -1 are the nearest ids outside on either side.
    QCOMPARE(e.fileAt(disk, 3), nullptr);
    QCOMPARE(e.fileAt(disk, -1), nullptr);
    QVERIFY(f);
    QCOMPARE(f->name(), "h");
    QCOMPARE(e.fileAt(disk, 2)->name(), "f");
    QCOMPARE(e.fileParent(disk, 2), 3);
    QCOMPARE(e.folderAt(disk, 3)->name(), "C");
}

void TestEngineContent::loadPathToDeepFolder()
{
    // root: L1{ L2{ L3{ L4{ target{ file } } }, side }, other }
    Catalogue c;
    addDisk(*c.engine, nullptr, "deep",
            {folder("L1", {folder("L2", {folder("L3", {folder("L4", {folder("target", {file("t")})})}),
                                         folder("side")})}),
             folder("other")});
    c.reopen();
    IEngine& e = *c.engine;
    IDiskItem* disk = onlyRootDisk(e);

    // A search hit is how a folder gets into memory without its levels.
    SearchOptions options;
    options.text = "target";
    e.searcher()->setOptions(&options);
    // The search reports through signals, so both spies are attached before start(); a quick
    // search could otherwise finish unseen.
    QSignalSpy hits(e.searcher(), &ISearcher::progressFromSearch);
    QSignalSpy finished(e.searcher(), &ISearcher::finishFromSearch);
    e.searcher()->start();
    QVERIFY(finished.wait(10000));
    QCOMPARE(hits.count(), 1);
    auto* target = static_cast<FolderItem*>(hits.at(0).at(1).value<IViewItem*>());
    QCOMPARE(target->name(), "target");
    // The starting point the test needs: the hit is in memory, its parent L4 is not.
    QCOMPARE(e.folderAt(disk, target->parentId), nullptr);

    e.loadPathToFolder(disk, target->id());
    // Every level from the root down to the target's parent is in memory.
    QStringList chain;
    // Climbs by parent ids, 5, 3, 2, 0 for L4 up to L1, until -1 marks the root. A missing level
    // would show as a null folder; prepending puts the names in order from the root down.
    for (int id = target->parentId; id != -1; id = e.folderParent(disk, id)) {
        FolderItem* folder = folderItem(e, disk, id);
        QVERIFY(folder);
        chain.prepend(folder->name());
    }
    QCOMPARE(chain, QStringList({"L1", "L2", "L3", "L4"}));
    // Levels are read whole, so folders beside the path arrive too.
    QVERIFY(e.folderAt(disk, 1)); // "other", beside L1 at the root
    QCOMPARE(e.folderAt(disk, 1)->name(), "other");
    // The levels read on the way are marked read, so browsing them reads nothing again.
    for (const char* name : {"L2", "L3", "L4"}) {
        bool found = false;
        for (int id = 0; id < disk->foldersCount(); ++id) {
            FolderItem* folder = folderItem(e, disk, id);
            if (folder && folder->name() == name) {
                QVERIFY2(folder->loaded, name);
                found = true;
            }
        }
        QVERIFY2(found, name);
    }
    QCOMPARE(e.folderFirstFolder(disk, target->parentId), target->id());

    // The same from a file.
    c.reopen();
    IEngine& r = *c.engine;
    IDiskItem* again = onlyRootDisk(r);
    options.text = "t";
    // Folder names such as "target" and "other" contain a "t" as well; leaving folders out makes
    // the file the only hit.
    options.noFolders = true;
    options.noDisks = true;
    r.searcher()->setOptions(&options);
    QSignalSpy fileHits(r.searcher(), &ISearcher::progressFromSearch);
    QSignalSpy fileSearchFinished(r.searcher(), &ISearcher::finishFromSearch);
    r.searcher()->start();
    QVERIFY(fileSearchFinished.wait(10000));
    QCOMPARE(fileHits.count(), 1);
    auto* found = static_cast<FileItem*>(fileHits.at(0).at(1).value<IViewItem*>());
    r.loadPathToFile(again, found->id());
    QCOMPARE(r.folderAt(again, found->parentId)->name(), "target");
}

// Hits come with files before folders, and the shallower twin before the deeper TWIN, so the lists
// check that order along with the paths. The twin row also shows that the search ignores case.
void TestEngineContent::itemPathsFromTheHeldTree_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("paths"); // of every folder and file hit, in hit order

    QTest::newRow("deep file and folder")
        << "target" << QStringList{"L1/L2/L3/L4/target/target.txt", "L1/L2/L3/L4/target"};
    QTest::newRow("at the root") << "top" << QStringList{"top.txt", "top"};
    QTest::newRow("same name on two levels, differing in case")
        << "twin" << QStringList{"L1/twin", "L1/L2/side/TWIN"};
}

void TestEngineContent::itemPathsFromTheHeldTree()
{
    QFETCH(QString, text);
    QFETCH(QStringList, paths);
    // root: L1{ L2{ L3{ L4{ target{ target.txt } } }, side{ TWIN } }, twin }, top{}, top.txt
    Catalogue c;
    addDisk(
        *c.engine, nullptr, "deep",
        {folder("L1", {folder("L2", {folder("L3", {folder("L4", {folder("target", {file("target.txt")})})}),
                                     folder("side", {folder("TWIN")})}),
                       folder("twin")}),
         folder("top"), file("top.txt")});
    // With the old engine's folders gone, a path can only come from what the search itself has
    // gathered.
    c.reopen();
    IEngine& e = *c.engine;
    IDiskItem* disk = onlyRootDisk(e);

    SearchOptions options;
    options.text = text;
    // Disk hits are left out, so every hit is a folder or a file.
    options.noDisks = true;
    e.searcher()->setOptions(&options);
    QSignalSpy hits(e.searcher(), &ISearcher::progressFromSearch);
    QSignalSpy finished(e.searcher(), &ISearcher::finishFromSearch);
    e.searcher()->start();
    QVERIFY(finished.wait(10000));
    QStringList found;
    for (const QList<QVariant>& hit : std::as_const(hits))
        found << e.itemPath(disk, hit.at(1).value<IViewItem*>());
    QCOMPARE(found, paths);
    // The paths came from the held names: no folder above a found folder was read into memory.
    for (const QList<QVariant>& hit : std::as_const(hits)) {
        auto* item = hit.at(1).value<IViewItem*>();
        if (item->type() != IViewItem::FolderType)
            continue;
        const int parent = static_cast<FolderItem*>(item)->parentId;
        // A folder at the root has parent -1, which is no folder to look for.
        if (parent >= 0 && parent < disk->foldersCount())
            QCOMPARE(e.folderAt(disk, parent), nullptr);
    }
    QCOMPARE(e.itemPath(disk, nullptr), QString());
}

// The tree is made for a fixed number of folders, here ids 0 to 2. Rows outside that range are
// ignored, and asking for an id outside it, or one never set, gives an empty text.
void TestEngineContent::folderTreeBounds()
{
    FolderTree tree(3);
    tree.set(-1, -1, "before");
    tree.set(3, -1, "after");
    tree.set(0, -1, "first");
    tree.set(0, -1, "again"); // a second row of an id is passed over
    tree.set(2, 0, "last");
    QCOMPARE(tree.prefix(-1), QString());
    QCOMPARE(tree.prefix(0), "first/");
    // A prefix joins the names from the root down and ends in a slash, so a file name can be put
    // straight after it.
    QCOMPARE(tree.prefix(2), "first/last/");
    QCOMPARE(tree.prefix(1), QString()); // never set
    QCOMPARE(tree.prefix(3), QString());
    QCOMPARE(tree.prefix(std::numeric_limits<qint32>::max()), QString());
    QCOMPARE(tree.prefix(-2), QString());

    // Damage (a file the content check would refuse, read anyway): a folder its own parent, a
    // parent after its child, a parent beyond the rows each end the path there.
    FolderTree damaged(5);
    damaged.set(0, -1, "root");
    damaged.set(1, 1, "self");
    damaged.set(2, 3, "before");
    damaged.set(3, 0, "after");
    damaged.set(4, 99999, "beyond");
    QCOMPARE(damaged.prefix(1), "self/");
    // Folder 2 named parent 3 before 3 was set, so its path stops at its own name, while 3, set
    // after its parent 0, has the full path. Parents therefore have to be set before their
    // children.
    QCOMPARE(damaged.prefix(2), "before/");
    QCOMPARE(damaged.prefix(3), "root/after/");
    QCOMPARE(damaged.prefix(4), "beyond/");
}

void TestEngineContent::detailsOnDemand()
{
    Catalogue c;
    addDisk(*c.engine, nullptr, "d",
            {fileWithDetails("setup.exe", {"Tool", "Maker Ltd", "1.2.3"}), file("plain.txt")});
    c.reopen();
    IEngine& e = *c.engine;
    IDiskItem* disk = onlyRootDisk(e);
    // Reads the disk first, so that the file item which keeps the details exists.
    QVERIFY(e.fileAt(disk, 0));
    QCOMPARE(e.loadDetails(disk, 0), 3);
    QCOMPARE(e.detailText(disk, 0, 0), "Tool");
    QCOMPARE(e.detailText(disk, 0, 2), "1.2.3");
    // A kind is one 64-bit number with 6 in the upper half and 0x409 in the lower. The cast comes
    // before the shift because moving a 32-bit int by 32 places is undefined.
    QCOMPARE(e.detailKind(disk, 0, 1), (qint64(6) << 32) | 0x409);
    QCOMPARE(e.detailText(disk, 0, 3), QString());
    QCOMPARE(e.loadDetails(disk, 0), 3); // not read twice
    // The second call returned the count without appending: 3 entries, not 6.
    QCOMPARE(static_cast<FileItem*>(e.fileAt(disk, 0))->details.size(), 3);
    QCOMPARE(e.loadDetails(disk, 1), 0);
}

void TestEngineContent::notesAreSaved()
{
    Catalogue c;
    addDisk(*c.engine, nullptr, "d", {folder("dir", {file("inner")}), file("top")});
    c.reopen();
    {
        // The block ends the use of this engine and its items before the reopen replaces them.
        IEngine& e = *c.engine;
        IDiskItem* disk = onlyRootDisk(e);
        // Reads the root level; without it folderAt would return null and setNote would be called
        // on nothing.
        e.folderFirstFolder(disk, -1);
        e.folderAt(disk, 0)->setNote("folder note");
        // setNote changes the item in memory, and the save call is what writes it to storage.
        QVERIFY(e.saveFolderNote(disk, 0));
        e.fileAt(disk, 1)->setNote("file note");
        QVERIFY(e.saveFileNote(disk, 1));
        // The disk has two files, ids 0 and 1; saving for an id that is not there returns false.
        QVERIFY(!e.saveFileNote(disk, 7));
    }
    c.reopen();
    IEngine& e = *c.engine;
    IDiskItem* disk = onlyRootDisk(e);
    QCOMPARE(e.fileAt(disk, 1)->note(), "file note");
    // No level is asked for here: fileAt, one line up, has already loaded the whole disk.
    QCOMPARE(e.folderAt(disk, 0)->note(), "folder note");
}

// The 750 ms are cut off, not rounded up to the next second. The item in memory loses them before
// any reopen, so a date compares equal whether it was just scanned or read back.
void TestEngineContent::datesSurviveStorageInWholeSeconds()
{
    const QDateTime withMs(QDate(2021, 3, 4), QTime(12, 0, 0, 750));
    const QDateTime whole(QDate(2021, 3, 4), QTime(12, 0, 0));
    Catalogue c;
    IDiskItem* disk = addDisk(*c.engine, nullptr, "d", {file("f", 10, withMs)});
    QCOMPARE(c.engine->fileAt(disk, 0)->dateModify(), whole);
    c.reopen();
    IEngine& e = *c.engine;
    QCOMPARE(e.fileAt(onlyRootDisk(e), 0)->dateModify(), whole);
}

void TestEngineContent::clearFoldersForgetsFolders()
{
    Catalogue c;
    IEngine& e = *c.engine;
    IDiskItem* disk = addDisk(e, nullptr, "d", sizedTree());
    QVERIFY(e.folderAt(disk, 0));
    e.clearFolders(disk);
    // The count is 0 and stays so: asking for the root level after clearing does not read the
    // folders again.
    QCOMPARE(e.rootFoldersCount(disk), 0);
    QCOMPARE(e.folderAt(disk, 0), nullptr);
    QVERIFY(e.fileAt(disk, 0)); // the files stay
}

// No window system is needed, but the application object is: the spies' wait() runs an event loop.
QTEST_GUILESS_MAIN(TestEngineContent)
#include "tst_enginecontent.moc"
