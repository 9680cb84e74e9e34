// Verifying a disk against its folder: a file whose content changed behind the same size and date
// is told by its checksum, and only on a disk that has checksums; size and date changes, missing
// and new files, and files that cannot be read are each told apart; nothing is written.
#include "acquisition/CFolderScaner.h"
#include "acquisition/DiskVerification.h"
#include "platform/LinuxFileSystem.h"
#include "tests/acquisition/ScanRun.h"
#include "tests/engine/EngineFixtures.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <functional>

using vdEngine::DiskDifference;
using vdEngine::DiskDifferences;

namespace {

// Whole seconds in local time. Files get this date unless a test asks for another, so a rewritten
// file can differ in size alone.
const QDateTime fixed(QDate(2022, 2, 2), QTime(9, 0, 0));

// The bytes are flushed before the date is set: data still buffered would reach the file at close
// and give it the current time instead. The open empties an existing file, so this also serves to
// change one.
bool writeFile(const QString& path, const QByteArray& bytes, const QDateTime& modified = fixed)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush() &&
           f.setFileTime(modified, QFileDevice::FileModificationTime);
}

// Every folder below `root` gets the fixed time, so that adding or removing an entry is not also
// a folder's change.
void settleFolderTimes(const QString& root)
{
    const timespec when[2] = {{fixed.toSecsSinceEpoch(), 0}, {fixed.toSecsSinceEpoch(), 0}};
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    // A failing QCOMPARE leaves only this function; the failure is recorded and the caller goes
    // on.
    while (it.hasNext())
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(it.next()).constData(), when, 0), 0);
}

// One byte changed in place, the file's times put back as they were (what `touch -r` does): only
// its content tells.
void flipByteKeepingTimes(const QString& path, qint64 at)
{
    const QByteArray native = QFile::encodeName(path);
    // The times are taken before the file is opened, with their nanoseconds, so that what is put
    // back is what was there.
    struct stat before;
    QCOMPARE(::stat(native.constData(), &before), 0);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(at));
    char byte = 0;
    QVERIFY(f.getChar(&byte));
    // getChar moved the position on by one, so the write has to go back first. Flipping one bit
    // always gives another byte: '3' (0x33) becomes 0x13, 'x' becomes 'X'.
    QVERIFY(f.seek(at));
    QVERIFY(f.putChar(char(byte ^ 0x20)));
    // Closed before the times are restored, since writing out the buffered byte updates the
    // modification time.
    f.close();
    const timespec times[2] = {before.st_atim, before.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, native.constData(), times, 0), 0);
}

// The real file system, but the file named `failing` answers every read with an I/O error, as a
// scratched disc does (a file of mode 000 is no refusal to root).
class FailingFileSystem : public vdPlatform::LinuxFileSystem
{
public:
    // A bare name, compared in every folder, not a path.
    QByteArray failing;

    vdPlatform::ChecksumReader::Result
    readChecksumIn(const OpenFolder& folder, const QByteArray& name, vdPlatform::ChecksumReader& reader,
                   const vdPlatform::ChecksumReader::Listed& listed) override
    {
        if (name != failing)
            return LinuxFileSystem::readChecksumIn(folder, name, reader, listed);
        // The file itself is not touched; the caller sees the outcome and the errno value of a
        // failed read.
        vdPlatform::ChecksumReader::Result result;
        result.outcome = vdPlatform::ChecksumReader::Outcome::Unreadable;
        result.error = EIO;
        return result;
    }
};

QString kindWord(DiskDifference::Kind kind)
{
    // There is no default branch, so a compiler that warns of unhandled values can point here when
    // a kind is added. Without a case of its own it would come out as unreadable.
    switch (kind) {
    case DiskDifference::Added:
        return QStringLiteral("new");
    case DiskDifference::Removed:
        return QStringLiteral("missing");
    case DiskDifference::Changed:
        return QStringLiteral("changed");
    case DiskDifference::ContentChanged:
        return QStringLiteral("content");
    case DiskDifference::Unreadable:
        break;
    }
    return QStringLiteral("unreadable");
}

// "kind path", with the reason of an unreadable file.
QStringList linesOf(const DiskDifferences& differences)
{
    // A removed folder gives "missing docs/old/", the slash telling it from a file; an unreadable
    // file ends in the problem text. The differences keep their order, which the test compares
    // too.
    QStringList lines;
    for (const DiskDifference& d : differences.items)
        lines << (kindWord(d.kind) + QLatin1Char(' ') + d.path +
                  (d.isFolder ? QStringLiteral("/") : QString()) +
                  (d.problem.isEmpty() ? QString() : QLatin1Char(' ') + d.problem))
                     .trimmed();
    return lines;
}

// What every file of the folder holds, to tell that nothing was written.
QByteArray fingerprint(const QString& folder)
{
    // Paths are hashed with the contents, so a renamed or added file counts, and they are sorted
    // first because the iterator promises no order. They include the folder's own path, so two
    // results compare only for the same folder.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    for (const QString& path : paths) {
        QFile f(path);
        hash.addData(path.toUtf8());
        if (f.open(QIODevice::ReadOnly))
            hash.addData(f.readAll());
    }
    return hash.result();
}

using Change = std::function<void(const QString& root)>;

} // namespace

// Lets the function type travel in a QVariant, as a test data column does; the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(Change)

class TestDiskVerification : public QObject
{
    Q_OBJECT

private slots:
    void tellsEachKind_data();
    void tellsEachKind();
    void canceledScanIsNoVerification();
};

void TestDiskVerification::tellsEachKind_data()
{
    QTest::addColumn<bool>("checksums"); // the disk was added with them
    QTest::addColumn<Change>("change");
    QTest::addColumn<QByteArray>("failing"); // a file name every read of fails
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("unchanged");

    const Change none = [](const QString&) {};
    const Change flip = [](const QString& r) { flipByteKeepingTimes(r + "/docs/a.txt", 3); };
    // Taken from the system at run time, since the wording of the error can follow the locale.
    const QString eio = QString::fromLocal8Bit(std::strerror(EIO));

    // The last column counts the files found as they were. Four are made: docs/a.txt,
    // docs/old/b.txt, top.bin and empty. Folders are not counted, and a new file leaves the count
    // at 4.
    QTest::newRow("identical") << true << none << QByteArray() << QStringList() << 4;
    QTest::newRow("byte flipped, times put back")
        << true << flip << QByteArray() << QStringList{"content docs/a.txt"} << 3;
    QTest::newRow("byte flipped, last byte")
        << true << Change([](const QString& r) { flipByteKeepingTimes(r + "/top.bin", 99); }) << QByteArray()
        << QStringList{"content top.bin"} << 3;
    // The same flip as in the first flipped row goes unseen: with size and date equal and no
    // stored checksum, the file counts as unchanged.
    QTest::newRow("byte flipped, disk without checksums")
        << false << flip << QByteArray() << QStringList() << 4;
    QTest::newRow("size changed") << true << Change([](const QString& r) {
        QVERIFY(writeFile(r + "/docs/a.txt", "0123456789+"));
    }) << QByteArray() << QStringList{"changed docs/a.txt"}
                                  << 3;
    // One second is enough, and the file is reported as changed although its content still agrees.
    QTest::newRow("date changed, same content") << true << Change([](const QString& r) {
        QVERIFY(writeFile(r + "/docs/a.txt", "0123456789", fixed.addSecs(1)));
    }) << QByteArray() << QStringList{"changed docs/a.txt"}
                                                << 3;
    QTest::newRow("missing") << true << Change([](const QString& r) {
        QVERIFY(QFile::remove(r + "/docs/old/b.txt"));
    }) << QByteArray() << QStringList{"missing docs/old/b.txt"}
                             << 3;
    // Folder and file each get a line, but only the file is taken off the count: 4 - 1 = 3.
    QTest::newRow("missing folder") << false << Change([](const QString& r) {
        QVERIFY(QDir(r + "/docs/old").removeRecursively());
    }) << QByteArray() << QStringList{"missing docs/old/", "missing docs/old/b.txt"}
                                    << 3;
    QTest::newRow("new") << true
                         << Change([](const QString& r) { QVERIFY(writeFile(r + "/docs/c.txt", "c")); })
                         << QByteArray() << QStringList{"new docs/c.txt"} << 4;
    QTest::newRow("unreadable") << true << none << QByteArray("top.bin")
                                << QStringList{"unreadable top.bin " + eio} << 3;
    // A failing file is reported even when the disk holds no checksums to compare with.
    QTest::newRow("unreadable, disk without checksums")
        << false << none << QByteArray("b.txt") << QStringList{"unreadable docs/old/b.txt " + eio} << 3;
    // Cut from 100 bytes to 7 and unreadable as well: there is one line only, and the failed read
    // takes precedence over the change of size.
    QTest::newRow("unreadable and changed")
        << true << Change([](const QString& r) { QVERIFY(writeFile(r + "/top.bin", "shorter")); })
        << QByteArray("top.bin") << QStringList{"unreadable top.bin " + eio} << 3;
    QTest::newRow("empty file made non-empty")
        << true << Change([](const QString& r) { QVERIFY(writeFile(r + "/empty", "x")); }) << QByteArray()
        << QStringList{"changed empty"} << 3;
}

void TestDiskVerification::tellsEachKind()
{
    QFETCH(bool, checksums);
    QFETCH(Change, change);
    QFETCH(QByteArray, failing);
    QFETCH(QStringList, expected);
    QFETCH(int, unchanged);

    QTemporaryDir source;
    const QString root = source.path();
    QVERIFY(QDir().mkpath(root + "/docs/old"));
    QVERIFY(writeFile(root + "/docs/a.txt", "0123456789"));
    QVERIFY(writeFile(root + "/docs/old/b.txt", "01234"));
    QVERIFY(writeFile(root + "/top.bin", QByteArray(100, 'x')));
    QVERIFY(writeFile(root + "/empty", QByteArray()));
    // Making the files has just changed the times of their folders. They are set back before the
    // scan stores them, and again after the change, so that no folder turns up as changed.
    settleFolderTimes(root);

    fixtures::Catalogue c;
    vdEngine::IDiskItem* disk = c.engine->createDisk();
    {
        vdEngine::IDiskSaver* saver = c.engine->createStreamingSaver();
        CFolderScaner scanner(saver, root);
        scanner.setChecksums(checksums);
        ScanRun run;
        QVERIFY(run.run(scanner));
        QCOMPARE(run.finished, 1);
        disk->setName(QStringLiteral("Disk"));
        c.engine->applyScan(disk, &saver);
        QVERIFY(c.engine->addRootDisk(disk) >= 0);
    }
    change(root);
    settleFolderTimes(root);
    // Taken after the disk was added, so it covers the catalogue as stored, and before the
    // verification, which must leave it so.
    const QByteArray before = fingerprint(c.dir.path());

    FailingFileSystem fileSystem;
    fileSystem.failing = failing;
    DiskDifferences result;
    {
        DiskVerification verification(*c.engine, disk, root, &fileSystem);
        ScanRun run;
        QVERIFY(run.run(verification.scanner()));
        QCOMPARE(run.finished, 1);
        QVERIFY(verification.writeError().isEmpty());
        // The reading's progress is told in bytes.
        QVERIFY(run.captions.last().contains(QStringLiteral("of")));
        // comparison() returns something callable and the second pair of parentheses runs it,
        // after the scan has finished and while the verification still exists. The result is
        // declared outside the block to outlive it.
        result = verification.comparison()();
    }
    QCOMPARE(linesOf(result), expected);
    QCOMPARE(result.unchangedFiles, unchanged);
    QCOMPARE(result.checksumsCompared, checksums);
    QVERIFY(result.storedReadable);
    for (const DiskDifference& d : result.items) {
        if (d.kind == DiskDifference::ContentChanged) {
            QCOMPARE(d.oldChecksum.size(), 16);
            QCOMPARE(d.newChecksum.size(), 16);
            QVERIFY(d.oldChecksum != d.newChecksum);
        }
    }
    // Neither the catalogue nor the content file changed, and the staged scan is gone.
    QCOMPARE(fingerprint(c.dir.path()), before);
}

void TestDiskVerification::canceledScanIsNoVerification()
{
    QTemporaryDir source;
    QVERIFY(writeFile(source.filePath("a"), "a"));
    fixtures::Catalogue c;
    vdEngine::IDiskItem* disk = c.engine->createDisk();
    {
        vdEngine::IDiskSaver* saver = c.engine->createStreamingSaver();
        CFolderScaner scanner(saver, source.path());
        ScanRun run;
        QVERIFY(run.run(scanner));
        disk->setName(QStringLiteral("Disk"));
        c.engine->applyScan(disk, &saver);
        QVERIFY(c.engine->addRootDisk(disk) >= 0);
    }
    const QByteArray before = fingerprint(c.dir.path());
    {
        DiskVerification verification(*c.engine, disk, source.path());
        // Cancelled before the run, so the scan must end through stopped and not finished. run()
        // is expected to return true here too, so the two counters tell the outcomes apart.
        verification.scanner().cancel();
        ScanRun run;
        QVERIFY(run.run(verification.scanner()));
        QCOMPARE(run.stopped, 1);
        QCOMPARE(run.finished, 0);
    }
    // Compared after the block, when the verification has been destroyed, so anything it left in
    // the catalogue's folder would show up here.
    QCOMPARE(fingerprint(c.dir.path()), before);
}

QTEST_GUILESS_MAIN(TestDiskVerification)
#include "tst_diskverification.moc"
