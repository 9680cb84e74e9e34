#include "platform/PeVersionInfo.h"

#include <QSet>
#include <algorithm>

namespace vdPlatform {

namespace {

// Layout of one node of the version tree: wLength, wValueLength, wType, a NUL-terminated UTF-16
// key, padding to 32 bits, the value, padding to 32 bits, then the child nodes, each starting on a
// 32-bit boundary. Offsets are counted from the start of the block.
struct Node
{
    qsizetype begin = 0;
    qsizetype end = 0; // wLength, cut to the space the parent leaves
    qsizetype keyEnd = 0;
    qsizetype valueBegin = 0;
    quint16 valueLength = 0; // as stored: bytes for binary values, UTF-16 units for text
    qsizetype childrenBegin = 0;
};

constexpr qsizetype HeaderSize = 6;

quint16 wordAt(const QByteArray& block, qsizetype at)
{
    return quint16(uchar(block[at]) | uchar(block[at + 1]) << 8);
}

qsizetype align4(qsizetype offset)
{
    return (offset + 3) & ~qsizetype(3);
}

// Reads the node starting at `begin` whose bytes must lie before `limit`. A wLength that claims
// more than the parent holds is cut to the parent's end rather than trusted; a node too small for
// its header and terminated key is corrupt and ends the walk of its siblings.
bool readNode(const QByteArray& block, qsizetype begin, qsizetype limit, Node* node)
{
    if (begin < 0 || limit > block.size() || limit - begin < HeaderSize)
        return false;
    const qsizetype length = wordAt(block, begin);
    if (length < HeaderSize)
        return false;
    node->begin = begin;
    node->end = begin + std::min(length, limit - begin);
    qsizetype at = begin + HeaderSize;
    for (;;) {
        if (node->end - at < 2)
            return false;
        if (wordAt(block, at) == 0)
            break;
        at += 2;
    }
    node->keyEnd = at;
    node->valueBegin = std::min(align4(at + 2), node->end);
    node->valueLength = wordAt(block, begin + 2);
    const bool text = wordAt(block, begin + 4) != 0;
    const qsizetype valueBytes = text ? qsizetype(node->valueLength) * 2 : node->valueLength;
    node->childrenBegin = std::min(align4(node->valueBegin + valueBytes), node->end);
    return true;
}

QString keyOf(const QByteArray& block, const Node& node)
{
    const qsizetype units = (node.keyEnd - node.begin - HeaderSize) / 2;
    QString key(units, Qt::Uninitialized);
    for (qsizetype i = 0; i < units; ++i)
        key[i] = QChar(wordAt(block, node.begin + HeaderSize + 2 * i));
    return key;
}

// A string value as the caller of VerQueryValueW reads it: up to the NUL, whatever wValueLength
// says (some tools store it in bytes, some as 0), and here also no further than the node's end.
QString textOf(const QByteArray& block, const Node& node)
{
    QString value;
    for (qsizetype at = node.valueBegin; at + 2 <= node.end; at += 2) {
        const quint16 unit = wordAt(block, at);
        if (unit == 0)
            break;
        value.append(QChar(unit));
    }
    return value;
}

// Calls visit(child) for the children of `parent` in stored order until it returns true; a
// corrupt child ends the walk, as it ends a lookup on Windows.
template <typename Visit> void forEachChild(const QByteArray& block, const Node& parent, Visit visit)
{
    qsizetype at = parent.childrenBegin;
    // Every node holds at least its header and key terminator, so each step moves on by 8 bytes
    // or more and the walk ends even in a hostile block.
    while (at < parent.end) {
        Node child;
        if (!readNode(block, at, parent.end, &child) || visit(child))
            return;
        at = align4(child.end);
    }
}

// The first child of `parent` named `key`, like one step of a VerQueryValueW path.
bool findChild(const QByteArray& block, const Node& parent, QStringView key, Node* found)
{
    bool matched = false;
    forEachChild(block, parent, [&](const Node& child) {
        matched = QString::compare(keyOf(block, child), key, Qt::CaseInsensitive) == 0;
        if (matched)
            *found = child;
        return matched;
    });
    return matched;
}

// A name a path lookup can reach: not empty and without the path separator.
bool reachable(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'\\');
}

} // namespace

PeVersionInfo::PeVersionInfo(QByteArray block)
{
    // The 32-bit layout has the small wType at offset 4; the 16-bit layout has the key's first
    // character ("V") there. Only the former occurs in PE files.
    Node root;
    if (block.size() < 8 || uchar(block[4]) >= 0x20 || !readNode(block, 0, block.size(), &root))
        return;
    block.truncate(root.end);
    m_block = std::move(block);

    Node node;
    if (findChild(m_block, root, u"VarFileInfo", &node) && findChild(m_block, node, u"Translation", &node)) {
        // Windows reports the stored wValueLength as the byte count; a count larger than the node
        // is cut to the node so that no pair is made up from the bytes after it.
        const qsizetype bytes = std::min<qsizetype>(node.valueLength, node.end - node.valueBegin);
        m_translations.reserve(bytes / 4);
        for (qsizetype at = node.valueBegin; at + 4 <= node.valueBegin + bytes; at += 4)
            m_translations.append({wordAt(m_block, at), wordAt(m_block, at + 2)});
    }

    if (!findChild(m_block, root, u"StringFileInfo", &node))
        return;
    QSet<QString> tables;
    forEachChild(m_block, node, [&](const Node& table) {
        const QString tableName = keyOf(m_block, table).toCaseFolded();
        if (!reachable(tableName) || tables.contains(tableName))
            return false;
        tables.insert(tableName);
        forEachChild(m_block, table, [&](const Node& string) {
            const QString key = keyOf(m_block, string).toCaseFolded();
            const QString name = tableName + u'\\' + key;
            if (reachable(key) && !m_strings.contains(name))
                m_strings.insert(name, textOf(m_block, string));
            return false;
        });
        return false;
    });
}

std::optional<QString> PeVersionInfo::stringValue(PeTranslation translation, QStringView key) const
{
    if (key.isEmpty())
        return std::nullopt;
    const QString name = QString::asprintf("%04x%04x\\", translation.language, translation.codePage) +
                         key.toString().toCaseFolded();
    const auto it = m_strings.constFind(name);
    if (it == m_strings.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace vdPlatform
