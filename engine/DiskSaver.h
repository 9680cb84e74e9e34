#pragma once

#include "engine/FileItem.h"
#include "engine/FolderItem.h"
#include "engine/IDiskSaver.h"

#include <memory>
#include <vector>

namespace vdEngine {

// The engine's disk saver: see IDiskSaver. The engine's applyScan takes its lists over.
class DiskSaver : public IDiskSaver
{
public:
    DiskSaver() = default;
    DiskSaver(const DiskSaver&) = delete;
    DiskSaver& operator=(const DiskSaver&) = delete;

    int folderTotal() const override { return int(m_folders.size()); }
    void setCurrentFolder(int index) override { m_currentFolder = index; }
    IFolderItem* newFolder() override;
    IFolderItem* folderAt(int index) const override;
    IFileItem* newFile() override;
    IFileItem* fileAt(int index) const override;
    void addDetail(const vdBase::vdDetailData& detail) override;
    void reserved(qint32, qint32, qint32) override {}
    void setDriveType(int type) override { m_driveType = type; }
    void setLabel(const QString& label) override { m_label = label; }
    void setSerial(const QString& serial) override { m_serial = serial; }
    void setChecksums(std::vector<vdBase::vdChecksumData> rows) override;
    void setArchives(vdBase::ArchiveContent archives) override;
    void setMedia(vdBase::MediaContent media) override;

    int fileTotal() const { return int(m_files.size()); }
    int rootFolders() const { return m_rootFolders; }
    int rootFiles() const { return m_rootFiles; }
    int driveType() const { return m_driveType; }
    const QString& label() const { return m_label; }
    const QString& serial() const { return m_serial; }
    // Hands the items over; the saver is empty afterwards.
    std::vector<std::unique_ptr<FolderItem>> takeFolders() { return std::move(m_folders); }
    std::vector<std::unique_ptr<FileItem>> takeFiles() { return std::move(m_files); }
    // The checksum rows; null when the scan took none.
    std::unique_ptr<std::vector<vdBase::vdChecksumData>> takeChecksums() { return std::move(m_checksums); }
    // What the scan found inside archives; null when it did not look.
    std::unique_ptr<vdBase::ArchiveContent> takeArchives() { return std::move(m_archives); }
    // The media details the scan read; null when it read none.
    std::unique_ptr<vdBase::MediaContent> takeMedia() { return std::move(m_media); }

private:
    std::vector<std::unique_ptr<FolderItem>> m_folders;
    qint32 m_rootFolders = 0;
    std::vector<std::unique_ptr<FileItem>> m_files;
    qint32 m_rootFiles = 0;
    qint32 m_driveType = 0;
    QString m_label;
    QString m_serial;
    qint32 m_currentFolder = -1;
    std::unique_ptr<std::vector<vdBase::vdChecksumData>> m_checksums;
    std::unique_ptr<vdBase::ArchiveContent> m_archives;
    std::unique_ptr<vdBase::MediaContent> m_media;
};

} // namespace vdEngine
