#pragma once

#include "engine/SearchIndex.h"

#include <QtGlobal>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vdEngine {

// The names as stored, the parents and the sizes of one disk's folder and file rows, in table
// order (the positions DiskTexts::find gives): what a command-line search prints of a hit, so that
// it needs neither the content file nor an item per hit. Kept packed in the index file beside the
// texts and unpacked only by a search that prints lines.
class DiskListing
{
public:
    // False when a column would outgrow its 32-bit offsets.
    bool addFolder(qint32 id, qint32 parentId, const char* name, qint64 size);
    bool addFile(qint32 parentId, const char* name, qint64 size);
    void shrink();

    std::string encode() const;
    // Null for bytes that are not such a listing.
    static std::unique_ptr<DiskListing> decode(const std::string& raw);

    size_t folders() const { return m_folderIds.size(); }
    qint32 folderId(size_t row) const { return m_folderIds[row]; }
    qint32 folderParent(size_t row) const { return m_folderParents[row]; }
    std::string_view folderName(size_t row) const { return textOf(m_folderNames, row); }
    qint64 folderSize(size_t row) const { return m_folderSizes[row]; }

    size_t files() const { return m_fileParents.size(); }
    qint32 fileParent(size_t row) const { return m_fileParents[row]; }
    std::string_view fileName(size_t row) const { return textOf(m_fileNames, row); }
    qint64 fileSize(size_t row) const { return m_fileSizes[row]; }

private:
    static std::string_view textOf(const TextColumn& column, size_t row)
    {
        return std::string_view(column.textAt(quint32(row)), column.lengthAt(quint32(row)));
    }

    std::vector<qint32> m_folderIds;
    std::vector<qint32> m_folderParents;
    TextColumn m_folderNames;
    std::vector<qint64> m_folderSizes;
    std::vector<qint32> m_fileParents;
    TextColumn m_fileNames;
    std::vector<qint64> m_fileSizes;
};

} // namespace vdEngine
