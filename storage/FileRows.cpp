/*
 * Defines the file table's SQL for creating, writing, reading, searching and comparing rows. Each
 * row statement carries a field list that matches its columns or parameters by position, so the
 * two must be edited together.
 */
#include "storage/FileRows.h"

namespace vdBase {

namespace {

using Field = RowField<vdFileData>;
const Field id{"id", &vdFileData::id};
const Field parentId{"parentId", &vdFileData::parentId};
const Field name{"name", &vdFileData::name};
const Field note{"note", &vdFileData::note};
const Field size{"size", &vdFileData::size};
const Field dateCreation{"dateCreation", &vdFileData::dateCreation};
const Field dateModify{"dateModify", &vdFileData::dateModify};
const Field detailCount{"detailCount", &vdFileData::detailCount};

} // namespace

// SQLite does not enforce the NCHAR lengths, and with no key on id it accepts duplicates. An INT
// column is not an alias of the rowid, so id and rowid can differ.
const char* const FileRows::createSql =
    " CREATE TABLE [file] ( [id] INT, [parentId] INT, [name] NCHAR(255), [note] NTEXT, [size] INTEGER, "
    "[dateCreation] NCHAR(20), [dateModify] NCHAR(20), [detailCount] INT );";

const RowStatement<vdFileData> FileRows::insert{
    " INSERT INTO [file] ( [id], [parentId], [name], [note], [size], [dateCreation] , [dateModify], "
    "[detailCount] ) VALUES ( @id, @parentId, @name, @note, @size, @dateCreation, @dateModify, @detailCount "
    ");",
    {id, parentId, name, note, size, dateCreation, dateModify, detailCount}};

const RowStatement<vdFileData> FileRows::selectAll{
    "SELECT [id] , [parentId] , [name] , [note], [size], [dateCreation], "
    "[dateModify], [detailCount] FROM [file] ORDER BY [id];",
    {id, parentId, name, note, size, dateCreation, dateModify, detailCount}};

// parentId is the search condition and is not among the results, so later columns sit one place
// earlier than in selectAll: name is column 1 here, 2 there.
const RowStatement<vdFileData> FileRows::selectChildren{
    "SELECT [id] , [name] , [note], [size], [dateCreation], [dateModify], "
    "[detailCount] FROM [file] WHERE ( [parentId]=@parentId ) ORDER BY [id];",
    {id, name, note, size, dateCreation, dateModify, detailCount}};

const char* const FileRows::searchFunction = "fileSearch4Utf8";

// SQLite calls the function for rows as it evaluates WHERE; the count covers those for which it
// returned non-zero. The name in the SQL has to match searchFunction.
const RowStatement<vdFileData> FileRows::search{
    "SELECT COUNT(*) FROM [file] WHERE fileSearch4Utf8( [id],[parentId],[name], "
    "[note],[size],[dateCreation],[dateModify],[detailCount]);",
    {id, parentId, name, note, size, dateCreation, dateModify, detailCount}};

const char* const FileRows::compareFunction = "fileCompare4Utf8";

const RowStatement<vdFileData> FileRows::compare{
    "SELECT COUNT(*) FROM [file] WHERE fileCompare4Utf8( [id],[parentId],[name], "
    "[note],[size],[dateCreation],[dateModify],[detailCount]);",
    {id, parentId, name, note, size, dateCreation, dateModify, detailCount}};

// The bound is inclusive: to continue after rowid 500, bind 501. The rowid comes last, as column
// 8, outside the field list.
const RowStatement<vdFileData> FileRows::selectFromRowid{
    "SELECT [id],[parentId],[name],[note],[size],[dateCreation],[dateModify],[detailCount], rowid FROM "
    "[file] "
    "WHERE rowid >= @rowid ORDER BY rowid;",
    {id, parentId, name, note, size, dateCreation, dateModify, detailCount}};

// readContentTexts reads these by index, with the note at 3, parentId at 4 and size at 5.
const char* const FileRows::textsSql = "SELECT rowid, [id], [name], [note], [parentId], [size] FROM [file];";

// Parameters are numbered by first appearance: the note is 1, the id 2. An id without a row
// changes nothing and is no SQL error.
const char* const FileRows::updateNoteSql = " UPDATE [file] SET [note] = @note WHERE [id] = @id;";

const char* const FileRows::countSql = "SELECT COUNT(*) FROM [file];";
// Without ORDER BY, SQL promises no id order here, unlike selectAll.
const char* const FileRows::linksSql = "SELECT [id] , [parentId] , [name] FROM [file];";

} // namespace vdBase
