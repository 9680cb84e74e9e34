/*
 * Checks the folder lister CDir, which fills a comparer from its own thread with an entry for each
 * item that is not a folder. The lister puts the comparer in state 0, which drops old entries,
 * adds new ones through newEntry, and ends in state 1. Folder and options are set on the comparer
 * before the lister is built; runLister then runs the thread to its end, and the entries are read
 * only afterwards, so RecordingComparer has no lock. Real temporary folders serve for links, raw
 * names and contents, SimulatedFileSystem for failing folders and the exact path read.
 */
#include "acquisition/CDir.h"
#include "engine/ComparerEntry.h"
#include "engine/IComparer.h"
#include "platform/ChecksumReader.h"
#include "platform/NativeName.h"
#include "tests/acquisition/SimulatedFileSystem.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps entries and records the state changes the lister makes.
class RecordingComparer : public vdEngine::IComparer
{
public:
    QString folderPath;
    ListOptions options;
    int currentState = 0;
    QList<int> states;
    // Entries are held by pointer because newEntry hands out raw pointers, which must stay valid
    // while the vector grows. The comparer owns them until state 0 or its own end.
    std::vector<std::unique_ptr<vdEngine::ComparerEntry>> entries;

    QString folder() const override { return folderPath; }
    void setFolder(const QString& folder) override { folderPath = folder; }
    ListOptions listOptions() const override { return options; }
    void setListOptions(const ListOptions& o) override { options = o; }
    int state() const override { return currentState; }
    // Only state 0 empties the list; another value is just recorded, so the entries survive the
    // step to state 1 at the end of a listing.
    void setState(int state) override
    {
        states.append(state);
        if (state == 0)
            entries.clear();
        currentState = state;
    }
    IEntry* newEntry() override
    {
        entries.push_back(std::make_unique<vdEngine::ComparerEntry>());
        return entries.back().get();
    }
    int entryCount() const override { return int(entries.size()); }
    qint64 totalSize() const override { return 0; }
    int unmatchedCount() const override { return 0; }
    qint64 unmatchedSize() const override { return 0; }
    IEntry* entry(int index) const override { return entries.at(size_t(index)).get(); }
    void cancel() override {}
    int skippedDisks() const override { return 0; }
    void dropDisks(const QList<vdEngine::IDiskItem*>&) override {}
    QStringList names() const
    {
        QStringList list;
        for (const auto& entry : entries)
            list.append(entry->name());
        return list;
    }
    // Each entry as its folder path and name.
    QStringList paths() const
    {
        QStringList list;
        for (const auto& entry : entries)
            list.append(entry->folderPath().isEmpty() ? entry->name()
                                                      : entry->folderPath() + '/' + entry->name());
        return list;
    }

protected:
    void prepareRun() override {}
};

bool makeFile(const QString& path, const QByteArray& content = QByteArray())
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Returns how often sig_finish came. The direct connection counts in the emitting thread, without
// an event loop, and the counter is read after wait has returned. A lister that has not finished
// within 30 seconds yields 0 and fails the caller's comparison with 1.
int runLister(CDir& lister)
{
    int finished = 0;
    QObject::connect(
        &lister, &CDir::sig_finish, &lister, [&finished] { ++finished; }, Qt::DirectConnection);
    lister.start();
    lister.wait(30000);
    return finished;
}

} // namespace

class tst_Dir : public QObject
{
    Q_OBJECT

private slots:
    void listsFilesOnly();
    void sizesAndTimes();
    void folderPaths_data();
    void folderPaths();
    void onlySubFolders();
    void folderThatCannotBeOpened();
    void dropsThePreviousListing();
    void cancelStopsAtTheNextEntry();
    void namesThatAreNotUtf8();
    void subFoldersWithTheirPaths();
    void subFolderThatCannotBeRead();
    void checksumsOfEveryFile();
};

void tst_Dir::listsFilesOnly()
{
    QTemporaryDir dir;
    QVERIFY(makeFile(dir.filePath(QStringLiteral("b.txt")), "bb"));
    QVERIFY(makeFile(dir.filePath(QStringLiteral("A.txt")), "a"));
    QVERIFY(makeFile(dir.filePath(QStringLiteral(".hidden"))));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub/deeper")));
    QVERIFY(makeFile(dir.filePath(QStringLiteral("sub/inner.txt"))));

    RecordingComparer comparer;
    comparer.setFolder(dir.path());
    CDir lister(&comparer);
    QCOMPARE(runLister(lister), 1);
    // The order is by name and not by creation, which was b before A: '.' is 0x2e, 'A' 0x41, 'b'
    // 0x62. The index 2 below relies on it.
    QCOMPARE(comparer.names(),
             QStringList({QStringLiteral(".hidden"), QStringLiteral("A.txt"), QStringLiteral("b.txt")}));
    QCOMPARE(comparer.entries[2]->size(), 2);
    QCOMPARE(comparer.states, QList<int>({0, 1}));
}

void tst_Dir::sizesAndTimes()
{
    QTemporaryDir dir;
    QFile big(dir.filePath(QStringLiteral("big.iso")));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // 6442450961 bytes: cut to 32 bits it would come out as 2147483665. The cast comes before the
    // shift because 6 << 30 does not fit in an int.
    const qint64 bigSize = (qint64(6) << 30) + 17;
    QVERIFY(big.resize(bigSize));
    big.close();
    // One nanosecond short of the next second: rounding would give 1262349297, cutting off gives
    // the 1262349296 expected below. The first element is the access time, the second the
    // modification time.
    const timespec times[2] = {{1262349296, 999999999}, {1262349296, 999999999}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(big.fileName()).constData(), times, 0), 0);

    RecordingComparer comparer;
    comparer.setFolder(dir.path());
    CDir lister(&comparer);
    QCOMPARE(runLister(lister), 1);
    QCOMPARE(comparer.entryCount(), 1);
    QCOMPARE(comparer.entries[0]->size(), bigSize);
    // Whole seconds, as catalogued files keep them, so that equal files compare equal.
    QCOMPARE(comparer.entries[0]->dateModify(), QDateTime::fromSecsSinceEpoch(1262349296));
}

void tst_Dir::folderPaths_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QByteArray>("read");

    QTest::newRow("plain") << "/data/in" << QByteArray("/data/in/");
    QTest::newRow("trailing separator") << "/data/in/" << QByteArray("/data/in/");
    // The root already ends in its separator; adding another would ask for "//", under which the
    // simulated file system of the test holds no folder.
    QTest::newRow("system root") << "/" << QByteArray("/");
}

void tst_Dir::folderPaths()
{
    QFETCH(QString, folder);
    QFETCH(QByteArray, read);
    SimulatedFileSystem fs;
    fs.folders.insert(read, {SimulatedFileSystem::entry("f", false, 3)});
    RecordingComparer comparer;
    comparer.setFolder(folder);
    CDir lister(&comparer, &fs);
    QCOMPARE(runLister(lister), 1);
    QCOMPARE(fs.foldersRead, QList<QByteArray>({read}));
    QCOMPARE(comparer.names(), QStringList({QStringLiteral("f")}));
}

void tst_Dir::onlySubFolders()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("one")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("two")));
    RecordingComparer comparer;
    comparer.setFolder(dir.path());
    CDir lister(&comparer);
    QCOMPARE(runLister(lister), 1);
    QCOMPARE(comparer.entryCount(), 0);
    QCOMPARE(comparer.state(), 1);
}

void tst_Dir::folderThatCannotBeOpened()
{
    QTemporaryDir dir;
    RecordingComparer comparer;
    comparer.setFolder(dir.filePath(QStringLiteral("missing")));
    CDir lister(&comparer);
    // A folder that fails to open ends like an empty one, with one finish signal and states 0 and
    // 1, so whoever waits for the end is not left waiting.
    QCOMPARE(runLister(lister), 1);
    QCOMPARE(comparer.entryCount(), 0);
    QCOMPARE(comparer.states, QList<int>({0, 1}));
}

void tst_Dir::dropsThePreviousListing()
{
    QTemporaryDir dir;
    QVERIFY(makeFile(dir.filePath(QStringLiteral("new.txt"))));
    RecordingComparer comparer;
    // Placed directly, without setState, so the entry is there when the lister starts and only the
    // lister's own step to state 0 can remove it.
    comparer.newEntry()->setName(QStringLiteral("old.txt"));
    comparer.currentState = 2;
    comparer.setFolder(dir.path());
    CDir lister(&comparer);
    QCOMPARE(runLister(lister), 1);
    QCOMPARE(comparer.names(), QStringList({QStringLiteral("new.txt")}));
}

void tst_Dir::cancelStopsAtTheNextEntry()
{
    SimulatedFileSystem fs;
    fs.folders.insert("/d/",
                      {SimulatedFileSystem::entry("a", false), SimulatedFileSystem::entry("b", false)});
    RecordingComparer comparer;
    comparer.setFolder(QStringLiteral("/d"));
    CDir lister(&comparer, &fs);
    // Cancelled before the start, so the request must outlast the start of the thread; a reset
    // there would list a and b. The finish signal and state 1 still come.
    lister.cancel();
    QCOMPARE(runLister(lister), 1);
    QCOMPARE(comparer.entryCount(), 0);
    QCOMPARE(comparer.states, QList<int>({0, 1}));
}

void tst_Dir::namesThatAreNotUtf8()
{
    // A folder whose own name is not UTF-8, holding two files whose names differ only in a byte
    // that is not UTF-8 either: both listed, apart, with names that give their bytes back.
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + "/saved-\xff";
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    // 0xe8 and 0xe9 open three-byte sequences in UTF-8, but nothing follows them here. The files
    // are made with plain system calls, which take the bytes as they are.
    for (const char* name : {"/caf\xe8", "/caf\xe9"}) {
        const int fd = ::open((folder + name).constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    RecordingComparer comparer;
    comparer.setFolder(vdPlatform::NativeName::fromNative(folder));
    CDir lister(&comparer);
    QCOMPARE(runLister(lister), 1);
    QCOMPARE(comparer.names(), QStringList({vdPlatform::NativeName::fromNative("caf\xe8"),
                                            vdPlatform::NativeName::fromNative("caf\xe9")}));
    QCOMPARE(vdPlatform::NativeName::toNative(comparer.names().at(1)), QByteArray("caf\xe9"));
}

void tst_Dir::subFoldersWithTheirPaths()
{
    // Every depth listed, each file with the way to it; links to folders are not followed, so a
    // link back up makes no loop and one outside leaves nothing of the outside in the list.
    QTemporaryDir dir;
    QTemporaryDir outside;
    QVERIFY(makeFile(outside.filePath(QStringLiteral("secret.txt"))));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub/deeper/deepest")));
    QVERIFY(makeFile(dir.filePath(QStringLiteral("top.txt"))));
    QVERIFY(makeFile(dir.filePath(QStringLiteral("sub/b.txt"))));
    QVERIFY(makeFile(dir.filePath(QStringLiteral("sub/deeper/deepest/z.txt"))));
    // The first argument is what the link points to, the second the link itself: sub/up leads back
    // to the top folder.
    QVERIFY(QFile::link(dir.path(), dir.filePath(QStringLiteral("sub/up"))));
    QVERIFY(QFile::link(outside.path(), dir.filePath(QStringLiteral("out"))));

    RecordingComparer comparer;
    comparer.setFolder(dir.path());
    comparer.options.subfolders = true;
    CDir lister(&comparer);
    QCOMPARE(runLister(lister), 1);
    QVERIFY(lister.rootRead());
    QVERIFY(lister.unreadableFolders().empty());
    // A folder's own entries come before those of its subfolders, and folders themselves yield no
    // entry: sub/deeper shows only in the path of z.txt.
    QStringList paths = comparer.paths();
    // The links are entries of their own folder, never descended into.
    QCOMPARE(paths, QStringList({"out", "top.txt", "sub/b.txt", "sub/up", "sub/deeper/deepest/z.txt"}));

    // Without the option only the folder's own files, as before.
    comparer.options.subfolders = false;
    CDir flat(&comparer);
    QCOMPARE(runLister(flat), 1);
    QCOMPARE(comparer.paths(), QStringList({"out", "top.txt"}));
}

void tst_Dir::subFolderThatCannotBeRead()
{
    SimulatedFileSystem fs;
    // gone is listed as a folder but nothing is stored under /d/gone/, so reading it fails, while
    // ok gets its content below.
    fs.folders.insert("/d/",
                      {SimulatedFileSystem::entry("gone", true), SimulatedFileSystem::entry("ok", true),
                       SimulatedFileSystem::entry("a", false, 1)});
    fs.folders.insert("/d/ok/", {SimulatedFileSystem::entry("b", false, 2)});
    RecordingComparer comparer;
    comparer.setFolder(QStringLiteral("/d"));
    comparer.options.subfolders = true;
    CDir lister(&comparer, &fs);
    QCOMPARE(runLister(lister), 1);
    // rootRead speaks of the top folder only. The failed subfolder is reported by its path
    // relative to that folder, and its neighbour ok is still listed.
    QVERIFY(lister.rootRead());
    QCOMPARE(comparer.paths(), QStringList({"a", "ok/b"}));
    QCOMPARE(lister.unreadableFolders().size(), size_t(1));
    QCOMPARE(lister.unreadableFolders().front().path, QStringLiteral("gone"));
    QVERIFY(!lister.unreadableFolders().front().reason.isEmpty());

    // The folder itself missing: nothing listed, and said.
    comparer.setFolder(QStringLiteral("/nowhere"));
    CDir missing(&comparer, &fs);
    QCOMPARE(runLister(missing), 1);
    QVERIFY(!missing.rootRead());
    QCOMPARE(comparer.entryCount(), 0);
}

void tst_Dir::checksumsOfEveryFile()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
    // 3145729 bytes, one more than 3 MiB, so that reading in blocks of a power of two ends with a
    // short one.
    QByteArray big(3 * 1024 * 1024 + 1, Qt::Uninitialized);
    // i * 7 alone repeats every 256 bytes; the second term shifts the pattern every 4099, so that
    // blocks read twice or out of order do not look alike. Byte 0 is 0, while byte 8192 is 1, the
    // low eight bits of 57344 + 1.
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char((i * 7 + i / 4099) & 0xff);
    QVERIFY(makeFile(dir.filePath(QStringLiteral("big.bin")), big));
    QVERIFY(makeFile(dir.filePath(QStringLiteral("sub/small.txt")), "small"));
    QVERIFY(makeFile(dir.filePath(QStringLiteral("empty"))));
    // A FIFO must be refused without being opened for reading, or the listing would hang.
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe"))).constData(), 0644), 0);

    RecordingComparer comparer;
    comparer.setFolder(dir.path());
    comparer.options = {true, true};
    CDir lister(&comparer);
    QCOMPARE(runLister(lister), 1);
    QCOMPARE(comparer.paths(), QStringList({"big.bin", "empty", "pipe", "sub/small.txt"}));
    // The pipe is the one counted; the empty file is read like the others and gets a checksum.
    QCOMPARE(lister.unreadableFiles(), 1);
    // An atomic cannot be copied, so the reader works with this very flag, which has to live as
    // long as the reader. It stays false, as nothing is cancelled here.
    std::atomic_bool cancel{false};
    vdPlatform::ChecksumReader reader(cancel);
    for (const auto& entry : comparer.entries) {
        // The distance of the element from the first gives its index, which is also its index in
        // paths(). This works because entry is a reference into the vector.
        const QString path = dir.filePath(comparer.paths().at(int(&entry - &comparer.entries.front())));
        if (entry->name() == QLatin1String("pipe")) {
            QVERIFY(entry->checksum().isEmpty());
            QVERIFY(!entry->checksumProblem().isEmpty());
            continue;
        }
        const vdPlatform::ChecksumReader::Result expected = reader.readAt(AT_FDCWD, QFile::encodeName(path));
        // The reference reading has to succeed first, or two failures could pass for equal
        // checksums.
        QCOMPARE(expected.outcome, vdPlatform::ChecksumReader::Outcome::Read);
        QCOMPARE(entry->checksum(), QByteArray(reinterpret_cast<const char*>(expected.checksum.data()), 16));
        QVERIFY(entry->checksumProblem().isEmpty());
    }
    // Without the option nothing is read.
    comparer.options.checksums = false;
    CDir plain(&comparer);
    QCOMPARE(runLister(plain), 1);
    QVERIFY(comparer.entries.front()->checksum().isEmpty());
}

QTEST_GUILESS_MAIN(tst_Dir)
#include "tst_dir.moc"
