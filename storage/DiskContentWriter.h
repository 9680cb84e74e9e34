#pragma once

#include "storage/MediaRecords.h"
#include "storage/Records.h"
#include "storage/SqliteHandle.h"

#include <atomic>

namespace vdBase {

// Builds one disk's folder, file and detail tables (and its checksum table, when it has one) in an in-memory
// database and copies them to the disk's content file in one backup step. Rows go in id order: begin...() for
// the first row of a table, next...() for the rest, finish() after the last. Any failed step marks the writer
// failed; saveTo() then refuses to write, so a half-built tree never reaches the disk.
//
// Threads: one thread at a time; the writer has its own connection.
class DiskContentWriter
{
public:
    DiskContentWriter();
    ~DiskContentWriter();
    DiskContentWriter(const DiskContentWriter&) = delete;
    DiskContentWriter& operator=(const DiskContentWriter&) = delete;

    bool beginFolders(const vdFolderData* folder);
    bool nextFolder(const vdFolderData* folder);
    bool beginFiles(const vdFileData* file);
    bool nextFile(const vdFileData* file);
    bool beginDetails(const vdDetailData* detail);
    bool nextDetail(const vdDetailData* detail);
    // Adds the checksum table (see ChecksumRows), which the rows that follow go to.
    bool beginChecksums();
    bool nextChecksum(const vdChecksumData* checksum);
    // Adds the archive tables (see ArchiveRows) with all their rows.
    bool writeArchives(const ArchiveContent& archives);
    // Adds the media tables (see MediaRows) with all their rows; [preview] only when there are
    // previews.
    bool writeMedia(const MediaContent& media);
    void finish();

    // Replaces the file at `path` with the in-memory tables. False when anything went wrong or
    // `cancel` was set before the copy ended; a file this call created is removed again then.
    bool saveTo(const QString& path, const std::atomic_bool* cancel = nullptr);

    bool failed() const { return m_failed; }
    // Why the last saveTo() could not write its file, in the system's words; empty when it wrote
    // or never got to the file.
    const QString& writeError() const { return m_writeError; }

private:
    bool begin(const char* sql);
    bool step();
    bool fail()
    {
        m_failed = true;
        return false;
    }

    proBase::Connection m_memory;
    proBase::Statement m_statement;
    bool m_failed = false;
    QString m_writeError;
};

} // namespace vdBase
