// A scan that reads media details: after the walk every file with a media name is sent to a
// reading process (here a stand-in that does what each file says) and its details handed to the
// saver in file id order; a file that stops the process, a link and a FIFO cost only their own
// details; the limits chosen reach the process; a cancel ends a scan whose reader hangs.
#include "acquisition/CFolderScaner.h"
#include "tests/acquisition/RecordingSaver.h"
#include "tests/acquisition/ScanRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <thread>

#include <sys/stat.h>

namespace {

bool makeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

vdPlatform::MediaProbe::Settings fakeReader(int timeLimitMs = 5000)
{
    vdPlatform::MediaProbe::Settings settings;
    settings.program = QStringLiteral(FAKE_MEDIA_READER);
    settings.timeLimitMs = timeLimitMs;
    return settings;
}

// Each row as "name kind: title | problem", in the saver's order.
QStringList rows(const RecordingSaver& saver)
{
    QStringList lines;
    for (const vdBase::vdMediaData& row : saver.media->details) {
        QString line =
            saver.files.at(size_t(row.fileId))->itemName + QStringLiteral(" %1: ").arg(row.kind) + row.title;
        if (!row.problem.isEmpty())
            line += QStringLiteral(" | ") + row.problem;
        lines << line;
    }
    return lines;
}

} // namespace

class TestMediaPass : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void detailsAcrossTheDisk_data();
    void detailsAcrossTheDisk();
    void limitsReachTheReader();
    void withoutTheOptionNothingIsRead();
    void cancelEndsAHangingRead();

private:
    QTemporaryDir m_dir;
    QString m_tree;
};

void TestMediaPass::initTestCase()
{
    m_tree = m_dir.filePath(QStringLiteral("tree"));
    // Walk order: the root's files by name, then docs/.
    QVERIFY(makeFile(m_tree + QStringLiteral("/a.JPG"), "ok Photo"));
    QVERIFY(
        makeFile(m_tree + QStringLiteral("/b.mp3"), QByteArray("ok ") + QString::fromUtf8("Песня").toUtf8()));
    QVERIFY(makeFile(m_tree + QStringLiteral("/c.txt"), "ok never read"));
    QVERIFY(makeFile(m_tree + QStringLiteral("/docs/d.avi"), "crash"));
    QVERIFY(makeFile(m_tree + QStringLiteral("/docs/e.mkv"), "ok After the crash"));
    QVERIFY(QFile::link(m_tree + QStringLiteral("/a.JPG"), m_tree + QStringLiteral("/docs/link.jpg")));
    QCOMPARE(::mkfifo(QFile::encodeName(m_tree + QStringLiteral("/docs/pipe.mp4")).constData(), 0600), 0);
}

void TestMediaPass::detailsAcrossTheDisk_data()
{
    QTest::addColumn<bool>("checksums");
    QTest::addColumn<int>("readers");
    QTest::newRow("details alone") << false << 1;
    QTest::newRow("details alone, two readers") << false << 2;
    QTest::newRow("with checksums") << true << 2;
}

void TestMediaPass::detailsAcrossTheDisk()
{
    QFETCH(bool, checksums);
    QFETCH(int, readers);
    RecordingSaver saver;
    CFolderScaner scanner(&saver, m_tree);
    scanner.setReaderCount(readers);
    scanner.setChecksums(checksums);
    scanner.setMedia(true, fakeReader());
    ScanRun run;
    QVERIFY(run.run(scanner));
    QCOMPARE(run.finished, 1);
    QVERIFY(saver.media);
    const QStringList got = rows(saver);
    QCOMPARE(got.size(), 6);
    QCOMPARE(got.mid(0, 2),
             (QStringList{QStringLiteral("a.JPG 1: Photo"), QString::fromUtf8("b.mp3 2: Песня")}));
    // The crash costs the clip its details, not the file after it.
    QVERIFY2(got[2].startsWith(QStringLiteral("d.avi 3:  | the reader stopped")), qPrintable(got[2]));
    QCOMPARE(got[3], QStringLiteral("e.mkv 3: After the crash"));
    // Neither the link nor the FIFO reaches the reader.
    QVERIFY2(got[4].startsWith(QStringLiteral("link.jpg 1:  | ")), qPrintable(got[4]));
    QVERIFY2(got[5].startsWith(QStringLiteral("pipe.mp4 3:  | ")), qPrintable(got[5]));
    QVERIFY(saver.media->previews.empty());
    QCOMPARE(bool(saver.checksums), checksums);
}

void TestMediaPass::limitsReachTheReader()
{
    RecordingSaver saver;
    CFolderScaner scanner(&saver, m_tree);
    vdPlatform::MediaProbe::Settings settings = fakeReader();
    settings.limits.previews = true;
    settings.limits.previewSide = 128;
    settings.limits.largestPicture = 12345;
    scanner.setMedia(true, settings);
    ScanRun run;
    QVERIFY(run.run(scanner));
    QVERIFY(saver.media && !saver.media->details.empty());
    const vdBase::vdMediaData& first = saver.media->details.front();
    // The stand-in answers with the limits it was given.
    QCOMPARE(first.width, 128);
    QCOMPARE(first.height, 1);
    QCOMPARE(first.durationMs, qint64(12345));
    QVERIFY2(first.cameraMake.startsWith(QStringLiteral("/proc/self/fd/")), qPrintable(first.cameraMake));
}

void TestMediaPass::withoutTheOptionNothingIsRead()
{
    RecordingSaver saver;
    CFolderScaner scanner(&saver, m_tree);
    ScanRun run;
    QVERIFY(run.run(scanner));
    QVERIFY(!saver.media);
    QVERIFY(!saver.log.join(QLatin1Char(' ')).contains(QStringLiteral("setMedia")));
}

void TestMediaPass::cancelEndsAHangingRead()
{
    QTemporaryDir dir;
    QVERIFY(makeFile(dir.filePath(QStringLiteral("stuck.flac")), "hang"));
    RecordingSaver saver;
    CFolderScaner scanner(&saver, dir.path());
    scanner.setMedia(true, fakeReader(60000));
    QElapsedTimer clock;
    clock.start();
    // Well after the walk, while the reader hangs; the test's thread waits for the scan.
    std::thread canceler([&scanner] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        scanner.cancel();
    });
    ScanRun run;
    const bool ended = run.run(scanner);
    canceler.join();
    QVERIFY(ended);
    QCOMPARE(run.finished, 0);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!saver.media);
}

QTEST_GUILESS_MAIN(TestMediaPass)
#include "tst_mediapass.moc"
