/*
 * Passes one open file at a time to a child process over a Unix socket and turns the reply, or the
 * lack of one, into media details. A read checks the file, makes sure an idle child is running,
 * sends the descriptor with a numbered request, then polls for the reply under a deadline. The
 * child and its socket are kept between reads, and stopChild drops both together once an exchange
 * has gone wrong. Cancellation may come from another thread: an atomic flag holds the decision,
 * and an eventfd only wakes the poll.
 */
#include "platform/MediaProbe.h"

#include "platform/MediaWire.h"
#include "platform/PlatformLog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vdPlatform {

namespace {

// How long a reading process that was asked to end (its socket closed) gets before it is killed.
constexpr int endingGraceMs = 500;

// An error of 0 has no failure text of its own, so it is reported as EIO.
QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error ? error : EIO));
}

// Takes a status as waitpid fills it in: a child ended by signal 11 gives "signal 11", one that
// exited with 2 gives "exit status 2".
QString stopReason(int status)
{
    if (WIFSIGNALED(status))
        return QStringLiteral("the reader stopped (signal %1)").arg(WTERMSIG(status));
    return QStringLiteral("the reader stopped (exit status %1)").arg(WEXITSTATUS(status));
}

QString notRegular()
{
    return QStringLiteral("not a regular file");
}

} // namespace

MediaProbe::MediaProbe() : MediaProbe(Settings()) {}

MediaProbe::MediaProbe(Settings settings) : m_settings(std::move(settings))
{
    // With no application path to derive a folder from, the program stays empty and startChild
    // fails with ENOENT.
    if (m_settings.program.isEmpty()) {
        const QString self = QCoreApplication::applicationFilePath();
        if (!self.isEmpty())
            m_settings.program = QFileInfo(self).absolutePath() + QStringLiteral("/verdalo-media");
    }
    // The counter is not read back, so one write leaves the descriptor readable for good, which
    // fits a cancellation that is permanent. If it cannot be created, cancel() still sets the
    // flag, but a waiting read sees it only when its poll returns for another reason.
    m_cancelFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_cancelFd < 0)
        qCWarning(lcPlatform) << "eventfd for canceling media reads:" << systemReason(errno);
}

MediaProbe::~MediaProbe()
{
    // Lets an idle reader leave by itself; this can hold up the destroying thread for about
    // endingGraceMs.
    stopChild(false);
    if (m_cancelFd >= 0)
        ::close(m_cancelFd);
}

void MediaProbe::cancel()
{
    // The flag is set before the write, so a read woken by the eventfd finds it already true.
    m_canceled = true;
    if (m_cancelFd >= 0) {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_cancelFd, &one, sizeof(one));
    }
}

bool MediaProbe::canceled() const
{
    return m_canceled.load();
}

// Works on a copy of the details, so the kind set by read() survives into every failed answer.
MediaDetails MediaProbe::fail(MediaDetails out, Outcome outcome, const QString& problem)
{
    m_outcome = outcome;
    out.problem = problem;
    return out;
}

MediaDetails MediaProbe::read(int folderFd, const QByteArray& name, MediaDetails::Kind kind)
{
    MediaDetails out;
    out.kind = kind;
    if (canceled())
        return fail(out, Outcome::Canceled, QStringLiteral("canceled"));
    if (kind == MediaDetails::Kind::None)
        return fail(out, Outcome::Refused, QStringLiteral("not a media file"));
    // Looked at before opening: opening a device can do things of its own.
    struct stat info;
    if (::fstatat(folderFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(out, Outcome::Refused, systemReason(errno));
    if (!S_ISREG(info.st_mode))
        return fail(out, Outcome::Refused, notRegular());
    // O_NONBLOCK keeps the open from hanging if a FIFO has taken the file's place since the check.
    // O_NOFOLLOW makes a symbolic link fail with ELOOP, which is then worded as "not a regular
    // file".
    const int fd = ::openat(folderFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(out, Outcome::Refused, errno == ELOOP ? notRegular() : systemReason(errno));
    // It may have been replaced since it was looked at.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(out, Outcome::Refused, notRegular());
    }
    if (m_pid > 0) {
        // Anything to read between requests (a stray reply, the end of a process that died idle)
        // means the process is not one to trust with the next file.
        pollfd idle{m_socket, POLLIN, 0};
        // With a timeout of 0 this only looks. A closed peer counts as an event even though only
        // POLLIN is asked for, and a failed poll (-1) also leads to a new process.
        if (::poll(&idle, 1, 0) != 0) {
            qCWarning(lcPlatform) << "media reader" << m_pid << "was not idle; starting another";
            stopChild(true);
        }
    }
    // The order of the tests matters: a recorded start problem short-circuits startChild, so later
    // files get the same answer without another attempt.
    if (m_pid <= 0 && (!m_startProblem.isEmpty() || !startChild(&m_startProblem))) {
        ::close(fd);
        return fail(out, Outcome::NotStarted, m_startProblem);
    }
    // Ids keep rising across restarts of the process, so a reply can be matched to exactly one
    // request.
    const quint64 id = ++m_lastId;
    // The message in the socket holds its own reference to the open file, so this copy can be
    // closed whether or not the child has received it yet.
    const bool sent = sendRequest(fd, kind, id);
    ::close(fd);
    // If the child had already died, its own status is reported, as SIGKILL does not change a
    // process that has ended; one that was still alive shows up as signal 9.
    if (!sent)
        return fail(out, Outcome::Stopped, stopReason(stopChild(true)));
    return awaitReply(out, id);
}

bool MediaProbe::startChild(QString* problem)
{
    const QByteArray program = QFile::encodeName(m_settings.program);
    const auto failed = [&](int error) {
        *problem = QStringLiteral("the media reader could not be started: %1: %2")
                       .arg(m_settings.program, systemReason(error));
        qCWarning(lcPlatform).noquote() << *problem;
        return false;
    };
    if (program.isEmpty())
        return failed(ENOENT);
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return failed(errno);
    // The child's end moves above the numbers it is placed at, so placing it overwrites nothing.
    const int childEnd = ::fcntl(pair[1], F_DUPFD_CLOEXEC, mediaServerSocket + 1);
    // Saved now because the close that follows may change errno.
    const int dupError = errno;
    ::close(pair[1]);
    if (childEnd < 0) {
        ::close(pair[0]);
        return failed(dupError);
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // Only the socket: nothing of the program's open files or its terminal input and output.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The copy made by dup2 does not inherit close-on-exec, so descriptor 3 survives the exec
    // while everything from 4 up is closed. Descriptor 2 has no action here, so error output still
    // goes where the program's does.
    posix_spawn_file_actions_adddup2(&actions, childEnd, mediaServerSocket);
    posix_spawn_file_actions_addclosefrom_np(&actions, mediaServerSocket + 1);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    // Blocked and ignored signals would otherwise pass through exec from the calling thread and
    // the program into the reader.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // Its own process group: a terminal's interrupt is for the program, which ends the reader.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    QByteArray name = program;
    char* argv[] = {name.data(), nullptr};
    pid_t pid = 0;
    // The error comes back as the return value, not in errno.
    const int error = ::posix_spawn(&pid, program.constData(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(childEnd);
    if (error != 0) {
        ::close(pair[0]);
        return failed(error);
    }
    ::fcntl(pair[0], F_SETFL, ::fcntl(pair[0], F_GETFL) | O_NONBLOCK);
    // Set only after a successful spawn, so a positive m_pid implies an open m_socket.
    m_socket = pair[0];
    m_pid = pid;
    return true;
}

int MediaProbe::stopChild(bool kill)
{
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    int status = 0;
    if (m_pid <= 0)
        return status;
    // Forgotten before the wait: once reaped, the number may belong to another process and must
    // not be signaled again.
    const pid_t pid = m_pid;
    m_pid = 0;
    if (!kill) {
        // Closing the socket asks it to end.
        QDeadlineTimer deadline(endingGraceMs);
        for (;;) {
            const pid_t done = ::waitpid(pid, &status, WNOHANG);
            // A failure other than EINTR, such as ECHILD, means there is nothing left to wait for;
            // the status is then still 0.
            if (done == pid || (done < 0 && errno != EINTR))
                return status;
            if (deadline.hasExpired())
                break;
            ::usleep(5000);
        }
    }
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

bool MediaProbe::sendRequest(int fd, MediaDetails::Kind kind, quint64 id)
{
    MediaRequest request;
    request.id = id;
    request.kind = kind;
    request.limits = m_settings.limits;
    request.memoryLimit = m_settings.memoryLimit;
    request.timeLimitMs = m_settings.timeLimitMs;
    QByteArray bytes = encodeMediaRequest(request);
    iovec part{bytes.data(), size_t(bytes.size())};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof(control);
    cmsghdr* c = CMSG_FIRSTHDR(&message);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    // The kernel translates this number into a new descriptor in the receiver, so its value means
    // nothing on the other side.
    std::memcpy(CMSG_DATA(c), &fd, sizeof(int));
    ssize_t sent = 0;
    do {
        // An idle reader has read every earlier request, so this one fits the socket whole.
        sent = ::sendmsg(m_socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (sent < 0 && errno == EINTR);
    // A partial send counts as failure, as does a full socket, which MSG_DONTWAIT reports instead
    // of waiting.
    return sent == bytes.size();
}

MediaDetails MediaProbe::awaitReply(MediaDetails out, quint64 id)
{
    // One deadline covers the whole reply, so a reader that trickles bytes cannot extend it.
    const QDeadlineTimer deadline(m_settings.timeLimitMs);
    char head[4];
    QByteArray reply;
    qsizetype have = 0;
    for (;;) {
        if (canceled()) {
            stopChild(true);
            return fail(out, Outcome::Canceled, QStringLiteral("canceled"));
        }
        if (deadline.hasExpired()) {
            qCWarning(lcPlatform) << "media reader" << m_pid << "killed at the time limit";
            stopChild(true);
            return fail(out, Outcome::TimedOut,
                        QStringLiteral("took longer than %1 s").arg(m_settings.timeLimitMs / 1000.0));
        }
        // The timeout is recomputed on each pass, so wake-ups do not restart the wait.
        pollfd fds[2] = {{m_socket, POLLIN, 0}, {m_cancelFd, POLLIN, 0}};
        const int ready =
            ::poll(fds, m_cancelFd >= 0 ? 2 : 1, int(qMax<qint64>(deadline.remainingTime(), 0)));
        if (ready < 0 && errno != EINTR) {
            const QString reason = systemReason(errno);
            stopChild(true);
            return fail(out, Outcome::Stopped, reason);
        }
        // A timeout, an interruption or a wake by m_cancelFd alone goes round again, and the
        // checks at the top of the loop choose the outcome.
        if (ready <= 0 || fds[0].revents == 0)
            continue;
        const bool inHead = have < qsizetype(sizeof(head));
        // `have` counts the 4 length bytes too. For an announced length of 100 with 44 bytes
        // received, 40 are in `reply`, so the next read goes to offset 40 and asks for 60. Never
        // asking beyond the frame leaves surplus bytes in the socket, where the idle check of the
        // next read finds them.
        char* into = inHead ? head + have : reply.data() + (have - qsizetype(sizeof(head)));
        const qsizetype want =
            inHead ? qsizetype(sizeof(head)) - have : reply.size() + qsizetype(sizeof(head)) - have;
        const ssize_t got = ::read(m_socket, into, size_t(want));
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (got <= 0) {
            qCWarning(lcPlatform) << "media reader" << m_pid << "stopped";
            return fail(out, Outcome::Stopped, stopReason(stopChild(true)));
        }
        have += got;
        if (inHead && have == qsizetype(sizeof(head))) {
            const quint32 length = mediaReplyLength(head);
            // The lower bound guarantees the 8 id bytes read below; the upper one is tested before
            // the length is used to size the buffer.
            if (length < sizeof(quint64) || length > quint32(largestMediaReply))
                break;
            reply.resize(qsizetype(length));
        }
        if (have < qsizetype(sizeof(head)) || have < reply.size() + qsizetype(sizeof(head)))
            continue;
        MediaDetails details;
        if (qFromLittleEndian<quint64>(reply.constData()) != id ||
            !decodeMedia(reply.mid(sizeof(quint64)), &details) || details.kind != out.kind)
            break;
        m_outcome = Outcome::Answered;
        return details;
    }
    qCWarning(lcPlatform) << "media reader" << m_pid << "sent a damaged reply";
    stopChild(true);
    return fail(out, Outcome::BadReply, QStringLiteral("the reader sent a damaged reply"));
}

} // namespace vdPlatform
