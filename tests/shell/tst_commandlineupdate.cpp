// The command line's update through the real executable: the differences a changed folder shows,
// the dry run's exit codes, notes kept by path and in the disk's note, and the refusals.
#include "engine/Engine.h"
#include "storage/Base.h"
#include "tests/TarBytes.h"
#include "tests/shell/ProgramRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

// Whole seconds, so settleFolderTimes() can set the same moment with zero nanoseconds.
const QDateTime fixed(QDate(2022, 2, 2), QTime(9, 0, 0));

// Does not create folders: the parent must exist, or open() fails. Writing again to a path
// replaces its content and puts the date back to the given one.
void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& modified = fixed)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
    QVERIFY(f.flush());
    QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

// Every folder below `root` gets the fixed time: adding or removing an entry changes a folder's
// own time, which the rows below do not want to see.
void settleFolderTimes(const QString& root)
{
    // utimensat() takes the access time first and the modification time second.
    const timespec when[2] = {{fixed.toSecsSinceEpoch(), 0}, {fixed.toSecsSinceEpoch(), 0}};
    // The iterator yields what lies below root, not root itself, so root keeps its changed time;
    // the expected lines have no entry for it. Setting a folder's time leaves its parent's
    // modification time alone, so the order of the visits does not matter.
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(it.next()).constData(), when, 0), 0);
}

// The tree every row starts from.
void makeTree(const QString& root)
{
    // Creates docs and docs/old in one go, before the files that go into them. The folder times
    // are settled last, because each new file changes the time of its folder.
    QVERIFY(QDir().mkpath(root + "/docs/old"));
    writeFile(root + "/docs/a.txt", "0123456789");
    writeFile(root + "/docs/old/b.txt", "01234");
    writeFile(root + "/top.bin", QByteArray(100, 'x'));
    settleFolderTimes(root);
}

using Change = std::function<void(const QString& root)>;

} // namespace

// Lets QTest carry the functions in a data column and QFETCH them back. It specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Change)

class TestCommandLineUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void treeChanges_data();
    void treeChanges();
    void notesKeptByPath();
    void archivesAddedAndKept();
    void mediaAddedKeptAndExported();
    void otherDiscRefused();
    void emptyFolderRefused();
    void refusals_data();
    void refusals();

private:
    Run run(const QStringList& args);
    // A new data folder with the tree at `source` added as the disk "Disk".
    void addDisk(const QString& source);

    QTemporaryDir m_root;
    // The copy of the executable made in initTestCase(), not the built one.
    QString m_program;
    // Data folder of the latest addDisk(); run() passes it on, so addDisk() has to come before the
    // first run() of a test.
    QString m_data;
    // Numbers the data folders, so that each addDisk() starts a catalogue of its own.
    int m_catalogues = 0;
};

Run TestCommandLineUpdate::run(const QStringList& args)
{
    // The arguments are copied because << appends in place and args is const.
    return runProgram(m_program, QStringList(args) << "--data" << m_data, m_root.path());
}

void TestCommandLineUpdate::addDisk(const QString& source)
{
    // Counts up before use: data1, data2 and so on. With a new catalogue each time, the name
    // "Disk" is free again for each row.
    m_data = m_root.path() + QStringLiteral("/data%1").arg(++m_catalogues);
    // The tests that open the catalogue directly use this same Base folder.
    QVERIFY(QDir().mkpath(m_data + "/Base"));
    const Run added = run({"add", source, "--name", "Disk"});
    QCOMPARE(added.exitCode, 0);
}

void TestCommandLineUpdate::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_program = m_root.path() + "/app/verdalo";
    QVERIFY(QDir().mkpath(m_root.path() + "/app"));
    // QFile::copy() takes the permissions along, so the copy can be executed. It does not
    // overwrite, which is no matter in a new temporary folder.
    QVERIFY(QFile::copy(VERDALO_EXECUTABLE, m_program));
    // The reading process of media details is found beside the program.
    QVERIFY(QFile::copy(QFileInfo(VERDALO_EXECUTABLE).absolutePath() + "/verdalo-media",
                        m_root.path() + "/app/verdalo-media"));
}

// Each row holds a change to the tree and the exact output expected for it: "+" added, "-"
// removed, "~" changed, then a tab and the path, with a slash after a folder. The lines are in
// path order, so removals and additions can mix.
void TestCommandLineUpdate::treeChanges_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("identical tree") << Change([](const QString&) {}) << QByteArray();
    // The new file also changes the time of docs, but treeChanges() settles that, so docs gets no
    // "~" line.
    QTest::newRow("file added") << Change([](const QString& r) { writeFile(r + "/docs/new.txt", "n"); })
                                << QByteArray("+\tdocs/new.txt\n");
    QTest::newRow("folder added") << Change([](const QString& r) {
        QVERIFY(QDir().mkpath(r + "/music"));
        writeFile(r + "/music/song.ogg", "la");
    }) << QByteArray("+\tmusic/\n+\tmusic/song.ogg\n");
    // Removing a file likewise touches only its folder's time, which is settled again afterwards.
    QTest::newRow("file removed") << Change([](const QString& r) {
        QVERIFY(QFile::remove(r + "/docs/a.txt"));
    }) << QByteArray("-\tdocs/a.txt\n");
    // What was inside the folder is listed too, each entry on its own line after the folder.
    QTest::newRow("folder removed") << Change([](const QString& r) {
        QVERIFY(QDir(r + "/docs/old").removeRecursively());
    }) << QByteArray("-\tdocs/old/\n-\tdocs/old/b.txt\n");
    // A rename is not recognised as one: the old path goes and the new one comes, though size and
    // date are the same.
    QTest::newRow("file renamed") << Change([](const QString& r) {
        QVERIFY(QFile::rename(r + "/docs/a.txt", r + "/docs/c.txt"));
    }) << QByteArray("-\tdocs/a.txt\n+\tdocs/c.txt\n");
    QTest::newRow("folder moved") << Change([](const QString& r) {
        QVERIFY(QDir().rename(r + "/docs/old", r + "/old"));
    }) << QByteArray("-\tdocs/old/\n-\tdocs/old/b.txt\n+\told/\n+\told/b.txt\n");
    // 11 bytes instead of 10 with the date kept, so the size alone has to show the change.
    QTest::newRow("size changed") << Change([](const QString& r) {
        writeFile(r + "/docs/a.txt", "0123456789+");
    }) << QByteArray("~\tdocs/a.txt\n");
    // The same 100 bytes three days later, so the date alone has to show it.
    QTest::newRow("date changed") << Change([](const QString& r) {
        writeFile(r + "/top.bin", QByteArray(100, 'x'), fixed.addDays(3));
    }) << QByteArray("~\ttop.bin\n");
    QTest::newRow("folder date changed") << Change([](const QString& r) {
        // UTIME_OMIT leaves the access time as it is; only the modification time moves, by 60
        // seconds.
        const timespec when[2] = {{0, UTIME_OMIT}, {fixed.toSecsSinceEpoch() + 60, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(r + "/docs").constData(), when, 0), 0);
    }) << QByteArray("~\tdocs/\n");
    // Paths are compared with their case, so this is a removal and an addition. Capitals sort
    // first, which puts the "+" line before the "-" line here.
    QTest::newRow("case-only rename")
        << Change([](const QString& r) { QVERIFY(QFile::rename(r + "/top.bin", r + "/TOP.bin")); })
        << QByteArray("+\tTOP.bin\n-\ttop.bin\n");
}

// Adds the tree, changes it, and follows the change through a dry run, a real update and a last
// dry run that must find nothing more.
void TestCommandLineUpdate::treeChanges()
{
    QFETCH(Change, change);
    QFETCH(QByteArray, expected);
    // The row's name makes the folder unique, so rows do not meet each other's files. Several
    // names contain spaces, which the program gets as part of a single argument.
    const QString source = m_root.path() + "/" + QTest::currentDataTag();
    makeTree(source);
    addDisk(source);
    change(source);
    // In this one row the folder's time is the change itself, and settling would undo it.
    if (QByteArray(QTest::currentDataTag()) != "folder date changed")
        settleFolderTimes(source);

    // The disk's source folder is read when no path is given.
    const Run dry = run({"update", "--dry-run", "Disk"});
    QVERIFY2(dry.err.isEmpty(), dry.err.constData());
    QCOMPARE(dry.out, expected);
    // A dry run tells by its exit code whether there are differences: 3 with some, 0 with none.
    QCOMPARE(dry.exitCode, expected.isEmpty() ? 0 : 3);
    // A dry run writes nothing.
    QCOMPARE(run({"update", "--dry-run", "Disk"}).out, expected);

    // This time the folder is given explicitly. The real update prints the same lines as the dry
    // run but ends with 0 even when there were differences.
    const Run update = run({"update", "Disk", source});
    QCOMPARE(update.exitCode, 0);
    QVERIFY2(update.err.isEmpty(), update.err.constData());
    QCOMPARE(update.out, expected);
    // An empty dry run shows that the update stored the sizes, dates and paths it reported.
    const Run after = run({"update", "--dry-run", "Disk"});
    QCOMPARE(after.exitCode, 0);
    QCOMPARE(after.out, QByteArray());
}

// Notes stay with files whose path is unchanged. b.txt moves, so its note cannot stay with the
// file and is expected in the disk's note, under its old path.
void TestCommandLineUpdate::notesKeptByPath()
{
    const QString source = m_root.path() + "/noted";
    makeTree(source);
    addDisk(source);
    {
        // Notes as the window writes them.
        vdBase::Base base(m_data + "/Base/");
        // The engine and its base live only in this block, so they are closed before the program
        // updates the same catalogue.
        vdEngine::Engine engine(base);
        std::unique_ptr<vdEngine::Iterator<vdEngine::IDiskItem>> disks(engine.rootDiskIterator());
        // first() has to place the iterator before current() is asked for the disk.
        disks->first();
        vdEngine::IDiskItem* disk = disks->current();
        disk->setNote("my disk");
        QVERIFY(engine.saveNoteOfDisk(disk));
        for (int id = 0; id < disk->filesCount(); ++id) {
            vdEngine::IFileItem* f = engine.fileAt(disk, id);
            // Setting the note changes the item in memory; the save call after it writes it to the
            // catalogue.
            f->setNote("note of " + f->name());
            QVERIFY(engine.saveFileNote(disk, id));
        }
    }
    // docs/old/b.txt becomes old/b.txt, while a.txt and top.bin keep their paths.
    QVERIFY(QDir().rename(source + "/docs/old", source + "/old"));
    settleFolderTimes(source);
    const Run update = run({"update", "Disk"});
    QCOMPARE(update.exitCode, 0);

    vdBase::Base base(m_data + "/Base/");
    // Opened anew after the update, so the notes are read from what the program stored.
    vdEngine::Engine engine(base);
    std::unique_ptr<vdEngine::Iterator<vdEngine::IDiskItem>> disks(engine.rootDiskIterator());
    disks->first();
    vdEngine::IDiskItem* disk = disks->current();
    // The disk's own note comes first and is kept; the note of the vanished path is added on a new
    // line.
    QCOMPARE(disk->note(), QStringLiteral("my disk\ndocs/old/b.txt: note of b.txt"));
    QStringList notes;
    for (int id = 0; id < disk->filesCount(); ++id)
        notes << engine.itemPath(disk, engine.fileAt(disk, id)) + "=" + engine.fileAt(disk, id)->note();
    // Sorted, so the check does not depend on the order of the file ids. The file at its new path
    // appears with an empty note.
    notes.sort();
    QCOMPARE(notes, (QStringList{"docs/a.txt=note of a.txt", "old/b.txt=", "top.bin=note of top.bin"}));
}

// An update whose folder has another serial than the disk is refused without --force; a dry run
// only warns about it.
void TestCommandLineUpdate::otherDiscRefused()
{
    const QString source = m_root.path() + "/disc";
    makeTree(source);
    addDisk(source);
    // The disk was read from a disc with this serial; the folder has none.
    {
        vdBase::Base base(m_data + "/Base/");
        vdEngine::Engine engine(base);
        std::unique_ptr<vdEngine::Iterator<vdEngine::IDiskItem>> disks(engine.rootDiskIterator());
        disks->first();
        // The cast is needed to reach the stored record: its serial is a data field of vdDiskData,
        // which the qualified name below picks out.
        auto* disk = static_cast<vdEngine::DiskItem*>(disks->current());
        disk->vdBase::vdDiskData::serial = "a4c01f3";
        QVERIFY(engine.saveDisk(disk));
    }
    // Gives the update something to write, so that a refused update and a forced one can be told
    // apart.
    writeFile(source + "/extra.txt", "e");
    settleFolderTimes(source);

    // Exit code 1, with the serial and the way to force the update named in the message.
    const Run refused = run({"update", "Disk"});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains("another disc") && refused.err.contains("a4c01f3") &&
                 refused.err.contains("--force"),
             refused.err.constData());
    QCOMPARE(refused.out, QByteArray());
    // Nothing was written.
    const Run dry = run({"update", "--dry-run", "Disk"});
    // Still 3, with extra.txt as the only difference: the refused update did not store it, and the
    // warning does not stop a dry run.
    QCOMPARE(dry.exitCode, 3);
    QCOMPARE(dry.out, QByteArray("+\textra.txt\n"));
    QVERIFY(dry.err.contains("another disc"));

    const Run forced = run({"update", "--force", "Disk"});
    QCOMPARE(forced.exitCode, 0);
    QCOMPARE(forced.out, QByteArray("+\textra.txt\n"));
    // The disk now carries the folder's (empty) serial: the next update is no longer refused.
    QCOMPARE(run({"update", "--dry-run", "Disk"}).exitCode, 0);
}

void TestCommandLineUpdate::emptyFolderRefused()
{
    const QString source = m_root.path() + "/emptied";
    makeTree(source);
    addDisk(source);
    // The folder is removed and made again, so it exists but has nothing in it. A folder that is
    // gone is another refusal, tested by the "source gone" row.
    QVERIFY(QDir(source).removeRecursively());
    QVERIFY(QDir().mkpath(source));

    const Run dry = run({"update", "--dry-run", "Disk"});
    QCOMPARE(dry.exitCode, 3);
    // The two folders and three files of makeTree() are all reported as removed.
    QCOMPARE(dry.out, QByteArray("-\tdocs/\n-\tdocs/a.txt\n-\tdocs/old/\n-\tdocs/old/b.txt\n-\ttop.bin\n"));
    const Run refused = run({"update", "Disk"});
    // Emptying a disk takes --force, since an empty folder would remove each of its entries.
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains("empty") && refused.err.contains("--force"), refused.err.constData());
    // Still 3: the refusal left the entries in the catalogue.
    QCOMPARE(run({"update", "--dry-run", "Disk"}).exitCode, 3);
    QCOMPARE(run({"update", "--force", "Disk"}).exitCode, 0);
    QCOMPARE(run({"update", "--dry-run", "Disk"}).exitCode, 0);
    // The forced update empties the disk but does not delete it; it remains in the list with
    // zeros.
    QCOMPARE(run({"list"}).out, QByteArray("disk\tDisk\t0\t0\t0\n"));
}

// The names a disk's archive entries have, in id order; "absent" when the disk has no archive tables.
static QStringList entryNames(const QString& data, const QString& disk)
{
    // Opened for this call only, so it reads what the last program run stored and is closed again
    // before the next one.
    vdBase::Base base(data + "/Base/");
    vdBase::vdDiskData record;
    // The record carries nothing but the name, and that is how the disk is looked up.
    record.name = disk;
    vdBase::ArchiveContent content;
    // Each result other than Present counts as "absent".
    if (base.loadArchives(&record, &content) != vdBase::Base::ArchiveTables::Present)
        return {QStringLiteral("absent")};
    QStringList names;
    for (const vdBase::vdArchiveEntryData& entry : content.entries)
        names << entry.name;
    return names;
}

// --archives looks inside archives when adding; an update keeps looking for a disk that has
// archive entries, and starts only when asked.
void TestCommandLineUpdate::archivesAddedAndKept()
{
    const QString source = m_root.path() + "/archives";
    makeTree(source);
    writeFile(source + "/docs/photos.tar", vdTest::tarArchive({{"a.jpg", "a"}}));
    addDisk(source);
    // The same folder is added a second time under another name, which gives one disk without
    // archive entries and one with them to compare.
    QCOMPARE(run({"add", source, "--name", "Inside", "--archives"}).exitCode, 0);
    QCOMPARE(entryNames(m_data, "Disk"), QStringList{"absent"});
    QCOMPARE(entryNames(m_data, "Inside"), QStringList{"a.jpg"});

    writeFile(source + "/docs/photos.tar", vdTest::tarArchive({{"a.jpg", "a"}, {"b.jpg", "b"}}));
    // No option is given, yet b.jpg is found: the disk already has archive entries, so the update
    // goes on reading inside archives.
    QCOMPARE(run({"update", "Inside"}).exitCode, 0);
    QCOMPARE(entryNames(m_data, "Inside"), (QStringList{"a.jpg", "b.jpg"}));
    // The same update on the disk without entries does not begin to read them.
    QCOMPARE(run({"update", "Disk"}).exitCode, 0);
    QCOMPARE(entryNames(m_data, "Disk"), QStringList{"absent"});
    // The folder has not changed since the update before, so it is the option alone that brings
    // the entries in.
    QCOMPARE(run({"update", "Disk", "--archives"}).exitCode, 0);
    QCOMPARE(entryNames(m_data, "Disk"), (QStringList{"a.jpg", "b.jpg"}));
    // Only the commands that scan take it.
    const Run listed = run({"list", "--archives"});
    QCOMPARE(listed.exitCode, 2);
    QVERIFY2(listed.err.contains("--archives does not go with list"), listed.err.constData());
}

// The media details stored for a disk, one "WIDTHxHEIGHT" per file, sorted; "absent" without the
// table. `previews` gets how many previews there are (-1 without their table).
static QStringList mediaSizes(const QString& data, const QString& disk, qint64* previews)
{
    vdBase::Base base(data + "/Base/");
    vdBase::vdDiskData record;
    record.name = disk;
    // Counted before the details are loaded, so *previews is set on the early return as well.
    const vdBase::Base::MediaCounts counts = base.countMedia(&record);
    *previews = counts.previewTable ? counts.previews : -1;
    std::vector<vdBase::vdMediaData> rows;
    if (base.loadMedia(&record, &rows) != vdBase::Base::MediaTables::Present)
        return {QStringLiteral("absent")};
    QStringList sizes;
    for (const vdBase::vdMediaData& row : rows)
        sizes << QStringLiteral("%1x%2").arg(row.width).arg(row.height);
    // Sorted as text, so the result does not depend on the order of the rows: "32x16" comes before
    // "64x48".
    sizes.sort();
    return sizes;
}

// --media reads media details when adding, with --previews their pictures too; an update keeps
// reading what the disk has, and starts only when asked; export --details adds their columns.
void TestCommandLineUpdate::mediaAddedKeptAndExported()
{
    const QString source = m_root.path() + "/media";
    makeTree(source);
    // The QVERIFY inside leaves only the lambda. Unlike writeFile(), it sets no date, so a photo
    // keeps the time it was saved.
    auto savePhoto = [](const QString& path, int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        // A new QImage holds uninitialised pixels, so it is filled before it is saved.
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(path, "JPG"));
    };
    savePhoto(source + "/docs/photo.jpg", 64, 48);
    settleFolderTimes(source);
    addDisk(source);
    // Disk is added without media details and Pictures with details and previews, both from the
    // same folder.
    QCOMPARE(run({"add", source, "--name", "Pictures", "--media", "--previews"}).exitCode, 0);
    qint64 previews = 0;
    // Without a preview table this sets previews to -1; the next call overwrites it with the count
    // for Pictures.
    QCOMPARE(mediaSizes(m_data, "Disk", &previews), QStringList{"absent"});
    QCOMPARE(mediaSizes(m_data, "Pictures", &previews), QStringList{"64x48"});
    QCOMPARE(previews, 1);

    savePhoto(source + "/photo2.jpg", 32, 16);
    // Without options the update reads the new photo's details and makes its preview, because the
    // disk already has both.
    QCOMPARE(run({"update", "Pictures"}).exitCode, 0);
    QCOMPARE(mediaSizes(m_data, "Pictures", &previews), (QStringList{"32x16", "64x48"}));
    QCOMPARE(previews, 2);
    QCOMPARE(run({"update", "Disk"}).exitCode, 0);
    QCOMPARE(mediaSizes(m_data, "Disk", &previews), QStringList{"absent"});
    // Previews are a part of the media details, so asking for them alone is a wrong command line
    // (2).
    const Run alone = run({"update", "Disk", "--previews"});
    QCOMPARE(alone.exitCode, 2);
    QVERIFY2(alone.err.contains("--previews needs --media"), alone.err.constData());
    QCOMPARE(run({"update", "Disk", "--media"}).exitCode, 0);
    QCOMPARE(mediaSizes(m_data, "Disk", &previews), (QStringList{"32x16", "64x48"}));
    // -1 and not 0: with --media alone the disk gets its details but no table for previews.
    QCOMPARE(previews, -1);
    // Nothing changed on the disk, but previews were asked for: they are written.
    QCOMPARE(run({"update", "Disk", "--media", "--previews"}).exitCode, 0);
    QCOMPARE(mediaSizes(m_data, "Disk", &previews), (QStringList{"32x16", "64x48"}));
    QCOMPARE(previews, 2);

    const Run plain = run({"export", "Pictures"});
    QCOMPARE(plain.exitCode, 0);
    // The plain export has no media columns, even for a disk that has details. Lines end in
    // "\r\n".
    QVERIFY(plain.out.startsWith("disk,path,name,kind,size,modified,note\r\n"));
    const Run detailed = run({"export", "Pictures", "--details"});
    QCOMPARE(detailed.exitCode, 0);
    QVERIFY2(detailed.out.startsWith("disk,path,name,kind,size,modified,note,media,created,width,height,"),
             detailed.out.constData());
    // Splitting at "\n" leaves "\r" at the end of a line; the checks below look only at the start
    // and the middle.
    const QList<QByteArray> lines = detailed.out.split('\n');
    const auto photo = std::find_if(lines.begin(), lines.end(),
                                    [](const QByteArray& l) { return l.startsWith("Pictures,photo2.jpg,"); });
    QVERIFY(photo != lines.end());
    // Read against the header: media is "photo", created is empty, width is 32 and height 16.
    QVERIFY2(photo->contains(",photo,,32,16,"), photo->constData());
    const Run listed = run({"list", "--details"});
    QCOMPARE(listed.exitCode, 2);
    QVERIFY2(listed.err.contains("--details does not go with list"), listed.err.constData());
}

// Exit code 2 stands for arguments that do not fit the command, 1 for a proper command that cannot
// be carried out. The last column is a piece of the expected message.
void TestCommandLineUpdate::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("said");
    QTest::newRow("no disk named") << QStringList{"update"} << 2 << QByteArray("wrong arguments");
    // Refused for their number, so it does not matter that /a and /b are made up.
    QTest::newRow("too many arguments")
        << QStringList{"update", "Disk", "/a", "/b"} << 2 << QByteArray("wrong arguments");
    QTest::newRow("dry run with another command")
        << QStringList{"list", "--dry-run"} << 2 << QByteArray("does not go with");
    QTest::newRow("force with another command")
        << QStringList{"export", "Disk", "--force"} << 2 << QByteArray("does not go with");
    QTest::newRow("unknown disk") << QStringList{"update", "Nope"} << 1 << QByteArray("no disk Nope");
    QTest::newRow("missing folder") << QStringList{"update", "Disk", "/nonexistent/folder"} << 1
                                    << QByteArray("no folder");
    // The arguments are those of a valid update; refusals() removes the folder to make it fail.
    QTest::newRow("source gone") << QStringList{"update", "Disk"} << 1 << QByteArray("not connected");
}

void TestCommandLineUpdate::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, said);
    // The prefix keeps these folders apart from those of the other tests in m_root. Each row gets
    // a whole tree and disk, so that a refusal comes from its arguments and not from an empty
    // catalogue.
    const QString source = m_root.path() + "/refusals-" + QTest::currentDataTag();
    makeTree(source);
    addDisk(source);
    // Removed only after addDisk(), which needs the folder to read the disk from.
    if (QByteArray(QTest::currentDataTag()) == "source gone")
        QVERIFY(QDir(source).removeRecursively());
    const Run r = run(args);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(said), r.err.constData());
    // The message goes to the error stream, and no difference lines are printed for an update that
    // did not run.
    QCOMPARE(r.out, QByteArray());
}

// No window is opened here, and QImage can draw and save without a GUI application, so the core
// application is enough.
QTEST_GUILESS_MAIN(TestCommandLineUpdate)
#include "tst_commandlineupdate.moc"
