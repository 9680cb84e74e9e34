#include "storage/ScanContentFile.h"

#include "storage/ArchiveRows.h"
#include "storage/ChecksumRows.h"
#include "storage/DetailRows.h"
#include "storage/FileRows.h"
#include "storage/FolderRows.h"
#include "storage/LockedFile.h"
#include "storage/MediaRows.h"
#include "storage/StorageLog.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vdBase {

using namespace proBase;

const char* const ScanContentFile::suffix = ".scan.saving";

namespace {

// The page cache of the writing connection: rows go in id order, so a small cache is enough, and
// the whole point of writing as the scan goes is to keep memory low.
constexpr int cacheKiB = 8192;

// Runs a pragma, which may answer with a row of the value it set.
bool pragma(sqlite3* db, const QString& text)
{
    Statement st = prepare(db, text);
    if (!st)
        return false;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE;
}

bool setUpForWriting(sqlite3* db)
{
    return pragma(db, QStringLiteral("PRAGMA journal_mode = OFF;")) &&
           pragma(db, QStringLiteral("PRAGMA synchronous = OFF;")) &&
           pragma(db, QStringLiteral("PRAGMA cache_size = -%1;").arg(cacheKiB));
}

} // namespace

ScanContentFile::ScanContentFile(const QString& basePath)
{
    QString error;
    m_fd =
        lockedFile::createLocked(basePath + QStringLiteral("scan-"), QLatin1String(suffix), &m_path, &error);
    if (m_fd < 0) {
        m_path.clear();
        fail(error);
        return;
    }
    // The file is ours alone until it is claimed: SQLite's own locking is skipped.
    m_db = openConnection(m_path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    if (!m_db) {
        fail(QStringLiteral("cannot open the file"));
        return;
    }
    // A file that fails half way is removed whole, so it needs no journal and no sync per step;
    // commit() syncs it once.
    if (!setUpForWriting(m_db.get()) || !execute(m_db.get(), QString::fromLatin1(FolderRows::createSql)) ||
        !execute(m_db.get(), QString::fromLatin1(FileRows::createSql)) ||
        !execute(m_db.get(), QString::fromLatin1(DetailRows::createSql)) ||
        !execute(m_db.get(), QStringLiteral("BEGIN"))) {
        failSqlite();
        return;
    }
    m_folder = prepare(m_db.get(), QString::fromLatin1(FolderRows::insert.sql));
    m_file = prepare(m_db.get(), QString::fromLatin1(FileRows::insert.sql));
    m_detail = prepare(m_db.get(), QString::fromLatin1(DetailRows::insert.sql));
    if (!m_folder || !m_file || !m_detail)
        failSqlite();
}

ScanContentFile::~ScanContentFile()
{
    closeConnection();
    if (m_fd >= 0) {
        // Removed while still locked: no opening takes a file that is about to go.
        // Only while the name still is this file: a failed catalogue change may have removed it,
        // and another disk may have its name by now.
        const QByteArray encoded = QFile::encodeName(m_path);
        if (!m_released && !m_path.isEmpty() && lockedFile::stillNamed(m_fd, encoded))
            ::unlink(encoded.constData());
        ::close(m_fd);
    }
}

void ScanContentFile::closeConnection()
{
    // Statements go before their connection.
    m_folder.reset();
    m_file.reset();
    m_detail.reset();
    m_checksum.reset();
    m_db.reset();
}

bool ScanContentFile::fail(const QString& why)
{
    if (!m_failed) {
        m_failed = true;
        m_error = why;
        qCWarning(lcStorage).noquote()
            << "cannot write" << (m_path.isEmpty() ? QStringLiteral("a scan file") : m_path) << "-" << why;
    }
    return false;
}

bool ScanContentFile::failSqlite()
{
    if (!m_db)
        return fail(QStringLiteral("cannot open the file"));
    // SQLite says "disk I/O error" or "disk is full" for a full disk and a file size limit alike;
    // the system's own error tells which. The file's last error is kept by the file itself, where
    // the connection's may have been overwritten by later calls.
    int systemError = 0;
    if (sqlite3_file_control(m_db.get(), "main", SQLITE_FCNTL_LAST_ERRNO, &systemError) != SQLITE_OK ||
        systemError == 0)
        systemError = sqlite3_system_errno(m_db.get());
    return fail(systemError != 0 ? qt_error_string(systemError)
                                 : QString::fromUtf8(sqlite3_errmsg(m_db.get())));
}

bool ScanContentFile::insert(sqlite3_stmt* statement)
{
    const int rc = sqlite3_step(statement);
    // The system's error is read before anything else can call the system.
    const bool done = rc == SQLITE_DONE || failSqlite();
    if (!done)
        logFailedStep(statement, rc);
    sqlite3_reset(statement);
    return done;
}

bool ScanContentFile::appendFolder(const vdFolderData& folder)
{
    if (m_failed || m_committed || !m_folder)
        return false;
    FolderRows::insert.bind(m_folder.get(), folder);
    return insert(m_folder.get());
}

bool ScanContentFile::appendFile(const vdFileData& file)
{
    if (m_failed || m_committed || !m_file)
        return false;
    FileRows::insert.bind(m_file.get(), file);
    return insert(m_file.get());
}

bool ScanContentFile::appendDetail(const vdDetailData& detail)
{
    if (m_failed || m_committed || !m_detail)
        return false;
    DetailRows::insert.bind(m_detail.get(), detail);
    return insert(m_detail.get());
}

bool ScanContentFile::addChecksumTable()
{
    if (m_failed || m_committed || !m_db || m_checksum)
        return false;
    if (!execute(m_db.get(), QString::fromLatin1(ChecksumRows::createSql)))
        return failSqlite();
    m_checksum = prepare(m_db.get(), ChecksumRows::insert.text());
    return m_checksum || failSqlite();
}

bool ScanContentFile::appendChecksum(const vdChecksumData& checksum)
{
    if (m_failed || m_committed || !m_checksum)
        return false;
    ChecksumRows::insert.bind(m_checksum.get(), checksum);
    return insert(m_checksum.get());
}

bool ScanContentFile::appendArchives(const ArchiveContent& archives)
{
    if (m_failed || m_committed || !m_db || m_archivesAdded)
        return false;
    m_archivesAdded = true;
    if (!execute(m_db.get(), QString::fromLatin1(ArchiveRows::createEntriesSql)) ||
        !execute(m_db.get(), QString::fromLatin1(ArchiveRows::createStatesSql)))
        return failSqlite();
    proBase::Statement entry = prepare(m_db.get(), ArchiveRows::insertEntry.text());
    if (!entry)
        return failSqlite();
    for (const vdArchiveEntryData& row : archives.entries) {
        ArchiveRows::insertEntry.bind(entry.get(), row);
        if (!insert(entry.get()))
            return false;
    }
    proBase::Statement state = prepare(m_db.get(), ArchiveRows::insertState.text());
    if (!state)
        return failSqlite();
    for (const vdArchiveStateData& row : archives.states) {
        ArchiveRows::insertState.bind(state.get(), row);
        if (!insert(state.get()))
            return false;
    }
    return true;
}

bool ScanContentFile::appendMedia(const MediaContent& media)
{
    if (m_failed || m_committed || !m_db || m_mediaAdded)
        return false;
    m_mediaAdded = true;
    if (!execute(m_db.get(), QString::fromLatin1(MediaRows::createDetailsSql)))
        return failSqlite();
    proBase::Statement details = prepare(m_db.get(), MediaRows::insertDetails.text());
    if (!details)
        return failSqlite();
    for (const vdMediaData& row : media.details) {
        MediaRows::insertDetails.bind(details.get(), row);
        if (!insert(details.get()))
            return false;
    }
    if (media.previews.empty() && !media.previewsAsked)
        return true;
    if (!execute(m_db.get(), QString::fromLatin1(MediaRows::createPreviewsSql)))
        return failSqlite();
    proBase::Statement preview = prepare(m_db.get(), MediaRows::insertPreview.text());
    if (!preview)
        return failSqlite();
    for (const vdPreviewData& row : media.previews) {
        MediaRows::insertPreview.bind(preview.get(), row);
        if (!insert(preview.get()))
            return false;
    }
    return true;
}

bool ScanContentFile::commit()
{
    if (m_failed || m_committed || !m_db)
        return false;
    m_folder.reset();
    m_file.reset();
    m_detail.reset();
    m_checksum.reset();
    if (!execute(m_db.get(), QStringLiteral("COMMIT")))
        return failSqlite();
    sqlite3* db = m_db.release();
    if (sqlite3_close(db) != SQLITE_OK) {
        m_db.reset(db); // closed by the owner's reset, which retries
        return fail(QStringLiteral("cannot close the file"));
    }
    // One sync for the whole file, before any catalogue row can name it.
    if (::fsync(m_fd) != 0)
        return fail(qt_error_string(errno));
    m_committed = true;
    return true;
}

bool ScanContentFile::writeNotes(const std::vector<std::pair<int, QString>>& folders,
                                 const std::vector<std::pair<int, QString>>& files)
{
    if (!m_committed || m_failed)
        return false;
    if (folders.empty() && files.empty())
        return true;
    m_db = openConnection(m_path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    if (!m_db)
        return fail(QStringLiteral("cannot open the file"));
    // Still the scan's own file: a kill half way leaves it to be removed, never a disk's content.
    bool ok = setUpForWriting(m_db.get()) && execute(m_db.get(), QStringLiteral("BEGIN"));
    // The rows went in in id order from the first rowid on: a row is found by its rowid, not by a
    // pass over the table per note.
    auto save = [this, &ok](const QString& sql, const std::vector<std::pair<int, QString>>& notes) {
        Statement st = ok ? prepare(m_db.get(), sql) : nullptr;
        ok = ok && st;
        for (size_t i = 0; ok && i < notes.size(); ++i) {
            bindText(st.get(), 1, notes[i].second);
            sqlite3_bind_int64(st.get(), 2, qint64(notes[i].first) + 1);
            sqlite3_bind_int(st.get(), 3, notes[i].first);
            ok = stepDone(st.get());
            sqlite3_reset(st.get());
        }
    };
    save(QStringLiteral("UPDATE [folder] SET [note] = ?1 WHERE rowid = ?2 AND [id] = ?3;"), folders);
    save(QStringLiteral("UPDATE [file] SET [note] = ?1 WHERE rowid = ?2 AND [id] = ?3;"), files);
    ok = ok && execute(m_db.get(), QStringLiteral("COMMIT"));
    if (!ok) {
        failSqlite();
        m_committed = false;
        closeConnection();
        return false;
    }
    sqlite3* db = m_db.release();
    if (sqlite3_close(db) != SQLITE_OK) {
        m_db.reset(db);
        m_committed = false;
        return fail(QStringLiteral("cannot close the file"));
    }
    if (::fsync(m_fd) != 0) {
        m_committed = false;
        return fail(qt_error_string(errno));
    }
    return true;
}

void ScanContentFile::abandon()
{
    closeConnection();
    m_committed = false;
    fail(QStringLiteral("the scan was given up"));
}

bool ScanContentFile::moveTo(const QString& target)
{
    if (!m_committed || m_fd < 0 || target.isEmpty())
        return false;
    // Never over another file: a disk's content, or a leftover no row names.
    if (::renameat2(AT_FDCWD, QFile::encodeName(m_path).constData(), AT_FDCWD,
                    QFile::encodeName(target).constData(), RENAME_NOREPLACE) != 0) {
        m_error = qt_error_string(errno);
        qCWarning(lcStorage).noquote() << "cannot move" << m_path << "to" << target << "-" << m_error;
        return false;
    }
    m_path = target;
    return true;
}

void ScanContentFile::release()
{
    m_released = true;
}

void ScanContentFile::removeAbandoned(const QString& basePath)
{
    const QStringList names = QDir(basePath).entryList({QStringLiteral("*") + QLatin1String(suffix)},
                                                       QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QByteArray encoded = QFile::encodeName(basePath + name);
        const int fd = ::open(encoded.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat entry;
        // A writer that still holds its lock is alive; only a regular file is ours to remove.
        if (::fstat(fd, &entry) == 0 && S_ISREG(entry.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            lockedFile::stillNamed(fd, encoded))
            ::unlink(encoded.constData());
        ::close(fd);
    }
}

} // namespace vdBase
