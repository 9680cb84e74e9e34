// The helpers of Base that read and annotate one disk's content file.
#include "storage/Base.h"

#include "storage/ArchiveRows.h"
#include "storage/ChecksumRows.h"
#include "storage/ContentCheck.h"
#include "storage/DetailRows.h"
#include "storage/FileRows.h"
#include "storage/FolderRows.h"
#include "storage/MediaRows.h"

#include <QFile>

#include <optional>

namespace vdBase {

using namespace proBase;

namespace {

// Appends every row of `select` to `rows`; false when the statement fails before its end (the rows
// read stay).
template <class Record>
bool appendRows(sqlite3* db, const RowStatement<Record>& select, std::vector<Record>* rows)
{
    // The statement lives in this scope alone, so it is finalized on each way out, before the
    // caller's connection can close.
    Statement st = prepare(db, select.text());
    if (!st)
        return false;
    const StatementRow row(st.get());
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        // The record is made in place and then filled, so a large row is not built twice. The
        // pointer to back() holds only until the next emplace_back, which may move the vector.
        rows->emplace_back();
        select.decode(row, &rows->back());
    }
    // The loop also ends on an error code. Only SQLITE_DONE means that the whole table was seen,
    // and this is how loadArchives and loadMedia tell a complete list from one cut short.
    return rc == SQLITE_DONE;
}

// The row of `select` for the file bound as its parameter 1: true with it in `out`, false when
// there is none, nothing when the statement fails.
template <class Record>
std::optional<bool> rowOfFile(sqlite3* db, const RowStatement<Record>& select, qint32 fileId, Record* out)
{
    Statement st = prepare(db, select.text());
    if (!st)
        return std::nullopt;
    sqlite3_bind_int(st.get(), 1, fileId);
    // One step is enough: the first row is taken and further rows for the same file are not looked
    // at.
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW) {
        select.decode(StatementRow(st.get()), out);
        return true;
    }
    if (rc == SQLITE_DONE)
        return false;
    // Neither a row nor a clean end, for instance a damaged page or a locked file. Callers must
    // test has_value() before the bool, since "no row" and "could not look" lead to different
    // answers in loadMediaOf and loadPreview.
    return std::nullopt;
}

// Reads every row of `select` into new records. With a parent id, binds it as parameter 1 and
// sets it in each record (such a statement does not read it back).
template <class Record>
void readRows(sqlite3* db, const RowStatement<Record>& select, QList<Record*>* out,
              std::optional<int> parentId = std::nullopt)
{
    Statement st = prepare(db, select.text());
    if (!st)
        return;
    // Only the statements of readChildren carry a parameter; selectAll is run with no parent id
    // and binds nothing.
    if (parentId)
        sqlite3_bind_int(st.get(), 1, *parentId);
    const StatementRow row(st.get());
    // The last row and a failed step end this loop alike, and nothing is returned. The lists then
    // hold what was read so far; appendRows is the form that reports the difference.
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        // Allocated on the heap and handed over as a raw pointer: whoever holds the list owns the
        // records and has to delete them.
        auto* record = new Record;
        select.decode(row, record);
        if (parentId)
            record->parentId = *parentId;
        out->append(record);
    }
}

// Appends the direct children of one folder, without going deeper. Base::loadChildren and
// DiskPathLoader share it, the first with a connection opened for the call, the second with one it
// keeps.
void readChildren(sqlite3* db, int parentId, QList<vdFolderData*>* folders, QList<vdFileData*>* files)
{
    readRows(db, FolderRows::selectChildren, folders, parentId);
    readRows(db, FileRows::selectChildren, files, parentId);
}

// Shared by the folder, file and archive entry notes. The statement passed in must take the note
// as parameter 1 and the row's id as parameter 2.
bool saveNote(sqlite3* db, const char* sql, const QString& note, int id)
{
    Statement st = prepare(db, QString::fromLatin1(sql));
    if (!st)
        return false;
    bindText(st.get(), 1, note);
    sqlite3_bind_int(st.get(), 2, id);
    // An UPDATE that matches no row still completes, so the change count is what reveals an id
    // that is gone. It is read only after a completed step, as otherwise it would be the count of
    // an earlier statement. Saving an unchanged note still succeeds, because SQLite counts matched
    // rows, not differing values.
    return stepDone(st.get()) && sqlite3_changes(db) > 0;
}

// Keeps one read-only connection for its whole life, so that climbing from a folder to its
// ancestors and listing children on the way does not open the content file again at each step.
class DiskPathLoader : public Base::IDiskPathLoader
{
public:
    DiskPathLoader(const vdDiskData* disk, Connection db) : m_disk(disk), m_db(std::move(db)) {}

    // Gives 0 when the folder has no row, when the statement fails, and also when the stored
    // parent is NULL, which SQLite reads as integer 0.
    int parentOf(int folderId) override
    {
        Statement st = prepare(m_db.get(), QString::fromLatin1(FolderRows::selectParentSql));
        if (!st)
            return 0;
        sqlite3_bind_int(st.get(), 1, folderId);
        if (sqlite3_step(st.get()) != SQLITE_ROW)
            return 0;
        return sqlite3_column_int(st.get(), 0);
    }

    void loadChildren(int folderId, QList<vdFolderData*>* folders, QList<vdFileData*>* files) override
    {
        readChildren(m_db.get(), folderId, folders, files);
    }

private:
    const vdDiskData* m_disk;
    Connection m_db;
};

} // namespace

// The way into a disk's content file for the readers and note writers below. Null stands for an
// empty path, a file that cannot be opened, or one refused for its views; in the last case the
// connection just opened is closed on return.
Connection Base::openContent(const vdDiskData* disk, int flags) const
{
    const QString path = contentPath(disk);
    if (path.isEmpty())
        return nullptr;
    Connection db = openConnection(path, flags);
    if (db && !noViewsInPlaceOfTables(db.get()))
        return nullptr;
    // Whole-table scans of a search read every page once: mapping the file spares copying each
    // page out of the page cache. Content files are small beside the address space.
    if (db && (flags & SQLITE_OPEN_READONLY)) {
        // The pragma answers with the size it set, a row rather than a completed step.
        if (Statement st = prepare(db.get(), QStringLiteral("PRAGMA mmap_size = 1073741824;")))
            sqlite3_step(st.get());
    }
    return db;
}

std::unique_ptr<DiskContentWriter> Base::createContentWriter() const
{
    return std::make_unique<DiskContentWriter>();
}

// Writes straight to the disk's content path, unlike stageContent, which writes to a side file and
// leaves the content file as it is.
bool Base::saveContent(DiskContentWriter* writer, const vdDiskData* disk) const
{
    if (isReadOnly())
        return false;
    return writer->saveTo(contentPath(disk));
}

// An empty path stays empty, otherwise the bare suffix would name a file in the current folder.
// The suffix has to match the one ContentFileIntent::settle() removes after an interrupted add or
// update: "Films.db" is staged as "Films.db.saving".
QString Base::stagedContentPath(const QString& diskName) const
{
    const QString path = contentPath(diskName);
    return path.isEmpty() ? path : path + QStringLiteral(".saving");
}

// Only writes the copy; putting it in the place of the content file is a separate step, and
// dropStagedContent discards a copy that is not wanted. `cancel` is handed to the writer as it is.
bool Base::stageContent(DiskContentWriter* writer, const QString& diskName,
                        const std::atomic_bool* cancel) const
{
    const QString path = stagedContentPath(diskName);
    if (path.isEmpty())
        return false;
    // A file left by an earlier run that ended early must not lend its pages to this one.
    QFile::remove(path);
    return writer->saveTo(path, cancel);
}

void Base::dropStagedContent(const QString& diskName) const
{
    const QString path = stagedContentPath(diskName);
    if (!path.isEmpty())
        QFile::remove(path);
}

// Appends to both lists without clearing them. When the file cannot be opened they stay as passed,
// which looks the same as a disk without rows.
void Base::loadAll(const vdDiskData* disk, QList<vdFolderData*>* folders, QList<vdFileData*>* files) const
{
    Connection db = openContent(disk, SQLITE_OPEN_READONLY);
    if (!db)
        return;
    readRows(db.get(), FolderRows::selectAll, folders);
    readRows(db.get(), FileRows::selectAll, files);
}

void Base::loadChildren(const vdDiskData* disk, int parentId, QList<vdFolderData*>* folders,
                        QList<vdFileData*>* files) const
{
    Connection db = openContent(disk, SQLITE_OPEN_READONLY);
    if (db)
        readChildren(db.get(), parentId, folders, files);
}

void Base::loadDetails(const vdDiskData* disk, int fileId, QList<vdDetailData>* out) const
{
    // Declared before the statement and so destroyed after it: SQLite wants a connection's
    // statements finalized before the connection closes. The other readers here keep the same
    // order.
    Connection db = openContent(disk, SQLITE_OPEN_READONLY);
    Statement st = prepare(db.get(), DetailRows::selectOfFile.text());
    if (!st)
        return;
    sqlite3_bind_int(st.get(), 1, fileId);
    const StatementRow row(st.get());
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        vdDetailData d;
        DetailRows::selectOfFile.decode(row, &d);
        // Set from the argument, as the statement is already limited to this file.
        d.fileId = fileId;
        out->append(d);
    }
}

// A failed count and an empty table both give 0, so the result suits display rather than a
// decision whether the file is readable.
static int countRows(sqlite3* db, const char* sql)
{
    Statement st = prepare(db, QString::fromLatin1(sql));
    if (!st || sqlite3_step(st.get()) != SQLITE_ROW)
        return 0;
    return qMax(0, sqlite3_column_int(st.get(), 0));
}

// Serves the folder, file and archive link queries, so each of them must yield two integers and
// then a text, in the order of FolderLink's members. A null `db` is accepted and gives false; rows
// read before a failure stay in `out`.
static bool readLinks(sqlite3* db, const char* sql, std::vector<Base::FolderLink>* out)
{
    Statement st = db ? prepare(db, QString::fromLatin1(sql)) : nullptr;
    if (!st)
        return false;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
        out->push_back(
            {sqlite3_column_int(st.get(), 0), sqlite3_column_int(st.get(), 1), columnText(st.get(), 2)});
    return rc == SQLITE_DONE;
}

bool Base::loadFolderLinks(const vdDiskData* disk, std::vector<FolderLink>* out) const
{
    // The temporary connection lives until the end of the full expression, so it stays open while
    // readLinks runs. Storing the result of get() in a variable first would leave a closed handle.
    return readLinks(openContent(disk, SQLITE_OPEN_READONLY).get(), FolderRows::linksSql, out);
}

bool Base::loadFileLinks(const vdDiskData* disk, std::vector<FolderLink>* out) const
{
    return readLinks(openContent(disk, SQLITE_OPEN_READONLY).get(), FileRows::linksSql, out);
}

Base::ChecksumTable Base::loadChecksums(const vdDiskData* disk, std::vector<vdChecksumData>* out) const
{
    Connection db = openContent(disk, SQLITE_OPEN_READONLY);
    // Three outcomes: nothing when the schema lookup failed, false when the table is not there,
    // true when it is. The loaders below map them to Unreadable, Absent and a read of the table.
    const std::optional<bool> present = hasTable(db.get(), ChecksumRows::existsSql);
    if (!present)
        return ChecksumTable::Unreadable;
    if (!*present)
        return ChecksumTable::Absent;
    Statement st = prepare(db.get(), ChecksumRows::selectAll.text());
    if (!st)
        return ChecksumTable::Unreadable;
    const StatementRow row(st.get());
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        vdChecksumData checksum;
        ChecksumRows::selectAll.decode(row, &checksum);
        out->push_back(std::move(checksum));
    }
    // On a failure midway `out` keeps the rows already read, so its contents count as complete
    // only together with Present.
    return rc == SQLITE_DONE ? ChecksumTable::Present : ChecksumTable::Unreadable;
}

Base::ArchiveTables Base::loadArchives(const vdDiskData* disk, ArchiveContent* out) const
{
    return loadArchives(disk, out, nullptr);
}

Base::ArchiveTables Base::loadArchives(const vdDiskData* disk, ArchiveContent* out,
                                       std::vector<FolderLink>* archiveFiles) const
{
    Connection db = openContent(disk, SQLITE_OPEN_READONLY);
    const std::optional<bool> present = hasTable(db.get(), ArchiveRows::existsSql);
    if (!present)
        return ArchiveTables::Unreadable;
    if (!*present)
        return ArchiveTables::Absent;
    // Entries are read before states, and a failure in the first skips the second. `out` may then
    // be partly filled, so callers go by the returned value.
    if (!appendRows(db.get(), ArchiveRows::selectEntries, &out->entries) ||
        !appendRows(db.get(), ArchiveRows::selectStates, &out->states))
        return ArchiveTables::Unreadable;
    // The list of archive files is optional: the two-argument overload passes null, which spares
    // this query.
    if (archiveFiles && !readLinks(db.get(), ArchiveRows::archiveFilesSql, archiveFiles))
        return ArchiveTables::Unreadable;
    return ArchiveTables::Present;
}

Base::ArchiveTables Base::archiveTables(const vdDiskData* disk) const
{
    const std::optional<bool> present =
        hasTable(openContent(disk, SQLITE_OPEN_READONLY).get(), ArchiveRows::existsSql);
    if (!present)
        return ArchiveTables::Unreadable;
    return *present ? ArchiveTables::Present : ArchiveTables::Absent;
}

// Answers true in doubt. False needs proof: either the table is absent or the query ran to its end
// without a row. A file that cannot be read counts as having notes.
bool Base::anyArchiveNote(const vdDiskData* disk) const
{
    Connection db = openContent(disk, SQLITE_OPEN_READONLY);
    const std::optional<bool> present = hasTable(db.get(), ArchiveRows::existsSql);
    if (present && !*present)
        return false;
    Statement st = present ? prepare(db.get(), QString::fromLatin1(ArchiveRows::anyNoteSql)) : nullptr;
    return !st || sqlite3_step(st.get()) != SQLITE_DONE;
}

Base::MediaTables Base::loadMedia(const vdDiskData* disk, std::vector<vdMediaData>* out) const
{
    Connection db = openContent(disk, SQLITE_OPEN_READONLY);
    const std::optional<bool> present = hasTable(db.get(), MediaRows::detailsExistSql);
    if (!present)
        return MediaTables::Unreadable;
    if (!*present)
        return MediaTables::Absent;
    return appendRows(db.get(), MediaRows::selectDetails, out) ? MediaTables::Present
                                                               : MediaTables::Unreadable;
}

Base::MediaTables Base::loadMediaOf(const vdDiskData* disk, qint32 fileId, vdMediaData* out) const
{
    Connection db = openContent(disk, SQLITE_OPEN_READONLY);
    const std::optional<bool> present = hasTable(db.get(), MediaRows::detailsExistSql);
    if (!present)
        return MediaTables::Unreadable;
    if (!*present)
        return MediaTables::Absent;
    const std::optional<bool> found = rowOfFile(db.get(), MediaRows::selectDetailsOf, fileId, out);
    if (!found)
        return MediaTables::Unreadable;
    // Absent has two meanings here: no media table at all, or a table without a row for this file.
    return *found ? MediaTables::Present : MediaTables::Absent;
}

// True means that the question was answered, not that a preview exists: a missing table or row
// gives true with `jpeg` empty. False is kept for a failed read.
bool Base::loadPreview(const vdDiskData* disk, qint32 fileId, QByteArray* jpeg) const
{
    jpeg->clear();
    Connection db = openContent(disk, SQLITE_OPEN_READONLY);
    const std::optional<bool> present = hasTable(db.get(), MediaRows::previewsExistSql);
    if (!present)
        return false;
    if (!*present)
        return true;
    vdPreviewData preview;
    const std::optional<bool> found = rowOfFile(db.get(), MediaRows::selectPreview, fileId, &preview);
    if (found && *found)
        *jpeg = preview.jpeg;
    return found.has_value();
}

bool Base::loadPreviews(const vdDiskData* disk, const std::vector<qint32>& fileIds,
                        std::vector<vdPreviewData>* out) const
{
    // Nothing asked for is a success, and the content file is not even opened.
    if (fileIds.empty())
        return true;
    Connection db = openContent(disk, SQLITE_OPEN_READONLY);
    const std::optional<bool> present = hasTable(db.get(), MediaRows::previewsExistSql);
    if (!present)
        return false;
    if (!*present)
        return true;
    // The table has no index: one pass that keeps the rows asked for, rather than a pass per file.
    // The ids are numbers, so they go into the text as they are.
    QStringList ids;
    ids.reserve(qsizetype(fileIds.size()));
    for (qint32 id : fileIds)
        ids.append(QString::number(id));
    // For ids 3 and 8 the text ends in IN (3,8). selectPreview decodes these rows as well, so the
    // columns must stay in step with its fields. Previews arrive in the order SQLite yields them,
    // not in that of `fileIds`, and an id without one is simply left out.
    const QString sql = QStringLiteral("SELECT [fileId], [jpeg] FROM [preview] WHERE [fileId] IN (%1);")
                            .arg(ids.join(QLatin1Char(',')));
    Statement st = prepare(db.get(), sql);
    if (!st)
        return false;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        vdPreviewData preview;
        MediaRows::selectPreview.decode(StatementRow(st.get()), &preview);
        out->push_back(std::move(preview));
    }
    return rc == SQLITE_DONE;
}

Base::ChecksumTable Base::checksumTable(const vdDiskData* disk) const
{
    const std::optional<bool> present =
        hasTable(openContent(disk, SQLITE_OPEN_READONLY).get(), ChecksumRows::existsSql);
    if (!present)
        return ChecksumTable::Unreadable;
    return *present ? ChecksumTable::Present : ChecksumTable::Absent;
}

Base::ChecksumCounts Base::countChecksums(const vdDiskData* disk) const
{
    ChecksumCounts counts;
    Connection db = openContent(disk, SQLITE_OPEN_READONLY);
    const std::optional<bool> present = hasTable(db.get(), ChecksumRows::existsSql);
    // A failed lookup and an absent table share this exit; the optional still tells them apart in
    // the next line.
    if (!present || !*present) {
        counts.table = present ? ChecksumTable::Absent : ChecksumTable::Unreadable;
        return counts;
    }
    Statement st = prepare(db.get(), QString::fromLatin1(ChecksumRows::countSql));
    if (!st || sqlite3_step(st.get()) != SQLITE_ROW) {
        counts.table = ChecksumTable::Unreadable;
        return counts;
    }
    counts.table = ChecksumTable::Present;
    // A NULL reads as 0 and a negative value is raised to 0, so the counts are not negative
    // whatever the file holds.
    counts.taken = qMax(0, sqlite3_column_int(st.get(), 0));
    counts.unreadable = qMax(0, sqlite3_column_int(st.get(), 1));
    return counts;
}

Base::MediaCounts Base::countMedia(const vdDiskData* disk) const
{
    MediaCounts counts;
    Connection db = openContent(disk, SQLITE_OPEN_READONLY);
    const std::optional<bool> details = hasTable(db.get(), MediaRows::detailsExistSql);
    // When the first lookup failed its empty result is passed on, so the second is not tried and
    // the test below catches both failures.
    const std::optional<bool> previews = details ? hasTable(db.get(), MediaRows::previewsExistSql) : details;
    if (!details || !previews) {
        counts.table = MediaTables::Unreadable;
        return counts;
    }
    if (!*details)
        return counts;
    // Runs a query that yields one row of two numbers. The targets are written only once that row
    // has arrived, so a failure leaves them as they were.
    auto pair = [&db](const char* sql, qint64* first, qint64* second) {
        Statement st = prepare(db.get(), QString::fromLatin1(sql));
        if (!st || sqlite3_step(st.get()) != SQLITE_ROW)
            return false;
        *first = qMax<qint64>(0, sqlite3_column_int64(st.get(), 0));
        *second = qMax<qint64>(0, sqlite3_column_int64(st.get(), 1));
        return true;
    };
    // Set ahead so that the early returns below report a failure; Present replaces it once the
    // needed counts are in. `files` may already be filled when the preview count fails, so the
    // numbers hold only with Present.
    counts.table = MediaTables::Unreadable;
    if (!pair(MediaRows::detailCountSql, &counts.files, &counts.unreadable))
        return counts;
    // Details without a preview table are a normal case: the second query is skipped and the
    // preview counts keep their initial values.
    counts.previewTable = *previews;
    if (counts.previewTable && !pair(MediaRows::previewCountSql, &counts.previews, &counts.previewBytes))
        return counts;
    counts.table = MediaTables::Present;
    return counts;
}

void Base::countContentRows(const vdDiskData* disk, int* folders, int* files) const
{
    Connection db = openContent(disk, SQLITE_OPEN_READONLY);
    *folders = db ? countRows(db.get(), FolderRows::countSql) : 0;
    *files = db ? countRows(db.get(), FileRows::countSql) : 0;
}

bool Base::saveFolderNote(const vdDiskData* disk, const vdFolderData* folder) const
{
    if (isReadOnly())
        return false;
    // SQLITE_OPEN_READWRITE comes without SQLITE_OPEN_CREATE, so a missing content file makes the
    // save fail instead of leaving an empty database behind.
    Connection db = openContent(disk, SQLITE_OPEN_READWRITE);
    return db && saveNote(db.get(), FolderRows::updateNoteSql, folder->note, folder->id);
}

bool Base::saveFileNote(const vdDiskData* disk, const vdFileData* file) const
{
    if (isReadOnly())
        return false;
    Connection db = openContent(disk, SQLITE_OPEN_READWRITE);
    return db && saveNote(db.get(), FileRows::updateNoteSql, file->note, file->id);
}

bool Base::saveArchiveEntryNote(const vdDiskData* disk, const vdArchiveEntryData* entry) const
{
    if (isReadOnly())
        return false;
    Connection db = openContent(disk, SQLITE_OPEN_READWRITE);
    return db && saveNote(db.get(), ArchiveRows::updateNoteSql, entry->note, entry->id);
}

std::unique_ptr<Base::IDiskPathLoader> Base::createPathLoader(const vdDiskData* disk) const
{
    // A loader on a file that cannot be opened simply finds nothing.
    return std::make_unique<DiskPathLoader>(disk, openContent(disk, SQLITE_OPEN_READONLY));
}

// Selects the disk that the run…Search and fetch…Rows methods work on, so it must come before
// them. A connection from an earlier call is replaced, and on failure the member becomes null, so
// a later search cannot read the previous disk by mistake.
bool Base::openSearchContent(const vdDiskData* disk)
{
    m_searchDb = openContent(disk, SQLITE_OPEN_READONLY);
    return m_searchDb != nullptr;
}

void Base::closeSearchContent()
{
    m_searchDb.reset();
}

// Kept apart from the search connection, so a comparison and a search can each have a disk open
// and closing one leaves the other alone.
bool Base::openCompareContent(const vdDiskData* disk)
{
    m_compareDb = openContent(disk, SQLITE_OPEN_READONLY);
    return m_compareDb != nullptr;
}

void Base::closeCompareContent()
{
    m_compareDb.reset();
}

bool Base::runFileSearch(const FileVisitor& visitor, const FileVisitor& filter)
{
    return runFileSearchOn(m_searchDb.get(), visitor, filter);
}

bool Base::runFolderSearch(const FolderVisitor& visitor, const FolderVisitor& filter)
{
    return runFolderSearchOn(m_searchDb.get(), visitor, filter);
}

bool Base::runDetailSearch(const DetailVisitor& visitor)
{
    return runDetailSearchOn(m_searchDb.get(), visitor);
}

namespace {

// `rowids` must be in ascending order. With 500 before 5, the row after 500 would make 5 look like
// a row that does not exist, and it would be skipped. A rowid given twice is visited once.
template <class Record, class Visitor>
bool fetchRows(sqlite3* db, const RowStatement<Record>& select, const std::vector<qint64>& rowids,
               const Visitor& visitor)
{
    Statement st = prepare(db, select.text());
    if (!st)
        return false;
    // One read transaction for all of them: alone, every lookup would lock and check the file.
    const bool inTransaction = execute(db, QStringLiteral("BEGIN;"));
    const StatementRow row(st.get());
    // The rowid is selected after the record's own fields, so its index equals their number.
    const int rowidColumn = int(select.fields.size());
    // The statement reads on from the rowid bound; close rowids are reached by stepping on,
    // distant ones by a new seek.
    constexpr qint64 seekDistance = 64;
    bool ok = true;
    size_t next = 0;
    while (ok && next < rowids.size()) {
        // SQLite refuses to bind to a statement that is mid-run, so the reset has to come first.
        // On the first pass it has no effect.
        sqlite3_reset(st.get());
        sqlite3_bind_int64(st.get(), 1, rowids[next]);
        int rc = SQLITE_ROW;
        // `next` is tested before stepping, so no row is read past the last one wanted, and `rc`
        // then still holds SQLITE_ROW, which neither test after the loop acts on.
        while (next < rowids.size() && (rc = sqlite3_step(st.get())) == SQLITE_ROW) {
            const qint64 rowid = sqlite3_column_int64(st.get(), rowidColumn);
            // If 5 and 7 are wanted and the table has no 5, the first row is 6: 5 is passed over
            // and the search goes on for 7.
            while (next < rowids.size() && rowids[next] < rowid)
                ++next; // no such row
            // Wanted 5, 7 and 500: after the seek to 5, rows 6 and 7 are reached by stepping. At
            // row 8 the distance to 500 is 492, over 64, so the outer loop seeks again from 500.
            if (next == rowids.size() || rowids[next] - rowid > seekDistance)
                break;
            if (rowids[next] == rowid) {
                Record record;
                select.decode(row, &record);
                // The record lives for this one turn of the loop; a visitor that wants to keep it
                // has to copy it.
                visitor(&record);
                ++next;
            }
        }
        // Rowids still waiting lie past the end of the table. They count as missing rows, not as
        // an error, so the result stays true.
        if (rc == SQLITE_DONE)
            break; // no rows beyond
        if (rc != SQLITE_ROW) {
            logFailedStep(st.get(), rc);
            ok = false;
        }
    }
    // Finalized before COMMIT: a statement still mid-read would hold on to the read lock after the
    // transaction ends.
    st.reset();
    // Skipped when BEGIN failed, as when a transaction was already open: this COMMIT would end one
    // that belongs to someone else. The lookups have run either way.
    if (inTransaction)
        execute(db, QStringLiteral("COMMIT;"));
    return ok;
}

} // namespace

// Works on the disk chosen by openSearchContent and expects ascending rowids, as fetchRows does.
// Rowids without a row are passed over silently.
bool Base::fetchFileRows(const std::vector<qint64>& rowids, const FileVisitor& visitor)
{
    return fetchRows(m_searchDb.get(), FileRows::selectFromRowid, rowids, visitor);
}

bool Base::fetchFolderRows(const std::vector<qint64>& rowids, const FolderVisitor& visitor)
{
    return fetchRows(m_searchDb.get(), FolderRows::selectFromRowid, rowids, visitor);
}

// Reads the connection set by openCompareContent, not the one of the search.
bool Base::runFileCompare(const FileVisitor& visitor, const FileVisitor& filter)
{
    return runFileCompareOn(m_compareDb.get(), visitor, filter);
}

} // namespace vdBase
