#pragma once

#include "engine/DiskMediaRows.h"
#include "engine/IDiskItem.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QThreadPool>

#include <memory>
#include <vector>

// Reads the media details and previews of disks away from the GUI thread, for the pages that show
// them: each read is one query on the disk's content file (see IEngine::mediaRowsJob and
// previewJob), and previews are decoded and scaled there too. Results come back on the GUI thread
// as signals; a disk whose rows the engine keeps already answers at once.
//
// Threads: GUI thread only; its jobs run on pools of its own, which its destruction empties and
// waits for, so that no job outlives it (nor the engine it reads through).
class MediaLoader : public QObject
{
    Q_OBJECT

public:
    explicit MediaLoader(QObject* parent = nullptr);
    ~MediaLoader() override;

    // The disk's rows when the engine has them; else null, and a read starts (once per disk at a
    // time) whose end emits rowsReady.
    std::shared_ptr<const vdEngine::DiskMediaRows> rowsOf(vdEngine::IDiskItem* disk);
    bool isReadingRows(vdEngine::IDiskItem* disk) const { return m_readingRows.contains(disk); }
    // Reads the previews of these files of the disk and scales each to fit a square of `side`
    // pixels; previewsReady tells every file asked for, a null image for one without a preview.
    void readPreviews(vdEngine::IDiskItem* disk, std::vector<int> fileIds, int side);
    // Drops the preview reads that have not started (the page shows another level).
    void dropWaitingPreviews();
    // Drops everything waiting and forgets the reads of these disks (they were deleted).
    void forgetDisks(const QList<vdEngine::IDiskItem*>& disks);

signals:
    void rowsReady(vdEngine::IDiskItem* disk, std::shared_ptr<const vdEngine::DiskMediaRows> rows);
    void previewsReady(vdEngine::IDiskItem* disk, const QHash<int, QImage>& images);

private:
    // One read at a time on each: the reads share the disk, and the newest request matters most.
    QThreadPool m_rowsPool;
    QThreadPool m_previewPool;
    QSet<vdEngine::IDiskItem*> m_readingRows;
    // Raised by dropWaitingPreviews: a read begun before it reports nothing.
    quint64 m_previewEpoch = 0;
};
