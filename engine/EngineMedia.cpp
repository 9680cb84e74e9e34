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
