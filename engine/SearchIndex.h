#pragma once

#include "engine/SearchMatcher.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vdEngine {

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
    bool empty() const { return fileRowids.empty() && folderRowids.empty(); }
};

// Everything a search compares in one disk's content file, with the rowids to read a hit's row
// back. Immutable once built, shared by the searches that use it.
class DiskTexts
{
public:
    // Reads the content file at `path`; null when it cannot be read to its end.
    static std::shared_ptr<const DiskTexts> read(const QString& path);

    IndexCandidates find(const IndexQuery& query) const;
    size_t rows() const { return m_fileRowids.size() + m_folderRowids.size() + m_detailFileIds.size(); }
    size_t bytes() const;

    // The file's size and modification time when it was read.
    qint64 fileSize = -1;
    qint64 modifiedNs = -1;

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
};

// The search index: per disk item, the texts of its content file, read on the first search that
// needs them and read again when the file's size or modification time has changed or the engine
// has dropped them (a note edited, the disk deleted). The content files stay the store; the index
// is memory only and its loss loses nothing.
//
// Threads: texts() is called from the search thread and its helpers, forget() from the GUI
// thread; both take the index's lock only around the table, never while reading a file. A read
// that began before forget() is not stored.
class SearchIndex
{
public:
    // The disk's texts as the file at `path` holds them now; null when it cannot be read.
    std::shared_ptr<const DiskTexts> texts(const void* disk, const QString& path);
    // Drops what is held for the disk, and any read of it under way.
    void forget(const void* disk);

    struct Footprint
    {
        size_t disks = 0;
        size_t rows = 0;
        size_t bytes = 0;
    };
    Footprint footprint();

private:
    struct Entry
    {
        std::shared_ptr<const DiskTexts> texts;
        quint64 reading = 0; // the ticket of the read that may store its result
    };
    std::mutex m_lock;
    std::unordered_map<const void*, Entry> m_entries; // guarded by m_lock
    quint64 m_tickets = 0;                            // guarded by m_lock
};

} // namespace vdEngine
