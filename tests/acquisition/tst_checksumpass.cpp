// A scan with checksums: after the walk every regular file is read and its checksum handed to the
// saver, the same as xxhsum's (its library's) whatever the number of readers; links and FIFOs have none; a
// folder or file replaced by a link after the walk is not followed; files that cannot be read or change are
// listed and end nothing; Cancel stops the pass.
#include "acquisition/CFolderScaner.h"
#include "platform/LinuxFileSystem.h"
#include "platform/NativeName.h"
#include "tests/Unprivileged.h"
#include "tests/acquisition/RecordingSaver.h"
#include "tests/acquisition/ScanRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

using vdPlatform::ChecksumReader;

namespace {

constexpr int chainDepth = 70; // deeper than the folders a reader keeps open

bool makeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray content(qint64 size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + seed * 7 + i / 251) & 0xff);
    return bytes;
}

// A small tree with the sizes at the ends of XXH3's paths, a sparse file, a link, a FIFO and a
// chain of folders deeper than a reader keeps open. Its regular files, relative paths.
QStringList makeTree(const QString& root)
{
    QDir dir(root);
    QStringList files;
    auto add = [&](const QString& path, const QByteArray& bytes) {
        if (makeFile(root + QLatin1Char('/') + path, bytes))
            files << path;
    };
    dir.mkpath(QStringLiteral("a"));
    dir.mkpath(QStringLiteral("c"));
    add(QStringLiteral("empty.txt"), QByteArray());
    add(QStringLiteral("one.bin"), content(1, 1));
    add(QStringLiteral("a/b240.bin"), content(240, 2));
    add(QStringLiteral("a/b241.bin"), content(241, 3));
    add(QStringLiteral("c/4096.bin"), content(4096, 4));
    add(QStringLiteral("c/big.bin"), content(1024 * 1024 + 1, 5));
    add(QString::fromUtf8("c/имя с пробелом.txt"), content(77, 6));
    {
        QFile sparse(root + QStringLiteral("/c/sparse.bin"));
        if (sparse.open(QIODevice::WriteOnly) && sparse.resize(10 * 1024 * 1024) &&
            sparse.seek(10 * 1024 * 1024 - 3) && sparse.write("end", 3) == 3)
            files << QStringLiteral("c/sparse.bin");
    }
    QString chain = QStringLiteral("a");
    for (int i = 0; i < chainDepth; ++i)
        chain += QStringLiteral("/d");
    dir.mkpath(chain);
    add(chain + QStringLiteral("/bottom.txt"), content(300, 7));
    add(QStringLiteral("a/d/d/mid.txt"), content(5, 8));
    ::symlink("one.bin", QFile::encodeName(root + QStringLiteral("/link")).constData());
    ::mkfifo(QFile::encodeName(root + QStringLiteral("/fifo")).constData(), 0644);
    return files;
}

// Each file's checksum as `xxhsum -H2` prints it, by relative path, from the library xxhsum is built
// on, over the whole file read at once (the platform test compares the reader with xxhsum itself;
// no process is started here, so the test also runs under ThreadSanitizer).
QMap<QString, QByteArray> referenceOf(const QString& root, const QStringList& files)
{
    QMap<QString, QByteArray> sums;
    for (const QString& path : files) {
        QFile file(root + QLatin1Char('/') + path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        XXH128_canonical_t canonical;
        XXH128_canonicalFromHash(&canonical, XXH3_128bits(bytes.constData(), size_t(bytes.size())));
        sums.insert(path, QByteArray(reinterpret_cast<const char*>(canonical.digest), 16).toHex());
    }
    return sums;
}

// The path of a file the saver got, relative to the scanned folder.
QString pathOf(const RecordingSaver& saver, int fileId)
{
    const RecordingSaver::File& file = *saver.files.at(size_t(fileId));
    QString path = file.itemName;
    for (int f = file.parent; f >= 0; f = saver.folders.at(size_t(f))->parent)
        path = saver.folders.at(size_t(f))->itemName + QLatin1Char('/') + path;
    return path;
}

// The checksum rows the saver got: path -> hex, or "!" and the reason for a file without one.
QMap<QString, QByteArray> rowsOf(const RecordingSaver& saver)
{
    QMap<QString, QByteArray> rows;
    if (!saver.checksums)
        return rows;
    for (const vdBase::vdChecksumData& row : *saver.checksums)
        rows.insert(pathOf(saver, row.fileId),
                    row.xxh3.isEmpty() ? QByteArray("!") + row.problem.toUtf8() : row.xxh3.toHex());
    return rows;
}

// The real file system with a step of the test's before the pass's first file.
class HookedFileSystem : public vdPlatform::LinuxFileSystem
{
public:
    std::function<void()> beforeFirstRead;
    std::atomic_int reads{0};
    std::mutex lock;
    QStringList names; // of the files read; guarded by `lock`

    ChecksumReader::Result readChecksumIn(const OpenFolder& folder, const QByteArray& name,
                                          ChecksumReader& reader,
                                          const ChecksumReader::Listed& listed) override
    {
        if (reads++ == 0 && beforeFirstRead)
            beforeFirstRead();
        {
            std::lock_guard<std::mutex> locker(lock);
            names << QString::fromUtf8(name);
        }
        return LinuxFileSystem::readChecksumIn(folder, name, reader, listed);
    }
};

} // namespace

class tst_ChecksumPass : public QObject
{
    Q_OBJECT

private slots:
    void sameAsXxhsumWhateverTheReaders_data();
    void sameAsXxhsumWhateverTheReaders();
    void withoutTheOptionNoFileIsRead();
    void folderReplacedByALinkIsNotFollowed();
    void fileReplacedOrChangedAfterTheWalk_data();
    void fileReplacedOrChangedAfterTheWalk();
    void cancelStopsThePass();
    void caption_data();
    void caption();
    void unreadableFilesAreListed();
};

void tst_ChecksumPass::sameAsXxhsumWhateverTheReaders_data()
{
    QTest::addColumn<int>("readers");
    QTest::addColumn<qint64>("largestBlock");
    QTest::newRow("one reader") << 1 << qint64(0);
    QTest::newRow("one reader, small blocks") << 1 << ChecksumReader::smallestBlock;
    QTest::newRow("four readers") << 4 << qint64(0);
}

void tst_ChecksumPass::sameAsXxhsumWhateverTheReaders()
{
    QFETCH(int, readers);
    QFETCH(qint64, largestBlock);
    QTemporaryDir dir;
    const QStringList files = makeTree(dir.path());
    QCOMPARE(files.size(), 10);
    const QMap<QString, QByteArray> expected = referenceOf(dir.path(), files);
    QCOMPARE(expected.size(), files.size());

    RecordingSaver saver;
    CFolderScaner scanner(&saver, dir.path());
    scanner.setReaderCount(readers);
    QCOMPARE(scanner.readerCount(), readers);
    scanner.setChecksums(true);
    if (largestBlock > 0)
        scanner.setLargestChecksumBlock(largestBlock);
    ScanRun run;
    run.connect(scanner);
    scanner.start();
    QVERIFY(scanner.wait(120000));
    QCOMPARE(run.finished, 1);
    QCOMPARE(run.stopped, 0);

    // Every regular file, the link and the FIFO left out.
    QCOMPARE(rowsOf(saver), expected);
    QCOMPARE(scanner.checksumCount(), files.size());
    QVERIFY(scanner.unreadableFiles().isEmpty());
    // The rows come in file id order, handed over after the walk's last entry.
    for (size_t i = 1; i < saver.checksums->size(); ++i)
        QVERIFY((*saver.checksums)[i - 1].fileId < (*saver.checksums)[i].fileId);
    QCOMPARE(saver.log.last(), QStringLiteral("setChecksums(%1)").arg(files.size()));
    // The pass's progress ends at all bytes read.
    QCOMPARE(run.percents.last(), 100);
    QVERIFY2(run.captions.last().contains(QStringLiteral(" of ")), qPrintable(run.captions.last()));
}

void tst_ChecksumPass::withoutTheOptionNoFileIsRead()
{
    QTemporaryDir dir;
    makeTree(dir.path());
    RecordingSaver saver;
    HookedFileSystem fileSystem;
    CFolderScaner scanner(&saver, dir.path(), &fileSystem);
    QVERIFY(!scanner.checksums());
    scanner.start();
    QVERIFY(scanner.wait(60000));
    QCOMPARE(fileSystem.reads.load(), 0);
    QVERIFY(!saver.checksums);
    QVERIFY(!saver.log.join(QLatin1Char(' ')).contains(QStringLiteral("setChecksums")));
}

void tst_ChecksumPass::folderReplacedByALinkIsNotFollowed()
{
    // After the walk, "c" becomes a link to a folder outside holding files of the same names.
    QTemporaryDir dir;
    QTemporaryDir outside;
    makeTree(dir.path());
    QVERIFY(makeFile(outside.filePath(QStringLiteral("4096.bin")), "outside"));
    RecordingSaver saver;
    HookedFileSystem fileSystem;
    fileSystem.beforeFirstRead = [&] {
        QDir(dir.path()).rename(QStringLiteral("c"), QStringLiteral("c.moved"));
        ::symlink(QFile::encodeName(outside.path()).constData(),
                  QFile::encodeName(dir.filePath(QStringLiteral("c"))).constData());
    };
    CFolderScaner scanner(&saver, dir.path(), &fileSystem);
    scanner.setReaderCount(1);
    scanner.setChecksums(true);
    scanner.start();
    QVERIFY(scanner.wait(60000));
    const QMap<QString, QByteArray> rows = rowsOf(saver);
    // The files of "c" could not be read where they were; nothing outside was.
    for (const QString& name : {QStringLiteral("c/4096.bin"), QStringLiteral("c/big.bin")})
        QVERIFY2(rows.value(name).startsWith('!'), qPrintable(name + rows.value(name)));
    QVERIFY(!fileSystem.names.contains(QStringLiteral("4096.bin")));
    QVERIFY(fileSystem.names.contains(QStringLiteral("bottom.txt"))); // the pass went on after "c"
    QStringList listed;
    for (const CFolderScaner::UnreadableFile& file : scanner.unreadableFiles())
        listed << file.path;
    // In the walk's order: a folder's entries by name, Cyrillic after Latin.
    QCOMPARE(listed,
             (QStringList{QStringLiteral("c/4096.bin"), QStringLiteral("c/big.bin"),
                          QStringLiteral("c/sparse.bin"), QString::fromUtf8("c/имя с пробелом.txt")}));
    QVERIFY(!scanner.unreadableFiles().first().reason.isEmpty());
    QCOMPARE(rows.value(QStringLiteral("one.bin")).size(), 32);
}

void tst_ChecksumPass::fileReplacedOrChangedAfterTheWalk_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QByteArray>("expected"); // the row of c/4096.bin: none, or "!" and the reason
    QTest::newRow("replaced by a link") << QStringLiteral("link") << QByteArray();
    QTest::newRow("replaced by a FIFO") << QStringLiteral("fifo") << QByteArray();
    QTest::newRow("written to") << QStringLiteral("grow") << QByteArray("!changed while it was read");
    QTest::newRow("removed") << QStringLiteral("remove") << QByteArray("!No such file or directory");
}

void tst_ChecksumPass::fileReplacedOrChangedAfterTheWalk()
{
    QFETCH(QString, change);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    makeTree(dir.path());
    const QByteArray target = QFile::encodeName(dir.filePath(QStringLiteral("c/4096.bin")));
    RecordingSaver saver;
    HookedFileSystem fileSystem;
    fileSystem.beforeFirstRead = [&] {
        if (change == QLatin1String("grow")) {
            QFile file(dir.filePath(QStringLiteral("c/4096.bin")));
            if (file.open(QIODevice::Append))
                file.write("more");
            return;
        }
        ::unlink(target.constData());
        if (change == QLatin1String("link"))
            ::symlink("big.bin", target.constData());
        else if (change == QLatin1String("fifo"))
            ::mkfifo(target.constData(), 0644);
    };
    CFolderScaner scanner(&saver, dir.path(), &fileSystem);
    scanner.setChecksums(true);
    // One reader: with more, another could read the file before the change is made.
    scanner.setReaderCount(1);
    ScanRun run;
    run.connect(scanner);
    scanner.start();
    QVERIFY(scanner.wait(60000));
    QCOMPARE(run.finished, 1);
    const QMap<QString, QByteArray> rows = rowsOf(saver);
    QCOMPARE(rows.value(QStringLiteral("c/4096.bin")), expected);
    QCOMPARE(rows.contains(QStringLiteral("c/4096.bin")), !expected.isEmpty());
    // A file without a row of its own is no problem to report; one with a reason is.
    QCOMPARE(scanner.unreadableFiles().size(), expected.isEmpty() ? 0 : 1);
    QCOMPARE(scanner.checksumCount(), 9);
}

void tst_ChecksumPass::cancelStopsThePass()
{
    // A file far larger than the pass could read before the wait below ends.
    QTemporaryDir dir;
    {
        QFile huge(dir.filePath(QStringLiteral("huge.bin")));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(qint64(1) << 40));
    }
    RecordingSaver saver;
    CFolderScaner scanner(&saver, dir.path());
    scanner.setChecksums(true);
    std::atomic_bool reading{false};
    const QString passCaption = CFolderScaner::checksumCaption(0, 0, 0, -1).section(QLatin1Char(':'), 0, 0);
    QObject::connect(
        &scanner, &CFolderScaner::sigProgressFromScan, &scanner,
        [&](int, const QString& caption) {
            if (caption.startsWith(passCaption))
                reading = true;
        },
        Qt::DirectConnection);
    QSignalSpy stopped(&scanner, &CFolderScaner::sigStopFromScan);
    QSignalSpy finished(&scanner, &CFolderScaner::sigFinishFromScan);
    scanner.start();
    QTRY_VERIFY_WITH_TIMEOUT(reading, 20000);
    QElapsedTimer timer;
    timer.start();
    scanner.cancel();
    QVERIFY(scanner.wait(10000));
    qInfo("the pass stopped %lld ms after Cancel", timer.elapsed());
    QCOMPARE(stopped.size(), 1);
    QCOMPARE(finished.size(), 0);
    QVERIFY(!saver.checksums);
}

void tst_ChecksumPass::caption_data()
{
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<double>("rate");
    QTest::addColumn<qint64>("left");
    QTest::addColumn<QString>("caption");
    const QString start = QStringLiteral("Reading files for checksums: ");
    QTest::newRow("before the rate is known")
        << qint64(0) << qint64(2048) << 0.0 << qint64(-1) << start + QStringLiteral("0 b of 2.0 kb");
    QTest::newRow("nothing left") << qint64(2048) << qint64(2048) << 1536.0 << qint64(0)
                                  << start + QStringLiteral("2.0 kb of 2.0 kb, 1.5 kb/s, 0:00:00 left");
    QTest::newRow("hours left") << qint64(3) << qint64(5 * 1024 * 1024) << 1.0 << qint64(3725)
                                << start + QStringLiteral("3 b of 5.0 Mb, 1 b/s, 1:02:05 left");
}

void tst_ChecksumPass::caption()
{
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(double, rate);
    QFETCH(qint64, left);
    QFETCH(QString, caption);
    QCOMPARE(CFolderScaner::checksumCaption(done, total, rate, left), caption);
}

void tst_ChecksumPass::unreadableFilesAreListed()
{
    VERDALO_NEEDS_UNPRIVILEGED();
    QTemporaryDir dir;
    QVERIFY(makeFile(dir.filePath(QStringLiteral("fine.txt")), "fine"));
    QVERIFY(makeFile(dir.filePath(QStringLiteral("secret.txt")), "secret"));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("listed")));
    QVERIFY(makeFile(dir.filePath(QStringLiteral("listed/inside.txt")), "inside"));
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("secret.txt")), QFileDevice::Permissions()));
    // Listed but not searchable: its file is found, and cannot be opened.
    QCOMPARE(::chmod(QFile::encodeName(dir.filePath(QStringLiteral("listed"))).constData(), 0400), 0);
    RecordingSaver saver;
    CFolderScaner scanner(&saver, dir.path());
    scanner.setChecksums(true);
    ScanRun run;
    run.connect(scanner);
    scanner.start();
    QVERIFY(scanner.wait(60000));
    ::chmod(QFile::encodeName(dir.filePath(QStringLiteral("listed"))).constData(), 0700);
    // The scan is kept, with what could be read.
    QCOMPARE(run.finished, 1);
    QCOMPARE(scanner.checksumCount(), 1);
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    QCOMPARE(scanner.unreadableFiles().size(), 2);
    QCOMPARE(scanner.unreadableFiles().at(0).path, QStringLiteral("secret.txt"));
    QCOMPARE(scanner.unreadableFiles().at(0).reason, denied);
    QCOMPARE(scanner.unreadableFiles().at(1).path, QStringLiteral("listed/inside.txt"));
    QCOMPARE(scanner.unreadableFiles().at(1).reason, denied);
    const QMap<QString, QByteArray> rows = rowsOf(saver);
    QCOMPARE(rows.value(QStringLiteral("secret.txt")), QByteArray("!") + denied.toUtf8());
    QCOMPARE(rows.value(QStringLiteral("fine.txt")).size(), 32);
}

QTEST_GUILESS_MAIN(tst_ChecksumPass)
#include "tst_checksumpass.moc"
