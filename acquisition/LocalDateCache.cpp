#include "acquisition/LocalDateCache.h"

const QDateTime& LocalDateCache::date(qint64 seconds)
{
    // Times close together land in different slots; the multiplier spreads the rest.
    const quint64 mixed = quint64(seconds) * 0x9E3779B97F4A7C15ull;
    Slot& slot = m_slots[size_t(mixed >> 52) % slotCount];
    if (slot.seconds != seconds || slot.date.isNull()) {
        slot.seconds = seconds;
        slot.date = QDateTime::fromSecsSinceEpoch(seconds);
    }
    return slot.date;
}
