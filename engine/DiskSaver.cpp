/*
 * Collects a scan's folders and files in two flat lists, where an item's id is its position and
 * its parent is the folder current when it was made. Each parent keeps its first child's id and a
 * count, while children of the root (-1) are only counted. The current folder must therefore be
 * set before its children are made, and a file must exist before its details are added.
 */
#include "engine/DiskSaver.h"

namespace vdEngine {

IFolderItem* DiskSaver::newFolder()
{
    auto item = std::make_unique<FolderItem>();
    item->vdFolderData::parentId = m_currentFolder;
    item->vdFolderData::id = int(m_folders.size());
    if (m_currentFolder == -1) {
        ++m_rootFolders;
    } else if (FolderItem* parent = static_cast<FolderItem*>(folderAt(m_currentFolder))) {
        if (++parent->vdFolderData::foldersCount == 1)
            parent->firstFolder = item->vdFolderData::id;
    }
    // The list may grow later without moving the item, so the returned pointer holds while the
    // saver owns it.
    m_folders.push_back(std::move(item));
    return m_folders.back().get();
}

IFolderItem* DiskSaver::folderAt(int index) const
{
    if (index < 0 || size_t(index) >= m_folders.size())
        return nullptr;
    return m_folders[size_t(index)].get();
}

IFileItem* DiskSaver::newFile()
{
    auto item = std::make_unique<FileItem>();
    item->vdFileData::parentId = m_currentFolder;
    item->vdFileData::id = int(m_files.size());
    if (m_currentFolder == -1) {
        ++m_rootFiles;
    } else if (FolderItem* parent = static_cast<FolderItem*>(folderAt(m_currentFolder))) {
        if (++parent->vdFolderData::filesCount == 1)
            parent->firstFile = item->vdFileData::id;
    }
    m_files.push_back(std::move(item));
    return m_files.back().get();
}

IFileItem* DiskSaver::fileAt(int index) const
{
    if (index < 0 || size_t(index) >= m_files.size())
        return nullptr;
    return m_files[size_t(index)].get();
}

void DiskSaver::setChecksums(std::vector<vdBase::vdChecksumData> rows)
{
    // Even an empty list leaves a non-null pointer, which tells it from a scan that took no
    // checksums.
    m_checksums = std::make_unique<std::vector<vdBase::vdChecksumData>>(std::move(rows));
}

void DiskSaver::setArchives(vdBase::ArchiveContent archives)
{
    m_archives = std::make_unique<vdBase::ArchiveContent>(std::move(archives));
}

void DiskSaver::setMedia(vdBase::MediaContent media)
{
    m_media = std::make_unique<vdBase::MediaContent>(std::move(media));
}

void DiskSaver::addDetail(const vdBase::vdDetailData& detail)
{
    auto* file = static_cast<FileItem*>(fileAt(detail.fileId));
    // A detail for an id not in the list is dropped.
    if (!file)
        return;
    file->details.append(detail);
    file->detailCount = int(file->details.size());
}

} // namespace vdEngine
