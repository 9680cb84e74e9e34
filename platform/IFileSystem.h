#pragma once

#include "platform/FolderEntry.h"
#include "platform/VersionStrings.h"
#include "platform/VolumeInfo.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace vdPlatform {

// What the scanner and the folder lister read from the file system. LinuxFileSystem is the real
// one; tests hand the workers a simulated one.
//
// Threads: an implementation keeps no state between calls. readFolder() may be called from
// several threads at once (a scanner reads folders ahead on helper threads); the other calls come
// from one worker at a time and from the GUI thread (drive type and volume during a scanner's
// construction).
class IFileSystem
{
public:
    // Drive type numbers, as the catalogue stores them.
    enum DriveType
    {
        DriveUnknown = 0,
        DriveNoRootDir = 1,
        DriveRemovable = 2,
        DriveFixed = 3,
        DriveRemote = 4,
        DriveCdRom = 5,
        DriveRamDisk = 6,
    };

    virtual ~IFileSystem() = default;

    // Every entry of a folder except "." and "..", sorted by name case-insensitively, ties by code
    // unit. Symbolic links are entries of their own, never followed. False, with no entries, when
    // the folder cannot be opened. `folder` is a native path; it may end with "/".
    virtual bool readFolder(const QByteArray& folder, QList<FolderEntry>* entries) = 0;
    // 1 for a path that is not the root of a mounted volume, else the volume's kind; 0 when
    // nothing can be told.
    virtual int driveType(const QString& path) = 0;
    // The kind of the volume that holds `path` (2 to 6, as driveType() tells for a volume's root),
    // whether or not `path` is that volume's root; 0 when nothing can be told. The default asks
    // driveType(), which knows only roots.
    virtual int volumeType(const QString& path)
    {
        const int type = driveType(path);
        return type == DriveNoRootDir ? DriveUnknown : type;
    }
    // Label and serial of the volume mounted at `path`; false with `info->error` set when they
    // cannot be read.
    virtual bool readVolume(const QString& path, VolumeInfo* info) = 0;
    // The version strings of an executable or installer package; false when it has none.
    virtual bool readVersion(const QByteArray& file, VersionStrings* out) = 0;
};

} // namespace vdPlatform
