#pragma once

#include "storage/Records.h"
#include "storage/RowStatement.h"

namespace vdBase {

// The file table of a content file: its columns, and every statement that creates, writes, reads
// or visits its rows, each with the fields it carries in its own order.
struct FileRows
{
    static const char* const createSql;
    // Sets the note (parameter 1) of the row whose id is parameter 2.
    static const char* const updateNoteSql;
    // The number of rows.
    static const char* const countSql;
    // Every column, in the order of the table.
    static const RowStatement<vdFileData> insert;
    // The whole table in id order.
    static const RowStatement<vdFileData> selectAll;
    // The files of the folder bound as parameter 1, in id order; leaves parentId alone.
    static const RowStatement<vdFileData> selectChildren;
    // Every row through the search and the compare functions (see SqlFunctions.cpp).
    static const char* const searchFunction;
    static const RowStatement<vdFileData> search;
    static const char* const compareFunction;
    static const RowStatement<vdFileData> compare;
    // The rows from the rowid bound as parameter 1 on, with the fields of `search` and then the
    // rowid.
    static const RowStatement<vdFileData> selectFromRowid;
    // rowid, id, name and note of every row, in the order the search visits them.
    static const char* const textsSql;
    // id, parentId and name of every row: what the paths of files need.
    static const char* const linksSql;
};

} // namespace vdBase
