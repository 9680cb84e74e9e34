// The duplicate files across disks: every file row of every disk read once through the raw row
// readers, each file packed into a fixed-size entry (a 128-bit hash of its key, its checksum when it
// has one), the entries sorted and cut into groups. Only the copies in groups keep their texts.
#include "engine/Duplicates.h"

#include "storage/DateText.h"
#include "storage/RawContentRows.h"

#include <algorithm>
#include <cstring>
#include <xxhash.h>

namespace vdEngine {

namespace {

struct Hash128
{
    quint64 low = 0;
    quint64 high = 0;
    bool operator==(const Hash128& other) const = default;
    auto operator<=>(const Hash128& other) const = default;
};

// Rows between two looks at the cancel flag.
constexpr int rowsPerCheck = 16384;
// An id beyond this is damage, not a disk's file: no list is grown to it.
constexpr qint32 largestId = 1 << 27;

Hash128 keyHash(const vdBase::RawContentRow& row, std::string* buffer)
{
    // The name's length first, so that no name and date pair reads as another.
    buffer->clear();
    const quint32 nameBytes = quint32(row.nameBytes);
    buffer->append(reinterpret_cast<const char*>(&nameBytes), sizeof nameBytes);
    buffer->append(row.name ? row.name : "", size_t(row.nameBytes));
    buffer->append(row.date ? row.date : "", size_t(row.dateBytes));
    buffer->append(reinterpret_cast<const char*>(&row.size), sizeof row.size);
    const XXH128_hash_t h = XXH3_128bits(buffer->data(), buffer->size());
    return {h.low64, h.high64};
}

} // namespace

// The search's state between the reading of the disks and the making of the list.
class DuplicateFinder
{
public:
    DuplicateFinder(qint64 minSize, const std::atomic_bool* cancel)
        : m_minSize(qMax<qint64>(minSize, 1)), m_cancel(cancel)
    {
    }

    DuplicateList run(const std::vector<DuplicateSource>& sources, const DuplicateProgress& progress,
                      std::shared_ptr<void> hold);

private:
    struct Entry
    {
        Hash128 key;
        Hash128 sum;
        qint64 size = 0;
        qint32 disk = 0;
        qint32 fileId = 0;
        qint32 parentId = -1;
        quint32 textAt = 0; // in the disk's texts: the name, then the date
        quint16 nameBytes = 0;
        quint8 dateBytes = 0;
        bool hasSum = false;
    };
    // What is read of one disk: its folders (for the paths) and the texts of its files.
    struct DiskRows
    {
        std::vector<qint32> folderParents;
        std::vector<quint32> folderNameAt;
        std::vector<quint32> folderNameBytes;
        std::string folderNames;
        std::string texts;
    };

    bool cancelled() const { return m_cancel && m_cancel->load(std::memory_order_relaxed); }
    // Reads one disk's rows; false when its content file cannot be read to its end.
    bool readDisk(qint32 diskIndex, const QString& path, DiskRows* rows);
    void makeGroups(DuplicateList* out);

    qint64 m_minSize;
    const std::atomic_bool* m_cancel;
    std::vector<Entry> m_entries;
    std::vector<DiskRows> m_rows;
};

bool DuplicateFinder::readDisk(qint32 diskIndex, const QString& path, DiskRows* rows)
{
    // The checksums first, by file id, so that each file row finds its own.
    std::vector<std::pair<qint32, Hash128>> sums;
    const vdBase::RawChecksums state = vdBase::visitRawChecksums(path, [&](qint32 fileId, const char* bytes) {
        Hash128 sum;
        std::memcpy(&sum.low, bytes, 8);
        std::memcpy(&sum.high, bytes + 8, 8);
        sums.push_back({fileId, sum});
        return !cancelled();
    });
    if (state == vdBase::RawChecksums::Unreadable)
        return false;
    // A second row of an id (damage) is passed over, as the checksum list does.
    std::stable_sort(sums.begin(), sums.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    sums.erase(std::unique(sums.begin(), sums.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; }),
               sums.end());

    // Folders: a file has a path only when its folder's chain reaches the root through folders
    // numbered before their children (the rule of the checksum list).
    struct FolderRow
    {
        qint32 id;
        qint32 parent;
        quint32 nameAt;
        quint32 nameBytes;
    };
    std::vector<FolderRow> folderRows;
    int sinceCheck = 0;
    bool read =
        vdBase::visitRawRows(path, vdBase::ContentTable::Folders, [&](const vdBase::RawContentRow& row) {
            folderRows.push_back(
                {row.id, row.parentId, quint32(rows->folderNames.size()), quint32(row.nameBytes)});
            rows->folderNames.append(row.name ? row.name : "", size_t(row.nameBytes));
            return ++sinceCheck % rowsPerCheck != 0 || !cancelled();
        });
    if (!read)
        return false;
    if (cancelled())
        return true;
    const size_t folders = folderRows.size();
    constexpr qint32 unknown = -2;
    rows->folderParents.assign(folders, unknown);
    rows->folderNameAt.assign(folders, 0);
    rows->folderNameBytes.assign(folders, 0);
    for (const FolderRow& row : folderRows) {
        if (row.id < 0 || size_t(row.id) >= folders || rows->folderParents[size_t(row.id)] != unknown)
            continue;
        rows->folderParents[size_t(row.id)] = row.parent;
        rows->folderNameAt[size_t(row.id)] = row.nameAt;
        rows->folderNameBytes[size_t(row.id)] = row.nameBytes;
    }
    std::vector<bool> reachable(folders, false);
    for (size_t id = 0; id < folders; ++id) {
        const qint32 parent = rows->folderParents[id];
        reachable[id] = parent == -1 || (parent >= 0 && size_t(parent) < id && reachable[size_t(parent)]);
    }
    // Folders that no file can reach through are never asked for; their parents stay as read.

    std::vector<bool> seen;
    std::string buffer;
    const size_t firstEntry = m_entries.size();
    read = vdBase::visitRawRows(path, vdBase::ContentTable::Files, [&](const vdBase::RawContentRow& row) {
        if (++sinceCheck % rowsPerCheck == 0 && cancelled())
            return false;
        // Empty files are no copies of each other: nothing of them is there to save.
        if (row.size < m_minSize || row.id < 0 || row.id > largestId || row.nameBytes > 0xffff ||
            row.dateBytes > 0xff)
            return true;
        if (row.parentId != -1 &&
            (row.parentId < 0 || size_t(row.parentId) >= folders || !reachable[size_t(row.parentId)]))
            return true;
        if (size_t(row.id) >= seen.size())
            seen.resize(size_t(row.id) + 1 + seen.size() / 2, false);
        if (seen[size_t(row.id)])
            return true;
        seen[size_t(row.id)] = true;
        Entry entry;
        entry.key = keyHash(row, &buffer);
        entry.size = row.size;
        entry.disk = diskIndex;
        entry.fileId = row.id;
        entry.parentId = row.parentId;
        entry.textAt = quint32(rows->texts.size());
        entry.nameBytes = quint16(row.nameBytes);
        entry.dateBytes = quint8(row.dateBytes);
        rows->texts.append(row.name ? row.name : "", size_t(row.nameBytes));
        rows->texts.append(row.date ? row.date : "", size_t(row.dateBytes));
        const auto found = std::lower_bound(sums.begin(), sums.end(), row.id,
                                            [](const auto& s, qint32 id) { return s.first < id; });
        if (found != sums.end() && found->first == row.id) {
            entry.sum = found->second;
            entry.hasSum = true;
        }
        m_entries.push_back(entry);
        return true;
    });
    if (!read || rows->texts.size() > 0xffffffffULL) {
        m_entries.resize(firstEntry);
        return false;
    }
    return true;
}

DuplicateList DuplicateFinder::run(const std::vector<DuplicateSource>& sources,
                                   const DuplicateProgress& progress, std::shared_ptr<void> hold)
{
    DuplicateList out;
    out.m_hold = std::move(hold);
    const int total = int(sources.size());
    m_rows.resize(sources.size());
    // The counts come from the catalogue, which may be damaged: they only make room, up to a bound.
    qint64 expected = 0;
    for (const DuplicateSource& source : sources)
        expected += qBound<qint64>(0, source.files, qint64(largestId));
    m_entries.reserve(size_t(qMin<qint64>(expected, qint64(1) << 23)));
    for (int i = 0; i < total; ++i) {
        if (cancelled())
            break;
        const DuplicateSource& source = sources[size_t(i)];
        out.m_disks.push_back({source.disk, source.name, {}, {}, {}, {}});
        const std::optional<QString> path = source.contentPath ? source.contentPath() : std::nullopt;
        if (path && !readDisk(qint32(i), *path, &m_rows[size_t(i)])) {
            out.m_skipped.push_back({source.disk, source.name});
            m_rows[size_t(i)] = DiskRows();
        }
        if (progress)
            progress(i + 1, total);
    }
    if (cancelled()) {
        DuplicateList none;
        none.m_cancelled = true;
        none.m_hold = std::move(out.m_hold);
        return none;
    }
    makeGroups(&out);
    return out;
}

void DuplicateFinder::makeGroups(DuplicateList* out)
{
    // A group is a run of entries: `members` holds them run after run.
    struct Run
    {
        size_t from;
        size_t to;
        qint64 size;
        DuplicateMatch match;
    };
    std::vector<Run> runs;
    std::vector<quint32> members;
    const bool anyUnchecked =
        std::any_of(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.hasSum; });
    const bool anyChecked =
        std::any_of(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.hasSum; });
    std::vector<bool> joinedByKey(m_entries.size(), false);

    // By key, for the files without a checksum. Such a file takes the checksum of the others of its
    // key when they all have one and the same (it is most likely that file too), and the group then
    // says it was matched by key, the weaker of the two. When they disagree, it cannot be told which
    // content it holds: it is grouped by key with the other files of its key that have none.
    if (anyUnchecked) {
        struct Keyed
        {
            Hash128 key;
            quint32 entry;
        };
        std::vector<Keyed> keyed(m_entries.size());
        for (size_t i = 0; i < m_entries.size(); ++i)
            keyed[i] = {m_entries[i].key, quint32(i)};
        std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
            return a.key < b.key || (a.key == b.key && a.entry < b.entry);
        });
        for (size_t from = 0; from < keyed.size();) {
            size_t to = from + 1;
            while (to < keyed.size() && keyed[to].key == keyed[from].key)
                ++to;
            if (to - from > 1) {
                size_t unchecked = 0;
                bool oneSum = true;
                std::optional<Hash128> sum;
                for (size_t k = from; k < to; ++k) {
                    const Entry& e = m_entries[keyed[k].entry];
                    if (!e.hasSum)
                        ++unchecked;
                    else if (!sum)
                        sum = e.sum;
                    else if (!(*sum == e.sum))
                        oneSum = false;
                }
                if (unchecked > 0 && sum && oneSum) {
                    for (size_t k = from; k < to; ++k) {
                        Entry& e = m_entries[keyed[k].entry];
                        if (!e.hasSum) {
                            e.sum = *sum;
                            e.hasSum = true;
                            joinedByKey[keyed[k].entry] = true;
                        }
                    }
                } else if (unchecked > 1) {
                    const size_t first = members.size();
                    for (size_t k = from; k < to; ++k) {
                        if (!m_entries[keyed[k].entry].hasSum)
                            members.push_back(keyed[k].entry);
                    }
                    runs.push_back(
                        {first, members.size(), m_entries[keyed[from].entry].size, DuplicateMatch::Key});
                }
            }
            from = to;
        }
    }

    // By checksum (and size), whatever the names.
    if (anyChecked || std::find(joinedByKey.begin(), joinedByKey.end(), true) != joinedByKey.end()) {
        struct Summed
        {
            Hash128 sum;
            qint64 size;
            quint32 entry;
        };
        std::vector<Summed> summed;
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].hasSum)
                summed.push_back({m_entries[i].sum, m_entries[i].size, quint32(i)});
        }
        std::sort(summed.begin(), summed.end(), [](const Summed& a, const Summed& b) {
            if (!(a.sum == b.sum))
                return a.sum < b.sum;
            if (a.size != b.size)
                return a.size < b.size;
            return a.entry < b.entry; // the walk's order of disks, then each disk's row order
        });
        for (size_t from = 0; from < summed.size();) {
            size_t to = from + 1;
            bool byKey = joinedByKey[summed[from].entry];
            while (to < summed.size() && summed[to].sum == summed[from].sum &&
                   summed[to].size == summed[from].size) {
                byKey = byKey || joinedByKey[summed[to].entry];
                ++to;
            }
            if (to - from > 1) {
                const size_t first = members.size();
                for (size_t k = from; k < to; ++k)
                    members.push_back(summed[k].entry);
                runs.push_back({first, members.size(), summed[from].size,
                                byKey ? DuplicateMatch::Key : DuplicateMatch::Content});
            }
            from = to;
        }
    }

    std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
        const qint64 savedA = a.size * qint64(a.to - a.from - 1);
        const qint64 savedB = b.size * qint64(b.to - b.from - 1);
        if (savedA != savedB)
            return savedA > savedB;
        return a.size > b.size;
    });

    // Only the copies keep their texts, and only the disks holding one their folders.
    std::vector<bool> diskUsed(out->m_disks.size(), false);
    out->m_groups.reserve(runs.size());
    for (const Run& run : runs) {
        DuplicateList::Group group;
        group.size = run.size;
        group.match = run.match;
        group.firstCopy = int(out->m_copies.size());
        group.copies = int(run.to - run.from);
        out->m_groups.push_back(group);
        for (size_t k = run.from; k < run.to; ++k) {
            const Entry& e = m_entries[members[k]];
            const std::string& texts = m_rows[size_t(e.disk)].texts;
            DuplicateList::Copy copy;
            copy.disk = e.disk;
            copy.fileId = e.fileId;
            copy.parentId = e.parentId;
            copy.nameAt = quint32(out->m_texts.size());
            copy.nameBytes = e.nameBytes;
            copy.dateBytes = e.dateBytes;
            out->m_texts.append(texts, e.textAt, size_t(e.nameBytes) + e.dateBytes);
            out->m_copies.push_back(copy);
            diskUsed[size_t(e.disk)] = true;
        }
    }
    m_entries.clear();
    m_entries.shrink_to_fit();
    for (size_t d = 0; d < out->m_disks.size(); ++d) {
        if (!diskUsed[d])
            continue;
        DiskRows& rows = m_rows[d];
        DuplicateList::Disk& disk = out->m_disks[d];
        disk.folderParents = std::move(rows.folderParents);
        disk.folderNameAt = std::move(rows.folderNameAt);
        disk.folderNameBytes = std::move(rows.folderNameBytes);
        disk.names = std::move(rows.folderNames);
    }
    m_rows.clear();
}

QString DuplicateList::path(int copy) const
{
    const Copy& c = m_copies[size_t(copy)];
    const Disk& disk = m_disks[size_t(c.disk)];
    // The chain was checked when the disk was read: it reaches the root through lower ids.
    std::vector<qint32> chain;
    for (qint32 id = c.parentId;
         id >= 0 && size_t(id) < disk.folderParents.size() && chain.size() < disk.folderParents.size();
         id = disk.folderParents[size_t(id)])
        chain.push_back(id);
    std::string bytes;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        bytes.append(disk.names, disk.folderNameAt[size_t(*it)], disk.folderNameBytes[size_t(*it)]);
        bytes += '/';
    }
    bytes.append(m_texts, c.nameAt, c.nameBytes);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

QString DuplicateList::name(int copy) const
{
    const Copy& c = m_copies[size_t(copy)];
    return QString::fromUtf8(m_texts.data() + c.nameAt, qsizetype(c.nameBytes));
}

QDateTime DuplicateList::modified(int copy) const
{
    const Copy& c = m_copies[size_t(copy)];
    return proBase::dateFromIsoText(m_texts.data() + c.nameAt + c.nameBytes, int(c.dateBytes));
}

DuplicateList findDuplicates(const std::vector<DuplicateSource>& sources, qint64 minSize,
                             const std::atomic_bool* cancel, const DuplicateProgress& progress,
                             std::shared_ptr<void> hold)
{
    return DuplicateFinder(minSize, cancel).run(sources, progress, std::move(hold));
}

} // namespace vdEngine
