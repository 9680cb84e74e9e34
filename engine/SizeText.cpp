#include "engine/SizeText.h"

namespace vdEngine {

namespace {

struct Unit
{
    qint64 threshold;
    const char* text;
};

// Largest first: the first threshold the size exceeds picks the unit.
constexpr Unit units[] = {
    {qint64(1) << 50, "EB"}, {qint64(1) << 40, "TB"}, {qint64(1) << 30, "Gb"},
    {qint64(1) << 20, "Mb"}, {qint64(1) << 10, "kb"},
};

} // namespace

QString sizeText(qint64 bytes)
{
    for (const Unit& unit : units) {
        if (bytes > unit.threshold) {
            const float value = float(bytes) / float(unit.threshold);
            return QString::number(double(value), 'f', 1) + QLatin1Char(' ') + QLatin1String(unit.text);
        }
    }
    return QString::number(bytes);
}

} // namespace vdEngine
