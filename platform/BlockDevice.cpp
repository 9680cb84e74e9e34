#include "platform/BlockDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vdPlatform {

namespace {

bool readsOne(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(8).trimmed() == "1";
}

} // namespace

bool BlockDevice::isRemovable(const QString& device, const QString& sysRoot)
{
    // /dev/disk/by-uuid/... and /dev/mapper/... are links to the kernel's node name.
    const QFileInfo node(device);
    const QString name = QFileInfo(node.isSymLink() ? node.canonicalFilePath() : device).fileName();
    if (name.isEmpty())
        return false;
    // /sys/class/block/<name> links into the device tree, whose path shows the bus.
    const QString classEntry = sysRoot + QStringLiteral("/class/block/") + name;
    const QString devicePath = QFileInfo(classEntry).canonicalFilePath();
    if (devicePath.isEmpty())
        return false;
    if (devicePath.contains(QLatin1String("/usb")))
        return true;
    const bool isPartition = QFileInfo::exists(devicePath + QStringLiteral("/partition"));
    const QString diskPath = isPartition ? QFileInfo(devicePath).path() : devicePath;
    return readsOne(diskPath + QStringLiteral("/removable"));
}

} // namespace vdPlatform
