#include "shell/CommandLineOutput.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Lines are gathered into blocks of about this size before they go out.
constexpr qsizetype blockBytes = 64 * 1024;

} // namespace

CommandLineOutput::CommandLineOutput(int fd, bool buffered) : m_fd(fd), m_buffered(buffered)
{
    open(QIODevice::WriteOnly | (buffered ? QIODevice::NotOpen : QIODevice::Unbuffered));
}

CommandLineOutput::~CommandLineOutput()
{
    flushOut();
}

qint64 CommandLineOutput::readData(char*, qint64)
{
    return -1;
}

qint64 CommandLineOutput::writeData(const char* data, qint64 length)
{
    if (m_errno != 0 || m_finished)
        return -1;
    if (!m_buffered)
        return writeOut(data, length) ? length : -1;
    m_pending.append(data, qsizetype(length));
    if (m_pending.size() >= blockBytes && !flushOut())
        return -1;
    return length;
}

bool CommandLineOutput::flushOut()
{
    if (!m_pending.isEmpty()) {
        writeOut(m_pending.constData(), m_pending.size());
        m_pending.clear();
    }
    return m_errno == 0;
}

bool CommandLineOutput::writeOut(const char* data, qint64 length)
{
    while (length > 0 && m_errno == 0) {
        const ssize_t written = ::write(m_fd, data, size_t(length));
        if (written > 0) {
            data += written;
            length -= written;
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A descriptor left non-blocking by whoever started us: wait until it takes more.
            pollfd ready{m_fd, POLLOUT, 0};
            if (::poll(&ready, 1, -1) < 0 && errno != EINTR)
                m_errno = errno;
        } else {
            m_errno = written < 0 ? errno : EIO;
        }
    }
    return m_errno == 0;
}

bool CommandLineOutput::finish()
{
    if (m_finished)
        return m_errno == 0;
    flushOut();
    m_finished = true;
    // A write-back failure (a full network or removable disk) may only show when the descriptor is
    // closed. Another descriptor on /dev/null takes its number, so that nothing opened later lands
    // on standard output.
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (::close(m_fd) != 0 && errno != EINTR && m_errno == 0)
        m_errno = errno;
    if (nowhere >= 0) {
        if (nowhere != m_fd) {
            ::dup2(nowhere, m_fd);
            ::close(nowhere);
        }
    }
    return m_errno == 0;
}

QString CommandLineOutput::failure() const
{
    return qt_error_string(m_errno);
}
