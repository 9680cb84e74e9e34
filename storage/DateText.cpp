/*
 * Turns local date-times into fixed-width ISO text and back without Qt's formatter or parser for
 * the common shape. The writer fills a caller's buffer through a moving pointer, the reader checks
 * separators and digits at fixed offsets, and both text functions fall back to Qt for what the
 * short path refuses.
 */
#include "storage/DateText.h"

#include <cstdlib>
#include <ctime>

namespace proBase {

namespace {

// Fills the digits from right to left, then moves the caller's pointer past them: 7 with two
// digits becomes "07". Higher digits are dropped silently, so the value must fit.
void put(char*& out, int value, int digits)
{
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
    out += digits;
}

bool number(const char* text, int digits, int* value)
{
    int v = 0;
    for (int i = 0; i < digits; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
    }
    *value = v;
    return true;
}

} // namespace

bool isoDateChars(const QDateTime& date, char* out)
{
    if (date.isNull() || date.timeSpec() != Qt::LocalTime || !date.isValid())
        return false;
    // One calendar conversion for the three date parts, not one per part.
    int year = 0, month = 0, day = 0;
    date.date().getDate(&year, &month, &day);
    if (year < 1000 || year > 9999)
        return false;
    // Fractions of a second are dropped. For 12:26:40 this is 44800: 44800 / 3600 = 12, 44800 / 60
    // % 60 = 26, 44800 % 60 = 40.
    const int seconds = date.time().msecsSinceStartOfDay() / 1000;
    put(out, year, 4);
    *out++ = '-';
    put(out, month, 2);
    *out++ = '-';
    put(out, day, 2);
    *out++ = 'T';
    put(out, seconds / 3600, 2);
    *out++ = ':';
    put(out, seconds / 60 % 60, 2);
    *out++ = ':';
    put(out, seconds % 60, 2);
    return true;
}

QString isoDateText(const QDateTime& date)
{
    if (date.isNull())
        return QString();
    char buffer[isoDateLength];
    if (isoDateChars(date, buffer))
        return QString::fromLatin1(buffer, isoDateLength);
    return date.toString(Qt::ISODate);
}

QDateTime dateFromIsoText(const char* text, int length)
{
    if (!text || length <= 0)
        return QDateTime();
    int year, month, day, hour, minute, second;
    // The length is tested first, which keeps the fixed offsets inside the text.
    if (length == 19 && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':' &&
        text[16] == ':' && number(text, 4, &year) && number(text + 5, 2, &month) &&
        number(text + 8, 2, &day) && number(text + 11, 2, &hour) && number(text + 14, 2, &minute) &&
        number(text + 17, 2, &second)) {
        const QDate d(year, month, day);
        const QTime t(hour, minute, second);
        if (d.isValid() && t.isValid())
            return QDateTime(d, t);
    }
    return QDateTime::fromString(QString::fromUtf8(text, length), Qt::ISODate);
}

void pinLocalTimeZone()
{
    if (!std::getenv("TZ")) {
        setenv("TZ", ":/etc/localtime", 0);
        tzset();
    }
}

} // namespace proBase
