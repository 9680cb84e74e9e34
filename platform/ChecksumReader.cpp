#include "platform/ChecksumReader.h"

#include "platform/PlatformLog.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>

#include <xxhash.h>
#if defined(VERDALO_XXH_DISPATCH)
// The library picks the widest vector instructions the processor has, as xxhsum does.
#include <xxh_x86dispatch.h>
#endif

namespace vdPlatform {

namespace {

// A read that takes longer than this makes the next block smaller, so that Cancel is seen soon
// even on a slow optical drive; one much quicker lets it grow again.
constexpr qint64 slowReadNs = 250'000'000;
constexpr qint64 quickReadNs = 30'000'000;
// Residency is told per window of the file, measured one window ahead of the reading, before the
// kernel's read-ahead for this reading can have brought any page of it in.
constexpr qint64 windowBytes = 64 * 1024 * 1024;
constexpr qint64 mostBlock = 64 * 1024 * 1024;

qint64 nowNs()
{
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool sameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

int openRegular(int folderFd, const char* name)
{
    // O_NONBLOCK: a FIFO put in the file's place since it was examined opens without waiting for a
    // writer (and is refused by the check that follows). O_NOATIME keeps a read-only pass from
    // writing access times to the medium; only the file's owner (or root) may ask for it.
    const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    for (int noAtime : {O_NOATIME, 0}) {
        int fd = -1;
        do {
            fd = ::openat(folderFd, name, flags | noAtime);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != EPERM || noAtime == 0)
            return fd;
    }
    return -1;
}

long pageSize()
{
    static const long size = ::sysconf(_SC_PAGESIZE) > 0 ? ::sysconf(_SC_PAGESIZE) : 4096;
    return size;
}

} // namespace

struct ChecksumReader::State
{
    XXH3_state_t* hash = nullptr;
};

ChecksumReader::ChecksumReader(const std::atomic_bool& cancel) : m_cancel(cancel), m_state(new State)
{
    m_state->hash = XXH3_createState();
    m_buffer = static_cast<char*>(std::aligned_alloc(size_t(pageSize()), size_t(m_largestBlock)));
}

ChecksumReader::~ChecksumReader()
{
    XXH3_freeState(m_state->hash);
    std::free(m_buffer);
}

void ChecksumReader::setLargestBlock(qint64 bytes)
{
    bytes = std::clamp(bytes, smallestBlock, mostBlock);
    // A power of two times the page, so that block boundaries stay page boundaries.
    qint64 block = smallestBlock;
    while (block * 2 <= bytes)
        block *= 2;
    std::free(m_buffer);
    m_largestBlock = block;
    m_block = block;
    m_buffer = static_cast<char*>(std::aligned_alloc(size_t(pageSize()), size_t(m_largestBlock)));
}

QByteArray ChecksumReader::toHex(const Checksum128& checksum)
{
    return QByteArray(reinterpret_cast<const char*>(checksum.data()), qsizetype(checksum.size())).toHex();
}

ChecksumReader::Result ChecksumReader::readAt(int folderFd, const QByteArray& name)
{
    return readAt(folderFd, name, Listed());
}

ChecksumReader::Result ChecksumReader::readAt(int folderFd, const QByteArray& name, const Listed& listed)
{
    Result result;
    if (!m_buffer || !m_state->hash) {
        result.error = ENOMEM;
        return result;
    }
    // Examined before it is opened: opening a device can move a tape or wait for a modem.
    struct stat before;
    if (::fstatat(folderFd, name.constData(), &before, AT_SYMLINK_NOFOLLOW) != 0) {
        result.error = errno;
        return result;
    }
    if (!S_ISREG(before.st_mode)) {
        result.outcome = Outcome::NotRegularFile;
        return result;
    }
    const int fd = openRegular(folderFd, name.constData());
    if (fd < 0) {
        result.error = errno;
        // A link put in the file's place since it was examined.
        if (result.error == ELOOP)
            result.outcome = Outcome::NotRegularFile;
        return result;
    }
    struct stat opened;
    if (::fstat(fd, &opened) != 0) {
        result.error = errno;
        ::close(fd);
        return result;
    }
    if (!S_ISREG(opened.st_mode)) {
        result.outcome = Outcome::NotRegularFile;
    } else if (opened.st_dev != before.st_dev || opened.st_ino != before.st_ino ||
               (listed.size >= 0 && qint64(opened.st_size) != listed.size) ||
               (listed.hasModified && qint64(opened.st_mtim.tv_sec) != listed.modified)) {
        // Another file took its name, or it was written since it was listed.
        result.outcome = Outcome::Changed;
    } else {
        result = readOpen(fd, qint64(opened.st_size));
        if (result.outcome == Outcome::Read) {
            struct stat after;
            if (::fstat(fd, &after) != 0) {
                result.outcome = Outcome::Unreadable;
                result.error = errno;
            } else if (after.st_size != opened.st_size || !sameTime(after.st_mtim, opened.st_mtim)) {
                result.outcome = Outcome::Changed;
            }
        }
    }
    if (result.outcome != Outcome::Read)
        result.checksum = Checksum128{};
    ::close(fd);
    return result;
}

bool ChecksumReader::readBlock(int fd, qint64 offset, qint64 want, qint64 enough, qint64* got)
{
    while (*got < want) {
        const qint64 asked = want - *got;
        const ssize_t n = ::pread(fd, m_buffer + *got, size_t(asked), off_t(offset + *got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        *got += n;
        // Short once all the file should still hold is in: its end, without another call to hear it.
        if (n < asked && *got >= enough)
            break;
    }
    return true;
}

ChecksumReader::Result ChecksumReader::readOpen(int fd, qint64 size)
{
    Result result;
    XXH3_128bits_reset(m_state->hash);
    m_windows.clear();
    // A file that fits one read is read in one; a larger one is read ahead by the kernel.
    const bool oneRead = size < m_block;
    if (!oneRead)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // How many leading bytes were cached before this read, where a read that does not wait for the
    // medium can tell (a file of one read: no read-ahead of ours has touched it yet); -1: told by
    // the windows of measureResidency.
    qint64 cachedBefore = -1;
    qint64 got = 0;
    bool ended = false; // the read without waiting was short with all the file should hold: its end
    if (oneRead && m_dropReadPages && m_readsWithoutWaiting) {
        iovec io{m_buffer, size_t(size + 1)};
        ssize_t n = -1;
        do {
            n = ::preadv2(fd, &io, 1, 0, RWF_NOWAIT);
        } while (n < 0 && errno == EINTR);
        if (n >= 0) {
            got = n;
            cachedBefore = n;
            ended = n == size;
        } else if (errno == EAGAIN) {
            cachedBefore = 0;
        } else if (errno == EOPNOTSUPP || errno == EINVAL || errno == ENOSYS) {
            m_readsWithoutWaiting = false;
        }
        // Any other error is met again, and reported, by the read below.
    }
    qint64 position = 0;
    bool probed = false; // the last read asked for one byte more than the file should hold
    while (position < size || !probed) {
        if (m_cancel) {
            result.outcome = Outcome::Canceled;
            return result;
        }
        const qint64 expected = size - position;
        // One byte more than the file should still hold, where it fits: a file that grew has it.
        const qint64 want = expected < m_block ? expected + 1 : m_block;
        probed = want > expected;
        if (m_dropReadPages && cachedBefore < 0) {
            const qint64 window = position / windowBytes;
            measureResidency(fd, size, window);
            measureResidency(fd, size, window + 1);
        }
        const qint64 started = nowNs();
        if (!std::exchange(ended, false) && !readBlock(fd, position, want, std::min(want, expected), &got)) {
            result.error = errno;
            result.bytesRead = position;
            qCDebug(lcPlatform) << "cannot read at" << position << "-" << std::strerror(result.error);
            return result;
        }
        const qint64 took = nowNs() - started;
        if (got != expected && (got < want || got > expected)) {
            // Shorter than when it was opened, or longer.
            result.outcome = Outcome::Changed;
            result.bytesRead = position;
            return result;
        }
        XXH3_128bits_update(m_state->hash, m_buffer, size_t(got));
        if (m_dropReadPages && got > 0)
            dropPages(fd, position, position + got, cachedBefore);
        position += got;
        if (m_progress && got > 0)
            m_progress(got);
        got = 0;
        if (took > slowReadNs && m_block > smallestBlock)
            m_block /= 2;
        else if (took < quickReadNs && m_block < m_largestBlock)
            m_block *= 2;
    }
    result.bytesRead = position;
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(m_state->hash));
    std::memcpy(result.checksum.data(), canonical.digest, result.checksum.size());
    result.outcome = Outcome::Read;
    return result;
}

void ChecksumReader::measureResidency(int fd, qint64 fileSize, qint64 windowIndex)
{
    for (const Window& window : m_windows) {
        if (window.index == windowIndex)
            return;
    }
    const qint64 start = windowIndex * windowBytes;
    if (start >= fileSize)
        return;
    // The oldest window is behind the reading by now.
    if (m_windows.size() >= 3)
        m_windows.erase(m_windows.begin());
    Window& window = m_windows.emplace_back();
    window.index = windowIndex;
    const size_t length = size_t(std::min(windowBytes, fileSize - start));
    void* map = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, off_t(start));
    if (map == MAP_FAILED)
        return; // not known: what is read is dropped
    window.pages.resize((length + size_t(pageSize()) - 1) / size_t(pageSize()));
    window.known = ::mincore(map, length, window.pages.data()) == 0;
    ::munmap(map, length);
}

void ChecksumReader::dropPages(int fd, qint64 start, qint64 end, qint64 cachedBefore)
{
    const qint64 page = pageSize();
    if (cachedBefore >= 0) {
        // The leading bytes read without waiting were cached; the page holding the first byte that
        // was not may have been partly cached, and is dropped with the rest.
        if (cachedBefore >= end)
            return;
        const qint64 from = std::max(start, cachedBefore - cachedBefore % page);
        if (from < end)
            ::posix_fadvise(fd, off_t(from), off_t(end - from), POSIX_FADV_DONTNEED);
        return;
    }
    qint64 runStart = -1;
    auto flush = [&](qint64 at) {
        if (runStart >= 0)
            ::posix_fadvise(fd, off_t(runStart), off_t(at - runStart), POSIX_FADV_DONTNEED);
        runStart = -1;
    };
    for (qint64 at = start - start % page; at < end; at += page) {
        const qint64 windowIndex = at / windowBytes;
        bool cachedBefore = false;
        for (const Window& window : m_windows) {
            if (window.index == windowIndex) {
                const size_t index = size_t((at - windowIndex * windowBytes) / page);
                cachedBefore = window.known && index < window.pages.size() && (window.pages[index] & 1);
                break;
            }
        }
        if (cachedBefore)
            flush(at);
        else if (runStart < 0)
            runStart = at;
    }
    flush(end);
}

} // namespace vdPlatform
