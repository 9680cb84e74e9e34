#pragma once

#include <QtGlobal>

namespace vdEngine {

// How much a stored disk's scan read of its media files.
struct MediaSummary
{
    enum class State
    {
        None,       // the scan did not read media details
        Read,       // the counts below hold
        Unreadable, // the content file, or its media tables, could not be read
    };
    State state = State::None;
    qint64 files = 0;          // files with details
    qint64 unreadable = 0;     // of them, those whose details could not be read in full
    bool previewsKept = false; // the scan was asked for previews
    qint64 previews = 0;
    qint64 previewBytes = 0;
};

} // namespace vdEngine
