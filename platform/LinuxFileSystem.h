#pragma once

#include "platform/IFileSystem.h"

namespace vdPlatform {

// The file system of the running Linux system.
class LinuxFileSystem : public IFileSystem
{
public:
    // The process-wide instance; it holds no state, so any thread may use it.
    static LinuxFileSystem* instance();

    bool readFolder(const QByteArray& folder, QList<FolderEntry>* entries) override;
    int driveType(const QString& path) override;
    bool readVolume(const QString& path, VolumeInfo* info) override;
    bool readVersion(const QByteArray& file, VersionStrings* out) override;

    // Opens a folder for reading however long its path is; -1 on failure, with errno set.
    static int openFolder(const QByteArray& folder);
    // Sorts entries into the order the catalogue shows a disk in: by name, case-insensitively,
    // ties by code unit.
    static void sortEntries(QList<FolderEntry>* entries);
};

} // namespace vdPlatform
