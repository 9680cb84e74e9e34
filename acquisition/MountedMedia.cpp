/*
 * Matches a catalogued medium against the table of mounts by its volume serial. volumesOf()
 * filters the table down to devices whose serial can be read, and withSerialAmong() picks one of
 * them by serial and label. withSerial() and sourceOf() read the volumes afresh on each search,
 * while connectedPlace() works on a list the caller already has, so many disks can be looked up
 * after one reading of the drives.
 */
#include "acquisition/MountedMedia.h"

#include "platform/IFileSystem.h"
#include "platform/LinuxFileSystem.h"
#include "platform/MountTable.h"
#include "platform/NativeName.h"
#include "platform/VolumeInfo.h"

#include <QFileInfo>

#include <sys/stat.h>

namespace mountedMedia {

QList<Volume> volumesOf(const vdPlatform::MountTable& table, vdPlatform::IFileSystem* fileSystem)
{
    vdPlatform::IFileSystem* fs = fileSystem ? fileSystem : vdPlatform::LinuxFileSystem::instance();
    QList<Volume> volumes;
    for (const vdPlatform::MountTable::Mount& mount : table.mounts()) {
        // Only devices hold a volume serial; asking a network share or a kernel file system would
        // only wait.
        if (!mount.device.startsWith(QLatin1String("/dev/")))
            continue;
        // The range test leans on the order of the drive type values: whatever lies from
        // DriveRemovable to DriveRamDisk passes.
        const int type = fs->driveType(mount.mountPoint);
        if (type < vdPlatform::IFileSystem::DriveRemovable || type > vdPlatform::IFileSystem::DriveRamDisk)
            continue;
        vdPlatform::VolumeInfo volume;
        if (fs->readVolume(mount.mountPoint, &volume) && !volume.serial.isEmpty())
            volumes.append({mount.mountPoint, volume.label, volume.serial});
    }
    return volumes;
}

static QString withSerialAmong(const QString& serial, const QString& label, const QList<Volume>& volumes)
{
    QString found;
    bool foundLabel = false;
    for (const Volume& volume : volumes) {
        if (volume.serial != serial)
            continue;
        // Later mounts cover earlier ones; a matching label outweighs order.
        const bool labelled = volume.label == label;
        // With label X wanted and mounts /a (X), /b (Y), both of the serial, /a stays; a later /c
        // (X) would replace it. With no label equal, the last mount wins.
        if (labelled || !foundLabel) {
            found = volume.mountPoint;
            foundLabel = labelled;
        }
    }
    return found;
}

QString withSerial(const QString& serial, const QString& label, const vdPlatform::MountTable& table,
                   vdPlatform::IFileSystem* fileSystem)
{
    // Returns before volumesOf(), so no drive is asked for a disk without a serial.
    if (serial.isEmpty())
        return QString();
    return withSerialAmong(serial, label, volumesOf(table, fileSystem));
}

QString sourceOf(const QString& sourcePath, const QString& serial, const QString& label,
                 const vdPlatform::MountTable& table, vdPlatform::IFileSystem* fileSystem)
{
    // The path's own bytes, as the scan will read them.
    struct stat status;
    // stat() follows links, so a link to a folder counts as the folder.
    if (!sourcePath.isEmpty() &&
        ::stat(vdPlatform::NativeName::toNative(sourcePath).constData(), &status) == 0 &&
        S_ISDIR(status.st_mode))
        return sourcePath;
    return withSerial(serial, label, table, fileSystem);
}

QString connectedPlace(const QString& serial, const QString& label, const QString& sourcePath,
                       const QList<Volume>& volumes)
{
    if (!serial.isEmpty())
        return withSerialAmong(serial, label, volumes);
    return !sourcePath.isEmpty() && QFileInfo(sourcePath).isDir() ? sourcePath : QString();
}

} // namespace mountedMedia
