#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

struct sqlite3;

namespace vdBase {

// What a look at a disk's content file found wrong with it.
enum class ContentProblem
{
    None,
    Missing,        // no file at the content path
    NotRegularFile, // a folder, a link, a FIFO or a device at the content path; never opened
    Unreadable,     // a file that cannot be opened for reading; `detail` is the system's reason
    Empty,          // a file of 0 bytes
    NotDatabase,    // not an SQLite file (random bytes, another format)
    Damaged,        // SQLite reports the file malformed (cut short, overwritten)
    MissingTable,   // `detail` names the table
    MissingColumn,  // `detail` names the table and column
};

// The fields of one folder or file row that decide where the disk page shows it. An id or a parent
// that is not an integer of the int range is marked invalid.
struct ContentLink
{
    bool idValid = false;
    int id = -1;
    bool parentValid = false;
    int parentId = -1;
    // Folders only: the consecutive ids of the sub-folders and of the files (0 when unreadable).
    qint64 firstFolder = 0;
    qint64 foldersCount = 0;
    qint64 firstFile = 0;
    qint64 filesCount = 0;
};

// The result of checkContentFile.
struct ContentCheck
{
    ContentProblem problem = ContentProblem::None;
    // The table or "table.column" missing, or SQLite's own words for a damaged file.
    QString detail;
    // Every folder and file row read, in table order; what could be read before damage stopped
    // the reading.
    std::vector<ContentLink> folders;
    std::vector<ContentLink> files;
};

// Whether the content file open as `db` has no view where a table of it belongs: a hand-made file
// may put one there that hands out rows without end. Every reader refuses such a file; false too
// when the file's schema cannot be read.
bool noViewsInPlaceOfTables(sqlite3* db);

// Looks at the content file at `path` without writing to it: its presence, that SQLite can read
// it, that it has the tables and columns the program reads, and the links of every folder and file
// row. `thorough` adds SQLite's quick_check (reads every page, so it is kept for a disk being
// browsed). Any thread; opens its own read-only connection.
ContentCheck checkContentFile(const QString& path, bool thorough);

} // namespace vdBase
