#pragma once

#include "engine/IArchiveEntryItem.h"
#include "storage/Base.h"
#include "storage/Records.h"

#include <unordered_map>
#include <vector>

namespace vdEngine {

class ArchiveEntryItem : public IArchiveEntryItem, public vdBase::vdArchiveEntryData
{
public:
    explicit ArchiveEntryItem(vdBase::vdArchiveEntryData record) : vdArchiveEntryData(std::move(record)) {}

    const QString& name() const override { return vdArchiveEntryData::name; }
    const QString& note() const override { return vdArchiveEntryData::note; }
    int type() const override { return EntryType; }
    int id() const override { return vdArchiveEntryData::id; }
    void setName(const QString& name) override { vdArchiveEntryData::name = name; }
    void setNote(const QString& note) override { vdArchiveEntryData::note = note; }

    int fileId() const override { return vdArchiveEntryData::fileId; }
    int parentEntry() const override { return vdArchiveEntryData::parentId; }
    Kind kind() const override;
    qint64 size() const override { return vdArchiveEntryData::size; }
    qint64 packedSize() const override { return vdArchiveEntryData::packedSize; }
    QDateTime dateModify() const override { return vdArchiveEntryData::dateModify; }
    bool holdsEntries() const override { return holds; }

    bool holds = false;
};

// What a disk's scan found inside its archives, as items, with the levels the pages list and the
// archive files' names and folders for paths. Built once, then only read (notes aside, which the
// GUI thread sets under the engine's lock), so any thread may hold it.
class ArchiveItems
{
public:
    // From the rows as read. Entries that cannot stand where they claim to (a parent that is not an
    // earlier entry of the same archive, an id out of order: a damaged file) are kept out of every
    // level and every path.
    ArchiveItems(vdBase::Base::ArchiveTables tables, vdBase::ArchiveContent content,
                 const std::vector<vdBase::Base::FolderLink>& archiveFiles);

    struct ArchiveFile
    {
        int folderId = -1;
        QString name;
    };

    vdBase::Base::ArchiveTables tables() const { return m_tables; }
    // Null for an id outside the entries or one of a misplaced entry.
    ArchiveEntryItem* entry(int id);
    // The entry ids of a level in the archive's order: an archive file's top (parent -1) or a folder
    // or nested archive of it; empty for anything else.
    const std::vector<int>& level(int fileId, int parentEntry) const;
    // How the look into the archive file (entryId -1) or a nested archive went; null when it was
    // not looked into.
    const vdBase::vdArchiveStateData* state(int fileId, int entryId) const;
    // The archive file's folder and name; null for a file that was not looked into.
    const ArchiveFile* archiveFile(int fileId) const;
    // The names from the archive's top down to the entry, "/" between them.
    QString pathInArchive(int entryId) const;
    // Every placed entry, in id order (for walks).
    const std::vector<ArchiveEntryItem*>& placed() const { return m_placed; }

private:
    static qint64 levelKey(int fileId, int parentEntry)
    {
        return (qint64(fileId) << 32) | quint32(parentEntry);
    }

    vdBase::Base::ArchiveTables m_tables;
    std::vector<ArchiveEntryItem> m_entries; // by id; never resized after construction
    std::vector<bool> m_isPlaced;
    std::vector<ArchiveEntryItem*> m_placed;
    std::unordered_map<qint64, std::vector<int>> m_levels;
    std::vector<vdBase::vdArchiveStateData> m_states; // by file id, then entry id
    std::unordered_map<int, ArchiveFile> m_files;
};

} // namespace vdEngine
