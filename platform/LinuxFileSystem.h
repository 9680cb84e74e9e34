#pragma once

#include "platform/IFileSystem.h"

namespace vdPlatform {

// The file system of the running Linux system. readFolder() keeps its listing buffer on the
// calling thread's stack, so any number of threads may read folders at once.
class LinuxFileSystem : public IFileSystem
{
public:
    // The process-wide instance; it holds no state, so any thread may use it.
    static LinuxFileSystem* instance();

    bool readFolder(const QByteArray& folder, QList<FolderEntry>* entries) override;
    bool openFolder(const QByteArray& path, OpenFolder* out) override;
    bool openSubfolder(const OpenFolder& parent, const QByteArray& name, OpenFolder* out) override;
    // One thread at a time per open folder: the listing moves the descriptor's position.
    bool readOpenFolder(const OpenFolder& folder, QList<FolderEntry>* entries) override;
    void closeFolder(OpenFolder* folder) override;
    bool readVersionIn(const OpenFolder& folder, const QByteArray& name, VersionStrings* out) override;
    ChecksumReader::Result readChecksumIn(const OpenFolder& folder, const QByteArray& name,
                                          ChecksumReader& reader,
                                          const ChecksumReader::Listed& listed) override;
    MediaDetails readMediaIn(const OpenFolder& folder, const QByteArray& name, MediaProbe& probe,
                             MediaDetails::Kind kind) override;
    ArchiveListing readArchiveIn(const OpenFolder& folder, const QByteArray& name,
                                 ArchiveReader& reader) override;
    int driveType(const QString& path) override;
    int volumeType(const QString& path) override;
    bool readVolume(const QString& path, VolumeInfo* info) override;
    bool readVersion(const QByteArray& file, VersionStrings* out) override;

    // Opens a folder for reading however long its path is; -1 on failure, with errno set.
    static int openPath(const QByteArray& folder);
    // The order of names within a folder: compared unit by unit in upper case (so "_" sorts after
    // the letters, as on the file systems whose order users know), ties by code unit.
    static int compareNames(QStringView a, QStringView b);
    static void sortEntries(QList<FolderEntry>* entries);
};

} // namespace vdPlatform
