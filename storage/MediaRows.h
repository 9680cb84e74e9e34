#pragma once

#include "storage/MediaRecords.h"
#include "storage/RowStatement.h"

#include <array>

namespace vdBase {

// The media tables of a content file: present only in the content of a disk whose scan read media
// details ([media], one row per photo, audio, video or PDF file looked at) and, when it also made
// previews, [preview] (one row per file with a preview). The folder and file tables are the same
// with them or without them. Their columns, and every statement that creates, writes or reads
// their rows.
struct MediaRows
{
    static const char* const createDetailsSql;
    static const char* const createPreviewsSql;
    // One row with 1 when the content file has the table, none when it has not.
    static const char* const detailsExistSql;
    static const char* const previewsExistSql;
    static const RowStatement<vdMediaData> insertDetails;
    static const RowStatement<vdPreviewData> insertPreview;
    // Every row in file id order.
    static const RowStatement<vdMediaData> selectDetails;
    // The details of the file bound as @fileId, or no row.
    static const RowStatement<vdMediaData> selectDetailsOf;
    // The preview of the file bound as @fileId, or no row.
    static const RowStatement<vdPreviewData> selectPreview;
    // The number of previews and the bytes they take.
    static const char* const previewCountSql;
    static const char* const detailCountSql;
    // The texts a search looks through, per row: rowid, file id, then the texts in the order of
    // searchTexts, rows in the order of selectDetails.
    static const char* const searchTextsSql;
    static constexpr int searchTextCount = 8;
    // The same texts of a row read whole.
    static std::array<const QString*, searchTextCount> searchTexts(const vdMediaData& row)
    {
        return {&row.title,      &row.artist,      &row.album, &row.genre,
                &row.cameraMake, &row.cameraModel, &row.lens,  &row.author};
    }
};

} // namespace vdBase
