#include "shell/CommandLineLines.h"

#include "engine/IEngine.h"
#include "uikit/AppCatalog.h"

#include <QSet>
#include <QtNumeric>
#include <algorithm>
#include <cstring>

#include <limits>
#include <memory>

namespace cli {

QString tabField(const QString& text)
{
    // Most fields hold none of the four: they go out as they are, without a copy.
    const bool plain = std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u == '\\' || u == '\t' || u == '\n' || u == '\r';
    });
    if (plain)
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

void appendTabField(std::string* line, std::string_view text)
{
    // The four are ASCII, which is never part of a longer UTF-8 sequence. Eight bytes at a time
    // are passed over while none of them is below 0x0E or a backslash.
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    size_t from = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (i + 8 <= text.size()) {
            quint64 word;
            std::memcpy(&word, text.data() + i, 8);
            const quint64 backslash = word ^ (ones * '\\');
            const bool suspect =
                ((backslash - ones) & ~backslash & highs) || ((word - ones * 0x0E) & ~word & highs);
            if (!suspect) {
                i += 8;
                continue;
            }
        }
        const char c = text[i];
        const char* escaped = c == '\\'   ? "\\\\"
                              : c == '\t' ? "\\t"
                              : c == '\n' ? "\\n"
                              : c == '\r' ? "\\r"
                                          : nullptr;
        if (escaped) {
            line->append(text.data() + from, i - from);
            line->append(escaped);
            from = i + 1;
        }
        ++i;
    }
    line->append(text.data() + from, text.size() - from);
}

QByteArray tabLine(const QStringList& fields)
{
    qsizetype length = fields.size();
    for (const QString& f : fields)
        length += f.size();
    QString line;
    line.reserve(length);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += QLatin1Char('\t');
        line += tabField(fields.at(i));
    }
    line += QLatin1Char('\n');
    return line.toUtf8();
}

const char* kindName(int type)
{
    switch (type) {
    case vdEngine::IViewItem::FileType:
        return "file";
    case vdEngine::IViewItem::FolderType:
        return "folder";
    case vdEngine::IViewItem::GroupType:
        return "group";
    default:
        return "disk";
    }
}

// Each group id is entered once, and without recursion: a damaged catalogue may list a group below
// itself, or two groups under one id.
void collectDisks(vdEngine::IGroupItem* group, QList<vdEngine::IDiskItem*>* out)
{
    QSet<int> entered;
    if (group)
        entered.insert(group->id());
    QList<vdEngine::IGroupItem*> pending{group};
    while (!pending.isEmpty()) {
        vdEngine::IGroupItem* next = pending.takeLast();
        std::unique_ptr<vdEngine::Iterator<vdEngine::IDiskItem>> disks(next ? engine->diskIterator(next)
                                                                            : engine->rootDiskIterator());
        for (disks->first(); disks->isValid(); disks->next())
            out->append(disks->current());
        std::unique_ptr<vdEngine::Iterator<vdEngine::IGroupItem>> groups(next ? engine->groupIterator(next)
                                                                              : engine->rootGroupIterator());
        QList<vdEngine::IGroupItem*> below;
        for (groups->first(); groups->isValid(); groups->next()) {
            if (!entered.contains(groups->current()->id())) {
                entered.insert(groups->current()->id());
                below.append(groups->current());
            }
        }
        // Taken from the end: the first sub-group is entered first.
        for (auto it = below.crbegin(); it != below.crend(); ++it)
            pending.append(*it);
    }
}

// Sizes read from a damaged or edited catalogue may be anything: the sum stops at the ends of the
// 64-bit range instead of wrapping.
qint64 sizeOfDisks(vdEngine::IGroupItem* group)
{
    QList<vdEngine::IDiskItem*> disks;
    collectDisks(group, &disks);
    qint64 total = 0;
    for (vdEngine::IDiskItem* disk : disks) {
        qint64 sum = 0;
        if (qAddOverflow(total, disk->size(), &sum))
            sum = disk->size() > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
        total = sum;
    }
    return total;
}

QByteArray diskListLine(vdEngine::IDiskItem* disk)
{
    return tabLine({QStringLiteral("disk"), disk->name(), QString::number(disk->foldersCount()),
                    QString::number(disk->filesCount()), QString::number(disk->size())});
}

} // namespace cli
