#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

namespace vdBase {

// One row's searchable texts, as the content file holds them: UTF-8, ending at the first NUL as
// the record readers read them (a NULL value is empty). Valid only for the call that hands it on.
struct TextRow
{
    qint64 rowid = 0;
    qint32 id = 0;           // the folder or file id; for a detail, its file id
    const char* first = "";  // the name; for a detail, its text
    const char* second = ""; // the note; empty for a detail
    // Folders and files: the parent id and the size, read as the row readers read them.
    qint32 parentId = -1;
    qint64 size = 0;
    // Archive entries: the archive file's id and the kind (0 file, 1 folder, 2 link, 3 other).
    qint32 fileId = 0;
    qint32 kind = 0;
};

using TextRowVisitor = std::function<void(const TextRow&)>;

// Reads the searchable texts of the content file at `path`: every folder row, every file row and
// every detail row, each table in the order the search functions visit it, then the texts of the
// media details as further details (MediaRows::searchTexts, rows in file id order; a file without
// the media table costs one look at its schema), then every archive entry
// in id order when the file has the archive tables (a file without them costs one look at its
// schema). False when the file cannot be opened or a table cannot be read to its end; the visitors
// may have seen part of it.
//
// Threads: any thread; each call opens its own read-only connection.
bool readContentTexts(const QString& path, const TextRowVisitor& folders, const TextRowVisitor& files,
                      const TextRowVisitor& details, const TextRowVisitor& entries = {});

} // namespace vdBase
