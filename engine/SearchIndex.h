#pragma once

#include "engine/SearchIndexFile.h"
#include "engine/SearchMatcher.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vdEngine {

class DiskListing;

// The texts of one kind (file names, folder notes, detail texts, ...) of one disk, in table
// order: each ended by a NUL, one after the other in a single buffer, so that a substring search
// runs through all of them at memory speed and a match is mapped back to its row by the ends.
// A text never holds a NUL (the readers end a text there), so no match spans two texts.
class TextColumn
{
public:
    // Appends a text as it is, or in upper case as the searcher compares (Qt's full case
    // mapping; plain ASCII is mapped byte by byte, which gives the same bytes). False when the
    // column would outgrow its 32-bit offsets.
    bool append(const char* utf8, bool upper);
    // Appends the position of every text holding `needle` (not empty, no NUL), ascending.
    void find(const QByteArray& needle, std::vector<quint32>* rows) const;
    const char* textAt(quint32 row) const { return m_text.data() + (row == 0 ? 0 : m_ends[row - 1] + 1); }
    size_t lengthAt(quint32 row) const { return m_ends[row] - (row == 0 ? 0 : m_ends[row - 1] + 1); }
    size_t size() const { return m_ends.size(); }
    size_t bytes() const { return m_text.capacity() + m_ends.capacity() * sizeof(quint32); }
    void shrink();
    const std::string& text() const { return m_text; }
    // Takes texts as text() gave them: each ended by a NUL. False for bytes that are not.
    bool adopt(std::string text);

private:
    std::string m_text;
    std::vector<quint32> m_ends; // per text, the offset of its closing NUL
};

// Row numbers of a table that are held only where they are not simply `first` + the position
// (the content writer numbers rowids from 1 and ids from 0 in row order).
class RowNumbers
{
public:
    explicit RowNumbers(qint64 first) : m_first(first) {}
    void append(qint64 value);
    qint64 at(size_t position) const
    {
        return m_values.empty() ? m_first + qint64(position) : m_values[position];
    }
    size_t size() const { return m_count; }
    bool dense() const { return m_values.empty(); }
    size_t bytes() const { return m_values.capacity() * sizeof(qint64); }
    void shrink() { m_values.shrink_to_fit(); }
    const std::vector<qint64>& values() const { return m_values; }
    // Takes `count` numbers: `first` and on when `values` is empty, else `values` (of that length).
    bool adopt(size_t count, std::vector<qint64> values);

private:
    qint64 m_first;
    size_t m_count = 0;
    std::vector<qint64> m_values;
};

// What a search looks for, in the bytes the columns hold.
struct IndexQuery
{
    // False for a text the index cannot answer exactly as the walk does (empty, holding a NUL
    // or a lone surrogate): such a search walks the content files.
    static bool canAnswer(const QString& text);
    static bool canAnswer(const SearchOptions& options);
    IndexQuery(const QString& text, bool caseSensitive, bool files, bool folders);
    IndexQuery(const SearchOptions& options, const SearchMatcher& matcher);
    // Pattern: whether a name, in upper case, may match (it holds every plain text of the
    // wildcards, or lies beyond ASCII where case-insensitive matching is not upper-case matching).
    bool nameMayMatch(const char* upperName, size_t length) const;
    // The filters the index can apply: a note, an extension.
    bool keeps(const char* upperName, size_t length, bool hasNote) const;

    QByteArray upper; // the text in upper case
    QByteArray exact; // the text as typed
    bool caseSensitive;
    bool files;   // file names, notes and details
    bool folders; // folder names and notes
    bool plain = true;
    std::vector<QByteArray> literals; // pattern: what a name must hold, in upper case (ASCII)
    bool hasNote = false;
    std::vector<QByteArray> extensions; // in upper case, with their dot
    // Plain text: every three bytes of `upper`, ascending, without repeats (none for a shorter text).
    std::vector<quint32> trigrams;
};

// The rows of one disk that may be hits, to be read from the content file and decided there by
// the searcher's own comparisons. Exact for a search in any case; a case-sensitive search gets
// the rows whose texts match in upper case, which include all of its hits.
struct IndexCandidates
{
    std::vector<qint64> fileRowids;   // in table order
    std::vector<qint64> folderRowids; // in table order
    // The details whose text holds the search text (exactly as the walk compares), in table
    // order: file id and text.
    std::vector<std::pair<qint32, QString>> details;
    // The archive entries, by id, ascending and without repeats.
    std::vector<qint32> entryIds;
    bool empty() const { return fileRowids.empty() && folderRowids.empty() && entryIds.empty(); }
};

// Everything a search compares in one disk's content file, with the rowids to read a hit's row
// back. Immutable once built, shared by the searches that use it.
class DiskTexts
{
public:
    // Reads the content file at `path`; null when it cannot be read to its end. `listing`, when
    // given, gets the file's DiskListing, packed.
    static std::shared_ptr<const DiskTexts> read(const QString& path, QByteArray* listing = nullptr);
    // Every three bytes within one text, ascending, without repeats: what a search's text must all
    // find among them to have a hit here (see IndexQuery::trigrams).
    std::vector<quint32> trigrams() const;
    // The texts as bytes for the index file, and back (null for bytes that are not such texts).
    std::string encode() const;
    static std::shared_ptr<const DiskTexts> decode(const std::string& raw, const FileStamp& stamp);

    IndexCandidates find(const IndexQuery& query) const;
    // The same as positions in table order, for a caller with the disk's listing; `details` may
    // be null. The archive entries go to `entries` as their ids.
    void findRows(const IndexQuery& query, std::vector<quint32>* files, std::vector<quint32>* folders,
                  std::vector<std::pair<qint32, QString>>* details, std::vector<qint32>* entries) const;
    // The rowids of rows given as positions.
    IndexCandidates candidatesOf(const std::vector<quint32>& files,
                                 const std::vector<quint32>& folders) const;
    size_t entries() const { return m_entryNames.size(); }
    // By position: the file's id, and the name in upper case (for a search in any case).
    qint32 fileId(size_t row) const { return qint32(m_fileIds.at(row)); }
    bool fileIdsDense() const { return m_fileIds.dense(); }
    const TextColumn& fileNames() const { return m_fileNames; }
    const TextColumn& folderNames() const { return m_folderNames; }
    size_t rows() const
    {
        return m_fileRowids.size() + m_folderRowids.size() + m_detailFileIds.size() + m_entryIds.size();
    }
    size_t bytes() const;

    // The file's size, modification time and inode when it was read.
    FileStamp stamp;

private:
    RowNumbers m_fileRowids{1};
    RowNumbers m_fileIds{0};
    TextColumn m_fileNames;
    TextColumn m_fileNotes; // the notes that are not empty; their rows in m_fileNoteRows
    std::vector<quint32> m_fileNoteRows;
    RowNumbers m_folderRowids{1};
    TextColumn m_folderNames;
    TextColumn m_folderNotes;
    std::vector<quint32> m_folderNoteRows;
    // Details are few: kept both in upper case and as they are.
    TextColumn m_detailUpper;
    TextColumn m_detailExact;
    std::vector<qint32> m_detailFileIds;
    // Archive entries in id order (none for a disk whose scan did not look inside archives).
    RowNumbers m_entryIds{0};
    TextColumn m_entryNames;
    TextColumn m_entryNotes;
    std::vector<quint32> m_entryNoteRows;
    std::vector<quint32> m_entryFolderRows; // the entries that are folders
};

// The search index: per disk item, the texts of its content file, taken on the first search that
// needs them and again when the file's stamp (size, modification time, inode) has changed or the
// engine has dropped them (a note edited, the disk deleted). They come from the index file beside
// the catalogue (IndexFile) while its part for the content file carries the file's present stamp,
// else from the content file itself; save() then writes the index file anew. The content files
// stay the store: the index file is derived, and its loss or damage only costs a rebuild.
//
// Threads: texts(), links() and save() are called from the search thread and its helpers (links()
// also from the engine's other workers), forget() and setFile() from the GUI thread. m_lock guards
// the table of held texts, m_fileLock the index file's parts and is taken first; neither is held
// while a content file is read. A read that began before forget() is not stored.
class SearchIndex
{
public:
    // Where the index file is; none (the default) keeps the index in memory only. GUI thread,
    // before the first search.
    void setFile(const QString& path);
    // The disk's texts as the file at `path` holds them now; null when it cannot be read.
    std::shared_ptr<const DiskTexts> texts(const void* disk, const QString& path);
    // The same for a caller that has just taken the file's stamp.
    std::shared_ptr<const DiskTexts> texts(const void* disk, const QString& path, const FileStamp& stamp);
    // The links of every row of the content file at `path`, as vdBase::checkContentFile reads
    // them without the thorough check: taken from the index file while its part carries the
    // file's present stamp, else read from the file and kept for the index file.
    vdBase::ContentCheck links(const QString& path);
    // False when the index file's part for the content file at `path`, as it is now, rules out any
    // hit of `query` by its trigrams.
    bool mayHold(const QString& path, const FileStamp& stamp, const IndexQuery& query);
    // Whether the index holds the links of the content file at `path` as it is now: the file was
    // then found sound, and a search that finds nothing in its texts need not look into it.
    bool vouchesFor(const QString& path, const FileStamp& stamp);
    // The disk's listing as it goes with the texts texts() gave with `stamp`; null when there is
    // none (an index file of an older kind) or it cannot be unpacked.
    std::unique_ptr<DiskListing> listing(const void* disk, const FileStamp& stamp);
    // Drops what is held for the disk, and any read of it under way.
    void forget(const void* disk);
    // Writes the index file when something was read from a content file since it was last read
    // or written, with every part whose content file still has the stamp it was made from. False
    // when writing failed (the catalogue folder may be read-only); nothing depends on it.
    bool save();

    struct Footprint
    {
        size_t disks = 0;
        size_t rows = 0;
        size_t bytes = 0;
        // Since the start: disks' texts and links taken from the index file and read from
        // content files.
        size_t partsFromFile = 0;
        size_t partsFromContent = 0;
    };
    Footprint footprint();

private:
    struct Entry
    {
        std::shared_ptr<const DiskTexts> texts;
        QString name;        // the content file's name
        QByteArray packed;   // the texts as the index file holds them, once packed
        QByteArray listing;  // the DiskListing, packed
        quint64 reading = 0; // the ticket of the read that may store its result
    };
    // m_fileLock: reads the index file on the first call.
    void readFileOnce();
    // The part of the index file for the content file at `path` when it has `stamp`.
    const IndexSection* storedPart(const QString& name, const FileStamp& stamp) const;

    std::mutex m_lock;
    std::unordered_map<const void*, Entry> m_entries; // guarded by m_lock
    quint64 m_tickets = 0;                            // guarded by m_lock

    std::mutex m_fileLock;
    QString m_file;          // set before the first search
    bool m_fileRead = false; // guarded by m_fileLock, as are the three below
    // By content file name. Their packed parts may point into m_fileBytes: whatever is taken out
    // of m_fileLock is copied.
    QHash<QString, IndexSection> m_stored;
    std::vector<std::unique_ptr<char[]>> m_fileBytes; // the index files read, whole
    // Links read from content files since, packed: by name.
    QHash<QString, IndexSection> m_newLinks;
    bool m_changed = false; // something the index file lacks has been read, or a part went stale
    std::atomic<size_t> m_fromFile{0};
    std::atomic<size_t> m_fromContent{0};
};

} // namespace vdEngine
