/*
 * Runs engine read jobs on two single-thread pools and hands their results back as signals. A job
 * is created on the calling thread, executed on a pool, and its result is posted to this object's
 * thread by a queued call. The set of running reads and the preview epoch are touched only outside
 * the pool code, so they need no lock.
 */
#include "views/MediaLoader.h"

#include "engine/IEngine.h"
#include "uikit/AppCatalog.h"

#include <QPointer>
#include <QRunnable>

MediaLoader::MediaLoader(QObject* parent) : QObject(parent)
{
    m_rowsPool.setMaxThreadCount(1);
    m_previewPool.setMaxThreadCount(1);
}

MediaLoader::~MediaLoader()
{
    // Both queues are emptied before either wait, so no waiting job starts meanwhile. The waits
    // are needed because running jobs still use this object.
    m_previewPool.clear();
    m_rowsPool.clear();
    m_previewPool.waitForDone();
    m_rowsPool.waitForDone();
}

std::shared_ptr<const vdEngine::DiskMediaRows> MediaLoader::rowsOf(vdEngine::IDiskItem* disk)
{
    if (!disk || !engine)
        return nullptr;
    if (std::shared_ptr<const vdEngine::DiskMediaRows> rows = engine->mediaRowsOf(disk))
        return rows;
    // A second request during a read gets null too and relies on the signal of the first.
    if (m_readingRows.contains(disk))
        return nullptr;
    m_readingRows.insert(disk);
    vdEngine::IEngine::MediaRowsJob job = engine->mediaRowsJob(disk);
    // The rows read go to the GUI thread; the event dies with this object, which outlives the job.
    m_rowsPool.start([this, disk, job = std::move(job)] {
        std::shared_ptr<const vdEngine::DiskMediaRows> rows = job();
        QMetaObject::invokeMethod(
            this,
            [this, disk, rows] {
                // The mark is gone if forgetDisks took it away, and then the disk pointer must not
                // be passed on.
                if (!m_readingRows.remove(disk))
                    return; // forgotten meanwhile
                emit rowsReady(disk, rows);
            },
            Qt::QueuedConnection);
    });
    return nullptr;
}

void MediaLoader::readPreviews(vdEngine::IDiskItem* disk, std::vector<int> fileIds, int side)
{
    if (!disk || !engine || fileIds.empty())
        return;
    // The job is made from the ids before they are moved into the lambda below.
    vdEngine::IEngine::PreviewJob job = engine->previewJob(disk, fileIds);
    const quint64 epoch = m_previewEpoch;
    m_previewPool.start([this, disk, side, epoch, ids = std::move(fileIds), job = std::move(job)] {
        // Each id starts with a null image, so files without a usable preview are still answered.
        QHash<int, QImage> images;
        for (int id : ids)
            images.insert(id, QImage());
        for (const vdBase::vdPreviewData& preview : job()) {
            if (!images.contains(preview.fileId))
                continue;
            // Untrusted bytes: a JPEG that does not decode is no preview.
            QImage image = QImage::fromData(preview.jpeg, "JPEG");
            if (image.isNull())
                continue;
            // Images are only shrunk: with a side of 128, 512x256 becomes 128x64 while 100x80
            // stays as it is.
            if (image.width() > side || image.height() > side)
                image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            images.insert(preview.fileId, image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
        QMetaObject::invokeMethod(
            this,
            [this, disk, epoch, images = std::move(images)] {
                if (epoch == m_previewEpoch)
                    emit previewsReady(disk, images);
            },
            Qt::QueuedConnection);
    });
}

void MediaLoader::dropWaitingPreviews()
{
    // Clearing the pool removes only jobs not yet started. One already running carries the old
    // number, say 3 against 4 now, and its result is discarded on arrival.
    ++m_previewEpoch;
    m_previewPool.clear();
}

void MediaLoader::forgetDisks(const QList<vdEngine::IDiskItem*>& disks)
{
    for (vdEngine::IDiskItem* disk : disks)
        m_readingRows.remove(disk);
}
