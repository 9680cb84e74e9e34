#pragma once

#include <QList>

namespace vdEngine {
class IDiskItem;
}

// One place the disk page showed: a folder or file row of a disk.
struct HistoryEntry
{
    vdEngine::IDiskItem* disk = nullptr;
    int kind = 0;  // row kind: 3 folder, 4 file
    int value = 0; // the folder or file id
};

// The Back/Forward list of the main window: at most maxEntries places, the index on the one shown.
// Recording a place drops everything Forward would have reached. GUI thread only.
class NavigationHistory
{
public:
    static constexpr int maxEntries = 10;

    // Appends after the current entry; the oldest entry goes when the list grows too long.
    void record(const HistoryEntry& entry);
    // Steps the index; false (and nothing changes) when there is no entry that way.
    bool back();
    bool forward();
    // Drops every entry of these disks (they were deleted). The index stays on the entry that was
    // shown, or moves to the nearest older one left.
    void dropDisks(const QList<vdEngine::IDiskItem*>& disks);

    bool canGoBack() const { return m_index > 0; }
    bool canGoForward() const { return m_index >= 0 && m_index < m_entries.size() - 1; }
    int index() const { return m_index; }
    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const HistoryEntry& at(int i) const { return m_entries.at(i); }
    // The shown entry; null when the history is empty.
    const HistoryEntry* current() const;

private:
    QList<HistoryEntry> m_entries;
    int m_index = -1;
};
