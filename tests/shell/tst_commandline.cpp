// The command line through the real executable: a real folder added, listed, searched and exported
// (the CSV read back with a parser of its own), refused inputs, usage errors, a catalogue another
// connection holds locked, damaged catalogues and content files, and outputs that refuse what is
// written.
#include "acquisition/CFolderScaner.h"
#include "engine/Engine.h"
#include "engine/IEngine.h"
#include "shell/CommandLine.h"
#include "shell/CommandLineLines.h"
#include "storage/Base.h"
#include "storage/SqliteHandle.h"
#include "tests/ExecSql.h"
#include "tests/Unprivileged.h"
#include "tests/engine/EngineFixtures.h"
#include "tests/shell/CsvReader.h"
#include "tests/shell/ProgramRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <functional>
#include <limits>

namespace {

// Sets up the program's process before it starts (its standard output, limits).
using vdTest::execSql;

// A data folder of its own: the disks "Docs" in the group "Top", "Inner" in "Top/Sub", "Bottom" in
// "Top/Sub/Deep" and "Loose" at the root, each with a folder "dir" holding "file.txt" of 1, 10,
// 100 and 1000 bytes. The path of the data folder, empty when it could not be made.
QString makeCatalogue(const QTemporaryDir& dir)
{
    using namespace fixtures;
    // Base and Engine are locals here, so they are destroyed on return and this process keeps no
    // catalogue of its own open while a test edits the files or runs the program on them.
    const QString data = dir.path() + "/data";
    QDir().mkpath(data + "/Base");
    vdBase::Base base(data + "/Base/");
    vdEngine::Engine engine(base);
    // A null parent stands for the root. Each step therefore asks whether the group above was
    // made: without the check a failed "Top" would quietly put "Sub" at the root, and the tests
    // would run on another tree than the one they expect.
    vdEngine::IGroupItem* top = addGroup(engine, nullptr, "Top");
    vdEngine::IGroupItem* sub = top ? addGroup(engine, top, "Sub") : nullptr;
    vdEngine::IGroupItem* deep = sub ? addGroup(engine, sub, "Deep") : nullptr;
    // The four sizes are powers of ten, so a sum tells which disks went into it: "Top" must show 1
    // + 10 + 100 = 111 and "Sub" 10 + 100 = 110. A disk counted twice or left out changes its own
    // digit. The && chain stops at the first disk that cannot be added.
    const bool made = deep && addDisk(engine, top, "Docs", {folder("dir", {file("file.txt", 1)})}) &&
                      addDisk(engine, sub, "Inner", {folder("dir", {file("file.txt", 10)})}) &&
                      addDisk(engine, deep, "Bottom", {folder("dir", {file("file.txt", 100)})}) &&
                      addDisk(engine, nullptr, "Loose", {folder("dir", {file("file.txt", 1000)})});
    return made ? data : QString();
}

// A data folder of its own with the disk "Packed", whose scan looked inside top.7z (file 0: a name
// that tries to climb out, a folder) and pics/photos.zip (file 1: a folder, a name with a tab, an
// archive inside it). The path of the data folder, empty when it could not be made.
QString makeArchiveCatalogue(const QTemporaryDir& dir)
{
    using namespace fixtures;
    const QString data = dir.path() + "/archives";
    QDir().mkpath(data + "/Base");
    vdBase::Base base(data + "/Base/");
    vdEngine::Engine engine(base);
    vdBase::ArchiveContent content;
    // Each entry gives its own number, the file it lies in, the entry above it (-1 at the top of
    // the archive), its name, 1 for a folder, and its size. Entry 3 lies in entry 2, which lies in
    // entry 0 of file 1, so it must be found as pics/photos.zip/2019/inner.zip/x deep.txt.
    content.entries = {archiveEntry(0, 1, -1, "2019", 1),         archiveEntry(1, 1, 0, "x\tone.jpg", 0, 300),
                       archiveEntry(2, 1, 0, "inner.zip", 0, 99), archiveEntry(3, 1, 2, "x deep.txt", 0, 5),
                       archiveEntry(4, 0, -1, "../x", 0, 1),      archiveEntry(5, 0, -1, "x dir", 1)};
    content.states = {{0, 0, 0, QString()}, {1, 0, 0, QString()}, {1, 0, 0, QString(), 2}};
    const bool made = addArchiveDisk(
        engine, nullptr, "Packed", {folder("pics", {file("photos.zip", 100)}), file("top.7z", 70)}, content);
    return made ? data : QString();
}

// A data folder of its own with the disk "Shots", whose scan read the details of a photo (file 0),
// a song (file 1) and a clip (file 2); notes.txt (file 3) has none.
QString makeMediaCatalogue(const QTemporaryDir& dir)
{
    using namespace fixtures;
    const QString data = dir.path() + "/media";
    QDir().mkpath(data + "/Base");
    vdBase::Base base(data + "/Base/");
    vdEngine::Engine engine(base);
    vdBase::MediaContent content;
    vdBase::vdMediaData photo;
    // fileId ties the details to the files in the order they are fed below: 0 is a.jpg, 1 is b.mp3
    // and 2 is c.mp4. The kinds 1, 2 and 3 are those that --kind photo, audio and video must
    // select.
    photo.fileId = 0;
    photo.kind = 1;
    photo.created = "2019-12-31T23:59:59";
    photo.cameraMake = "FUJIFILM";
    photo.cameraModel = "X100V";
    photo.width = 6000;
    vdBase::vdMediaData song;
    song.fileId = 1;
    song.kind = 2;
    song.artist = QString::fromUtf8("Кино");
    song.album = "Blood";
    song.durationMs = 90000;
    vdBase::vdMediaData clip;
    clip.fileId = 2;
    clip.kind = 3;
    clip.created = "2020-01-01T00:00:00Z";
    clip.width = 3840;
    // One millisecond short of the song's 90000, so --min-duration 90 has to take the song and
    // leave the clip out, while 1:29.999 takes both.
    clip.durationMs = 89999;
    content.details = {photo, song, clip};
    vdEngine::IDiskItem* disk = engine.createDisk();
    vdEngine::IDiskSaver* saver = engine.createStreamingSaver();
    // The last file has no details but carries "x100" in its name. A search for that text must
    // find it beside the photo taken with the X100V, while --camera x100 must find the photo
    // alone.
    feed(saver, {file("a.jpg", 10), file("b.mp3", 20), file("c.mp4", 30), file("notes x100.txt", 1)});
    saver->setMedia(content);
    disk->setName("Shots");
    engine.applyScan(disk, &saver);
    // A negative id means the disk was not stored. The empty string returned then makes the
    // caller's first check fail, before the program is run on a half-made folder.
    return engine.addDisk(nullptr, disk) >= 0 ? data : QString();
}

// Removes the key of the group table (as a table rebuilt by hand would lose it) so rows may share
// an id.
const char* const groupsWithoutKey = "CREATE TABLE [t_copy] AS SELECT * FROM [group]; DROP TABLE [group]; "
                                     "ALTER TABLE [t_copy] RENAME TO [group];";

// The name and the last field (the bytes) of each line of `list`, as "name:bytes".
QStringList namesAndSizes(const QByteArray& listing)
{
    // A line such as "group\tMusic\t2\t0\t2034" becomes "Music:2034". The order of the lines is
    // kept, so a comparison also checks the order in which `list` prints. value() gives an empty
    // string where a field is absent, so a short line shows up as a mismatch instead of stopping
    // the test on an index out of range.
    QStringList out;
    for (const QString& line : QString::fromUtf8(listing).split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split('\t');
        out << fields.value(1) + ":" + fields.value(fields.size() - 1);
    }
    return out;
}

} // namespace

using fixtures::parseCsv;

// Qt Test calls the slots in the order declared, after initTestCase, and many of them share the
// catalogue in m_data. Those that need "Backup" to be its only disk come first; from
// beside_a_window on, disks and groups are added to it. Tests that damage files or refuse writes
// to a Base folder work on a folder of their own. Exit codes checked throughout: 0 for success, 1
// for a command that failed, 2 for a wrong command line, 3 for a search that had to leave disks
// out.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void usage_data();
    void usage();
    void noDataFolder();
    void list();
    void tabFieldBytes_data();
    void tabFieldBytes();
    void search_data();
    void search();
    void searchValuesRefused_data();
    void searchValuesRefused();
    void invalidExpressionRefused();
    void searchJson();
    void searchArchiveEntries_data();
    void searchArchiveEntries();
    void searchMediaDetails_data();
    void searchMediaDetails();
    void exportCsv();
    void refusedInput_data();
    void refusedInput();
    void lockedCatalogue_data();
    void lockedCatalogue();
    // From here on m_data holds more than "Backup". Tests that compare a whole listing of it, such
    // as list() and search(), have to stay above this slot.
    void beside_a_window();
    void groups();
    void addFolderOfOneKind_data();
    void addFolderOfOneKind();
    void addPathThatIsNotUtf8();
    void addWithUnreadableFolders();
    void addsBesideOtherCommands();
    void catalogueProblemsAreNamed_data();
    void catalogueProblemsAreNamed();
    void strayFileIsNamed();
    void unusableContentFile_data();
    void unusableContentFile();
    void fullDeviceLeavesNothing();
    void permissionRefusals();

    void routing_data();
    void routing();
    void damagedGroups_data();
    void damagedGroups();
    void groupSizeSaturates_data();
    void groupSizeSaturates();
    void damagedContent_data();
    void damagedContent();
    void unreadableContent();
    void outputRefused_data();
    void outputRefused();
    void exportFileRefused();

private:
    // Pass false for withData when `args` bring a --data of their own or when the absence of a
    // data folder is what is tested; a second --data is itself a usage error.
    Run run(const QStringList& args, bool withData = true);
    Run runIn(const QString& data, const QStringList& args, const Setup& setup = {});
    // `args` on the data folder `data`; with a file size limit (bytes) when one is given.
    Run runOn(const QString& data, const QStringList& args, qint64 fileSizeLimit = -1);
    // A data folder of its own holding the disk "Backup" of the source folder.
    QString newDataFolder(const QString& name);
    // export and search with the content file of "Docs" damaged: both say so, naming the disk.
    void checkDamagedDocs(const QString& data, const QString& reason);
    // Standard output alone, for comparing the catalogue as the program shows it before and after
    // a command.
    QString listing() { return QString::fromUtf8(run({"list"}).out); }

    // Everything the tests write lies under this folder, the program's per-user folders included,
    // and it is removed with the test object.
    QTemporaryDir m_root;
    QString m_program; // a copy of the executable without a path.ini beside it
    QString m_data;
    QString m_source; // the folder added as the disk "Backup"
    // Kept from the one `add` in initTestCase, so that list() can check the line it printed
    // against the one `list` prints.
    QByteArray m_addOutput;
};

Run TestCommandLine::run(const QStringList& args, bool withData)
{
    return runIn(withData ? m_data : QString(), args);
}

Run TestCommandLine::runIn(const QString& data, const QStringList& args, const Setup& setup)
{
    // --data goes behind the command and its arguments, so these runs also rely on options being
    // accepted after them. An empty `data` leaves the option out altogether, and the program must
    // then look for a folder by itself.
    QStringList all = args;
    if (!data.isEmpty())
        all << "--data" << data;
    // The temporary root serves as the home, so a path.ini or settings file of the person running
    // the tests is not found in the per-user folders.
    return runProgram(m_program, all, m_root.path(), setup);
}

// The QVERIFY macros leave a function with a plain return, so this helper has to return void. A
// failure in it is recorded against the running test, but only the helper is left and the caller
// goes on.
static void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& modified = QDateTime())
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
    // Written out first, or the close would set the time again.
    QVERIFY(f.flush());
    // Without a time given, the file keeps the current one. The date searches build on this: just
    // plain.txt and Inner.dat are set to 2021, so the other files lie outside every range asked
    // for.
    if (modified.isValid())
        QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

void TestCommandLine::initTestCase()
{
    QVERIFY(m_root.isValid());
    // The program also looks for a path.ini beside its executable. Running a copy from a folder of
    // its own lets noDataFolder() place one there and take it away again, without touching the
    // build folder.
    m_program = m_root.path() + "/app/verdalo";
    QVERIFY(QDir().mkpath(m_root.path() + "/app"));
    QVERIFY(QFile::copy(VERDALO_EXECUTABLE, m_program));
    m_data = m_root.path() + "/data";
    QVERIFY(QDir().mkpath(m_data + "/Base"));
    QVERIFY(QDir().mkpath(m_root.path() + "/empty"));

    // Names that a CSV or a tab-separated line must carry intact.
    m_source = m_root.path() + "/source";
    QVERIFY(QDir().mkpath(m_source + "/Sub, folder"));
    // Built without a time zone, so it is local time. The export must print the same clock
    // reading, 2021-03-04T05:06:07, and the date searches are meant in local time too.
    const QDateTime when(QDate(2021, 3, 4), QTime(5, 6, 7));
    writeFile(m_source + "/plain.txt", "12345", when);
    writeFile(m_source + "/comma,name.txt", "1");
    writeFile(m_source + "/quote\"name.txt", "12");
    writeFile(m_source + "/line\nbreak.txt", "123");
    writeFile(m_source + "/ leading space.txt", "1234");
    writeFile(m_source + "/tab\tname.txt", "1");
    // 1000 bytes lie below 1024 and above 1000 - 1, which lets the size searches tell K as 1024
    // from K as 1000 and check that the lower limit is included.
    writeFile(m_source + "/Sub, folder/Inner.dat", QByteArray(1000, 'x'), when);
    writeFile(m_source + QString::fromUtf8("/Данные.txt"), "1");

    // Every later test on m_data builds on this disk. When a check here fails, Qt Test skips the
    // other slots instead of letting each fail for the same cause.
    const Run added = run({"add", m_source, "--name", "Backup"});
    QCOMPARE(added.exitCode, 0);
    QVERIFY2(added.err.isEmpty(), added.err.constData()); // no terminal: no progress line
    m_addOutput = added.out;
    // A disk's content lies in a file named after it beside the catalogue. The tests that damage,
    // lock or replace a disk's content rely on this naming.
    QVERIFY(QFile::exists(m_data + "/Base/Backup.db"));
}

void TestCommandLine::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    // For the rows that expect 2 this stays empty, which any output contains; usage() then asks
    // separately that standard output be empty.
    QTest::addColumn<QString>("out"); // what standard output contains
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "export DISK";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "--case-sensitive";
    // The number is cut off after the first dot, so the row holds for every 0.x version.
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "verdalo 0.";
    QTest::newRow("no command") << QStringList{"--data", "x"} << 2 << "";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << "";
    QTest::newRow("unknown option") << QStringList{"list", "--frobnicate"} << 2 << "";
    QTest::newRow("search without text") << QStringList{"search"} << 2 << "";
    QTest::newRow("search with two texts") << QStringList{"search", "a", "b"} << 2 << "";
    QTest::newRow("option of another command") << QStringList{"search", "a", "--name", "x"} << 2 << "";
    QTest::newRow("add without --name") << QStringList{"add", "/tmp"} << 2 << "";
    QTest::newRow("--name without value") << QStringList{"add", "/tmp", "--name"} << 2 << "";
    QTest::newRow("list with two groups") << QStringList{"list", "a", "b"} << 2 << "";
    QTest::newRow("export without disk") << QStringList{"export"} << 2 << "";
    QTest::newRow("command with one dash") << QStringList{"-list"} << 2 << "";
    QTest::newRow("unknown option with one dash") << QStringList{"-frobnicate"} << 2 << "";
    QTest::newRow("--name twice") << QStringList{"add", "/tmp", "--name", "A", "--name", "B"} << 2 << "";
    QTest::newRow("--json twice") << QStringList{"search", "a", "--json", "--json"} << 2 << "";
    QTest::newRow("--data twice") << QStringList{"list", "--data", "x", "--data", "y"} << 2 << "";
    // The pattern takes the place of the text. A text and a pattern together, or two patterns,
    // leave it open what to search for and are refused rather than one of them being dropped.
    QTest::newRow("--glob and a text") << QStringList{"search", "a", "--glob", "b"} << 2 << "";
    QTest::newRow("--glob twice") << QStringList{"search", "--glob", "a", "--glob", "b"} << 2 << "";
    QTest::newRow("--glob of another command") << QStringList{"list", "--glob", "a"} << 2 << "";
    QTest::newRow("--min-size without value") << QStringList{"search", "a", "--min-size"} << 2 << "";
}

void TestCommandLine::searchValuesRefused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reason"); // part of the line on standard error
    QTest::newRow("size with a wrong unit") << QStringList{"--min-size", "12X"} << "--min-size takes";
    QTest::newRow("negative size") << QStringList{"--max-size", "-1"} << "--max-size takes";
    QTest::newRow("size beyond 64 bits")
        << QStringList{"--max-size", "9000000000000000000000"} << "--max-size";
    // 9000000000 fits into 64 bits by itself; only the multiplication by the unit goes past them.
    // The row above has a number that is too large before any unit is applied.
    QTest::newRow("size beyond 64 bits with a unit")
        << QStringList{"--max-size", "9000000000T"} << "--max-size";
    // 2K is 2048, one more than 2047, so the smallest size lies above the largest and no file
    // could match.
    QTest::newRow("sizes upside down") << QStringList{"--min-size", "2K", "--max-size", "2047"} << "size";
    QTest::newRow("no such month") << QStringList{"--after", "2021-13-01"} << "--after takes";
    QTest::newRow("no date") << QStringList{"--before", "yesterday"} << "--before takes";
    QTest::newRow("no such hour") << QStringList{"--before", "2021-01-01T24:00"} << "--before takes";
    QTest::newRow("dates upside down")
        << QStringList{"--after", "2021-01-02", "--before", "2021-01-01"} << "date";
    QTest::newRow("unknown kind") << QStringList{"--kind", "dir"} << "--kind takes";
    QTest::newRow("unknown media kind") << QStringList{"--kind", "photos"} << "--kind takes";
    QTest::newRow("no such day taken") << QStringList{"--taken-after", "2021-02-30"} << "--taken-after takes";
    QTest::newRow("a time is no day")
        << QStringList{"--taken-before", "2021-01-01T10:00"} << "--taken-before takes";
    // The day given to --taken-after is included and the one given to --taken-before is not, so
    // the same day in both leaves no day at all. This is why equal dates are refused here, not
    // just reversed ones.
    QTest::newRow("days taken upside down")
        << QStringList{"--taken-after", "2021-01-02", "--taken-before", "2021-01-02"} << "date taken";
    QTest::newRow("empty camera") << QStringList{"--camera", ""} << "--camera takes";
    QTest::newRow("seconds of 60 after minutes")
        << QStringList{"--min-duration", "1:60"} << "--min-duration takes";
    QTest::newRow("minutes of 60 after hours")
        << QStringList{"--min-duration", "1:60:00"} << "--min-duration takes";
    QTest::newRow("negative duration") << QStringList{"--min-duration", "-5"} << "--min-duration takes";
    QTest::newRow("width not a number") << QStringList{"--min-width", "4k"} << "--min-width takes";
    // Separators without an extension between them. The list comes out empty, and an empty list
    // must not be taken as "no filter".
    QTest::newRow("no extension") << QStringList{"--ext", " , "} << "--ext takes";
    QTest::newRow("extension holding a slash") << QStringList{"--ext", "iso,a/b"} << "extension";
    QTest::newRow("--glob and --regex") << QStringList{"--glob", "a", "--regex", "b"} << "--glob and --regex";
    // This row brings its own text "a", so the test puts nothing in front of it.
    QTest::newRow("--in and --disk") << QStringList{"a", "--in", "G", "--disk", "D"} << "--in and --disk";
}

void TestCommandLine::searchValuesRefused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    // A search needs a text or a pattern. Without the "x" the line could be refused for having
    // neither, and the value under test would not be reached: {"--min-size", "12X"} is run as
    // search x --min-size 12X. With --glob or --regex the pattern is already there.
    if (!args.contains("--glob") && !args.contains("--regex") && args.first().startsWith("--"))
        args.prepend("x");
    const Run r = run(QStringList{"search"} + args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    // The reason has to appear in the message, so a row cannot pass by being refused for something
    // else.
    QVERIFY2(r.err.startsWith("verdalo: ") && r.err.contains(reason.toUtf8()), r.err.constData());
    QVERIFY(r.err.contains("--help"));
}

void TestCommandLine::invalidExpressionRefused()
{
    // Refused before the catalogue is opened, with PCRE's reason and where it is.
    const Run r = run({"search", "--regex", "img(.*"}, false);
    // No data folder is given, which by itself ends with 1, as noDataFolder() shows. The 2 proves
    // that the expression was checked first.
    QCOMPARE(r.exitCode, 2);
    // The pattern has six characters. Counted from 1, the place where the parenthesis is missed is
    // the one just past the end, 7.
    QVERIFY2(r.err.contains("regular expression is invalid at character 7: missing closing parenthesis"),
             r.err.constData());
}

void TestCommandLine::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    // Run without a data folder, so that rows with their own --data get just what they list. It
    // also shows that a wrong command line is reported with 2 before the missing folder would be
    // with 1.
    const Run r = run(args, false);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(QString::fromUtf8(r.out).contains(out), r.out.constData());
    // The two outputs exclude each other: help and version text goes to standard output with
    // nothing on standard error, and a refusal writes to standard error alone, so a script reading
    // the output never takes an error for data.
    if (exitCode == 0) {
        QVERIFY(r.err.isEmpty());
    } else {
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.startsWith("verdalo: "), r.err.constData());
        QVERIFY(r.err.contains("--help"));
    }
}

void TestCommandLine::noDataFolder()
{
    // Neither --data nor any path.ini: the command line offers nothing and creates nothing.
    const Run r = run({"list"}, false);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("no data folder"), r.err.constData());
    // One line break means one line. The tests count them this way to make sure that a failure is
    // reported once and without further noise.
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY(!QDir(m_root.path() + "/share/Verdalo").exists());
    QVERIFY(!QFile::exists(m_root.path() + "/config/verdalo/path.ini"));

    // A path.ini beside the program is found as the window finds it.
    QFile ini(m_root.path() + "/app/path.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The file holds nothing but the path of the data folder.
    ini.write(m_data.toUtf8());
    ini.close();
    const Run found = run({"list"}, false);
    // Removed before the result of the run is checked. A failed check leaves the function at once,
    // and a path.ini left behind would give a data folder to every later run that is meant to have
    // none.
    QVERIFY(ini.remove());
    QCOMPARE(found.exitCode, 0);
    QVERIFY(found.out.startsWith("disk\tBackup\t"));

    // A folder that is named but not there is an error of its own. The option is passed by hand
    // here, because run() would otherwise add m_data.
    const Run missing = run({"list", "--data", m_root.path() + "/absent"}, false);
    QCOMPARE(missing.exitCode, 1);
    QVERIFY2(missing.err.contains("No Base found"), missing.err.constData());
}

void TestCommandLine::list()
{
    // The disk holds one folder and eight files: 5+1+2+3+4+1+1000+1 bytes.
    QCOMPARE(m_addOutput, QByteArray("disk\tBackup\t1\t8\t1017\n"));
    // The fields are kind, name, folders, files and bytes. The whole output is compared, so this
    // also checks that `list` shows nothing but the one disk.
    QCOMPARE(run({"list"}).out, m_addOutput);
    const Run r = run({"list", "No such group"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains("No such group"));
}

void TestCommandLine::tabFieldBytes_data()
{
    // The escapes of a field written from UTF-8 bytes must be those of the same text as a string,
    // wherever the escaped character falls among the eight bytes looked at together.
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("eight plain bytes") << QByteArray("abcdefgh");
    // Seven letters put the tab at the eighth place, the last byte of the first group of eight.
    // The next row puts the backslash at the ninth, the first byte of the second group.
    QTest::newRow("tab as the last of eight") << QByteArray("abcdefg\t");
    QTest::newRow("backslash as the first after eight") << QByteArray("abcdefgh\\");
    QTest::newRow("line break first") << QByteArray("\nabcdefghijk");
    // 23 letters come first, so the return is byte 24 and closes the third group of eight.
    QTest::newRow("return at the end of a long text") << QByteArray("abcdefghijklmnopqrstuvw\r");
    QTest::newRow("every one, twice") << QByteArray("\\\t\n\r\\\t\n\r");
    // Neighbours of the escaped characters: 08 and 0b stand around tab and line feed (09, 0a), 0c
    // and 0e around the return (0d), 5b and 5d around the backslash (5c). A range check that is
    // off by one would escape one of them.
    QTest::newRow("just below and above the escaped") << QByteArray("\x08\x0b\x0c\x0e\x1f [\x5b\x5d] \x7f");
    // Ten bytes with the top bit set come before the tab and three after it. They must neither be
    // taken for control characters nor hide the tab that shares a group of eight with them.
    QTest::newRow("beyond ASCII") << QByteArray("\xd0\xb4\xd0\xb0\xd0\xbd\xd0\xbd\xd1\x8b\x09\xe2\x82\xac");
}

void TestCommandLine::tabFieldBytes()
{
    QFETCH(QByteArray, text);
    // The line starts with an "x" to show that the field is appended and that what the line
    // already holds stays.
    std::string line = "x";
    cli::appendTabField(&line, std::string_view(text.constData(), size_t(text.size())));
    // The expected text comes from the version that works on a QString, so the two ways of
    // escaping are held to the same result without the escapes being spelled out here.
    QCOMPARE(QByteArray::fromStdString(line), "x" + cli::tabField(QString::fromUtf8(text)).toUtf8());
}

void TestCommandLine::search_data()
{
    QTest::addColumn<QStringList>("args");
    // A result line has the disk, the path in it, the kind, the bytes and the remark. For a disk
    // itself the path is empty, which leaves two tabs in a row.
    QTest::addColumn<QStringList>("lines"); // sorted
    QTest::newRow("file by name, any case")
        << QStringList{"inner"} << QStringList{"Backup\tSub, folder/Inner.dat\tfile\t1000\tInner.dat"};
    QTest::newRow("case-sensitive misses") << QStringList{"inner", "--case-sensitive"} << QStringList{};
    QTest::newRow("case-sensitive hits")
        << QStringList{"Inner", "--case-sensitive"}
        << QStringList{"Backup\tSub, folder/Inner.dat\tfile\t1000\tInner.dat"};
    QTest::newRow("folder") << QStringList{"sub,"}
                            << QStringList{"Backup\tSub, folder\tfolder\t1000\tSub, folder"};
    QTest::newRow("folders left out") << QStringList{"sub,", "--no-folders"} << QStringList{};
    QTest::newRow("disk") << QStringList{"backup"} << QStringList{"Backup\t\tdisk\t1017\tBackup"};
    QTest::newRow("disks left out") << QStringList{"backup", "--no-disks"} << QStringList{};
    QTest::newRow("files left out") << QStringList{"name.txt", "--no-files"} << QStringList{};
    // The line break in the name is printed as a backslash and an n. Printed as it is, it would
    // cut the result into two lines.
    QTest::newRow("escaped tab and line break")
        << QStringList{"break"} << QStringList{"Backup\tline\\nbreak.txt\tfile\t3\tline\\nbreak.txt"};
    QTest::newRow("tab") << QStringList{"tab"}
                         << QStringList{"Backup\ttab\\tname.txt\tfile\t1\ttab\\tname.txt"};
    QTest::newRow("several") << QStringList{"name.txt"}
                             << QStringList{"Backup\tcomma,name.txt\tfile\t1\tcomma,name.txt",
                                            "Backup\tquote\"name.txt\tfile\t2\tquote\"name.txt",
                                            "Backup\ttab\\tname.txt\tfile\t1\ttab\\tname.txt"};
    QTest::newRow("non-ASCII") << QStringList{QString::fromUtf8("данн")}
                               << QStringList{QString::fromUtf8("Backup\tДанные.txt\tfile\t1\tДанные.txt")};
    QTest::newRow("nothing") << QStringList{"zzz-nothing"} << QStringList{};
    const QString inner = "Backup\tSub, folder/Inner.dat\tfile\t1000\tInner.dat";
    const QString plain = "Backup\tplain.txt\tfile\t5\tplain.txt";
    const QString leading = "Backup\t leading space.txt\tfile\t4\t leading space.txt";
    // plain.txt is the only name with exactly one character before "lain.txt". The next row drops
    // the "?" and must find nothing, because a pattern has to cover the whole name and not just a
    // part of it.
    QTest::newRow("glob: ? is one character") << QStringList{"--glob", "?lain.txt"} << QStringList{plain};
    QTest::newRow("glob: the whole name") << QStringList{"--glob", "lain.txt"} << QStringList{};
    QTest::newRow("glob: * first, any case") << QStringList{"--glob", "*.DAT"} << QStringList{inner};
    QTest::newRow("glob: case-sensitive")
        << QStringList{"--glob", "*.DAT", "--case-sensitive"} << QStringList{};
    QTest::newRow("glob: * last") << QStringList{"--glob", "inn*"} << QStringList{inner};
    QTest::newRow("regex, any case") << QStringList{"--regex", "INNER\\.d.t"} << QStringList{inner};
    QTest::newRow("regex: the whole name") << QStringList{"--regex", "lain"} << QStringList{};
    // Only plain.txt consists of small Latin letters up to ".txt". The other text files have a
    // comma, quote, space, tab, line break or Cyrillic letters, and would match if the expression
    // were allowed to cover just the end of the name.
    QTest::newRow("regex: case-sensitive")
        << QStringList{"--regex", "[a-z]+\\.txt", "--case-sensitive"} << QStringList{plain};
    // Both limits are included: the file of 4 bytes and the one of 5 are found, those of 3 and
    // 1000 are not.
    QTest::newRow("sizes: both ends")
        << QStringList{"--glob", "*", "--min-size", "4", "--max-size", "5"} << QStringList{leading, plain};
    // Inner.dat has 1000 bytes, so it is found only if 1k means at least that much, and a small k
    // is accepted like a large one. The kind is given because the folder (1000) and the disk
    // (1017) fall into the same range.
    QTest::newRow("sizes: K is 1024")
        << QStringList{"--glob", "*", "--kind", "file", "--min-size", "1000", "--max-size", "1k"}
        << QStringList{inner};
    QTest::newRow("sizes: 1001 is above")
        << QStringList{"--glob", "*", "--min-size", "1001", "--max-size", "1K", "--kind", "file,folder"}
        << QStringList{};
    // --after includes the second it names and --before excludes it, so a range of one second
    // finds exactly the files stamped 05:06:07. The two values also show that a "T" or a space may
    // stand between date and time.
    QTest::newRow("dates: the boundary second") << QStringList{"--glob",   "*",
                                                               "--kind",   "file",
                                                               "--after",  "2021-03-04T05:06:07",
                                                               "--before", "2021-03-04 05:06:08"}
                                                << QStringList{inner, plain};
    QTest::newRow("dates: before is before")
        << QStringList{"--glob", "*", "--before", "2021-03-04T05:06:07"} << QStringList{};
    // A date without a time means the start of that day, so the second date is the first moment no
    // longer included. 4 March to 5 March covers all of the 4th.
    QTest::newRow("dates: a whole day")
        << QStringList{"--glob", "*", "--after", "2021-03-04", "--before", "2021-03-05"}
        << QStringList{inner, plain};
    QTest::newRow("kind: folder") << QStringList{"--glob", "*", "--kind", "folder"}
                                  << QStringList{"Backup\tSub, folder\tfolder\t1000\tSub, folder"};
    QTest::newRow("kind: disk") << QStringList{"--glob", "*", "--kind", "disk"}
                                << QStringList{"Backup\t\tdisk\t1017\tBackup"};
    // Extensions may be written with a dot or as "*.zip", and in any case. The text "e" alone
    // would also find other names, such as those ending in "name.txt"; the extension narrows them
    // to Inner.dat.
    QTest::newRow("extensions") << QStringList{"e", "--ext", ".DAT,*.zip"} << QStringList{inner};
    // Two spaces in a row must not count as an empty extension between them.
    QTest::newRow("extensions split by spaces")
        << QStringList{"--glob", "[pi]*", "--ext", "txt  dat"} << QStringList{inner, plain};
    QTest::newRow("one disk") << QStringList{"inner", "--disk", "Backup"} << QStringList{inner};
    QTest::newRow("has a note: none has") << QStringList{"inner", "--has-note"} << QStringList{};
}

void TestCommandLine::search()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, lines);
    const Run r = run(QStringList{"search"} + args);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    QStringList got = QString::fromUtf8(r.out).split('\n');
    // Every result ends with a line break, so the last piece after splitting is empty. This checks
    // that the output is not cut off in its last line; with no results that empty piece is all
    // there is, and `got` ends up empty.
    QCOMPARE(got.takeLast(), QString());
    // The order in which results arrive is not part of what is tested, so both sides are compared
    // sorted.
    got.sort();
    QCOMPARE(got, lines);
}

void TestCommandLine::searchJson()
{
    const Run r = run({"search", ".txt", "--json"});
    QCOMPARE(r.exitCode, 0);
    // Each line has to be a JSON object of its own. The name with a line break tests this: if the
    // break were not escaped, the split would cut its object in two and neither half would parse.
    QList<QByteArray> lines = r.out.split('\n');
    QCOMPARE(lines.takeLast(), QByteArray());
    QMap<QString, QJsonObject> byPath;
    for (const QByteArray& line : lines) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        QVERIFY2(error.error == QJsonParseError::NoError, line.constData());
        byPath.insert(doc.object().value("path").toString(), doc.object());
    }
    // QMap hands out its keys sorted, so the order here is that of the characters' codes: the
    // space first, Cyrillic last. Inner.dat is missing because its name lacks ".txt".
    QCOMPARE(byPath.keys(),
             (QStringList{" leading space.txt", "comma,name.txt", "line\nbreak.txt", "plain.txt",
                          "quote\"name.txt", "tab\tname.txt", QString::fromUtf8("Данные.txt")}));
    const QJsonObject plain = byPath.value("plain.txt");
    QCOMPARE(plain.value("disk").toString(), QString("Backup"));
    QCOMPARE(plain.value("kind").toString(), QString("file"));
    QCOMPARE(plain.value("size").toInteger(), 5);
    // The remark is the text that matched. Here the name did, so it repeats the name;
    // searchMediaDetails_data() has a case where it differs.
    QCOMPARE(plain.value("remark").toString(), QString("plain.txt"));
}

void TestCommandLine::searchArchiveEntries_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("lines"); // sorted
    // An archive counts as a folder in the path, at each level of nesting. The path leads through
    // photos.zip and the folder 2019 to the entry.
    const QString top = "Packed\tpics/photos.zip/2019/x\\tone.jpg\tfile\t300\tx\\tone.jpg";
    const QString deep = "Packed\tpics/photos.zip/2019/inner.zip/x deep.txt\tfile\t5\tx deep.txt";
    // The entry's name is shown as it is stored, so ".." stays a piece of text in the path and is
    // not resolved against the archive's folder.
    const QString climb = "Packed\ttop.7z/../x\tfile\t1\t../x";
    const QString dir = "Packed\ttop.7z/x dir\tfolder\t0\tx dir";
    QTest::newRow("every level, a tab escaped") << QStringList{"x"} << QStringList{deep, top, climb, dir};
    QTest::newRow("kind file takes file entries")
        << QStringList{"x", "--kind", "file"} << QStringList{deep, top, climb};
    QTest::newRow("kind folder takes folder entries")
        << QStringList{"x", "--kind", "folder"} << QStringList{dir};
    const QString inner = "Packed\tpics/photos.zip/2019/inner.zip\tfile\t99\tinner.zip";
    // 5 and 300 are the sizes of the smallest and largest entry that must appear, so both limits
    // are hit exactly; "../x" with 1 byte drops out. The archive files themselves (100 and 70
    // bytes) are files of the disk and are found along with their entries.
    QTest::newRow("sizes: both ends")
        << QStringList{"--glob", "*", "--kind", "file", "--min-size", "5", "--max-size", "300"}
        << QStringList{"Packed\tpics/photos.zip\tfile\t100\tphotos.zip", inner, deep, top,
                       "Packed\ttop.7z\tfile\t70\ttop.7z"};
    QTest::newRow("nested archive") << QStringList{"--glob", "inner.*"} << QStringList{inner};
}

void TestCommandLine::searchArchiveEntries()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, lines);
    // Made anew for each row under the same name and removed at the end. A folder still there from
    // the row before would already hold a disk "Packed" and an index file, and the first pass
    // would no longer start from the content files.
    const QString data = makeArchiveCatalogue(m_root);
    QVERIFY(!data.isEmpty());
    // Twice: from the content files, then from the index file the first run wrote.
    for (int pass = 0; pass < 2; ++pass) {
        const Run r = runOn(data, QStringList{"search"} + args);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.isEmpty(), r.err.constData());
        QStringList got = QString::fromUtf8(r.out).split('\n');
        QCOMPARE(got.takeLast(), QString());
        got.sort();
        QCOMPARE(got, lines);
    }
    QDir(data).removeRecursively();
}

void TestCommandLine::searchMediaDetails_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("lines"); // sorted
    const QString photo = "Shots\ta.jpg\tfile\t10\ta.jpg";
    const QString song = "Shots\tb.mp3\tfile\t20\tb.mp3";
    const QString clip = "Shots\tc.mp4\tfile\t30\tc.mp4";
    // The photo is found by its camera model, so its last field shows "X100V" and not the file's
    // name. The second file is found by name and repeats it.
    QTest::newRow("a detail's text is the remark")
        << QStringList{"x100"}
        << QStringList{"Shots\ta.jpg\tfile\t10\tX100V", "Shots\tnotes x100.txt\tfile\t1\tnotes x100.txt"};
    // A media filter is enough for a search: no text is needed. The letters' case is reversed
    // against the stored name to check that case is ignored beyond ASCII too.
    QTest::newRow("Cyrillic artist, no text")
        << QStringList{"--artist", QString::fromUtf8("кИНО")} << QStringList{song};
    QTest::newRow("kinds") << QStringList{"--kind", "photo,video"} << QStringList{photo, clip};
    // "." is in every name, so the kinds alone decide. "file" together with "audio" finds just the
    // song: the media kind narrows the files and is not added to them, or notes x100.txt would be
    // here.
    QTest::newRow("media kind with file") << QStringList{".", "--kind", "file,audio"} << QStringList{song};
    QTest::newRow("camera, not a name") << QStringList{"--camera", "x100"} << QStringList{photo};
    QTest::newRow("album") << QStringList{"--album", "blood"} << QStringList{song};
    // The photo was taken in the last second of 31 December and the clip in the first of 1
    // January. Asking from the 31st on must include that whole day, and the next row, before 1
    // January, must leave the clip out.
    QTest::newRow("taken after, on the day")
        << QStringList{"--taken-after", "2019-12-31"} << QStringList{photo, clip};
    QTest::newRow("taken before is the day before")
        << QStringList{"--taken-before", "2020-01-01"} << QStringList{photo};
    QTest::newRow("duration in seconds, on the edge")
        << QStringList{"--min-duration", "90"} << QStringList{song};
    // 1:29.999 is 60000 + 29999 = 89999 ms, exactly the clip's length, so the lower limit is
    // included to the millisecond.
    QTest::newRow("duration as M:SS.mmm, just below")
        << QStringList{"--min-duration", "1:29.999"} << QStringList{song, clip};
    // 3840 is exactly the clip's width and the photo is wider with 6000. One more than 6000 in the
    // next row leaves nothing.
    QTest::newRow("width on the edge") << QStringList{"--min-width", "3840"} << QStringList{photo, clip};
    QTest::newRow("width beyond every file") << QStringList{"--min-width", "6001"} << QStringList{};
}

// Media details searched and filtered from the command line, first from the content files, then
// from the index file the first run wrote.
void TestCommandLine::searchMediaDetails()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, lines);
    // Rebuilt for each row and deleted after it, as the first pass must find no index file from an
    // earlier row.
    const QString data = makeMediaCatalogue(m_root);
    QVERIFY(!data.isEmpty());
    for (int pass = 0; pass < 2; ++pass) {
        const Run r = runOn(data, QStringList{"search"} + args);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.isEmpty(), r.err.constData());
        QStringList got = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
        got.sort();
        QCOMPARE(got, lines);
    }
    QDir(data).removeRecursively();
}

void TestCommandLine::exportCsv()
{
    const QString target = m_root.path() + "/backup.csv";
    const Run r = run({"export", "Backup", "--output", target});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    QVERIFY(r.out.isEmpty());
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    // Standard output carries the same bytes.
    const Run toStdout = run({"export", "Backup"});
    QCOMPARE(toStdout.exitCode, 0);
    // Compared byte for byte, which also covers the CR LF line ends and the absence of any message
    // mixed into the output.
    QCOMPARE(toStdout.out, bytes);

    // The reader in CsvReader.h shares no code with the program, so a mistake in quoting cannot
    // cancel itself out between writing and reading.
    const QList<QStringList> rows = parseCsv(bytes);
    QCOMPARE(rows.value(0), (QStringList{"disk", "path", "name", "kind", "size", "modified", "note"}));
    QMap<QString, QStringList> byPath;
    for (int i = 1; i < rows.size(); ++i) {
        // Seven fields in every row show that commas, quotes and line breaks in names were quoted
        // properly; an unquoted comma in "comma,name.txt" would give eight.
        QCOMPARE(rows[i].size(), 7);
        QCOMPARE(rows[i][0], QString("Backup"));
        QVERIFY2(rows[i][1].endsWith(rows[i][2]), qPrintable(rows[i].join('|')));
        byPath.insert(rows[i][1], rows[i]);
    }
    // The heading, one folder and eight files. byPath alone would not notice a row written twice,
    // because the second would replace the first.
    QCOMPARE(rows.size(), 1 + 1 + 8);
    QCOMPARE(byPath.keys(), (QStringList{" leading space.txt", "Sub, folder", "Sub, folder/Inner.dat",
                                         "comma,name.txt", "line\nbreak.txt", "plain.txt", "quote\"name.txt",
                                         "tab\tname.txt", QString::fromUtf8("Данные.txt")}));
    QCOMPARE(byPath.value("Sub, folder")[3], QString("folder"));
    // The time is local and without a zone, as the file was stamped in initTestCase. The last
    // field is the note, empty here but still present.
    QCOMPARE(byPath.value("Sub, folder/Inner.dat"),
             (QStringList{"Backup", "Sub, folder/Inner.dat", "Inner.dat", "file", "1000",
                          "2021-03-04T05:06:07", ""}));
    QCOMPARE(byPath.value("quote\"name.txt")[4], QString("2"));
    // The folder comes right before what it holds.
    QCOMPARE(rows[1][1], QString("Sub, folder"));
    QCOMPARE(rows[2][1], QString("Sub, folder/Inner.dat"));

    // An unwritable target leaves nothing behind and says so.
    const Run refused = run({"export", "Backup", "--output", m_root.path() + "/no/such/folder/x.csv"});
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.err.count('\n'), 1);
}

void TestCommandLine::refusedInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reason"); // part of the one line on standard error
    const QString source = m_root.path() + "/source";
    QTest::newRow("missing path") << QStringList{"add", m_root.path() + "/absent", "--name", "X"}
                                  << "no folder";
    QTest::newRow("path is a file") << QStringList{"add", source + "/plain.txt", "--name", "X"}
                                    << "no folder";
    QTest::newRow("empty folder") << QStringList{"add", m_root.path() + "/empty", "--name", "X"} << "empty";
    QTest::newRow("empty name") << QStringList{"add", source, "--name", ""} << "must not be empty";
    QTest::newRow("empty path") << QStringList{"add", "", "--name", "X"} << "path must not be empty";
    QTest::newRow("slash in name") << QStringList{"add", source, "--name", "a/b"} << "incorrect";
    QTest::newRow("colon in name") << QStringList{"add", source, "--name", "a:b"} << "incorrect";
    QTest::newRow("device name") << QStringList{"add", source, "--name", "NUL"} << "incorrect";
    QTest::newRow("control character") << QStringList{"add", source, "--name", "a\x01"} << "incorrect";
    QTest::newRow("name too long") << QStringList{"add", source, "--name", QString(244, 'n')} << "incorrect";
    QTest::newRow("name taken") << QStringList{"add", source, "--name", "Backup"} << "already exists";
    QTest::newRow("missing group") << QStringList{"add", source, "--name", "X", "--group", "Nope"}
                                   << "no group";
    // An empty text counts as a value that is refused, with 1, whereas `search` without any text
    // is a wrong command line and ends with 2 in usage_data().
    QTest::newRow("empty search text") << QStringList{"search", ""} << "must not be empty";
    QTest::newRow("missing disk") << QStringList{"export", "Nope"} << "no disk";
    // Disk names are matched exactly when a command asks for one, unlike the text of a search,
    // which finds "Backup" by "backup".
    QTest::newRow("disk name differs in case") << QStringList{"export", "backup"} << "no disk";
}

void TestCommandLine::refusedInput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    // The files and the listing are recorded before the command and compared after it: a refused
    // command must leave neither a content file nor a row behind, even when it is refused late.
    const QStringList before = QDir(m_data + "/Base").entryList(QDir::Files);
    const QString listBefore = listing();
    const Run r = run(args);
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.startsWith("verdalo: ") && r.err.contains(reason.toUtf8()), r.err.constData());
    QCOMPARE(r.err.count('\n'), 1);
    QCOMPARE(QDir(m_data + "/Base").entryList(QDir::Files), before);
    QCOMPARE(listing(), listBefore);
}

void TestCommandLine::lockedCatalogue_data()
{
    // In SQLite an exclusive transaction keeps readers out as well, while an immediate one only
    // reserves the right to write. Reading commands must therefore fail under the first and work
    // under the second.
    QTest::addColumn<QString>("lock"); // the transaction another connection holds
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    const QString source = m_root.path() + "/source";
    QTest::newRow("exclusive, list") << "EXCLUSIVE" << QStringList{"list"} << 1;
    QTest::newRow("exclusive, search") << "EXCLUSIVE" << QStringList{"search", "a"} << 1;
    QTest::newRow("exclusive, export") << "EXCLUSIVE" << QStringList{"export", "Backup"} << 1;
    QTest::newRow("exclusive, add") << "EXCLUSIVE" << QStringList{"add", source, "--name", "Locked"} << 1;
    QTest::newRow("immediate, add") << "IMMEDIATE" << QStringList{"add", source, "--name", "Locked"} << 1;
    // A pending write keeps the catalogue readable.
    QTest::newRow("immediate, list") << "IMMEDIATE" << QStringList{"list"} << 0;
}

void TestCommandLine::lockedCatalogue()
{
    QFETCH(QString, lock);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    const QString catalogue = m_data + "/Base/Verdalo.db_";
    QFile before(catalogue);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray bytesBefore = before.readAll();
    // Closed before SQLite opens the file. On POSIX systems closing any descriptor of a file drops
    // all locks the process holds on it, so a close during the transaction would release the lock
    // under test. The second reading waits until after sqlite3_close for the same reason.
    before.close();
    const QString listBefore = listing();

    sqlite3* db = nullptr;
    // A connection in this process stands in for the other program. The file is opened without
    // leave to create it, so a wrong path fails here instead of making a new empty catalogue.
    QCOMPARE(sqlite3_open_v2(catalogue.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, ("BEGIN " + lock + ";").toUtf8().constData(), nullptr, nullptr, nullptr),
             SQLITE_OK);
    QElapsedTimer timer;
    timer.start();
    const Run r = run(args);
    const qint64 took = timer.elapsed();
    // The lock is released before anything is checked, since a failed check leaves the function
    // and would keep the catalogue locked for the tests that follow.
    sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    QCOMPARE(r.exitCode, exitCode);
    if (exitCode == 1) {
        QVERIFY2(r.err.contains("is locked by another program"), r.err.constData());
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(r.out.isEmpty());
        // It waited for the lock before giving up.
        QVERIFY2(took >= 1500, qPrintable(QString::number(took)));
    }
    // Nothing changed: no row, no content file, the catalogue's bytes as they were.
    QVERIFY(!QFile::exists(m_data + "/Base/Locked.db"));
    QVERIFY(before.open(QIODevice::ReadOnly));
    QCOMPARE(before.readAll(), bytesBefore);
    QCOMPARE(listing(), listBefore);
}

void TestCommandLine::beside_a_window()
{
    // A catalogue held open by this process, as the window holds it, while the command line adds a
    // disk: both keep adding without taking each other's ids.
    vdBase::Base base(m_data + "/Base/");
    QVERIFY(base.isOpen());
    vdEngine::Engine engine(base);
    // "Backup" is still the only disk in m_data, so this also guards the order of the slots. The
    // engine has now read the catalogue; the row added next by the program comes in behind its
    // back.
    QCOMPARE(engine.diskCount(), 1);

    QCOMPARE(run({"add", m_source, "--name", "From script"}).exitCode, 0);

    vdEngine::IDiskSaver* saver = engine.createDiskSaver();
    {
        // The scan fills the saver while this function waits, at most a minute. The block ends the
        // scanner's life before the saver is handed to applyScan, so nothing uses the saver from
        // two sides.
        CFolderScaner scanner(saver, m_source);
        scanner.start();
        QVERIFY(scanner.wait(60000));
    }
    vdEngine::IDiskItem* disk = engine.createDisk();
    disk->setName("From window");
    engine.applyScan(disk, &saver);
    // The id has to be one the program has not just taken for "From script", although this engine
    // was opened before that row existed.
    QVERIFY(engine.addRootDisk(disk) >= 0);

    const QString l = listing();
    QVERIFY2(l.contains("disk\tFrom script\t") && l.contains("disk\tFrom window\t") &&
                 l.contains("disk\tBackup\t"),
             qPrintable(l));
    // A row in the listing does not show that the content is there. The exports read each disk's
    // content file, so they would fail or lack this path if one add had spoilt the other's.
    QVERIFY(run({"export", "From window"}).out.contains("Sub, folder/Inner.dat"));
    QVERIFY(run({"export", "From script"}).out.contains("Sub, folder/Inner.dat"));
}

void TestCommandLine::groups()
{
    // Groups are made in the window; here by the engine, one with a "/" in its name.
    {
        vdBase::Base base(m_data + "/Base/");
        vdEngine::Engine engine(base);
        vdEngine::IGroupItem* music = engine.createGroup();
        music->setName("Music");
        QVERIFY(engine.addRootGroup(music) >= 0);
        // "Rock/Pop" stands beside a group "Rock", so the path Music/Rock/Pop could also be read
        // as a group "Pop" in "Rock". The program must find the group whose name holds the slash.
        vdEngine::IGroupItem* rockPop = engine.createGroup();
        rockPop->setName("Rock/Pop");
        QVERIFY(engine.addGroup(music, rockPop) >= 0);
        vdEngine::IGroupItem* rock = engine.createGroup();
        rock->setName("Rock");
        QVERIFY(engine.addGroup(music, rock) >= 0);
    }
    QCOMPARE(run({"add", m_source, "--name", "Album", "--group", "Music/Rock/Pop"}).exitCode, 0);
    // A slash at either end of a group's path is ignored. The disk must land in "Rock" and not in
    // its sibling.
    QCOMPARE(run({"add", m_source, "--name", "Single", "--group", "/Music/Rock/"}).exitCode, 0);

    // Two sub-groups and no disk directly inside, but the bytes cover all levels: 2 x 1017 = 2034.
    QVERIFY(run({"list"}).out.contains("group\tMusic\t2\t0\t2034\n"));
    QCOMPARE(run({"list", "Music"}).out,
             QByteArray("group\tRock\t0\t1\t1017\ngroup\tRock/Pop\t0\t1\t1017\n"));
    QCOMPARE(run({"list", "Music/Rock/Pop"}).out, QByteArray("disk\tAlbum\t1\t8\t1017\n"));
    QCOMPARE(run({"list", "Music/Rock"}).out, QByteArray("disk\tSingle\t1\t8\t1017\n"));
    QCOMPARE(run({"list", "Music/Jazz"}).exitCode, 1);
    QCOMPARE(run({"list", "music"}).exitCode, 1); // names are matched exactly

    // A search in a group takes its sub-groups, not a sibling whose name begins alike.
    auto disks = [this](const QStringList& args) {
        // Each disk made from the source folder holds one file that matches, Inner.dat, so the
        // disks found appear once each and their names alone tell where the search went.
        const Run r = run(QStringList{"search", "--glob", "*.dat"} + args);
        QStringList found;
        for (const QByteArray& line : r.out.split('\n'))
            found << QString::fromUtf8(line.left(line.indexOf('\t')));
        found.removeAll(QString());
        found.sort();
        // The exit code and the disks are joined into one text, so a single comparison covers
        // both: "1: " means refused, with no result printed.
        return QStringLiteral("%1: %2").arg(r.exitCode).arg(found.join(','));
    };
    QCOMPARE(disks({"--in", "Music"}), QString("0: Album,Single"));
    QCOMPARE(disks({"--in", "/Music/Rock"}), QString("0: Single"));
    QCOMPARE(disks({"--in", "Music/Rock/Pop"}), QString("0: Album"));
    QCOMPARE(disks({"--disk", "Album"}), QString("0: Album"));
    QCOMPARE(disks({"--in", "Music/Jazz"}), QString("1: "));
    QCOMPARE(disks({"--disk", "album"}), QString("1: "));
}

void TestCommandLine::addFolderOfOneKind_data()
{
    QTest::addColumn<bool>("folders");
    QTest::newRow("only files") << false;
    QTest::newRow("only folders") << true;
}

void TestCommandLine::addFolderOfOneKind()
{
    QFETCH(bool, folders);
    const QString name = folders ? "OnlyFolders" : "OnlyFiles";
    const QString source = m_root.path() + "/" + name;
    QVERIFY(QDir().mkpath(source));
    for (const char* entry : {"a", "b"}) {
        if (folders)
            QVERIFY(QDir().mkpath(source + "/" + entry));
        else
            writeFile(source + "/" + entry, "xy");
    }
    const Run added = run({"add", source, "--name", name});
    QCOMPARE(added.exitCode, 0);
    QVERIFY2(added.err.isEmpty(), added.err.constData());
    // Two empty folders give 2, 0 and 0; two files of two bytes give 0, 2 and 4. A scan has to end
    // well when either kind is missing altogether.
    const QByteArray line = "disk\t" + name.toUtf8() + (folders ? "\t2\t0\t0\n" : "\t0\t2\t4\n");
    QCOMPARE(added.out, line);
    QVERIFY(run({"list"}).out.contains(line));
}

void TestCommandLine::addPathThatIsNotUtf8()
{
    // The folder's name holds bytes that are not UTF-8; the shell hands them over as they are.
    const QByteArray folder = QFile::encodeName(m_root.path()) + "/odd-\xff\xe9";
    // Made with system calls on raw bytes, since a path held as a QString is encoded anew on its
    // way to the system and could not carry these two bytes as they are.
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    const int file = ::open((folder + "/inside.txt").constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(file >= 0);
    QCOMPARE(::write(file, "abc", 3), 3);
    ::close(file);

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", m_root.path() + "/config");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    process.setProcessEnvironment(env);
    // QProcess takes its arguments as QString too, so the shell builds the path: printf turns the
    // octal \0377 and \0351 into the bytes ff and e9. $0 is the program, $1 the path still in
    // escapes and $2 the data folder. exec puts the program in the shell's place, so the exit code
    // read below is its own.
    process.start("/bin/sh", {"-c", "exec \"$0\" add \"$(printf '%b' \"$1\")\" --name Odd --data \"$2\"",
                              m_program, m_root.path() + "/odd-\\0377\\0351", m_data});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(process.readAllStandardOutput(), QByteArray("disk\tOdd\t0\t1\t3\n"));
    // The disk keeps the folder's name losslessly.
    const QByteArray csv = run({"export", "Odd"}).out;
    QVERIFY2(csv.contains("inside.txt"), csv.constData());
}

void TestCommandLine::addWithUnreadableFolders()
{
    // Root reads files and folders whatever their permission bits say, so the refusals expected
    // here can be seen only as an ordinary user.
    VERDALO_NEEDS_UNPRIVILEGED();
    // Three folders cannot be read: the disk is saved with the rest, the status is success, and
    // standard error says how many were left out.
    const QString source = m_root.path() + "/partly";
    QVERIFY(QDir().mkpath(source + "/closed/inner"));
    QVERIFY(QDir().mkpath(source + "/listed/sub"));
    writeFile(source + "/seen.txt", "12");
    // Without the read permission "closed" can be entered but not listed, so "inner" stays
    // unknown. "listed" below is the opposite: its names can be read, but nothing in it can be
    // reached.
    QVERIFY(QFile::setPermissions(source + "/closed", QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QVERIFY(QFile::setPermissions(source + "/listed", QFileDevice::ReadOwner));
    const Run added = run({"add", source, "--name", "Partly"});
    // The permissions are given back before the first check, because a failed check leaves the
    // function and the temporary folder could then not be emptied.
    QVERIFY(QFile::setPermissions(source + "/closed",
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QVERIFY(QFile::setPermissions(source + "/listed",
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QCOMPARE(added.exitCode, 0);
    // The three folders are closed, listed and listed/sub. closed/inner is not among them, as
    // nothing can tell that it exists.
    QCOMPARE(added.out, QByteArray("disk\tPartly\t3\t1\t2\n"));
    QCOMPARE(added.err,
             QByteArray("verdalo: 3 folders could not be read; the disk is saved without what they hold\n"));
    // A folder that cannot be read at all is no disk.
    QVERIFY(QFile::setPermissions(source + "/closed", QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const Run refused = run({"add", source + "/closed", "--name", "Closed"});
    QVERIFY(QFile::setPermissions(source + "/closed",
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains("cannot be read"), refused.err.constData());
}

Run TestCommandLine::runOn(const QString& data, const QStringList& args, qint64 fileSizeLimit)
{
    // Any negative limit means none; 0 would be a real limit that allows no byte.
    if (fileSizeLimit < 0)
        return runIn(data, args);
    // A full device: writes past the limit fail with EFBIG instead of ending the process.
    return runIn(data, args, [fileSizeLimit](QProcess& process) {
        // This runs in the child after the fork and before the program is started, so the test's
        // own process keeps its limits. An ignored signal and a resource limit both survive the
        // start of the new program, which a signal handler would not.
        process.setChildProcessModifier([fileSizeLimit] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    });
}

QString TestCommandLine::newDataFolder(const QString& name)
{
    const QString data = m_root.path() + "/" + name;
    if (!QDir().mkpath(data + "/Base"))
        return QString();
    // The name must not be in use: a folder left from an earlier row already holds a disk
    // "Backup", the add would be refused and the result would be empty.
    return runOn(data, {"add", m_source, "--name", "Backup"}).exitCode == 0 ? data : QString();
}

// The content files of a Base folder by disk name, and the disks `list` shows.
static QStringList contentFileNames(const QString& base)
{
    // The filter has to match the whole name, so the catalogue Verdalo.db_ is not among the
    // results. Hidden and special files are asked for as well, so that a stray one shows up.
    QStringList names = QDir(base).entryList({"*.db"}, QDir::Files | QDir::Hidden | QDir::System);
    for (QString& name : names)
        name.chop(3);
    names.sort();
    return names;
}

static QStringList listedDisks(const QByteArray& listing)
{
    QStringList names;
    for (const QByteArray& line : listing.split('\n')) {
        // Lines of groups are passed over, so only disks directly at the listed level are
        // returned. Sorting makes the result comparable with contentFileNames().
        if (line.startsWith("disk\t"))
            names << QString::fromUtf8(line.split('\t').value(1));
    }
    names.sort();
    return names;
}

void TestCommandLine::addsBesideOtherCommands()
{
    // Two scripts add disks at once while a third lists and searches: neither add refuses the other,
    // no opening meanwhile takes a file of an add still at work, and every row has its file.
    const QString data = newDataFolder("busy");
    QVERIFY(!data.isEmpty());
    constexpr int addsEach = 6;
    std::atomic_int adding{2};
    std::atomic_int failures{0};
    // One list for each thread, so neither has to wait for the other. They are read only after
    // both threads have ended.
    QStringList errors[2];
    // The thread only counts and notes failures. The checks stand in the test's own thread, after
    // the joins. runOn() can be shared because it reads nothing but members set in initTestCase.
    auto adder = [&](int which) {
        for (int i = 0; i < addsEach; ++i) {
            const QString name = QStringLiteral("%1-%2").arg(which ? "B" : "A").arg(i);
            const Run r = runOn(data, {"add", m_source, "--name", name});
            if (r.exitCode != 0) {
                ++failures;
                errors[which] << name + ": " + QString::fromUtf8(r.err);
            }
        }
        --adding;
    };
    std::atomic_int readerFailures{0};
    int reads = 0;
    std::thread first(adder, 0);
    std::thread second(adder, 1);
    // Reads go on as long as either thread is adding, and at least twice, so that the check on the
    // readers does not pass without a reading.
    while (adding > 0 || reads < 2) {
        const Run listed = runOn(data, {"list"});
        const Run searched = runOn(data, {"search", "Inner"});
        if (listed.exitCode != 0 || searched.exitCode != 0)
            ++readerFailures;
        ++reads;
    }
    // Both threads are joined before the first check. A failed check returns from the function,
    // and destroying a std::thread that is still joinable ends the whole process.
    first.join();
    second.join();
    QVERIFY2(failures == 0, qPrintable((errors[0] + errors[1]).join("; ")));
    QCOMPARE(readerFailures.load(), 0);
    // A window opening now settles what is left; nothing may be.
    {
        vdBase::Base base(data + "/Base/");
        QVERIFY(base.unclaimedContentFiles().isEmpty());
    }
    const QStringList rows = listedDisks(runOn(data, {"list"}).out);
    // "Backup" and six disks from each of the two threads, 13 in all.
    QCOMPARE(rows.size(), 1 + 2 * addsEach);
    // Equal lists mean that each row has its file and each file its row; the next check adds that
    // no temporary file of an add is left.
    QCOMPARE(contentFileNames(data + "/Base"), rows);
    QVERIFY(QDir(data + "/Base").entryList({"*.pending*", "*.saving", "*-journal"}, QDir::Files).isEmpty());
}

void TestCommandLine::catalogueProblemsAreNamed_data()
{
    // What stands at the catalogue's path, and what the one line on standard error must say.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reason");
    // "SOURCE" is a placeholder that catalogueProblemsAreNamed() replaces with the path of the
    // source folder.
    const QStringList commands[] = {
        {"list"}, {"search", "a"}, {"export", "Backup"}, {"add", "SOURCE", "--name", "New"}};
    const QList<QPair<QString, QString>> fixtures = {
        {"not a database", "is not a database"},
        {"zero bytes", "missing or empty"},
        {"no name column", "has no column \"disk.name\""},
        {"no disk table", "has no table \"disk\""},
        {"fifo", "is not a regular file"},
        {"folder", "is not a regular file"},
    };
    for (const auto& [fixture, reason] : fixtures) {
        // Every problem is met by every command, since each opens the catalogue for itself: 6
        // problems by 4 commands less the one left out gives 23 rows.
        for (const QStringList& args : commands) {
            // A new catalogue is made for an add on a 0-byte file, as the window makes one.
            if (fixture == QLatin1String("zero bytes") && args.first() == QLatin1String("add"))
                continue;
            QTest::addRow("%s, %s", qPrintable(fixture), qPrintable(args.first()))
                << fixture << args << reason;
        }
    }
}

void TestCommandLine::catalogueProblemsAreNamed()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    const QString data = newDataFolder("problem");
    QVERIFY(!data.isEmpty());
    const QString catalogue = data + "/Base/Verdalo.db_";
    // These two stay valid databases and only lose a part of their structure, so they are changed
    // by SQL. The others take the catalogue's place with something that is no database.
    if (fixture == QLatin1String("no name column") || fixture == QLatin1String("no disk table")) {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(catalogue.toUtf8().constData(), &db), SQLITE_OK);
        const char* sql = fixture == QLatin1String("no disk table")
                              ? "DROP TABLE [disk];"
                              : "ALTER TABLE [disk] DROP COLUMN [name];";
        QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    } else {
        QVERIFY(QFile::remove(catalogue));
        if (fixture == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(catalogue.toUtf8().constData(), 0644), 0);
        else if (fixture == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(catalogue));
        else
            writeFile(catalogue,
                      fixture == QLatin1String("zero bytes") ? QByteArray() : QByteArray(4096, 'x'));
    }
    const QFileInfo before(catalogue);
    // The bytes are read from regular files only: opening the FIFO for reading would block here
    // until somebody wrote to it.
    const QByteArray bytesBefore = before.isFile() ? [&] {
        QFile f(catalogue);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
    }() : QByteArray();
    const QStringList filesBefore = QDir(data + "/Base").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    args.replaceInStrings("SOURCE", m_source);

    const Run r = runOn(data, args);
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.isEmpty());
    // The full path is asked for, so that the message tells which file is meant when a user has
    // several data folders.
    QVERIFY2(r.err.startsWith("verdalo: ") && r.err.contains(reason.toUtf8()) &&
                 r.err.contains(QDir::toNativeSeparators(catalogue).toUtf8()),
             r.err.constData());
    QCOMPARE(r.err.count('\n'), 1);
    // Read, never written: the file's bytes and the folder's entries as they were.
    if (before.isFile()) {
        QFile f(catalogue);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytesBefore);
    }
    QCOMPARE(QDir(data + "/Base").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), filesBefore);
    // The next row makes its folder under the same name.
    QVERIFY(QDir(data).removeRecursively());
}

void TestCommandLine::strayFileIsNamed()
{
    // A file no disk row names holds the content file's place: the add says which file is in the way.
    const QString data = newDataFolder("stray");
    QVERIFY(!data.isEmpty());
    const QString stray = data + "/Base/Stray.db";
    writeFile(stray, "not mine");
    const Run r = runOn(data, {"add", m_source, "--name", "Stray"});
    QCOMPARE(r.exitCode, 1);
    // No disk is called "Stray", so the usual message about a name already taken would send the
    // user looking for a disk that does not exist.
    QVERIFY2(r.err.contains("is in the way") && r.err.contains(QDir::toNativeSeparators(stray).toUtf8()) &&
                 !r.err.contains("already exists"),
             r.err.constData());
    // A disk of that name really existing is said so.
    const Run taken = runOn(data, {"add", m_source, "--name", "Backup"});
    QVERIFY2(taken.exitCode == 1 && taken.err.contains("a disk named Backup already exists"),
             taken.err.constData());
    QCOMPARE(listedDisks(runOn(data, {"list"}).out), QStringList{"Backup"});
}

void TestCommandLine::unusableContentFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("fifo") << "fifo"
                          << "not a regular file";
    QTest::newRow("folder") << "folder"
                            << "not a regular file";
    QTest::newRow("link") << "link"
                          << "not a regular file";
    QTest::newRow("missing") << "missing"
                             << "missing";
}

void TestCommandLine::unusableContentFile()
{
    // Nothing blocks on a FIFO; the disk reads as damaged, with the reason.
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString data = newDataFolder("unusable");
    QVERIFY(!data.isEmpty());
    const QString content = data + "/Base/Backup.db";
    // The real content is moved aside, not deleted, so that the "link" row points to a file that
    // reads well: the link itself must be the reason for the refusal. For "missing" nothing is put
    // in its place.
    QVERIFY(QFile::rename(content, data + "/Base/elsewhere"));
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(content.toUtf8().constData(), 0644), 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(content));
    else if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(data + "/Base/elsewhere", content));
    // If the program did wait on the FIFO, runProgram() would kill it after a minute and report
    // -1, so a hang shows here as a wrong exit code.
    const Run exported = runOn(data, {"export", "Backup"});
    QCOMPARE(exported.exitCode, 1);
    QVERIFY2(exported.err.contains("the disk Backup cannot be read") &&
                 exported.err.contains(reason.toUtf8()),
             exported.err.constData());
    // The disk is left out of the search, and the search says so.
    const Run searched = runOn(data, {"search", "Inner"});
    QCOMPARE(searched.exitCode, 3);
    QVERIFY(searched.out.isEmpty());
    // `list` takes its figures from the catalogue, so a disk whose content cannot be read is still
    // shown.
    QCOMPARE(listedDisks(runOn(data, {"list"}).out), QStringList{"Backup"});
    QVERIFY(QDir(data).removeRecursively());
}

void TestCommandLine::fullDeviceLeavesNothing()
{
    // A source big enough that its content file outgrows a limit the catalogue stays under.
    const QString source = m_root.path() + "/many";
    QVERIFY(QDir().mkpath(source));
    for (int i = 0; i < 400; ++i)
        writeFile(source + QStringLiteral("/a rather long file name to fill pages %1.txt").arg(i), "x");
    const QString data = newDataFolder("full");
    QVERIFY(!data.isEmpty());
    const QStringList before =
        QDir(data + "/Base").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // The limit applies to each file by itself. It is counted from the catalogue's present size,
    // as a lower one would already stop writes to the catalogue and the test would meet another
    // failure than the one it is after.
    const qint64 catalogueSize = QFileInfo(data + "/Base/Verdalo.db_").size();
    const Run r = runOn(data, {"add", source, "--name", "Many"}, catalogueSize + 16384);
    QCOMPARE(r.exitCode, 1);
    // The rows are written as the scan runs, so the scan is what could not be written.
    QVERIFY2(r.err.startsWith("verdalo: could not write the scan to ") && r.err.contains("/Base: ") &&
                 r.err.contains("File too large"),
             r.err.constData());
    QCOMPARE(r.err.count('\n'), 1);
    // Hidden files are compared too, so a partly written content file or a journal left behind
    // would be noticed.
    QCOMPARE(QDir(data + "/Base").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    QCOMPARE(listedDisks(runOn(data, {"list"}).out), QStringList{"Backup"});
    // Without the limit the same add goes through.
    QCOMPARE(runOn(data, {"add", source, "--name", "Many"}).exitCode, 0);
}

void TestCommandLine::permissionRefusals()
{
    VERDALO_NEEDS_UNPRIVILEGED();
    const QString data = newDataFolder("denied");
    QVERIFY(!data.isEmpty());
    const QString base = data + "/Base";
    const QString catalogue = base + "/Verdalo.db_";
    auto entries = [&base] {
        return QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    };
    const QStringList before = entries();

    // An unreadable content file: the export names the disk and the system's reason.
    QVERIFY(QFile::setPermissions(base + "/Backup.db", QFileDevice::WriteOwner));
    const Run exported = runOn(data, {"export", "Backup"});
    QCOMPARE(exported.exitCode, 1);
    QVERIFY2(exported.err.contains("the disk Backup cannot be read") &&
                 exported.err.contains("Permission denied"),
             exported.err.constData());
    // Given back before the next case, so that the refusals below can come only from the catalogue
    // or the folder.
    QVERIFY(QFile::setPermissions(base + "/Backup.db", QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    // A write-protected catalogue: listed as ever, an add refused with the reason, nothing changed.
    QVERIFY(QFile::setPermissions(catalogue, QFileDevice::ReadOwner));
    QCOMPARE(listedDisks(runOn(data, {"list"}).out), QStringList{"Backup"});
    Run added = runOn(data, {"add", m_source, "--name", "New"});
    QCOMPARE(added.exitCode, 1);
    QVERIFY2(added.err.contains("cannot be written"), added.err.constData());
    QCOMPARE(entries(), before);
    QVERIFY(QFile::setPermissions(catalogue, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    // A read-only Base folder: the same.
    QVERIFY(QFile::setPermissions(base, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Base can still be listed and entered but takes no new file. Reading must go on working,
    // which it would not if `list` needed to create a file there.
    QCOMPARE(listedDisks(runOn(data, {"list"}).out), QStringList{"Backup"});
    added = runOn(data, {"add", m_source, "--name", "New"});
    QCOMPARE(added.exitCode, 1);
    QVERIFY2(added.err.contains("cannot be written"), added.err.constData());
    QCOMPARE(entries(), before);
    // Without the write permission the temporary folder could not be cleared at the end.
    QVERIFY(QFile::setPermissions(base,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

void TestCommandLine::routing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("commandLine"); // false: the window
    QTest::newRow("nothing") << QStringList{} << false;
    // "offscreen" belongs to the option before it and must not be taken for a command, or the
    // window would not open.
    QTest::newRow("Qt option with its value") << QStringList{"-platform", "offscreen"} << false;
    QTest::newRow("Qt option with =") << QStringList{"-style=fusion"} << false;
    QTest::newRow("Qt options alone") << QStringList{"-reverse", "-widgetcount"} << false;
    QTest::newRow("command") << QStringList{"list"} << true;
    QTest::newRow("our option") << QStringList{"--data", "x"} << true;
    // Not an option Qt knows, so it goes to the command line, where usage_data() expects it to be
    // refused with a message instead of a window opening as if nothing had been typed.
    QTest::newRow("command with one dash") << QStringList{"-list"} << true;
    QTest::newRow("short help") << QStringList{"-h"} << true;
    QTest::newRow("command after a Qt option") << QStringList{"-platform", "offscreen", "list"} << true;
    QTest::newRow("unknown option after a Qt option") << QStringList{"-reverse", "-frobnicate"} << true;
}

void TestCommandLine::routing()
{
    QFETCH(QStringList, args);
    QFETCH(bool, commandLine);
    QList<QByteArray> bytes{"verdalo"};
    for (const QString& arg : args)
        bytes << arg.toUtf8();
    // The pointers lead into the arrays in `bytes`, so that list is filled completely first and
    // stays unchanged until isWanted() has returned.
    QList<char*> argv;
    for (QByteArray& b : bytes)
        argv << b.data();
    QCOMPARE(CommandLine::isWanted(int(argv.size()), argv.data()), commandLine);
}

void TestCommandLine::damagedGroups_data()
{
    // SQL run on the catalogue of makeCatalogue, and the names and bytes `list` shows at the root.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("rootList");
    // "Top" holds 1 + 10 + 100 bytes over its three levels. Damage that adds no row at the root
    // must leave these two lines as they are.
    const QStringList plain{"Top:111", "Loose:1000"};
    // A row that puts "Top" (its id) below the group named.
    auto topBelow = [](const char* group) {
        // Three steps: the table loses its key so that ids may repeat, the group named counts one
        // more child, and a copy of Top's row is put below it under the same id. Top is then both
        // above that group and beneath it: with "Deep" the way down runs Top, Sub, Deep and back
        // to Top.
        return QString(groupsWithoutKey) +
               QString("UPDATE [group] SET [groupsCount] = [groupsCount] + 1 WHERE [name] = '%1';"
                       "INSERT INTO [group] SELECT [id], (SELECT [id] FROM [group] WHERE [name] = '%1'), "
                       "'Top again', [note], [groupsCount], [disksCount] FROM [group] WHERE [name] = 'Top';")
                   .arg(group);
    };
    QTest::newRow("cycle of 1: a group its own child") << topBelow("Top") << plain;
    QTest::newRow("cycle of 2") << topBelow("Sub") << plain;
    QTest::newRow("cycle of 3") << topBelow("Deep") << plain;
    // "Twin" has the id of "Sub" but stands at the root, so what belongs to that id can be reached
    // by two ways. Both lines must show their full bytes: 10 + 100 = 110 for "Twin", and still 111
    // for "Top".
    QTest::newRow("duplicate id at the root")
        << QString(groupsWithoutKey) + "INSERT INTO [group] SELECT [id], -1, 'Twin', [note], [groupsCount], "
                                       "[disksCount] FROM [group] "
                                       "WHERE [name] = 'Sub';"
        << QStringList{"Top:111", "Twin:110", "Loose:1000"};
    // Here the same id appears twice under one parent. Counting both would give "Top" 1 + 110 +
    // 110 = 221; it has to stay 111.
    QTest::newRow("duplicate id beside itself")
        << QString(groupsWithoutKey) +
               "UPDATE [group] SET [groupsCount] = 2 WHERE [name] = 'Top';"
               "INSERT INTO [group] SELECT [id], [parentId], 'Sub twin', [note], [groupsCount], [disksCount] "
               "FROM [group] WHERE [name] = 'Sub';"
        << plain;
}

void TestCommandLine::damagedGroups()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, rootList);
    QTemporaryDir dir;
    const QString data = makeCatalogue(dir);
    QVERIFY(!data.isEmpty());
    // The catalogue is changed while no one has it open: makeCatalogue() has ended and the program
    // has not started yet.
    execSql(data + "/Base/Verdalo.db_", sql);

    // Each command ends, each disk is met once and each group's bytes count each disk once.
    const Run list = runIn(data, {"list"});
    QCOMPARE(list.exitCode, 0);
    QCOMPARE(namesAndSizes(list.out), rootList);
    const Run top = runIn(data, {"list", "Top"});
    QCOMPARE(top.exitCode, 0);
    // The added rows, such as "Top again" and "Sub twin", do not appear: an id already met is not
    // shown a second time.
    QCOMPARE(namesAndSizes(top.out), (QStringList{"Sub:110", "Docs:1"}));

    const Run exported = runIn(data, {"export", "Bottom"});
    QCOMPARE(exported.exitCode, 0);
    const QList<QStringList> rows = parseCsv(exported.out);
    // The heading, the folder "dir" and its file. "Bottom" lies in the innermost group, so
    // reaching it means passing every damaged level.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(2).value(1), QString("dir/file.txt"));

    const Run found = runIn(data, {"search", "file.txt", "--no-disks", "--no-folders"});
    QCOMPARE(found.exitCode, 0);
    QStringList disks;
    for (const QString& line : QString::fromUtf8(found.out).split('\n', Qt::SkipEmptyParts))
        disks << line.section('\t', 0, 0);
    disks.sort();
    // Compared as a list and not as a set, so a disk searched twice would fail the test.
    QCOMPARE(disks, (QStringList{"Bottom", "Docs", "Inner", "Loose"}));
}

void TestCommandLine::groupSizeSaturates_data()
{
    // The bytes of the two disks of one group, and the group's bytes in `list`.
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("second");
    QTest::addColumn<QString>("sum");
    const qint64 top = std::numeric_limits<qint64>::max();
    const qint64 bottom = std::numeric_limits<qint64>::min();
    // The sum is exact up to the limit: (top - 2) + 1 = top - 1. Beyond it the result stays at the
    // limit instead of wrapping round to a negative number, and the last three rows ask the same
    // at the lower end.
    QTest::newRow("just below the largest") << top - 2 << qint64(1) << QString::number(top - 1);
    QTest::newRow("the largest") << top - 1 << qint64(1) << QString::number(top);
    QTest::newRow("past the largest") << top << qint64(1) << QString::number(top);
    QTest::newRow("far past the largest") << top << top << QString::number(top);
    QTest::newRow("just above the smallest") << bottom + 2 << qint64(-1) << QString::number(bottom + 1);
    QTest::newRow("the smallest") << bottom + 1 << qint64(-1) << QString::number(bottom);
    QTest::newRow("past the smallest") << bottom << qint64(-1) << QString::number(bottom);
}

void TestCommandLine::groupSizeSaturates()
{
    QFETCH(qint64, first);
    QFETCH(qint64, second);
    QFETCH(QString, sum);
    QTemporaryDir dir;
    const QString data = makeCatalogue(dir);
    QVERIFY(!data.isEmpty());
    // Sizes as an edited or damaged catalogue may hold them; "Top" holds Docs and, below, the rest.
    execSql(data + "/Base/Verdalo.db_", QString("UPDATE [disk] SET [size] = 0; "
                                                "UPDATE [disk] SET [size] = %1 WHERE [name] = 'Docs'; "
                                                "UPDATE [disk] SET [size] = %2 WHERE [name] = 'Bottom';")
                                            .arg(first)
                                            .arg(second));
    // "Docs" lies directly in "Top" and "Bottom" two levels further down, so the two values are
    // added up across groups. Every other disk was set to 0 and does not disturb the sum.
    const Run r = runIn(data, {"list"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(namesAndSizes(r.out), (QStringList{"Top:" + sum, "Loose:0"}));
}

void TestCommandLine::checkDamagedDocs(const QString& data, const QString& reason)
{
    const Run exported = runIn(data, {"export", "Docs"});
    QCOMPARE(exported.exitCode, 1);
    // Not even the heading may be written: a script that reads the output would otherwise take the
    // damaged disk for an empty one.
    QVERIFY2(exported.out.isEmpty(), exported.out.constData());
    QCOMPARE(exported.err.count('\n'), 1);
    QVERIFY2(exported.err.startsWith("verdalo: the disk Docs cannot be read: ") &&
                 exported.err.contains(reason.toUtf8()),
             exported.err.constData());

    const QString target = data + "/docs.csv";
    const Run toFile = runIn(data, {"export", "Docs", "--output", target});
    QCOMPARE(toFile.exitCode, 1);
    // The message names the disk and not the target, since reading failed and not writing. No file
    // is made either, so an earlier step cannot have left an empty one.
    QCOMPARE(toFile.err, exported.err);
    QVERIFY(!QFile::exists(target));

    // The search finds what the other disks hold and names the disk it left out.
    const Run found = runIn(data, {"search", "file.txt", "--no-folders"});
    // 3 tells a script that the results are good but not complete, which neither 0 nor 1 would
    // say.
    QCOMPARE(found.exitCode, 3);
    QStringList disks;
    for (const QString& line : QString::fromUtf8(found.out).split('\n', Qt::SkipEmptyParts))
        disks << line.section('\t', 0, 0);
    disks.sort();
    QCOMPARE(disks, (QStringList{"Bottom", "Inner", "Loose"}));
    QCOMPARE(found.err.count('\n'), 1);
    QVERIFY2(
        found.err.startsWith("verdalo: skipped 1 disks whose content file is missing or damaged: Docs\n"),
        found.err.constData());
}

void TestCommandLine::damagedContent_data()
{
    // What happens to the content file of "Docs", and part of the reason given for it.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing"
                             << "is missing";
    QTest::newRow("0 bytes") << "empty"
                             << "is empty";
    QTest::newRow("cut short") << "cut short"
                               << "cannot be read";
    QTest::newRow("random bytes") << "random bytes"
                                  << "is not a database";
    QTest::newRow("missing table") << "missing table"
                                   << "has no table file";
    QTest::newRow("missing column") << "missing column"
                                    << "has no column folder.name";
    QTest::newRow("a folder in its place") << "folder"
                                           << "is not a regular file";
    QTest::newRow("locked by another program") << "locked"
                                               << "locked";
}

void TestCommandLine::damagedContent()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString data = makeCatalogue(dir);
    QVERIFY(!data.isEmpty());
    const QString path = data + "/Base/Docs.db";
    QFile file(path);
    // Declared out here so that the connection, and with it the lock, lasts until
    // checkDamagedDocs() has returned. Inside the branch it would be closed before the program
    // runs.
    proBase::Connection lock;
    if (damage == "missing") {
        QVERIFY(file.remove());
    } else if (damage == "empty") {
        QVERIFY(file.resize(0));
    } else if (damage == "cut short") {
        // The first half keeps the beginning of a valid database, so the damage is met only while
        // reading on, unlike the random bytes, which are refused as no database at all.
        QVERIFY(file.resize(file.size() / 2));
    } else if (damage == "random bytes") {
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes(int(file.size()), 0);
        // A fixed formula, so every run writes the same bytes. The first is 13 and not the "S"
        // every SQLite file begins with. Opening with ReadWrite keeps the file's length, so only
        // the content is wrong.
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7919 + 13) % 251);
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        file.close();
    } else if (damage == "missing table") {
        execSql(path, "DROP TABLE [file];");
    } else if (damage == "missing column") {
        execSql(path, "ALTER TABLE [folder] DROP COLUMN [name];");
    } else if (damage == "folder") {
        QVERIFY(file.remove());
        QVERIFY(QDir().mkdir(path));
    } else if (damage == "locked") {
        lock = proBase::openConnection(path, SQLITE_OPEN_READWRITE);
        QVERIFY(lock);
        // An exclusive transaction keeps readers out, so the program finds a sound file it cannot
        // read. It must report this like any other unreadable disk.
        QCOMPARE(sqlite3_exec(lock.get(), "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    checkDamagedDocs(data, reason);
}

void TestCommandLine::unreadableContent()
{
    VERDALO_NEEDS_UNPRIVILEGED();
    QTemporaryDir dir;
    const QString data = makeCatalogue(dir);
    QVERIFY(!data.isEmpty());
    QVERIFY(QFile::setPermissions(data + "/Base/Docs.db", QFileDevice::WriteOwner));
    checkDamagedDocs(data, "Permission denied");
}

void TestCommandLine::outputRefused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("output"); // how standard output refuses
    QTest::addColumn<QString>("reason");
    // Every way of writing to standard output is covered, including the help and version texts,
    // which need no catalogue.
    const QList<QStringList> commands{{"list"},
                                      {"list", "Top"},
                                      {"search", "file.txt"},
                                      {"export", "Docs"},
                                      {"add", m_source, "--name", "Added"},
                                      {"--help"},
                                      {"--version"}};
    for (const QStringList& args : commands) {
        // The temporary path is taken out of the row's name, so that a row has the same name in
        // every run and can be chosen by it.
        const QString name = args.join(' ').replace(m_source, "FOLDER");
        QTest::addRow("%s, full device", qPrintable(name)) << args << "full"
                                                           << "No space left on device";
        QTest::addRow("%s, closed pipe", qPrintable(name)) << args << "closed pipe"
                                                           << "Broken pipe";
        // The limit holds for every file the program writes, the catalogue too.
        if (args.first() != "add")
            QTest::addRow("%s, file size limit", qPrintable(name)) << args << "size limit"
                                                                   << "File too large";
    }
}

void TestCommandLine::outputRefused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, output);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString data = makeCatalogue(dir);
    QVERIFY(!data.isEmpty());

    // -1 marks that no pipe was made, which the clean-up after the run asks for.
    int pipeEnds[2] = {-1, -1};
    const QString outFile = dir.path() + "/out.txt";
    Setup setup;
    if (output == "full") {
        // On Linux every write to /dev/full fails as on a device without space.
        setup = [](QProcess& p) { p.setStandardOutputFile("/dev/full"); };
    } else if (output == "closed pipe") {
        // A pipe nobody reads any more; with SIGPIPE ignored, as a shell or a server may leave it,
        // a write fails with EPIPE instead of ending the program.
        QCOMPARE(::pipe2(pipeEnds, O_CLOEXEC), 0);
        ::close(pipeEnds[0]);
        // Both ends are marked to close when a program is started. The copy made by dup2 does not
        // inherit the mark, so the program keeps just its standard output and no end that reads,
        // and the write fails as intended.
        const int writeEnd = pipeEnds[1];
        setup = [writeEnd](QProcess& p) {
            p.setChildProcessModifier([writeEnd] {
                ::signal(SIGPIPE, SIG_IGN);
                ::dup2(writeEnd, STDOUT_FILENO);
            });
        };
    } else {
        // A file that may not grow past a few bytes, with SIGXFSZ ignored: a write fails with EFBIG.
        setup = [outFile](QProcess& p) {
            p.setStandardOutputFile(outFile);
            p.setChildProcessModifier([] {
                ::signal(SIGXFSZ, SIG_IGN);
                // Eight bytes are fewer than any of the commands prints, the version line
                // included. Standard error goes through a pipe, to which the limit does not apply,
                // so the message still arrives whole.
                const rlimit limit{8, 8};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        };
    }
    const Run r = runIn(data, args, setup);
    if (pipeEnds[1] >= 0)
        ::close(pipeEnds[1]);
    // The command itself may have done its work; it still has to report failure, because its
    // result did not reach the reader.
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY2(r.err.startsWith("verdalo: could not write standard output: ") &&
                 r.err.contains(reason.toUtf8()),
             r.err.constData());
}

void TestCommandLine::exportFileRefused()
{
    // The file of --output may not grow past a few hundred bytes, with SIGXFSZ ignored: the
    // write fails with EFBIG, as on a full disk. The disk itself reads well.
    QTemporaryDir dir;
    const QString target = dir.path() + "/backup.csv";
    const Setup limited = [](QProcess& p) {
        p.setChildProcessModifier([] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{200, 200};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    };
    // "Backup" has nine rows and a heading, well over the 200 bytes allowed, so the write has to
    // fail part of the way through.
    const Run r = runIn(m_data, {"export", "Backup", "--output", target}, limited);
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY2(r.err.startsWith("verdalo: could not write " + target.toUtf8() + ": ") &&
                 r.err.contains("File too large"),
             r.err.constData());
    // Nothing is left behind, not even a part.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // Without the limit the same export is whole.
    QCOMPARE(runIn(m_data, {"export", "Backup", "--output", target}).exitCode, 0);
    // Shows that the limit above was in fact too small for this export, so the refusal was not a
    // matter of chance.
    QVERIFY(QFileInfo(target).size() > 200);
}

// A core application is enough: the test opens no window itself, and the program under test runs
// as a process of its own, so no display is needed.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
