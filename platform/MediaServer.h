#pragma once

#include "platform/MediaDetails.h"

#include <QString>

namespace vdPlatform {

// A reader of one kind of media file, as platform/media/MediaReaders.h declares them.
using MediaReader = bool (*)(const QString& path, const MediaLimits& limits, MediaDetails* out);

// The reader for each kind; a kind without one is answered with a problem.
struct MediaReaderTable
{
    MediaReader photo = nullptr;
    MediaReader audio = nullptr;
    MediaReader video = nullptr;
    MediaReader pdf = nullptr;

    MediaReader forKind(MediaDetails::Kind kind) const;
};

// The media reading process's loop (see MediaProbe for the program's side). It first limits
// itself (address space 1 GiB until a request says otherwise, no core files, few open files),
// then answers requests on `socketFd` one at a time: each brings one open file, which is read
// only when it is a regular file, through "/proc/self/fd/N", and closed before the reply. It
// never opens a file by a name of its own. Returns 0 when the program closes the socket, non-zero
// when the socket fails or a request is malformed.
//
// Threads: call from the main thread of a process that does nothing else.
int runMediaServer(int socketFd, const MediaReaderTable& readers);

} // namespace vdPlatform
