/*
 * Drops a date's milliseconds by subtracting them; an invalid date passes through unchanged.
 */
#include "engine/WholeSeconds.h"

namespace vdEngine {

QDateTime wholeSeconds(const QDateTime& date)
{
    if (!date.isValid())
        return date;
    const int ms = date.time().msec();
    return ms == 0 ? date : date.addMSecs(-ms);
}

} // namespace vdEngine
