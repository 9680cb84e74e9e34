#pragma once

#include "storage/Records.h"
#include "storage/RowStatement.h"

namespace vdBase {

// The folder table of a content file: its columns, and every statement that creates, writes, reads
// or visits its rows, each with the fields it carries in its own order.
struct FolderRows
{
    static const char* const createSql;
    // Sets the note (parameter 1) of the row whose id is parameter 2.
    static const char* const updateNoteSql;
    // The parent id of the folder whose id is parameter 1.
    static const char* const selectParentSql;
    // The number of rows.
    static const char* const countSql;
    // id, parentId and name of every row.
    static const char* const linksSql;
    // Every column, in the order of the table.
    static const RowStatement<vdFolderData> insert;
    // The whole table in id order.
    static const RowStatement<vdFolderData> selectAll;
    // The children of the folder bound as parameter 1, in id order; leaves parentId alone.
    static const RowStatement<vdFolderData> selectChildren;
    // Every row through the search function (see SqlFunctions.cpp).
    static const char* const searchFunction;
    static const RowStatement<vdFolderData> search;
    // The rows from the rowid bound as parameter 1 on, with the fields of `search` and then the
    // rowid.
    static const RowStatement<vdFolderData> selectFromRowid;
    // rowid, id, name and note of every row, in the order the search visits them.
    static const char* const textsSql;
};

} // namespace vdBase
