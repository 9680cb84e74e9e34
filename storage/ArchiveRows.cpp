/*
 * Ties the columns of the two archive tables to the fields of their records and holds the SQL that
 * works on them. Inserts and full selects pair their text with a field list in the same order as
 * its parameters or columns. A new column therefore has to go into the create text, the insert,
 * the select and both lists together.
 */
#include "storage/ArchiveRows.h"

namespace vdBase {

namespace {

using Entry = RowField<vdArchiveEntryData>;
// These stand above the statements because objects in one source file are initialised from top to
// bottom, and the field lists below are built from them.
const Entry id{"id", &vdArchiveEntryData::id};
const Entry fileId{"fileId", &vdArchiveEntryData::fileId};
const Entry parentId{"parentId", &vdArchiveEntryData::parentId};
const Entry name{"name", &vdArchiveEntryData::name};
const Entry note{"note", &vdArchiveEntryData::note};
const Entry size{"size", &vdArchiveEntryData::size};
const Entry packedSize{"packedSize", &vdArchiveEntryData::packedSize};
const Entry dateModify{"dateModify", &vdArchiveEntryData::dateModify};
const Entry kind{"kind", &vdArchiveEntryData::kind};

using State = RowField<vdArchiveStateData>;
// Both tables have a [fileId], and `fileId` already names the entry's field in this namespace.
const State stateFileId{"fileId", &vdArchiveStateData::fileId};
const State status{"status", &vdArchiveStateData::status};
const State limit{"limit", &vdArchiveStateData::limit};
const State problem{"problem", &vdArchiveStateData::problem};
const State entryId{"entryId", &vdArchiveStateData::entryId};

} // namespace

const char* const ArchiveRows::createEntriesSql =
    " CREATE TABLE [archiveEntry] ( [id] INT, [fileId] INT, [parentId] INT, [name] NCHAR(255), [note] NTEXT, "
    "[size] INTEGER, [packedSize] INTEGER, [dateModify] NCHAR(20), [kind] INT );";

const char* const ArchiveRows::createStatesSql = " CREATE TABLE [archive] ( [fileId] INT, [status] INT, "
                                                 "[limit] INTEGER, [problem] NTEXT, [entryId] INT );";

// Asks the schema table, which can be queried whether or not the archive tables exist. Only
// [archiveEntry] is looked up, so it has to stand for [archive] as well.
const char* const ArchiveRows::existsSql =
    "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'archiveEntry';";

const RowStatement<vdArchiveEntryData> ArchiveRows::insertEntry{
    " INSERT INTO [archiveEntry] ( [id], [fileId], [parentId], [name], [note], [size], [packedSize], "
    "[dateModify], [kind] ) VALUES ( @id, @fileId, @parentId, @name, @note, @size, @packedSize, @dateModify, "
    "@kind );",
    {id, fileId, parentId, name, note, size, packedSize, dateModify, kind}};

const RowStatement<vdArchiveStateData> ArchiveRows::insertState{
    " INSERT INTO [archive] ( [fileId], [status], [limit], [problem], [entryId] ) VALUES ( @fileId, @status, "
    "@limit, @problem, @entryId );",
    {stateFileId, status, limit, problem, entryId}};

const RowStatement<vdArchiveEntryData> ArchiveRows::selectEntries{
    "SELECT [id], [fileId], [parentId], [name], [note], [size], [packedSize], [dateModify], [kind] "
    "FROM [archiveEntry] ORDER BY [id];",
    {id, fileId, parentId, name, note, size, packedSize, dateModify, kind}};

// Within one file the rows go by rising [entryId]; the file's own state comes first as long as its
// entryId is the lowest.
const RowStatement<vdArchiveStateData> ArchiveRows::selectStates{
    "SELECT [fileId], [status], [limit], [problem], [entryId] FROM [archive] ORDER BY [fileId], [entryId];",
    {stateFileId, status, limit, problem, entryId}};

// [id] is a plain INT column and no alias of SQLite's rowid, so the two can differ and both are
// read.
const char* const ArchiveRows::textsSql = "SELECT rowid, [id], [name], [note], [parentId], [size], [fileId], "
                                          "[kind] FROM [archiveEntry] ORDER BY [id];";

// An id that no row has changes nothing and is no SQL error; only the count of changed rows tells.
const char* const ArchiveRows::updateNoteSql = " UPDATE [archiveEntry] SET [note] = @note WHERE [id] = @id;";

// NULL and an empty text both count as no note, and the search stops at the first row that has
// one.
const char* const ArchiveRows::anyNoteSql =
    "SELECT 1 FROM [archiveEntry] WHERE [note] IS NOT NULL AND [note] <> '' LIMIT 1;";

// IN gives a file once even when [archive] holds several rows for it, where a join would repeat
// it.
const char* const ArchiveRows::archiveFilesSql = "SELECT [id], [parentId], [name] FROM [file] WHERE [id] IN "
                                                 "( SELECT [fileId] FROM [archive] ) ORDER BY [id];";

} // namespace vdBase
