#pragma once

#include <QString>

namespace vdPlatform {

// Facts about a block device that sysfs tells.
class BlockDevice
{
public:
    // True when the device node (e.g. /dev/sdb1, or a link to it) belongs to a disk that is marked
    // removable or is attached through USB. A partition answers for its disk. `sysRoot` is where
    // sysfs is mounted; tests point it at a tree of their own.
    static bool isRemovable(const QString& device, const QString& sysRoot = QStringLiteral("/sys"));
};

} // namespace vdPlatform
