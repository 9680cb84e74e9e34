/*
 * Supplies the read functions behind a bounded source, one over a descriptor and one over memory;
 * neither checks ranges itself, since ByteSource::read() does so before calling them.
 */
#include "platform/ByteSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace vdPlatform {

quint32 ByteSource::recordsInside(quint64 offset, quint32 count, quint64 recordSize) const
{
    if (offset >= size)
        return 0;
    // The division drops a partial last record: with size 100, offset 90 and 4-byte records, 10 /
    // 4 leaves 2. `recordSize` must not be 0.
    return quint32(std::min<quint64>(count, (size - offset) / recordSize));
}

ByteSource ByteSource::fromDescriptor(int fd, quint64 size)
{
    ByteSource source;
    source.size = size;
    source.readAt = [fd](quint64 offset, char* out, qint64 length) {
        while (length > 0) {
            const ssize_t got = ::pread(fd, out, size_t(length), off_t(offset));
            if (got < 0 && errno == EINTR)
                continue;
            // A return of 0 is the end of the file.
            if (got <= 0)
                return false;
            out += got;
            offset += quint64(got);
            length -= got;
        }
        return true;
    };
    return source;
}

ByteSource ByteSource::fromBuffer(QByteArrayView data)
{
    ByteSource source;
    source.size = quint64(data.size());
    source.readAt = [data](quint64 offset, char* out, qint64 length) {
        std::memcpy(out, data.data() + offset, size_t(length));
        return true;
    };
    return source;
}

} // namespace vdPlatform
