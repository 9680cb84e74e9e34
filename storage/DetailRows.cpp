/*
 * Defines the detail table's SQL, pairing each row statement with a list of fields. Columns and
 * parameters are matched to fields by position, so a change to a statement's column order needs
 * the same change in its list.
 */
#include "storage/DetailRows.h"

namespace vdBase {

namespace {

using Field = RowField<vdDetailData>;
const Field fileId{"fileId", &vdDetailData::fileId};
const Field order{"order", &vdDetailData::order};
const Field kind{"kind", &vdDetailData::kind};
const Field text{"text", &vdDetailData::text};

} // namespace

const char* const DetailRows::createSql =
    " CREATE TABLE [detail] ( [fileId] INT, [order] INT, [kind] INTEGER, [text] NTEXT );";

const RowStatement<vdDetailData> DetailRows::insert{
    " INSERT INTO [detail] ( [fileId], [order], [kind], [text] ) VALUES ( @fileId, @order, @kind, @text );",
    {fileId, order, kind, text}};

// The list follows this SELECT, with kind before order, not the table's column order.
const RowStatement<vdDetailData> DetailRows::selectOfFile{
    "SELECT [kind],[order],[text] FROM [detail] WHERE ( [fileId]=@fileId ) ORDER BY [order];",
    {kind, order, text}};

// SQLite matches function names without regard to case; the call is spelled as it always was.
const char* const DetailRows::searchFunction = "DetailSearch4Utf8";

const RowStatement<vdDetailData> DetailRows::search{
    "SELECT COUNT(*) FROM [detail] WHERE detailSearch4Utf8( [fileid],[order],[kind], [text]);",
    {fileId, order, kind, text}};

// readContentTexts takes these columns by index: 0 rowid, 1 file id, 2 text.
const char* const DetailRows::textsSql = "SELECT rowid, [fileId], [text] FROM [detail];";

} // namespace vdBase
