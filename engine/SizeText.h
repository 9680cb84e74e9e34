#pragma once

#include <QString>

namespace vdEngine {

// The byte-count text of every view and dialog: up to 1024 bytes the plain number ("1024"), above
// that one decimal and an untranslated unit ("1.5 kb", "3.0 Mb", "1.5 TB"). The division is done
// in single precision.
QString sizeText(qint64 bytes);

} // namespace vdEngine
