#include "platform/NativeName.h"

namespace vdPlatform {

namespace {

constexpr char16_t escapeBase = NativeName::escapeFirst - 0x80;

// The length of the valid UTF-8 sequence at `p` (at most `left` bytes) and its code point; 0 when
// the byte there starts none, or the sequence is overlong, a surrogate or beyond U+10FFFF.
int validSequence(const uchar* p, qsizetype left, char32_t* codePoint)
{
    const uchar lead = p[0];
    int length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (left < length)
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (p[k] & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *codePoint = value;
    return length;
}

void appendUtf8(QByteArray* out, char32_t value)
{
    if (value < 0x80) {
        out->append(char(value));
    } else if (value < 0x800) {
        out->append(char(0xC0 | (value >> 6)));
        out->append(char(0x80 | (value & 0x3F)));
    } else if (value < 0x10000) {
        out->append(char(0xE0 | (value >> 12)));
        out->append(char(0x80 | ((value >> 6) & 0x3F)));
        out->append(char(0x80 | (value & 0x3F)));
    } else {
        out->append(char(0xF0 | (value >> 18)));
        out->append(char(0x80 | ((value >> 12) & 0x3F)));
        out->append(char(0x80 | ((value >> 6) & 0x3F)));
        out->append(char(0x80 | (value & 0x3F)));
    }
}

} // namespace

QString NativeName::fromNative(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype size = bytes.size();
    QString out;
    out.reserve(size);
    for (qsizetype i = 0; i < size;) {
        const uchar byte = p[i];
        if (byte < 0x80) {
            out.append(QChar(char16_t(byte)));
            ++i;
            continue;
        }
        char32_t value = 0;
        const int length = validSequence(p + i, size - i, &value);
        // A real escape character is escaped itself, byte by byte: its lead byte here, its
        // continuation bytes as the lone bytes they then are.
        if (length == 0 || (value >= escapeFirst && value <= escapeLast)) {
            out.append(QChar(char16_t(escapeBase + byte)));
            ++i;
            continue;
        }
        if (value < 0x10000) {
            out.append(QChar(char16_t(value)));
        } else {
            out.append(QChar(QChar::highSurrogate(value)));
            out.append(QChar(QChar::lowSurrogate(value)));
        }
        i += length;
    }
    return out;
}

QByteArray NativeName::toNative(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        if (unit >= escapeFirst && unit <= escapeLast) {
            out.append(char(unit - escapeBase));
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size &&
                   QChar::isLowSurrogate(text[i + 1].unicode())) {
            appendUtf8(&out, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            appendUtf8(&out, 0xFFFD); // a lone half has no bytes of its own; no name read here holds one
        } else {
            appendUtf8(&out, unit);
        }
    }
    return out;
}

} // namespace vdPlatform
