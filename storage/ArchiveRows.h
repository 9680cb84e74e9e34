#pragma once

#include "storage/Records.h"
#include "storage/RowStatement.h"

namespace vdBase {

// The archive tables of a content file: present only in the content of a disk whose scan looked
// inside its archives, one row per entry found ([archiveEntry]) and one per archive looked into
// ([archive]: how it went); the folder and file tables are the same with them or without them.
// Their columns, and every statement that creates, writes or reads their rows.
struct ArchiveRows
{
    static const char* const createEntriesSql;
    static const char* const createStatesSql;
    // One row with 1 when the content file has the tables, none when it has not.
    static const char* const existsSql;
    static const RowStatement<vdArchiveEntryData> insertEntry;
    static const RowStatement<vdArchiveStateData> insertState;
    static const char* const updateNoteSql;
    // One row when some entry has a note, none when none has.
    static const char* const anyNoteSql;
    // The id, parent and name of every file looked into, in id order.
    static const char* const archiveFilesSql;
    // Every entry in id order, every archive in file id order (the file's own state first).
    static const RowStatement<vdArchiveEntryData> selectEntries;
    static const RowStatement<vdArchiveStateData> selectStates;
    // The texts a search compares and what decides a hit: rowid, id, name, note, parentId, size,
    // fileId and kind of every entry, in id order.
    static const char* const textsSql;
};

} // namespace vdBase
