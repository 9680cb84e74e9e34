/*
 * Finds which rows of a disk's content file may hold a search text, and keeps what it read in an
 * index file so that a later start need not read the content again. SearchIndex::texts() gives a
 * disk's DiskTexts from memory, from the index file or from the content file, in that order, and
 * DiskTexts::find() turns an IndexQuery into row candidates. A file stamp ties each kept part to
 * one state of its content file, and a part with another stamp is not used. m_lock guards the
 * entries by disk, m_fileLock the stored parts; m_lock may be taken while m_fileLock is held, but
 * not the other way round. save() merges what is held, newly checked and stored into the next
 * index file.
 */
#include "engine/SearchIndex.h"

#include "engine/EngineLog.h"
#include "engine/IndexBytes.h"
#include "engine/SearchListing.h"
#include "storage/ContentTexts.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unordered_set>

namespace vdEngine {

namespace {

// A deep copy of a packed part that may point into an index file's bytes.
QByteArray copied(const QByteArray& packed)
{
    // Built from pointer and size, so the bytes are duplicated. A plain copy of the QByteArray
    // could go on pointing into m_fileBytes, which setFile() frees.
    return QByteArray(packed.constData(), packed.size());
}

// The kind of an archive entry that is a folder (vdArchiveEntryData::kind).
constexpr qint32 entryFolderKind = 1;

// An empty text counts as ASCII. For ASCII text upper case can be made byte by byte and keeps the
// length, which is why callers ask.
bool isAscii(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        // The cast matters where char is signed: a byte of 0x80 or more would be negative there
        // and pass as ASCII.
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

// Rows 3, 7 and 8 are written as the count 3 and the steps 3, 4, 1. The rows must ascend, as an
// unsigned step cannot go back.
void encodeRows(ByteWriter* out, const std::vector<quint32>& rows)
{
    // Ascending: as steps.
    out->unsignedNumber(rows.size());
    quint32 last = 0;
    for (const quint32 row : rows) {
        out->unsignedNumber(row - last);
        last = row;
    }
}

// Rows strictly ascending and below `limit`, as note rows are.
bool decodeRows(ByteReader* in, size_t limit, std::vector<quint32>* rows)
{
    const size_t count = in->count(1);
    rows->reserve(count);
    quint64 row = 0;
    for (size_t i = 0; i < count && in->ok(); ++i) {
        // Only the first step may be 0, for row 0; a later 0 would repeat a row. The step is
        // compared with the limit on its own first, so that the sum in the next test cannot
        // overflow. With a limit of 0 any row fails.
        const quint64 step = in->unsignedNumber();
        if ((i > 0 && step == 0) || step >= limit || row + step >= limit)
            return in->fail();
        row += step;
        rows->push_back(quint32(row));
    }
    return in->ok();
}

// Writes the texts with their zero terminators and nothing else; adopt() finds the ends again from
// the terminators when the column is read.
void encodeColumn(ByteWriter* out, const TextColumn& column)
{
    out->bytes(column.text().data(), column.text().size());
}

// adopt() refuses bytes that do not end in a terminator, and the reader is then marked as failed,
// so that DiskTexts::decode() notices although it does not look at this result.
bool decodeColumn(ByteReader* in, TextColumn* column)
{
    const char* text = nullptr;
    size_t length = 0;
    return in->bytes(&text, &length) && (column->adopt(std::string(text, length)) || in->fail());
}

// Writes the count, then 0 for a dense column, whose count says it all, or 1 followed by
// differences. The values 5, 9, 7 become 3, 1, 5, 4, -2.
void encodeNumbers(ByteWriter* out, const RowNumbers& numbers)
{
    out->unsignedNumber(numbers.size());
    out->unsignedNumber(numbers.dense() ? 0 : 1);
    qint64 last = 0;
    for (const qint64 value : numbers.values()) {
        out->signedNumber(qint64(quint64(value) - quint64(last))); // wraps, as decoding does
        last = value;
    }
}

bool decodeNumbers(ByteReader* in, RowNumbers* numbers)
{
    // A dense count is not limited here, as it reserves no memory; DiskTexts::decode() compares it
    // with the length of the name column.
    const size_t count = in->unsignedNumber();
    const quint64 listed = in->unsignedNumber();
    if (!in->ok() || listed > 1)
        return in->fail();
    std::vector<qint64> values;
    if (listed) {
        // Each listed number takes at least one byte, so a count above the bytes left is damage.
        // Testing it first keeps a damaged count from reserving a huge vector.
        if (count > in->remaining())
            return in->fail();
        values.reserve(count);
        qint64 value = 0;
        for (size_t i = 0; i < count && in->ok(); ++i) {
            value = qint64(quint64(value) + quint64(in->signedNumber()));
            values.push_back(value);
        }
    }
    return in->ok() && (numbers->adopt(count, std::move(values)) || in->fail());
}

} // namespace

// Adds one text and its terminator, and notes the terminator's position in m_ends, so that row n
// ends at m_ends[n]. False means that the positions no longer fit in 32 bits; the column then
// lacks an end for this text and must be given up, as DiskTexts::read() does.
bool TextColumn::append(const char* utf8, bool upper)
{
    const size_t length = std::strlen(utf8);
    const size_t start = m_text.size();
    if (!upper) {
        m_text.append(utf8, length);
    } else if (isAscii(utf8, length)) {
        // Upper case of ASCII has the same length, so the letters are written straight into place,
        // without a detour through QString. Beyond ASCII the length can change: "ß" becomes "SS".
        m_text.resize(start + length);
        char* out = m_text.data() + start;
        for (size_t i = 0; i < length; ++i) {
            const char c = utf8[i];
            out[i] = c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c;
        }
    } else {
        // As the searcher compares a text beyond ASCII: decoded by Qt, then upper-cased.
        const QByteArray folded = QString::fromUtf8(utf8, qsizetype(length)).toUpper().toUtf8();
        m_text.append(folded.constData(), size_t(folded.size()));
    }
    if (m_text.size() >= std::numeric_limits<quint32>::max())
        return false;
    m_ends.push_back(quint32(m_text.size()));
    m_text.push_back('\0');
    return true;
}

// Adds the rows whose text holds the needle, ascending and each once. The needle must not be empty
// and must hold no zero byte, or a match could run over a terminator into the next text;
// IndexQuery::canAnswer() sees to both. With the texts "AB" and "CAB" the ends are 2 and 6: "AB"
// is found at 0, which is row 0, the search goes on at 3, finds 4, which is row 1, and stops at 7.
void TextColumn::find(const QByteArray& needle, std::vector<quint32>* rows) const
{
    const char* text = m_text.data();
    const size_t length = m_text.size();
    size_t from = 0;
    while (from < length) {
        const void* hit = memmem(text + from, length - from, needle.constData(), size_t(needle.size()));
        if (!hit)
            break;
        const auto at = quint32(static_cast<const char*>(hit) - text);
        // The first text ending after the match holds it; the search goes on after that text.
        const auto end = std::upper_bound(m_ends.begin(), m_ends.end(), at);
        rows->push_back(quint32(end - m_ends.begin()));
        from = size_t(*end) + 1;
    }
}

// Takes over a whole column's bytes and rebuilds the ends: "A", zero, zero are two texts, "A" and
// an empty one, with ends 1 and 2. Empty input is a column of no rows. On false the column is left
// as it was.
bool TextColumn::adopt(std::string text)
{
    if (text.size() >= std::numeric_limits<quint32>::max() || (!text.empty() && text.back() != '\0'))
        return false;
    std::vector<quint32> ends;
    // The last byte is a terminator, as tested above, so memchr() finds one from every start and
    // its result needs no test for null.
    for (const char* at = text.data(); at < text.data() + text.size();) {
        const auto* end =
            static_cast<const char*>(std::memchr(at, 0, size_t(text.data() + text.size() - at)));
        ends.push_back(quint32(end - text.data()));
        at = end + 1;
    }
    m_text = std::move(text);
    m_ends = std::move(ends);
    return true;
}

// For a column that is complete: gives back the spare room that growing by append() left, since
// the texts may be held for long.
void TextColumn::shrink()
{
    m_text.shrink_to_fit();
    m_ends.shrink_to_fit();
}

// While the values run on from m_first without a gap only the count is kept. With m_first 1, the
// values 1, 2, 3 take no list; a 7 after them writes out 1, 2, 3 and adds 7. Once listed, a column
// stays listed, even if later values are consecutive.
void RowNumbers::append(qint64 value)
{
    if (m_values.empty() && value == m_first + qint64(m_count)) {
        ++m_count;
        return;
    }
    if (m_values.empty()) {
        m_values.reserve(m_count + 1);
        for (size_t i = 0; i < m_count; ++i)
            m_values.push_back(m_first + qint64(i));
    }
    m_values.push_back(value);
    ++m_count;
}

// An empty list with a count means a dense column; otherwise there must be one value for each row.
bool RowNumbers::adopt(size_t count, std::vector<qint64> values)
{
    if (!values.empty() && values.size() != count)
        return false;
    m_count = count;
    m_values = std::move(values);
    return true;
}

// A zero character would match the terminators between the texts of a TextColumn, an empty text
// would match everywhere, and broken UTF-16 does not survive the conversion to UTF-8 that the
// columns are searched in.
bool IndexQuery::canAnswer(const QString& text)
{
    return !text.isEmpty() && !text.contains(QChar(0)) && text.isValidUtf16();
}

bool IndexQuery::canAnswer(const SearchOptions& options)
{
    return canAnswer(options.text);
}

IndexQuery::IndexQuery(const QString& text, bool caseSensitive_, bool files_, bool folders_)
    : upper(text.toUpper().toUtf8()), exact(text.toUtf8()), caseSensitive(caseSensitive_), files(files_),
      folders(folders_)
{
    // Trigrams are of bytes, not characters: "banana" gives BAN, ANA, NAN, ANA, of which three
    // remain. A text of fewer than three bytes gives none, and SearchIndex::mayHold() then rules
    // out no disk.
    for (qsizetype i = 0; i + 3 <= upper.size(); ++i)
        trigrams.push_back(IndexFile::trigramAt(upper.constData() + i));
    std::sort(trigrams.begin(), trigrams.end());
    trigrams.erase(std::unique(trigrams.begin(), trigrams.end()), trigrams.end());
}

// Folders are left out when extensions or a media filter are asked for, as these speak of files
// only. The same flag later drops archive entries that are folders.
IndexQuery::IndexQuery(const SearchOptions& options, const SearchMatcher& matcher)
    : IndexQuery(options.text, options.caseSensitive, !options.noFiles,
                 !options.noFolders && options.extensions.isEmpty() && !options.mediaFiltered())
{
    plain = matcher.plain();
    if (!plain)
        trigrams.clear(); // a pattern's text is no substring of the names
    hasNote = options.hasNote;
    for (const QString& extension : matcher.upperExtensions())
        extensions.push_back(extension.toUtf8());
    // The literals stay empty here, and nameMayMatch() then lets every name through.
    if (options.pattern != SearchOptions::Pattern::Wildcards)
        return; // a regular expression: every name is a candidate
    for (const QString& literal : SearchMatcher::wildcardLiterals(options.text)) {
        const QByteArray bytes = literal.toUtf8();
        // Beyond ASCII, case-insensitive matching and upper case part ways (the Kelvin sign
        // matches "k"): such a text is left to the searcher's own comparison.
        if (isAscii(bytes.constData(), size_t(bytes.size())))
            literals.push_back(bytes);
    }
}

// A quick test that may let too much through but must not drop a match: it asks only whether the
// literals occur, not in which order. With the literals A and B, "B-A" passes for "A*B" and is
// left to the searcher. A name beyond ASCII passes untested, as its case rules differ.
bool IndexQuery::nameMayMatch(const char* upperName, size_t length) const
{
    if (!isAscii(upperName, length))
        return true;
    for (const QByteArray& literal : literals) {
        if (!memmem(upperName, length, literal.constData(), size_t(literal.size())))
            return false;
    }
    return true;
}

// The filters that hold whatever the text was found in, be it name, note or detail. One matching
// extension is enough, compared with the last bytes of the upper-cased name; no extensions means
// any name.
bool IndexQuery::keeps(const char* upperName, size_t length, bool noted) const
{
    if (hasNote && !noted)
        return false;
    if (extensions.empty())
        return true;
    for (const QByteArray& extension : extensions) {
        const auto size = size_t(extension.size());
        if (length >= size && std::memcmp(upperName + length - size, extension.constData(), size) == 0)
            return true;
    }
    return false;
}

// Reads the whole content file once and fills the columns, and the packed listing if one is asked
// for. Null when the file has no valid stamp, cannot be read, or holds more text than a column can
// take. Rows are numbered from 0 in reading order, so the lists of note rows come out ascending,
// which encodeRows() and the binary searches need.
std::shared_ptr<const DiskTexts> DiskTexts::read(const QString& path, QByteArray* listing)
{
    auto texts = std::make_shared<DiskTexts>();
    DiskListing lines;
    // Taken before reading: a change while the file is read makes the next search read it again.
    texts->stamp = stampOf(path);
    if (!texts->stamp.valid())
        return nullptr;
    // In the callbacks the call stands before "&& fits", so that each row is still handed on after
    // an earlier failure; the verdict is looked at once, after reading.
    bool fits = true;
    DiskTexts* t = texts.get();
    const bool read = vdBase::readContentTexts(
        path,
        [t, &fits, &lines, listing](const vdBase::TextRow& row) {
            if (listing)
                fits = lines.addFolder(row.id, row.parentId, row.first, row.size) && fits;
            // Taken before the row is appended, so it is this row's own number. Only notes that
            // are not empty are kept: with notes on rows 2 and 5, m_folderNoteRows is {2, 5} and
            // note 1 belongs to row 5.
            const auto position = quint32(t->m_folderRowids.size());
            t->m_folderRowids.append(row.rowid);
            fits = t->m_folderNames.append(row.first, true) && fits;
            if (*row.second) {
                fits = t->m_folderNotes.append(row.second, true) && fits;
                t->m_folderNoteRows.push_back(position);
            }
        },
        [t, &fits, &lines, listing](const vdBase::TextRow& row) {
            if (listing)
                fits = lines.addFile(row.parentId, row.first, row.size) && fits;
            const auto position = quint32(t->m_fileRowids.size());
            t->m_fileRowids.append(row.rowid);
            t->m_fileIds.append(row.id);
            fits = t->m_fileNames.append(row.first, true) && fits;
            if (*row.second) {
                fits = t->m_fileNotes.append(row.second, true) && fits;
                t->m_fileNoteRows.push_back(position);
            }
        },
        [t, &fits](const vdBase::TextRow& row) {
            // The id and both forms of the text are added together, so one detail number fits all
            // three. The exact form serves case-sensitive searches and is the text handed out with
            // a hit.
            t->m_detailFileIds.push_back(row.id);
            fits = t->m_detailUpper.append(row.first, true) && fits;
            fits = t->m_detailExact.append(row.first, false) && fits;
        },
        [t, &fits](const vdBase::TextRow& row) {
            const auto position = quint32(t->m_entryIds.size());
            t->m_entryIds.append(row.id);
            fits = t->m_entryNames.append(row.first, true) && fits;
            if (*row.second) {
                fits = t->m_entryNotes.append(row.second, true) && fits;
                t->m_entryNoteRows.push_back(position);
            }
            if (row.kind == entryFolderKind)
                t->m_entryFolderRows.push_back(position);
        });
    // Texts that are only partly there would make a search miss rows without a word, so nothing is
    // returned instead.
    if (!read || !fits)
        return nullptr;
    for (TextColumn* column : {&t->m_fileNames, &t->m_fileNotes, &t->m_folderNames, &t->m_folderNotes,
                               &t->m_detailUpper, &t->m_detailExact, &t->m_entryNames, &t->m_entryNotes})
        column->shrink();
    t->m_entryIds.shrink();
    t->m_entryNoteRows.shrink_to_fit();
    t->m_entryFolderRows.shrink_to_fit();
    t->m_fileRowids.shrink();
    t->m_fileIds.shrink();
    t->m_folderRowids.shrink();
    t->m_fileNoteRows.shrink_to_fit();
    t->m_folderNoteRows.shrink_to_fit();
    t->m_detailFileIds.shrink_to_fit();
    if (listing)
        *listing = IndexFile::pack(lines.encode());
    return texts;
}

// Gives the trigrams of all the texts, ascending and each once. The exact details are left out
// because a query's trigrams are made from its upper-cased text, which the upper-cased details
// cover.
std::vector<quint32> DiskTexts::trigrams() const
{
    // One bit for each of the 2^24 trigrams; cleared again as the found ones are collected.
    std::vector<quint64> seen(size_t(1) << 18, 0);
    std::vector<quint32> words;
    for (const TextColumn* column : {&m_fileNames, &m_fileNotes, &m_folderNames, &m_folderNotes,
                                     &m_detailUpper, &m_entryNames, &m_entryNotes}) {
        for (size_t row = 0; row < column->size(); ++row) {
            const char* text = column->textAt(row);
            const size_t length = column->lengthAt(row);
            for (size_t i = 0; i + 3 <= length; ++i) {
                // Trigram number 4276803 sets bit 3 of word 66825, as 66825 * 64 + 3 gives it
                // back. A word is listed when its first bit is set, so that only the words in use
                // are sorted and visited below, not all 2^18.
                const quint32 trigram = IndexFile::trigramAt(text + i);
                quint64& word = seen[trigram >> 6];
                if (!word)
                    words.push_back(trigram >> 6);
                word |= quint64(1) << (trigram & 63);
            }
        }
    }
    std::sort(words.begin(), words.end());
    std::vector<quint32> trigrams;
    for (const quint32 w : words) {
        // Takes the set bits from the lowest up: the count of trailing zeros is the bit's number,
        // and word & (word - 1) removes it. With the words sorted, the result ascends.
        for (quint64 word = seen[w]; word; word &= word - 1)
            trigrams.push_back(w << 6 | quint32(__builtin_ctzll(word)));
    }
    return trigrams;
}

// The order of the parts is the format: decode() reads them in the same order, and both must
// change together. Names come before their note rows because their count is the limit that
// decode() holds those rows to. The stamp is not among the bytes.
std::string DiskTexts::encode() const
{
    ByteWriter out;
    encodeNumbers(&out, m_fileRowids);
    encodeNumbers(&out, m_fileIds);
    encodeColumn(&out, m_fileNames);
    encodeColumn(&out, m_fileNotes);
    encodeRows(&out, m_fileNoteRows);
    encodeNumbers(&out, m_folderRowids);
    encodeColumn(&out, m_folderNames);
    encodeColumn(&out, m_folderNotes);
    encodeRows(&out, m_folderNoteRows);
    encodeColumn(&out, m_detailUpper);
    encodeColumn(&out, m_detailExact);
    out.unsignedNumber(m_detailFileIds.size());
    for (const qint32 id : m_detailFileIds)
        out.signedNumber(id);
    encodeNumbers(&out, m_entryIds);
    encodeColumn(&out, m_entryNames);
    encodeColumn(&out, m_entryNotes);
    encodeRows(&out, m_entryNoteRows);
    encodeRows(&out, m_entryFolderRows);
    return std::move(out.result());
}

// The reverse of encode(), for bytes that may be damaged: null unless everything fits together.
// The single results are not looked at; a failure stays in the reader and is asked for once at the
// end. The stamp comes from the caller, who knows which state of the content file the bytes belong
// to.
std::shared_ptr<const DiskTexts> DiskTexts::decode(const std::string& raw, const FileStamp& stamp)
{
    auto texts = std::make_shared<DiskTexts>();
    DiskTexts* t = texts.get();
    ByteReader in(raw.data(), raw.size());
    decodeNumbers(&in, &t->m_fileRowids);
    decodeNumbers(&in, &t->m_fileIds);
    decodeColumn(&in, &t->m_fileNames);
    decodeColumn(&in, &t->m_fileNotes);
    decodeRows(&in, t->m_fileNames.size(), &t->m_fileNoteRows);
    decodeNumbers(&in, &t->m_folderRowids);
    decodeColumn(&in, &t->m_folderNames);
    decodeColumn(&in, &t->m_folderNotes);
    decodeRows(&in, t->m_folderNames.size(), &t->m_folderNoteRows);
    decodeColumn(&in, &t->m_detailUpper);
    decodeColumn(&in, &t->m_detailExact);
    const size_t details = in.count(1);
    t->m_detailFileIds.reserve(details);
    for (size_t i = 0; i < details && in.ok(); ++i) {
        const qint64 id = in.signedNumber();
        if (id < std::numeric_limits<qint32>::min() || id > std::numeric_limits<qint32>::max())
            in.fail();
        t->m_detailFileIds.push_back(qint32(id));
    }
    decodeNumbers(&in, &t->m_entryIds);
    decodeColumn(&in, &t->m_entryNames);
    decodeColumn(&in, &t->m_entryNotes);
    decodeRows(&in, t->m_entryNames.size(), &t->m_entryNoteRows);
    decodeRows(&in, t->m_entryNames.size(), &t->m_entryFolderRows);
    // Every column of a table as long as the others.
    const size_t files = t->m_fileNames.size();
    const size_t folders = t->m_folderNames.size();
    // The searches index one column with row numbers found in another, so unequal lengths would
    // read past an end. This also checks the dense columns, which are stored as a bare count.
    // Bytes left over count as damage too.
    if (!in.ok() || !in.atEnd() || t->m_fileRowids.size() != files || t->m_fileIds.size() != files ||
        t->m_fileNotes.size() != t->m_fileNoteRows.size() || t->m_folderRowids.size() != folders ||
        t->m_folderNotes.size() != t->m_folderNoteRows.size() || t->m_detailUpper.size() != details ||
        t->m_detailExact.size() != details || t->m_entryIds.size() != t->m_entryNames.size() ||
        t->m_entryNotes.size() != t->m_entryNoteRows.size())
        return nullptr;
    // Entry ids are items' ids: a listed one beyond 32 bits is damage.
    for (const qint64 id : t->m_entryIds.values()) {
        if (id < std::numeric_limits<qint32>::min() || id > std::numeric_limits<qint32>::max())
            return nullptr;
    }
    t->stamp = stamp;
    return texts;
}

// Counts the room reserved, not just the room used. The packed copies that SearchIndex keeps
// beside the texts are not included.
size_t DiskTexts::bytes() const
{
    return sizeof(DiskTexts) + m_fileRowids.bytes() + m_fileIds.bytes() + m_fileNames.bytes() +
           m_fileNotes.bytes() + m_fileNoteRows.capacity() * sizeof(quint32) + m_folderRowids.bytes() +
           m_folderNames.bytes() + m_folderNotes.bytes() + m_folderNoteRows.capacity() * sizeof(quint32) +
           m_detailUpper.bytes() + m_detailExact.bytes() + m_detailFileIds.capacity() * sizeof(qint32) +
           m_entryIds.bytes() + m_entryNames.bytes() + m_entryNotes.bytes() +
           (m_entryNoteRows.capacity() + m_entryFolderRows.capacity()) * sizeof(quint32);
}

// Collects row numbers for files and folders, but ids for archive entries. `rows` is shared
// working space: nameAndNoteRows() clears and fills it, kept() then sorts and filters it, so the
// two must be called in this order for each table. `details` and `entries` may be null when not
// wanted.
void DiskTexts::findRows(const IndexQuery& query, std::vector<quint32>* files, std::vector<quint32>* folders,
                         std::vector<std::pair<qint32, QString>>* details, std::vector<qint32>* entries) const
{
    std::vector<quint32> rows;
    // Names and notes in upper case: exact for a search in any case, and for a case-sensitive one
    // a superset (a text holding the search text holds it in upper case too).
    auto nameAndNoteRows = [&query, &rows](const TextColumn& names, const TextColumn& notes,
                                           const std::vector<quint32>& noteRows) {
        rows.clear();
        if (!query.plain) {
            // A pattern is matched against names only.
            for (quint32 row = 0; row < names.size(); ++row) {
                if (query.nameMayMatch(names.textAt(row), names.lengthAt(row)))
                    rows.push_back(row);
            }
            return;
        }
        names.find(query.upper, &rows);
        std::vector<quint32> notesFound;
        notes.find(query.upper, &notesFound);
        // A hit in the note column is a note number; noteRows turns it into the row of the name it
        // belongs to.
        for (const quint32 note : notesFound)
            rows.push_back(noteRows[note]);
    };
    auto kept = [&query, &rows](const TextColumn& names, const std::vector<quint32>& noteRows,
                                std::vector<quint32>* out) {
        // A row can be found by its name, its note and a detail at once: 4, 1, 4 becomes 1, 4. The
        // result ascends.
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        out->reserve(rows.size());
        for (const quint32 row : rows) {
            // The rows with a note are in ascending order.
            const bool noted = std::binary_search(noteRows.begin(), noteRows.end(), row);
            if (query.keeps(names.textAt(row), names.lengthAt(row), noted))
                out->push_back(row);
        }
    };

    if (query.files) {
        // A pattern looks at names only.
        std::vector<quint32> found;
        // A case-sensitive search uses the exact details, so its detail hits are real ones, while
        // its name and note hits are still only candidates.
        if (query.plain && query.caseSensitive)
            m_detailExact.find(query.exact, &found);
        else if (query.plain)
            m_detailUpper.find(query.upper, &found);
        std::vector<qint32> detailIds;
        for (const quint32 detail : found) {
            detailIds.push_back(m_detailFileIds[detail]);
            if (details)
                details->emplace_back(m_detailFileIds[detail],
                                      QString::fromUtf8(m_detailExact.textAt(detail)));
        }
        // Has to run before the rows of the details are added, since it clears `rows`.
        nameAndNoteRows(m_fileNames, m_fileNotes, m_fileNoteRows);
        // The files a matching detail may speak for: the rows carrying its file id.
        if (!detailIds.empty()) {
            const size_t fileCount = m_fileRowids.size();
            // Dense file ids count up from 0 along the rows, so an id is its own row number: id 12
            // is row 12. An id that is negative or past the last row has no file here.
            if (m_fileIds.dense()) {
                for (const qint32 id : detailIds) {
                    if (id >= 0 && size_t(id) < fileCount)
                        rows.push_back(quint32(id));
                }
            } else {
                // Listed ids have no order to rely on, so the rows are walked once and looked up
                // in a set, rather than searching all rows for each id.
                const std::unordered_set<qint32> ids(detailIds.begin(), detailIds.end());
                for (size_t row = 0; row < fileCount; ++row) {
                    if (ids.count(qint32(m_fileIds.at(row))))
                        rows.push_back(quint32(row));
                }
            }
        }
        kept(m_fileNames, m_fileNoteRows, files);
    }
    if (query.folders) {
        nameAndNoteRows(m_folderNames, m_folderNotes, m_folderNoteRows);
        kept(m_folderNames, m_folderNoteRows, folders);
    }
    // An entry that is a folder is searched as a folder, any other as a file.
    if ((query.files || query.folders) && entries && m_entryNames.size() > 0) {
        nameAndNoteRows(m_entryNames, m_entryNotes, m_entryNoteRows);
        std::vector<quint32> found;
        kept(m_entryNames, m_entryNoteRows, &found);
        for (const quint32 row : found) {
            // m_entryFolderRows was filled in row order, so it can be searched by halves. With
            // only files asked for, a matching entry that is a folder is dropped here.
            const bool isFolder = std::binary_search(m_entryFolderRows.begin(), m_entryFolderRows.end(), row);
            if (isFolder ? query.folders : query.files)
                entries->push_back(qint32(m_entryIds.at(row)));
        }
        // Ids as the walk meets the entries: ascending, each once.
        std::sort(entries->begin(), entries->end());
        entries->erase(std::unique(entries->begin(), entries->end()), entries->end());
    }
}

// Turns the row numbers of findRows() into the content file's rowids; details and entries already
// carry ids and are passed on as they are.
IndexCandidates DiskTexts::find(const IndexQuery& query) const
{
    std::vector<quint32> files, folders;
    std::vector<std::pair<qint32, QString>> details;
    std::vector<qint32> entries;
    findRows(query, &files, &folders, &details, &entries);
    IndexCandidates found = candidatesOf(files, folders);
    found.details = std::move(details);
    found.entryIds = std::move(entries);
    return found;
}

// The row numbers must come from this same object, as they are positions in its columns. The order
// is kept.
IndexCandidates DiskTexts::candidatesOf(const std::vector<quint32>& files,
                                        const std::vector<quint32>& folders) const
{
    IndexCandidates found;
    found.fileRowids.reserve(files.size());
    for (const quint32 row : files)
        found.fileRowids.push_back(m_fileRowids.at(row));
    found.folderRowids.reserve(folders.size());
    for (const quint32 row : folders)
        found.folderRowids.push_back(m_folderRowids.at(row));
    return found;
}

// Reads nothing yet: the next call that needs a stored part does so through readFileOnce(). What
// was read from content files, the entries and the new links, is kept.
void SearchIndex::setFile(const QString& path)
{
    std::lock_guard<std::mutex> locker(m_fileLock);
    m_file = path;
    m_fileRead = false;
    m_stored.clear();
    // Nothing else points into them: what left the lock was copied.
    m_fileBytes.clear();
}

// The caller holds m_fileLock.
void SearchIndex::readFileOnce()
{
    if (m_fileRead)
        return;
    // Set before reading, so that a file that is absent or damaged is tried once and not again by
    // every search.
    m_fileRead = true;
    if (m_file.isEmpty())
        return;
    std::vector<IndexSection> sections;
    std::unique_ptr<char[]> bytes;
    // A file that cannot be read is rebuilt; one that is not there yet is made.
    if (IndexFile::read(m_file, &sections, &bytes))
        m_fileBytes.push_back(std::move(bytes));
    else
        m_changed = true;
    // A part whose content file is gone or has changed is dropped by the next save.
    const QString folder = QFileInfo(m_file).absolutePath() + QLatin1Char('/');
    // Outdated parts are still put into m_stored; storedPart() does not give them out, since their
    // stamps differ.
    for (IndexSection& section : sections) {
        if (stampOf(folder + section.name) != section.stamp)
            m_changed = true;
        m_stored.insert(section.name, std::move(section));
    }
}

// The result points into m_stored and its bytes into m_fileBytes, so it holds only while
// m_fileLock is held. Callers copy the part they need and unpack it after letting go, which keeps
// other threads from waiting for that.
const IndexSection* SearchIndex::storedPart(const QString& name, const FileStamp& stamp) const
{
    const auto part = m_stored.constFind(name);
    return part != m_stored.cend() && part->stamp == stamp ? &*part : nullptr;
}

std::shared_ptr<const DiskTexts> SearchIndex::texts(const void* disk, const QString& path)
{
    return texts(disk, path, stampOf(path));
}

// Memory first, then the index file, then the content file. Null when the stamp is not valid or
// the content cannot be read. Both slow steps run without a lock, so two threads may read the same
// disk at once, and tickets decide whose result is kept.
std::shared_ptr<const DiskTexts> SearchIndex::texts(const void* disk, const QString& path,
                                                    const FileStamp& stamp)
{
    if (!stamp.valid())
        return nullptr;
    const QString name = QFileInfo(path).fileName();
    quint64 ticket = 0;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        Entry& entry = m_entries[disk];
        if (entry.texts && entry.texts->stamp == stamp)
            return entry.texts;
        // If one thread takes ticket 5 and another then 6 for the same disk, the entry waits for
        // 6: the first thread still returns its texts but does not store them. Tickets are not
        // reused, so a read begun before forget() cannot fill an entry made after it.
        ticket = ++m_tickets;
        entry.reading = ticket;
    }
    QByteArray packed;
    QByteArray listing;
    {
        std::lock_guard<std::mutex> locker(m_fileLock);
        readFileOnce();
        if (const IndexSection* part = storedPart(name, stamp)) {
            packed = copied(part->texts);
            listing = copied(part->listing);
        }
    }
    std::shared_ptr<const DiskTexts> texts;
    std::string raw;
    if (!packed.isEmpty() && IndexFile::unpack(packed, &raw))
        texts = DiskTexts::decode(raw, stamp);
    if (texts) {
        ++m_fromFile;
    } else {
        // An empty `packed` tells save() that these texts must be encoded first; texts from the
        // index file keep their packed bytes and are written back as they are.
        packed.clear();
        listing.clear();
        texts = DiskTexts::read(path, &listing);
        ++m_fromContent;
        std::lock_guard<std::mutex> locker(m_fileLock);
        m_changed = true;
    }
    std::lock_guard<std::mutex> locker(m_lock);
    const auto entry = m_entries.find(disk);
    // The entry may be gone by now through forget(), or may wait for a later reader. A failed read
    // is stored as well, so null replaces older texts that no longer fit the file.
    if (entry != m_entries.end() && entry->second.reading == ticket) {
        entry->second.texts = texts;
        entry->second.name = name;
        entry->second.packed = packed;
        entry->second.listing = listing;
        entry->second.reading = 0;
    }
    return texts;
}

// Gives the result of checking a content file, from a stored part, from an earlier check not yet
// saved, or by checking it now. A stamp that is not valid skips the look-up and leads straight to
// the check.
vdBase::ContentCheck SearchIndex::links(const QString& path)
{
    const FileStamp stamp = stampOf(path);
    const QString name = QFileInfo(path).fileName();
    QByteArray packed;
    if (stamp.valid()) {
        std::lock_guard<std::mutex> locker(m_fileLock);
        readFileOnce();
        if (const IndexSection* part = storedPart(name, stamp))
            packed = copied(part->links);
        const auto fresh = m_newLinks.constFind(name);
        if (packed.isEmpty() && fresh != m_newLinks.cend() && fresh->stamp == stamp)
            packed = fresh->links;
    }
    vdBase::ContentCheck check;
    std::string raw;
    if (!packed.isEmpty() && IndexFile::unpack(packed, &raw) &&
        IndexFile::decodeCheck(raw.data(), raw.size(), &check)) {
        ++m_fromFile;
        return check;
    }
    check = vdBase::checkContentFile(path, false);
    ++m_fromContent;
    // Kept only for a sound file that did not change while it was read: the links of a damaged
    // one may read differently next time, and it is looked at again anyway.
    if (check.problem != vdBase::ContentProblem::None || !stamp.settled || stampOf(path) != stamp)
        return check;
    IndexSection part;
    part.name = name;
    part.stamp = stamp;
    part.links = IndexFile::pack(IndexFile::encodeCheck(check));
    std::lock_guard<std::mutex> locker(m_fileLock);
    m_newLinks.insert(name, std::move(part));
    m_changed = true;
    return check;
}

// False means that no text of the disk can hold the query, so its texts need not be loaded; true
// means only "perhaps". "ABCD" asks for ABC and BCD, which may stand in two different names.
// Without trigrams in the query, or without stored ones for this stamp, the answer is true.
bool SearchIndex::mayHold(const QString& path, const FileStamp& stamp, const IndexQuery& query)
{
    if (query.trigrams.empty())
        return true;
    const QString name = QFileInfo(path).fileName();
    QByteArray packed;
    {
        std::lock_guard<std::mutex> locker(m_fileLock);
        readFileOnce();
        if (const IndexSection* part = storedPart(name, stamp))
            packed = copied(part->trigrams);
    }
    if (packed.isEmpty())
        return true;
    std::string trigrams;
    if (!IndexFile::unpack(packed, &trigrams)) {
        // Damaged: they rule nothing out, and the next save makes them anew.
        std::lock_guard<std::mutex> locker(m_fileLock);
        // The lock was let go while unpacking, so the part may have been replaced since. It is
        // cleared only if it still holds the bytes that failed.
        const auto part = m_stored.find(name);
        if (part != m_stored.end() && part->trigrams == packed)
            part->trigrams.clear();
        m_changed = true;
        return true;
    }
    return IndexFile::holdsAll(trigrams, query.trigrams);
}

// True when the links for exactly this state of the file are known, stored or new. They are kept
// only after a check that found no problem, so the content file need not be read to answer.
bool SearchIndex::vouchesFor(const QString& path, const FileStamp& stamp)
{
    if (!stamp.valid())
        return false;
    const QString name = QFileInfo(path).fileName();
    std::lock_guard<std::mutex> locker(m_fileLock);
    readFileOnce();
    if (const IndexSection* part = storedPart(name, stamp); part && !part->links.isEmpty())
        return true;
    const auto fresh = m_newLinks.constFind(name);
    return fresh != m_newLinks.cend() && fresh->stamp == stamp;
}

// Holds m_fileLock to the end, also while content files are checked, so calls that need stored
// parts wait. True also when there was nothing to write. After a failed write m_changed stays set
// and the next save tries again.
bool SearchIndex::save()
{
    std::lock_guard<std::mutex> fileLocker(m_fileLock);
    if (m_file.isEmpty() || !m_changed)
        return true;
    struct Held
    {
        std::shared_ptr<const DiskTexts> texts;
        QString name;
        QByteArray packed;
        QByteArray listing;
    };
    // Taken out under m_lock, which is then released: packing can take long, and the shared
    // pointers keep the texts alive even if forget() drops a disk meanwhile.
    std::vector<Held> held;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        for (const auto& [disk, entry] : m_entries) {
            if (entry.texts)
                held.push_back({entry.texts, entry.name, entry.packed, entry.listing});
        }
    }
    QHash<QString, IndexSection> parts;
    // What is held now first: it was read last.
    for (const Held& one : held) {
        IndexSection& part = parts[one.name];
        part.name = one.name;
        part.stamp = one.texts->stamp;
        part.texts = one.packed.isEmpty() ? IndexFile::pack(one.texts->encode()) : one.packed;
        part.listing = one.listing;
    }
    // Links belong to the texts only when both were read from the file in the same state.
    for (const QHash<QString, IndexSection>* source : {&m_newLinks, &m_stored}) {
        for (const IndexSection& stored : *source) {
            const auto part = parts.find(stored.name);
            if (part == parts.end()) {
                parts.insert(stored.name, stored);
            } else if (part->stamp == stored.stamp) {
                if (part->links.isEmpty())
                    part->links = stored.links;
                if (part->texts.isEmpty())
                    part->texts = stored.texts;
                if (part->trigrams.isEmpty())
                    part->trigrams = stored.trigrams;
                if (part->listing.isEmpty())
                    part->listing = stored.listing;
            }
        }
    }
    std::vector<IndexSection> sections;
    sections.reserve(size_t(parts.size()));
    const QString folder = QFileInfo(m_file).absolutePath() + QLatin1Char('/');
    for (IndexSection& part : parts) {
        // A part of a content file that has changed or gone since is dropped, and so is one
        // whose file may still change within its time stamp.
        const QString path = folder + part.name;
        if (!part.stamp.settled || stampOf(path) != part.stamp)
            continue;
        // Trigrams can be made only from texts held in memory. A part without them is written all
        // the same, and mayHold() then answers true for it.
        if (part.trigrams.isEmpty()) {
            const auto one = std::find_if(held.begin(), held.end(), [&part](const Held& h) {
                return h.name == part.name && h.texts->stamp == part.stamp;
            });
            if (one != held.end())
                part.trigrams = IndexFile::pack(IndexFile::encodeTrigrams(one->texts->trigrams()));
        }
        // The links of a disk whose lists the engine made itself (a scan, the disk page) are
        // read here, so that the next start has both.
        if (part.links.isEmpty()) {
            // The stamp is taken again after the check, as the file may have changed while it was
            // read; the part is then written without links.
            const vdBase::ContentCheck check = vdBase::checkContentFile(path, false);
            if (check.problem == vdBase::ContentProblem::None && stampOf(path) == part.stamp)
                part.links = IndexFile::pack(IndexFile::encodeCheck(check));
        }
        sections.push_back(std::move(part));
    }
    // A QHash has no fixed order; sorting by name gives the same parts the same order in each file
    // written.
    std::sort(sections.begin(), sections.end(),
              [](const IndexSection& a, const IndexSection& b) { return a.name < b.name; });
    // Nothing to keep and nothing kept before: no file is made.
    struct stat info;
    // lstat() does not follow a link, so a link at this path counts as a file that is there. An
    // existing file is written even with no parts, so that outdated ones do not stay in it.
    if (sections.empty() && ::lstat(QFile::encodeName(m_file).constData(), &info) != 0) {
        m_changed = false;
        return true;
    }
    if (!IndexFile::write(m_file, sections)) {
        qCInfo(lcEngine) << "the search index file cannot be written:" << m_file;
        return false;
    }
    // m_fileBytes must not be cleared here: parts carried over from the file that was read may
    // still point into it.
    m_stored.clear();
    for (IndexSection& section : sections)
        m_stored.insert(section.name, std::move(section));
    m_newLinks.clear();
    m_changed = false;
    return true;
}

// Needs an earlier texts() call for the same disk: null when its texts are not held, carry another
// stamp or came without a listing, or when the listing cannot be unpacked. Decoding runs outside
// the lock and gives the caller an object of its own.
std::unique_ptr<DiskListing> SearchIndex::listing(const void* disk, const FileStamp& stamp)
{
    QByteArray packed;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        const auto entry = m_entries.find(disk);
        if (entry == m_entries.end() || !entry->second.texts || entry->second.texts->stamp != stamp)
            return nullptr;
        packed = entry->second.listing;
    }
    std::string raw;
    if (packed.isEmpty() || !IndexFile::unpack(packed, &raw))
        return nullptr;
    return DiskListing::decode(raw);
}

// The pointer serves only as a key and is not followed. A read still running for this disk finds
// no entry and stores nothing, though its caller still gets the texts.
void SearchIndex::forget(const void* disk)
{
    std::lock_guard<std::mutex> locker(m_lock);
    m_entries.erase(disk);
}

// The two part counters add up over the object's life and include the links that were read; disks,
// rows and bytes describe what is held at the moment.
SearchIndex::Footprint SearchIndex::footprint()
{
    Footprint total;
    total.partsFromFile = m_fromFile;
    total.partsFromContent = m_fromContent;
    std::lock_guard<std::mutex> locker(m_lock);
    for (const auto& [disk, entry] : m_entries) {
        if (!entry.texts)
            continue;
        ++total.disks;
        total.rows += entry.texts->rows();
        total.bytes += entry.texts->bytes();
    }
    return total;
}

} // namespace vdEngine
