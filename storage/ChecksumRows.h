#pragma once

#include "storage/Records.h"
#include "storage/RowStatement.h"

namespace vdBase {

// The checksum table of a content file: present only in the content of a disk whose scan read
// every file, with a row for each regular file it read or could not read (no checksum, and why);
// the folder and file tables are the same with it or without it. Its columns, and every statement
// that creates, writes or reads its rows, each with the fields it carries in its own order.
struct ChecksumRows
{
    static const char* const createSql;
    // One row with 1 when the content file has the table, none when it has not.
    static const char* const existsSql;
    // One row: the rows with a checksum, and those without.
    static const char* const countSql;
    // Every column, in the order of the table.
    static const RowStatement<vdChecksumData> insert;
    // The whole table in file id order.
    static const RowStatement<vdChecksumData> selectAll;
};

} // namespace vdBase
