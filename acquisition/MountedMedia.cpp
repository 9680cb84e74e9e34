#include "acquisition/MountedMedia.h"

#include "platform/IFileSystem.h"
#include "platform/LinuxFileSystem.h"
#include "platform/MountTable.h"
#include "platform/VolumeInfo.h"

namespace mountedMedia {

QString withSerial(const QString& serial, const QString& label, const vdPlatform::MountTable& table,
                   vdPlatform::IFileSystem* fileSystem)
{
    if (serial.isEmpty())
        return QString();
    vdPlatform::IFileSystem* fs = fileSystem ? fileSystem : vdPlatform::LinuxFileSystem::instance();
    QString found;
    bool foundLabel = false;
    for (const vdPlatform::MountTable::Mount& mount : table.mounts()) {
        // Only devices hold a volume serial; asking a network share or a kernel file system would
        // only wait.
        if (!mount.device.startsWith(QLatin1String("/dev/")))
            continue;
        const int type = fs->driveType(mount.mountPoint);
        if (type < vdPlatform::IFileSystem::DriveRemovable || type > vdPlatform::IFileSystem::DriveRamDisk)
            continue;
        vdPlatform::VolumeInfo volume;
        if (!fs->readVolume(mount.mountPoint, &volume) || volume.serial != serial)
            continue;
        // Later mounts cover earlier ones; a matching label outweighs order.
        const bool labelled = volume.label == label;
        if (labelled || !foundLabel) {
            found = mount.mountPoint;
            foundLabel = labelled;
        }
    }
    return found;
}

} // namespace mountedMedia
