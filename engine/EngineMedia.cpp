/*
 * Answers requests for a disk's media details and preview pictures, from rows a scan still holds
 * in memory or else from the disk's content file. A file is read only after m_lock is released,
 * using a record copied under it. mediaOf and mediaSummary read at once, while mediaRowsJob and
 * previewJob return closures that read when they are run. A whole table, once loaded, is kept in
 * the item's mediaRows and shared by later calls.
 */
#include "engine/Engine.h"
#include "engine/EngineLists.h"

#include <algorithm>
#include <mutex>

namespace vdEngine {

using engineLists::diskOf;

IEngine::MediaOfFile Engine::mediaOf(IDiskItem* disk, int fileId)
{
    MediaOfFile media;
    DiskItem* item = diskOf(disk);
    if (!item)
        return media;
    vdBase::vdDiskData record;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        // A scan not stored yet keeps its rows in memory, in file id order.
        if (item->media) {
            const std::vector<vdBase::vdMediaData>& rows = item->media->details;
            const auto row =
                std::lower_bound(rows.begin(), rows.end(), fileId,
                                 [](const vdBase::vdMediaData& r, int id) { return r.fileId < id; });
            // lower_bound stops at the first id not below fileId: with rows 3, 7, 9 and fileId 5
            // it lands on 7, so the id has to be compared as well. The end test comes first
            // because the end cannot be dereferenced.
            if (row == rows.end() || row->fileId != fileId)
                return media;
            media.state = MediaOfFile::State::Read;
            media.details = *row;
            for (const vdBase::vdPreviewData& preview : item->media->previews) {
                if (preview.fileId == fileId)
                    media.preview = preview.jpeg;
            }
            return media;
        }
        record = contentRecord(item);
    }
    switch (m_base.loadMediaOf(&record, fileId, &media.details)) {
    case vdBase::Base::MediaTables::Absent:
        return media;
    case vdBase::Base::MediaTables::Unreadable:
        media.state = MediaOfFile::State::Unreadable;
        return media;
    case vdBase::Base::MediaTables::Present:
        break;
    }
    media.state = MediaOfFile::State::Read;
    // A preview that cannot be loaded does not spoil the answer: the details stand, the state
    // stays Read and the preview is left empty.
    if (!m_base.loadPreview(&record, fileId, &media.preview))
        media.preview.clear();
    return media;
}

MediaSummary Engine::mediaSummary(IDiskItem* disk)
{
    MediaSummary summary;
    if (!isLive(disk))
        return summary;
    vdBase::vdDiskData record;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        record = contentRecord(diskOf(disk));
    }
    const vdBase::Base::MediaCounts counts = m_base.countMedia(&record);
    switch (counts.table) {
    case vdBase::Base::MediaTables::Absent:
        return summary;
    case vdBase::Base::MediaTables::Unreadable:
        summary.state = MediaSummary::State::Unreadable;
        return summary;
    case vdBase::Base::MediaTables::Present:
        break;
    }
    summary.state = MediaSummary::State::Read;
    summary.files = counts.files;
    summary.unreadable = counts.unreadable;
    summary.previewsKept = counts.previewTable;
    summary.previews = counts.previews;
    summary.previewBytes = counts.previewBytes;
    return summary;
}

} // namespace vdEngine

namespace vdEngine {

// Never reads the content file: null means that the disk is gone or that its rows are not loaded
// yet.
std::shared_ptr<const DiskMediaRows> Engine::mediaRowsOf(IDiskItem* disk)
{
    if (!isLive(disk))
        return nullptr;
    DiskItem* item = diskOf(disk);
    std::lock_guard<std::mutex> locker(m_lock);
    if (!item->mediaRows && item->media) {
        // A scan not stored yet: its rows are in memory already.
        item->mediaRows =
            std::make_shared<const DiskMediaRows>(DiskMediaRows::State::Read, item->media->details);
    }
    return item->mediaRows;
}

IEngine::MediaRowsJob Engine::mediaRowsJob(IDiskItem* disk)
{
    if (std::shared_ptr<const DiskMediaRows> known = mediaRowsOf(disk))
        return [known] { return known; };
    // Asked again because mediaRowsOf returns null for a dead disk as well as for an unread one;
    // the cast below needs a live disk.
    if (!isLive(disk))
        return [] { return std::make_shared<const DiskMediaRows>(); };
    DiskItem* item = diskOf(disk);
    // The disk stays allocated until the job is gone, even when it is deleted meanwhile.
    const quint64 ticket = holdRetired();
    // A shared_ptr holding null still runs its deleter, once, when the last copy of the job goes.
    // The deleter calls the engine, so the engine must outlive the job.
    std::shared_ptr<void> hold(nullptr, [this, ticket](void*) { releaseRetired(ticket); });
    return [this, item, hold]() -> std::shared_ptr<const DiskMediaRows> {
        vdBase::vdDiskData record;
        quint64 epoch = 0;
        {
            std::lock_guard<std::mutex> locker(m_lock);
            // Several jobs may be made before the first one runs; the later ones find its table
            // here.
            if (item->mediaRows)
                return item->mediaRows;
            if (item->removed)
                return std::make_shared<const DiskMediaRows>();
            // The name the file has now: the disk may have been renamed since the job was made.
            record = contentRecord(item);
            // Taken under the same lock as the record, so both describe the same content. If it
            // goes from 4 to 5 during the read, the test below fails and the old rows are not kept
            // in the item.
            epoch = item->contentEpoch;
        }
        std::vector<vdBase::vdMediaData> rows;
        DiskMediaRows::State state = DiskMediaRows::State::Read;
        switch (m_base.loadMedia(&record, &rows)) {
        case vdBase::Base::MediaTables::Absent:
            state = DiskMediaRows::State::None;
            break;
        case vdBase::Base::MediaTables::Unreadable:
            state = DiskMediaRows::State::Unreadable;
            break;
        case vdBase::Base::MediaTables::Present:
            break;
        }
        // Absent and unreadable tables are kept too, so the next call gets that answer without
        // opening the file.
        auto table = std::make_shared<const DiskMediaRows>(state, std::move(rows));
        std::lock_guard<std::mutex> locker(m_lock);
        if (item->mediaRows)
            return item->mediaRows; // another job was quicker
        // Rows of a content that was replaced while they were read answer nobody.
        if (!item->removed && item->contentEpoch == epoch)
            item->mediaRows = table;
        return table;
    };
}

IEngine::PreviewJob Engine::previewJob(IDiskItem* disk, std::vector<int> fileIds)
{
    if (!isLive(disk) || fileIds.empty())
        return [] { return std::vector<vdBase::vdPreviewData>(); };
    DiskItem* item = diskOf(disk);
    {
        std::lock_guard<std::mutex> locker(m_lock);
        // Copied now, because adding the disk to the catalogue drops these rows. The job then owns
        // all it needs and takes no ticket. Previews come in their stored order, and ids without
        // one are left out.
        if (item->media) {
            // A scan not stored yet: its previews are in memory.
            std::sort(fileIds.begin(), fileIds.end());
            std::vector<vdBase::vdPreviewData> found;
            for (const vdBase::vdPreviewData& preview : item->media->previews) {
                if (std::binary_search(fileIds.begin(), fileIds.end(), preview.fileId))
                    found.push_back(preview);
            }
            return [found = std::move(found)] { return found; };
        }
    }
    const quint64 ticket = holdRetired();
    std::shared_ptr<void> hold(nullptr, [this, ticket](void*) { releaseRetired(ticket); });
    std::vector<qint32> ids(fileIds.begin(), fileIds.end());
    return [this, item, hold, ids = std::move(ids)]() {
        std::vector<vdBase::vdPreviewData> found;
        vdBase::vdDiskData record;
        {
            std::lock_guard<std::mutex> locker(m_lock);
            // The ticket keeps the item allocated, not its content in the catalogue, so removal is
            // checked when the job runs.
            if (item->removed)
                return found;
            record = contentRecord(item);
        }
        // A failed read gives an empty list, never part of one.
        if (!m_base.loadPreviews(&record, ids, &found))
            found.clear();
        return found;
    };
}

} // namespace vdEngine
