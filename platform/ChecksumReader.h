#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace vdPlatform {

// A file's 128-bit XXH3 checksum, its bytes in the order `xxhsum -H2` prints them (big-endian).
using Checksum128 = std::array<quint8, 16>;

// Reads regular files whole and gives each one's 128-bit XXH3 checksum, so that a catalogued file
// can be checked later against the medium, by the program or by `xxhsum -c`.
//
// A file is opened relative to an open folder, never through a link, and only once it is known to
// be a regular file, so a FIFO, a device or a link in its place is refused without being opened for
// reading (nothing blocks, no device is touched). It is read in large sequential blocks, the kernel
// told so; a block's size follows the medium so that one read takes a fraction of a second, and the
// cancel flag and the progress are seen after each block. A file whose size or modification time
// differs from what the listing said, or changes while it is read, is reported as changed, never
// given a checksum of half the old and half the new content. A read error makes the file
// unreadable with the system's error, which ends nothing but that file.
//
// The pages read are given back to the kernel afterwards, except those that were cached before
// the file was opened: a pass over a large disk does not push the user's own files out of the
// cache, and a file the user has open stays cached.
//
// Threads: one object per reading thread; the cancel flag may be set from any thread.
class ChecksumReader
{
public:
    enum class Outcome
    {
        Read,           // `checksum` holds the file's checksum
        Canceled,       // the cancel flag was set while the file was read
        NotRegularFile, // a folder, a link, a FIFO, a device or a socket: not read
        Unreadable,     // `error` is the system's error number
        Changed,        // the file is not what the listing said, or changed while it was read
    };

    // What the folder listing said of the file; a field left at its default is not compared.
    struct Listed
    {
        qint64 size = -1;
        bool hasModified = false;
        qint64 modified = 0; // whole seconds since the epoch
    };

    struct Result
    {
        Outcome outcome = Outcome::Unreadable;
        Checksum128 checksum{};
        qint64 bytesRead = 0;
        int error = 0; // errno, for Unreadable
    };

    // Block sizes: reads start at the largest and halve, down to the smallest, while one takes
    // longer than a quarter of a second.
    static constexpr qint64 smallestBlock = 64 * 1024;
    static constexpr qint64 largestBlock = 1024 * 1024;

    explicit ChecksumReader(const std::atomic_bool& cancel);
    ~ChecksumReader();
    ChecksumReader(const ChecksumReader&) = delete;
    ChecksumReader& operator=(const ChecksumReader&) = delete;

    // Called on the reading thread after each block with the bytes it held.
    void setProgress(std::function<void(qint64)> progress) { m_progress = std::move(progress); }
    // The largest block (clamped to smallestBlock .. 64 MiB), for measurements.
    void setLargestBlock(qint64 bytes);
    // Whether pages read are given back to the kernel (on by default), for measurements.
    void setDropReadPages(bool drop) { m_dropReadPages = drop; }

    // Reads the file `name` of the folder open as `folderFd` (AT_FDCWD: `name` is a path, and only
    // its last component is kept from being a link).
    Result readAt(int folderFd, const QByteArray& name, const Listed& listed);
    Result readAt(int folderFd, const QByteArray& name);

    // The checksum as `xxhsum -H2` prints it: 32 lower-case hexadecimal digits.
    static QByteArray toHex(const Checksum128& checksum);

private:
    struct State;

    Result readOpen(int fd, qint64 size);
    // Reads from `offset` into the buffer after the `*got` bytes there, until `want` bytes, the end,
    // or a short read once `enough` are in; false on an error (errno set).
    bool readBlock(int fd, qint64 offset, qint64 want, qint64 enough, qint64* got);
    // Gives back the pages of [start, end) that were not cached before: those after the first
    // `cachedBefore` bytes, or (-1) as the windows tell.
    void dropPages(int fd, qint64 start, qint64 end, qint64 cachedBefore);
    void measureResidency(int fd, qint64 fileSize, qint64 windowIndex);

    const std::atomic_bool& m_cancel;
    std::function<void(qint64)> m_progress;
    qint64 m_largestBlock = largestBlock;
    qint64 m_block = largestBlock;
    bool m_dropReadPages = true;
    bool m_readsWithoutWaiting = true; // false once the system refused RWF_NOWAIT
    std::unique_ptr<State> m_state;
    char* m_buffer = nullptr;
    // Which pages of the current file were cached before it was read: a byte a page, for the
    // windows around the read position, oldest first.
    struct Window
    {
        qint64 index = -1;
        bool known = false; // false: residency could not be told; the pages are dropped
        std::vector<unsigned char> pages;
    };
    std::vector<Window> m_windows;
};

} // namespace vdPlatform
