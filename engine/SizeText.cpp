/*
 * Formats a byte count with the largest unit it exceeds, using unit names held in one shared
 * object. sizeText works on a copy taken under unitsLock, so a language switch in another thread
 * can't change the names halfway through a text.
 */
#include "engine/SizeText.h"

#include <QMutex>
#include <QMutexLocker>

namespace vdEngine {

namespace {

// Largest first: the first threshold the size exceeds picks the unit (an index into the names).
struct Step
{
    qint64 threshold;
    int unit;
};
constexpr Step steps[] = {
    {qint64(1) << 50, 5}, {qint64(1) << 40, 4}, {qint64(1) << 30, 3},
    {qint64(1) << 20, 2}, {qint64(1) << 10, 1},
};

QMutex unitsLock;

// Callers hold unitsLock while they use the returned reference.
SizeUnits& currentUnits()
{
    static SizeUnits units = englishSizeUnits();
    return units;
}

SizeUnits copyOfUnits()
{
    const QMutexLocker lock(&unitsLock);
    return currentUnits();
}

} // namespace

SizeUnits englishSizeUnits()
{
    return SizeUnits{{QStringLiteral("b"), QStringLiteral("kb"), QStringLiteral("Mb"), QStringLiteral("Gb"),
                      QStringLiteral("Tb"), QStringLiteral("Pb")},
                     QLatin1Char('.')};
}

void setSizeUnits(const SizeUnits& units)
{
    const QMutexLocker lock(&unitsLock);
    currentUnits() = units;
}

QString sizeText(qint64 bytes)
{
    const SizeUnits units = copyOfUnits();
    for (const Step& step : steps) {
        // The comparison is strict: 1024 stays "1024 b", 1536 becomes "1.5 kb", and 1048576 is
        // still "1024.0 kb". Zero and negative sizes fall through to plain bytes.
        if (bytes > step.threshold) {
            const float value = float(bytes) / float(step.threshold);
            QString number = QString::number(double(value), 'f', 1);
            // QString::number writes '.' whatever the locale, so this replace is what localises
            // it.
            number.replace(QLatin1Char('.'), units.decimalPoint);
            return number + QLatin1Char(' ') + units.names[step.unit];
        }
    }
    return QString::number(bytes) + QLatin1Char(' ') + units.names[0];
}

} // namespace vdEngine
