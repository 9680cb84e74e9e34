#pragma once

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vdEngine {

class IDiskItem;

// How the copies of a group were found to be the same file.
enum class DuplicateMatch
{
    Content, // every copy has the same checksum
    Key,     // the same name, size and modification date, as the saved files comparison matches;
             // also a checksum group that a copy without a checksum joined by its key
};

// The files that are there more than once across the disks searched, in groups, the group that
// could save the most bytes first. Paths are made only when asked for, from the names kept of the
// copies and of their disks' folders. Holds the disks it names allocated while it lives (see
// Engine.h): a disk deleted meanwhile is told by IEngine::isDiskRemoved.
//
// Threads: made on the thread that ran the search, then read by one thread at a time.
class DuplicateList
{
public:
    struct Group
    {
        qint64 size = 0;
        DuplicateMatch match = DuplicateMatch::Content;
        int firstCopy = 0; // the copies are copy(firstCopy) .. copy(firstCopy + copies - 1)
        int copies = 0;
        // Bytes that deleting every copy but one would free.
        qint64 saved() const { return size * qint64(copies - 1); }
    };
    // A disk whose content file could not be read to its end (missing, not a regular file, damaged).
    struct SkippedDisk
    {
        IDiskItem* disk = nullptr;
        QString name;
    };

    const std::vector<Group>& groups() const { return m_groups; }
    IDiskItem* disk(int copy) const { return m_disks[size_t(m_copies[size_t(copy)].disk)].disk; }
    // The disk's name when the search took it.
    const QString& diskName(int copy) const { return m_disks[size_t(m_copies[size_t(copy)].disk)].name; }
    int fileId(int copy) const { return m_copies[size_t(copy)].fileId; }
    // The path inside the disk: the names from the root down, "/" between them.
    QString path(int copy) const;
    QString name(int copy) const;
    QDateTime modified(int copy) const;
    // The disks whose content file could not be read to its end; none of their files is listed.
    const std::vector<SkippedDisk>& skipped() const { return m_skipped; }
    // The search was cancelled: the list is empty.
    bool cancelled() const { return m_cancelled; }

private:
    friend class DuplicateFinder;

    struct Disk
    {
        IDiskItem* disk = nullptr;
        QString name;
        // By folder id: its parent and where its name starts in `names` (its length follows).
        std::vector<qint32> folderParents;
        std::vector<quint32> folderNameAt;
        std::vector<quint32> folderNameBytes;
        std::string names;
    };
    struct Copy
    {
        qint32 disk = 0;
        qint32 fileId = 0;
        qint32 parentId = -1;
        quint32 nameAt = 0; // in m_texts; the date's text follows the name
        quint32 nameBytes = 0;
        quint32 dateBytes = 0;
    };

    std::vector<Disk> m_disks;
    std::vector<Copy> m_copies;
    std::string m_texts;
    std::vector<Group> m_groups;
    std::vector<SkippedDisk> m_skipped;
    bool m_cancelled = false;
    std::shared_ptr<void> m_hold;
};

// One disk to search: the disk, its name, and where its content file is when the search comes to
// it (nothing for a disk deleted meanwhile, which is passed over).
struct DuplicateSource
{
    IDiskItem* disk = nullptr;
    QString name;
    std::function<std::optional<QString>()> contentPath;
    // The files the catalogue counts on the disk: room is made for them before the rows are read.
    qint64 files = 0;
};

// Reports the disks read so far of all; called on the searching thread.
using DuplicateProgress = std::function<void(int done, int total)>;
// A prepared search (see IEngine::duplicateSearch): runs on any thread; a set `cancel` ends it
// before its next disk (or within a few thousand rows) with an empty, cancelled list.
using DuplicateJob =
    std::function<DuplicateList(const std::atomic_bool* cancel, const DuplicateProgress& progress)>;

// The search itself, for the engine and its tests. Files of 0 bytes are never duplicates of each
// other, and files below `minSize` bytes are left out. `hold` is kept by the list.
DuplicateList findDuplicates(const std::vector<DuplicateSource>& sources, qint64 minSize,
                             const std::atomic_bool* cancel, const DuplicateProgress& progress,
                             std::shared_ptr<void> hold = {});

} // namespace vdEngine
