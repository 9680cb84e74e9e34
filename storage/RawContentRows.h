#pragma once

#include <QString>

#include <functional>

namespace vdBase {

// One folder or file row of a content file as SQLite holds it: texts are UTF-8 bytes valid only
// for the call (null with 0 bytes for a missing value), nothing is converted. For passes over every
// row of a large disk that must neither spend time making strings and dates nor hold the rows.
struct RawContentRow
{
    qint32 id = 0;
    qint32 parentId = -1;
    const char* name = nullptr;
    int nameBytes = 0;
    qint64 size = 0;
    // The modification date's text (see DateText.h).
    const char* date = nullptr;
    int dateBytes = 0;
    const char* note = nullptr;
    int noteBytes = 0;
};

enum class ContentTable
{
    Folders,
    Files,
};

// Hands `visit` every row of one table of the content file at `path`, in the table's order, until
// it answers false. Opened read-only on a connection of its own (any thread), with a small page
// cache and no mapping, so the pass holds little memory whatever the file's size. False when the
// file or the table cannot be read to its end, and when a view stands in a table's place.
bool visitRawRows(const QString& path, ContentTable table,
                  const std::function<bool(const RawContentRow&)>& visit);

// One row of a content file's checksum table (see ChecksumRows), valid only for the call: the
// checksum's bytes (none for a file the scan could not read) and the reason it has none.
struct RawChecksumRow
{
    qint32 fileId = 0;
    const char* xxh3 = nullptr;
    int xxh3Bytes = 0;
    const char* problem = nullptr;
    int problemBytes = 0;
};

enum class ChecksumRowsRead
{
    Absent,     // the content file has no checksum table
    Read,       // every row was handed over
    Unreadable, // the file or the table could not be read to its end
};

// Hands `visit` every row of the checksum table of the content file at `path` in file id order,
// until it answers false; opened as visitRawRows opens it.
ChecksumRowsRead visitChecksumRows(const QString& path,
                                   const std::function<bool(const RawChecksumRow&)>& visit);
// What a pass over the checksum table found.
enum class RawChecksums
{
    Absent,     // the content file has no checksum table
    Present,    // the table was read to its end (or the visit stopped it)
    Unreadable, // the file or the table could not be read to its end
};

// Hands `visit` the file id and the 16 bytes of every checksum row that has a checksum, as
// visitRawRows hands rows (the bytes are valid only for the call); rows without one (a file the
// scan could not read) are passed over.
RawChecksums visitRawChecksums(const QString& path, const std::function<bool(qint32, const char*)>& visit);

} // namespace vdBase
