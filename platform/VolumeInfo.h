#pragma once

#include <QString>

namespace vdPlatform {

// Label and serial of a mounted volume; `error` says why nothing could be read.
struct VolumeInfo
{
    QString label;
    QString serial; // lower-case hexadecimal without separators
    QString error;
};

} // namespace vdPlatform
