// Checksums through the real executable: a folder added with --checksums, its list printed by
// `verdalo checksums` and checked by xxhsum -c on the folder itself (and failing once a byte is
// changed behind a restored date); paths the list cannot carry; files the scan could not read;
// updates that keep, take or drop checksums; and the refusals.
#include "tests/Unprivileged.h"
#include "tests/shell/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray content(qint64 size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed + i / 509) & 0xff);
    return bytes;
}

// xxhsum run in `folder`; its exit code, and its output in `out`.
int xxhsum(const QString& folder, const QStringList& args, QByteArray* out = nullptr)
{
    QProcess tool;
    tool.setWorkingDirectory(folder);
    tool.start(QStringLiteral("xxhsum"), args);
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit)
        return -1;
    if (out)
        *out = tool.readAllStandardOutput();
    return tool.exitCode();
}

QSet<QByteArray> linesOf(const QByteArray& text)
{
    QSet<QByteArray> lines;
    for (const QByteArray& line : text.split('\n'))
        if (!line.isEmpty())
            lines.insert(line);
    return lines;
}

} // namespace

class TestCommandLineChecksums : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void xxhsumChecksTheFolder();
    void pathWithALineBreakIsLeftOut();
    void diskWithoutChecksums();
    void updatesKeepTakeOrDropThem();
    void refusals_data();
    void refusals();
    void unreadableFilesAreSaid();

private:
    Run run(const QStringList& args)
    {
        return runProgram(QStringLiteral(VERDALO_EXECUTABLE), QStringList{"--data", m_data} + args, m_home);
    }
    // A fresh data folder for one test.
    void freshData();

    QTemporaryDir m_root;
    QString m_home;
    QString m_data;
    QString m_tree;
};

void TestCommandLineChecksums::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xxhsum")).isEmpty())
        QSKIP("xxhsum (Debian's xxhash) is not installed");
    m_home = m_root.path() + "/home";
    QVERIFY(QDir().mkpath(m_home));
}

void TestCommandLineChecksums::freshData()
{
    static int count = 0;
    ++count;
    m_data = m_root.path() + QStringLiteral("/data%1").arg(count);
    m_tree = m_root.path() + QStringLiteral("/tree%1").arg(count);
    QVERIFY(QDir().mkpath(m_data + "/Base"));
    QVERIFY(QDir().mkpath(m_tree + "/sub/deeper"));
    // Names xxhsum's list carries as they are: spaces at either end, a backslash, non-ASCII.
    writeFile(m_tree + "/plain.txt", "plain");
    writeFile(m_tree + "/ lead and trail ", content(241, 1));
    writeFile(m_tree + "/back\\slash", content(240, 2));
    writeFile(m_tree + QString::fromUtf8("/sub/ёлка.bin"), content(1024 * 1024 + 1, 3));
    writeFile(m_tree + "/sub/deeper/empty", QByteArray());
    writeFile(m_tree + "/sub/deeper/4096", content(4096, 4));
    QVERIFY(::symlink("plain.txt", QFile::encodeName(m_tree + "/link").constData()) == 0);
}

void TestCommandLineChecksums::xxhsumChecksTheFolder()
{
    freshData();
    const Run added = run({"add", m_tree, "--name", "Tree", "--checksums"});
    QCOMPARE(added.exitCode, 0);
    QVERIFY2(added.err.isEmpty(), added.err.constData());
    const Run listed = run({"checksums", "Tree"});
    QCOMPARE(listed.exitCode, 0);
    QVERIFY2(listed.err.isEmpty(), listed.err.constData());

    // Line for line what xxhsum prints of the same files (the link left out).
    QByteArray reference;
    QCOMPARE(xxhsum(m_tree,
                    {"-H2", "plain.txt", " lead and trail ", "back\\slash", QString::fromUtf8("sub/ёлка.bin"),
                     "sub/deeper/empty", "sub/deeper/4096"},
                    &reference),
             0);
    QCOMPARE(linesOf(listed.out), linesOf(reference));
    QCOMPARE(listed.out.count('\n'), 6);

    const QString list = m_root.path() + "/list";
    writeFile(list, listed.out);
    QCOMPARE(xxhsum(m_tree, {"-c", list}), 0);

    // One byte changed, the date put back: only the checksum tells.
    const QByteArray path = QFile::encodeName(m_tree + QString::fromUtf8("/sub/ёлка.bin"));
    struct stat before;
    QVERIFY(::stat(path.constData(), &before) == 0);
    const int fd = ::open(path.constData(), O_WRONLY);
    QVERIFY(fd >= 0);
    QCOMPARE(::pwrite(fd, "\x7f", 1, 777777), ssize_t(1));
    ::close(fd);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    QVERIFY(::utimensat(AT_FDCWD, path.constData(), times, 0) == 0);
    QByteArray report;
    QCOMPARE(xxhsum(m_tree, {"-c", list}, &report), 1);
    QVERIFY2(report.contains(QString::fromUtf8("sub/ёлка.bin: FAILED").toUtf8()), report.constData());
    QCOMPARE(report.count("FAILED"), 1);
}

void TestCommandLineChecksums::pathWithALineBreakIsLeftOut()
{
    freshData();
    QVERIFY(QDir().mkpath(m_tree + "/two\nlines"));
    writeFile(m_tree + "/two\nlines/inside", "inside");
    writeFile(m_tree + "/name\nbreak", "name");
    QCOMPARE(run({"add", m_tree, "--name", "Breaks", "--checksums"}).exitCode, 0);
    const Run listed = run({"checksums", "Breaks"});
    // Every other file is listed; the two are said, and the status tells the list is short.
    QCOMPARE(listed.exitCode, 1);
    QCOMPARE(listed.out.count('\n'), 6);
    QVERIFY(!listed.out.contains("lines") && !listed.out.contains("name"));
    QVERIFY2(listed.err.contains("left out name\\nbreak: xxhsum cannot read a path with a line break"),
             listed.err.constData());
    QVERIFY2(listed.err.contains("left out two\\nlines/inside"), listed.err.constData());
    QVERIFY2(listed.err.endsWith("verdalo: 2 files were left out of the list\n"), listed.err.constData());
    const QString list = m_root.path() + "/breaks";
    writeFile(list, listed.out);
    QCOMPARE(xxhsum(m_tree, {"-c", list}), 0);
}

void TestCommandLineChecksums::diskWithoutChecksums()
{
    freshData();
    QCOMPARE(run({"add", m_tree, "--name", "Plain"}).exitCode, 0);
    const Run listed = run({"checksums", "Plain"});
    QCOMPARE(listed.exitCode, 1);
    QVERIFY(listed.out.isEmpty());
    QCOMPARE(listed.err,
             QByteArray("verdalo: the disk Plain has no checksums: its files were not read when it "
                        "was scanned (add or update it with --checksums)\n"));
}

void TestCommandLineChecksums::updatesKeepTakeOrDropThem()
{
    freshData();
    QCOMPARE(run({"add", m_tree, "--name", "With", "--checksums"}).exitCode, 0);
    QCOMPARE(run({"add", m_tree, "--name", "Without"}).exitCode, 0);
    writeFile(m_tree + "/new.txt", "new");

    // A disk with checksums keeps them through an update, with the new file's.
    QCOMPARE(run({"update", "With"}).exitCode, 0);
    Run listed = run({"checksums", "With"});
    QCOMPARE(listed.exitCode, 0);
    QByteArray reference;
    QCOMPARE(xxhsum(m_tree, {"-H2", "new.txt"}, &reference), 0);
    QVERIFY2(listed.out.contains(reference), listed.out.constData());
    QCOMPARE(listed.out.count('\n'), 7);

    // One without stays without, unless asked; asked, even with nothing else changed.
    QCOMPARE(run({"update", "Without"}).exitCode, 0);
    QCOMPARE(run({"checksums", "Without"}).exitCode, 1);
    QCOMPARE(run({"update", "Without", "--checksums"}).exitCode, 0);
    listed = run({"checksums", "Without"});
    QCOMPARE(listed.exitCode, 0);
    QCOMPARE(listed.out.count('\n'), 7);
    // A dry run reads no file and writes nothing.
    QCOMPARE(run({"update", "Without", "--dry-run", "--checksums"}).exitCode, 0);
}

void TestCommandLineChecksums::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("said"); // part of what standard output or error says
    QTest::newRow("help names the command") << QStringList{"--help"} << 0 << QByteArray("checksums DISK");
    QTest::newRow("help names the option") << QStringList{"--help"} << 0 << QByteArray("--checksums");
    QTest::newRow("no disk named") << QStringList{"checksums"} << 2 << QByteArray("wrong arguments");
    QTest::newRow("two disks") << QStringList{"checksums", "a", "b"} << 2 << QByteArray("wrong arguments");
    QTest::newRow("option of another command")
        << QStringList{"list", "--checksums"} << 2 << QByteArray("--checksums does not go with list");
    QTest::newRow("no such disk") << QStringList{"checksums", "Nothing"} << 1
                                  << QByteArray("no disk Nothing");
}

void TestCommandLineChecksums::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, said);
    freshData();
    QCOMPARE(run({"add", m_tree, "--name", "Some"}).exitCode, 0);
    const Run r = run(args);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2((r.out + r.err).contains(said), (r.out + r.err).constData());
}

void TestCommandLineChecksums::unreadableFilesAreSaid()
{
    VERDALO_NEEDS_UNPRIVILEGED();
    freshData();
    writeFile(m_tree + "/secret", "secret");
    QVERIFY(QFile::setPermissions(m_tree + "/secret", QFileDevice::Permissions()));
    const Run added = run({"add", m_tree, "--name", "Partly", "--checksums"});
    // Saved, and said on standard error with the system's reason.
    QCOMPARE(added.exitCode, 0);
    QCOMPARE(added.err, QByteArray("verdalo: no checksum for secret: Permission denied\n"
                                   "verdalo: 1 files could not be read; the disk is saved without their "
                                   "checksums\n"));
    const Run listed = run({"checksums", "Partly"});
    QCOMPARE(listed.exitCode, 0);
    QCOMPARE(listed.out.count('\n'), 6);
    QCOMPARE(listed.err, QByteArray("verdalo: no checksum for secret: the scan could not read it: Permission "
                                    "denied\n"));
    QVERIFY(QFile::setPermissions(m_tree + "/secret", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

QTEST_GUILESS_MAIN(TestCommandLineChecksums)
#include "tst_commandlinechecksums.moc"
