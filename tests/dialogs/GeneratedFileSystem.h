#pragma once

// A file system that holds one generated tree in memory: `folders` folders under the root, each
// with `filesPerFolder` files, so that a test can scan and save a disk of any size without
// writing it out first.

#include "platform/IFileSystem.h"

namespace dialogtest {

class GeneratedFileSystem : public vdPlatform::IFileSystem
{
public:
    GeneratedFileSystem(int folders, int filesPerFolder, int type = DriveFixed)
        : m_folders(folders), m_filesPerFolder(filesPerFolder), m_type(type)
    {
    }
    static QString root() { return QStringLiteral("/generated"); }
    int entries() const { return m_folders * (1 + m_filesPerFolder); }
    // Folders below the root, from the first, that read as ones that cannot be opened.
    int unreadableFolders = 0;

    bool readFolder(const QByteArray& folder, QList<vdPlatform::FolderEntry>* entries) override
    {
        entries->clear();
        const QByteArray top = root().toUtf8() + '/';
        if (!folder.startsWith(top))
            return false;
        const bool isRoot = folder == top;
        if (!isRoot && folder.mid(top.size() + 7, 6).toInt() < unreadableFolders)
            return false;
        const int count = isRoot ? m_folders : m_filesPerFolder;
        entries->reserve(count);
        for (int i = 0; i < count; ++i) {
            vdPlatform::FolderEntry entry;
            // Padded numbers keep the listing in name order, as a real listing is.
            const QByteArray number = QByteArray::number(i).rightJustified(6, '0');
            entry.nativeName = isRoot ? "folder_" + number : "file_" + number + ".dat";
            entry.name = QString::fromLatin1(entry.nativeName);
            entry.isFolder = isRoot;
            entry.size = isRoot ? 0 : 1000 + i;
            entry.modified = 1600000000 + i;
            entry.hasModified = true;
            entries->append(entry);
        }
        return true;
    }
    int driveType(const QString&) override { return m_type; }
    bool readVolume(const QString&, vdPlatform::VolumeInfo* info) override
    {
        info->label = QStringLiteral("GENERATED");
        info->serial = QStringLiteral("0badf00d");
        return true;
    }
    bool readVersion(const QByteArray&, vdPlatform::VersionStrings*) override { return false; }

private:
    int m_folders;
    int m_filesPerFolder;
    int m_type;
};

} // namespace dialogtest
