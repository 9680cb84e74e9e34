#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <algorithm>

namespace vdPlatform::media {

// The longest text a reader keeps from a file; a tag of megabytes says nothing a catalogue shows.
inline constexpr qsizetype kLongestText = 1000;

// A text from a file as the details keep it: a NUL (a C string's padding) is dropped, other
// control characters become spaces, a lone surrogate becomes the replacement character (so that
// the text survives every conversion), the ends are trimmed, and it is cut at kLongestText
// characters without splitting a surrogate pair.
inline QString keptText(const QString& text)
{
    QString kept;
    kept.reserve(std::min<qsizetype>(text.size(), 4 * kLongestText));
    for (qsizetype i = 0; i < text.size() && kept.size() < 4 * kLongestText; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept += c;
            kept += text.at(++i);
        } else if (c.isSurrogate()) {
            kept += QChar(QChar::ReplacementCharacter);
        } else if (c.unicode() == 0) {
            continue;
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            kept += QLatin1Char(' ');
        } else {
            kept += c;
        }
    }
    kept = kept.trimmed();
    if (kept.size() > kLongestText) {
        qsizetype end = kLongestText;
        if (kept.at(end - 1).isHighSurrogate())
            --end;
        kept.truncate(end);
        kept = kept.trimmed();
    }
    return kept;
}

// Bytes of a text field that names no encoding: UTF-8 when they are valid UTF-8 (what today's
// writers store), else Latin-1, so that every byte gives some character.
inline QString textOfBytes(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return keptText(text);
}

} // namespace vdPlatform::media
