#include "engine/Searcher.h"

namespace vdEngine {

Searcher::Searcher(Engine* engine) : m_engine(engine)
{
    qRegisterMetaType<vdEngine::IDiskItem*>("vdEngine::IDiskItem*");
    qRegisterMetaType<vdEngine::IViewItem*>("vdEngine::IViewItem*");
    // Queued to this object, which lives in the GUI thread: one queue keeps the order.
    connect(this, &Searcher::hitQueued, this, &Searcher::deliverHits, Qt::QueuedConnection);
    connect(this, &Searcher::stoppedFromWorker, this, &Searcher::relayStop, Qt::QueuedConnection);
    connect(this, &Searcher::finishedFromWorker, this, &Searcher::finishRun, Qt::QueuedConnection);
}

Searcher::~Searcher()
{
    cancel();
    wait();
    (void)m_active.load(); // pairs with the run's last store
}

void Searcher::reportHit(IDiskItem* disk, IViewItem* item, const QString& remark)
{
    {
        std::lock_guard<std::mutex> locker(m_hitsLock);
        m_hits.push_back({disk, item, remark});
    }
    emit foundFromWorker(disk, item, remark);
    postUnderLock(&Searcher::hitQueued);
}

void Searcher::deliverHits()
{
    m_engine->syncWithWorkers();
    std::deque<Hit> hits;
    {
        std::lock_guard<std::mutex> locker(m_hitsLock);
        hits.swap(m_hits);
    }
    for (const Hit& hit : hits) {
        if (!m_engine->isDiskRemoved(hit.disk))
            emit progressFromSearch(hit.disk, hit.item, hit.remark);
    }
}

void Searcher::postUnderLock(void (Searcher::*signal)())
{
    // Qt allocates the queued call's event here and the GUI thread frees it after the slot has
    // run; every slot takes this lock first, so ThreadSanitizer sees the event handed over.
    std::lock_guard<std::mutex> locker(m_hitsLock);
    emit(this->*signal)();
}

void Searcher::relayStop()
{
    // Pairs with postUnderLock.
    {
        std::lock_guard<std::mutex> locker(m_hitsLock);
    }
    emit stopFromSearch();
}

void Searcher::finishRun()
{
    // Pairs with postUnderLock.
    {
        std::lock_guard<std::mutex> locker(m_hitsLock);
    }
    // Every hit of the run was announced before its end, so all of them have been handed on and
    // nothing of the run reaches a retired item any more.
    if (!m_heldRuns.empty()) {
        m_engine->releaseRetired(m_heldRuns.front());
        m_heldRuns.pop_front();
        m_engine->freeRetired();
    }
    emit finishFromSearch();
}

void Searcher::setOptions(SearchOptions* options)
{
    if (m_active || !options)
        return;
    wait(); // a run that has ended may still be winding its thread down
    // A copy: the run never reads the caller's record.
    m_options = *options;
    m_matchText = m_options.caseSensitive ? m_options.text : m_options.text.toUpper();
}

void Searcher::prepareRun()
{
    if (m_active)
        return; // QThread::start does nothing on a running thread
    wait();
    m_walk = m_engine->takeWalk();
    m_heldRuns.push_back(m_engine->holdRetired());
    m_skipped = 0;
    m_cancel = false;
    m_active = true;
}

bool Searcher::stopIfCancelled()
{
    if (!m_cancel)
        return false;
    postUnderLock(&Searcher::stoppedFromWorker);
    return true;
}

void Searcher::run()
{
    for (const Engine::WalkStep& step : m_walk) {
        // Before each disk and each group, as the walk comes to it.
        if (stopIfCancelled())
            break;
        if (step.disk && !searchDisk(step))
            break;
    }
    m_cancel = false;
    // Before the report: whoever hears of the end may start the next search at once.
    m_active = false;
    postUnderLock(&Searcher::finishedFromWorker);
}

bool Searcher::contains(const QString& candidate) const
{
    if (m_options.caseSensitive)
        return candidate.contains(m_matchText);
    // Most names are plain ASCII: upper-case those into a reused buffer instead of a fresh string
    // per row. Anything else goes through Qt's full case mapping.
    const qsizetype length = candidate.size();
    m_upper.resize(length);
    QChar* out = m_upper.data();
    const QChar* in = candidate.constData();
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = in[i].unicode();
        if (c >= 0x80)
            return candidate.toUpper().contains(m_matchText);
        out[i] = QChar(c >= 'a' && c <= 'z' ? char16_t(c - ('a' - 'A')) : c);
    }
    return m_upper.contains(m_matchText);
}

bool Searcher::searchDisk(const Engine::WalkStep& step)
{
    DiskItem* disk = step.disk;
    int filesCount = 0;
    const Engine::ContentOpen opened = m_engine->openSearchContent(disk, &filesCount);
    if (opened == Engine::ContentOpen::Removed)
        return true; // deleted since the walk was taken
    if (opened == Engine::ContentOpen::Unusable) {
        // The content file is missing or damaged: only the disk's catalogue record is searched.
        ++m_skipped;
        if (!m_options.noDisks)
            matchDisk(step);
        return !stopIfCancelled();
    }
    vdBase::Base& base = m_engine->base();
    bool goOn = true;
    m_foundOnDisk.clear();

    if (!m_options.noDisks) {
        matchDisk(step);
        goOn = !stopIfCancelled();
    }
    if (goOn && !m_options.noFiles) {
        m_detailRemarks = QVector<QString>(qMax(0, filesCount));
        base.runDetailSearch([this](const vdBase::vdDetailData* detail) { return matchDetail(detail); });
        base.runFileSearch([this, disk](const vdBase::vdFileData* file) { return matchFile(disk, file); },
                           [this](const vdBase::vdFileData* file) { return fileRemark(file).has_value(); });
        m_detailRemarks = QVector<QString>();
        goOn = !stopIfCancelled();
    }
    if (goOn && !m_options.noFolders) {
        base.runFolderSearch(
            [this, disk](const vdBase::vdFolderData* folder) { return matchFolder(disk, folder); },
            [this](const vdBase::vdFolderData* folder) { return folderRemark(folder).has_value(); });
        goOn = !stopIfCancelled();
    }
    base.closeSearchContent();
    return goOn;
}

bool Searcher::matchDisk(const Engine::WalkStep& step)
{
    QString remark;
    if (contains(step.name))
        remark = step.name;
    else if (!step.note.isEmpty() && contains(step.note))
        remark = step.note;
    else
        return false;
    if (!m_engine->isDiskAlive(step.disk))
        return false;
    reportHit(step.disk, nullptr, remark);
    return true;
}

bool Searcher::matchDetail(const vdBase::vdDetailData* detail)
{
    if (!contains(detail->text))
        return false;
    // A detail naming a file outside the disk's count is damage; it has nowhere to go.
    if (detail->fileId >= 0 && detail->fileId < m_detailRemarks.size())
        m_detailRemarks[detail->fileId] = detail->text;
    return true;
}

std::optional<QString> Searcher::fileRemark(const vdBase::vdFileData* file) const
{
    if (contains(file->name))
        return file->name;
    if (!file->note.isEmpty()) {
        // A note, when there is one, speaks for the file instead of its details.
        if (!contains(file->note))
            return std::nullopt;
        return file->note;
    }
    if (file->id >= 0 && file->id < m_detailRemarks.size() && !m_detailRemarks.at(file->id).isEmpty())
        return m_detailRemarks.at(file->id);
    return std::nullopt;
}

std::optional<QString> Searcher::folderRemark(const vdBase::vdFolderData* folder) const
{
    if (contains(folder->name))
        return folder->name;
    if (!folder->note.isEmpty() && contains(folder->note))
        return folder->note;
    return std::nullopt;
}

bool Searcher::matchFile(DiskItem* disk, const vdBase::vdFileData* file)
{
    const std::optional<QString> remark = fileRemark(file);
    if (!remark)
        return false;
    FileItem* item = m_engine->placeFoundFile(disk, *file);
    // A second row of an id (a damaged file) is the same item: found once.
    if (!item || !m_foundOnDisk.insert(item).second)
        return false;
    reportHit(disk, item, *remark);
    return true;
}

bool Searcher::matchFolder(DiskItem* disk, const vdBase::vdFolderData* folder)
{
    const std::optional<QString> remark = folderRemark(folder);
    if (!remark)
        return false;
    FolderItem* item = m_engine->placeFoundFolder(disk, *folder);
    if (!item || !m_foundOnDisk.insert(item).second)
        return false;
    reportHit(disk, item, *remark);
    return true;
}

} // namespace vdEngine
