/*
 * Holds the SQL text for the folder table and ties each row statement to the list of record fields
 * it carries. A column's position in the SQL must match its field's position in the list, and the
 * statements do not all use the same order. The field constants stand above the statements because
 * objects in one source file are initialized from top to bottom, and the statements are built from
 * them.
 */
#include "storage/FolderRows.h"

namespace vdBase {

namespace {

using Field = RowField<vdFolderData>;
const Field id{"id", &vdFolderData::id};
const Field parentId{"parentId", &vdFolderData::parentId};
const Field name{"name", &vdFolderData::name};
const Field note{"note", &vdFolderData::note};
const Field foldersCount{"foldersCount", &vdFolderData::foldersCount};
const Field filesCount{"filesCount", &vdFolderData::filesCount};
const Field firstFolder{"firstFolder", &vdFolderData::firstFolder};
const Field firstFile{"firstFile", &vdFolderData::firstFile};
const Field size{"size", &vdFolderData::size};
const Field dateCreation{"dateCreation", &vdFolderData::dateCreation};
const Field dateModify{"dateModify", &vdFolderData::dateModify};

} // namespace

// No column is a key, so SQLite accepts repeated ids and keeps its own rowid apart from [id]. It
// does not enforce the lengths in NCHAR either.
const char* const FolderRows::createSql =
    " CREATE TABLE [folder] ( [id] INT, [parentId] INT, [name] NCHAR(255), [note] NTEXT, [foldersCount] INT, "
    "[filesCount] INT, [firstFolder] INT, [firstFile] INT, [size] INTEGER, [dateCreation] NCHAR(20), "
    "[dateModify] NCHAR(20) );";

const RowStatement<vdFolderData> FolderRows::insert{
    " INSERT INTO [folder] ( [id], [parentId], [name], [note], [foldersCount], [filesCount] , [firstFolder], "
    "[firstFile] , [size], [dateCreation], [dateModify] ) VALUES ( @id, @parentId, @name, @note, "
    "@foldersCount, "
    "@filesCount, @firstFolder, @firstFile, @size, @dateCreation, @dateModify );",
    {id, parentId, name, note, foldersCount, filesCount, firstFolder, firstFile, size, dateCreation,
     dateModify}};

const RowStatement<vdFolderData> FolderRows::selectAll{
    "SELECT [id] , [parentId] , [name] , [note], [foldersCount], "
    "[filesCount], [firstFolder], [firstFile], [size], "
    "[dateCreation] , [dateModify] FROM [folder] ORDER BY [id];",
    {id, parentId, name, note, foldersCount, filesCount, firstFolder, firstFile, size, dateCreation,
     dateModify}};

// parentId is left out of both lists, so a record read here keeps the value it had before, -1 if
// newly made.
const RowStatement<vdFolderData> FolderRows::selectChildren{
    "SELECT [id] , [name] , [note], [foldersCount], [filesCount], [firstFolder], [firstFile], [size], "
    "[dateCreation] , [dateModify] FROM [folder] WHERE ([parentid]==@parentId) ORDER BY [id];",
    {id, name, note, foldersCount, filesCount, firstFolder, firstFile, size, dateCreation, dateModify}};

const char* const FolderRows::searchFunction = "folderSearch4Utf8";

// The count makes SQLite call the function for every row. Arguments arrive by position, and the
// order differs from the table's: size and the dates come before the folder and file numbers.
// Preparing it fails on a connection where the function is not registered.
const RowStatement<vdFolderData> FolderRows::search{
    "SELECT COUNT(*) FROM [folder] WHERE folderSearch4Utf8( [id],[parentId],[name], "
    "[note],[size],[dateCreation],[dateModify],[firstFolder],[foldersCount],[firstFile],[filesCount]);",
    {id, parentId, name, note, size, dateCreation, dateModify, firstFolder, foldersCount, firstFile,
     filesCount}};

// The eleven fields take columns 0 to 10, so the rowid is column 11. The bound is inclusive: to go
// on after rowid 41, bind 42.
const RowStatement<vdFolderData> FolderRows::selectFromRowid{
    "SELECT [id],[parentId],[name],[note],[size],[dateCreation],[dateModify],[firstFolder],[foldersCount],"
    "[firstFile],[filesCount], rowid FROM [folder] WHERE rowid >= @rowid ORDER BY rowid;",
    {id, parentId, name, note, size, dateCreation, dateModify, firstFolder, foldersCount, firstFile,
     filesCount}};

// parentId and size follow the texts, as columns 4 and 5.
const char* const FolderRows::textsSql =
    "SELECT rowid, [id], [name], [note], [parentId], [size] FROM [folder];";

// SQLite numbers named parameters by first appearance, so moving @id ahead of @note would swap
// their numbers.
const char* const FolderRows::updateNoteSql = " UPDATE [folder] SET [note] = @note WHERE [id] = @id;";

const char* const FolderRows::countSql = "SELECT COUNT(*) FROM [folder];";
const char* const FolderRows::linksSql = "SELECT [id] , [parentId] , [name] FROM [folder];";

const char* const FolderRows::selectParentSql = "SELECT [parentId] FROM [folder] WHERE ([id] = @parent)";

} // namespace vdBase
