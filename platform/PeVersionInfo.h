#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace vdPlatform {

// One entry of a version resource's translation list: the language identifier and the code page
// under which a string table is filed.
struct PeTranslation
{
    quint16 language = 0;
    quint16 codePage = 0;

    friend bool operator==(const PeTranslation&, const PeTranslation&) = default;
};

// The VS_VERSIONINFO block of one executable and the two queries the scanner makes on it: the
// translation list and a string of a given translation. The answers are those the Windows version
// API gives for the same block, except that every read stays inside the block: a value that runs
// past the end of its node is cut there instead of being read from whatever follows.
//
// The block is indexed once on construction, so that a hostile block with thousands of
// translations and tables costs time in proportion to its size, not to its size squared.
//
// Threads: a value type without shared state. Any thread may build and query its own objects; one
// object may be queried from several threads at once, since every query is const.
class PeVersionInfo
{
public:
    PeVersionInfo() = default;
    // Takes the version block as stored in the resource. A block in the 16-bit layout of old NE
    // files, or one too short to hold a node, gives an empty object.
    explicit PeVersionInfo(QByteArray block);

    // True when the file had no readable version block: no translations and no strings.
    bool isEmpty() const { return m_block.isEmpty(); }
    const QByteArray& block() const { return m_block; }

    // The pairs of "\VarFileInfo\Translation" in stored order. A block with string tables but no
    // translation list has no pairs, as on Windows: the scanner then stores nothing for the file,
    // although stringValue() could still find the strings of a table it names itself.
    const QList<PeTranslation>& translations() const { return m_translations; }

    // The string "\StringFileInfo\<language><codepage>\<key>" up to its terminating NUL; nullopt
    // when the block has no such node. Table and key names match without regard to case, as on
    // Windows, so the lower-case table name the scanner formats finds a table stored as
    // "040904B0". Empty strings and "I" are returned as stored; the caller decides what to keep.
    std::optional<QString> stringValue(PeTranslation translation, QStringView key) const;

private:
    QByteArray m_block;
    QList<PeTranslation> m_translations;
    // Case-folded "<table>\<key>" -> value. Where names repeat, the first node wins, as it does
    // in a path lookup.
    QHash<QString, QString> m_strings;
};

} // namespace vdPlatform
