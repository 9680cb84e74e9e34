/*
 * Answers file system calls from tables that a test fills beforehand, and records what was asked
 * for. A path missing from its table counts as a failed read, which is how an unreadable folder is
 * simulated. Requests are recorded before the lookup, so failed ones appear too.
 */
#pragma once

#include "platform/IFileSystem.h"

#include <QHash>
#include <QSet>

// A file system made of tables, for what real trees cannot show here: volumes, version resources
// and read errors. Folders are keyed by their native path with a trailing "/".
class SimulatedFileSystem : public vdPlatform::IFileSystem
{
public:
    QHash<QByteArray, QList<vdPlatform::FolderEntry>> folders;
    QHash<QByteArray, vdPlatform::VersionStrings> versions;
    int type = DriveNoRootDir;
    bool volumeReadable = false;
    vdPlatform::VolumeInfo volume;

    QList<QByteArray> foldersRead;
    QList<QByteArray> versionsRead;
    int volumeReads = 0;

    static vdPlatform::FolderEntry entry(const char* name, bool isFolder, qint64 size = 0)
    {
        vdPlatform::FolderEntry e;
        // The same bytes serve as the native name and, decoded as UTF-8, as the shown one.
        e.nativeName = name;
        e.name = QString::fromUtf8(name);
        e.isFolder = isFolder;
        e.size = size;
        return e;
    }

    bool readFolder(const QByteArray& folder, QList<vdPlatform::FolderEntry>* entries) override
    {
        foldersRead.append(folder);
        const auto it = folders.constFind(folder);
        if (it == folders.constEnd()) {
            // Without this a failed read would leave the caller with entries from an earlier
            // folder.
            entries->clear();
            return false;
        }
        *entries = *it;
        return true;
    }
    int driveType(const QString&) override { return type; }
    bool readVolume(const QString&, vdPlatform::VolumeInfo* info) override
    {
        ++volumeReads;
        if (!volumeReadable) {
            // On failure just the error is passed on; label and serial stay as the caller had
            // them.
            info->error = volume.error;
            return false;
        }
        info->label = volume.label;
        info->serial = volume.serial;
        return true;
    }
    bool readVersion(const QByteArray& file, vdPlatform::VersionStrings* out) override
    {
        versionsRead.append(file);
        const auto it = versions.constFind(file);
        if (it == versions.constEnd())
            return false;
        *out = *it;
        return true;
    }
};
