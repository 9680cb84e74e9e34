// The program's side of media reading against a stand-in reading process (fakemediareader.cpp)
// whose readers do what each file says: answer, hang, crash, hog memory, send garbage.
#include "platform/MediaProbe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using vdPlatform::MediaDetails;
using vdPlatform::MediaProbe;
using Kind = vdPlatform::MediaDetails::Kind;
using Outcome = vdPlatform::MediaProbe::Outcome;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SANITIZED 1
#endif
#endif

namespace {

MediaProbe::Settings fakeSettings(int timeLimitMs = 20000)
{
    MediaProbe::Settings settings;
    settings.program = QStringLiteral(FAKE_MEDIA_READER);
    settings.timeLimitMs = timeLimitMs;
    return settings;
}

// Gone and reaped: a zombie still answers kill(pid, 0).
bool reaped(pid_t pid)
{
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

class TestMediaProbe : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readsThroughTheProcess_data();
    void readsThroughTheProcess();
    void largestRepliesCrossWhole();
    void refusesWhatIsNotAFile_data();
    void refusesWhatIsNotAFile();
    void killsAtTheTimeLimit();
    void startsAgainAfterAFailure_data();
    void startsAgainAfterAFailure();
    void startsAgainAfterAnIdleDeath();
    void limitsTheProcess();
    void childGetsOnlyItsSocket();
    void cancelFromAnotherThread();
    void programThatCannotStart_data();
    void programThatCannotStart();
    void destructorEndsTheProcess_data();
    void destructorEndsTheProcess();

private:
    void put(const QString& name, const QByteArray& bytes);
    MediaDetails readOk(MediaProbe& probe, const QByteArray& title);

    std::unique_ptr<QTemporaryDir> m_dir;
    int m_folder = -1;
};

void TestMediaProbe::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = ::open(QFile::encodeName(m_dir->path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(m_folder >= 0);
}

void TestMediaProbe::cleanup()
{
    ::close(m_folder);
    m_dir.reset();
    // No reading process is left, running or unreaped.
    QCOMPARE(::waitpid(-1, nullptr, WNOHANG), -1);
    QCOMPARE(errno, ECHILD);
}

void TestMediaProbe::put(const QString& name, const QByteArray& bytes)
{
    QFile file(m_dir->filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

MediaDetails TestMediaProbe::readOk(MediaProbe& probe, const QByteArray& title)
{
    put(QStringLiteral("good.jpg"), "ok " + title);
    return probe.read(m_folder, "good.jpg", Kind::Photo);
}

void TestMediaProbe::readsThroughTheProcess_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QString>("problem");
    QTest::newRow("photo") << Kind::Photo << "photo"
                           << "";
    QTest::newRow("audio") << Kind::Audio << "audio"
                           << "";
    QTest::newRow("video") << Kind::Video << "video"
                           << "";
    QTest::newRow("no reader") << Kind::Pdf << ""
                               << "no reader for this kind";
}

void TestMediaProbe::readsThroughTheProcess()
{
    QFETCH(Kind, kind);
    QFETCH(QString, genre);
    QFETCH(QString, problem);
    MediaProbe::Settings settings = fakeSettings();
    settings.limits.previews = true;
    settings.limits.previewSide = 128;
    settings.limits.largestPicture = 5000001;
    MediaProbe probe(settings);
    put(QStringLiteral("a"), "ok Привет, мир");
    put(QStringLiteral("b"), "ok second");
    const MediaDetails first = probe.read(m_folder, "a", kind);
    QCOMPARE(probe.lastOutcome(), Outcome::Answered);
    const pid_t pid = probe.childPid();
    QVERIFY(pid > 0);
    QCOMPARE(first.kind, kind);
    QCOMPARE(first.problem, problem);
    QCOMPARE(first.genre, genre);
    if (!problem.isEmpty())
        return;
    QCOMPARE(first.title, QStringLiteral("Привет, мир"));
    // The reader got the open file, not a name of the folder.
    QVERIFY2(first.cameraMake.startsWith(QLatin1String("/proc/self/fd/")), qPrintable(first.cameraMake));
    QCOMPARE(first.width, 128);
    QCOMPARE(first.height, 1);
    QCOMPARE(first.durationMs, qint64(5000001));
    // One process reads file after file.
    QCOMPARE(probe.read(m_folder, "b", kind).title, QStringLiteral("second"));
    QCOMPARE(probe.childPid(), pid);
}

void TestMediaProbe::largestRepliesCrossWhole()
{
    MediaProbe probe(fakeSettings());
    put(QStringLiteral("big"), "big");
    put(QStringLiteral("oversized"), "oversized");
    const MediaDetails big = probe.read(m_folder, "big", Kind::Audio);
    QCOMPARE(probe.lastOutcome(), Outcome::Answered);
    QCOMPARE(big.title, QString(MediaDetails::longestText, QChar(0x416)));
    QCOMPARE(big.artist.size(), 2 * MediaDetails::longestText);
    QCOMPARE(big.preview.size(), MediaDetails::largestPreview);
    QCOMPARE(big.preview.at(MediaDetails::largestPreview - 1), char((MediaDetails::largestPreview - 1) * 7));
    // Over the caps: the reading process cuts the texts and drops the preview rather than send
    // what the program would refuse.
    const MediaDetails cut = probe.read(m_folder, "oversized", Kind::Audio);
    QCOMPARE(probe.lastOutcome(), Outcome::Answered);
    QCOMPARE(cut.title, big.title);
    QCOMPARE(cut.artist, big.artist);
    QVERIFY(cut.preview.isEmpty());
}

void TestMediaProbe::refusesWhatIsNotAFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("problem");
    QTest::newRow("link to a file") << "link.jpg" << Kind::Photo << "not a regular file";
    QTest::newRow("dangling link") << "dangling.jpg" << Kind::Photo << "not a regular file";
    QTest::newRow("fifo") << "fifo.mp3" << Kind::Audio << "not a regular file";
    QTest::newRow("folder") << "folder.mkv" << Kind::Video << "not a regular file";
    QTest::newRow("device") << "/dev/null" << Kind::Video << "not a regular file";
    QTest::newRow("missing") << "missing.pdf" << Kind::Pdf << QString::fromLocal8Bit(strerror(ENOENT));
    QTest::newRow("no kind") << "good.jpg" << Kind::None << "not a media file";
}

void TestMediaProbe::refusesWhatIsNotAFile()
{
    QFETCH(QString, name);
    QFETCH(Kind, kind);
    QFETCH(QString, problem);
    put(QStringLiteral("good.jpg"), "ok linked");
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("good.jpg")),
                        m_dir->filePath(QStringLiteral("link.jpg"))));
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("nothing")),
                        m_dir->filePath(QStringLiteral("dangling.jpg"))));
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir->filePath(QStringLiteral("fifo.mp3"))).constData(), 0600), 0);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.mkv")));
    MediaProbe probe(fakeSettings());
    // A device is looked for where devices are.
    const bool device = name.startsWith(QLatin1String("/dev/"));
    const int folder = device ? ::open("/dev", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : m_folder;
    QVERIFY(folder >= 0);
    const MediaDetails out = probe.read(folder, QFile::encodeName(device ? name.mid(5) : name), kind);
    if (device)
        ::close(folder);
    QCOMPARE(probe.lastOutcome(), Outcome::Refused);
    QCOMPARE(out.problem, problem);
    QCOMPARE(out.kind, kind);
    // Refused before the reading process was needed.
    QCOMPARE(probe.childPid(), 0);
}

void TestMediaProbe::killsAtTheTimeLimit()
{
    MediaProbe probe(fakeSettings(300));
    put(QStringLiteral("hang.mp4"), "hang");
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(readOk(probe, "before").title, QStringLiteral("before"));
    const pid_t hung = probe.childPid();
    timer.restart();
    const MediaDetails out = probe.read(m_folder, "hang.mp4", Kind::Video);
    const qint64 waited = timer.elapsed();
    QCOMPARE(probe.lastOutcome(), Outcome::TimedOut);
    QCOMPARE(out.problem, QStringLiteral("took longer than 0.3 s"));
    QCOMPARE(out.kind, Kind::Video);
    QVERIFY2(waited >= 300 && waited < 1000, qPrintable(QString::number(waited)));
    QVERIFY(reaped(hung));
    QCOMPARE(probe.childPid(), 0);
    const MediaDetails next = readOk(probe, "after");
    QCOMPARE(probe.lastOutcome(), Outcome::Answered);
    QCOMPARE(next.title, QStringLiteral("after"));
    QVERIFY(probe.childPid() > 0 && probe.childPid() != hung);
}

void TestMediaProbe::startsAgainAfterAFailure_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("problem");
    QTest::newRow("crash") << QByteArray("crash") << Outcome::Stopped << "the reader stopped (signal 6)";
    QTest::newRow("exit") << QByteArray("exit") << Outcome::Stopped << "the reader stopped (exit status 3)";
    QTest::newRow("garbage") << QByteArray("garbage") << Outcome::BadReply
                             << "the reader sent a damaged reply";
    QTest::newRow("wrong id") << QByteArray("wrongid") << Outcome::BadReply
                              << "the reader sent a damaged reply";
}

void TestMediaProbe::startsAgainAfterAFailure()
{
    QFETCH(QByteArray, content);
    QFETCH(Outcome, outcome);
    QFETCH(QString, problem);
    MediaProbe probe(fakeSettings());
    put(QStringLiteral("bad.flac"), content);
    const MediaDetails out = probe.read(m_folder, "bad.flac", Kind::Audio);
    const pid_t failed = probe.childPid();
    QCOMPARE(probe.lastOutcome(), outcome);
    QCOMPARE(out.problem, problem);
    QCOMPARE(out.kind, Kind::Audio);
    QCOMPARE(failed, 0);
    // The next file gets a fresh process, which answers it rather than what the last one left.
    QCOMPARE(readOk(probe, "next").title, QStringLiteral("next"));
    QCOMPARE(probe.lastOutcome(), Outcome::Answered);
    QCOMPARE(readOk(probe, "and next").title, QStringLiteral("and next"));
}

void TestMediaProbe::startsAgainAfterAnIdleDeath()
{
    MediaProbe probe(fakeSettings());
    QCOMPARE(readOk(probe, "one").title, QStringLiteral("one"));
    const pid_t first = probe.childPid();
    QCOMPARE(::kill(first, SIGKILL), 0);
    ::usleep(50000);
    QCOMPARE(readOk(probe, "two").title, QStringLiteral("two"));
    QCOMPARE(probe.lastOutcome(), Outcome::Answered);
    QVERIFY(reaped(first));
    QVERIFY(probe.childPid() != first);
}

void TestMediaProbe::limitsTheProcess()
{
#ifdef SANITIZED
    QSKIP("a sanitized reading process runs without an address space limit");
#endif
    const qint64 limit = qint64(512) << 20;
    MediaProbe::Settings settings = fakeSettings();
    settings.memoryLimit = limit;
    MediaProbe probe(settings);
    put(QStringLiteral("limits.jpg"), "limits");
    put(QStringLiteral("hog.jpg"), "hog");
    QCOMPARE(probe.read(m_folder, "limits.jpg", Kind::Photo).title,
             QStringLiteral("as=%1 core=0 nofile=64").arg(limit));
    const MediaDetails hog = probe.read(m_folder, "hog.jpg", Kind::Photo);
    QCOMPARE(probe.lastOutcome(), Outcome::Answered);
    QVERIFY2(hog.problem.startsWith(QLatin1String("no memory after ")), qPrintable(hog.problem));
    const int got = hog.problem.section(QLatin1Char(' '), 3, 3).toInt();
    QVERIFY2(got > 0 && got < 512, qPrintable(hog.problem));
    // The memory came back when the reader failed: the same process reads on.
    const pid_t pid = probe.childPid();
    QCOMPARE(readOk(probe, "after").title, QStringLiteral("after"));
    QCOMPARE(probe.childPid(), pid);
}

void TestMediaProbe::childGetsOnlyItsSocket()
{
    // A descriptor the program left inheritable must not reach the reader.
    const int leaky = ::open("/dev/null", O_RDONLY);
    QVERIFY(leaky >= 0);
    MediaProbe probe(fakeSettings());
    put(QStringLiteral("fds.jpg"), "fds");
    const MediaDetails out = probe.read(m_folder, "fds.jpg", Kind::Photo);
    ::close(leaky);
    QCOMPARE(probe.lastOutcome(), Outcome::Answered);
    QCOMPARE(out.title, QStringLiteral("0 1 2 3"));
    QCOMPARE(out.lens, QStringLiteral("/dev/null"));
    QCOMPARE(out.album, QStringLiteral("/dev/null"));
}

void TestMediaProbe::cancelFromAnotherThread()
{
    MediaProbe probe(fakeSettings(20000));
    put(QStringLiteral("hang.mp4"), "hang");
    QCOMPARE(readOk(probe, "warm").title, QStringLiteral("warm"));
    const pid_t pid = probe.childPid();
    std::thread canceler([&probe] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        probe.cancel();
    });
    QElapsedTimer timer;
    timer.start();
    const MediaDetails out = probe.read(m_folder, "hang.mp4", Kind::Video);
    const qint64 waited = timer.elapsed();
    canceler.join();
    QCOMPARE(probe.lastOutcome(), Outcome::Canceled);
    QCOMPARE(out.problem, QStringLiteral("canceled"));
    QVERIFY2(waited < 1500, qPrintable(QString::number(waited)));
    QVERIFY(reaped(pid));
    // Canceled stays canceled, without starting another process.
    readOk(probe, "late");
    QCOMPARE(probe.lastOutcome(), Outcome::Canceled);
    QCOMPARE(probe.childPid(), 0);
}

void TestMediaProbe::programThatCannotStart_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "/nonexistent/verdalo-media" << QString::fromLocal8Bit(strerror(ENOENT));
    QTest::newRow("not executable") << "plain" << QString::fromLocal8Bit(strerror(EACCES));
    QTest::newRow("default") << "" << QString::fromLocal8Bit(strerror(ENOENT));
}

void TestMediaProbe::programThatCannotStart()
{
    QFETCH(QString, program);
    QFETCH(QString, reason);
    if (program == QLatin1String("plain")) {
        put(program, "#!/bin/sh\n");
        program = m_dir->filePath(program);
    }
    MediaProbe::Settings settings = fakeSettings();
    settings.program = program;
    MediaProbe probe(settings);
    // None named: the one beside the running program, which the tests do not have.
    if (program.isEmpty())
        program = QCoreApplication::applicationDirPath() + QStringLiteral("/verdalo-media");
    QCOMPARE(probe.settings().program, program);
    for (const char* title : {"one", "two"}) {
        const MediaDetails out = readOk(probe, title);
        QCOMPARE(probe.lastOutcome(), Outcome::NotStarted);
        QCOMPARE(out.problem,
                 QStringLiteral("the media reader could not be started: %1: %2").arg(program, reason));
        QCOMPARE(probe.childPid(), 0);
    }
}

void TestMediaProbe::destructorEndsTheProcess_data()
{
    QTest::addColumn<bool>("stubborn");
    QTest::newRow("ends on its own") << false;
    QTest::newRow("killed") << true;
}

void TestMediaProbe::destructorEndsTheProcess()
{
    QFETCH(bool, stubborn);
    if (stubborn)
        qputenv("FAKE_MEDIA_STUBBORN", "1");
    auto probe = std::make_unique<MediaProbe>(fakeSettings());
    readOk(*probe, "one");
    qunsetenv("FAKE_MEDIA_STUBBORN");
    QCOMPARE(probe->lastOutcome(), Outcome::Answered);
    const pid_t pid = probe->childPid();
    QElapsedTimer timer;
    timer.start();
    probe.reset();
    QVERIFY(reaped(pid));
    // A process that ends when asked is not waited out; one that does not is killed soon.
    if (stubborn)
        QVERIFY2(timer.elapsed() >= 400 && timer.elapsed() < 2000,
                 qPrintable(QString::number(timer.elapsed())));
    else
        QVERIFY2(timer.elapsed() < 400, qPrintable(QString::number(timer.elapsed())));
}

QTEST_GUILESS_MAIN(TestMediaProbe)
#include "tst_mediaprobe.moc"
