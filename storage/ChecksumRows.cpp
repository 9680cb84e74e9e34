/*
 * Keeps the SQL of the checksum table next to the record fields its statements carry, with each
 * column tied to its field once for both writing and reading.
 */
#include "storage/ChecksumRows.h"

namespace vdBase {

namespace {

using Field = RowField<vdChecksumData>;
const Field fileId{"fileId", &vdChecksumData::fileId};
const Field xxh3{"xxh3", &vdChecksumData::xxh3};
const Field problem{"problem", &vdChecksumData::problem};

} // namespace

const char* const ChecksumRows::createSql =
    " CREATE TABLE [checksum] ( [fileId] INT, [xxh3] BLOB, [problem] NTEXT );";

const char* const ChecksumRows::existsSql =
    "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'checksum';";

// COUNT of a column skips NULL: five rows, two of them without a checksum, give 3 and 2.
const char* const ChecksumRows::countSql = "SELECT COUNT([xxh3]), COUNT(*) - COUNT([xxh3]) FROM [checksum];";

// The field list has to follow the order of the parameters in the text.
const RowStatement<vdChecksumData> ChecksumRows::insert{
    " INSERT INTO [checksum] ( [fileId], [xxh3], [problem] ) VALUES ( @fileId, @xxh3, @problem );",
    {fileId, xxh3, problem}};

const RowStatement<vdChecksumData> ChecksumRows::selectAll{
    "SELECT [fileId], [xxh3], [problem] FROM [checksum] ORDER BY [fileId];", {fileId, xxh3, problem}};

} // namespace vdBase
