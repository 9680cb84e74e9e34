#pragma once

#include "storage/Records.h"
#include "storage/RowStatement.h"

namespace vdBase {

// The detail table of a content file: its columns, and every statement that creates, writes,
// reads or visits its rows, each with the fields it carries in its own order.
struct DetailRows
{
    static const char* const createSql;
    // Every column, in the order of the table.
    static const RowStatement<vdDetailData> insert;
    // The details of the file bound as parameter 1, by order; leaves fileId alone.
    static const RowStatement<vdDetailData> selectOfFile;
    // Every row through the search function (see SqlFunctions.cpp).
    static const char* const searchFunction;
    static const RowStatement<vdDetailData> search;
    // rowid, fileId and text of every row, in the order the search visits them.
    static const char* const textsSql;
};

} // namespace vdBase
