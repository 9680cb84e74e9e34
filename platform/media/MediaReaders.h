#pragma once

#include "platform/MediaDetails.h"

#include <QString>

namespace vdPlatform::media {

// The readers run in the media reading process only, one file at a time, never in the program
// itself: the libraries behind them read untrusted files, and that process is the one killed when
// a file takes too long, uses too much memory or crashes it.
//
// `path` names a regular file the caller opened without following links ("/proc/self/fd/N"); a
// reader never looks for a file by another name. Each fills `out` (its kind set first, what was
// read kept) and returns false with `out->problem` set when the file could not be read as its
// kind. With `limits.previews` a reader also makes `out->preview`; a preview that cannot be made
// is left empty without failing the details.

bool readPhoto(const QString& path, const MediaLimits& limits, MediaDetails* out); // exiv2, QImageReader
bool readAudio(const QString& path, const MediaLimits& limits, MediaDetails* out); // TagLib
bool readVideo(const QString& path, const MediaLimits& limits, MediaDetails* out); // libavformat
bool readPdf(const QString& path, const MediaLimits& limits, MediaDetails* out);   // poppler

} // namespace vdPlatform::media
