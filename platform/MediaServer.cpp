#include "platform/MediaServer.h"

#include "platform/MediaWire.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vdPlatform {

namespace {

constexpr qint64 defaultMemoryLimit = qint64(1) << 30;
// The standard three, the socket, the file being read and what the libraries open for themselves
// (plugins, fonts).
constexpr rlim_t openFiles = 64;

// Address sanitizers reserve terabytes of address space before main: a limit on it would stop
// every allocation, so sanitized builds go without.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool limitAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool limitAddressSpace = false;
#else
constexpr bool limitAddressSpace = true;
#endif
#else
constexpr bool limitAddressSpace = true;
#endif

void setLimit(int resource, rlim_t wanted, bool hardToo)
{
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0)
        return;
    // A soft limit can never exceed the hard one; lowering the hard one cannot be undone.
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : qMin(wanted, limit.rlim_max);
    if (hardToo)
        limit.rlim_max = limit.rlim_cur;
    ::setrlimit(resource, &limit);
}

void setMemoryLimit(qint64 bytes)
{
    if (limitAddressSpace)
        setLimit(RLIMIT_AS, rlim_t(bytes), false);
}

// Receives one request and the descriptor sent with it (-1 when none came). 1: a request; 0: the
// socket was closed between requests; -1: it failed or closed in the middle of one.
int receive(int socketFd, QByteArray* bytes, int* fd)
{
    *fd = -1;
    bytes->resize(mediaRequestSize);
    qsizetype have = 0;
    while (have < mediaRequestSize) {
        iovec part{bytes->data() + have, size_t(mediaRequestSize - have)};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)];
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof(control);
        const ssize_t got = ::recvmsg(socketFd, &message, MSG_CMSG_CLOEXEC);
        if (got < 0 && errno == EINTR)
            continue;
        for (cmsghdr* c = got >= 0 ? CMSG_FIRSTHDR(&message) : nullptr; c; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
                continue;
            const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (size_t i = 0; i < count; ++i) {
                int received = -1;
                memcpy(&received, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
                // One descriptor a request: any other is closed unread.
                if (*fd < 0)
                    *fd = received;
                else
                    ::close(received);
            }
        }
        if (got <= 0) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
            return got == 0 && have == 0 ? 0 : -1;
        }
        have += got;
    }
    return 1;
}

bool sendAll(int socketFd, const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n =
            ::send(socketFd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

MediaDetails answer(const MediaRequest& request, int fd, const MediaReaderTable& readers)
{
    MediaDetails out;
    out.kind = request.kind;
    struct stat info;
    const MediaReader reader = readers.forKind(request.kind);
    if (fd < 0)
        out.problem = QStringLiteral("no file was sent");
    else if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        out.problem = QStringLiteral("not a regular file");
    else if (!reader)
        out.problem = QStringLiteral("no reader for this kind");
    else {
        // The program kills this process when a file takes too long; the alarm ends it on its own
        // should the program be gone.
        ::alarm(unsigned(request.timeLimitMs / 1000) + 30);
        reader(QStringLiteral("/proc/self/fd/%1").arg(fd), request.limits, &out);
        ::alarm(0);
    }
    fitMedia(&out);
    out.kind = request.kind;
    return out;
}

} // namespace

MediaReader MediaReaderTable::forKind(MediaDetails::Kind kind) const
{
    switch (kind) {
    case MediaDetails::Kind::Photo:
        return photo;
    case MediaDetails::Kind::Audio:
        return audio;
    case MediaDetails::Kind::Video:
        return video;
    case MediaDetails::Kind::Pdf:
        return pdf;
    case MediaDetails::Kind::None:
        break;
    }
    return nullptr;
}

int runMediaServer(int socketFd, const MediaReaderTable& readers)
{
    // A crash leaves no core file (it would hold the file's bytes), and nothing may attach.
    setLimit(RLIMIT_CORE, 0, true);
    ::prctl(PR_SET_DUMPABLE, 0);
    setLimit(RLIMIT_NOFILE, openFiles, true);
    qint64 memoryLimit = defaultMemoryLimit;
    setMemoryLimit(memoryLimit);
    ::signal(SIGALRM, SIG_DFL);
    ::signal(SIGPIPE, SIG_IGN);
    for (;;) {
        QByteArray bytes;
        int fd = -1;
        const int got = receive(socketFd, &bytes, &fd);
        if (got <= 0)
            return got == 0 ? 0 : 1;
        MediaRequest request;
        if (!decodeMediaRequest(bytes, &request)) {
            if (fd >= 0)
                ::close(fd);
            return 2;
        }
        if (request.memoryLimit != memoryLimit) {
            memoryLimit = request.memoryLimit;
            setMemoryLimit(memoryLimit);
        }
        const MediaDetails out = answer(request, fd, readers);
        if (fd >= 0)
            ::close(fd);
        if (!sendAll(socketFd, frameMediaReply(request.id, encodeMedia(out))))
            return 1;
    }
}

} // namespace vdPlatform
