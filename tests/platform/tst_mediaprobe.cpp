// The program's side of media reading against a stand-in reading process (fakemediareader.cpp)
// whose readers do what each file says: answer, hang, crash, hog memory, send garbage.
#include "platform/MediaProbe.h"
#include "platform/MediaWire.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program; Server::start() passes it on so that the process
// gets the test's environment.
extern char** environ;

using vdPlatform::MediaDetails;
using vdPlatform::MediaProbe;
using vdPlatform::MediaRequest;
using Kind = vdPlatform::MediaDetails::Kind;
using Outcome = vdPlatform::MediaProbe::Outcome;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC tells of a sanitizer through these macros, Clang through __has_feature. The latter needs the
// nested #if below, since a compiler without __has_feature could not parse the call in a
// condition.
#define SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SANITIZED 1
#endif
#endif

namespace {

// The default of 20 s keeps the time limit out of tests that are about something else;
// killsAtTheTimeLimit() passes 300 ms instead.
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
    // The check for pid > 0 comes first because kill() takes 0 and negative numbers as process
    // groups. ESRCH tells a missing process from one that exists but may not be signalled.
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// The stand-in reading process started by hand, to speak to its loop directly.
struct Server
{
    // Set by posix_spawn in start() and waited for in finish(). There is no destructor, so a
    // started Server has to be finished by the test, or cleanup() finds a child left over.
    pid_t pid = 0;
    int socket = -1;

    // True once the process is spawned, with socket as the test's end of the pair. The process
    // gets the other end under the number mediaServerSocket.
    bool start()
    {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
            return false;
        // Moves the child's end to 10 or above, away from mediaServerSocket as long as that is a
        // lower number. A plain dup2 of a descriptor onto itself does nothing and would leave
        // close-on-exec set, so the process would lose its socket.
        const int childEnd = ::fcntl(pair[1], F_DUPFD_CLOEXEC, 10);
        ::close(pair[1]);
        socket = pair[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The copy made by dup2 has no close-on-exec flag, so it outlives the exec, while both
        // ends created above are closed by it.
        posix_spawn_file_actions_adddup2(&actions, childEnd, vdPlatform::mediaServerSocket);
        // argv wants writable strings, hence an array in place of the literal.
        char program[] = FAKE_MEDIA_READER;
        char* argv[] = {program, nullptr};
        // posix_spawn returns the error number itself and 0 for success; errno is not the place to
        // look.
        const int error = ::posix_spawn(&pid, program, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(childEnd);
        return error == 0;
    }
    // Sends the bytes in one message with the descriptors attached as SCM_RIGHTS, which gives the
    // receiver its own copies. A partial send counts as failure.
    bool send(const QByteArray& bytes, const QList<int>& fds)
    {
        iovec part{const_cast<char*>(bytes.constData()), size_t(bytes.size())};
        // Room for four descriptors, which is the most a caller may pass. The alignment is what
        // lets the buffer be used as a cmsghdr.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)] = {};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        // With no descriptors msg_control stays null and only plain bytes go out, which is how the
        // "no file was sent" row is made.
        if (!fds.isEmpty()) {
            message.msg_control = control;
            // CMSG_SPACE counts the padding after the data, CMSG_LEN below does not. For one
            // descriptor on 64-bit Linux that is 24 bytes of buffer but a length of 20.
            message.msg_controllen = CMSG_SPACE(sizeof(int) * size_t(fds.size()));
            cmsghdr* c = CMSG_FIRSTHDR(&message);
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_RIGHTS;
            c->cmsg_len = CMSG_LEN(sizeof(int) * size_t(fds.size()));
            std::memcpy(CMSG_DATA(c), fds.constData(), sizeof(int) * size_t(fds.size()));
        }
        // MSG_NOSIGNAL turns a write to a process that has already gone into an error return;
        // SIGPIPE would end the whole test program.
        return ::sendmsg(socket, &message, MSG_NOSIGNAL) == bytes.size();
    }
    // The next reply's details; false when none came whole within 5 s.
    bool receive(quint64 id, MediaDetails* out)
    {
        QByteArray reply;
        // Starts with the 4-byte length prefix and grows once that is in. If mediaReplyLength()
        // gives 50, want becomes 54: 4 bytes of prefix, 8 of id, and 42 left for decodeMedia().
        qsizetype want = 4;
        while (reply.size() < want) {
            pollfd ready{socket, POLLIN, 0};
            if (::poll(&ready, 1, 5000) != 1)
                return false;
            // Never asks for more than is still wanted, so the prefix is complete at exactly 4
            // bytes and the start of a following reply stays in the socket.
            char buffer[65536];
            const ssize_t got =
                ::read(socket, buffer, size_t(qMin<qsizetype>(want - reply.size(), sizeof(buffer))));
            // 0 means the process closed its end before the reply was whole.
            if (got <= 0)
                return false;
            reply.append(buffer, got);
            if (want == 4 && reply.size() == 4)
                want += vdPlatform::mediaReplyLength(reply.constData());
        }
        // The id must match the request, so an answer to an earlier one is not taken for this one.
        return qFromLittleEndian<quint64>(reply.constData() + 4) == id &&
               vdPlatform::decodeMedia(reply.mid(12), out);
    }
    // Closes the socket and waits for the process to end; its wait status.
    int finish()
    {
        ::close(socket);
        // The socket has to be closed before the wait: end of input is what makes the process
        // leave its loop, and waiting first could last forever. The wait is repeated when a signal
        // interrupts it.
        int status = -1;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return status;
    }
};

// A valid photo request with limits of 1 GiB and 1 s. Only the id differs between callers;
// receive() compares it with the one in the reply.
MediaRequest request(quint64 id)
{
    MediaRequest r;
    r.id = id;
    r.kind = Kind::Photo;
    r.memoryLimit = qint64(1) << 30;
    r.timeLimitMs = 1000;
    return r;
}

} // namespace

class TestMediaProbe : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before and cleanup() after each test function, and again for each data
    // row, so every row has a folder of its own.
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
    void serverReadsOnlyRegularFiles_data();
    void serverReadsOnlyRegularFiles();
    void serverEnds_data();
    void serverEnds();

private:
    void put(const QString& name, const QByteArray& bytes);
    MediaDetails readOk(MediaProbe& probe, const QByteArray& title);

    // Owns the folder on disk; resetting it in cleanup() deletes the folder with all that the test
    // put there.
    std::unique_ptr<QTemporaryDir> m_dir;
    // An open descriptor of the same folder. read() takes it together with a name relative to it;
    // cleanup() closes it.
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
    // waitpid gives 0 while a child still runs and a pid for one that was left unreaped; -1 with
    // ECHILD is what it gives when there are no children.
    QCOMPARE(errno, ECHILD);
}

// Replaces a file that is already there, which readOk() relies on. A check that fails here marks
// the test as failed but returns only from put(), not from the test.
void TestMediaProbe::put(const QString& name, const QByteArray& bytes)
{
    QFile file(m_dir->filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Writes "ok " and the title to good.jpg and reads it, so a working reader answers with that
// title. It checks nothing itself, so tests that expect a failure use it too and look at
// lastOutcome() afterwards.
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
    // The process answers here as well: having no reader is a problem told in the details, not a
    // failed outcome.
    QTest::newRow("no reader") << Kind::Pdf << ""
                               << "no reader for this kind";
}

void TestMediaProbe::readsThroughTheProcess()
{
    QFETCH(Kind, kind);
    QFETCH(QString, genre);
    QFETCH(QString, problem);
    MediaProbe::Settings settings = fakeSettings();
    // Shows that the limits reach the process: they come back in unrelated fields below, previews
    // as height 1, previewSide as width 128 and largestPicture as durationMs 5000001.
    settings.limits.previews = true;
    settings.limits.previewSide = 128;
    settings.limits.largestPicture = 5000001;
    MediaProbe probe(settings);
    // The text after "ok " comes back as the title; letters outside ASCII show that the encoding
    // survives the way there and back.
    put(QStringLiteral("a"), "ok Привет, мир");
    put(QStringLiteral("b"), "ok second");
    const MediaDetails first = probe.read(m_folder, "a", kind);
    QCOMPARE(probe.lastOutcome(), Outcome::Answered);
    const pid_t pid = probe.childPid();
    QVERIFY(pid > 0);
    QCOMPARE(first.kind, kind);
    QCOMPARE(first.problem, problem);
    QCOMPARE(first.genre, genre);
    // The row without a reader ends here, as it has no title or echoed limits to compare.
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
    // The size alone would not show that the end arrived intact, so the last byte is compared too.
    // Its value is its index times 7, cut to eight bits: index 100 would give 700, kept as 188.
    QCOMPARE(big.preview.at(MediaDetails::largestPreview - 1), char((MediaDetails::largestPreview - 1) * 7));
    // Over the caps: the reading process cuts the texts and drops the preview rather than send
    // what the program would refuse.
    const MediaDetails cut = probe.read(m_folder, "oversized", Kind::Audio);
    QCOMPARE(probe.lastOutcome(), Outcome::Answered);
    QCOMPARE(cut.title, big.title);
    QCOMPARE(cut.artist, big.artist);
    QVERIFY(cut.preview.isEmpty());
}

// Rows for what read() has to turn down by itself. A name that starts with /dev/ is opened
// relative to /dev and not to the test's folder.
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
    // The expected text is taken from strerror, so the row holds in any language the system uses.
    QTest::newRow("missing") << "missing.pdf" << Kind::Pdf << QString::fromLocal8Bit(strerror(ENOENT));
    // good.jpg is a regular file that exists, so only the kind can be the reason for the refusal.
    QTest::newRow("no kind") << "good.jpg" << Kind::None << "not a media file";
}

void TestMediaProbe::refusesWhatIsNotAFile()
{
    QFETCH(QString, name);
    QFETCH(Kind, kind);
    QFETCH(QString, problem);
    // The link's target is a good file, so link.jpg is refused for being a link and not for where
    // it leads.
    put(QStringLiteral("good.jpg"), "ok linked");
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("good.jpg")),
                        m_dir->filePath(QStringLiteral("link.jpg"))));
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("nothing")),
                        m_dir->filePath(QStringLiteral("dangling.jpg"))));
    // Nothing ever writes to this fifo. An ordinary open for reading would wait for a writer, so a
    // probe that opened it that way would hang here.
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir->filePath(QStringLiteral("fifo.mp3"))).constData(), 0600), 0);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.mkv")));
    MediaProbe probe(fakeSettings());
    // A device is looked for where devices are.
    const bool device = name.startsWith(QLatin1String("/dev/"));
    const int folder = device ? ::open("/dev", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : m_folder;
    QVERIFY(folder >= 0);
    // Cuts the five characters of "/dev/", so "/dev/null" becomes "null" relative to the folder
    // opened above.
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
    // This read starts the process, so the time measured below is that of the hang alone, without
    // the start.
    QCOMPARE(readOk(probe, "before").title, QStringLiteral("before"));
    const pid_t hung = probe.childPid();
    timer.restart();
    const MediaDetails out = probe.read(m_folder, "hang.mp4", Kind::Video);
    const qint64 waited = timer.elapsed();
    QCOMPARE(probe.lastOutcome(), Outcome::TimedOut);
    // The 300 ms limit is given in seconds: 300 / 1000 = 0.3.
    QCOMPARE(out.problem, QStringLiteral("took longer than 0.3 s"));
    QCOMPARE(out.kind, Kind::Video);
    // Not below the limit, or a slow but working reader would be cut short; the upper bound leaves
    // 700 ms for killing and reaping.
    QVERIFY2(waited >= 300 && waited < 1000, qPrintable(QString::number(waited)));
    QVERIFY(reaped(hung));
    QCOMPARE(probe.childPid(), 0);
    const MediaDetails next = readOk(probe, "after");
    QCOMPARE(probe.lastOutcome(), Outcome::Answered);
    QCOMPARE(next.title, QStringLiteral("after"));
    QVERIFY(probe.childPid() > 0 && probe.childPid() != hung);
}

// The first two rows end the process by itself, the last two leave it to the program to notice
// that the reply is wrong.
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
    // Taken before the next readOk(), which starts another process and changes childPid().
    const pid_t failed = probe.childPid();
    QCOMPARE(probe.lastOutcome(), outcome);
    QCOMPARE(out.problem, problem);
    QCOMPARE(out.kind, Kind::Audio);
    // 0 also after a wrong reply: the probe gives up that process instead of going on with a
    // stream it can no longer trust.
    QCOMPARE(failed, 0);
    // The next file gets a fresh process, which answers it rather than what the last one left.
    QCOMPARE(readOk(probe, "next").title, QStringLiteral("next"));
    QCOMPARE(probe.lastOutcome(), Outcome::Answered);
    // A second file shows that the new process goes on working after its first answer.
    QCOMPARE(readOk(probe, "and next").title, QStringLiteral("and next"));
}

void TestMediaProbe::startsAgainAfterAnIdleDeath()
{
    MediaProbe probe(fakeSettings());
    QCOMPARE(readOk(probe, "one").title, QStringLiteral("one"));
    const pid_t first = probe.childPid();
    // Dies between two reads, when no call is waiting on it. The pause below gives the kill time
    // to take effect, so the next read() meets a dead process.
    QCOMPARE(::kill(first, SIGKILL), 0);
    ::usleep(50000);
    QCOMPARE(readOk(probe, "two").title, QStringLiteral("two"));
    QCOMPARE(probe.lastOutcome(), Outcome::Answered);
    // The probe has to wait for the dead child itself; otherwise it would stay a zombie and kill()
    // would still find it.
    QVERIFY(reaped(first));
    QVERIFY(probe.childPid() != first);
}

void TestMediaProbe::limitsTheProcess()
{
#ifdef SANITIZED
    // Sanitizers reserve huge ranges of addresses for their own records, far beyond the 512 MiB
    // set below.
    QSKIP("a sanitized reading process runs without an address space limit");
#endif
    // 512 << 20 is 536870912, so the title expected below is "as=536870912 core=0 nofile=64".
    const qint64 limit = qint64(512) << 20;
    MediaProbe::Settings settings = fakeSettings();
    settings.memoryLimit = limit;
    MediaProbe probe(settings);
    put(QStringLiteral("limits.jpg"), "limits");
    put(QStringLiteral("hog.jpg"), "hog");
    QCOMPARE(probe.read(m_folder, "limits.jpg", Kind::Photo).title,
             QStringLiteral("as=%1 core=0 nofile=64").arg(limit));
    const MediaDetails hog = probe.read(m_folder, "hog.jpg", Kind::Photo);
    // Running out of memory is still an answer: the reader reports it and the process lives on.
    QCOMPARE(probe.lastOutcome(), Outcome::Answered);
    QVERIFY2(hog.problem.startsWith(QLatin1String("no memory after ")), qPrintable(hog.problem));
    // Fields count from 0, so 3 is the fourth word: "no memory after 400" gives 400. Text that is
    // no number gives 0, which the next check rejects. The amount stays below 512 because the
    // process itself uses part of the limit.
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
    // The reader lists the descriptors it finds open; had leaky been inherited, its number would
    // be in the list too.
    QCOMPARE(out.title, QStringLiteral("0 1 2 3"));
    QCOMPARE(out.lens, QStringLiteral("/dev/null"));
    QCOMPARE(out.album, QStringLiteral("/dev/null"));
}

void TestMediaProbe::cancelFromAnotherThread()
{
    MediaProbe probe(fakeSettings(20000));
    put(QStringLiteral("hang.mp4"), "hang");
    // Starts the process first, so that its pid is known and the cancel meets a read that is
    // waiting, not a start.
    QCOMPARE(readOk(probe, "warm").title, QStringLiteral("warm"));
    const pid_t pid = probe.childPid();
    // read() blocks this thread, so the cancel has to come from another one. The 200 ms let the
    // read get under way first.
    std::thread canceler([&probe] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        probe.cancel();
    });
    QElapsedTimer timer;
    timer.start();
    const MediaDetails out = probe.read(m_folder, "hang.mp4", Kind::Video);
    const qint64 waited = timer.elapsed();
    // Joined before the first check: a failing check returns at once, and destroying a thread that
    // is still joinable ends the program.
    canceler.join();
    QCOMPARE(probe.lastOutcome(), Outcome::Canceled);
    QCOMPARE(out.problem, QStringLiteral("canceled"));
    // The time limit is 20 s, so an end within 1.5 s can only come from the cancel.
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
    // "plain" is replaced in the test by a file in its folder. put() gives no execute permission,
    // hence EACCES.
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
    // settings() gives the path that was worked out, not the empty one that was passed in.
    QCOMPARE(probe.settings().program, program);
    // Two rounds, because a failed start does not settle the matter the way a cancel does: the
    // second read must report the same failure again.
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
    // The variable has to be set before the process starts, as a process gets its environment at
    // that moment.
    auto probe = std::make_unique<MediaProbe>(fakeSettings());
    readOk(*probe, "one");
    // Removed ahead of the checks: one that fails returns at once and would leave the variable to
    // the processes of later tests.
    qunsetenv("FAKE_MEDIA_STUBBORN");
    QCOMPARE(probe->lastOutcome(), Outcome::Answered);
    // Kept because the probe no longer exists when the process is checked.
    const pid_t pid = probe->childPid();
    QElapsedTimer timer;
    timer.start();
    // Runs the destructor. It must not return before the process is gone and reaped, which is why
    // the next line can check without waiting.
    probe.reset();
    QVERIFY(reaped(pid));
    // A process that ends when asked is not waited out; one that does not is killed soon.
    if (stubborn)
        QVERIFY2(timer.elapsed() >= 400 && timer.elapsed() < 2000,
                 qPrintable(QString::number(timer.elapsed())));
    else
        QVERIFY2(timer.elapsed() < 400, qPrintable(QString::number(timer.elapsed())));
}

// sent lists the names to open, separated by spaces; each becomes one descriptor in the request.
// These rows speak to the process directly, so MediaProbe's own refusals play no part.
void TestMediaProbe::serverReadsOnlyRegularFiles_data()
{
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("problem");
    QTest::newRow("file") << "file"
                          << "sent"
                          << "";
    QTest::newRow("two files: the first is read") << "file other"
                                                  << "sent"
                                                  << "";
    QTest::newRow("fifo") << "fifo"
                          << ""
                          << "not a regular file";
    QTest::newRow("folder") << "folder"
                            << ""
                            << "not a regular file";
    QTest::newRow("device") << "device"
                            << ""
                            << "not a regular file";
    QTest::newRow("nothing") << ""
                             << ""
                             << "no file was sent";
}

void TestMediaProbe::serverReadsOnlyRegularFiles()
{
    QFETCH(QString, sent);
    QFETCH(QString, title);
    QFETCH(QString, problem);
    put(QStringLiteral("file"), "ok sent");
    put(QStringLiteral("other"), "ok other");
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir->filePath(QStringLiteral("fifo"))).constData(), 0600), 0);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    QList<int> fds;
    for (const QString& name : sent.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QByteArray path = name == QLatin1String("device") ? QByteArray("/dev/null")
                                                                : QFile::encodeName(m_dir->filePath(name));
        // Without O_NONBLOCK, opening the fifo would wait for a writer that never comes. All the
        // kinds open well here, so turning them down is left to the process.
        fds << ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(fds.last() >= 0);
    }
    Server server;
    QVERIFY(server.start());
    QVERIFY(server.send(vdPlatform::encodeMediaRequest(request(7)), fds));
    // The message carries its own references to the open files, so the test's descriptors can go
    // before the reply is read.
    for (const int fd : fds)
        ::close(fd);
    MediaDetails out;
    QVERIFY(server.receive(7, &out));
    QCOMPARE(out.kind, Kind::Photo);
    QCOMPARE(out.title, title);
    QCOMPARE(out.problem, problem);
    // It goes on to the next request.
    put(QStringLiteral("next"), "ok next");
    const int next = ::open(QFile::encodeName(m_dir->filePath(QStringLiteral("next"))).constData(), O_RDONLY);
    // The same process gets this request, whether the first was answered or refused; a refusal
    // must not end its loop.
    QVERIFY(server.send(vdPlatform::encodeMediaRequest(request(8)), {next}));
    ::close(next);
    QVERIFY(server.receive(8, &out));
    QCOMPARE(out.title, QStringLiteral("next"));
    const int status = server.finish();
    QVERIFY(WIFEXITED(status));
    // Closing the socket between requests is the orderly end, hence status 0.
    QCOMPARE(WEXITSTATUS(status), 0);
}

void TestMediaProbe::serverEnds_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("exitStatus");
    const QByteArray good = vdPlatform::encodeMediaRequest(request(1));
    QTest::newRow("closed between requests") << QByteArray() << 0;
    // One byte short, so the process waits for the rest and meets the end of input instead.
    QTest::newRow("closed within a request") << good.left(good.size() - 1) << 1;
    QByteArray otherVersion = good;
    // Only the first byte differs from the good request, which is enough to be turned down with
    // status 2.
    otherVersion[0] = char(otherVersion[0] + 1);
    QTest::newRow("another version") << otherVersion << 2;
    MediaRequest badKind = request(1);
    // The cast puts a number into the request that the process has to refuse on its own; the row
    // expects status 2, as for another version.
    badKind.kind = Kind(5);
    QTest::newRow("unknown kind") << vdPlatform::encodeMediaRequest(badKind) << 2;
}

void TestMediaProbe::serverEnds()
{
    QFETCH(QByteArray, sent);
    QFETCH(int, exitStatus);
    Server server;
    QVERIFY(server.start());
    if (!sent.isEmpty())
        QVERIFY(server.send(sent, {}));
    ::shutdown(server.socket, SHUT_WR);
    // Sending was shut down above, so the process meets the end of input right after the bytes it
    // was given. finish() then closes the socket and collects the status.
    const int status = server.finish();
    // Checked first because WEXITSTATUS means something only for a process that exited; one killed
    // by a signal fails here.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), exitStatus);
}

// Makes a QCoreApplication without a window system; applicationDirPath() in
// programThatCannotStart() needs that object.
QTEST_GUILESS_MAIN(TestMediaProbe)
#include "tst_mediaprobe.moc"
