/*
 * Collects rows in an in-memory SQLite database inside one open transaction, then copies the whole
 * database to a file with SQLite's backup API. All tables share a single prepared statement:
 * starting a table replaces it, and each row is bound to it, stepped and reset. Failures while
 * building are sticky, so a caller may check once at the end instead of after every row. Saving
 * drops the statement, commits, and copies.
 */
#include "storage/DiskContentWriter.h"

#include "storage/ArchiveRows.h"
#include "storage/ChecksumRows.h"
#include "storage/DetailRows.h"
#include "storage/FileRows.h"
#include "storage/FolderRows.h"
#include "storage/MediaRows.h"
#include "storage/StorageLog.h"

#include <QFile>
#include <QFileInfo>

namespace vdBase {

using namespace proBase;

DiskContentWriter::DiskContentWriter()
{
    // One thread at a time uses the writer's connections, so SQLite's own locking is skipped.
    m_memory = openConnection(QStringLiteral(":memory:"),
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    // A constructor returns nothing, so a failed open or create is kept in m_failed, where
    // failed() and saveTo() find it.
    m_failed = !(m_memory && execute(m_memory.get(), QString::fromLatin1(FolderRows::createSql)) &&
                 execute(m_memory.get(), QString::fromLatin1(FileRows::createSql)) &&
                 execute(m_memory.get(), QString::fromLatin1(DetailRows::createSql)) &&
                 // One transaction for all rows: without it every insert begins and commits its own.
                 execute(m_memory.get(), QStringLiteral("BEGIN")));
}

DiskContentWriter::~DiskContentWriter()
{
    // The statement must go before its connection.
    m_statement.reset();
    m_memory.reset();
}

// Replaces the statement of the previous table, so rows of two tables cannot be interleaved
// without preparing again.
bool DiskContentWriter::begin(const char* sql)
{
    m_statement = prepare(m_memory.get(), QString::fromLatin1(sql));
    if (!m_statement)
        m_failed = true;
    return m_statement != nullptr;
}

bool DiskContentWriter::step()
{
    sqlite3_stmt* st = m_statement.get();
    const bool done = stepDone(st);
    // Reset makes the statement ready for the next row but keeps its bound values; the next bind
    // has to overwrite them. It runs after a failed step too.
    sqlite3_reset(st);
    if (!done)
        m_failed = true;
    return done;
}

bool DiskContentWriter::beginFolders(const vdFolderData* folder)
{
    // When the prepare fails, nextFolder is not called and the row is not read.
    return begin(FolderRows::insert.sql) && nextFolder(folder);
}

bool DiskContentWriter::nextFolder(const vdFolderData* folder)
{
    // There is no statement before a begin call, after finish() or after a failed prepare; a row
    // sent then marks the whole writer failed.
    if (!m_statement)
        return fail();
    FolderRows::insert.bind(m_statement.get(), *folder);
    return step();
}

bool DiskContentWriter::beginFiles(const vdFileData* file)
{
    return begin(FileRows::insert.sql) && nextFile(file);
}

bool DiskContentWriter::nextFile(const vdFileData* file)
{
    if (!m_statement)
        return fail();
    FileRows::insert.bind(m_statement.get(), *file);
    return step();
}

bool DiskContentWriter::beginDetails(const vdDetailData* detail)
{
    return begin(DetailRows::insert.sql) && nextDetail(detail);
}

bool DiskContentWriter::nextDetail(const vdDetailData* detail)
{
    if (!m_statement)
        return fail();
    DetailRows::insert.bind(m_statement.get(), *detail);
    return step();
}

// Takes no first row, unlike the other begin methods, so a disk can have a checksum table with no
// rows in it.
bool DiskContentWriter::beginChecksums()
{
    // Dropped before the create, so that if the create fails nextChecksum finds no statement
    // rather than one for another table.
    m_statement.reset();
    if (!m_memory || !execute(m_memory.get(), QString::fromLatin1(ChecksumRows::createSql)))
        return fail();
    return begin(ChecksumRows::insert.sql);
}

bool DiskContentWriter::nextChecksum(const vdChecksumData* checksum)
{
    if (!m_statement)
        return fail();
    ChecksumRows::insert.bind(m_statement.get(), *checksum);
    return step();
}

// Both tables are created before any row is written, so empty lists still leave two empty tables.
// On an early return, begin() or step() has already marked the writer failed.
bool DiskContentWriter::writeArchives(const ArchiveContent& archives)
{
    m_statement.reset();
    if (!m_memory || !execute(m_memory.get(), QString::fromLatin1(ArchiveRows::createEntriesSql)) ||
        !execute(m_memory.get(), QString::fromLatin1(ArchiveRows::createStatesSql)))
        return fail();
    if (!begin(ArchiveRows::insertEntry.sql))
        return false;
    for (const vdArchiveEntryData& entry : archives.entries) {
        ArchiveRows::insertEntry.bind(m_statement.get(), entry);
        if (!step())
            return false;
    }
    if (!begin(ArchiveRows::insertState.sql))
        return false;
    for (const vdArchiveStateData& state : archives.states) {
        ArchiveRows::insertState.bind(m_statement.get(), state);
        if (!step())
            return false;
    }
    m_statement.reset();
    return true;
}

bool DiskContentWriter::writeMedia(const MediaContent& media)
{
    m_statement.reset();
    if (!m_memory || !execute(m_memory.get(), QString::fromLatin1(MediaRows::createDetailsSql)))
        return fail();
    if (!begin(MediaRows::insertDetails.sql))
        return false;
    for (const vdMediaData& row : media.details) {
        MediaRows::insertDetails.bind(m_statement.get(), row);
        if (!step())
            return false;
    }
    m_statement.reset();
    // The preview table is skipped only when there are no previews and none were asked for;
    // previewsAsked alone yields an empty table.
    if (media.previews.empty() && !media.previewsAsked)
        return true;
    if (!execute(m_memory.get(), QString::fromLatin1(MediaRows::createPreviewsSql)))
        return fail();
    if (!begin(MediaRows::insertPreview.sql))
        return false;
    for (const vdPreviewData& row : media.previews) {
        MediaRows::insertPreview.bind(m_statement.get(), row);
        if (!step())
            return false;
    }
    m_statement.reset();
    return true;
}

void DiskContentWriter::finish()
{
    m_statement.reset();
}

// Can be called again for another path: the first call's COMMIT turns autocommit back on, so the
// second skips that step and copies the same tables.
bool DiskContentWriter::saveTo(const QString& path, const std::atomic_bool* cancel)
{
    finish();
    if (m_failed || !m_memory || path.isEmpty())
        return false;
    // The copy reads committed pages only.
    if (!sqlite3_get_autocommit(m_memory.get()) && !execute(m_memory.get(), QStringLiteral("COMMIT")))
        return fail();
    // Must be read before the open, which may create the file. It decides both whether the journal
    // is switched off and whether a failed file is removed; a file that was there before keeps its
    // journal and is not deleted.
    const bool existed = QFileInfo::exists(path);
    bool ok = false;
    m_writeError.clear();
    {
        // The enclosing block closes this connection before the clean-up below removes the file.
        Connection file =
            openConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
        if (file && !existed) {
            // A new file that fails half way is removed whole, so it needs no journal: none is
            // left behind, and the longest disk name's "<name>.db.saving" has no longer companion.
            if (Statement st = prepare(file.get(), QStringLiteral("PRAGMA journal_mode = OFF;")))
                sqlite3_step(st.get());
        }
        if (file) {
            // The destination comes first, the source second. A null result leaves ok false.
            sqlite3_backup* backup = sqlite3_backup_init(file.get(), "main", m_memory.get(), "main");
            if (backup) {
                // In slices, so that a cancel is seen while a large disk is copied.
                const int pagesPerStep = cancel ? 4096 : -1;
                // A step returns SQLITE_OK while pages remain and SQLITE_DONE after the last. With
                // a cancel flag, 10000 pages take three steps: 4096, 4096 and 1808. Without one,
                // -1 copies everything in a single step. Any other code, such as a busy file, ends
                // the loop as a failure.
                int stepped = SQLITE_OK;
                while (stepped == SQLITE_OK && !(cancel && *cancel))
                    stepped = sqlite3_backup_step(backup, pagesPerStep);
                // Needed on every path to release the backup. If the copy stopped early it also
                // rolls back the write to the destination. A cancel leaves stepped at SQLITE_OK,
                // so ok stays false.
                const int finished = sqlite3_backup_finish(backup);
                ok = stepped == SQLITE_DONE && finished == SQLITE_OK;
            }
            if (!ok) {
                // SQLite says "disk is full" for a full disk and a file size limit alike; the
                // system's own error tells which.
                const int systemError = sqlite3_system_errno(file.get());
                m_writeError = systemError != 0 ? qt_error_string(systemError)
                                                : QString::fromUtf8(sqlite3_errmsg(file.get()));
                qCWarning(lcStorage).noquote() << "cannot write" << path << "-" << m_writeError;
            }
        } else {
            m_writeError = QStringLiteral("cannot open the file");
        }
    }
    // Leave no empty or half-written file of our own making behind.
    if (!ok && !existed && QFileInfo(path).isFile()) {
        QFile::remove(path + QStringLiteral("-journal"));
        QFile::remove(path);
    }
    return ok;
}

} // namespace vdBase
