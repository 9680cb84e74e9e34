// A scan that looks inside archives: after the walk every file with an archive's name is listed and
// what it holds handed to the saver, numbered across the disk, with how each archive was read; with
// checksums too, both from one read of the tree; a link or a false archive is not taken for one.
#include "acquisition/CFolderScaner.h"
#include "tests/TarBytes.h"
#include "tests/acquisition/RecordingSaver.h"
#include "tests/acquisition/ScanRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using vdPlatform::ArchiveListing;

namespace {

bool makeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Each entry as "archive: path inside" (folders end in "/"), in id order, paths made from the
// parent ids alone.
QStringList entryPaths(const RecordingSaver& saver)
{
    QStringList lines;
    const std::vector<vdBase::vdArchiveEntryData>& entries = saver.archives->entries;
    for (size_t i = 0; i < entries.size(); ++i) {
        const vdBase::vdArchiveEntryData& e = entries[i];
        if (e.id != int(i))
            return {QStringLiteral("id %1 at %2").arg(e.id).arg(i)};
        QString path = e.name + (e.kind == 1 ? QStringLiteral("/") : QString());
        for (int p = e.parentId; p >= 0; p = entries[size_t(p)].parentId) {
            if (p >= int(i) || entries[size_t(p)].fileId != e.fileId)
                return {QStringLiteral("bad parent of %1").arg(e.name)};
            path = entries[size_t(p)].name + QLatin1Char('/') + path;
        }
        lines << saver.files.at(size_t(e.fileId))->itemName + QStringLiteral(": ") + path;
    }
    return lines;
}

QStringList states(const RecordingSaver& saver)
{
    QStringList lines;
    for (const vdBase::vdArchiveStateData& s : saver.archives->states) {
        QString line = saver.files.at(size_t(s.fileId))->itemName;
        if (s.entryId >= 0) // an archive inside the file
            line += QLatin1Char('>') + saver.archives->entries.at(size_t(s.entryId)).name;
        lines << line + QStringLiteral(" ") + QString::number(s.status);
    }
    return lines;
}

} // namespace

class TestArchivePass : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void entriesAcrossTheDisk_data();
    void entriesAcrossTheDisk();
    void withoutTheOptionNoArchiveIsRead();

private:
    QTemporaryDir m_dir;
    QString m_tree;
};

void TestArchivePass::initTestCase()
{
    // Tars written here, not by an archiver: the test also runs under ThreadSanitizer, which cannot
    // start a process.
    m_tree = m_dir.filePath(QStringLiteral("tree"));
    QVERIFY(QDir().mkpath(m_tree + QStringLiteral("/docs/deep")));
    QVERIFY(makeFile(m_tree + QStringLiteral("/docs/photos.tar"),
                     vdTest::tarArchive({{"2019/IMG_1.jpg", "jpeg"}})));
    QVERIFY(makeFile(m_tree + QStringLiteral("/top.tar"),
                     vdTest::tarArchive({{"inside.txt", "text"},
                                         {"inner.tar", vdTest::tarArchive({{"deep.txt", "deep"}})}})));
    QVERIFY(makeFile(m_tree + QStringLiteral("/plain.txt"), "plain"));
    QVERIFY(makeFile(m_tree + QStringLiteral("/fake.zip"), "not a zip"));
    QVERIFY(QFile::link(m_tree + QStringLiteral("/docs/photos.tar"),
                        m_tree + QStringLiteral("/docs/deep/link.zip")));
}

void TestArchivePass::entriesAcrossTheDisk_data()
{
    QTest::addColumn<bool>("checksums");
    QTest::addColumn<int>("readers");
    QTest::newRow("archives alone") << false << 1;
    QTest::newRow("archives alone, three readers") << false << 3;
    QTest::newRow("with checksums") << true << 2;
}

void TestArchivePass::entriesAcrossTheDisk()
{
    QFETCH(bool, checksums);
    QFETCH(int, readers);
    RecordingSaver saver;
    CFolderScaner scanner(&saver, m_tree);
    scanner.setReaderCount(readers);
    scanner.setArchives(true);
    scanner.setChecksums(checksums);
    ScanRun run;
    QVERIFY(run.run(scanner));
    QCOMPARE(run.finished, 1);
    QVERIFY(saver.archives);
    // The walk's order of files: those of the root first (fake.zip, plain.txt, top.tar), then
    // docs/ (photos.tar), then docs/deep/ (link.zip).
    QCOMPARE(entryPaths(saver),
             (QStringList{"top.tar: inside.txt", "top.tar: inner.tar", "top.tar: inner.tar/deep.txt",
                          "photos.tar: 2019/", "photos.tar: 2019/IMG_1.jpg"}));
    // An archive inside an archive has a state of its own, after its file's.
    QCOMPARE(states(saver), (QStringList{QStringLiteral("fake.zip %1").arg(ArchiveListing::NotArchive),
                                         QStringLiteral("top.tar %1").arg(ArchiveListing::Listed),
                                         QStringLiteral("top.tar>inner.tar %1").arg(ArchiveListing::Listed),
                                         QStringLiteral("photos.tar %1").arg(ArchiveListing::Listed),
                                         QStringLiteral("link.zip %1").arg(ArchiveListing::NotArchive)}));
    // Checksums only when asked for, then of every regular file (the link has none).
    QCOMPARE(bool(saver.checksums), checksums);
    if (checksums)
        QCOMPARE(saver.checksums->size(), size_t(4));
    QVERIFY2(run.captions.last().contains(QStringLiteral(" of ")), qPrintable(run.captions.last()));
}

void TestArchivePass::withoutTheOptionNoArchiveIsRead()
{
    RecordingSaver saver;
    CFolderScaner scanner(&saver, m_tree);
    ScanRun run;
    QVERIFY(run.run(scanner));
    QVERIFY(!saver.archives);
    QVERIFY(!saver.log.join(QLatin1Char(' ')).contains(QStringLiteral("setArchives")));
}

QTEST_GUILESS_MAIN(TestArchivePass)
#include "tst_archivepass.moc"
