// The checksums a scan took of a disk's files, as its content file keeps them.
#include "engine/Engine.h"
#include "engine/EngineLists.h"

#include <QStringList>

#include <limits>

namespace vdEngine {

using engineLists::diskOf;

namespace {

ChecksumState stateOf(vdBase::Base::ChecksumTable table)
{
    switch (table) {
    case vdBase::Base::ChecksumTable::Present:
        return ChecksumState::Present;
    case vdBase::Base::ChecksumTable::Absent:
        return ChecksumState::None;
    // Leaves the switch for the return below it, so a value outside the three cases would also
    // read as Unreadable.
    case vdBase::Base::ChecksumTable::Unreadable:
        break;
    }
    return ChecksumState::Unreadable;
}

// Rows by id, for ids that fit the rows read (scan order numbers them from 0); a second row of an
// id (damage) is passed over.
struct Links
{
    // Indexed by id: the parent's id, -1 for the root, or `unknown` where no row was taken.
    std::vector<qint32> parents;
    // Points into the rows given to the constructor, so those must outlive this object and stay
    // unchanged.
    std::vector<const QString*> names;

    explicit Links(const std::vector<vdBase::Base::FolderLink>& rows)
        : parents(rows.size(), unknown), names(rows.size(), nullptr)
    {
        for (const vdBase::Base::FolderLink& row : rows) {
            // With three rows of ids 0, 1 and 5, the lists have three slots: 5 is skipped and slot
            // 2 stays unknown.
            if (row.id < 0 || size_t(row.id) >= rows.size() || parents[size_t(row.id)] != unknown)
                continue;
            parents[size_t(row.id)] = row.parentId;
            names[size_t(row.id)] = &row.name;
        }
    }
    bool has(qint32 id) const
    {
        return id >= 0 && size_t(id) < parents.size() && parents[size_t(id)] != unknown;
    }

    // Not -1, which as a parent id already means the root.
    static constexpr qint32 unknown = -2;
};

// The path of the folder `id` with a "/" after each name; false when its chain does not reach the
// root through folders numbered before their children.
bool folderPrefix(const Links& folders, qint32 id, QString* out)
{
    QStringList names;
    // Each step up must reach a smaller id, so a chain that loops ends in false. Folder 5 "b"
    // under folder 2 "a" under the root gives "a/b/"; id -1 gives an empty path and true.
    for (qint32 below = std::numeric_limits<qint32>::max(); id != -1; id = folders.parents[size_t(id)]) {
        if (!folders.has(id) || id >= below)
            return false;
        names.prepend(*folders.names[size_t(id)]);
        below = id;
    }
    out->clear();
    for (const QString& name : names)
        *out += name + QLatin1Char('/');
    return true;
}

} // namespace

ChecksumSummary Engine::checksumSummary(IDiskItem* disk)
{
    ChecksumSummary summary;
    if (!isLive(disk))
        return summary;
    const vdBase::vdDiskData record = contentRecord(diskOf(disk));
    const vdBase::Base::ChecksumCounts counts = m_base.countChecksums(&record);
    summary.state = stateOf(counts.table);
    summary.taken = counts.taken;
    summary.unreadable = counts.unreadable;
    return summary;
}

bool Engine::loadChecksumsOf(DiskItem* disk, std::vector<vdBase::vdChecksumData>* out)
{
    vdBase::vdDiskData record;
    {
        // Held for the flag and the record only; the read below runs without it.
        std::lock_guard<std::mutex> locker(m_lock);
        if (disk->removed)
            return false;
        record = contentRecord(disk);
    }
    if (m_base.loadChecksums(&record, out) == vdBase::Base::ChecksumTable::Present)
        return true;
    // A read that stopped partway leaves no rows behind for the caller.
    out->clear();
    return false;
}

ChecksumState Engine::checksumState(IDiskItem* disk)
{
    if (!isLive(disk))
        return ChecksumState::None;
    const vdBase::vdDiskData record = contentRecord(diskOf(disk));
    return stateOf(m_base.checksumTable(&record));
}

// Adds to `out` without clearing it, and leaves it as it was unless the answer is Present. Rows
// whose file or folder path cannot be resolved are left out, and the answer is still Present.
ChecksumState Engine::checksumList(IDiskItem* disk, std::vector<PathChecksum>* out)
{
    if (!isLive(disk))
        return ChecksumState::None;
    const vdBase::vdDiskData record = contentRecord(diskOf(disk));
    std::vector<vdBase::vdChecksumData> rows;
    const ChecksumState state = stateOf(m_base.loadChecksums(&record, &rows));
    if (state != ChecksumState::Present)
        return state;
    std::vector<vdBase::Base::FolderLink> folderRows;
    std::vector<vdBase::Base::FolderLink> fileRows;
    if (!m_base.loadFolderLinks(&record, &folderRows) || !m_base.loadFileLinks(&record, &fileRows))
        return ChecksumState::Unreadable;
    const Links folders(folderRows);
    const Links files(fileRows);
    // Files of one folder follow each other: its path is made once.
    qint32 lastFolder = -2;
    bool lastFolderFound = false;
    QString prefix;
    out->reserve(out->size() + rows.size());
    for (vdBase::vdChecksumData& row : rows) {
        if (!files.has(row.fileId))
            continue;
        const qint32 folder = files.parents[size_t(row.fileId)];
        if (folder != lastFolder) {
            lastFolder = folder;
            // A failure is remembered too: `prefix` then still holds the path of an earlier
            // folder, and the check below keeps it from being used.
            lastFolderFound = folderPrefix(folders, folder, &prefix);
        }
        if (!lastFolderFound)
            continue;
        out->push_back(
            {prefix + *files.names[size_t(row.fileId)], std::move(row.xxh3), std::move(row.problem)});
    }
    return ChecksumState::Present;
}

} // namespace vdEngine
