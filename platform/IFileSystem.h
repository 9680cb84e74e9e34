#pragma once

#include "platform/ArchiveReader.h"
#include "platform/ChecksumReader.h"
#include "platform/FolderEntry.h"
#include "platform/MediaProbe.h"
#include "platform/VersionStrings.h"
#include "platform/VolumeInfo.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <fcntl.h>

namespace vdPlatform {

// What the scanner and the folder lister read from the file system. LinuxFileSystem is the real
// one; tests hand the workers a simulated one.
//
// A walk reaches every folder below its root through the folder that listed it, as an open
// folder: the real file system holds a descriptor for it and opens the next one relative to it,
// never through a link, so that a folder replaced by a link between its listing and its opening
// does not lead out of the tree, and no path is resolved twice. The calls on open folders have
// path-based defaults, for simulated file systems that go by path alone.
//
// Threads: an implementation keeps no state between calls. readFolder() and the calls on open
// folders may be made from several threads at once (a scanner reads folders ahead on helper
// threads), for different open folders or the same one; the other calls come from one worker at a
// time and from the GUI thread (drive type and volume during a scanner's construction).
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

    // A folder opened for a walk: `fd` is the real file system's descriptor (-1 for one that goes
    // by path), `path` the native path with a trailing "/", for display and for path-based ones.
    struct OpenFolder
    {
        int fd = -1;
        QByteArray path;
    };

    virtual ~IFileSystem() = default;

    // Every entry of a folder except "." and "..", sorted by name case-insensitively, ties by code
    // unit. Symbolic links are entries of their own, never followed. False, with no entries, when
    // the folder cannot be opened. `folder` is a native path; it may end with "/".
    virtual bool readFolder(const QByteArray& folder, QList<FolderEntry>* entries) = 0;
    // Opens the root of a walk, `path` with a trailing "/" (links in it are followed, as the user
    // named it); false when it cannot be opened as a folder.
    virtual bool openFolder(const QByteArray& path, OpenFolder* out)
    {
        out->fd = -1;
        out->path = path;
        return !path.isEmpty();
    }
    // Opens the folder `name` that `parent` listed, never through a link: false when it cannot be
    // opened or is no longer a folder. `out->path` is the parent's path, the name and "/".
    virtual bool openSubfolder(const OpenFolder& parent, const QByteArray& name, OpenFolder* out)
    {
        out->fd = -1;
        out->path = parent.path + name + '/';
        return true;
    }
    // Reads an open folder as readFolder() reads a path.
    virtual bool readOpenFolder(const OpenFolder& folder, QList<FolderEntry>* entries)
    {
        return readFolder(folder.path, entries);
    }
    // Gives back what openFolder() or openSubfolder() took; `folder` is then closed (fd -1).
    virtual void closeFolder(OpenFolder* folder) { folder->fd = -1; }
    // The version strings of the file `name` in an open folder, which must be a regular file there
    // (never a link); false when it has none.
    virtual bool readVersionIn(const OpenFolder& folder, const QByteArray& name, VersionStrings* out)
    {
        return readVersion(folder.path + name, out);
    }
    // Reads the file `name` of an open folder whole with `reader` (see ChecksumReader): a link, a
    // FIFO or a device in its place is refused, never followed or read.
    virtual ChecksumReader::Result readChecksumIn(const OpenFolder& folder, const QByteArray& name,
                                                  ChecksumReader& reader,
                                                  const ChecksumReader::Listed& listed)
    {
        return reader.readAt(AT_FDCWD, folder.path + name, listed);
    }
    // Reads the details of the media file `name` of an open folder with `probe` (see MediaProbe): a
    // link, a FIFO or a device in its place is refused, never followed or read.
    virtual MediaDetails readMediaIn(const OpenFolder& folder, const QByteArray& name, MediaProbe& probe,
                                     MediaDetails::Kind kind)
    {
        return probe.read(AT_FDCWD, folder.path + name, kind);
    }
    // Lists what the archive `name` of an open folder holds with `reader` (see ArchiveReader): a
    // link, a FIFO or a device in its place is refused, never followed or read.
    virtual ArchiveListing readArchiveIn(const OpenFolder& folder, const QByteArray& name,
                                         ArchiveReader& reader)
    {
        return reader.readAt(AT_FDCWD, folder.path + name);
    }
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
