// The archive reader on archives the test makes: with bsdtar and zip for every format they write,
// by hand for names no archiver writes (hostile ones), and cut or over the caps.
#include "platform/ArchiveReader.h"
#include "platform/NativeName.h"
#include "tests/TarBytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using vdPlatform::ArchiveEntry;
using vdPlatform::ArchiveListing;
using vdPlatform::ArchiveReader;

namespace {

// Makes archives in a temporary folder, lists them with the archive reader and compares the result
// as sorted lines of text. Most tests follow one path: writeFile() lays down the content, tool()
// runs an archiver on it or the tar bytes are put together by hand, listFile() reads the archive,
// and describe() turns the tree of entries into full paths. The folder is shared by the whole run,
// and caps() reads archives that formats() has left there, so the order of the tests matters. This
// time is given to every written file so that a listing's modification time can be checked
// exactly.
const qint64 stamp = 1600000000; // 2020-09-13

// The QVERIFY and QCOMPARE macros return only from this helper when they fail. A caller that must
// not go on has to ask QTest::currentTestFailed().
void writeFile(const QString& path, const QByteArray& bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    // Set after close(), since flushing the buffered bytes would change the modification time
    // again.
    const timespec times[2] = {{stamp, 0}, {stamp, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Runs a tool in `folder`; false (with its error output said) when it fails.
bool tool(const QString& folder, const QString& program, const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, args);
    // waitForFinished() is also false when the program could not be started, and the exit code
    // means something only after a normal exit, hence the order of the checks.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << program << args << p.readAllStandardError();
        return false;
    }
    return true;
}

// Every entry as "path" (folders end in "/") with its size for files: "a.txt 5".
QStringList describe(const ArchiveListing& listing)
{
    QStringList lines;
    for (const ArchiveEntry& e : listing.entries) {
        QString path = e.name;
        // Climbs from the entry to the top level, where parent is negative, putting each name in
        // front: "c.bin", then "sub/c.bin", then "dir/sub/c.bin".
        for (int p = e.parent; p >= 0; p = listing.entries[size_t(p)].parent)
            path = listing.entries[size_t(p)].name + '/' + path;
        if (e.kind == ArchiveEntry::Kind::Folder)
            lines << path + '/';
        else if (e.kind == ArchiveEntry::Kind::Link)
            lines << path + " ->";
        else
            lines << path + ' ' + QString::number(e.size);
    }
    // Formats and archivers may store entries in different orders, so the tests compare sorted
    // lines.
    lines.sort();
    return lines;
}

// The cancel flag is never set, so a listing ends by itself or at a cap. The flag is declared
// before the reader and so outlives it.
ArchiveListing listFile(const QString& path, const ArchiveReader::Limits& limits = {})
{
    std::atomic_bool cancel{false};
    ArchiveReader reader(cancel, limits);
    return reader.readAt(AT_FDCWD, QFile::encodeName(path));
}

// What initTestCase() writes, in the form and sorted order that describe() gives. A file added to
// the tree needs its line at the sorted place here, and changes the entry counts in caps_data().
const QStringList treeEntries = {"a.txt 5", "dir/", "dir/b.txt 3", "dir/sub/", "dir/sub/c.bin 1024"};

} // namespace

class TestArchiveReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formats_data();
    void formats();
    void namesOfArchives_data();
    void namesOfArchives();
    void nested();
    void hostileNames();
    void unicodeNames();
    void damagedAndEncrypted();
    void notArchives();
    void caps_data();
    // Qt Test runs the slots in the order of declaration, so this must stay after formats(), which
    // makes the archives it opens.
    void caps();

private:
    // Deleted with everything in it when the test object goes. All tests write here, so each needs
    // file names of its own.
    QTemporaryDir m_dir;
    QString m_tree;
};

// If a check in here fails, Qt Test skips all the other tests, so they can count on the tree being
// there.
void TestArchiveReader::initTestCase()
{
    m_tree = m_dir.filePath("tree");
    writeFile(m_tree + "/a.txt", "hello");
    writeFile(m_tree + "/dir/b.txt", "bee");
    writeFile(m_tree + "/dir/sub/c.bin", QByteArray(1024, 'c'));
}

// Each argument list ends in an option with "f", because formats() appends the archive's path
// right after it.
void TestArchiveReader::formats_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("makeArgs"); // bsdtar's, run in the tree
    QTest::addColumn<bool>("withFolders");     // whether the format keeps folder entries
    QTest::newRow("tar") << "t.tar" << QStringList{"-cf"} << true;
    QTest::newRow("tar.gz") << "t.tar.gz" << QStringList{"-czf"} << true;
    QTest::newRow("tar.bz2") << "t.tar.bz2" << QStringList{"-cjf"} << true;
    QTest::newRow("tar.xz") << "t.tar.xz" << QStringList{"-cJf"} << true;
    QTest::newRow("tar.zst") << "t.tar.zst" << QStringList{"--zstd", "-cf"} << true;
    QTest::newRow("zip") << "t.zip" << QStringList{"--format", "zip", "-cf"} << true;
    QTest::newRow("7z") << "t.7z" << QStringList{"--format", "7zip", "-cf"} << true;
    QTest::newRow("cpio") << "t.cpio" << QStringList{"--format", "cpio", "-cf"} << true;
    QTest::newRow("iso") << "t.iso" << QStringList{"--format", "iso9660", "-cf"} << true;
    QTest::newRow("xar") << "t.xar" << QStringList{"--format", "xar", "-cf"} << true;
}

void TestArchiveReader::formats()
{
    QFETCH(QString, file);
    QFETCH(QStringList, makeArgs);
    const QString path = m_dir.filePath(file);
    // Run inside the tree with relative names, so the archive stores "dir/b.txt" and no path of
    // the temporary folder.
    QVERIFY(tool(m_tree, "bsdtar", makeArgs + QStringList{path, "a.txt", "dir"}));
    const ArchiveListing listing = listFile(path);
    QCOMPARE(listing.status, ArchiveListing::Listed);
    QCOMPARE(describe(listing), treeEntries);
    for (const ArchiveEntry& e : listing.entries) {
        if (e.name == "a.txt") {
            QVERIFY(e.hasModified);
            QCOMPARE(e.modified, stamp);
        }
    }
}

void TestArchiveReader::namesOfArchives_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("archive");
    QTest::newRow("zip") << QByteArray("a.zip") << true;
    QTest::newRow("upper case") << QByteArray("PHOTOS.ZIP") << true;
    QTest::newRow("two endings") << QByteArray("x.tar.gz") << true;
    QTest::newRow("deb") << QByteArray("pkg_1.0_amd64.deb") << true;
    // A leading dot with nothing before it makes a hidden file's name, not an ending.
    QTest::newRow("only the ending") << QByteArray(".zip") << false;
    QTest::newRow("ending inside") << QByteArray("a.zip.txt") << false;
    QTest::newRow("plain gz is no archive") << QByteArray("notes.gz") << false;
    QTest::newRow("no ending") << QByteArray("zip") << false;
}

void TestArchiveReader::namesOfArchives()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, archive);
    // Judged by the name alone: no such files exist here.
    QCOMPARE(ArchiveReader::isArchiveName(name), archive);
}

// The archives are built from the inside out, since each one must be complete before the next
// packs it.
void TestArchiveReader::nested()
{
    // outer.zip holds inner.tar.gz (listed below it) which holds deep.zip (depth 3: not opened).
    const QString work = m_dir.filePath("nested");
    writeFile(work + "/deep/x.txt", "x");
    if (QTest::currentTestFailed())
        return;
    QVERIFY(QDir().mkpath(work + "/inner") && QDir().mkpath(work + "/outer"));
    QVERIFY(tool(work + "/deep", "bsdtar", {"--format", "zip", "-cf", work + "/inner/deep.zip", "x.txt"}));
    writeFile(work + "/inner/y.txt", "yy");
    QVERIFY(tool(work + "/inner", "bsdtar", {"-czf", work + "/outer/inner.tar.gz", "deep.zip", "y.txt"}));
    QVERIFY(tool(work + "/outer", "zip", {"-q", work + "/outer.zip", "inner.tar.gz"}));
    const ArchiveListing listing = listFile(work + "/outer.zip");
    QCOMPARE(listing.status, ArchiveListing::Listed);
    // Compressed sizes depend on the archiver, so the expected values are read from the files.
    const qint64 deepSize = QFileInfo(work + "/inner/deep.zip").size();
    const qint64 innerSize = QFileInfo(work + "/outer/inner.tar.gz").size();
    // The inner archive appears both as a file with its size and as the parent of its entries.
    // deep.zip has only its own line, and x.txt inside it must not show up.
    QCOMPARE(describe(listing),
             (QStringList{"inner.tar.gz " + QString::number(innerSize),
                          "inner.tar.gz/deep.zip " + QString::number(deepSize), "inner.tar.gz/y.txt 2"}));
    QCOMPARE(listing.entries.front().nestedStatus, int(ArchiveListing::Listed));

    // Depth 1: the inner archive stays a plain file.
    ArchiveReader::Limits flat;
    flat.depth = 1;
    QCOMPARE(describe(listFile(work + "/outer.zip", flat)),
             QStringList{"inner.tar.gz " + QString::number(innerSize)});

    // The nested size cap at both ends.
    ArchiveReader::Limits capped;
    capped.largestNested = innerSize;
    // At exactly its own size the inner archive is still opened, giving itself, deep.zip and
    // y.txt. One byte less leaves just the file itself.
    QCOMPARE(listFile(work + "/outer.zip", capped).entries.size(), size_t(3));
    capped.largestNested = innerSize - 1;
    QCOMPARE(listFile(work + "/outer.zip", capped).entries.size(), size_t(1));
}

void TestArchiveReader::hostileNames()
{
    // Names that would lead out of a folder, absolute names, control characters and a path through
    // a file: each kept as names, the tree built from them alone.
    QByteArray tar;
    tar += vdTest::tarMember("../../etc/passwd", "root");
    tar += vdTest::tarMember("/abs/olute.txt", "abs");
    tar += vdTest::tarMember("ctl\x01\x1b[31m.txt", "c");
    tar += vdTest::tarMember("./dot/./x", "x");
    tar += vdTest::tarMember("a//b", "ab");
    // Type '2' is a symbolic link in the tar format, which has no content, hence size 0.
    tar += vdTest::tarHeader("link", 0, '2');
    // Two zero blocks of 512 bytes mark the end of a tar.
    tar += QByteArray(1024, '\0');
    const QString path = m_dir.filePath("hostile.tar");
    writeFile(path, tar);
    const ArchiveListing listing = listFile(path);
    QCOMPARE(listing.status, ArchiveListing::Listed);
    // "." parts, empty parts and the leading slash vanish, while ".." stays as an ordinary folder
    // name. The first member therefore yields three folders and a file.
    QCOMPARE(
        describe(listing),
        (QStringList{"../", "../../", "../../etc/", "../../etc/passwd 4", "a/", "a/b 2", "abs/",
                     "abs/olute.txt 3", QString("ctl\x01\x1b[31m.txt 1"), "dot/", "dot/x 1", "link ->"}));
    // describe() joins names with "/", so an entry wrongly named "a/b" would look the same there
    // as b inside a. Only this check tells them apart.
    for (const ArchiveEntry& e : listing.entries)
        QVERIFY(!e.name.contains('/'));
}

void TestArchiveReader::unicodeNames()
{
    // Zip with the UTF-8 flag (bsdtar) and without it (Info-ZIP, which keeps the bytes): both
    // give the names back as they were written.
    const QString work = m_dir.filePath("unicode");
    const QString name = QString::fromUtf8("Привет, мир.txt");
    writeFile(work + "/" + name, "hi");
    QVERIFY(tool(
        work, "bsdtar",
        {"--format", "zip", "--options", "zip:hdrcharset=UTF-8", "-cf", m_dir.filePath("flag.zip"), name}));
    QVERIFY(tool(work, "zip", {"-q", m_dir.filePath("noflag.zip"), name}));
    for (const char* file : {"flag.zip", "noflag.zip"}) {
        const ArchiveListing listing = listFile(m_dir.filePath(file));
        QCOMPARE(listing.status, ArchiveListing::Listed);
        QCOMPARE(describe(listing), QStringList{name + " 2"});
    }
}

void TestArchiveReader::damagedAndEncrypted()
{
    // A compressed tar cut in half: what came before the cut is listed, and the damage said.
    QByteArray big;
    // The contents differ from member to member, so the data spreads over the compressed file and
    // a cut in the middle falls among the members.
    for (int i = 0; i < 40; ++i)
        big += vdTest::tarMember("file" + QByteArray::number(i),
                                 QByteArray(4096, char('a' + i % 26)) + QByteArray::number(i * 7919));
    big += QByteArray(1024, '\0');
    const QString raw = m_dir.filePath("cut.tar");
    writeFile(raw, big);
    // "@cut.tar" tells bsdtar to copy the entries of that archive instead of packing the file
    // itself. The name is relative, so the tool runs in the temporary folder.
    QVERIFY(tool(m_dir.path(), "bsdtar", {"-czf", m_dir.filePath("cut.tar.gz"), "@cut.tar"}));
    QFile whole(m_dir.filePath("cut.tar.gz"));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    writeFile(m_dir.filePath("half.tar.gz"), bytes.left(bytes.size() / 2));
    const ArchiveListing cut = listFile(m_dir.filePath("half.tar.gz"));
    QCOMPARE(cut.status, ArchiveListing::Damaged);
    QVERIFY(!cut.problem.isEmpty());
    QVERIFY(!cut.entries.empty());
    // Some of the 40 members but not all: the listing must stop at the cut without losing what it
    // had read.
    QVERIFY(cut.entries.size() < 40);

    // An encrypted zip: its names are listed, each marked, and the archive too.
    QVERIFY(tool(m_tree, "zip", {"-q", "-P", "secret", m_dir.filePath("locked.zip"), "a.txt"}));
    const ArchiveListing locked = listFile(m_dir.filePath("locked.zip"));
    QCOMPARE(locked.status, ArchiveListing::Encrypted);
    QCOMPARE(describe(locked), QStringList{"a.txt 5"});
    QVERIFY(locked.entries.front().encrypted);
}

void TestArchiveReader::notArchives()
{
    // The ending says zip, so the answer has to come from the content.
    writeFile(m_dir.filePath("text.zip"), "this is no zip at all, only text that says so");
    writeFile(m_dir.filePath("empty.zip"), "");
    QCOMPARE(listFile(m_dir.filePath("text.zip")).status, ArchiveListing::NotArchive);
    QCOMPARE(listFile(m_dir.filePath("empty.zip")).status, ArchiveListing::NotArchive);
    // An archive without entries is listed, empty.
    QVERIFY(
        tool(m_tree, "bsdtar", {"--format", "zip", "-cf", m_dir.filePath("none.zip"), "-T", "/dev/null"}));
    const ArchiveListing none = listFile(m_dir.filePath("none.zip"));
    QCOMPARE(none.status, ArchiveListing::Listed);
    QVERIFY(none.entries.empty());
    // A FIFO by an archive's name is not opened for reading (which would wait for a writer),
    // and a link is not followed.
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath("pipe.zip")).constData(), 0644), 0);
    QCOMPARE(listFile(m_dir.filePath("pipe.zip")).status, ArchiveListing::NotArchive);
    // The target is a valid archive that was listed just above, so NotArchive can only come from
    // the link itself.
    QVERIFY(QFile::link(m_dir.filePath("none.zip"), m_dir.filePath("link.zip")));
    QCOMPARE(listFile(m_dir.filePath("link.zip")).status, ArchiveListing::NotArchive);
    // A file that cannot be opened has its own status, apart from one that was read and is no
    // archive.
    QCOMPARE(listFile(m_dir.filePath("missing.zip")).status, ArchiveListing::Unreadable);
}

// The tree gives five entries: two folders and three files. The cap of 100 is out of their reach,
// so those rows test the size limit alone.
void TestArchiveReader::caps_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("entries");
    QTest::addColumn<qint64>("streamedBelowSize"); // largestStreamed = the file's size minus this
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("listed");
    QTest::newRow("entries at the cap") << "t.tar.gz" << 5 << qint64(0) << int(ArchiveListing::Listed) << 5;
    // The four entries read before the cap are kept, whereas a stream that is too large is refused
    // before anything is listed.
    QTest::newRow("entries one over the cap")
        << "t.tar.gz" << 4 << qint64(0) << int(ArchiveListing::TooManyEntries) << 4;
    QTest::newRow("stream at the size cap")
        << "t.tar.gz" << 100 << qint64(0) << int(ArchiveListing::Listed) << 5;
    QTest::newRow("stream one byte over")
        << "t.tar.gz" << 100 << qint64(1) << int(ArchiveListing::TooLarge) << 0;
    QTest::newRow("plain tar is seeked, not capped")
        << "t.tar" << 100 << qint64(1) << int(ArchiveListing::Listed) << 5;
    QTest::newRow("zip is seeked, not capped")
        << "t.zip" << 100 << qint64(1) << int(ArchiveListing::Listed) << 5;
}

void TestArchiveReader::caps()
{
    QFETCH(QString, file);
    QFETCH(int, entries);
    QFETCH(qint64, streamedBelowSize);
    QFETCH(int, status);
    QFETCH(int, listed);
    const QString path = m_dir.filePath(file);
    // Fails with a clear reason when this test is run on its own, without formats() before it.
    QVERIFY2(QFileInfo::exists(path), "made by formats()");
    ArchiveReader::Limits limits;
    limits.entries = entries;
    // With 0 the cap equals the file's size and is just met; with 1 the file is one byte too
    // large.
    limits.largestStreamed = QFileInfo(path).size() - streamedBelowSize;
    const ArchiveListing listing = listFile(path, limits);
    QCOMPARE(int(listing.status), status);
    QCOMPARE(int(listing.entries.size()), listed);
}

QTEST_GUILESS_MAIN(TestArchiveReader)
#include "tst_archivereader.moc"
