#include "engine/SearchIndex.h"

#include "storage/ContentTexts.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unordered_set>

namespace vdEngine {

namespace {

bool isAscii(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

// The file's size and modification time in nanoseconds; false when it cannot be read.
bool fingerprint(const QString& path, qint64* size, qint64* modifiedNs)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    *size = qint64(info.st_size);
    *modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + qint64(info.st_mtim.tv_nsec);
    return true;
}

} // namespace

bool TextColumn::append(const char* utf8, bool upper)
{
    const size_t length = std::strlen(utf8);
    const size_t start = m_text.size();
    if (!upper) {
        m_text.append(utf8, length);
    } else if (isAscii(utf8, length)) {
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

void TextColumn::shrink()
{
    m_text.shrink_to_fit();
    m_ends.shrink_to_fit();
}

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
}

IndexQuery::IndexQuery(const SearchOptions& options, const SearchMatcher& matcher)
    : IndexQuery(options.text, options.caseSensitive, !options.noFiles,
                 !options.noFolders && options.extensions.isEmpty())
{
    plain = matcher.plain();
    hasNote = options.hasNote;
    for (const QString& extension : matcher.upperExtensions())
        extensions.push_back(extension.toUtf8());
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

std::shared_ptr<const DiskTexts> DiskTexts::read(const QString& path)
{
    auto texts = std::make_shared<DiskTexts>();
    // Taken before reading: a change while the file is read makes the next search read it again.
    if (!fingerprint(path, &texts->fileSize, &texts->modifiedNs))
        return nullptr;
    bool fits = true;
    DiskTexts* t = texts.get();
    const bool read = vdBase::readContentTexts(
        path,
        [t, &fits](const vdBase::TextRow& row) {
            const auto position = quint32(t->m_folderRowids.size());
            t->m_folderRowids.append(row.rowid);
            fits = t->m_folderNames.append(row.first, true) && fits;
            if (*row.second) {
                fits = t->m_folderNotes.append(row.second, true) && fits;
                t->m_folderNoteRows.push_back(position);
            }
        },
        [t, &fits](const vdBase::TextRow& row) {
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
            t->m_detailFileIds.push_back(row.id);
            fits = t->m_detailUpper.append(row.first, true) && fits;
            fits = t->m_detailExact.append(row.first, false) && fits;
        });
    if (!read || !fits)
        return nullptr;
    for (TextColumn* column : {&t->m_fileNames, &t->m_fileNotes, &t->m_folderNames, &t->m_folderNotes,
                               &t->m_detailUpper, &t->m_detailExact})
        column->shrink();
    t->m_fileRowids.shrink();
    t->m_fileIds.shrink();
    t->m_folderRowids.shrink();
    t->m_fileNoteRows.shrink_to_fit();
    t->m_folderNoteRows.shrink_to_fit();
    t->m_detailFileIds.shrink_to_fit();
    return texts;
}

size_t DiskTexts::bytes() const
{
    return sizeof(DiskTexts) + m_fileRowids.bytes() + m_fileIds.bytes() + m_fileNames.bytes() +
           m_fileNotes.bytes() + m_fileNoteRows.capacity() * sizeof(quint32) + m_folderRowids.bytes() +
           m_folderNames.bytes() + m_folderNotes.bytes() + m_folderNoteRows.capacity() * sizeof(quint32) +
           m_detailUpper.bytes() + m_detailExact.bytes() + m_detailFileIds.capacity() * sizeof(qint32);
}

IndexCandidates DiskTexts::find(const IndexQuery& query) const
{
    IndexCandidates found;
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
        for (const quint32 note : notesFound)
            rows.push_back(noteRows[note]);
    };
    auto toRowids = [&query, &rows](const RowNumbers& rowids, const TextColumn& names,
                                    const std::vector<quint32>& noteRows, std::vector<qint64>* out) {
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        out->reserve(rows.size());
        for (const quint32 row : rows) {
            // The rows with a note are in ascending order.
            const bool noted = std::binary_search(noteRows.begin(), noteRows.end(), row);
            if (query.keeps(names.textAt(row), names.lengthAt(row), noted))
                out->push_back(rowids.at(row));
        }
    };

    if (query.files) {
        // A pattern looks at names only.
        std::vector<quint32> details;
        if (query.plain && query.caseSensitive)
            m_detailExact.find(query.exact, &details);
        else if (query.plain)
            m_detailUpper.find(query.upper, &details);
        for (const quint32 detail : details)
            found.details.emplace_back(m_detailFileIds[detail],
                                       QString::fromUtf8(m_detailExact.textAt(detail)));
        nameAndNoteRows(m_fileNames, m_fileNotes, m_fileNoteRows);
        // The files a matching detail may speak for: the rows carrying its file id.
        if (!found.details.empty()) {
            const size_t fileCount = m_fileRowids.size();
            if (m_fileIds.dense()) {
                for (const auto& detail : found.details) {
                    if (detail.first >= 0 && size_t(detail.first) < fileCount)
                        rows.push_back(quint32(detail.first));
                }
            } else {
                std::unordered_set<qint32> ids;
                for (const auto& detail : found.details)
                    ids.insert(detail.first);
                for (size_t row = 0; row < fileCount; ++row) {
                    if (ids.count(qint32(m_fileIds.at(row))))
                        rows.push_back(quint32(row));
                }
            }
        }
        toRowids(m_fileRowids, m_fileNames, m_fileNoteRows, &found.fileRowids);
    }
    if (query.folders) {
        nameAndNoteRows(m_folderNames, m_folderNotes, m_folderNoteRows);
        toRowids(m_folderRowids, m_folderNames, m_folderNoteRows, &found.folderRowids);
    }
    return found;
}

std::shared_ptr<const DiskTexts> SearchIndex::texts(const void* disk, const QString& path)
{
    qint64 size = -1;
    qint64 modifiedNs = -1;
    if (!fingerprint(path, &size, &modifiedNs))
        return nullptr;
    quint64 ticket = 0;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        Entry& entry = m_entries[disk];
        if (entry.texts && entry.texts->fileSize == size && entry.texts->modifiedNs == modifiedNs)
            return entry.texts;
        ticket = ++m_tickets;
        entry.reading = ticket;
    }
    std::shared_ptr<const DiskTexts> texts = DiskTexts::read(path);
    std::lock_guard<std::mutex> locker(m_lock);
    const auto entry = m_entries.find(disk);
    if (entry != m_entries.end() && entry->second.reading == ticket) {
        entry->second.texts = texts;
        entry->second.reading = 0;
    }
    return texts;
}

void SearchIndex::forget(const void* disk)
{
    std::lock_guard<std::mutex> locker(m_lock);
    m_entries.erase(disk);
}

SearchIndex::Footprint SearchIndex::footprint()
{
    Footprint total;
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
