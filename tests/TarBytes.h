#pragma once

// Tar archives written byte by byte, for names no archiver writes and for tests that must not start
// a process (ThreadSanitizer's fork handling aborts).

#include <QByteArray>
#include <QList>
#include <QPair>

#include <cstring>

namespace vdTest {

// A ustar member's header: mode 644, modified at `modified` (seconds since the epoch).
inline QByteArray tarHeader(const QByteArray& name, qint64 size, char type = '0',
                            qint64 modified = 1600000000)
{
    QByteArray h(512, '\0');
    auto put = [&h](int at, const QByteArray& text) {
        std::memcpy(h.data() + at, text.constData(), size_t(text.size()));
    };
    put(0, name.left(100));
    put(100, "0000644");
    put(108, "0000000");
    put(116, "0000000");
    put(124, QByteArray::number(size, 8).rightJustified(11, '0'));
    put(136, QByteArray::number(modified, 8).rightJustified(11, '0'));
    put(148, "        ");
    h[156] = type;
    put(257, "ustar");
    put(263, "00");
    unsigned sum = 0;
    for (char c : h)
        sum += static_cast<unsigned char>(c);
    put(148, QByteArray::number(sum, 8).rightJustified(6, '0'));
    h[154] = '\0';
    h[155] = ' ';
    return h;
}

// A regular file's member: its header and its content padded to the block.
inline QByteArray tarMember(const QByteArray& name, const QByteArray& content)
{
    QByteArray member = tarHeader(name, content.size()) + content;
    member.append(QByteArray((512 - content.size() % 512) % 512, '\0'));
    return member;
}

// A whole archive of regular files, with its two closing blocks.
inline QByteArray tarArchive(const QList<QPair<QByteArray, QByteArray>>& files)
{
    QByteArray tar;
    for (const auto& [name, content] : files)
        tar += tarMember(name, content);
    return tar + QByteArray(1024, '\0');
}

} // namespace vdTest
