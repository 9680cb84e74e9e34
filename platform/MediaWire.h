#pragma once

#include "platform/MediaDetails.h"

#include <QByteArray>
#include <QtGlobal>

namespace vdPlatform {

// The messages between the program (MediaProbe) and the media reading process (runMediaServer)
// on their Unix stream socket. A request is a fixed number of bytes sent with the file's open
// descriptor attached; a reply is a length, the request's id and the encoded details
// (encodeMedia). Both are little-endian.
struct MediaRequest
{
    quint64 id = 0;
    MediaDetails::Kind kind = MediaDetails::Kind::None;
    MediaLimits limits;
    qint64 memoryLimit = 0; // bytes of address space for the reading process
    int timeLimitMs = 0;    // what the program waits; the process ends itself well after it
};

// The descriptor the reading process finds its socket at.
constexpr int mediaServerSocket = 3;

constexpr qsizetype mediaRequestSize = 1 + 8 + 1 + 1 + 4 + 8 + 8 + 4;
// Room for the longest texts and the largest preview, with the numbers around them.
constexpr qsizetype largestMediaReply = MediaDetails::largestPreview + qsizetype(128) * 1024;

QByteArray encodeMediaRequest(const MediaRequest& request);
// False when the bytes are not one request of this version with a known kind and sane limits.
bool decodeMediaRequest(const QByteArray& bytes, MediaRequest* out);

// A reply as sent: the length of what follows (4 bytes), the id (8 bytes), the details.
QByteArray frameMediaReply(quint64 id, const QByteArray& details);
// The length a reply's first 4 bytes announce; at most `largestMediaReply` for a sound reply.
quint32 mediaReplyLength(const char* head);

} // namespace vdPlatform
