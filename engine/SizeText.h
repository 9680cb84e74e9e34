#pragma once

#include <QChar>
#include <QString>

namespace vdEngine {

// The unit names and the decimal point a size is written with, in the interface language.
struct SizeUnits
{
    // Bytes, then kb, Mb, Gb, Tb and Pb (powers of 1024).
    QString names[6];
    QChar decimalPoint;
};

// The English units ("b", "kb", "Mb", "Gb", "Tb", "Pb") and ".": what sizeText uses until
// setSizeUnits is called.
SizeUnits englishSizeUnits();

// The units every later sizeText uses; the interface sets them when its language switches.
//
// Threads: sizeText may be called from any thread; setSizeUnits on the GUI thread.
void setSizeUnits(const SizeUnits& units);

// The byte-count text of every view and dialog, always with a unit: up to 1024 bytes the number of
// bytes ("233 b"), above that one decimal and the largest unit the size exceeds ("1.5 kb",
// "3.0 Mb", "1.5 Tb"). The division is done in single precision.
QString sizeText(qint64 bytes);

} // namespace vdEngine
