#pragma once

#include <QDateTime>

#include <array>

// Local dates of whole-second times, remembered by the second. Turning a time into a local date
// asks the C library for the zone's offset, which costs more than reading the entry itself; the
// entries of a tree mostly share their times (a package installed, a folder copied or burnt in
// one go), so most lookups find the date already made.
//
// Threads: one thread at a time.
class LocalDateCache
{
public:
    // QDateTime::fromSecsSinceEpoch(seconds) in local time.
    const QDateTime& date(qint64 seconds);

private:
    struct Slot
    {
        qint64 seconds = 0;
        QDateTime date; // null: the slot is free
    };
    // Direct-mapped: a lookup costs one probe, and a miss only replaces one slot.
    static constexpr size_t slotCount = 4096;
    std::array<Slot, slotCount> m_slots;
};
