/*
 * Compares two names in one pass, with a separate index into each. Where both have a digit the
 * whole runs are compared as numbers, elsewhere single units are compared in upper case. Names
 * that tie are settled by length left over and then by plain code units.
 */
#include "views/NameOrder.h"

#include <QChar>

namespace {

// Only ASCII digits count; other scripts' digits are compared as ordinary characters.
bool isDigit(char16_t unit)
{
    return unit >= '0' && unit <= '9';
}

char16_t upperUnit(char16_t unit)
{
    if (unit < 0x80)
        return unit >= 'a' && unit <= 'z' ? char16_t(unit - ('a' - 'A')) : unit;
    return char16_t(QChar::toUpper(unit));
}

// The digit run of s starting at i: where its significant digits start and where it ends.
void digitRun(QStringView s, qsizetype i, qsizetype* significant, qsizetype* end)
{
    // Leading zeros are skipped: "007" gives start 2 and end 3. For "000" both are 3, a length of
    // zero, so it equals "0" and sorts before "1".
    qsizetype at = i;
    while (at < s.size() && s[at].unicode() == '0')
        ++at;
    *significant = at;
    while (at < s.size() && isDigit(s[at].unicode()))
        ++at;
    *end = at;
}

} // namespace

int NameOrder::compare(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const char16_t u = a[i].unicode();
        const char16_t v = b[j].unicode();
        if (isDigit(u) && isDigit(v)) {
            qsizetype si, ei, sj, ej;
            digitRun(a, i, &si, &ei);
            digitRun(b, j, &sj, &ej);
            // More significant digits is the larger number, however long the run: no overflow.
            const qsizetype lengthA = ei - si;
            const qsizetype lengthB = ej - sj;
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            for (qsizetype k = 0; k < lengthA; ++k) {
                const char16_t x = a[si + k].unicode();
                const char16_t y = b[sj + k].unicode();
                if (x != y)
                    return x < y ? -1 : 1;
            }
            // The runs may differ in raw length, so each index jumps to its own end: 6 and 5 for
            // "file02" and "file2".
            i = ei;
            j = ej;
            continue;
        }
        if (u != v) {
            const char16_t upperU = upperUnit(u);
            const char16_t upperV = upperUnit(v);
            if (upperU != upperV)
                return upperU < upperV ? -1 : 1;
        }
        ++i;
        ++j;
    }
    // At least one name is used up here, so the one with units left is the longer and sorts later.
    const qsizetype restA = a.size() - i;
    const qsizetype restB = b.size() - j;
    if (restA != restB)
        return restA < restB ? -1 : 1;
    const int byUnit = a.compare(b);
    return byUnit < 0 ? -1 : (byUnit > 0 ? 1 : 0);
}
