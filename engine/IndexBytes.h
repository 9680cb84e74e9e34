#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstring>
#include <string>

namespace vdEngine {

// Writes the derived search index's records: unsigned numbers as LEB128 varints, signed ones
// zigzagged first, texts with their length in front. Byte order does not matter to varints.
class ByteWriter
{
public:
    void unsignedNumber(quint64 value)
    {
        while (value >= 0x80) {
            m_bytes.push_back(char(value | 0x80));
            value >>= 7;
        }
        m_bytes.push_back(char(value));
    }
    void signedNumber(qint64 value) { unsignedNumber((quint64(value) << 1) ^ quint64(value >> 63)); }
    void bytes(const char* data, size_t length)
    {
        unsignedNumber(length);
        m_bytes.append(data, length);
    }
    void bytes(const QByteArray& data) { bytes(data.constData(), size_t(data.size())); }
    void raw(const char* data, size_t length) { m_bytes.append(data, length); }
    std::string& result() { return m_bytes; }

private:
    std::string m_bytes;
};

// Reads what ByteWriter wrote, from bytes that may be damaged or hostile: every read is checked
// against the end, and the first failure sticks, so a caller may read a whole record and look once.
class ByteReader
{
public:
    ByteReader(const char* data, size_t length) : m_at(data), m_end(data + length) {}
    bool ok() const { return m_ok; }
    size_t remaining() const { return size_t(m_end - m_at); }
    bool atEnd() const { return m_at == m_end; }
    bool fail()
    {
        m_ok = false;
        m_at = m_end;
        return false;
    }

    quint64 unsignedNumber()
    {
        quint64 value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_at == m_end) {
                fail();
                return 0;
            }
            const auto byte = static_cast<unsigned char>(*m_at++);
            // The tenth byte may carry one bit only.
            if (shift == 63 && byte > 1) {
                fail();
                return 0;
            }
            value |= quint64(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return value;
        }
        fail();
        return 0;
    }
    qint64 signedNumber()
    {
        const quint64 value = unsignedNumber();
        return qint64(value >> 1) ^ -qint64(value & 1);
    }
    // A count of things of at least `smallest` bytes each that the rest can still hold; 0 and a
    // failure when it cannot, so that damage never sizes an allocation.
    size_t count(size_t smallest = 1)
    {
        const quint64 value = unsignedNumber();
        if (!m_ok || (smallest > 0 && value > remaining() / smallest))
            return fail(), 0;
        return size_t(value);
    }
    // A text written by ByteWriter::bytes; points into the reader's buffer.
    bool bytes(const char** data, size_t* length)
    {
        const size_t size = count(1);
        if (!m_ok)
            return false;
        *data = m_at;
        *length = size;
        m_at += size;
        return true;
    }
    bool raw(char* out, size_t length)
    {
        if (remaining() < length)
            return fail();
        std::memcpy(out, m_at, length);
        m_at += length;
        return true;
    }

private:
    const char* m_at;
    const char* m_end;
    bool m_ok = true;
};

} // namespace vdEngine
