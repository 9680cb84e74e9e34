#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace vdPlatform {

// Names and paths as the system keeps them are bytes, usually but not always UTF-8; the catalogue
// keeps text, which other readers expect to be valid UTF-8. The conversion is lossless both ways:
// valid UTF-8 becomes its characters, and every byte b (0x80 to 0xFF) that is not part of valid
// UTF-8 becomes the private-use character U+F700 + b (U+F780 to U+F7FF). A name that really holds
// one of those characters has its bytes escaped one by one, so that no two byte names give the same
// text and toNative(fromNative(bytes)) == bytes always. Every name or path that crosses between the
// system and the program goes through here.
//
// Threads: static, stateless functions; any thread.
class NativeName
{
public:
    static constexpr char16_t escapeFirst = 0xF780;
    static constexpr char16_t escapeLast = 0xF7FF;

    static QString fromNative(QByteArrayView bytes);
    static QByteArray toNative(QStringView text);
};

} // namespace vdPlatform
