/*
 * Turns the rows read for a disk's archives into items linked in levels, and answers lookups by
 * entry id, by level, by state and by archive file. The constructor does all the checking and
 * indexing, and the lookups rely on it: an entry's id is its position in m_entries, and m_isPlaced
 * tells which positions may be used. Walking up a path is then a chain of direct index steps.
 */
#include "engine/ArchiveItems.h"

#include <algorithm>

namespace vdEngine {

IArchiveEntryItem::Kind ArchiveEntryItem::kind() const
{
    // A stored number other than 1, 2 or 3, unknown ones included, counts as a file.
    switch (vdArchiveEntryData::kind) {
    case 1:
        return Kind::Folder;
    case 2:
        return Kind::Link;
    case 3:
        return Kind::Other;
    default:
        return Kind::File;
    }
}

ArchiveItems::ArchiveItems(vdBase::Base::ArchiveTables tables, vdBase::ArchiveContent content,
                           const std::vector<vdBase::Base::FolderLink>& archiveFiles)
    : m_tables(tables), m_states(std::move(content.states))
{
    // m_placed takes the addresses of the elements, so the vector must not reallocate while the
    // loop fills it.
    m_entries.reserve(content.entries.size());
    m_isPlaced.assign(content.entries.size(), false);
    for (vdBase::vdArchiveEntryData& row : content.entries) {
        const int index = int(m_entries.size());
        m_entries.emplace_back(std::move(row));
        ArchiveEntryItem& item = m_entries.back();
        const int parent = item.vdArchiveEntryData::parentId;
        // A holder comes before what it holds, in the same archive: then every chain ends.
        bool sound = item.vdArchiveEntryData::id == index && item.vdArchiveEntryData::fileId >= 0;
        // A rejected parent has m_isPlaced false, so whatever hangs below it is rejected too.
        if (sound && parent != -1)
            sound = parent >= 0 && parent < index && m_isPlaced[size_t(parent)] &&
                    m_entries[size_t(parent)].vdArchiveEntryData::fileId == item.vdArchiveEntryData::fileId;
        // The rejected row keeps its slot, so the rows after it still match id to position: of the
        // ids 0, 5, 2 at the top level only the middle one is left out.
        if (!sound)
            continue;
        m_isPlaced[size_t(index)] = true;
        m_placed.push_back(&item);
        m_levels[levelKey(item.vdArchiveEntryData::fileId, parent)].push_back(index);
        if (parent != -1)
            m_entries[size_t(parent)].holds = true;
    }
    // state() searches by this same order, in which an archive file's own state (entryId -1) comes
    // before those of archives nested in it.
    std::stable_sort(m_states.begin(), m_states.end(),
                     [](const vdBase::vdArchiveStateData& a, const vdBase::vdArchiveStateData& b) {
                         return a.fileId != b.fileId ? a.fileId < b.fileId : a.entryId < b.entryId;
                     });
    for (const vdBase::Base::FolderLink& link : archiveFiles)
        m_files[link.id] = ArchiveFile{link.parentId, link.name};
}

ArchiveEntryItem* ArchiveItems::entry(int id)
{
    if (id < 0 || size_t(id) >= m_entries.size() || !m_isPlaced[size_t(id)])
        return nullptr;
    return &m_entries[size_t(id)];
}

const std::vector<int>& ArchiveItems::level(int fileId, int parentEntry) const
{
    // Returned by reference, so the empty level has to outlive the call.
    static const std::vector<int> none;
    const auto found = m_levels.find(levelKey(fileId, parentEntry));
    return found == m_levels.end() ? none : found->second;
}

const vdBase::vdArchiveStateData* ArchiveItems::state(int fileId, int entryId) const
{
    const auto found =
        std::lower_bound(m_states.begin(), m_states.end(), std::make_pair(fileId, entryId),
                         [](const vdBase::vdArchiveStateData& s, const std::pair<int, int>& key) {
                             return s.fileId != key.first ? s.fileId < key.first : s.entryId < key.second;
                         });
    if (found == m_states.end() || found->fileId != fileId || found->entryId != entryId)
        return nullptr;
    return &*found;
}

const ArchiveItems::ArchiveFile* ArchiveItems::archiveFile(int fileId) const
{
    const auto found = m_files.find(fileId);
    return found == m_files.end() ? nullptr : &found->second;
}

QString ArchiveItems::pathInArchive(int entryId) const
{
    QStringList names;
    // Placed entries have placed parents with smaller ids: the walk ends.
    for (int id = entryId; id >= 0 && size_t(id) < m_entries.size() && m_isPlaced[size_t(id)];
         id = m_entries[size_t(id)].vdArchiveEntryData::parentId)
        names.prepend(m_entries[size_t(id)].vdArchiveEntryData::name);
    return names.join(QLatin1Char('/'));
}

} // namespace vdEngine
