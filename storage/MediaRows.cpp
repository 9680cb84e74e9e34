/*
 * Defines the SQL for the media details and preview tables and pairs the row statements with the
 * record fields they carry. One field list and one column macro serve the insert and both selects
 * of details, so these agree on the order. The existence queries let a caller find out whether a
 * content file has the optional tables before it uses the other statements, which fail to prepare
 * without them.
 */
#include "storage/MediaRows.h"

namespace vdBase {

namespace {

using Media = RowField<vdMediaData>;
// In the order of the columns.
const std::initializer_list<Media> detailFields = {
    {"fileId", &vdMediaData::fileId},
    {"kind", &vdMediaData::kind},
    {"problem", &vdMediaData::problem},
    {"title", &vdMediaData::title},
    {"created", &vdMediaData::created},
    {"width", &vdMediaData::width},
    {"height", &vdMediaData::height},
    {"duration", &vdMediaData::durationMs},
    {"make", &vdMediaData::cameraMake},
    {"model", &vdMediaData::cameraModel},
    {"lens", &vdMediaData::lens},
    {"orientation", &vdMediaData::orientation},
    {"gps", &vdMediaData::gps},
    {"latitude", &vdMediaData::latitude},
    {"longitude", &vdMediaData::longitude},
    {"exposure", &vdMediaData::exposureTime},
    {"aperture", &vdMediaData::aperture},
    {"iso", &vdMediaData::iso},
    {"artist", &vdMediaData::artist},
    {"album", &vdMediaData::album},
    {"track", &vdMediaData::track},
    {"year", &vdMediaData::year},
    {"genre", &vdMediaData::genre},
    {"bitRate", &vdMediaData::bitRate},
    {"sampleRate", &vdMediaData::sampleRate},
    {"frameRate", &vdMediaData::frameRate},
    {"videoCodec", &vdMediaData::videoCodec},
    {"audioCodec", &vdMediaData::audioCodec},
    {"author", &vdMediaData::author},
    {"pages", &vdMediaData::pages},
};

using Preview = RowField<vdPreviewData>;
const Preview previewFileId{"fileId", &vdPreviewData::fileId};
const Preview jpeg{"jpeg", &vdPreviewData::jpeg};

// Must name the same 30 columns as detailFields, in the same order. A new column needs a place in
// both, in the CREATE TABLE text, and one more placeholder in the insert.
#define VD_MEDIA_COLUMNS                                                                                     \
    "[fileId], [kind], [problem], [title], [created], [width], [height], [duration], [make], [model], "      \
    "[lens], "                                                                                               \
    "[orientation], [gps], [latitude], [longitude], [exposure], [aperture], [iso], [artist], [album], "      \
    "[track], "                                                                                              \
    "[year], [genre], [bitRate], [sampleRate], [frameRate], [videoCodec], [audioCodec], [author], [pages]"

} // namespace

// [duration] holds milliseconds, from durationMs. Nothing makes [fileId] unique, which is why the
// queries below use rowid or LIMIT 1.
const char* const MediaRows::createDetailsSql =
    " CREATE TABLE [media] ( [fileId] INT, [kind] INT, [problem] NTEXT, [title] NTEXT, [created] NCHAR(25), "
    "[width] INT, [height] INT, [duration] INTEGER, [make] NTEXT, [model] NTEXT, [lens] NTEXT, [orientation] "
    "INT, "
    "[gps] INT, [latitude] REAL, [longitude] REAL, [exposure] NCHAR(20), [aperture] REAL, [iso] INT, "
    "[artist] NTEXT, [album] NTEXT, [track] INT, [year] INT, [genre] NTEXT, [bitRate] INT, [sampleRate] INT, "
    "[frameRate] REAL, [videoCodec] NCHAR(40), [audioCodec] NCHAR(40), [author] NTEXT, [pages] INT );";

const char* const MediaRows::createPreviewsSql = " CREATE TABLE [preview] ( [fileId] INT, [jpeg] BLOB );";

// Asking for type 'table' keeps a view of the same name from counting.
const char* const MediaRows::detailsExistSql =
    "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'media';";

const char* const MediaRows::previewsExistSql =
    "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'preview';";

// The placeholders have no names, so a value finds its column by position alone.
const RowStatement<vdMediaData> MediaRows::insertDetails{
    " INSERT INTO [media] ( " VD_MEDIA_COLUMNS
    " ) VALUES ( ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? );",
    detailFields};

const RowStatement<vdPreviewData> MediaRows::insertPreview{
    " INSERT INTO [preview] ( [fileId], [jpeg] ) VALUES ( @fileId, @jpeg );", {previewFileId, jpeg}};

// The rowid settles the order of rows that share a file id, so it is the same on each read and
// matches searchTextsSql row for row.
const RowStatement<vdMediaData> MediaRows::selectDetails{
    "SELECT " VD_MEDIA_COLUMNS " FROM [media] ORDER BY [fileId], rowid;", detailFields};

// The texts start at column 2, after rowid and fileId, so entry i of searchTexts is column i + 2:
// album is entry 2 and column 4.
const char* const MediaRows::searchTextsSql =
    "SELECT rowid, [fileId], [title], [artist], [album], [genre], [make], "
    "[model], [lens], [author] FROM [media] ORDER BY [fileId], rowid;";

const RowStatement<vdMediaData> MediaRows::selectDetailsOf{
    "SELECT " VD_MEDIA_COLUMNS " FROM [media] WHERE [fileId] = @fileId LIMIT 1;", detailFields};

const RowStatement<vdPreviewData> MediaRows::selectPreview{
    "SELECT [fileId], [jpeg] FROM [preview] WHERE [fileId] = @fileId LIMIT 1;", {previewFileId, jpeg}};

// sum gives NULL over an empty table, and coalesce turns that into 0. Previews of 3000 and 5000
// bytes give 2 and 8000.
const char* const MediaRows::previewCountSql =
    "SELECT count(*), coalesce(sum(length([jpeg])), 0) FROM [preview];";

// The second number counts the rows with a problem: each comparison yields 1 or 0, and a NULL
// problem counts as empty. Three rows with '', NULL and 'x' give 3 and 1.
const char* const MediaRows::detailCountSql =
    "SELECT count(*), coalesce(sum(length(coalesce([problem], '')) > 0), 0) FROM [media];";

} // namespace vdBase
