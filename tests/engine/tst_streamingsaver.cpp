// The saver that writes a scan's content file while the scan runs must store exactly what the
// in-memory saver stores, leave no file behind when the scan is dropped or cannot be written, and
// keep its file from other openings of the catalogue while it lives.
#include "EngineFixtures.h"

#include "engine/StreamingDiskSaver.h"
#include "storage/ScanContentFile.h"

#include <QDir>
#include <QTest>

#include <csignal>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace fixtures;

// Lets a whole tree travel as a column of test data; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<fixtures::Node>)

namespace {

// A fixed time in whole seconds, so that both savers are fed the same dates.
const QDateTime when = QDateTime(QDate(2024, 3, 1), QTime(12, 30, 15));

// Size and time grow with the index, so a lost or swapped row shows. Files from detailFrom to
// detailTo, both included, get a detail: manyFiles(3, 1, 2) gives f0.txt, f1.exe and f2.exe. With
// the defaults of -1 no index qualifies.
QList<Node> manyFiles(int count, int detailFrom = -1, int detailTo = -1)
{
    QList<Node> files;
    for (int i = 0; i < count; ++i) {
        Node node = i >= detailFrom && i <= detailTo
                        ? fileWithDetails(QStringLiteral("f%1.exe").arg(i), {QStringLiteral("1.%1").arg(i)})
                        : file(QStringLiteral("f%1.txt").arg(i), i, when.addSecs(i));
        files.append(node);
    }
    return files;
}

// Builds from the inside out, so d0 ends up outermost: depth 2 wraps bottom.bin in d1 and then d1
// in d0.
QList<Node> deepChain(int depth)
{
    Node inner = file(QStringLiteral("bottom.bin"), 77, when);
    QList<Node> level{inner};
    for (int i = depth - 1; i >= 0; --i)
        level = {folder(QStringLiteral("d%1").arg(i), level)};
    return level;
}

// Hidden files are listed too, so that an empty answer really means no scan file is left.
QStringList scanFilesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*") + QLatin1String(vdBase::ScanContentFile::suffix)},
                                  QDir::Files | QDir::Hidden);
}

// Loads both disks from the catalogue by name and compares them row by row. Rows are matched by
// position, so a different order fails just as a different value does.
void compareContent(const vdBase::Base& base, const QString& expectedName, const QString& actualName)
{
    vdBase::vdDiskData expected;
    expected.name = expectedName;
    vdBase::vdDiskData actual;
    actual.name = actualName;
    QList<vdBase::vdFolderData*> expectedFolders;
    QList<vdBase::vdFileData*> expectedFiles;
    QList<vdBase::vdFolderData*> actualFolders;
    QList<vdBase::vdFileData*> actualFiles;
    base.loadAll(&expected, &expectedFolders, &expectedFiles);
    base.loadAll(&actual, &actualFolders, &actualFiles);
    // A failing comparison returns from the middle of this function; the guard frees the loaded
    // rows on that way out too.
    auto cleanUp = qScopeGuard([&] {
        qDeleteAll(expectedFolders);
        qDeleteAll(expectedFiles);
        qDeleteAll(actualFolders);
        qDeleteAll(actualFiles);
    });
    QCOMPARE(actualFolders.size(), expectedFolders.size());
    QCOMPARE(actualFiles.size(), expectedFiles.size());
    for (qsizetype i = 0; i < expectedFolders.size(); ++i) {
        const vdBase::vdFolderData& e = *expectedFolders.at(i);
        const vdBase::vdFolderData& a = *actualFolders.at(i);
        QCOMPARE(a.id, e.id);
        QCOMPARE(a.parentId, e.parentId);
        QCOMPARE(a.name, e.name);
        QCOMPARE(a.note, e.note);
        QCOMPARE(a.size, e.size);
        QCOMPARE(a.dateModify, e.dateModify);
        QCOMPARE(a.foldersCount, e.foldersCount);
        QCOMPARE(a.filesCount, e.filesCount);
        QCOMPARE(a.firstFolder, e.firstFolder);
        QCOMPARE(a.firstFile, e.firstFile);
    }
    for (qsizetype i = 0; i < expectedFiles.size(); ++i) {
        const vdBase::vdFileData& e = *expectedFiles.at(i);
        const vdBase::vdFileData& a = *actualFiles.at(i);
        QCOMPARE(a.id, e.id);
        QCOMPARE(a.parentId, e.parentId);
        QCOMPARE(a.name, e.name);
        QCOMPARE(a.note, e.note);
        QCOMPARE(a.size, e.size);
        QCOMPARE(a.dateModify, e.dateModify);
        // Compared before the shortcut below, so details that only the streamed disk has are
        // noticed although none are loaded.
        QCOMPARE(a.detailCount, e.detailCount);
        if (e.detailCount == 0)
            continue;
        QList<vdBase::vdDetailData> expectedDetails;
        QList<vdBase::vdDetailData> actualDetails;
        base.loadDetails(&expected, e.id, &expectedDetails);
        base.loadDetails(&actual, a.id, &actualDetails);
        QCOMPARE(actualDetails.size(), expectedDetails.size());
        for (qsizetype d = 0; d < expectedDetails.size(); ++d) {
            QCOMPARE(actualDetails.at(d).order, expectedDetails.at(d).order);
            QCOMPARE(actualDetails.at(d).kind, expectedDetails.at(d).kind);
            QCOMPARE(actualDetails.at(d).text, expectedDetails.at(d).text);
        }
    }
}

// Gives the first disk at the root with this name, or null. Needed after a reopen, when the items
// must be fetched from the new engine.
vdEngine::IDiskItem* rootDisk(vdEngine::IEngine& engine, const QString& name)
{
    std::unique_ptr<vdEngine::Iterator<vdEngine::IDiskItem>> disks(engine.rootDiskIterator());
    for (disks->first(); disks->isValid(); disks->next())
        if (disks->current()->name() == name)
            return disks->current();
    return nullptr;
}

// Compares the totals that the disk items carry, which the rows of the content files do not show.
void compareRows(const vdEngine::IDiskItem* expected, const vdEngine::IDiskItem* actual)
{
    QCOMPARE(actual->size(), expected->size());
    QCOMPARE(actual->foldersCount(), expected->foldersCount());
    QCOMPARE(actual->filesCount(), expected->filesCount());
}

} // namespace

class TestStreamingSaver : public QObject
{
    Q_OBJECT

private slots:
    void storesWhatMemoryStores_data();
    void storesWhatMemoryStores();
    void droppedScanLeavesNoFile();
    void folderThatCannotHoldTheFile();
    void fileLimitReachedMidScan();
    void liveScanFileSurvivesOpening();
    void takenNameKeepsTheScan();
};

void TestStreamingSaver::storesWhatMemoryStores_data()
{
    QTest::addColumn<QList<Node>>("tree");
    QTest::newRow("empty") << QList<Node>{};
    QTest::newRow("root files only") << QList<Node>{file("a.txt", 1, when), file("B.TXT", 2, when)};
    QTest::newRow("nested with notes and details")
        << QList<Node>{file("readme", 5, when),
                       folder("src", {withNote(file("main.cpp", 120, when), "entry"), folder("empty"),
                                      folder("lib", {fileWithDetails("tool.exe", {"1.0", "Tool"}, "kept")})}),
                       withNote(folder("docs", {file("z", 0)}), "papers")};
    // Files reach the writer in batches: the tree must come out the same on both sides of a
    // batch's end, details of the last and the first file of a batch included.
    const int batch = vdEngine::StreamingDiskSaver::batchFiles;
    // These rows stand just before, on and just after the end of a batch. In the last one the
    // files with details have the indexes batch - 1 and batch: the last of the first batch and the
    // first of the second.
    QTest::newRow("a batch less one") << QList<Node>{folder("a", manyFiles(batch - 1))};
    QTest::newRow("exactly a batch") << QList<Node>{folder("a", manyFiles(batch))};
    QTest::newRow("a batch and one, details across the end")
        << QList<Node>{folder("a", manyFiles(batch + 1, batch - 1, batch))};
    // Two batches more than the queue holds, so that the limit on waiting batches comes into play.
    QTest::newRow("more batches than may wait")
        << QList<Node>{folder("a", manyFiles(batch * (vdEngine::StreamingDiskSaver::queuedBatches + 2)))};
    QTest::newRow("deep chain") << deepChain(60);
}

void TestStreamingSaver::storesWhatMemoryStores()
{
    QFETCH(QList<Node>, tree);
    Catalogue c;
    vdEngine::IDiskItem* memory = addDisk(*c.engine, nullptr, "memory", tree);
    // The final argument is what selects the streaming saver; the tree is the same.
    vdEngine::IDiskItem* streamed = addDisk(*c.engine, nullptr, "streamed", tree, QString(), true);
    QVERIFY(memory);
    QVERIFY(streamed);
    compareRows(memory, streamed);
    compareContent(*c.base, "memory", "streamed");
    // Once the disk is added, its content no longer lies under the name of a scan file.
    QVERIFY(scanFilesIn(c.dir.path()).isEmpty());

    // What was stored, as the next start reads it.
    c.reopen();
    vdEngine::IDiskItem* memoryAgain = rootDisk(*c.engine, "memory");
    vdEngine::IDiskItem* streamedAgain = rootDisk(*c.engine, "streamed");
    QVERIFY(memoryAgain);
    QVERIFY(streamedAgain);
    compareRows(memoryAgain, streamedAgain);
    // Each content file has to belong to a disk of the catalogue.
    QCOMPARE(c.base->unclaimedContentFiles(), QStringList());
}

void TestStreamingSaver::droppedScanLeavesNoFile()
{
    Catalogue c;
    {
        // Never finished and never applied: the saver's destructor alone has to remove the file.
        std::unique_ptr<vdEngine::IDiskSaver> saver(c.engine->createStreamingSaver());
        feed(saver.get(), {folder("a", manyFiles(100))});
        // Shows that the file was there at all; without this the check after the block would pass
        // for a saver that writes nothing.
        QCOMPARE(scanFilesIn(c.dir.path()).size(), 1);
    }
    QVERIFY(scanFilesIn(c.dir.path()).isEmpty());

    // Applied to a disk that is then dropped before it is added: the file goes with the disk.
    {
        vdEngine::IDiskItem* disk = c.engine->createDisk();
        vdEngine::IDiskSaver* saver = c.engine->createStreamingSaver();
        feed(saver, {file("x", 1)});
        // From here on the scan belongs to the disk, which is why nothing below deletes the saver.
        c.engine->applyScan(disk, &saver);
        QCOMPARE(scanFilesIn(c.dir.path()).size(), 1);
        c.engine->dropScan(disk);
    }
    QVERIFY(scanFilesIn(c.dir.path()).isEmpty());
}

void TestStreamingSaver::folderThatCannotHoldTheFile()
{
    QTemporaryDir dir;
    // A file where the folder should be.
    const QString notAFolder = dir.filePath("plain");
    QFile plain(notAFolder);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    vdEngine::StreamingDiskSaver saver(notAFolder + QLatin1Char('/'));
    // Feeding goes on although there is nowhere to write: the error is kept and comes out in
    // finish() and writeError().
    feed(&saver, {folder("a", manyFiles(10))});
    QVERIFY(!saver.finish());
    QVERIFY(!saver.writeError().isEmpty());
    // Even after a failure there is an object to take, and it says itself that nothing was
    // committed.
    const std::unique_ptr<vdBase::ScanContentFile> file = saver.takeFile();
    QVERIFY(file && !file->isCommitted());
}

void TestStreamingSaver::fileLimitReachedMidScan()
{
    // A full disk, as a file size limit: the write fails part way through the scan.
    Catalogue c;
    struct rlimit old;
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &old) == 0);
    // By default this signal ends the process. Ignored, it lets the write past the limit fail with
    // an error that the saver can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, to 262144 bytes. The hard limit stays, so the old value can
    // be set again without special rights.
    small.rlim_cur = 256 * 1024;
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    vdEngine::IDiskItem* disk = c.engine->createDisk();
    vdEngine::IDiskSaver* saver = c.engine->createStreamingSaver();
    feed(saver, {folder("a", manyFiles(20000))});
    // Result and error are only stored here and checked once limit and handler are back: a failing
    // QVERIFY returns at once and would leave the limit on the tests that follow.
    const bool finished = saver->finish();
    const QString error = saver->writeError();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(!finished);
    QVERIFY(!error.isEmpty());
    disk->setName("full");
    c.engine->applyScan(disk, &saver);
    // A failed scan can still be applied to a disk, but the add is refused and no content file
    // appears under the disk's name. The disk remains the caller's to drop.
    QVERIFY(c.engine->addRootDisk(disk) < 0);
    QVERIFY(!QFile::exists(c.dir.filePath("full.db")));
    c.engine->dropScan(disk);
    QVERIFY(scanFilesIn(c.dir.path()).isEmpty());
}

void TestStreamingSaver::liveScanFileSurvivesOpening()
{
    Catalogue c;
    // A scan file whose writer is gone (no lock), and a staged file an hour old that a live writer
    // holds.
    const QString abandoned = c.dir.filePath(QStringLiteral("scan-dead") + vdBase::ScanContentFile::suffix);
    QFile dead(abandoned);
    QVERIFY(dead.open(QIODevice::WriteOnly));
    dead.close();
    const QString staged = c.dir.filePath("held.db.saving");
    QFile held(staged);
    QVERIFY(held.open(QIODevice::WriteOnly));
    // The lock is what marks a file as in use. It belongs to this open file and lasts until
    // held.close() below.
    QVERIFY(::flock(held.handle(), LOCK_EX | LOCK_NB) == 0);
    // Set back by 7200 seconds, two hours, so that age does not protect the file and only the lock
    // does.
    QVERIFY(held.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));

    std::unique_ptr<vdEngine::IDiskSaver> saver(c.engine->createStreamingSaver());
    feed(saver.get(), {file("x", 1)});
    // Finished but not added to any disk: the saver still lives, and its file has to outlast the
    // reopening.
    QVERIFY(saver->finish());
    QCOMPARE(scanFilesIn(c.dir.path()).size(), 2);

    c.reopen();
    QCOMPARE(scanFilesIn(c.dir.path()).size(), 1); // the live one
    QVERIFY(!QFile::exists(abandoned));
    QVERIFY(QFile::exists(staged));
    // Closing gives up the lock, so the next opening finds a file that is old and free.
    held.close();
    c.reopen();
    QVERIFY(!QFile::exists(staged)); // old and no longer held
}

void TestStreamingSaver::takenNameKeepsTheScan()
{
    Catalogue c;
    // A leftover file no row names takes the name: the add is refused, the scan stays for another.
    QFile leftover(c.dir.filePath("taken.db"));
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    vdEngine::IDiskItem* disk = c.engine->createDisk();
    vdEngine::IDiskSaver* saver = c.engine->createStreamingSaver();
    feed(saver, {folder("a", {file("kept.txt", 9)})});
    disk->setName("taken");
    c.engine->applyScan(disk, &saver);
    QVERIFY(c.engine->addRootDisk(disk) < 0);
    // Still empty: the refused add has not written over a file it does not own.
    QCOMPARE(QFileInfo(c.dir.filePath("taken.db")).size(), 0);
    QCOMPARE(scanFilesIn(c.dir.path()).size(), 1);
    // The same disk is added under another name without a new scan, so the refusal must have left
    // the scan file and the disk's rows whole.
    disk->setName("free");
    QVERIFY(c.engine->addRootDisk(disk) >= 0);
    QVERIFY(scanFilesIn(c.dir.path()).isEmpty());
    QCOMPARE(disk->filesCount(), 1);
    QCOMPARE(disk->size(), 9);
    QCOMPARE(c.engine->rootFoldersCount(disk), 1);
    // -1 stands for the root of the disk, and its first folder is the one at index 0.
    QCOMPARE(c.engine->folderFirstFolder(disk, -1), 0);
    vdEngine::IFolderItem* a = c.engine->folderAt(disk, 0);
    QVERIFY(a);
    QCOMPARE(a->name(), QStringLiteral("a"));
    // The folder's size is the sum of what it holds, here the 9 bytes of kept.txt.
    QCOMPARE(a->size(), 9);
}

QTEST_GUILESS_MAIN(TestStreamingSaver)
#include "tst_streamingsaver.moc"
