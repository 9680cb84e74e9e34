#pragma once

#include <QDateTime>
#include <QString>

// Dates travel through the databases as ISO 8601 text in local time ("2020-09-13T12:26:40"), a null
// date as empty text. These are the hot paths of writing and visiting millions of rows, so the
// common shape is formatted and parsed by hand; anything else goes through Qt.
namespace proBase {

// Length of the common shape, "2020-09-13T12:26:40".
constexpr int isoDateLength = 19;
// Writes the common shape of a local date to `out` (isoDateLength chars, no terminator); false,
// writing nothing useful, for any other date (null, invalid, not local, a year outside 1000-9999).
bool isoDateChars(const QDateTime& date, char* out);
// Qt's toString(Qt::ISODate), or empty text for a null date.
QString isoDateText(const QDateTime& date);
// QDateTime::fromString(text, Qt::ISODate) of UTF-8 text; null for empty or malformed text.
QDateTime dateFromIsoText(const char* text, int length);

// Names the system zone file in TZ when TZ is unset. The zone is the same, but glibc then stops
// re-reading /etc/localtime on every local-time conversion, which otherwise costs microseconds per
// date. Call once at start-up, before any thread is started.
void pinLocalTimeZone();

} // namespace proBase
