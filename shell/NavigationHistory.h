#pragma once

#include <QList>

#include <functional>

namespace vdEngine {
class IDiskItem;
class IGroupItem;
} // namespace vdEngine

// One place the window showed: a fixed page, a group, a disk's root, or a folder, file or archive
// entry row of a disk.
struct HistoryEntry
{
    // The row kinds of the navigation tree and the lists, and one of the history's own.
    enum Kind
    {
        Group = 1,  // the group page on `group`
        Disk = 2,   // the disk page on `disk`'s root
        Folder = 3, // the disk page on the folder's parent, the folder `value` selected
        File = 4,   // the same for the file `value`
        Page = 5,   // a page of a fixed row: `value` 0 start, 1 search, 2 saved files, 3 My Disks
        Entry = 6,  // the disk page on the archive level holding the entry `value`, it selected
    };

    vdEngine::IDiskItem* disk = nullptr;
    int kind = 0;
    int value = 0; // the folder, file or entry id, or the page
    vdEngine::IGroupItem* group = nullptr;

    bool operator==(const HistoryEntry&) const = default;
};

// The Back/Forward list of the main window: at most maxEntries places, the index on the one shown.
// Recording a place drops everything Forward would have reached. GUI thread only.
class NavigationHistory
{
public:
    static constexpr int maxEntries = 10;

    // Appends after the current entry; the oldest entry goes when the list grows too long. Nothing
    // when the entry is the one shown: the same place is never recorded twice in a row.
    void record(const HistoryEntry& entry);
    // Steps the index; false (and nothing changes) when there is no entry that way.
    bool back();
    bool forward();
    // Drops every entry of these disks (they were deleted). The index stays on the entry that was
    // shown, or moves to the nearest older one left.
    void dropDisks(const QList<vdEngine::IDiskItem*>& disks);
    // The same for the entries of these groups.
    void dropGroups(const QList<vdEngine::IGroupItem*>& groups);
    // The disk's content was replaced: each of its folder and file entries takes the id
    // `newId` gives for it, or is dropped when that is below 0 (the item is gone). Its archive
    // entries are dropped: a new scan numbers them anew and no path leads back to one.
    void remapDisk(vdEngine::IDiskItem* disk, const std::function<int(const HistoryEntry&)>& newId);

    bool canGoBack() const { return m_index > 0; }
    bool canGoForward() const { return m_index >= 0 && m_index < m_entries.size() - 1; }
    int index() const { return m_index; }
    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const HistoryEntry& at(int i) const { return m_entries.at(i); }
    // The shown entry; null when the history is empty.
    const HistoryEntry* current() const;

private:
    // Drops the entries `gone` picks, then merges neighbours that became equal.
    template <class Gone> void dropEntries(Gone gone);

    QList<HistoryEntry> m_entries;
    int m_index = -1;
};
