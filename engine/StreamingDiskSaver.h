#pragma once

#include "engine/DiskUpdate.h"
#include "engine/FileItem.h"
#include "engine/FolderItem.h"
#include "engine/IDiskSaver.h"
#include "storage/ScanContentFile.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vdEngine {

// A disk saver that writes the scan's rows to a new content file while the scan runs (see
// vdBase::ScanContentFile), so that a large tree is never held in memory whole: file rows go to a
// writer thread in batches as they are completed, folder rows (which need the counts and sizes of
// everything below them) are kept and written by finish(). The engine's applyScan takes the
// committed file, the counts and the volume's details; the disk's content is then read from the
// file like any stored disk's.
//
// Threads: as IDiskSaver; the writer thread is the saver's own and has ended once finish() returns
// or the saver is deleted. The queue of batches is bounded, so a slow disk slows the scan instead
// of filling memory.
class StreamingDiskSaver : public IDiskSaver
{
public:
    // The file is made in the base folder `basePath` (ending with "/").
    explicit StreamingDiskSaver(const QString& basePath);
    ~StreamingDiskSaver() override;
    StreamingDiskSaver(const StreamingDiskSaver&) = delete;
    StreamingDiskSaver& operator=(const StreamingDiskSaver&) = delete;

    int folderTotal() const override { return m_finished ? m_folderTotal : int(m_folders.size()); }
    void setCurrentFolder(int index) override;
    IFolderItem* newFolder() override;
    // Only the folders are kept: every id created so far.
    IFolderItem* folderAt(int index) const override;
    IFileItem* newFile() override;
    // Only the file created last is kept; null for any other id.
    IFileItem* fileAt(int index) const override;
    void addDetail(const vdBase::vdDetailData& detail) override;
    void reserved(qint32, qint32, qint32) override {}
    void setDriveType(int type) override { m_driveType = type; }
    void setLabel(const QString& label) override { m_label = label; }
    void setSerial(const QString& serial) override { m_serial = serial; }
    // Kept until finish(), which writes them after the folders, before the commit.
    void setChecksums(std::vector<vdBase::vdChecksumData> rows) override;
    void setArchives(vdBase::ArchiveContent archives) override;
    void setMedia(vdBase::MediaContent media) override;
    bool finish() override;
    QString writeError() const override;

    int fileTotal() const { return m_fileTotal; }
    int rootFolders() const { return m_rootFolders; }
    int rootFiles() const { return m_rootFiles; }
    qint64 totalSize() const { return m_totalSize; }
    int driveType() const { return m_driveType; }
    const QString& label() const { return m_label; }
    const QString& serial() const { return m_serial; }
    // Starts reading, on a thread of the saver's, what a comparison with the stored disk whose
    // content file is at `storedPath` needs of it, so that it is read while the scan runs.
    void readStoredAhead(const QString& storedPath);
    // What readStoredAhead read, once it has (it waits); null when nothing was started.
    std::shared_ptr<StoredSide> takeStoredSide();
    // Where the file is; empty once taken.
    QString filePath() const { return m_file ? m_file->path() : QString(); }
    // The notes a comparison with a stored disk moves to this scan's items (see compareScan).
    MovedNotes& movedNotes() { return m_movedNotes; }
    // The file, committed once finish() succeeded; a failed one is handed over too, so that what
    // takes it can never mistake a failed scan for an empty one. Null once taken.
    std::unique_ptr<vdBase::ScanContentFile> takeFile();

    // File rows per batch handed to the writer, and the batches that may wait for it.
    static constexpr int batchFiles = 2048;
    static constexpr int queuedBatches = 8;

private:
    struct Batch
    {
        std::vector<vdBase::vdFileData> files;
        std::vector<vdBase::vdDetailData> details;
    };

    void flushFile();
    void handOver();
    void writeBatches();
    void stopWriter();

    std::unique_ptr<vdBase::ScanContentFile> m_file;
    std::vector<std::unique_ptr<FolderItem>> m_folders;
    FileItem m_pending;
    bool m_hasPending = false;
    int m_fileTotal = 0;
    int m_folderTotal = 0;
    qint32 m_rootFolders = 0;
    qint32 m_rootFiles = 0;
    qint64 m_totalSize = 0;
    qint32 m_driveType = 0;
    QString m_label;
    QString m_serial;
    qint32 m_currentFolder = -1;
    bool m_finished = false;
    Batch m_batch;
    MovedNotes m_movedNotes;
    std::unique_ptr<std::vector<vdBase::vdChecksumData>> m_checksums;
    std::unique_ptr<vdBase::ArchiveContent> m_archives;
    std::unique_ptr<vdBase::MediaContent> m_media;

    // Shared with the writer thread.
    std::mutex m_queueLock;
    std::condition_variable m_queueChanged;
    std::deque<Batch> m_queue;    // guarded by m_queueLock
    bool m_noMoreBatches = false; // guarded by m_queueLock
    bool m_writeFailed = false;   // guarded by m_queueLock
    std::thread m_writer;
    std::thread m_storedReader;
    std::shared_ptr<StoredSide> m_stored; // the reader's until it has been joined
};

} // namespace vdEngine
