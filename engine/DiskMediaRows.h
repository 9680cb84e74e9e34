#pragma once

#include "storage/MediaRecords.h"

#include <vector>

namespace vdEngine {

// The media details of every file of one disk, read whole in one pass over its content file (or
// taken from a scan not stored yet). Never changed once made, so any thread may read it; the
// engine drops its copy when the disk's content is replaced, and holders keep theirs.
class DiskMediaRows
{
public:
    enum class State
    {
        None,       // the disk has no media table (its scan read no media details)
        Read,       // the rows below are the table's
        Unreadable, // the content file, or its media table, could not be read (to its end)
    };

    DiskMediaRows() = default;
    // `rows` in any order; a file id given twice keeps its first row.
    DiskMediaRows(State state, std::vector<vdBase::vdMediaData> rows);

    State state() const { return m_state; }
    size_t size() const { return m_rows.size(); }
    // The details of a file; null when it has none.
    const vdBase::vdMediaData* find(int fileId) const;

private:
    State m_state = State::None;
    std::vector<vdBase::vdMediaData> m_rows; // in file id order
};

} // namespace vdEngine
