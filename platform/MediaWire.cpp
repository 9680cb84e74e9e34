/*
 * Turns requests and replies into flat little-endian bytes and back, with no padding or field
 * names. Both ends depend on the same field order, so encodeMediaRequest and decodeMediaRequest
 * must change together, along with mediaRequestSize and the version.
 */
#include "platform/MediaWire.h"

#include <QtEndian>

namespace vdPlatform {

namespace {

constexpr quint8 requestVersion = 1;

template <typename T> void put(QByteArray* bytes, T value)
{
    char raw[sizeof(T)];
    qToLittleEndian(value, raw);
    bytes->append(raw, sizeof(T));
}

// Does no bounds check; decodeMediaRequest compares the total size before the first call.
template <typename T> T take(const QByteArray& bytes, qsizetype* at)
{
    const T value = qFromLittleEndian<T>(bytes.constData() + *at);
    *at += qsizetype(sizeof(T));
    return value;
}

} // namespace

QByteArray encodeMediaRequest(const MediaRequest& request)
{
    QByteArray bytes;
    bytes.reserve(mediaRequestSize);
    put(&bytes, requestVersion);
    put(&bytes, request.id);
    put(&bytes, quint8(request.kind));
    put(&bytes, quint8(request.limits.previews ? 1 : 0));
    put(&bytes, qint32(request.limits.previewSide));
    put(&bytes, qint64(request.limits.largestPicture));
    put(&bytes, qint64(request.memoryLimit));
    put(&bytes, qint32(request.timeLimitMs));
    // 1 + 8 + 1 + 1 + 4 + 8 + 8 + 4 = 35 bytes; the receiver waits for exactly that many.
    Q_ASSERT(bytes.size() == mediaRequestSize);
    return bytes;
}

bool decodeMediaRequest(const QByteArray& bytes, MediaRequest* out)
{
    if (bytes.size() != mediaRequestSize)
        return false;
    qsizetype at = 0;
    if (take<quint8>(bytes, &at) != requestVersion)
        return false;
    MediaRequest request;
    request.id = take<quint64>(bytes, &at);
    const quint8 kind = take<quint8>(bytes, &at);
    const quint8 previews = take<quint8>(bytes, &at);
    request.limits.previewSide = take<qint32>(bytes, &at);
    request.limits.largestPicture = take<qint64>(bytes, &at);
    request.memoryLimit = take<qint64>(bytes, &at);
    request.timeLimitMs = take<qint32>(bytes, &at);
    // Checked before the casts below, so an unknown number never becomes a Kind. `out` is
    // untouched on failure.
    if (kind > quint8(MediaDetails::Kind::Pdf) || previews > 1 || request.limits.previewSide <= 0 ||
        request.limits.largestPicture <= 0 || request.memoryLimit <= 0 || request.timeLimitMs <= 0)
        return false;
    request.kind = MediaDetails::Kind(kind);
    request.limits.previews = previews == 1;
    *out = request;
    return true;
}

QByteArray frameMediaReply(quint64 id, const QByteArray& details)
{
    QByteArray bytes;
    bytes.reserve(4 + 8 + details.size());
    // The length leaves out its own 4 bytes: 100 bytes of details announce 108 and make a frame of
    // 112.
    put(&bytes, quint32(8 + details.size()));
    put(&bytes, id);
    bytes.append(details);
    return bytes;
}

quint32 mediaReplyLength(const char* head)
{
    return qFromLittleEndian<quint32>(head);
}

} // namespace vdPlatform
