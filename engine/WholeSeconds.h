#pragma once

#include <QDateTime>

namespace vdEngine {

// The date without its milliseconds. Catalogue dates are stored as ISO text without fractions, so
// every date kept in memory is cut to whole seconds to compare equal with its stored copy.
QDateTime wholeSeconds(const QDateTime& date);

} // namespace vdEngine
