#pragma once

#include <QDateTime>

#include <array>

namespace vdPlatform {

// Turns seconds since the epoch into local dates, remembering recent answers. Every local-time
// conversion in Qt rereads the system's time zone setting (a file status call when TZ is unset),
// which costs more than reading the entry itself; the files of a tree share a few distinct times
// (one copy, one burn, one unpacking), so most conversions are answered from here.
//
// Threads: one object per thread.
class LocalDateCache
{
public:
    QDateTime fromSecsSinceEpoch(qint64 seconds);

private:
    struct Slot
    {
        qint64 seconds = 0;
        QDateTime date;
    };
    static const int slotCount = 1024;
    std::array<Slot, slotCount> m_slots;
};

} // namespace vdPlatform
