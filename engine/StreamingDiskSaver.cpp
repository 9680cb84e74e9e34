/*
 * Takes a scan's items one at a time and writes their rows to a content file from two threads in
 * turn. A new file stays in m_pending, where the caller fills it in, until the next newFile,
 * newFolder, setCurrentFolder or finish flushes it: its size goes up the tree and its row into
 * m_batch. Full batches pass through m_queue to writeBatches on the writer thread. finish() drains
 * the queue and joins the writer before it appends the folders and the extra tables itself, so the
 * two never use m_file at once.
 */
#include "engine/StreamingDiskSaver.h"

#include <malloc.h>

namespace vdEngine {

StreamingDiskSaver::StreamingDiskSaver(const QString& basePath)
    : m_file(std::make_unique<vdBase::ScanContentFile>(basePath))
{
    if (m_file->failed())
        m_writeFailed = true; // nothing waits for a writer that never ran
    else
        m_writer = std::thread([this] { writeBatches(); });
}

StreamingDiskSaver::~StreamingDiskSaver()
{
    // A cancelled scan: the writer drops what waits, and the file goes with the object.
    {
        std::lock_guard<std::mutex> locker(m_queueLock);
        m_queue.clear();
        m_writeFailed = true;
    }
    stopWriter();
    if (m_storedReader.joinable())
        m_storedReader.join();
}

void StreamingDiskSaver::readStoredAhead(const QString& storedPath)
{
    if (m_storedReader.joinable())
        return;
    m_storedReader = std::thread([this, storedPath] { m_stored = readStoredSide(storedPath); });
}

std::shared_ptr<StoredSide> StreamingDiskSaver::takeStoredSide()
{
    // The reader sets m_stored without a lock; the join is what makes it readable here. A second
    // call returns null.
    if (m_storedReader.joinable())
        m_storedReader.join();
    return std::move(m_stored);
}

void StreamingDiskSaver::stopWriter()
{
    {
        // Set under the lock, so the writer can't miss it between testing its condition and going
        // to sleep.
        std::lock_guard<std::mutex> locker(m_queueLock);
        m_noMoreBatches = true;
    }
    m_queueChanged.notify_all();
    if (m_writer.joinable())
        m_writer.join();
}

void StreamingDiskSaver::setCurrentFolder(int index)
{
    flushFile();
    m_currentFolder = index;
}

IFolderItem* StreamingDiskSaver::newFolder()
{
    flushFile();
    auto item = std::make_unique<FolderItem>();
    item->vdFolderData::parentId = m_currentFolder;
    // The id is the folder's index in m_folders, which folderAt and the walk in flushFile rely on.
    item->vdFolderData::id = int(m_folders.size());
    item->loaded = true;
    if (m_currentFolder == -1) {
        ++m_rootFolders;
    } else if (auto* parent = static_cast<FolderItem*>(folderAt(m_currentFolder))) {
        // Only the first child sets the start of the range, so a folder's sub-folders must be
        // created one after another, with no other folder's in between. The same holds for files
        // in newFile.
        if (++parent->vdFolderData::foldersCount == 1)
            parent->firstFolder = item->vdFolderData::id;
    }
    m_folders.push_back(std::move(item));
    return m_folders.back().get();
}

IFolderItem* StreamingDiskSaver::folderAt(int index) const
{
    if (index < 0 || size_t(index) >= m_folders.size())
        return nullptr;
    return m_folders[size_t(index)].get();
}

IFileItem* StreamingDiskSaver::newFile()
{
    flushFile();
    // The one pending item is reused, so a pointer from an earlier newFile now refers to the new
    // file.
    static_cast<vdBase::vdFileData&>(m_pending) = vdBase::vdFileData();
    m_pending.details = DetailList();
    m_pending.vdFileData::parentId = m_currentFolder;
    m_pending.vdFileData::id = m_fileTotal++;
    if (m_currentFolder == -1) {
        ++m_rootFiles;
    } else if (auto* parent = static_cast<FolderItem*>(folderAt(m_currentFolder))) {
        if (++parent->vdFolderData::filesCount == 1)
            parent->firstFile = m_pending.vdFileData::id;
    }
    m_hasPending = true;
    return &m_pending;
}

IFileItem* StreamingDiskSaver::fileAt(int index) const
{
    if (!m_hasPending || index != m_pending.vdFileData::id)
        return nullptr;
    return const_cast<FileItem*>(&m_pending);
}

void StreamingDiskSaver::addDetail(const vdBase::vdDetailData& detail)
{
    // Details must come before the call that flushes their file; later ones are ignored.
    if (!m_hasPending || detail.fileId != m_pending.vdFileData::id)
        return;
    m_pending.details.append(detail);
    m_pending.detailCount = int(m_pending.details.size());
}

// The size is added here and not in newFile because the caller sets it through the returned
// pointer.
void StreamingDiskSaver::flushFile()
{
    if (!m_hasPending)
        return;
    m_hasPending = false;
    const qint64 size = m_pending.vdFileData::size;
    m_totalSize += size;
    // Up the tree; the parents were all created before the file.
    const int folderCount = int(m_folders.size());
    // A file of 10 bytes in folder 2, whose parent is folder 0, adds 10 to both; the root's -1
    // ends the walk.
    for (int parent = m_pending.vdFileData::parentId; parent >= 0 && parent < folderCount;) {
        FolderItem* folder = m_folders[size_t(parent)].get();
        folder->vdFolderData::size += size;
        parent = folder->vdFolderData::parentId;
    }
    m_batch.files.push_back(m_pending);
    for (const vdBase::vdDetailData& detail : m_pending.details)
        m_batch.details.push_back(detail);
    if (int(m_batch.files.size()) >= batchFiles)
        handOver();
}

void StreamingDiskSaver::handOver()
{
    if (m_batch.files.empty() && m_batch.details.empty())
        return;
    std::unique_lock<std::mutex> locker(m_queueLock);
    // Blocks the scan while 8 batches (up to 16384 file rows) wait. A failed writer also ends the
    // wait, and the batch is then dropped.
    m_queueChanged.wait(locker, [this] { return int(m_queue.size()) < queuedBatches || m_writeFailed; });
    if (!m_writeFailed)
        m_queue.push_back(std::move(m_batch));
    locker.unlock();
    m_queueChanged.notify_all();
    // A moved-from batch has no guaranteed content, and after a failure the rows are still in it,
    // so start from an empty one.
    m_batch = Batch();
    m_batch.files.reserve(batchFiles);
}

void StreamingDiskSaver::writeBatches()
{
    for (;;) {
        Batch batch;
        {
            std::unique_lock<std::mutex> locker(m_queueLock);
            m_queueChanged.wait(locker, [this] { return !m_queue.empty() || m_noMoreBatches; });
            // The queue is tested, not the flag, so batches still waiting are written before the
            // thread ends.
            if (m_queue.empty())
                return;
            batch = std::move(m_queue.front());
            m_queue.pop_front();
        }
        m_queueChanged.notify_all();
        bool ok = true;
        // The rows are written without the lock, so the scan can go on queueing. After the first
        // failure `ok` skips the rest.
        for (const vdBase::vdFileData& file : batch.files)
            ok = ok && m_file->appendFile(file);
        for (const vdBase::vdDetailData& detail : batch.details)
            ok = ok && m_file->appendDetail(detail);
        if (!ok) {
            {
                std::lock_guard<std::mutex> locker(m_queueLock);
                // Without this flag a scan waiting on a full queue would never wake, as nothing
                // empties it any more.
                m_writeFailed = true;
                m_queue.clear();
            }
            m_queueChanged.notify_all();
            return;
        }
    }
}

void StreamingDiskSaver::setChecksums(std::vector<vdBase::vdChecksumData> rows)
{
    // Being set is what counts: an empty list still makes finish() add the checksum table.
    m_checksums = std::make_unique<std::vector<vdBase::vdChecksumData>>(std::move(rows));
}

void StreamingDiskSaver::setArchives(vdBase::ArchiveContent archives)
{
    m_archives = std::make_unique<vdBase::ArchiveContent>(std::move(archives));
}

void StreamingDiskSaver::setMedia(vdBase::MediaContent media)
{
    m_media = std::make_unique<vdBase::MediaContent>(std::move(media));
}

bool StreamingDiskSaver::finish()
{
    // A repeated call writes nothing and reports the first outcome. It needs m_file, so it must
    // come before takeFile.
    if (m_finished)
        return !m_file->failed() && m_file->isCommitted();
    m_finished = true;
    // The order matters: the last file completes the folder sizes and the batch, the partly filled
    // batch is queued, and the join leaves m_file to this thread.
    flushFile();
    handOver();
    stopWriter();
    bool ok = !m_file->failed();
    for (size_t i = 0; ok && i < m_folders.size(); ++i)
        ok = m_file->appendFolder(*m_folders[i]);
    // In the same transaction as the rows they belong to: the file is committed with all of them
    // or with none.
    if (ok && m_checksums) {
        ok = m_file->addChecksumTable();
        for (size_t i = 0; ok && i < m_checksums->size(); ++i)
            ok = m_file->appendChecksum((*m_checksums)[i]);
        m_checksums.reset();
    }
    if (ok && m_archives) {
        ok = m_file->appendArchives(*m_archives);
        m_archives.reset();
    }
    if (ok && m_media) {
        ok = m_file->appendMedia(*m_media);
        m_media.reset();
    }
    // The folders were only kept for their rows.
    m_folderTotal = int(m_folders.size());
    // Pointers from newFolder and folderAt are invalid from here on, and folderTotal() answers
    // from m_folderTotal.
    m_folders.clear();
    m_folders.shrink_to_fit();
    // The items were freed in the heaps of the scan's threads, which keep their pages: they go
    // back to the system before what follows (an update's comparison) needs memory of its own.
    malloc_trim(0);
    return ok && m_file->commit();
}

QString StreamingDiskSaver::writeError() const
{
    return m_file ? m_file->error() : QString();
}

std::unique_ptr<vdBase::ScanContentFile> StreamingDiskSaver::takeFile()
{
    // Afterwards filePath() and writeError() return empty strings.
    return std::move(m_file);
}

} // namespace vdEngine
