#pragma once

#include <QList>
#include <QString>

namespace vdPlatform {
class IFileSystem;
class MountTable;
} // namespace vdPlatform

// Finding a catalogued medium among the mounted volumes.
//
// Threads: any; it reads the volumes of the mounts, which may wait for a slow drive, so the
// window calls it off its own thread or only on a notice of a medium.
namespace mountedMedia {

// The mount point of a mounted block device whose volume serial is `serial` (the form the
// catalogue stores), its label equal to `label` where several match; the newest such mount.
// Empty for an empty serial or when none is mounted. `fileSystem` null: the running system's.
QString withSerial(const QString& serial, const QString& label, const vdPlatform::MountTable& table,
                   vdPlatform::IFileSystem* fileSystem = nullptr);

// A mounted volume that carries a serial.
struct Volume
{
    QString mountPoint;
    QString label;
    QString serial;
};

// Where a catalogued disk is read from again (to update or verify it): the folder it was scanned
// from while that is a folder, else the mount point of the medium with its serial (see
// withSerial); empty when neither is there.
QString sourceOf(const QString& sourcePath, const QString& serial, const QString& label,
                 const vdPlatform::MountTable& table, vdPlatform::IFileSystem* fileSystem = nullptr);

// Every mounted block device whose volume serial can be read, in mount order. `fileSystem` null:
// the running system's.
QList<Volume> volumesOf(const vdPlatform::MountTable& table, vdPlatform::IFileSystem* fileSystem = nullptr);

// Where a catalogued disk is connected: for a disk with a serial, the mount point of the volume
// with that serial (its label equal to `label` where several match, else the newest); for a disk
// without one (a folder), its source path while that is a folder. Empty when it is not connected.
QString connectedPlace(const QString& serial, const QString& label, const QString& sourcePath,
                       const QList<Volume>& volumes);

} // namespace mountedMedia
