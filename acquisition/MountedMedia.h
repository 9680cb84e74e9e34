#pragma once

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

} // namespace mountedMedia
