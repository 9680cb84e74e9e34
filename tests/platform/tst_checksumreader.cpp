// One file's checksum: equal to what xxhsum prints, for the sizes at the ends of XXH3's internal
// paths and across block boundaries; refusals of what is not a regular file, without following or
// blocking; files that change while they are read; cancel; and the page cache left as it was.
#include "platform/ChecksumReader.h"
#include "platform/LinuxFileSystem.h"

#include "../Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using vdPlatform::ChecksumReader;
using Outcome = vdPlatform::ChecksumReader::Outcome;

Q_DECLARE_METATYPE(vdPlatform::ChecksumReader::Outcome)

namespace {

QByteArray content(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 251) & 0xff);
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// What `xxhsum -H2` prints for the file; empty when it cannot be run.
QByteArray xxhsum(const QString& path)
{
    QProcess tool;
    tool.start(QStringLiteral("xxhsum"), {QStringLiteral("-H2"), path});
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return QByteArray();
    return tool.readAllStandardOutput().split(' ').value(0);
}

ChecksumReader::Result readPath(ChecksumReader& reader, const QString& path,
                                const ChecksumReader::Listed& listed = {})
{
    return reader.readAt(AT_FDCWD, QFile::encodeName(path), listed);
}

// Which pages of the file are in the page cache; empty when it cannot be told.
std::vector<bool> residentPages(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size == 0)
        return {};
    void* map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED)
        return {};
    const long page = ::sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> pages(size_t((st.st_size + page - 1) / page));
    const bool told = ::mincore(map, size_t(st.st_size), pages.data()) == 0;
    ::munmap(map, size_t(st.st_size));
    if (!told)
        return {};
    std::vector<bool> resident;
    for (unsigned char p : pages)
        resident.push_back(p & 1);
    return resident;
}

// The share of the file's pages in the page cache; -1 when it cannot be told.
double residentShare(const QString& path)
{
    const std::vector<bool> pages = residentPages(path);
    if (pages.empty())
        return -1;
    return double(std::count(pages.begin(), pages.end(), true)) / double(pages.size());
}

bool evict(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::fdatasync(fd);
    const bool done = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return done;
}

bool haveXxhsum()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xxhsum")).isEmpty();
}

} // namespace

class tst_ChecksumReader : public QObject
{
    Q_OBJECT

private slots:
    void sameAsXxhsum_data();
    void sameAsXxhsum();
    void knownChecksum();
    void sparseFileOver4GiB();
    void refusedWithoutFollowingOrBlocking_data();
    void refusedWithoutFollowingOrBlocking();
    void relativeToAnOpenFolder();
    void changedFilesHaveNoChecksum_data();
    void changedFilesHaveNoChecksum();
    void cancelStopsWithinTheFile();
    void progressAddsUpToTheSize();
    void pageCacheLeftAsItWas_data();
    void pageCacheLeftAsItWas();
    void unreadableFile();
};

void tst_ChecksumReader::sameAsXxhsum_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("largestBlock");
    // XXH3 changes its way at 16, 128 and 240 bytes and by stripes and blocks of 64 and 1,024
    // bytes; the reader's own blocks end at 64 KiB and 1 MiB.
    const qint64 mib = 1024 * 1024;
    for (qint64 size : {0, 1, 16, 17, 128, 129, 240, 241, 1024, 4096, 65536, 65537})
        QTest::addRow("%lld bytes", size) << size << ChecksumReader::largestBlock;
    QTest::newRow("1 MiB") << mib << ChecksumReader::largestBlock;
    QTest::newRow("1 MiB + 1") << mib + 1 << ChecksumReader::largestBlock;
    QTest::newRow("3 MiB + 7 in 64 KiB blocks") << 3 * mib + 7 << ChecksumReader::smallestBlock;
    QTest::newRow("3 MiB - 1 in 4 MiB blocks") << 3 * mib - 1 << 4 * mib;
}

void tst_ChecksumReader::sameAsXxhsum()
{
    QFETCH(qint64, size);
    QFETCH(qint64, largestBlock);
    if (!haveXxhsum())
        QSKIP("xxhsum (Debian's xxhash) is not installed");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file"));
    QVERIFY(writeFile(path, content(size)));
    const std::atomic_bool cancel{false};
    ChecksumReader reader(cancel);
    reader.setLargestBlock(largestBlock);
    ChecksumReader::Listed listed;
    listed.size = size;
    const ChecksumReader::Result result = readPath(reader, path, listed);
    QCOMPARE(result.outcome, Outcome::Read);
    QCOMPARE(result.bytesRead, size);
    QCOMPARE(ChecksumReader::toHex(result.checksum), xxhsum(path));
    // The reader is used again for the next file of a pass: nothing of this one stays in it.
    QCOMPARE(ChecksumReader::toHex(readPath(reader, path).checksum), xxhsum(path));
}

void tst_ChecksumReader::knownChecksum()
{
    // Printed by xxhsum 0.8.1 -H2 for the three bytes "abc" (and for nothing at all).
    QTemporaryDir dir;
    const std::atomic_bool cancel{false};
    ChecksumReader reader(cancel);
    QVERIFY(writeFile(dir.filePath(QStringLiteral("abc")), "abc"));
    QCOMPARE(ChecksumReader::toHex(readPath(reader, dir.filePath(QStringLiteral("abc"))).checksum),
             QByteArray("06b05ab6733a618578af5f94892f3950"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("empty")), QByteArray()));
    QCOMPARE(ChecksumReader::toHex(readPath(reader, dir.filePath(QStringLiteral("empty"))).checksum),
             QByteArray("99aa06d3014798d86001c324468d497f"));
}

void tst_ChecksumReader::sparseFileOver4GiB()
{
    if (!haveXxhsum())
        QSKIP("xxhsum (Debian's xxhash) is not installed");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sparse"));
    const qint64 size = (qint64(4) << 30) + 4096 + 3;
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
        // Data in the first block, just past 4 GiB and in the last bytes: an offset cut to 32 bits
        // or a hole read as the wrong bytes changes the checksum.
        for (qint64 at : {qint64(10), (qint64(4) << 30) + 5, size - 2}) {
            QVERIFY(file.seek(at));
            QCOMPARE(file.write("xy", 2), qint64(2));
        }
    }
    const std::atomic_bool cancel{false};
    ChecksumReader reader(cancel);
    const ChecksumReader::Result result = readPath(reader, path);
    QCOMPARE(result.outcome, Outcome::Read);
    QCOMPARE(result.bytesRead, size);
    QCOMPARE(ChecksumReader::toHex(result.checksum), xxhsum(path));
}

void tst_ChecksumReader::refusedWithoutFollowingOrBlocking_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to a file") << QStringLiteral("link");
    QTest::newRow("link to a FIFO") << QStringLiteral("link to fifo");
    QTest::newRow("FIFO without a writer") << QStringLiteral("fifo");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("character device") << QStringLiteral("device");
}

void tst_ChecksumReader::refusedWithoutFollowingOrBlocking()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("target")), "content"));
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).constData(), 0644) == 0);
    const QString entry = dir.filePath(QStringLiteral("entry"));
    const QByteArray native = QFile::encodeName(entry);
    if (kind == QLatin1String("link"))
        QVERIFY(::symlink("target", native.constData()) == 0);
    else if (kind == QLatin1String("link to fifo"))
        QVERIFY(::symlink("fifo", native.constData()) == 0);
    else if (kind == QLatin1String("fifo"))
        QVERIFY(::mkfifo(native.constData(), 0644) == 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("entry")));
    const std::atomic_bool cancel{false};
    ChecksumReader reader(cancel);
    // A device that never ends if it were read.
    const QString path = kind == QLatin1String("device") ? QStringLiteral("/dev/zero") : entry;
    const ChecksumReader::Result result = readPath(reader, path);
    QCOMPARE(result.outcome, Outcome::NotRegularFile);
    QCOMPARE(result.bytesRead, qint64(0));
    QCOMPARE(result.checksum, vdPlatform::Checksum128{});
}

void tst_ChecksumReader::relativeToAnOpenFolder()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("sub/abc")), "abc"));
    // A link to a file elsewhere under the name the listing gave.
    QVERIFY(::symlink(QFile::encodeName(dir.filePath(QStringLiteral("sub/abc"))).constData(),
                      QFile::encodeName(dir.filePath(QStringLiteral("sub/link"))).constData()) == 0);
    vdPlatform::LinuxFileSystem* fileSystem = vdPlatform::LinuxFileSystem::instance();
    vdPlatform::IFileSystem::OpenFolder root;
    vdPlatform::IFileSystem::OpenFolder sub;
    QVERIFY(fileSystem->openFolder(QFile::encodeName(dir.path()) + '/', &root));
    QVERIFY(fileSystem->openSubfolder(root, "sub", &sub));
    const std::atomic_bool cancel{false};
    ChecksumReader reader(cancel);
    const ChecksumReader::Result read = fileSystem->readChecksumIn(sub, "abc", reader, {});
    QCOMPARE(read.outcome, Outcome::Read);
    QCOMPARE(ChecksumReader::toHex(read.checksum), QByteArray("06b05ab6733a618578af5f94892f3950"));
    QCOMPARE(fileSystem->readChecksumIn(sub, "link", reader, {}).outcome, Outcome::NotRegularFile);
    // A folder that is no longer open reads nothing.
    vdPlatform::IFileSystem::OpenFolder closed = sub;
    fileSystem->closeFolder(&sub);
    closed.fd = -1;
    QCOMPARE(fileSystem->readChecksumIn(closed, "abc", reader, {}).outcome, Outcome::Unreadable);
    fileSystem->closeFolder(&root);
}

void tst_ChecksumReader::changedFilesHaveNoChecksum_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("grows while read") << QStringLiteral("grow");
    QTest::newRow("shrinks while read") << QStringLiteral("shrink");
    QTest::newRow("rewritten in place while read") << QStringLiteral("touch");
    QTest::newRow("other size than listed") << QStringLiteral("listed size");
    QTest::newRow("other time than listed") << QStringLiteral("listed time");
}

void tst_ChecksumReader::changedFilesHaveNoChecksum()
{
    QFETCH(QString, change);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file"));
    const qint64 size = 3 * ChecksumReader::smallestBlock + 5;
    QVERIFY(writeFile(path, content(size)));
    const QByteArray native = QFile::encodeName(path);
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    QVERIFY(::utimensat(AT_FDCWD, native.constData(), old, 0) == 0);

    const std::atomic_bool cancel{false};
    ChecksumReader reader(cancel);
    reader.setLargestBlock(ChecksumReader::smallestBlock);
    ChecksumReader::Listed listed;
    listed.size = size;
    listed.hasModified = true;
    listed.modified = 1000000000;
    int blocks = 0;
    // The change happens after the first block, half way through the read.
    reader.setProgress([&](qint64) {
        if (++blocks != 1)
            return;
        const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
        if (change == QLatin1String("grow")) {
            ::lseek(fd, 0, SEEK_END);
            (void)!::write(fd, "more", 4);
            // The time put back: only the size tells.
            ::futimens(fd, old);
        } else if (change == QLatin1String("shrink")) {
            (void)!::ftruncate(fd, ChecksumReader::smallestBlock + 1);
            ::futimens(fd, old);
        } else if (change == QLatin1String("touch")) {
            (void)!::pwrite(fd, "x", 1, size - 1);
        }
        ::close(fd);
    });
    if (change == QLatin1String("listed size"))
        listed.size = size + 1;
    if (change == QLatin1String("listed time"))
        listed.modified = 1000000001;
    const ChecksumReader::Result result = readPath(reader, path, listed);
    QCOMPARE(result.outcome, Outcome::Changed);
    QCOMPARE(result.checksum, vdPlatform::Checksum128{});
    // Unchanged since, the same file reads.
    reader.setProgress({});
    ChecksumReader::Listed now;
    QCOMPARE(readPath(reader, path, now).outcome, Outcome::Read);
}

void tst_ChecksumReader::cancelStopsWithinTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(qint64(1) << 30));
    }
    std::atomic_bool cancel{false};
    ChecksumReader reader(cancel);
    int blocks = 0;
    reader.setProgress([&](qint64) {
        if (++blocks == 3)
            cancel = true;
    });
    const ChecksumReader::Result result = readPath(reader, path);
    QCOMPARE(result.outcome, Outcome::Canceled);
    // Seen after the block that set it: the rest of the file is not read.
    QCOMPARE(blocks, 3);
    QCOMPARE(result.checksum, vdPlatform::Checksum128{});
}

void tst_ChecksumReader::progressAddsUpToTheSize()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file"));
    const qint64 size = 5 * ChecksumReader::smallestBlock + 17;
    QVERIFY(writeFile(path, content(size)));
    const std::atomic_bool cancel{false};
    ChecksumReader reader(cancel);
    reader.setLargestBlock(ChecksumReader::smallestBlock);
    qint64 reported = 0;
    int calls = 0;
    reader.setProgress([&](qint64 bytes) {
        reported += bytes;
        ++calls;
    });
    QCOMPARE(readPath(reader, path).outcome, Outcome::Read);
    QCOMPARE(reported, size);
    QCOMPARE(calls, 6);
}

void tst_ChecksumReader::pageCacheLeftAsItWas_data()
{
    QTest::addColumn<qint64>("size");
    // Read in one: told by a read that does not wait; in blocks: told before the kernel reads ahead.
    QTest::newRow("smaller than a block") << qint64(100 * 1024 + 5);
    QTest::newRow("many blocks") << qint64(8 * 1024 * 1024);
}

void tst_ChecksumReader::pageCacheLeftAsItWas()
{
    QFETCH(qint64, size);
    QTemporaryDir dir;
    const QString cold = dir.filePath(QStringLiteral("cold"));
    const QString warm = dir.filePath(QStringLiteral("warm"));
    const QString half = dir.filePath(QStringLiteral("half"));
    const QByteArray bytes = content(size);
    for (const QString& path : {cold, warm, half}) {
        QVERIFY(writeFile(path, bytes));
        QVERIFY(evict(path));
    }
    if (residentShare(cold) != 0.0)
        QSKIP("this file system keeps the file's pages in memory whatever is asked");
    // The user's files: read by someone else, whole or their first half, so those pages are cached.
    const long page = ::sysconf(_SC_PAGESIZE);
    const qint64 halfPages = size / page / 2;
    {
        QFile file(warm);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().size(), bytes.size());
        const int fd = ::open(QFile::encodeName(half).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        // Without read-ahead, so that exactly these pages are cached.
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
        QByteArray first(halfPages * page, Qt::Uninitialized);
        QCOMPARE(::pread(fd, first.data(), size_t(first.size()), 0), ssize_t(first.size()));
        ::close(fd);
    }
    QCOMPARE(residentShare(warm), 1.0);
    const std::vector<bool> halfBefore = residentPages(half);

    const std::atomic_bool cancel{false};
    ChecksumReader reader(cancel);
    for (const QString& path : {cold, warm, half})
        QCOMPARE(ChecksumReader::toHex(readPath(reader, path).checksum),
                 ChecksumReader::toHex(readPath(reader, warm).checksum));
    // What the reader brought in is given back; what was cached stays.
    QVERIFY2(residentShare(cold) < 0.05, qPrintable(QString::number(residentShare(cold))));
    QCOMPARE(residentShare(warm), 1.0);
    const std::vector<bool> halfAfter = residentPages(half);
    QCOMPARE(halfAfter.size(), halfBefore.size());
    int kept = 0;
    int broughtIn = 0;
    for (size_t i = 0; i < halfAfter.size(); ++i) {
        kept += halfBefore[i] && halfAfter[i];
        broughtIn += !halfBefore[i] && halfAfter[i];
    }
    QVERIFY2(kept >= halfPages - 1, qPrintable(QStringLiteral("%1 of %2").arg(kept).arg(halfPages)));
    QVERIFY2(broughtIn <= 2, qPrintable(QString::number(broughtIn)));

    // Told not to, the reader leaves what it read in the cache.
    QVERIFY(evict(cold));
    reader.setDropReadPages(false);
    QCOMPARE(readPath(reader, cold).outcome, Outcome::Read);
    QVERIFY(residentShare(cold) > 0.9);
}

void tst_ChecksumReader::unreadableFile()
{
    VERDALO_NEEDS_UNPRIVILEGED();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("secret"));
    QVERIFY(writeFile(path, "secret"));
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    const std::atomic_bool cancel{false};
    ChecksumReader reader(cancel);
    const ChecksumReader::Result result = readPath(reader, path);
    QCOMPARE(result.outcome, Outcome::Unreadable);
    QCOMPARE(result.error, EACCES);
    QCOMPARE(result.checksum, vdPlatform::Checksum128{});
    // The next file reads as if nothing had happened.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("abc")), "abc"));
    QCOMPARE(ChecksumReader::toHex(readPath(reader, dir.filePath(QStringLiteral("abc"))).checksum),
             QByteArray("06b05ab6733a618578af5f94892f3950"));
}

QTEST_GUILESS_MAIN(tst_ChecksumReader)
#include "tst_checksumreader.moc"
