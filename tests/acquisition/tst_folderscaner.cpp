/*
 * Runs CFolderScaner over real temporary trees and simulated file systems and checks what it hands
 * its saver, what it reports as progress and how the run ends. A test lays out a tree, constructs
 * the scanner with a saver, lets it run to its end, and then compares the saver's records with the
 * tree. Constructing the scanner already sends the drive type to the saver, and for some drive
 * types the volume's label and serial, so a saver's log starts before the run does. Ids follow the
 * breadth-first walk from 0, with the root standing outside the numbering as -1, so tests find a
 * file or folder in the saver by its place in that order. The list of endings whose files are
 * examined for version details is shared by all the tests and is set once before the first.
 */
#include "acquisition/CFolderScaner.h"
#include "acquisition/DetailExtensions.h"
#include "engine/DiskSaver.h"
#include "platform/LinuxFileSystem.h"
#include "platform/NativeName.h"
#include "tests/Unprivileged.h"
#include "tests/acquisition/RecordingSaver.h"
#include "tests/acquisition/ScanRun.h"
#include "tests/acquisition/SimulatedFileSystem.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using vdPlatform::FolderEntry;
using vdPlatform::NativeName;
using vdPlatform::VersionStrings;

namespace {

// Creates the file or empties an existing one, but does not create missing parent folders, so
// tests make those first. With the default empty content zero bytes are written, which equals the
// content's size and counts as success.
bool makeFile(const QString& path, const QByteArray& content = QByteArray())
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Sets access and modification time alike, with zero nanoseconds. Call it after the content is
// written, since a later write would move the modification time again. A link's own time would be
// set, not its target's.
bool setModified(const QString& path, qint64 seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// The real file system, with a step between a folder's listing and the opening of its subfolder
// `swapped`: the subfolder is replaced by a link to `outside`, as another program could do.
class SwappingFileSystem : public vdPlatform::LinuxFileSystem
{
public:
    // Bare entry name in native bytes, without a path: it is compared with the name each subfolder
    // is opened by.
    QByteArray swapped;
    // Target written into the link. It has to be an absolute path, as a relative one would be
    // resolved from the folder that holds the link.
    QByteArray outside;
    // Counts swaps in which both the rename and the link succeeded. Opening the same name again
    // adds nothing: by then the name is a link, which cannot be renamed over the folder already
    // called "B.moved".
    int swaps = 0;

    // Makes the swap at the last moment before the real opening, so the scanner has already listed
    // the name as a folder. Working through the parent's descriptor puts the link in the very
    // folder the scanner holds open. The rename has to come first, because symlinkat fails on a
    // name that exists.
    bool openSubfolder(const OpenFolder& parent, const QByteArray& name, OpenFolder* out) override
    {
        if (name == swapped) {
            const QByteArray moved = name + ".moved";
            if (::renameat(parent.fd, name.constData(), parent.fd, moved.constData()) == 0 &&
                ::symlinkat(outside.constData(), parent.fd, name.constData()) == 0)
                ++swaps;
        }
        return LinuxFileSystem::openSubfolder(parent, name, out);
    }
};

// A chain of `depth` folders named "d" below `fd`, with the file "bottom.txt" in the last; made
// and taken apart through descriptors, as its paths are longer than the kernel takes.
bool makeChain(int fd, int depth)
{
    // A duplicate, so that closing `current` at each step leaves the caller's descriptor open.
    int current = ::dup(fd);
    for (int i = 0; i < depth && current >= 0; ++i) {
        // A folder that cannot be made gives -1, which ends the loop and makes the function return
        // false.
        const int next =
            ::mkdirat(current, "d", 0755) == 0 ? ::openat(current, "d", O_RDONLY | O_DIRECTORY) : -1;
        ::close(current);
        // One descriptor is held per level at a time, so the depth is not limited by the number of
        // files a process may have open.
        current = next;
    }
    if (current < 0)
        return false;
    const int file = ::openat(current, "bottom.txt", O_CREAT | O_WRONLY, 0644);
    // Six bytes, the file size that chainDeeperThanPathMax expects from the scan.
    const bool written = file >= 0 && ::write(file, "bottom", 6) == 6;
    if (file >= 0)
        ::close(file);
    ::close(current);
    return written;
}

// Walks down to the last folder first and removes on the way up, because a folder must be empty
// before it can be removed. If the chain is shorter than `depth` it returns false before removing
// anything, so a second call after a successful one does no harm.
bool removeChain(int fd, int depth)
{
    int current = ::dup(fd);
    for (int i = 0; i < depth && current >= 0; ++i) {
        // O_NOFOLLOW keeps the descent inside the chain should a "d" be a link.
        const int next = ::openat(current, "d", O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        ::close(current);
        current = next;
    }
    if (current < 0)
        return false;
    ::unlinkat(current, "bottom.txt", 0);
    // Each round opens the parent through "..", lets go of the child and removes the child by its
    // name "d". After `depth` rounds `current` is the starting folder again, which itself stays.
    for (int i = 0; i < depth; ++i) {
        const int up = ::openat(current, "..", O_RDONLY | O_DIRECTORY);
        ::close(current);
        if (up < 0 || ::unlinkat(up, "d", AT_REMOVEDIR) != 0) {
            if (up >= 0)
                ::close(up);
            return false;
        }
        current = up;
    }
    ::close(current);
    return true;
}

// Builds one language and code page pair, the two numbers that, with a value's name, form the key
// of a version string.
VersionStrings::Translation translation(quint16 language, quint16 codePage)
{
    VersionStrings::Translation t;
    t.language = language;
    t.codePage = codePage;
    return t;
}

} // namespace

class tst_FolderScaner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void breadthFirstTreeAndProgress();
    void intoTheEngineSaver();
    void emptyRoot();
    void cancelBeforeFirstFolder();
    void cancelBetweenEntries();
    void hiddenEntriesAndNoDotEntries();
    void symbolicLinkToParentIsAFile();
    void sizesAndWholeSecondTimes();
    void folderThatCannotBeOpened();
    void simulatedReadError();
    void nonUtf8FolderNames();
    void rootPaths_data();
    void rootPaths();
    void volume_data();
    void volume();
    void details();
    void detailsOfRealExecutables();
    void linksNamedLikeExecutables();
    void folderSwappedForLinkIsNotFollowed_data();
    void folderSwappedForLinkIsNotFollowed();
    void chainDeeperThanPathMax();
    void namesThatAreNotUtf8StayApart();
    void rootPathThatIsNotUtf8();
    void onlyFilesOrOnlyFolders_data();
    void onlyFilesOrOnlyFolders();
    void unreadableFoldersCounted();
};

// Endings are lower case with their dot and are matched exactly, so "tool.exe" is examined and
// "TOOL.EXE" is not. The details tests depend on this list being set before any scan.
void tst_FolderScaner::initTestCase()
{
    detailExtensions = {QStringLiteral(".exe"), QStringLiteral(".msi")};
}

// The smallest tree in which breadth-first and depth-first order differ: B must get its id before
// A1, although A1 lies inside A.
void tst_FolderScaner::breadthFirstTreeAndProgress()
{
    QTemporaryDir dir;
    QDir root(dir.path());
    QVERIFY(root.mkpath(QStringLiteral("A/A1")));
    QVERIFY(root.mkpath(QStringLiteral("B")));

    RecordingSaver saver;
    CFolderScaner scanner(&saver, dir.path());
    // Checked before the run starts: the constructor alone has sent the drive type, and nothing
    // else for a plain folder.
    QCOMPARE(saver.log, QStringList({QStringLiteral("setDriveType(1)")}));
    QCOMPARE(scanner.defaultName(), QFileInfo(dir.path()).fileName());
    ScanRun run;
    QVERIFY(run.run(scanner));

    // setCurrentFolder(id) comes ahead of a folder's entries and tells the saver whose children
    // follow. Here the root (-1) brings #0 and #1, A (0) brings #2, and B and A1 are announced
    // though they hold nothing.
    QCOMPARE(saver.log,
             QStringList({QStringLiteral("setDriveType(1)"), QStringLiteral("setCurrentFolder(-1)"),
                          QStringLiteral("newFolder #0"), QStringLiteral("newFolder #1"),
                          QStringLiteral("setCurrentFolder(0)"), QStringLiteral("newFolder #2"),
                          QStringLiteral("setCurrentFolder(1)"), QStringLiteral("setCurrentFolder(2)")}));
    QCOMPARE(saver.folderNames(),
             QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A1")}));
    QCOMPARE(saver.folders[2]->parent, 0);
    // Progress is reported before a folder's entries are stored, and the figures match folders
    // done over folders known so far, the root included: 0 of 1, then 1 of 3 is 33, 2 of 4 is 50
    // once A has added A1, and 3 of 4 is 75. 100 is not reached.
    QCOMPARE(run.percents, QList<int>({0, 33, 50, 75}));
    const QString base = dir.path() + QLatin1Char('/');
    QCOMPARE(run.captions, QStringList({base, base + QStringLiteral("A/"), base + QStringLiteral("B/"),
                                        base + QStringLiteral("A/A1/")}));
    QCOMPARE(run.finished, 1);
    QCOMPARE(run.stopped, 0);
    // The root is not counted: A, B and A1 make 3.
    QCOMPARE(scanner.foldersFound(), 3);
    QCOMPARE(scanner.filesFound(), 0);
}

// Joins the scanner to the real saver, which stores a folder's children as a first id and a count.
void tst_FolderScaner::intoTheEngineSaver()
{
    // Breadth-first order is what lets the saver describe each folder's children as one run of ids.
    QTemporaryDir dir;
    QDir root(dir.path());
    QVERIFY(root.mkpath(QStringLiteral("A/A1")));
    QVERIFY(root.mkpath(QStringLiteral("A/A2")));
    QVERIFY(root.mkpath(QStringLiteral("B/B1")));
    QVERIFY(makeFile(dir.filePath(QStringLiteral("A/a.txt")), "12"));
    QVERIFY(makeFile(dir.filePath(QStringLiteral("B/b.txt")), "345"));
    QVERIFY(makeFile(dir.filePath(QStringLiteral("top.txt"))));

    vdEngine::DiskSaver saver;
    CFolderScaner scanner(&saver, dir.path());
    ScanRun run;
    QVERIFY(run.run(scanner));
    QCOMPARE(saver.rootFolders(), 2);
    QCOMPARE(saver.rootFiles(), 1);
    QCOMPARE(saver.driveType(), 1);
    QCOMPARE(saver.folderTotal(), 5);
    const QStringList names{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A1"),
                            QStringLiteral("A2"), QStringLiteral("B1")};
    // The root's children take ids 0 and 1, A's children 2 and 3, and B's child 4.
    for (int id = 0; id < 5; ++id)
        QCOMPARE(saver.folderAt(id)->name(), names[id]);
    // The cast is unchecked and relies on the saver's folders being FolderItem objects. A's run of
    // subfolders starts at 2 and is 2 long, that is A1 and A2.
    const auto* a = static_cast<const vdEngine::FolderItem*>(saver.folderAt(0));
    QCOMPARE(a->firstFolder, 2);
    QCOMPARE(a->foldersCount(), 2);
    QCOMPARE(a->filesCount(), 1);
    // B's run starts right after A's: 2 + 2 = 4, which is B1.
    const auto* b = static_cast<const vdEngine::FolderItem*>(saver.folderAt(1));
    QCOMPARE(b->firstFolder, 4);
    // firstFile is an id to be looked up in the saver. The size 3 is the length of "345", which
    // tells b.txt from A's two-byte a.txt.
    QCOMPARE(saver.fileAt(b->firstFile)->name(), QStringLiteral("b.txt"));
    QCOMPARE(saver.fileAt(b->firstFile)->size(), 3);
}

// The root path already ends in a separator here, and the caption must not get a second one. An
// empty root still counts as one step of progress and ends as a finished scan, not a stopped one.
void tst_FolderScaner::emptyRoot()
{
    QTemporaryDir dir;
    RecordingSaver saver;
    CFolderScaner scanner(&saver, dir.path() + QLatin1Char('/'));
    ScanRun run;
    QVERIFY(run.run(scanner));
    QCOMPARE(run.percents, QList<int>({0}));
    QCOMPARE(run.captions, QStringList({dir.path() + QLatin1Char('/')}));
    QCOMPARE(saver.log,
             QStringList({QStringLiteral("setDriveType(1)"), QStringLiteral("setCurrentFolder(-1)")}));
    QCOMPARE(run.finished, 1);
    QCOMPARE(run.stopped, 0);
    QCOMPARE(scanner.foldersFound(), 0);
    QCOMPARE(scanner.filesFound(), 0);
}

void tst_FolderScaner::cancelBeforeFirstFolder()
{
    QTemporaryDir dir;
    QVERIFY(makeFile(dir.filePath(QStringLiteral("file"))));
    RecordingSaver saver;
    CFolderScaner scanner(&saver, dir.path());
    // Cancelled before the thread exists: starting the run must not clear the request. The scan
    // then stops ahead of its first progress report, and the drive type from the constructor stays
    // the saver's one entry.
    scanner.cancel();
    ScanRun run;
    QVERIFY(run.run(scanner));
    QCOMPARE(run.stopped, 1);
    QCOMPARE(run.finished, 0);
    QVERIFY(run.percents.isEmpty());
    QCOMPARE(saver.log, QStringList({QStringLiteral("setDriveType(1)")}));
}

// The cancel is issued from within the progress signal. The connection has to be direct, so that
// the handler runs on the scan's thread before the signal returns; a queued call would arrive
// after the scan had moved on.
void tst_FolderScaner::cancelBetweenEntries()
{
    QTemporaryDir dir;
    QDir root(dir.path());
    QVERIFY(root.mkpath(QStringLiteral("A/inner")));
    QVERIFY(makeFile(dir.filePath(QStringLiteral("A/a.txt"))));
    QVERIFY(root.mkpath(QStringLiteral("B")));
    RecordingSaver saver;
    CFolderScaner scanner(&saver, dir.path());
    // Cancelled while A is being opened: none of A's entries may reach the saver.
    connect(
        &scanner, &CFolderScaner::sigProgressFromScan, &scanner,
        [&scanner](int, const QString& caption) {
            if (caption.endsWith(QLatin1String("/A/")))
                scanner.cancel();
        },
        Qt::DirectConnection);
    ScanRun run;
    QVERIFY(run.run(scanner));
    QCOMPARE(run.stopped, 1);
    QCOMPARE(run.finished, 0);
    // A is still announced to the saver as the current folder, id 0, and the scan stops before
    // handing over the first of its entries.
    QCOMPARE(saver.log.last(), QStringLiteral("setCurrentFolder(0)"));
    // Both names come from the root's listing, which was stored before the cancel. "inner" would
    // appear here if A's entries had got through.
    QCOMPARE(saver.folderNames(), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    QVERIFY(saver.files.empty());
}

// Names that begin with a dot are ordinary entries; just "." and ".." themselves are left out.
void tst_FolderScaner::hiddenEntriesAndNoDotEntries()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral(".config")));
    QVERIFY(makeFile(dir.filePath(QStringLiteral(".config/.state"))));
    QVERIFY(makeFile(dir.filePath(QStringLiteral(".hidden"))));
    RecordingSaver saver;
    CFolderScaner scanner(&saver, dir.path());
    ScanRun run;
    QVERIFY(run.run(scanner));
    QCOMPARE(saver.folderNames(), QStringList({QStringLiteral(".config")}));
    QCOMPARE(saver.fileNames(), QStringList({QStringLiteral(".hidden"), QStringLiteral(".state")}));
    // The root's own file .hidden takes id 0, so .state is file 1, and its parent is folder 0,
    // .config.
    QCOMPARE(saver.files[1]->parent, 0);

    // A platform that lists "." and ".." as folders: they never become items.
    SimulatedFileSystem fs;
    fs.folders.insert("/r/", {SimulatedFileSystem::entry(".", true), SimulatedFileSystem::entry("..", true),
                              SimulatedFileSystem::entry("f", false)});
    RecordingSaver simulated;
    CFolderScaner dots(&simulated, QStringLiteral("/r"), &fs);
    ScanRun dotsRun;
    QVERIFY(dotsRun.run(dots));
    QVERIFY(simulated.folders.empty());
    QCOMPARE(simulated.fileNames(), QStringList({QStringLiteral("f")}));
    // The dot entries must be missing from the count as well as from the saver.
    QCOMPARE(dots.foldersFound(), 0);
}

// Both links lead back into the tree, "up" to the root and "self" to its own folder. A scan that
// followed them would go round without end, so they are stored as files.
void tst_FolderScaner::symbolicLinkToParentIsAFile()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
    QVERIFY(::symlink("..", QFile::encodeName(dir.filePath(QStringLiteral("sub/up"))).constData()) == 0);
    QVERIFY(::symlink(".", QFile::encodeName(dir.filePath(QStringLiteral("self"))).constData()) == 0);
    RecordingSaver saver;
    CFolderScaner scanner(&saver, dir.path());
    ScanRun run;
    QVERIFY(run.run(scanner));
    QCOMPARE(run.finished, 1);
    QCOMPARE(saver.folderNames(), QStringList({QStringLiteral("sub")}));
    QCOMPARE(saver.fileNames(), QStringList({QStringLiteral("self"), QStringLiteral("up")}));
    // A link's size is the length of its target text, and ".." has 2 characters. "up" is file 1
    // because "self" in the root comes before it.
    QCOMPARE(saver.files[1]->itemSize, 2);
    QCOMPARE(saver.files[1]->parent, 0);
}

void tst_FolderScaner::sizesAndWholeSecondTimes()
{
    QTemporaryDir dir;
    const qint64 stamp = 1262349296;
    QVERIFY(makeFile(dir.filePath(QStringLiteral("data.bin")), QByteArray(4097, 'x')));
    QVERIFY(setModified(dir.filePath(QStringLiteral("data.bin")), stamp));
    QFile big(dir.filePath(QStringLiteral("disc.iso")));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // 4 × 1,073,741,824 + 1 = 4,294,967,297. Cut to 32 bits it would become 1, so a narrow size
    // field anywhere on the way shows up.
    const qint64 bigSize = (qint64(4) << 30) + 1; // one byte past what 32 bits hold
    // Growing the file by resize writes no data, so on file systems with sparse files it takes
    // next to no disk space.
    QVERIFY(big.resize(bigSize));
    big.close();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // A different time from the file's, one hour earlier, so that a folder given a file's date
    // would be noticed.
    QVERIFY(setModified(dir.filePath(QStringLiteral("folder")), stamp - 3600));
    const qint64 before = QDateTime::currentSecsSinceEpoch();

    RecordingSaver saver;
    CFolderScaner scanner(&saver, dir.path());
    ScanRun run;
    QVERIFY(run.run(scanner));
    QCOMPARE(saver.fileNames(), QStringList({QStringLiteral("data.bin"), QStringLiteral("disc.iso")}));
    const RecordingSaver::File& data = *saver.files[0];
    QCOMPARE(data.itemSize, 4097);
    QCOMPARE(data.modified, QDateTime::fromSecsSinceEpoch(stamp));
    // QDateTime compares moments, so the equality above would also hold for a UTC value; the local
    // time specification needs a check of its own.
    QCOMPARE(data.modified.timeSpec(), Qt::LocalTime);
    QCOMPARE(saver.files[1]->itemSize, bigSize);
    QCOMPARE(saver.folders[0]->modified, QDateTime::fromSecsSinceEpoch(stamp - 3600));
    QVERIFY(saver.folders[0]->itemSize == 0);
    // Birth times, where the file system keeps them, are creation dates of this run.
    if (!data.created.isNull()) {
        // `before` is taken after the files were made, so their birth times lie slightly ahead of
        // it. The 60 seconds allow for that.
        QVERIFY(data.created.toSecsSinceEpoch() >= before - 60);
        // File systems may keep fractions of a second; the scanner drops them.
        QCOMPARE(data.created.time().msec(), 0);
    }
}

void tst_FolderScaner::folderThatCannotBeOpened()
{
    QTemporaryDir dir;
    QDir root(dir.path());
    QVERIFY(root.mkpath(QStringLiteral("A")));
    QVERIFY(makeFile(dir.filePath(QStringLiteral("A/a.txt"))));
    QVERIFY(root.mkpath(QStringLiteral("B/b1")));
    QVERIFY(makeFile(dir.filePath(QStringLiteral("B/b.txt"))));
    QVERIFY(root.mkpath(QStringLiteral("C")));
    QVERIFY(makeFile(dir.filePath(QStringLiteral("C/c.txt"))));

    RecordingSaver saver;
    CFolderScaner scanner(&saver, dir.path());
    // B vanishes after it was listed in the root and before it is read. The progress signal can
    // only promise "before it is read" when the scan's own thread reads alone: a helper may have
    // read B ahead (the unreadable folder with helpers: unreadableFolderWithHelpers).
    scanner.setReaderCount(1);
    // A direct connection runs the handler on the scan's thread, so B is gone by the time the
    // signal returns and the scan goes on to open it.
    connect(
        &scanner, &CFolderScaner::sigProgressFromScan, &scanner,
        [&dir](int, const QString& caption) {
            if (caption.endsWith(QLatin1String("/B/")))
                QDir(dir.filePath(QStringLiteral("B"))).removeRecursively();
        },
        Qt::DirectConnection);
    ScanRun run;
    QVERIFY(run.run(scanner));
    QCOMPARE(run.finished, 1);
    QCOMPARE(saver.folderNames(),
             QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    QCOMPARE(saver.fileNames(), QStringList({QStringLiteral("a.txt"), QStringLiteral("c.txt")}));
    // B keeps its id 1 although it could not be read, so C is still 2. Ids are given when a folder
    // is listed, not when it is opened.
    QCOMPARE(saver.files[1]->parent, 2);
    // The root, A, B and C. The subfolder b1 was never listed, so it adds no step.
    QCOMPARE(run.percents.size(), 4);
}

// "locked" appears in the root's listing but has no listing of its own. The scan asks for it once,
// gets nothing and goes on to "open", whose file must carry parent 1, not 0.
void tst_FolderScaner::simulatedReadError()
{
    SimulatedFileSystem fs;
    fs.folders.insert("/r/",
                      {SimulatedFileSystem::entry("locked", true), SimulatedFileSystem::entry("open", true)});
    fs.folders.insert("/r/open/", {SimulatedFileSystem::entry("inside", false, 5)});
    RecordingSaver saver;
    CFolderScaner scanner(&saver, QStringLiteral("/r"), &fs);
    ScanRun run;
    QVERIFY(run.run(scanner));
    QCOMPARE(run.finished, 1);
    QCOMPARE(fs.foldersRead, QList<QByteArray>({"/r/", "/r/locked/", "/r/open/"}));
    QCOMPARE(saver.folderNames(), QStringList({QStringLiteral("locked"), QStringLiteral("open")}));
    QCOMPARE(saver.fileNames(), QStringList({QStringLiteral("inside")}));
    QCOMPARE(saver.files[0]->parent, 1);
}

void tst_FolderScaner::nonUtf8FolderNames()
{
    QTemporaryDir dir;
    // The byte e9 with no continuation bytes after it is not valid UTF-8, so the folder is made
    // through system calls on raw bytes and not through a QString path.
    const QByteArray odd = QFile::encodeName(dir.path()) + "/caf\xe9";
    QVERIFY(::mkdir(odd.constData(), 0755) == 0);
    const int fd = ::open((odd + "/inside.txt").constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "12345", 5), 5);
    ::close(fd);

    RecordingSaver saver;
    CFolderScaner scanner(&saver, dir.path());
    ScanRun run;
    QVERIFY(run.run(scanner));
    // A byte that does not decode is kept as the character 0xF700 plus the byte: 0xF700 + 0xE9 =
    // 0xF7E9.
    QCOMPARE(saver.folderNames(), QStringList({QStringLiteral("caf") + QChar(char16_t(0xF7E9))}));
    // Finding the file proves that the folder was opened by its original bytes, not by the text
    // form of its name.
    QCOMPARE(saver.fileNames(), QStringList({QStringLiteral("inside.txt")}));
    QCOMPARE(saver.files[0]->itemSize, 5);
    QCOMPARE(saver.files[0]->parent, 0);

    // Taken away by native bytes, file before folder as rmdir needs an empty one, so the temporary
    // folder's own clean-up does not have to deal with this name.
    QCOMPARE(::unlink((odd + "/inside.txt").constData()), 0);
    QCOMPARE(::rmdir(odd.constData()), 0);
}

// `firstFolder` is the native path that the first listing must be asked for, and `caption` the
// text of the first progress report. Both end in exactly one separator whether or not the given
// path does. The system root has no last part, so its default name is empty.
void tst_FolderScaner::rootPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("firstFolder");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("defaultName");

    QTest::newRow("system root") << "/" << QByteArray("/") << "/"
                                 << "";
    QTest::newRow("mount point") << "/media/cd" << QByteArray("/media/cd/") << "/media/cd/"
                                 << "cd";
    QTest::newRow("trailing separator") << "/media/cd/" << QByteArray("/media/cd/") << "/media/cd/"
                                        << "cd";
    QTest::newRow("no path") << "" << QByteArray() << ""
                             << "";
}

void tst_FolderScaner::rootPaths()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, firstFolder);
    QFETCH(QString, caption);
    QFETCH(QString, defaultName);
    SimulatedFileSystem fs;
    fs.folders.insert(firstFolder, {SimulatedFileSystem::entry("sub", true)});
    RecordingSaver saver;
    CFolderScaner scanner(&saver, path, &fs);
    QCOMPARE(scanner.defaultName(), defaultName);
    ScanRun run;
    QVERIFY(run.run(scanner));
    QCOMPARE(run.captions.first(), caption);
    if (firstFolder.isEmpty()) {
        // No path names no folder: nothing is read, not even the working folder.
        QVERIFY(fs.foldersRead.isEmpty());
        // The missing path is reported as one folder that could not be read, so such a scan can be
        // told from that of an empty folder.
        QCOMPARE(scanner.unreadableFolders(), 1);
    } else {
        QCOMPARE(fs.foldersRead.first(), firstFolder);
        // A subfolder's path is its parent's, which already ends in a separator, plus the name and
        // another separator.
        QCOMPARE(fs.foldersRead.at(1), firstFolder + "sub/");
    }
}

// `log` is what the constructor alone must send to the saver, and an empty `debugLine` means that
// no message is expected. Types 0 and 1 carry the label "IGNORED", which must turn up nowhere,
// since for them the volume is not read.
void tst_FolderScaner::volume_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("defaultName");
    QTest::addColumn<QString>("debugLine");

    QTest::newRow("plain folder") << 1 << true << "IGNORED" << QStringList({"setDriveType(1)"}) << "cd"
                                  << "";
    QTest::newRow("unknown") << 0 << true << "IGNORED" << QStringList({"setDriveType(0)"}) << "cd"
                             << "";
    QTest::newRow("disc") << 5 << true << "MY_DISC"
                          << QStringList({"setDriveType(5)", "setLabel(MY_DISC)", "setSerial(abcd1234)"})
                          << "MY_DISC"
                          << "\"MY_DISC\"";
    // A volume that was read but has an empty label gives an empty default name. The folder's name
    // "cd" is not used in its place.
    QTest::newRow("disc without label")
        << 5 << true << "" << QStringList({"setDriveType(5)", "setLabel()", "setSerial(abcd1234)"}) << ""
        << "\"\"";
    QTest::newRow("removable") << 2 << true << "STICK"
                               << QStringList({"setDriveType(2)", "setLabel(STICK)", "setSerial(abcd1234)"})
                               << "STICK"
                               << "\"STICK\"";
    QTest::newRow("ram disk") << 6 << true << "RAM"
                              << QStringList({"setDriveType(6)", "setLabel(RAM)", "setSerial(abcd1234)"})
                              << "RAM"
                              << "\"RAM\"";
    // When the volume cannot be read the saver gets neither label nor serial, the default name
    // falls back to the folder's, and the error text goes to the debug output.
    QTest::newRow("empty drive") << 5 << false << "" << QStringList({"setDriveType(5)"}) << "cd"
                                 << "GetLastError = No medium found";
}

// No scan is started: all that is checked here happens while the scanner is constructed.
void tst_FolderScaner::volume()
{
    QFETCH(int, type);
    QFETCH(bool, readable);
    QFETCH(QString, label);
    QFETCH(QStringList, log);
    QFETCH(QString, defaultName);
    QFETCH(QString, debugLine);
    SimulatedFileSystem fs;
    fs.type = type;
    fs.volumeReadable = readable;
    fs.volume.label = label;
    fs.volume.serial = QStringLiteral("abcd1234");
    fs.volume.error = QStringLiteral("No medium found");
    // Has to be set up before the scanner is constructed, as the message comes from there. It is
    // also a check: Qt Test fails a test whose announced message never arrives.
    if (!debugLine.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, debugLine.toUtf8().constData());
    RecordingSaver saver;
    CFolderScaner scanner(&saver, QStringLiteral("/media/cd"), &fs);
    QCOMPARE(saver.log, log);
    QCOMPARE(scanner.defaultName(), defaultName);
    // Read once for types 2 to 6 and not at all for the others. The saver gets both label and
    // serial from that single read.
    QCOMPARE(fs.volumeReads, type >= 2 && type <= 6 ? 1 : 0);
    // For types 0 and 1 volumeReads is 0, so an empty label is expected although the row says the
    // volume is readable.
    QCOMPARE(scanner.label(), readable && fs.volumeReads ? label : QString());
    QCOMPARE(scanner.serial(), readable && fs.volumeReads ? QStringLiteral("abcd1234") : QString());
}

// Checks which files are examined, which of their version strings become details, and how these
// are numbered. The file's place in the listing below is its id: empty.exe is 0 and tool.exe is 5.
void tst_FolderScaner::details()
{
    SimulatedFileSystem fs;
    fs.folders.insert(
        "/r/",
        {SimulatedFileSystem::entry("empty.exe", false), SimulatedFileSystem::entry("notes.txt", false),
         SimulatedFileSystem::entry("setup.Msi", false), SimulatedFileSystem::entry("setup.msi", false),
         SimulatedFileSystem::entry("TOOL.EXE", false), SimulatedFileSystem::entry("tool.exe", false)});
    VersionStrings tool;
    tool.translations = {translation(0x0409, 0x04b0), translation(0x0419, 0x04e3)};
    for (const auto& t : tool.translations) {
        // In base 16 without a leading zero, so 0x0409 gives texts such as "Tool 409" that show
        // which translation a detail came from.
        const QString lang = QString::number(t.language, 16);
        tool.values.insert(
            VersionStrings::tableKey(t.language, t.codePage, QStringLiteral("FileDescription")),
            QStringLiteral("Tool ") + lang);
        tool.values.insert(VersionStrings::tableKey(t.language, t.codePage, QStringLiteral("ProductName")),
                           QStringLiteral("Suite ") + lang);
        tool.values.insert(VersionStrings::tableKey(t.language, t.codePage, QStringLiteral("FileVersion")),
                           QStringLiteral("1.2.") + lang);
        // CompanyName is present in the data but must not become a detail: tool.exe gets 3 details
        // per translation, not 4.
        tool.values.insert(VersionStrings::tableKey(t.language, t.codePage, QStringLiteral("CompanyName")),
                           QStringLiteral("Maker"));
    }
    fs.versions.insert("/r/tool.exe", tool);
    // These two names have version data too, so their empty details further down prove that they
    // were passed over by name and not for lack of data.
    fs.versions.insert("/r/TOOL.EXE", tool);
    fs.versions.insert("/r/setup.Msi", tool);
    // One value for each reason to leave something out or shorten it: an empty description, a
    // product name that is just "I", and a version with text after a null character.
    VersionStrings sparse;
    sparse.translations = {translation(0x0407, 0x04b0), translation(0x0409, 0x04b0)};
    sparse.values.insert(VersionStrings::tableKey(0x0407, 0x04b0, QStringLiteral("FileDescription")),
                         QString());
    sparse.values.insert(VersionStrings::tableKey(0x0407, 0x04b0, QStringLiteral("ProductName")),
                         QStringLiteral("I"));
    sparse.values.insert(VersionStrings::tableKey(0x0407, 0x04b0, QStringLiteral("FileVersion")),
                         QStringLiteral("2.0\u0000junk"));
    sparse.values.insert(VersionStrings::tableKey(0x0409, 0x04b0, QStringLiteral("ProductName")),
                         QStringLiteral("II"));
    fs.versions.insert("/r/empty.exe", sparse);

    RecordingSaver saver;
    CFolderScaner scanner(&saver, QStringLiteral("/r"), &fs);
    ScanRun run;
    QVERIFY(run.run(scanner));
    // Endings are compared exactly: upper-case names are not even opened.
    QCOMPARE(fs.versionsRead, QList<QByteArray>({"/r/empty.exe", "/r/setup.msi", "/r/tool.exe"}));

    // From the first translation the version alone is left, cut at the null character to "2.0".
    // The second translation adds the product name "II".
    const auto& empty = saver.files[0]->details;
    QCOMPARE(empty.size(), 2);
    // `kind` packs two numbers: the value's key in the upper 32 bits and the language in the
    // lower. Key 6 is FileDescription, 2 is ProductName and 9 is FileVersion; the code page is not
    // kept.
    QCOMPARE(empty[0].kind, (qint64(9) << 32) | 0x0407);
    QCOMPARE(empty[0].text, QStringLiteral("2.0"));
    QCOMPARE(empty[0].order, 0);
    QCOMPARE(empty[1].kind, (qint64(2) << 32) | 0x0409);
    QCOMPARE(empty[1].text, QStringLiteral("II"));
    // The order counts stored details across all translations of a file, so values left out make
    // no gap and the second translation does not start again at 0.
    QCOMPARE(empty[1].order, 1);

    // notes.txt has no listed ending, setup.Msi and TOOL.EXE differ from one in case, and
    // setup.msi is opened but has no version data.
    for (int i : {1, 2, 3, 4})
        QVERIFY(saver.files[size_t(i)]->details.isEmpty());

    const auto& details = saver.files[5]->details;
    QCOMPARE(details.size(), 6);
    const QStringList texts{QStringLiteral("Tool 409"),  QStringLiteral("Suite 409"),
                            QStringLiteral("1.2.409"),   QStringLiteral("Tool 419"),
                            QStringLiteral("Suite 419"), QStringLiteral("1.2.419")};
    // Within a translation the order is description, product name, version, and translations
    // follow one another whole: indexes 0 to 2 belong to 0x0409 and 3 to 5 to 0x0419.
    const qint64 keys[] = {6, 2, 9, 6, 2, 9};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(details[i].fileId, 5);
        QCOMPARE(details[i].order, i);
        QCOMPARE(details[i].kind, (keys[i] << 32) | (i < 3 ? 0x0409 : 0x0419));
        QCOMPARE(details[i].text, texts[i]);
    }
    // The same packing written out as one number, so that a change of the layout cannot slip
    // through by altering both sides of the comparison above.
    QCOMPARE(details[2].kind, qint64(0x0000000900000409));
}

// The same rules on real files read through the default file system, where the version data has to
// be parsed from the executables themselves.
void tst_FolderScaner::detailsOfRealExecutables()
{
    QTemporaryDir dir;
    const QString fixtures = QStringLiteral(PE_FIXTURES "/");
    QVERIFY(QFile::copy(fixtures + QStringLiteral("pe32-two-translations.exe"),
                        dir.filePath(QStringLiteral("tool.exe"))));
    QVERIFY(QFile::copy(fixtures + QStringLiteral("pe32-two-translations.exe"),
                        dir.filePath(QStringLiteral("TOOL.EXE"))));
    QVERIFY(
        QFile::copy(fixtures + QStringLiteral("empty-and-i.exe"), dir.filePath(QStringLiteral("empty.exe"))));
    QVERIFY(QFile::copy(fixtures + QStringLiteral("installer.msi"),
                        dir.filePath(QStringLiteral("installer.msi"))));

    RecordingSaver saver;
    CFolderScaner scanner(&saver, dir.path());
    ScanRun run;
    QVERIFY(run.run(scanner));
    // Names that differ in case alone are ordered upper case first, so TOOL.EXE is file 2 and
    // tool.exe is file 3.
    QCOMPARE(saver.fileNames(), QStringList({QStringLiteral("empty.exe"), QStringLiteral("installer.msi"),
                                             QStringLiteral("TOOL.EXE"), QStringLiteral("tool.exe")}));

    // Of this file's strings the version alone yields a detail, so it gets order 0 and the list
    // has one item.
    const auto& empty = saver.files[0]->details;
    QCOMPARE(empty.size(), 1);
    QCOMPARE(empty[0].kind, (qint64(9) << 32) | 0x0409);
    QCOMPARE(empty[0].text, QStringLiteral("2.5"));
    // The ending .msi is on the list, so the file is examined, but it yields no version strings.
    QVERIFY(saver.files[1]->details.isEmpty());
    // Its bytes are those of tool.exe, which has six details; the upper-case ending alone makes
    // the difference.
    QVERIFY(saver.files[2]->details.isEmpty());

    const auto& tool = saver.files[3]->details;
    QCOMPARE(tool.size(), 6);
    const QStringList texts{QStringLiteral("Verdalo test tool"), QStringLiteral("Verdalo"),
                            QStringLiteral("1.2.3.4"),           QString::fromUtf8("Тестовая утилита"),
                            QString::fromUtf8("Вердало"),        QStringLiteral("1.2.3.4 ru")};
    const qint64 keys[] = {6, 2, 9, 6, 2, 9};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(tool[i].fileId, 3);
        QCOMPARE(tool[i].order, i);
        QCOMPARE(tool[i].kind, (keys[i] << 32) | (i < 3 ? 0x0409 : 0x0419));
        QCOMPARE(tool[i].text, texts[i]);
    }
}

void tst_FolderScaner::linksNamedLikeExecutables()
{
    // A link named like an executable may lead out of the tree, and a FIFO would block a reader
    // waiting for a writer: neither gives details, and the scan goes on.
    QTemporaryDir dir;
    const QString fixtures = QStringLiteral(PE_FIXTURES "/");
    QVERIFY(QFile::link(fixtures + QStringLiteral("pe32-two-translations.exe"),
                        dir.filePath(QStringLiteral("x.exe"))));
    // A FIFO with no writer: opening it for reading in blocking mode would hang the scan's thread,
    // and the run below would never finish by itself.
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("y.exe"))).constData(), 0600), 0);
    QVERIFY(QFile::copy(fixtures + QStringLiteral("pe32-two-translations.exe"),
                        dir.filePath(QStringLiteral("z.exe"))));

    RecordingSaver saver;
    CFolderScaner scanner(&saver, dir.path());
    ScanRun run;
    QVERIFY(run.run(scanner));
    QCOMPARE(run.finished, 1);
    QCOMPARE(saver.fileNames(),
             QStringList({QStringLiteral("x.exe"), QStringLiteral("y.exe"), QStringLiteral("z.exe")}));
    QVERIFY(saver.files[0]->details.isEmpty());
    QVERIFY(saver.files[1]->details.isEmpty());
    // The regular copy beside them has its six.
    QCOMPARE(saver.files[2]->details.size(), 6);
}

// Both ways of reading are covered, because with helpers a folder may be opened on another thread
// than the scan's, ahead of its turn.
void tst_FolderScaner::folderSwappedForLinkIsNotFollowed_data()
{
    QTest::addColumn<int>("readers");
    QTest::newRow("scan's thread alone") << 1;
    QTest::newRow("with helpers") << CFolderScaner::maxReaders;
}

void tst_FolderScaner::folderSwappedForLinkIsNotFollowed()
{
    QFETCH(int, readers);
    QTemporaryDir dir;
    QDir top(dir.path());
    QVERIFY(top.mkpath(QStringLiteral("tree/A")));
    QVERIFY(top.mkpath(QStringLiteral("tree/B")));
    QVERIFY(makeFile(dir.filePath(QStringLiteral("tree/A/a.txt"))));
    QVERIFY(makeFile(dir.filePath(QStringLiteral("tree/B/b.txt"))));
    // "outside" lies beside "tree", not in it, so its names can reach the saver only through the
    // swapped link.
    QVERIFY(top.mkpath(QStringLiteral("outside/secret-folder")));
    QVERIFY(makeFile(dir.filePath(QStringLiteral("outside/secret.txt"))));

    SwappingFileSystem fs;
    fs.swapped = "B";
    fs.outside = QFile::encodeName(dir.filePath(QStringLiteral("outside")));
    RecordingSaver saver;
    CFolderScaner scanner(&saver, dir.filePath(QStringLiteral("tree")), &fs);
    scanner.setReaderCount(readers);
    ScanRun run;
    QVERIFY(run.run(scanner));
    QCOMPARE(run.finished, 1);
    // Without this check the test could pass for the wrong reason, with B never having been
    // replaced.
    QCOMPARE(fs.swaps, 1);
    // B was a folder when listed; what took its place is not opened, so nothing from outside
    // is stored and B counts as a folder that could not be read.
    QCOMPARE(saver.folderNames(), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    QCOMPARE(saver.fileNames(), QStringList({QStringLiteral("a.txt")}));
    QCOMPARE(scanner.unreadableFolders(), 1);
}

void tst_FolderScaner::chainDeeperThanPathMax()
{
    // 6,000 folders deep: paths of 12,000 bytes, far past what the kernel resolves at once. Each
    // folder is opened from its parent, so the scan's cost grows with the number of folders only.
    const int depth = 6000;
    QTemporaryDir dir;
    const int fd = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    // Guards run in reverse order of declaration, so the tree is removed while `fd` is still open
    // and the descriptor is closed last.
    const auto closeRoot = qScopeGuard([fd] { ::close(fd); });
    QVERIFY(makeChain(fd, depth));
    // Covers the early return of a failed check. After the explicit removal at the end of the test
    // it finds no "d" and does nothing.
    const auto removeTree = qScopeGuard([fd] { removeChain(fd, depth); });

    RecordingSaver saver;
    CFolderScaner scanner(&saver, dir.path());
    QSignalSpy finished(&scanner, &CFolderScaner::sigFinishFromScan);
    scanner.start();
    // Up to four minutes, as 6,000 folders are opened one inside the other. The spy is read once
    // the thread has ended.
    QVERIFY(scanner.wait(240000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(scanner.foldersFound(), depth);
    QCOMPARE(scanner.filesFound(), 1);
    QCOMPARE(scanner.unreadableFolders(), 0);
    QCOMPARE(saver.files[0]->itemSize, 6);
    // In a chain each folder has one child, so ids run down it from 0 and the deepest of the 6,000
    // folders is 5,999.
    QCOMPARE(saver.files[0]->parent, depth - 1);
    // Taken apart by descriptor before the temporary folder's destructor runs, which works with
    // paths, and checked so that a leftover tree is noticed.
    QVERIFY(removeChain(fd, depth));
}

void tst_FolderScaner::namesThatAreNotUtf8StayApart()
{
    // "caf\xe9" and "caf\xe8" are both invalid UTF-8 and differ in that byte alone: two entries
    // with two names, each giving its bytes back.
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path()) + '/';
    QCOMPARE(::mkdir((base + "caf\xe9").constData(), 0755), 0);
    const int file = ::open((base + "caf\xe8").constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(file >= 0);
    ::close(file);

    RecordingSaver saver;
    CFolderScaner scanner(&saver, dir.path());
    ScanRun run;
    QVERIFY(run.run(scanner));
    QCOMPARE(saver.folderNames(), QStringList({NativeName::fromNative("caf\xe9")}));
    QCOMPARE(saver.fileNames(), QStringList({NativeName::fromNative("caf\xe8")}));
    // Decoding that put one replacement character in place of each bad byte would make these two
    // names equal and lose the way back to the bytes.
    QVERIFY(saver.folderNames().first() != saver.fileNames().first());
    QCOMPARE(NativeName::toNative(saver.folderNames().first()), QByteArray("caf\xe9"));
    QCOMPARE(NativeName::toNative(saver.fileNames().first()), QByteArray("caf\xe8"));
}

// Here the path handed to the scanner itself holds undecodable bytes, in the text form that
// NativeName gives them. The scanner must turn it back into the same bytes to open the root, and
// still show the text form in its name and captions.
void tst_FolderScaner::rootPathThatIsNotUtf8()
{
    QTemporaryDir dir;
    const QByteArray odd = QFile::encodeName(dir.path()) + "/r\xff\x80t";
    QCOMPARE(::mkdir(odd.constData(), 0755), 0);
    QCOMPARE(::mkdir((odd + "/sub").constData(), 0755), 0);
    const int file = ::open((odd + "/sub/inside.txt").constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(file >= 0);
    ::close(file);

    RecordingSaver saver;
    CFolderScaner scanner(&saver, NativeName::fromNative(odd));
    QCOMPARE(scanner.defaultName(), NativeName::fromNative("r\xff\x80t"));
    ScanRun run;
    QVERIFY(run.run(scanner));
    QCOMPARE(run.finished, 1);
    // A root path converted to other bytes would name no folder, and this count would be 1.
    QCOMPARE(scanner.unreadableFolders(), 0);
    QCOMPARE(saver.folderNames(), QStringList({QStringLiteral("sub")}));
    QCOMPARE(saver.fileNames(), QStringList({QStringLiteral("inside.txt")}));
    QCOMPARE(run.captions.first(), NativeName::fromNative(odd + '/'));
}

void tst_FolderScaner::onlyFilesOrOnlyFolders_data()
{
    QTest::addColumn<bool>("folders");
    QTest::newRow("only files") << false;
    QTest::newRow("only folders") << true;
}

// The same two names are made as folders or as files, so the counter for the other kind must stay
// 0 and neither kind needs the other to be present.
void tst_FolderScaner::onlyFilesOrOnlyFolders()
{
    QFETCH(bool, folders);
    QTemporaryDir dir;
    for (const char* name : {"a", "b"}) {
        if (folders)
            QVERIFY(QDir(dir.path()).mkdir(QLatin1String(name)));
        else
            QVERIFY(makeFile(dir.filePath(QLatin1String(name)), "x"));
    }
    RecordingSaver saver;
    CFolderScaner scanner(&saver, dir.path());
    ScanRun run;
    QVERIFY(run.run(scanner));
    QCOMPARE(run.finished, 1);
    QCOMPARE(scanner.foldersFound(), folders ? 2 : 0);
    QCOMPARE(scanner.filesFound(), folders ? 0 : 2);
    QCOMPARE(folders ? saver.folderNames() : saver.fileNames(),
             QStringList({QStringLiteral("a"), QStringLiteral("b")}));
}

void tst_FolderScaner::unreadableFoldersCounted()
{
    // Root passes the permission checks, so the modes set below would not keep anything from being
    // read.
    VERDALO_NEEDS_UNPRIVILEGED();
    // "closed" cannot be listed at all; "listed" can be listed but its entries cannot be examined
    // (read without search permission), so its sub-folder stays a folder (as the listing tells)
    // and cannot be opened either. Three folders are incomplete; the readable one is whole.
    QTemporaryDir dir;
    QDir top(dir.path());
    QVERIFY(top.mkpath(QStringLiteral("closed")));
    QVERIFY(makeFile(dir.filePath(QStringLiteral("closed/hidden.txt")), "x"));
    QVERIFY(top.mkpath(QStringLiteral("listed/sub")));
    QVERIFY(makeFile(dir.filePath(QStringLiteral("listed/file.txt")), "abc"));
    QVERIFY(top.mkpath(QStringLiteral("open")));
    QVERIFY(makeFile(dir.filePath(QStringLiteral("open/seen.txt")), "12"));
    const QByteArray closed = QFile::encodeName(dir.filePath(QStringLiteral("closed")));
    const QByteArray listed = QFile::encodeName(dir.filePath(QStringLiteral("listed")));
    // Mode 0300 gives the owner write and search but not read, so the folder can be entered but
    // not listed, and hidden.txt stays unseen.
    QCOMPARE(::chmod(closed.constData(), 0300), 0);
    // Mode 0400 gives read without search: the names can be listed, but nothing under them can be
    // examined or opened. Both modes are set after the files are in place, since none could be
    // made in "listed" afterwards.
    QCOMPARE(::chmod(listed.constData(), 0400), 0);
    // Runs on a failed check too. Without it the temporary folder's clean-up could not empty these
    // two folders.
    const auto restore = qScopeGuard([&] {
        ::chmod(closed.constData(), 0700);
        ::chmod(listed.constData(), 0700);
    });

    RecordingSaver saver;
    CFolderScaner scanner(&saver, dir.path());
    ScanRun run;
    QVERIFY(run.run(scanner));
    QCOMPARE(run.finished, 1);
    QCOMPARE(saver.folderNames(), QStringList({QStringLiteral("closed"), QStringLiteral("listed"),
                                               QStringLiteral("open"), QStringLiteral("sub")}));
    QCOMPARE(saver.fileNames(), QStringList({QStringLiteral("file.txt"), QStringLiteral("seen.txt")}));
    // closed, listed and sub. "listed" counts although its names were stored, because its entries
    // could not be examined.
    QCOMPARE(scanner.unreadableFolders(), 3);
}

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include after it is
// required because a Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_FolderScaner)
#include "tst_folderscaner.moc"
