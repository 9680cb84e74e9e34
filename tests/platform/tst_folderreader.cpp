/*
 * Checks LinuxFileSystem against real folders: the listing from readFolder, the name order of
 * compareNames, descriptors from openPath, and the drive and volume queries. A typical test builds
 * entries in its own QTemporaryDir with makeFile or plain system calls, stamps times with
 * setModified where they matter, calls readFolder with the path in native bytes, and checks the
 * sorted result through namesOf or find. As each test makes the entries it needs, the tests do not
 * depend on one another's order. They share only the object behind LinuxFileSystem::instance(),
 * which one test also calls from several threads at once.
 */
#include "platform/LinuxFileSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using vdPlatform::FolderEntry;
using vdPlatform::LinuxFileSystem;

namespace {

// Creates the file, or empties an existing one, and returns false if it cannot be opened or takes
// fewer bytes than given. The QFile closes on return, so the content has been flushed before a
// caller lists the folder. Empty content still creates the file, since 0 bytes written equals its
// size.
bool makeFile(const QString& path, const QByteArray& content = QByteArray())
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Sets both access and modification time, with no nanoseconds. AT_SYMLINK_NOFOLLOW makes it stamp
// a link itself and not its target, which the symbolic link test relies on. The path is in native
// bytes, as for readFolder.
bool setModified(const QByteArray& path, qint64 seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    return ::utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

QStringList namesOf(const QList<FolderEntry>& entries)
{
    QStringList names;
    for (const FolderEntry& entry : entries)
        names.append(entry.name);
    return names;
}

// Returns a pointer into the given list, or nullptr if no entry has exactly this name. The pointer
// must not be used once the list is read into again, and the callers here use it unchecked, so
// they ask only for names they have just created.
const FolderEntry* find(const QList<FolderEntry>& entries, const QString& name)
{
    for (const FolderEntry& entry : entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

} // namespace

// QTest runs the private slots as tests; a slot ending in _data fills the table for the test of
// the same name and is not run as a test itself.
class tst_FolderReader : public QObject
{
    Q_OBJECT

private slots:
    void sortedCaseInsensitivelyWithTiesByCodeUnit();
    void compareNamesAtTheEdgesOfAscii_data();
    void compareNamesAtTheEdgesOfAscii();
    void hiddenEntriesAndNoDotEntries();
    void sizesAndWholeSecondTimes();
    void birthTimeWhereKept();
    void sparseFileOver4GiB();
    void symbolicLinksAreFilesNeverFollowed();
    void nonUtf8NamesReopen();
    void missingFolderHasNoEntries();
    void pathsBeyondTheKernelLimit();
    void severalThreadsAtOnce();
    void volumeOfAFolder_data();
    void volumeOfAFolder();
};

void tst_FolderReader::sortedCaseInsensitivelyWithTiesByCodeUnit()
{
    QTemporaryDir dir;
    for (const char* name : {"b.txt", "B", "a", "C.txt", "_x", "Ä", "ä"})
        QVERIFY(makeFile(dir.filePath(QString::fromUtf8(name))));
    // "A" is a folder beside the file "a", so the temporary folder must be on a case-sensitive
    // file system. The difference in kind also lets the checks at the end tell the two entries
    // apart.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("A")));

    QList<FolderEntry> entries;
    QVERIFY(LinuxFileSystem::instance()->readFolder(QFile::encodeName(dir.path()), &entries));
    // Compared in upper case, "_" comes after the letters; "A" and "a" tie without case and the
    // upper-case code unit comes first; so do "Ä" and "ä".
    QCOMPARE(namesOf(entries),
             QStringList({QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("B"),
                          QStringLiteral("b.txt"), QStringLiteral("C.txt"), QStringLiteral("_x"),
                          QString::fromUtf8("Ä"), QString::fromUtf8("ä")}));
    // The names alone would not show an entry that carries another entry's data, so the kinds of
    // the tied pair are checked as well.
    QVERIFY(find(entries, QStringLiteral("A"))->isFolder);
    QVERIFY(!find(entries, QStringLiteral("a"))->isFolder);
}

// The order column is the result expected from compareNames(a, b): 1 if a comes after b, -1 if
// before, 0 for equal names. Only an identical name gives 0, since a tie without case is still
// broken by the code units.
void tst_FolderReader::compareNamesAtTheEdgesOfAscii_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");

    // ASCII takes a shortcut around the Unicode tables; both sides of its bounds must agree.
    QTest::newRow("a and A tie, upper first") << "a"
                                              << "A" << 1;
    QTest::newRow("z and Z tie, upper first") << "z"
                                              << "Z" << 1;
    QTest::newRow("first letter before the last") << "a"
                                                  << "Z" << -1;
    // The backquote is 0x60, just below "a" at 0x61, but "a" is compared as "A", 0x41, so the
    // backquote comes after it.
    QTest::newRow("backquote before a, after Z") << "`"
                                                 << "a" << 1;
    // Neither character has an upper case, so the plain units decide: 0x7b is above 0x5f.
    QTest::newRow("brace after z and underscore") << "{"
                                                  << "_" << 1;
    QTest::newRow("at sign before A") << "@"
                                      << "a" << -1;
    QTest::newRow("underscore after the letters") << "_"
                                                  << "z" << 1;
    // 0x7f is the last ASCII unit and 0x80 the first beyond it, so this pair has one name on each
    // side of the shortcut's bound.
    QTest::newRow("delete before the first non-ASCII unit") << "\x7f" << QString(QChar(0x80)) << -1;
    // U+00B5 upper-cases to U+039C: a tie without case, broken by the code unit.
    QTest::newRow("micro sign ties with Greek mu") << QString(QChar(0xb5)) << QString(QChar(0x39c)) << -1;
    // U+00FF upper-cases to U+0178, below U+039C although its own unit is far below too.
    QTest::newRow("y with diaeresis by its upper case")
        << QString(QChar(0xff)) << QString(QChar(0x39c)) << -1;
    QTest::newRow("y with diaeresis after Z by its upper case") << QString(QChar(0xff)) << "Z" << 1;
    QTest::newRow("longer name after its prefix") << "ab"
                                                  << "A" << 1;
    QTest::newRow("same name") << "Name.txt"
                               << "Name.txt" << 0;
}

void tst_FolderReader::compareNamesAtTheEdgesOfAscii()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    // The values are compared exactly, so compareNames must return -1, 0 or 1 and not just a
    // number of the right sign.
    QCOMPARE(LinuxFileSystem::compareNames(a, b), order);
    // Swapping the names must negate the result; a sort that uses this comparison needs it to be
    // consistent in both directions.
    QCOMPARE(LinuxFileSystem::compareNames(b, a), -order);
}

void tst_FolderReader::hiddenEntriesAndNoDotEntries()
{
    QTemporaryDir dir;
    QVERIFY(makeFile(dir.filePath(QStringLiteral(".hidden"))));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral(".config")));
    QList<FolderEntry> entries;
    // The path ends in a slash here, while other tests pass it without one; readFolder has to
    // accept both.
    QVERIFY(
        LinuxFileSystem::instance()->readFolder(QFile::encodeName(dir.path() + QLatin1Char('/')), &entries));
    QCOMPARE(namesOf(entries), QStringList({QStringLiteral(".config"), QStringLiteral(".hidden")}));
    QVERIFY(entries.at(0).isFolder);
    // A folder is listed with size 0, not with the size the file system gives for the directory
    // itself.
    QCOMPARE(entries.at(0).size, 0);
}

void tst_FolderReader::sizesAndWholeSecondTimes()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.bin"));
    QVERIFY(makeFile(file, QByteArray(12345, 'x')));
    const qint64 stamp = 1262349296; // 2010-01-01 12:34:56 UTC
    QVERIFY(setModified(QFile::encodeName(file), stamp));
    const QString sub = dir.filePath(QStringLiteral("sub"));
    QVERIFY(QDir().mkdir(sub));
    // The seven seconds set the folder's time apart from the file's, so a mix-up between the two
    // entries would show. The stamp comes after mkdir, which sets the folder's time to now.
    QVERIFY(setModified(QFile::encodeName(sub), stamp + 7));

    QList<FolderEntry> entries;
    QVERIFY(LinuxFileSystem::instance()->readFolder(QFile::encodeName(dir.path()), &entries));
    QCOMPARE(entries.size(), 2);
    // "data.bin" sorts before "sub", so the file is entry 0 and the folder entry 1.
    const FolderEntry& data = entries.at(0);
    QCOMPARE(data.size, 12345);
    QVERIFY(data.hasModified);
    QCOMPARE(data.modified, stamp);
    // dateModify() gives the same instant as the stored seconds, expressed in local time, so the
    // check holds in whatever time zone the test runs.
    QCOMPARE(data.dateModify(), QDateTime::fromSecsSinceEpoch(stamp));
    QCOMPARE(data.dateModify().timeSpec(), Qt::LocalTime);
    QCOMPARE(entries.at(1).modified, stamp + 7);
}

void tst_FolderReader::birthTimeWhereKept()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("born"));
    // Taken before the file exists, so it is the lower bound for the birth time. The check further
    // down allows one second less, because a file system's clock may lag slightly behind this one.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    QVERIFY(makeFile(file));
    // This moment lies in 2001, so a creation time wrongly copied from the modification time would
    // fall below the lower bound.
    QVERIFY(setModified(QFile::encodeName(file), 1000000000));

    // Not every file system stores a birth time. The kernel clears STATX_BTIME in stx_mask when it
    // has none to give, so the test asks directly and expects hasCreated to say the same.
    struct statx sx;
    QCOMPARE(::statx(AT_FDCWD, QFile::encodeName(file).constData(), 0, STATX_BTIME, &sx), 0);
    const bool kept = (sx.stx_mask & STATX_BTIME) != 0;

    QList<FolderEntry> entries;
    QVERIFY(LinuxFileSystem::instance()->readFolder(QFile::encodeName(dir.path()), &entries));
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.at(0).hasCreated, kept);
    if (kept) {
        // The birth time is the file's creation, not the modification time set afterwards.
        QVERIFY(entries.at(0).created >= before - 1);
        QVERIFY(entries.at(0).created <= QDateTime::currentSecsSinceEpoch());
    } else {
        QVERIFY(entries.at(0).dateCreation().isNull());
    }
    QCOMPARE(entries.at(0).modified, 1000000000);
}

void tst_FolderReader::sparseFileOver4GiB()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.img"));
    QFile big(file);
    QVERIFY(big.open(QIODevice::WriteOnly));
    // The size is 5368709123 bytes. Cut to 32 bits it would read 1073741827, so the comparison
    // fails if a narrower type is used anywhere on the way.
    const qint64 size = (qint64(5) << 30) + 3;
    // Growing the file without writing leaves a hole, so on file systems with sparse files it
    // takes almost no disk space.
    QVERIFY(big.resize(size));
    big.close();
    QList<FolderEntry> entries;
    QVERIFY(LinuxFileSystem::instance()->readFolder(QFile::encodeName(dir.path()), &entries));
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.at(0).size, size);
}

void tst_FolderReader::symbolicLinksAreFilesNeverFollowed()
{
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
    // This link points back to the parent folder; code that followed links could go round in a
    // circle here.
    QVERIFY(::symlink("..", (root + "/real/up").constData()) == 0);
    QVERIFY(::symlink("real", (root + "/toReal").constData()) == 0);
    // The target does not exist, so a lookup that follows the link would fail. The entry must
    // still be listed, as a file.
    QVERIFY(::symlink("/nonexistent/target", (root + "/dangling").constData()) == 0);
    // Stamps the link and not the folder "real", so the time checked below can only come from the
    // link.
    QVERIFY(setModified(root + "/toReal", 1500000000));

    QList<FolderEntry> entries;
    QVERIFY(LinuxFileSystem::instance()->readFolder(root, &entries));
    QCOMPARE(namesOf(entries),
             QStringList({QStringLiteral("dangling"), QStringLiteral("real"), QStringLiteral("toReal")}));
    const FolderEntry* link = find(entries, QStringLiteral("toReal"));
    QVERIFY(!link->isFolder);
    QCOMPARE(link->size, 4); // the link's own size: the length of "real"
    QCOMPARE(link->modified, 1500000000);
    QVERIFY(!find(entries, QStringLiteral("dangling"))->isFolder);

    // The list is filled anew, so the link pointer from above must not be used after this call.
    QVERIFY(LinuxFileSystem::instance()->readFolder(root + "/real", &entries));
    QCOMPARE(entries.size(), 1);
    QVERIFY(!entries.at(0).isFolder);
    // The size is the length of the link's text, "..".
    QCOMPARE(entries.at(0).size, 2);
}

void tst_FolderReader::nonUtf8NamesReopen()
{
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    const QByteArray odd = root + "/caf\xe9"; // Latin-1 bytes, not valid UTF-8
    QVERIFY(::mkdir(odd.constData(), 0755) == 0);
    QVERIFY(makeFile(QFile::decodeName(root) + QStringLiteral("/plain")));
    // The file is created with a plain system call because its path contains the odd bytes, which
    // a QString may not carry there and back unchanged.
    const int fd = ::open((odd + "/inside").constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);

    QList<FolderEntry> entries;
    QVERIFY(LinuxFileSystem::instance()->readFolder(root, &entries));
    QCOMPARE(entries.size(), 2);
    const FolderEntry& folder = entries.at(0);
    // nativeName keeps the exact bytes from the folder, while name is decoded text. Only the start
    // of name is checked, since the last byte has no valid decoding.
    QCOMPARE(folder.nativeName, QByteArray("caf\xe9"));
    QVERIFY(folder.isFolder);
    QVERIFY(folder.name.startsWith(QStringLiteral("caf")));

    QList<FolderEntry> inner;
    // The path is built from nativeName, because encoding name again need not give back the byte
    // 0xe9 and could lead to a folder that does not exist.
    QVERIFY(LinuxFileSystem::instance()->readFolder(root + '/' + folder.nativeName, &inner));
    QCOMPARE(namesOf(inner), QStringList({QStringLiteral("inside")}));

    // QTemporaryDir cannot name these bytes either.
    QCOMPARE(::unlink((odd + "/inside").constData()), 0);
    QCOMPARE(::rmdir(odd.constData()), 0);
}

void tst_FolderReader::missingFolderHasNoEntries()
{
    QTemporaryDir dir;
    // The list starts with one entry, so finding it empty afterwards shows that a failed read
    // clears it and does not merely leave it alone.
    QList<FolderEntry> entries{FolderEntry()};
    QVERIFY(!LinuxFileSystem::instance()->readFolder(QFile::encodeName(dir.filePath(QStringLiteral("gone"))),
                                                     &entries));
    QVERIFY(entries.isEmpty());
    QVERIFY(makeFile(dir.filePath(QStringLiteral("plain"))));
    // A path that exists but is a regular file must fail just like a missing one, and so must the
    // empty path below.
    QVERIFY(!LinuxFileSystem::instance()->readFolder(QFile::encodeName(dir.filePath(QStringLiteral("plain"))),
                                                     &entries));
    QVERIFY(!LinuxFileSystem::instance()->readFolder(QByteArray(), &entries));
}

void tst_FolderReader::pathsBeyondTheKernelLimit()
{
    QTemporaryDir dir;
    // Build a chain of folders whose full path is longer than PATH_MAX, one level at a time.
    const QByteArray level(200, 'd');
    QByteArray path = QFile::encodeName(dir.path());
    int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    // Each pass adds a slash and 200 characters, 201 bytes, and the loop ends once the path
    // exceeds PATH_MAX by more than 400. Every level is made and opened relative to the descriptor
    // of the one above, so the kernel is handed just one short name at a time.
    while (path.size() <= PATH_MAX + 400) {
        QCOMPARE(::mkdirat(fd, level.constData(), 0755), 0);
        const int next = ::openat(fd, level.constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        QVERIFY(next >= 0);
        fd = next;
        path += '/' + level;
    }
    const int file = ::openat(fd, "deep.txt", O_CREAT | O_WRONLY, 0644);
    QVERIFY(file >= 0);
    QCOMPARE(::write(file, "abc", 3), 3);
    ::close(file);
    ::close(fd);

    QList<FolderEntry> entries;
    // The kernel refuses a path this long in a single call, so readFolder has to reach the folder
    // in another way.
    QVERIFY(LinuxFileSystem::instance()->readFolder(path + '/', &entries));
    QCOMPARE(namesOf(entries), QStringList({QStringLiteral("deep.txt")}));
    QCOMPARE(entries.at(0).size, 3);

    // QTemporaryDir cannot remove what the kernel cannot name: take the chain apart bottom up.
    while (path.size() > QFile::encodeName(dir.path()).size()) {
        const qsizetype cut = path.lastIndexOf('/');
        // openPath copes with the same long paths and returns a descriptor that the caller has to
        // close.
        const int parent = LinuxFileSystem::openPath(path.left(cut));
        QVERIFY(parent >= 0);
        // Only the deepest folder still holds deep.txt, so its first removal fails; the file is
        // then deleted and the removal repeated. Each folder above is empty by the time its turn
        // comes, since its only child went in the pass before.
        if (path.endsWith(level) && ::unlinkat(parent, path.mid(cut + 1).constData(), AT_REMOVEDIR) != 0) {
            const int self = LinuxFileSystem::openPath(path);
            ::unlinkat(self, "deep.txt", 0);
            ::close(self);
            QCOMPARE(::unlinkat(parent, path.mid(cut + 1).constData(), AT_REMOVEDIR), 0);
        }
        ::close(parent);
        path = path.left(cut);
    }
}

void tst_FolderReader::severalThreadsAtOnce()
{
    // Folders whose listings fill the read buffer more than once, read by several threads at
    // once: each must get its own folder's entries, whole.
    QTemporaryDir dir;
    QList<QByteArray> folders;
    for (int f = 0; f < 6; ++f) {
        const QString folder = dir.filePath(QStringLiteral("folder%1").arg(f));
        QVERIFY(QDir().mkpath(folder));
        for (int i = 0; i < 400; ++i) {
            // The folder's number and its own letter are in every name, so an entry that strays
            // into another folder's listing is noticed. The 120 letters make each name at least
            // 124 characters long.
            const QString name = QStringLiteral("%1-%2-").arg(f).arg(i) + QString(120, QLatin1Char('a' + f));
            QVERIFY(makeFile(folder + QLatin1Char('/') + name, QByteArray(i % 7, 'x')));
        }
        folders.append(QFile::encodeName(folder) + '/');
    }
    // Listings read by one thread alone, kept as the reference for the threads below.
    QList<QStringList> alone;
    QList<FolderEntry> entries;
    for (const QByteArray& folder : folders) {
        QVERIFY(LinuxFileSystem::instance()->readFolder(folder, &entries));
        QCOMPARE(entries.size(), 400);
        alone.append(namesOf(entries));
    }

    const int threadCount = 4;
    // Each thread counts in its own element, so no lock is needed, and the vector has its full
    // size before the first thread starts. The threads only count; the one check comes after they
    // have all been joined.
    std::vector<int> mismatches(threadCount, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // t is captured by value because the loop changes it while threads run. The rest is
        // captured by reference and outlives them, as they are joined before the function ends.
        threads.emplace_back([&, t] {
            QList<FolderEntry> mine;
            for (int round = 0; round < 10; ++round) {
                for (qsizetype f = 0; f < folders.size(); ++f) {
                    // Each thread starts one folder further on: thread 0 at folder 0, thread 3 at
                    // folder 3. Threads in step with each other thus read different folders
                    // through the one shared instance.
                    const qsizetype which = (f + t) % folders.size();
                    if (!LinuxFileSystem::instance()->readFolder(folders[which], &mine) ||
                        namesOf(mine) != alone[which])
                        ++mismatches[size_t(t)];
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    QCOMPARE(mismatches, std::vector<int>(threadCount, 0));
}

void tst_FolderReader::volumeOfAFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("volumeRoot"); // empty: nothing to tell
    QTest::addColumn<bool>("throughLink");

    QTest::newRow("the system root") << "/"
                                     << "/" << false;
    // An empty path with throughLink false tells the test to create a folder and to work out its
    // volume root itself.
    QTest::newRow("a folder below a root") << ""
                                           << "" << false;
    // Here the test creates a link to the root; volumeType has to follow it and report the root's
    // type.
    QTest::newRow("a link to the system root") << ""
                                               << "/" << true;
    QTest::newRow("a missing path") << "/no/such/folder/here"
                                    << "" << false;
    // With throughLink true but no volume root, neither branch of the test applies, so the empty
    // path itself reaches volumeType.
    QTest::newRow("no path") << ""
                             << "" << true;
}

void tst_FolderReader::volumeOfAFolder()
{
    QFETCH(QString, path);
    QFETCH(QString, volumeRoot);
    QFETCH(bool, throughLink);
    QTemporaryDir dir;
    LinuxFileSystem* fs = LinuxFileSystem::instance();
    if (path.isEmpty() && !throughLink) {
        // A fresh folder is never a mount root; it lies on the volume of its mount.
        path = dir.filePath(QStringLiteral("sub"));
        QVERIFY(QDir().mkpath(path));
        QCOMPARE(fs->driveType(path), int(LinuxFileSystem::DriveNoRootDir));
        // The path is made canonical first, since climbing by cutting off the last name finds the
        // real parents only when no link is left in it.
        QString mountPoint = QFileInfo(path).canonicalFilePath();
        // Climbs until driveType no longer answers DriveNoRootDir; that folder is the mount point.
        while (fs->driveType(mountPoint) == LinuxFileSystem::DriveNoRootDir)
            mountPoint = QFileInfo(mountPoint).path();
        volumeRoot = mountPoint;
    } else if (throughLink && !volumeRoot.isEmpty()) {
        path = dir.filePath(QStringLiteral("link"));
        QCOMPARE(::symlink("/", QFile::encodeName(path).constData()), 0);
    }
    // A folder's volume has the type of its mount point, and a path that leads nowhere gives
    // DriveUnknown.
    const int expected =
        volumeRoot.isEmpty() ? int(LinuxFileSystem::DriveUnknown) : fs->driveType(volumeRoot);
    // Makes sure that the expected value is a real answer, so the comparison below cannot pass
    // with both sides saying "not a root".
    QVERIFY(expected != LinuxFileSystem::DriveNoRootDir);
    QCOMPARE(fs->volumeType(path), expected);
}

QTEST_GUILESS_MAIN(tst_FolderReader)
#include "tst_folderreader.moc"
