#include "platform/LocalDateCache.h"

namespace vdPlatform {

QDateTime LocalDateCache::fromSecsSinceEpoch(qint64 seconds)
{
    // Times that are close together fall into different slots.
    Slot& slot = m_slots[size_t(quint64(seconds) % slotCount)];
    if (!slot.date.isValid() || slot.seconds != seconds) {
        slot.seconds = seconds;
        slot.date = QDateTime::fromSecsSinceEpoch(seconds);
    }
    return slot.date;
}

} // namespace vdPlatform
