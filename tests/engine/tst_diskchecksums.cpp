// The checksums a scan took: stored with the disk's rows by either saver, read back with their
// files' paths, replaced or dropped by an update, never left half written, and a disk scanned
// without them stored exactly as before.
#include "EngineFixtures.h"

#include "storage/ScanContentFile.h"
#include "tests/ExecSql.h"

#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace fixtures;
using vdEngine::ChecksumState;
using vdEngine::IDiskItem;

namespace {

// r.txt (file 0), a/ x.bin (1), c/ w (2), a/b/ y.bin (3), z.bin (4): files are numbered breadth
// first, a folder's files after those of the folders before it.
QList<Node> sampleTree()
{
    return {file("r.txt", 1),
            folder("a", {file("x.bin", 2), folder("b", {file("y.bin", 3), file("z.bin", 4)})}),
            folder("c", {file("w", 5)})};
}

// A scan of the sample tree that read every file: w is a link (no row), z.bin could not be read.
std::vector<vdBase::vdChecksumData> sampleRows(int seed = 0)
{
    // The rows stand in rising file id, because storedAndReadWithPaths compares them index by
    // index with what the storage returns. A file that could not be read has an empty checksum and
    // a problem text; a file that was not read has no row at all, so id 2 is skipped.
    return {{0, madeUpChecksum(0, seed), QString()},
            {1, madeUpChecksum(1, seed), QString()},
            {3, madeUpChecksum(3, seed), QString()},
            {4, QByteArray(), QStringLiteral("Input/output error")}};
}

// A null rows pointer means setChecksums is not called, which stands for a scan without checksums.
// A pointer to an empty vector still makes the call, and the tests expect a different state for
// it.
IDiskItem* addSample(Catalogue& c, const QString& name, bool streamed,
                     const std::vector<vdBase::vdChecksumData>* rows)
{
    return addScannedDisk(c, name, streamed, sampleTree(), [rows](vdEngine::IDiskSaver* saver) {
        if (rows)
            saver->setChecksums(*rows);
    });
}

// Gives one line per row as path, hex and problem, parted by single spaces. A good row therefore
// ends in a space, and an unreadable one has two spaces between path and problem because its hex
// is empty. The read state goes out only when the caller passes a pointer.
QStringList listed(vdEngine::IEngine& engine, IDiskItem* disk, ChecksumState* state = nullptr)
{
    std::vector<vdEngine::PathChecksum> rows;
    const ChecksumState read = engine.checksumList(disk, &rows);
    if (state)
        *state = read;
    QStringList lines;
    for (const vdEngine::PathChecksum& row : rows)
        lines << row.path + QLatin1Char(' ') + QString::fromLatin1(row.xxh3.toHex()) + QLatin1Char(' ') +
                     row.problem;
    return lines;
}

// Must match the spacing of listed() exactly, trailing spaces included. There is no line for c/w,
// which has no row in sampleRows().
QStringList expectedLines(int seed)
{
    auto hex = [seed](int file) { return QString::fromLatin1(madeUpChecksum(file, seed).toHex()); };
    return {QStringLiteral("r.txt ") + hex(0) + QLatin1Char(' '),
            QStringLiteral("a/x.bin ") + hex(1) + QLatin1Char(' '),
            QStringLiteral("a/b/y.bin ") + hex(3) + QLatin1Char(' '),
            QStringLiteral("a/b/z.bin  Input/output error")};
}

} // namespace

class TestDiskChecksums : public QObject
{
    Q_OBJECT

private slots:
    void storedAndReadWithPaths_data();
    void storedAndReadWithPaths();
    void withoutChecksumsTheFileIsAsBefore_data();
    void withoutChecksumsTheFileIsAsBefore();
    void noFileReadStillTellsTheyWereTaken();
    void updateReplacesOrDropsThem_data();
    void updateReplacesOrDropsThem();
    void failedWriteLeavesNoTable();
    void unreadableContentFile();
};

void TestDiskChecksums::storedAndReadWithPaths_data()
{
    QTest::addColumn<bool>("streamed");
    QTest::newRow("written as the scan runs") << true;
    QTest::newRow("held in memory, then written") << false;
}

void TestDiskChecksums::storedAndReadWithPaths()
{
    QFETCH(bool, streamed);
    Catalogue c;
    const std::vector<vdBase::vdChecksumData> rows = sampleRows();
    IDiskItem* disk = addSample(c, "disk", streamed, &rows);
    QVERIFY(disk);
    QCOMPARE(disk->filesCount(), 5);
    // The checksum table is the one addition to the three tables a disk without checksums has.
    QCOMPARE(vdTest::tableNames(c.contentPath("disk")),
             (QStringList{"checksum", "detail", "file", "folder"}));

    // As a new start reads them.
    c.reopen();
    // The disk is fetched again after the reopen, so the pointer addSample returned is not used
    // past that point.
    std::unique_ptr<vdEngine::Iterator<IDiskItem>> disks(c.engine->rootDiskIterator());
    disks->first();
    QVERIFY(disks->isValid());
    disk = disks->current();
    const vdEngine::ChecksumSummary summary = c.engine->checksumSummary(disk);
    QCOMPARE(summary.state, ChecksumState::Present);
    // Of the five files, three have a checksum and one a problem; w has no row and is counted in
    // neither number.
    QCOMPARE(summary.taken, 3);
    QCOMPARE(summary.unreadable, 1);
    QCOMPARE(c.engine->checksumState(disk), ChecksumState::Present);
    // Starts at a value other than the expected one, so the check below passes only if
    // checksumList's answer really arrived.
    ChecksumState state = ChecksumState::None;
    QCOMPARE(listed(*c.engine, disk, &state), expectedLines(0));
    QCOMPARE(state, ChecksumState::Present);

    // The storage reader later users go by: file id to the 16 bytes.
    vdBase::vdDiskData record;
    record.name = QStringLiteral("disk");
    std::vector<vdBase::vdChecksumData> read;
    QCOMPARE(c.base->loadChecksums(&record, &read), vdBase::Base::ChecksumTable::Present);
    QCOMPARE(int(read.size()), 4);
    for (size_t i = 0; i < read.size(); ++i) {
        QCOMPARE(read[i].fileId, rows[i].fileId);
        QCOMPARE(read[i].xxh3, rows[i].xxh3);
        QCOMPARE(read[i].problem, rows[i].problem);
    }
    // A note written later leaves them alone.
    QVERIFY(c.engine->fileAt(disk, 3));
    // File 3 is a/b/y.bin, which has a checksum row of its own, so a note save that disturbed that
    // row would show in the list.
    c.engine->fileAt(disk, 3)->setNote(QStringLiteral("kept"));
    QVERIFY(c.engine->saveFileNote(disk, 3));
    QCOMPARE(listed(*c.engine, disk), expectedLines(0));
}

void TestDiskChecksums::withoutChecksumsTheFileIsAsBefore_data()
{
    storedAndReadWithPaths_data();
}

void TestDiskChecksums::withoutChecksumsTheFileIsAsBefore()
{
    QFETCH(bool, streamed);
    Catalogue c;
    IDiskItem* disk = addSample(c, "plain", streamed, nullptr);
    QVERIFY(disk);
    QCOMPARE(vdTest::tableNames(c.contentPath("plain")), (QStringList{"detail", "file", "folder"}));
    QCOMPARE(c.engine->checksumSummary(disk).state, ChecksumState::None);
    QCOMPARE(c.engine->checksumState(disk), ChecksumState::None);
    // Preset to the opposite of what is expected, so an untouched variable cannot pass for an
    // answer.
    ChecksumState state = ChecksumState::Present;
    QVERIFY(listed(*c.engine, disk, &state).isEmpty());
    QCOMPARE(state, ChecksumState::None);
}

void TestDiskChecksums::noFileReadStillTellsTheyWereTaken()
{
    // A tree of links only: checksums were asked for, and there was nothing to read.
    Catalogue c;
    // Empty but not null: addSample still calls setChecksums, and that call alone has to make the
    // state Present, with both counts at zero.
    const std::vector<vdBase::vdChecksumData> none;
    IDiskItem* disk = addSample(c, "links", true, &none);
    QVERIFY(disk);
    const vdEngine::ChecksumSummary summary = c.engine->checksumSummary(disk);
    QCOMPARE(summary.state, ChecksumState::Present);
    QCOMPARE(summary.taken, 0);
    QCOMPARE(summary.unreadable, 0);
}

void TestDiskChecksums::updateReplacesOrDropsThem_data()
{
    QTest::addColumn<bool>("streamed");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("after");
    // Every mix of saver, checksums before and checksums after, 2 x 2 x 2 = 8 rows, so that
    // adding, replacing, dropping and never having them are each tried with both savers.
    for (bool streamed : {true, false}) {
        for (bool before : {true, false}) {
            for (bool after : {true, false}) {
                QTest::addRow("%s, %s, updated %s", streamed ? "streamed" : "in memory",
                              before ? "with checksums" : "without", after ? "with new ones" : "without")
                    << streamed << before << after;
            }
        }
    }
}

void TestDiskChecksums::updateReplacesOrDropsThem()
{
    QFETCH(bool, streamed);
    QFETCH(bool, before);
    QFETCH(bool, after);
    Catalogue c;
    // The old rows use seed 1 and the new ones seed 2, so a row left over from before the update
    // would not match the expected hex.
    const std::vector<vdBase::vdChecksumData> old = sampleRows(1);
    IDiskItem* disk = addSample(c, "disk", streamed, before ? &old : nullptr);
    QVERIFY(disk);

    // The same tree, one file gone: the new ids shift, so old rows would name the wrong files.
    const QList<Node> tree = {
        folder("a", {file("x.bin", 2), folder("b", {file("y.bin", 3), file("z.bin", 4)})}),
        folder("c", {file("w", 5)})};
    // One saver kind serves both the first scan and the update. It is fed the tree first, then
    // given the checksums, and only then handed to updateDisk.
    vdEngine::IDiskSaver* saver = streamed ? c.engine->createStreamingSaver() : c.engine->createDiskSaver();
    feed(saver, tree);
    if (after)
        saver->setChecksums(checksumRows(4, 2));
    c.engine->compareScan(disk, saver);
    QVERIFY(c.engine->updateDisk(disk, &saver, disk->note(), disk->sourcePath()));
    QCOMPARE(disk->filesCount(), 4);

    // Neither branch below expects Unreadable, so both prove that the state was set.
    ChecksumState state = ChecksumState::Unreadable;
    const QStringList lines = listed(*c.engine, disk, &state);
    if (!after) {
        QCOMPARE(state, ChecksumState::None);
        QVERIFY(lines.isEmpty());
        // Without new checksums the table itself has to go, not just its rows; an empty table
        // would read as Present, as in noFileReadStillTellsTheyWereTaken.
        QCOMPARE(vdTest::tableNames(c.contentPath("disk")), (QStringList{"detail", "file", "folder"}));
        return;
    }
    QCOMPARE(state, ChecksumState::Present);
    auto hex = [](int file) {
        return QString::fromLatin1(madeUpChecksum(file, 2).toHex()) + QLatin1Char(' ');
    };
    // With r.txt gone each id drops by one: x.bin 1 to 0, w 2 to 1, y.bin 3 to 2, z.bin 4 to 3.
    // This time w has a row too, and the lines come in file id order, which puts c/w before the
    // files of a/b.
    QCOMPARE(lines, (QStringList{"a/x.bin " + hex(0), "c/w " + hex(1), "a/b/y.bin " + hex(2),
                                 "a/b/z.bin " + hex(3)}));
}

void TestDiskChecksums::failedWriteLeavesNoTable()
{
    // The disk fills up (a file size limit) while the checksum rows are written, after every
    // folder and file row went in: the scan's file is never committed, so no disk gets it.
    Catalogue c;
    struct rlimit old;
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &old) == 0);
    // By default SIGXFSZ ends the process when a write passes the file size limit. Ignored, it
    // lets the write fail with an error that the saver can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    IDiskItem* disk = c.engine->createDisk();
    vdEngine::IDiskSaver* saver = c.engine->createStreamingSaver();
    feed(saver, {folder("a", {file("one.bin", 1)})});
    std::vector<vdBase::vdChecksumData> many;
    // Each row carries 16 checksum bytes and 31 characters of text, so 40000 rows come to about
    // 1.88 million bytes, far past the 262144 allowed below.
    for (int i = 0; i < 40000; ++i)
        many.push_back({0, madeUpChecksum(i), QStringLiteral("padding to fill the file sooner")});
    saver->setChecksums(many);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays as it was, because a process without
    // privileges could not raise it again afterwards.
    small.rlim_cur = 256 * 1024;
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    // The result is kept and checked only after the limit and the signal handler are restored: a
    // failing QVERIFY returns at once, and the tests that follow would then run under the small
    // limit.
    const bool finished = saver->finish();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(!finished);
    QVERIFY(!saver->writeError().isEmpty());
    disk->setName("full");
    // The failed scan is still applied to the disk, to show that addRootDisk then refuses it with
    // a negative result and that no content file appears under its name.
    c.engine->applyScan(disk, &saver);
    QVERIFY(c.engine->addRootDisk(disk) < 0);
    QVERIFY(!QFile::exists(c.contentPath("full")));
    // Once the scan is dropped, its unfinished file must be gone from the catalogue folder as
    // well, which the search by suffix checks.
    c.engine->dropScan(disk);
    QVERIFY(
        QDir(c.dir.path())
            .entryList({QStringLiteral("*") + QLatin1String(vdBase::ScanContentFile::suffix)}, QDir::Files)
            .isEmpty());
}

void TestDiskChecksums::unreadableContentFile()
{
    Catalogue c;
    const std::vector<vdBase::vdChecksumData> rows = sampleRows();
    IDiskItem* disk = addSample(c, "gone", true, &rows);
    QVERIFY(disk);
    // Only the content file is removed while the engine still holds the disk. A missing file has
    // to be told apart from a disk scanned without checksums, so all three queries must answer
    // Unreadable and not None.
    QVERIFY(QFile::remove(c.contentPath("gone")));
    QCOMPARE(c.engine->checksumSummary(disk).state, ChecksumState::Unreadable);
    QCOMPARE(c.engine->checksumState(disk), ChecksumState::Unreadable);
    ChecksumState state = ChecksumState::Present;
    QVERIFY(listed(*c.engine, disk, &state).isEmpty());
    QCOMPARE(state, ChecksumState::Unreadable);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDiskChecksums)
#include "tst_diskchecksums.moc"
