/*
 * Keeps the visited places in one list and an index on the one shown. Back and forward only move
 * the index; record cuts off what lies after it before appending. Deleted disks or groups and
 * replaced disk content all go through dropEntries, which rebuilds the list and finds the index
 * its new place.
 */
#include "shell/NavigationHistory.h"

void NavigationHistory::record(const HistoryEntry& entry)
{
    if (const HistoryEntry* shown = current(); shown && *shown == entry)
        return;
    // With nothing recorded the index is -1, so this resizes to 0 and the first entry lands at 0.
    m_entries.resize(m_index + 1);
    m_entries.append(entry);
    m_index = int(m_entries.size()) - 1;
    if (m_entries.size() > maxEntries) {
        // An eleventh entry sits at index 10; once the oldest is gone it is at 9, so the index
        // follows it.
        m_entries.removeFirst();
        --m_index;
    }
}

bool NavigationHistory::back()
{
    if (m_index < 1)
        return false;
    --m_index;
    return true;
}

bool NavigationHistory::forward()
{
    if (!canGoForward())
        return false;
    ++m_index;
    return true;
}

template <class Gone> void NavigationHistory::dropEntries(Gone gone)
{
    if (m_entries.isEmpty())
        return;
    QList<HistoryEntry> kept;
    int newIndex = -1;
    for (int i = 0; i < m_entries.size(); ++i) {
        const HistoryEntry& entry = m_entries.at(i);
        // An entry equal to the one before it would make Back show the same place again.
        if (!gone(entry) && (kept.isEmpty() || !(kept.last() == entry)))
            kept.append(entry);
        // Followed only up to the shown entry, so it ends on that entry or the nearest older
        // survivor. Places A, B, A with the last shown: dropping B merges both A's, and the index
        // goes from 2 to 0.
        if (i <= m_index && !kept.isEmpty())
            newIndex = int(kept.size()) - 1;
    }
    // Every entry up to the shown one went: the oldest one left becomes the shown one.
    if (newIndex < 0 && !kept.isEmpty())
        newIndex = 0;
    m_entries = kept;
    m_index = newIndex;
}

void NavigationHistory::dropDisks(const QList<vdEngine::IDiskItem*>& disks)
{
    if (!disks.isEmpty())
        dropEntries([&disks](const HistoryEntry& entry) { return entry.disk && disks.contains(entry.disk); });
}

void NavigationHistory::dropGroups(const QList<vdEngine::IGroupItem*>& groups)
{
    if (!groups.isEmpty())
        dropEntries(
            [&groups](const HistoryEntry& entry) { return entry.group && groups.contains(entry.group); });
}

void NavigationHistory::remapDisk(vdEngine::IDiskItem* disk,
                                  const std::function<int(const HistoryEntry&)>& newId)
{
    auto isItemOf = [disk](const HistoryEntry& entry) {
        return entry.disk == disk && (entry.kind == HistoryEntry::Folder || entry.kind == HistoryEntry::File);
    };
    // New ids go in before anything is dropped, so that neighbours which now share an id are
    // merged too.
    for (HistoryEntry& entry : m_entries) {
        if (isItemOf(entry))
            entry.value = newId(entry);
    }
    dropEntries([&isItemOf, disk](const HistoryEntry& entry) {
        return (isItemOf(entry) && entry.value < 0) ||
               (entry.disk == disk && entry.kind == HistoryEntry::Entry);
    });
}

const HistoryEntry* NavigationHistory::current() const
{
    if (m_index < 0 || m_index >= m_entries.size())
        return nullptr;
    return &m_entries.at(m_index);
}
