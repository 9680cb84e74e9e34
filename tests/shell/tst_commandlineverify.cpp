// The command line's verify through the real executable: one line per file that differs, a byte
// changed behind the same size and date told by the checksum, the summary and the note of a disk
// without checksums on standard error, and the exit status: 0 all as stored, 3 differences, 1
// could not run.
#include "tests/shell/ProgramRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

namespace {

// The one modification time that the tree's files and subfolders get, in local time. The "date
// changed" row spells it out as text in its pattern, so the two must change together.
const QDateTime fixed(QDate(2022, 2, 2), QTime(9, 0, 0));

void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& modified = fixed)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
    // Written out before the time is set: bytes still buffered would reach the file at close and
    // stamp it with the current time.
    QVERIFY(f.flush());
    QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

// Creating or renaming an entry stamps the folder that holds it with the current time; this puts
// each folder below root back to the fixed time. The iterator does not return root itself, so its
// time stays as it is.
void settleFolderTimes(const QString& root)
{
    // utimensat takes the access time first, then the modification time.
    const timespec when[2] = {{fixed.toSecsSinceEpoch(), 0}, {fixed.toSecsSinceEpoch(), 0}};
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(it.next()).constData(), when, 0), 0);
}

void makeTree(const QString& root)
{
    QVERIFY(QDir().mkpath(root + "/docs/old"));
    writeFile(root + "/docs/a.txt", "0123456789");
    writeFile(root + "/docs/old/b.txt", "01234");
    writeFile(root + "/top.bin", QByteArray(100, 'x'));
    // Last, because each file written above has touched its folder's time.
    settleFolderTimes(root);
}

// A byte of the file changed, its times put back as they were.
void flipByteKeepingTimes(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat before;
    QCOMPARE(::stat(native.constData(), &before), 0);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // Flips the lowest bit, so the length stays the same: in "0123456789" the '2' (0x32) becomes
    // '3' (0x33). The file must hold at least three bytes.
    bytes[2] = char(bytes[2] ^ 1);
    // readAll leaves the position at the end; without the seek the write would append and double
    // the size.
    QVERIFY(f.seek(0));
    QCOMPARE(f.write(bytes), bytes.size());
    // Closed before the times are put back, since the flush at close would set a new modification
    // time.
    f.close();
    const timespec times[2] = {before.st_atim, before.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, native.constData(), times, 0), 0);
}

using Change = std::function<void(const QString& root)>;

} // namespace

// Lets QTest carry the function as a data column through addColumn and QFETCH; the macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(Change)

class TestCommandLineVerify : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void linesAndStatus_data();
    void linesAndStatus();
    void refusals_data();
    void refusals();

private:
    Run run(const QStringList& args);
    void addDisk(const QString& source, bool checksums);

    QTemporaryDir m_root;
    QString m_program;
    QString m_data;
    int m_catalogues = 0;
};

// Appends the current catalogue's folder to the arguments, so addDisk must have set m_data first.
Run TestCommandLineVerify::run(const QStringList& args)
{
    return runProgram(m_program, QStringList(args) << "--data" << m_data, m_root.path());
}

void TestCommandLineVerify::addDisk(const QString& source, bool checksums)
{
    // Each call starts a catalogue of its own, data1, data2 and so on, which lets every row use
    // the same disk name.
    m_data = m_root.path() + QStringLiteral("/data%1").arg(++m_catalogues);
    QVERIFY(QDir().mkpath(m_data + "/Base"));
    QStringList args{"add", source, "--name", "Disk"};
    if (checksums)
        args << "--checksums";
    QCOMPARE(run(args).exitCode, 0);
}

void TestCommandLineVerify::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_program = m_root.path() + "/app/verdalo";
    QVERIFY(QDir().mkpath(m_root.path() + "/app"));
    QVERIFY(QFile::copy(VERDALO_EXECUTABLE, m_program));
}

// Each row's change is applied to the source folder after the disk was added. An empty pattern
// demands empty output, and the summary needs to be only a part of standard error.
void TestCommandLineVerify::linesAndStatus_data()
{
    QTest::addColumn<bool>("checksums");
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("expected"); // a pattern for standard output
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("summary");

    const Change none = [](const QString&) {};
    const Change flip = [](const QString& r) { flipByteKeepingTimes(r + "/docs/a.txt"); };
    const QString hex = QStringLiteral("[0-9a-f]{32}");

    // The count covers the three files of makeTree; its two folders are not in it.
    QTest::newRow("as stored") << true << none << QString() << 0
                               << QByteArray("unchanged 3, content changed 0, size or date changed 0, "
                                             "missing 0, new 0, unreadable 0");
    QTest::newRow("byte flipped, times put back")
        << true << flip << "content\tdocs/a\\.txt\t" + hex + " -> " + hex + "\n"
        << 3 << QByteArray("unchanged 2, content changed 1,");
    // With size and date equal and no checksum to compare, the flipped byte goes unnoticed: no
    // line and status 0.
    QTest::newRow("byte flipped, disk without checksums")
        << false << flip << QString() << 0 << QByteArray("this disk has no checksums");
    // One byte more, with writeFile's default time, so only the size differs.
    QTest::newRow("size changed") << true << Change([](const QString& r) {
        writeFile(r + "/docs/a.txt", "0123456789+");
    }) << QStringLiteral("changed\tdocs/a\\.txt\t10 -> 11\n")
                                  << 3 << QByteArray("size or date changed 1,");
    QTest::newRow("date changed") << true << Change([](const QString& r) {
        writeFile(r + "/top.bin", QByteArray(100, 'x'), fixed.addDays(1));
    }) << QStringLiteral("changed\ttop\\.bin\t2022-02-02T09:00:00 -> 2022-02-03T09:00:00\n")
                                  << 3 << QByteArray("size or date changed 1,");
    // A rename is told as two differences, the missing file's line before the new one's.
    QTest::newRow("missing and new") << false << Change([](const QString& r) {
        QVERIFY(QFile::rename(r + "/docs/old/b.txt", r + "/docs/old/c.txt"));
    }) << QStringLiteral("missing\tdocs/old/b\\.txt\t\nnew\tdocs/old/c\\.txt\t\n")
                                     << 3 << QByteArray("missing 1, new 1,");
}

void TestCommandLineVerify::linesAndStatus()
{
    QFETCH(bool, checksums);
    QFETCH(Change, change);
    QFETCH(QString, expected);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, summary);
    // The row's tag names the folder, so no row sees another's tree.
    const QString source = m_root.path() + "/" + QTest::currentDataTag();
    makeTree(source);
    addDisk(source, checksums);
    change(source);
    // The rename in one of the changes stamps its folder; the time is put back so that only the
    // files differ.
    settleFolderTimes(source);

    // The disk's source folder is read when no path is given.
    const Run verified = run({"verify", "Disk"});
    QCOMPARE(verified.exitCode, exitCode);
    // Anchored at both ends, so an extra line fails the row; \z, unlike $, does not let a further
    // newline pass.
    QVERIFY2(QRegularExpression("\\A" + expected + "\\z").match(QString::fromUtf8(verified.out)).hasMatch(),
             verified.out.constData());
    QVERIFY2(verified.err.contains(summary), verified.err.constData());
    // Checked both ways: the note must also be absent when the disk has checksums.
    QCOMPARE(verified.err.contains("this disk has no checksums"), !checksums);
    // Nothing was written: the same answer again.
    QCOMPARE(run({"verify", "Disk", source}).exitCode, exitCode);
}

// Status 2 stands for a command line that is refused as written, 1 for a well-formed one that
// could not be carried out.
void TestCommandLineVerify::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("said");
    QTest::newRow("no disk named") << QStringList{"verify"} << 2 << QByteArray("wrong arguments");
    QTest::newRow("too many arguments")
        << QStringList{"verify", "Disk", "/a", "/b"} << 2 << QByteArray("wrong arguments");
    QTest::newRow("an option of another command")
        << QStringList{"verify", "Disk", "--dry-run"} << 2 << QByteArray("does not go with");
    QTest::newRow("unknown disk") << QStringList{"verify", "Nope"} << 1 << QByteArray("no disk Nope");
    QTest::newRow("missing folder") << QStringList{"verify", "Disk", "/nonexistent/folder"} << 1
                                    << QByteArray("no folder");
    QTest::newRow("not connected") << QStringList{"verify", "Disk"} << 1 << QByteArray("not connected");
    // This row and the one before pass arguments that would otherwise succeed; refusals() picks
    // the damage by the row's tag, so renaming a tag there means renaming it here.
    QTest::newRow("content file gone") << QStringList{"verify", "Disk"} << 1 << QByteArray("cannot be read");
}

void TestCommandLineVerify::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, said);
    const QString source = m_root.path() + "/refusals-" + QTest::currentDataTag();
    makeTree(source);
    addDisk(source, true);
    const QByteArray tag = QTest::currentDataTag();
    // Done only after addDisk, which needs the folder in place to read it.
    if (tag == "not connected")
        QVERIFY(QDir(source).removeRecursively());
    if (tag == "content file gone")
        QVERIFY(QFile::remove(m_data + "/Base/Disk.db"));
    const Run r = run(args);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(said), r.err.constData());
    // A refusal speaks on standard error alone; standard output stays empty.
    QCOMPARE(r.out, QByteArray());
}

QTEST_GUILESS_MAIN(TestCommandLineVerify)
#include "tst_commandlineverify.moc"
