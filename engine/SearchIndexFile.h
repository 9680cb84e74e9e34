#pragma once

#include "storage/ContentCheck.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace vdEngine {

// What identifies the state of a content file: a change to it, a copy over it or a rename onto its
// path changes at least one of these.
struct FileStamp
{
    qint64 size = -1;
    qint64 modifiedNs = -1;
    quint64 inode = 0;
    // The modification time lay at least two seconds back when the stamp was taken. A file
    // changed again within the clock's tick keeps its time, so only a settled stamp is trusted
    // beyond the process that took it. Not part of the comparison.
    bool settled = false;
    bool valid() const { return size >= 0; }
    bool operator==(const FileStamp& other) const
    {
        return size == other.size && modifiedNs == other.modifiedNs && inode == other.inode;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// The stamp of the file at `path` as it stands; invalid when it cannot be read. Follows no link.
FileStamp stampOf(const QString& path);

// One content file's part of the index file: its search texts (DiskTexts::encode), its links
// (encodeCheck) and its listing (DiskListing::encode), each compressed, as they were when the file
// had `stamp`. Any may be empty.
struct IndexSection
{
    QString name; // the content file's name in the catalogue folder
    FileStamp stamp;
    QByteArray texts;
    QByteArray links;
    QByteArray listing;
    // Every three bytes that occur in a text of `texts` (encodeTrigrams, packed): a search for a
    // text with three bytes that do not occur skips the part unread.
    QByteArray trigrams;
};

// The index file kept beside the catalogue: a derived copy of what searches compare, so that the
// first search after a start and every command-line search read it instead of every content file.
// It is never the only copy of anything: a part whose content file has changed, or a file that is
// damaged or missing, is rebuilt from the content files.
//
// Threads: any; the functions touch only their arguments and the file.
namespace IndexFile {

// Reads the file at `path`. False, with `sections` empty, when there is none or it cannot be read
// as a whole: a link, something other than a regular file, damage, another format or another
// Unicode version (upper case, which the texts are kept in, follows the Unicode tables).
// With `bytes`, the sections' packed parts are not copied: they point into the file's bytes, which
// `bytes` then holds, and stay valid while it lives.
bool read(const QString& path, std::vector<IndexSection>* sections, std::unique_ptr<char[]>* bytes = nullptr);
// Reads an index file's bytes (the fuzzer's way in); `views` as `bytes` above, into `data`.
bool parse(const char* data, size_t length, std::vector<IndexSection>* sections, bool views = false);
// Writes `sections` to a file of its own in the same folder and renames it over `path`, so that a
// reader sees the old file or the new one. False when any step fails; nothing is left behind.
bool write(const QString& path, const std::vector<IndexSection>& sections);

// zstd with a checksum of the content: damage is found when the part is unpacked.
QByteArray pack(const std::string& raw);
// False for a frame that is damaged, not zstd, or larger than a part may be.
bool unpack(const QByteArray& packed, std::string* raw);

// Three bytes as one number, the first in the high byte.
inline quint32 trigramAt(const char* text)
{
    return quint32(static_cast<unsigned char>(text[0])) << 16 |
           quint32(static_cast<unsigned char>(text[1])) << 8 | quint32(static_cast<unsigned char>(text[2]));
}
// `trigrams` ascending and without repeats.
std::string encodeTrigrams(const std::vector<quint32>& trigrams);
// Whether the encoded `trigrams` hold every one of `wanted` (ascending, without repeats); true
// for bytes that are not such a list, which cannot rule anything out.
bool holdsAll(const std::string& trigrams, const std::vector<quint32>& wanted);

// The links of every folder and file row, as the engine's first look at a content file reads them.
std::string encodeCheck(const vdBase::ContentCheck& check);
bool decodeCheck(const char* data, size_t length, vdBase::ContentCheck* check);

} // namespace IndexFile

} // namespace vdEngine
