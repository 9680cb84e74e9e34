#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <vector>

namespace vdPlatform {

// One entry of an archive: a file, a folder (also one the archive only implies by the paths of
// its files), a link or something else. Entries form a tree by `parent`.
struct ArchiveEntry
{
    enum class Kind
    {
        File,
        Folder,
        Link,
        Other, // a device, a FIFO, a socket
    };

    int parent = -1; // the index of the folder (or nested archive) holding it; -1: the archive itself
    QString name;    // one name, never a path: "/" never occurs in it
    Kind kind = Kind::File;
    qint64 size = 0;
    bool hasModified = false;
    qint64 modified = 0; // whole seconds since the epoch
    bool encrypted = false;
    // A nested archive's own outcome, for an entry that was looked into (see ArchiveListing).
    int nestedStatus = -1;
    QString nestedProblem;
};

// What a look into an archive found.
struct ArchiveListing
{
    // Content files keep these numbers: never renumber them.
    enum Status
    {
        Listed = 0,         // every entry was read
        NotArchive = 1,     // not a format that is read
        TooLarge = 2,       // a streamed archive over the size cap: nothing listed
        Damaged = 3,        // entries up to the damage are listed; `problem` says what
        Encrypted = 4,      // entries that could be read are listed; the rest needs a password
        TooManyEntries = 5, // cut at the entry cap
        Unreadable = 6,     // the file could not be opened or read; `problem` says why
        Canceled = 7,
    };

    Status status = NotArchive;
    QString problem;
    // In the archive's order, each folder before what it holds.
    std::vector<ArchiveEntry> entries;
};

// Lists what archives hold from their headers, through libarchive: zip, 7z, rar and rar5, tar
// (plain or compressed with gzip, bzip2, xz or zstd), cpio, ISO 9660, cab, lha, xar and ar. Nothing
// is extracted and no password is asked for.
//
// Archives are untrusted: a name is kept as a name, whatever it holds (".." and control characters
// included); absolute paths are read from the archive's root; a path is never joined to a real
// one. A file is opened relative to an open folder, never through a link, and only when it is a
// regular file. Zip, 7z and ISO images are listed from their directories by seeking; a streamed
// format is read through, so one larger than the size cap is not listed. Archives inside an
// archive (by their extension, at most the nested size cap) are read from memory and listed
// below their entry, to the depth cap.
//
// Threads: one reader per thread; the cancel flag may be set from any thread.
class ArchiveReader
{
public:
    struct Limits
    {
        qint64 largestStreamed = qint64(4) << 30;
        qint64 largestNested = qint64(256) << 20;
        int depth = 2; // the archive itself is depth 1
        int entries = 1000000;
    };

    explicit ArchiveReader(const std::atomic_bool& cancel);
    ArchiveReader(const std::atomic_bool& cancel, const Limits& limits);

    // Whether a file of this name is taken for an archive (by its extension, in any case).
    static bool isArchiveName(const QByteArray& name);

    // Lists the file `name` of the folder open as `folderFd` (AT_FDCWD: `name` is a path, only its
    // last component kept from being a link).
    ArchiveListing readAt(int folderFd, const QByteArray& name);
    // Lists an archive held in memory (a nested one, or the fuzzer's input).
    ArchiveListing readMemory(const char* data, size_t size);

private:
    struct Source;
    void list(Source& source, int depth, int parent, ArchiveListing* out);

    const std::atomic_bool& m_cancel;
    Limits m_limits;
    int m_total = 0; // entries listed so far, nested ones included
};

} // namespace vdPlatform
