#include "acquisition/CFolderScaner.h"
#include "acquisition/DetailExtensions.h"
#include "acquisition/FolderReadAhead.h"
#include "platform/LinuxFileSystem.h"
#include "tests/acquisition/RecordingSaver.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using vdPlatform::FolderEntry;
using vdPlatform::IFileSystem;

namespace {

// A file system that several threads may read at once: the real one for a real tree, or a
// generated tree (`fanout` subfolders and `files` files in every folder down to `depth`) without
// one. It counts the listings read, notes which threads read them, and can make every listing
// take a while, so that helpers are surely busy when a test acts.
class ThreadedFileSystem : public IFileSystem
{
public:
    int type = DriveFixed;
    bool real = false;
    int fanout = 0;
    int depth = 0;
    int files = 0;
    QByteArray unreadable;    // a generated folder that cannot be opened
    int readMicroseconds = 0; // how long each listing takes
    std::atomic_int reads{0};
    std::atomic_int reading{0}; // listings being read right now
    const std::atomic_bool* cancel = nullptr;
    std::atomic_int readsAfterCancel{0}; // listings begun once `cancel` was set

    bool readFolder(const QByteArray& folder, QList<FolderEntry>* entries) override
    {
        ++reading;
        ++reads;
        if (cancel && *cancel)
            ++readsAfterCancel;
        {
            std::unique_lock<std::mutex> locker(m_lock);
            m_threads.insert(std::this_thread::get_id());
            // The held-back thread reads no folder but the root before another thread has read
            // one, however the threads happen to be scheduled.
            if (std::this_thread::get_id() == m_heldBack && !folder.endsWith("/g/"))
                m_readByOthers.wait_for(locker, std::chrono::seconds(20),
                                        [this] { return m_othersRead > 0; });
        }
        if (readMicroseconds > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(readMicroseconds));
        const bool readable = real ? vdPlatform::LinuxFileSystem::instance()->readFolder(folder, entries)
                                   : generated(folder, entries);
        {
            std::lock_guard<std::mutex> locker(m_lock);
            if (std::this_thread::get_id() != m_heldBack)
                ++m_othersRead;
        }
        m_readByOthers.notify_all();
        --reading;
        return readable;
    }
    void holdBack(std::thread::id thread)
    {
        std::lock_guard<std::mutex> locker(m_lock);
        m_heldBack = thread;
    }
    int driveType(const QString&) override { return type; }
    bool readVolume(const QString&, vdPlatform::VolumeInfo* info) override
    {
        info->error = QStringLiteral("none");
        return false;
    }
    bool readVersion(const QByteArray& file, vdPlatform::VersionStrings* out) override
    {
        return vdPlatform::LinuxFileSystem::instance()->readVersion(file, out);
    }

    std::set<std::thread::id> threads()
    {
        std::lock_guard<std::mutex> locker(m_lock);
        return m_threads;
    }
    // Folders of the generated tree below its root.
    int generatedFolders() const
    {
        int total = 0;
        int level = 1;
        for (int d = 0; d < depth; ++d) {
            level *= fanout;
            total += level;
        }
        return total;
    }

private:
    bool generated(const QByteArray& folder, QList<FolderEntry>* entries)
    {
        entries->clear();
        if (!folder.startsWith("/g/") || folder == unreadable)
            return false;
        const int level = int(folder.count('/')) - 2;
        if (level < depth) {
            for (int i = 0; i < fanout; ++i) {
                FolderEntry& entry = entries->emplace_back();
                entry.nativeName = "d" + QByteArray::number(i).rightJustified(4, '0');
                entry.name = QString::fromLatin1(entry.nativeName);
                entry.isFolder = true;
            }
        }
        for (int i = 0; i < files; ++i) {
            FolderEntry& entry = entries->emplace_back();
            entry.nativeName = "f" + QByteArray::number(i).rightJustified(4, '0');
            entry.name = QString::fromLatin1(entry.nativeName);
            entry.size = folder.size() * 1000 + i;
            entry.modified = 1600000000 + i;
            entry.hasModified = true;
        }
        return true;
    }

    std::mutex m_lock;
    std::condition_variable m_readByOthers;
    std::set<std::thread::id> m_threads;
    std::thread::id m_heldBack;
    int m_othersRead = 0;
};

bool makeFile(const QString& path, qint64 size, qint64 modified)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const timespec times[2] = {{modified, 0}, {modified, 0}};
    const bool done = ::ftruncate(fd, size) == 0 && ::futimens(fd, times) == 0;
    ::close(fd);
    return done;
}

// A tree of folders at several depths: names that differ only in case, an empty folder, a long
// chain, a wide level, executables with version details, files of varied sizes and times.
// Returns the number of folders below the root, or -1.
int buildTree(const QString& root)
{
    QDir dir(root);
    int folders = 0;
    qint64 stamp = 1262349296;
    auto folder = [&](const QString& path) {
        if (!dir.mkpath(path))
            return false;
        ++folders;
        return true;
    };
    for (const char* name : {"Alpha", "alpha", "ALPHA", "empty"}) {
        if (!folder(QLatin1String(name)))
            return -1;
    }
    QString chain = QStringLiteral("deep");
    for (int level = 0; level < 6; ++level) {
        if (!folder(chain) ||
            !makeFile(root + QLatin1Char('/') + chain + QStringLiteral("/at.txt"), level, ++stamp))
            return -1;
        chain += QStringLiteral("/l%1").arg(level);
    }
    if (!folder(QStringLiteral("wide")))
        return -1;
    for (int i = 0; i < 60; ++i) {
        const QString path = QStringLiteral("wide/f%1").arg(i, 2, 10, QLatin1Char('0'));
        if (!folder(path) || !folder(path + QStringLiteral("/sub")))
            return -1;
        for (const char* name : {"a.txt", "B.TXT", "b.txt", "sub/Z"}) {
            if (!makeFile(root + QLatin1Char('/') + path + QLatin1Char('/') + QLatin1String(name), i * 37 + 1,
                          ++stamp))
                return -1;
        }
    }
    const QString tool = QStringLiteral(PE_FIXTURES "/pe32-two-translations.exe");
    for (const char* place :
         {"Alpha/tool.exe", "alpha/TOOL.exe", "wide/f59/sub/tool.exe", "deep/l0/l1/tool.exe"}) {
        if (!QFile::copy(tool, root + QLatin1Char('/') + QLatin1String(place)))
            return -1;
    }
    return folders;
}

// Everything a scan handed the saver, one line per call and per item, in order.
QStringList dump(const RecordingSaver& saver)
{
    QStringList lines = saver.log;
    auto dates = [](const QDateTime& created, const QDateTime& modified) {
        return QString::number(created.isNull() ? -1 : created.toSecsSinceEpoch()) + QLatin1Char(' ') +
               QString::number(modified.isNull() ? -1 : modified.toSecsSinceEpoch());
    };
    for (const auto& folder : saver.folders)
        lines << QStringLiteral("folder %1 in %2: %3 %4")
                     .arg(folder->itemId)
                     .arg(folder->parent)
                     .arg(folder->itemName, dates(folder->created, folder->modified));
    for (const auto& file : saver.files) {
        lines << QStringLiteral("file %1 in %2: %3 %4 %5")
                     .arg(file->itemId)
                     .arg(file->parent)
                     .arg(file->itemName)
                     .arg(file->itemSize)
                     .arg(dates(file->created, file->modified));
        for (const auto& detail : file->details)
            lines << QStringLiteral("  detail %1 %2 %3").arg(detail.order).arg(detail.kind).arg(detail.text);
    }
    return lines;
}

struct Scan
{
    QStringList dump;
    QStringList captions;
    QList<int> percents;
    int finished = 0;
    int stopped = 0;
};

Scan scan(const QString& path, IFileSystem* fileSystem, int readers)
{
    Scan result;
    RecordingSaver saver;
    CFolderScaner scanner(&saver, path, fileSystem);
    scanner.setReaderCount(readers);
    QObject::connect(
        &scanner, &CFolderScaner::sigProgressFromScan, &scanner,
        [&result](int percent, const QString& caption) {
            result.percents << percent;
            result.captions << caption;
        },
        Qt::DirectConnection);
    QObject::connect(
        &scanner, &CFolderScaner::sigFinishFromScan, &scanner, [&result] { ++result.finished; },
        Qt::DirectConnection);
    QObject::connect(
        &scanner, &CFolderScaner::sigStopFromScan, &scanner, [&result] { ++result.stopped; },
        Qt::DirectConnection);
    scanner.start();
    if (scanner.wait(60000))
        result.dump = dump(saver);
    return result;
}

} // namespace

class tst_FolderReadAhead : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void severalReadersScanAsOne_data();
    void severalReadersScanAsOne();
    void unreadableFolderWithHelpers();
    void readersByVolume_data();
    void readersByVolume();
    void readerCountClamped_data();
    void readerCountClamped();
    void cancelWhileHelpersRead();
    void noClaimsAfterCancel();
    void fewFoldersOpenInAWideTree();
    void windowOfFolders();
    void windowOfEntries();
};

void tst_FolderReadAhead::initTestCase()
{
    detailExtensions = {QStringLiteral(".exe"), QStringLiteral(".msi")};
}

void tst_FolderReadAhead::severalReadersScanAsOne_data()
{
    QTest::addColumn<int>("readers");
    QTest::newRow("two") << 2;
    QTest::newRow("three") << 3;
    QTest::newRow("most") << CFolderScaner::maxReaders;
}

void tst_FolderReadAhead::severalReadersScanAsOne()
{
    QFETCH(int, readers);
    QTemporaryDir dir;
    const int folders = buildTree(dir.path());
    QVERIFY(folders > 0);
    ThreadedFileSystem fs;
    fs.real = true;

    const Scan alone = scan(dir.path(), &fs, 1);
    QCOMPARE(alone.finished, 1);
    QCOMPARE(alone.captions.size(), folders + 1);
    QCOMPARE(alone.dump.filter(QRegularExpression(QStringLiteral("^folder "))).size(), folders);
    // Names differing only in case keep their order: upper case first.
    const QStringList top = alone.dump.filter(QRegularExpression(QStringLiteral("^folder \\d+ in -1: ")));
    const QStringList names{QStringLiteral("ALPHA"), QStringLiteral("Alpha"), QStringLiteral("alpha"),
                            QStringLiteral("deep"),  QStringLiteral("empty"), QStringLiteral("wide")};
    QCOMPARE(top.size(), names.size());
    for (int i = 0; i < names.size(); ++i)
        QVERIFY2(top[i].startsWith(QStringLiteral("folder %1 in -1: %2 ").arg(i).arg(names[i])),
                 qPrintable(top[i]));
    QCOMPARE(alone.dump.filter(QStringLiteral("  detail ")).size(), 4 * 6);

    // Several runs, so that the helpers get ahead differently each time.
    for (int run = 0; run < 5; ++run) {
        fs.reads = 0;
        const Scan together = scan(dir.path(), &fs, readers);
        QCOMPARE(together.finished, 1);
        QCOMPARE(together.stopped, 0);
        QCOMPARE(together.dump, alone.dump);
        QCOMPARE(together.captions, alone.captions);
        QCOMPARE(together.percents, alone.percents);
        // Each folder is read once, whoever reads it.
        QCOMPARE(fs.reads.load(), folders + 1);
    }
}

void tst_FolderReadAhead::unreadableFolderWithHelpers()
{
    // A folder in the middle of the walk cannot be opened: it has no entries, its subfolders never
    // join the walk, and the folders after it are read as usual.
    ThreadedFileSystem fs;
    fs.fanout = 3;
    fs.depth = 3;
    fs.files = 2;
    fs.unreadable = "/g/d0001/";
    const Scan alone = scan(QStringLiteral("/g"), &fs, 1);
    const Scan together = scan(QStringLiteral("/g"), &fs, CFolderScaner::maxReaders);
    QCOMPARE(together.finished, 1);
    QCOMPARE(together.dump, alone.dump);
    QCOMPARE(together.captions, alone.captions);
    // 39 folders less the 3 + 9 below d0001.
    QCOMPARE(together.captions.size(), 1 + fs.generatedFolders() - 12);
    QVERIFY(together.captions.contains(QStringLiteral("/g/d0001/")));
    QVERIFY(!together.captions.contains(QStringLiteral("/g/d0001/d0000/")));
    QVERIFY(together.captions.contains(QStringLiteral("/g/d0002/d0002/d0002/")));
    // Nothing lies in d0001 (folder id 1); d0002 (id 2) holds its 3 folders and 2 files.
    QCOMPARE(together.dump.filter(QStringLiteral(" in 1: ")).size(), 0);
    QCOMPARE(together.dump.filter(QStringLiteral(" in 2: ")).size(), 5);
}

void tst_FolderReadAhead::readersByVolume_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("helpers");

    QTest::newRow("unknown") << int(IFileSystem::DriveUnknown) << false;
    QTest::newRow("not a root, volume unknown") << int(IFileSystem::DriveNoRootDir) << false;
    QTest::newRow("removable") << int(IFileSystem::DriveRemovable) << true;
    QTest::newRow("fixed") << int(IFileSystem::DriveFixed) << true;
    QTest::newRow("remote") << int(IFileSystem::DriveRemote) << true;
    QTest::newRow("optical") << int(IFileSystem::DriveCdRom) << false;
    QTest::newRow("ram disk") << int(IFileSystem::DriveRamDisk) << true;
    QTest::newRow("past the last kind") << 7 << false;
}

void tst_FolderReadAhead::readersByVolume()
{
    QFETCH(int, type);
    QFETCH(bool, helpers);
    const int cores = QThread::idealThreadCount();
    const int expected = helpers ? qBound(1, cores, CFolderScaner::maxReaders) : 1;
    QCOMPARE(CFolderScaner::readersFor(type), expected);

    ThreadedFileSystem fs;
    fs.type = type;
    fs.fanout = 6;
    fs.depth = 2;
    fs.files = 1;
    RecordingSaver saver;
    CFolderScaner scanner(&saver, QStringLiteral("/g"), &fs);
    QCOMPARE(scanner.readerCount(), expected);
    std::thread::id scanThread;
    connect(
        &scanner, &CFolderScaner::sigProgressFromScan, &scanner,
        [&](int, const QString&) {
            scanThread = std::this_thread::get_id();
            // With helpers, the scan's thread waits for one of them to read a folder, so that a
            // helper that reads nothing cannot pass for one scheduled late.
            if (expected > 1)
                fs.holdBack(scanThread);
        },
        Qt::DirectConnection);
    QSignalSpy finished(&scanner, &CFolderScaner::sigFinishFromScan);
    scanner.start();
    QVERIFY(scanner.wait(60000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(fs.reads.load(), 1 + fs.generatedFolders());
    const std::set<std::thread::id> threads = fs.threads();
    if (expected == 1) {
        // The scan's own thread reads every folder.
        QCOMPARE(threads, std::set<std::thread::id>{scanThread});
    } else {
        // A helper read folders; the scan's thread may or may not have read any itself.
        std::set<std::thread::id> helpers = threads;
        helpers.erase(scanThread);
        QVERIFY(!helpers.empty());
        QVERIFY(int(threads.size()) <= expected);
    }
}

void tst_FolderReadAhead::readerCountClamped_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("given");
    QTest::newRow("none") << 0 << 1;
    QTest::newRow("negative") << -3 << 1;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("most") << CFolderScaner::maxReaders << CFolderScaner::maxReaders;
    QTest::newRow("past most") << CFolderScaner::maxReaders + 1 << CFolderScaner::maxReaders;
}

void tst_FolderReadAhead::readerCountClamped()
{
    QFETCH(int, asked);
    QFETCH(int, given);
    ThreadedFileSystem fs;
    RecordingSaver saver;
    CFolderScaner scanner(&saver, QStringLiteral("/g"), &fs);
    scanner.setReaderCount(asked);
    QCOMPARE(scanner.readerCount(), given);
}

void tst_FolderReadAhead::cancelWhileHelpersRead()
{
    ThreadedFileSystem fs;
    fs.fanout = 40;
    fs.depth = 3; // 65,640 folders: far more than a cancelled scan reads
    fs.files = 1;
    fs.readMicroseconds = 200;
    RecordingSaver saver;
    CFolderScaner scanner(&saver, QStringLiteral("/g"), &fs);
    scanner.setReaderCount(CFolderScaner::maxReaders);
    int progress = 0;
    int readsAtCancel = 0;
    connect(
        &scanner, &CFolderScaner::sigProgressFromScan, &scanner,
        [&](int, const QString&) {
            if (++progress == 300) {
                readsAtCancel = fs.reads;
                scanner.cancel();
            }
        },
        Qt::DirectConnection);
    QSignalSpy stopped(&scanner, &CFolderScaner::sigStopFromScan);
    QSignalSpy finished(&scanner, &CFolderScaner::sigFinishFromScan);
    scanner.start();
    QVERIFY(scanner.wait(60000));
    QCOMPARE(stopped.size(), 1);
    QCOMPARE(finished.size(), 0);
    QCOMPARE(progress, 300);
    // The cancelled folder's entries never reach the saver.
    QCOMPARE(saver.log.last(), QStringLiteral("setCurrentFolder(298)"));
    // No helper is left reading once the run is over, and none starts a listing later.
    QCOMPARE(fs.reading.load(), 0);
    const int readsAtEnd = fs.reads;
    QTest::qWait(50);
    QCOMPARE(fs.reads.load(), readsAtEnd);
    // After the cancel each helper reads at most the folder it had claimed, and the scan's thread
    // the folder it had announced.
    QVERIFY2(
        readsAtEnd <= readsAtCancel + CFolderScaner::maxReaders,
        qPrintable(QStringLiteral("%1 reads at cancel, %2 at the end").arg(readsAtCancel).arg(readsAtEnd)));
    QVERIFY(readsAtCancel >= 299);
}

void tst_FolderReadAhead::noClaimsAfterCancel()
{
    // Helpers busy ahead of the taker when the walk is cancelled: none begins another listing,
    // and the taker reads at most the folder it needs next.
    ThreadedFileSystem fs;
    fs.fanout = 40;
    fs.depth = 2;
    fs.readMicroseconds = 300;
    std::atomic_bool cancel{false};
    fs.cancel = &cancel;
    const int helpers = 3;
    FolderReadAhead folders(&fs, "/g/", helpers, cancel);
    QByteArray path;
    QList<FolderEntry> entries;
    for (int i = 0; i < 5; ++i) {
        QVERIFY(folders.next(&path));
        QVERIFY(folders.take(&entries));
    }
    QTRY_VERIFY(fs.reads.load() > 20);
    cancel = true;
    QVERIFY(folders.next(&path));
    QVERIFY(folders.take(&entries));
    QTest::qWait(100);
    folders.stop();
    QCOMPARE(fs.reading.load(), 0);
    // A helper may have claimed its folder just before the flag was set and begun reading it
    // just after; anything more is a claim made after the cancel.
    QVERIFY2(
        fs.readsAfterCancel.load() <= 1 + helpers,
        qPrintable(QStringLiteral("%1 listings begun after the cancel").arg(fs.readsAfterCancel.load())));
    QVERIFY(fs.reads.load() < 1 + fs.generatedFolders());
}

void tst_FolderReadAhead::fewFoldersOpenInAWideTree()
{
    // A real tree wider than the bound of open folders: folders are closed once listed and opened
    // again through their parents when needed, and the walk reads the same as with no bound.
    QTemporaryDir dir;
    QVERIFY(buildTree(dir.path()) > 0);
    QDir root(dir.path());
    for (int i = 0; i < 30; ++i) {
        QVERIFY(root.mkpath(QStringLiteral("wide2/w%1/x/y").arg(i, 2, 10, QLatin1Char('0'))));
        QVERIFY(QFile::copy(
            QStringLiteral(PE_FIXTURES "/pe32-two-translations.exe"),
            dir.filePath(QStringLiteral("wide2/w%1/x/tool.exe").arg(i, 2, 10, QLatin1Char('0')))));
    }
    const QByteArray rootPath = QFile::encodeName(dir.path()) + '/';
    auto walk = [&](int helpers, int maxOpen, int* mostOpen) {
        const std::atomic_bool cancel{false};
        FolderReadAhead folders(vdPlatform::LinuxFileSystem::instance(), rootPath, helpers, cancel, maxOpen);
        QStringList seen;
        QByteArray path;
        QList<FolderEntry> entries;
        *mostOpen = 0;
        while (folders.next(&path)) {
            const bool readable = folders.take(&entries);
            QString line =
                QString::fromUtf8(path) + (readable ? QStringLiteral(":") : QStringLiteral(" unreadable:"));
            for (const FolderEntry& entry : entries) {
                line += u' ' + entry.name;
                vdPlatform::VersionStrings version;
                if (entry.name.endsWith(QLatin1String(".exe")) &&
                    folders.readVersion(entry.nativeName, &version))
                    line += QStringLiteral("(%1 translations)").arg(version.translations.size());
            }
            seen.append(line);
            *mostOpen = std::max(*mostOpen, folders.openFolders());
        }
        return seen;
    };
    int mostOpen = 0;
    const QStringList unbounded = walk(0, FolderReadAhead::defaultMaxOpenFolders(), &mostOpen);
    QVERIFY(mostOpen > 4);
    QVERIFY(unbounded.filter(QStringLiteral("(2 translations)")).size() >= 30);
    QVERIFY(unbounded.filter(QStringLiteral("unreadable")).isEmpty());
    for (const int helpers : {0, 3}) {
        QCOMPARE(walk(helpers, 2, &mostOpen), unbounded);
        // The bound, the folder being read by each thread, and the parents they are opened from.
        QVERIFY2(mostOpen <= 2 + 2 * (helpers + 1), qPrintable(QString::number(mostOpen)));
    }
}

void tst_FolderReadAhead::windowOfFolders()
{
    // A root with more subfolders than the window: helpers read exactly the window ahead of the
    // taker and no further, and one more as the taker moves on.
    ThreadedFileSystem fs;
    fs.fanout = int(FolderReadAhead::maxFoldersAhead) + 100;
    fs.depth = 1;
    const std::atomic_bool cancel{false};
    FolderReadAhead folders(&fs, "/g/", 2, cancel);
    QByteArray path;
    QList<FolderEntry> entries;
    QVERIFY(folders.next(&path));
    QCOMPARE(path, QByteArray("/g/"));
    QVERIFY(folders.take(&entries));
    QCOMPARE(entries.size(), fs.fanout);
    const int window = int(FolderReadAhead::maxFoldersAhead);
    QTRY_COMPARE(fs.reads.load(), 1 + window);
    QTest::qWait(50);
    QCOMPARE(fs.reads.load(), 1 + window);

    QVERIFY(folders.next(&path));
    QCOMPARE(path, QByteArray("/g/d0000/"));
    QVERIFY(folders.take(&entries));
    QTRY_COMPARE(fs.reads.load(), 2 + window);
    QTest::qWait(50);
    QCOMPARE(fs.reads.load(), 2 + window);

    // The rest of the walk, in order, each read once.
    int taken = 1;
    while (folders.next(&path)) {
        QCOMPARE(path, "/g/d" + QByteArray::number(taken).rightJustified(4, '0') + '/');
        QVERIFY(folders.take(&entries));
        ++taken;
    }
    QCOMPARE(taken, fs.fanout);
    QCOMPARE(fs.reads.load(), 1 + fs.fanout);
}

void tst_FolderReadAhead::windowOfEntries()
{
    // Folders of 1,000 entries: one helper claims folders while fewer entries than the bound are
    // held, so it stops with the one that reaches it.
    ThreadedFileSystem fs;
    fs.fanout = 40;
    fs.depth = 1;
    fs.files = 1000;
    const std::atomic_bool cancel{false};
    FolderReadAhead folders(&fs, "/g/", 1, cancel);
    QByteArray path;
    QList<FolderEntry> entries;
    QVERIFY(folders.next(&path));
    QVERIFY(folders.take(&entries));
    const int held = int((FolderReadAhead::maxEntriesAhead + 999) / 1000); // 17 folders
    QTRY_COMPARE(fs.reads.load(), 1 + held);
    QTest::qWait(50);
    QCOMPARE(fs.reads.load(), 1 + held);
    // Taking one lowers what is held under the bound again.
    QVERIFY(folders.next(&path));
    QVERIFY(folders.take(&entries));
    QCOMPARE(entries.size(), 1000);
    QTRY_COMPARE(fs.reads.load(), 2 + held);
    folders.stop();
    QCOMPARE(fs.reading.load(), 0);
}

QTEST_GUILESS_MAIN(tst_FolderReadAhead)
#include "tst_folderreadahead.moc"
