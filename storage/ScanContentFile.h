#pragma once

#include "storage/MediaRecords.h"
#include "storage/Records.h"
#include "storage/SqliteHandle.h"

#include <QString>

#include <utility>
#include <vector>

namespace vdBase {

// The content file of a scan that is still running, written row by row as the scan finds them, so
// that a large tree never has to be held in memory whole. It lives in the base folder under a name
// of its own ("scan-<random>.scan.saving": no disk's content or staged file ends that way) and holds
// an exclusive lock for its whole life, so the opening of a catalogue (here or in another process)
// removes only those whose writer is gone (removeAbandoned).
//
// Rows go in id order per table; the tables may be fed in any interleaving. Any failed step marks
// the file failed; commit() then refuses, so a half-written tree never becomes a disk's content.
// The file is removed when the object goes, unless it was claimed (released()) as the content of a
// disk by then.
//
// Threads: one thread at a time.
class ScanContentFile
{
public:
    // Creates the file in `basePath` (ending with "/"); failed() with the reason when it cannot.
    explicit ScanContentFile(const QString& basePath);
    ~ScanContentFile();
    ScanContentFile(const ScanContentFile&) = delete;
    ScanContentFile& operator=(const ScanContentFile&) = delete;

    bool appendFolder(const vdFolderData& folder);
    bool appendFile(const vdFileData& file);
    bool appendDetail(const vdDetailData& detail);
    // Adds the checksum table (see ChecksumRows), in the same transaction as every row: a file
    // that was never committed has no table, a committed one has all its rows. Once only.
    bool addChecksumTable();
    // A row of the checksum table, which addChecksumTable() added.
    bool appendChecksum(const vdChecksumData& checksum);
    // Adds the archive tables (see ArchiveRows) with all their rows, in the same transaction as
    // every row. Once only.
    bool appendArchives(const ArchiveContent& archives);
    // Adds the media tables (see MediaRows) with all their rows, in the same transaction; once.
    bool appendMedia(const MediaContent& media);
    // Ends the writing: the rows are committed and on the disk (synced), the connection closed.
    bool commit();
    // Gives the file up (committed or not): nothing can be claimed from it any more, and it goes
    // with the object.
    void abandon();

    bool failed() const { return m_failed; }
    // Why the file could not be written, in the system's words; empty while it could.
    const QString& error() const { return m_error; }
    // Where the file is now.
    const QString& path() const { return m_path; }
    bool isCommitted() const { return m_committed; }

    // Sets notes on rows of the committed file (folders, then files: id and text), in one
    // transaction, synced like the commit.
    bool writeNotes(const std::vector<std::pair<int, QString>>& folders,
                    const std::vector<std::pair<int, QString>>& files);
    // Moves the committed file to `target`; refused when anything is there already.
    bool moveTo(const QString& target);
    // The file now is a disk's content: it stays when the object goes.
    void release();

    // Removes the scan files in `basePath` whose writer is gone (no lock on them).
    static void removeAbandoned(const QString& basePath);
    static const char* const suffix;

private:
    bool fail(const QString& why);
    bool failSqlite();
    bool insert(sqlite3_stmt* statement);
    void closeConnection();

    QString m_path;
    int m_fd = -1;
    proBase::Connection m_db;
    proBase::Statement m_folder;
    proBase::Statement m_file;
    proBase::Statement m_detail;
    proBase::Statement m_checksum;
    bool m_archivesAdded = false;
    bool m_mediaAdded = false;
    bool m_failed = false;
    bool m_committed = false;
    bool m_released = false;
    QString m_error;
};

} // namespace vdBase
