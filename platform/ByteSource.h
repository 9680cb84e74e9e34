#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <functional>

namespace vdPlatform {

inline quint16 le16(const uchar* p)
{
    return quint16(p[0] | p[1] << 8);
}

inline quint32 le32(const uchar* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// A file, device or buffer reached through positioned reads, for the readers of untrusted
// structures (executables, volume images). Ranges outside the source are refused here, before the
// read function sees them.
struct ByteSource
{
    quint64 size = 0;
    std::function<bool(quint64 offset, char* out, qint64 length)> readAt;

    bool read(quint64 offset, void* out, quint64 length) const
    {
        if (offset > size || length > size - offset)
            return false;
        return readAt(offset, static_cast<char*>(out), qint64(length));
    }

    bool read(quint64 offset, QByteArray* out, quint64 length) const
    {
        out->resize(qsizetype(length));
        return read(offset, out->data(), length);
    }

    // How many of `count` records of `recordSize` bytes starting at `offset` lie in the source. A
    // count that claims more than the source holds is cut to the records that exist, among which
    // the one wanted may still be found.
    quint32 recordsInside(quint64 offset, quint32 count, quint64 recordSize) const;

    // Reads through the open descriptor (not owned) with pread, retrying interrupted reads; a read
    // that comes short (the file shrank, the medium went) fails.
    static ByteSource fromDescriptor(int fd, quint64 size);
    // Reads from memory that outlives the source.
    static ByteSource fromBuffer(QByteArrayView data);
};

} // namespace vdPlatform
