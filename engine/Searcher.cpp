#include "engine/Searcher.h"

#include "storage/MediaRows.h"

#include <condition_variable>
#include <thread>

namespace vdEngine {

namespace {

// The kind of an archive entry that is a folder (vdArchiveEntryData::kind); any other is a file.
constexpr qint32 entryFolderKind = 1;

} // namespace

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

void Searcher::reportHit(IDiskItem* disk, IViewItem* item, const QString& remark,
                         const vdBase::vdArchiveEntryData* entry)
{
    if (m_lineSink && entry) {
        emit foundFromWorker(disk, item, remark);
        // Split by the name's length: an entry's name may hold a "/" of its own.
        const QByteArray path = m_engine->itemPath(disk, item).toUtf8();
        const QByteArray name = entry->name.toUtf8();
        const qsizetype folder = path.endsWith(name) ? path.size() - name.size() : path.size();
        const QByteArray text = remark.toUtf8();
        reportLine(disk, entry->kind == entryFolderKind ? IViewItem::FolderType : IViewItem::FileType,
                   std::string_view(path.constData(), size_t(folder)),
                   std::string_view(path.constData() + folder, size_t(path.size() - folder)), entry->size,
                   std::string_view(text.constData(), size_t(text.size())), true);
        return;
    }
    if (m_lineSink) {
        emit foundFromWorker(disk, item, remark);
        int type = IViewItem::DiskType;
        qint64 size = 0;
        QByteArray path;
        if (item) {
            type = item->type();
            size = type == IViewItem::FileType ? static_cast<IFileItem*>(item)->size()
                                               : static_cast<IFolderItem*>(item)->size();
            path = m_engine->itemPath(disk, item).toUtf8();
        } else if (const auto facts = m_diskFacts.find(static_cast<DiskItem*>(disk));
                   facts != m_diskFacts.end()) {
            size = facts->second.size;
        }
        const QByteArray text = remark.toUtf8();
        reportLine(disk, type, std::string_view(path.constData(), size_t(path.size())), std::string_view(),
                   size, std::string_view(text.constData(), size_t(text.size())));
        return;
    }
    bool announce = false;
    {
        std::lock_guard<std::mutex> locker(m_hitsLock);
        m_hits.push_back({disk, item, remark});
        // One announcement carries every hit queued until the GUI thread takes them: a call per
        // hit costs the search thread a wake-up of the GUI thread and both of them the lock,
        // hundreds of thousands of times in a search that finds most rows.
        announce = !m_hitsAnnounced;
        m_hitsAnnounced = true;
    }
    emit foundFromWorker(disk, item, remark);
    if (announce)
        postUnderLock(&Searcher::hitQueued);
}

void Searcher::deliverHits()
{
    m_engine->syncWithWorkers();
    std::deque<Hit> hits;
    {
        std::lock_guard<std::mutex> locker(m_hitsLock);
        hits.swap(m_hits);
        m_hitsAnnounced = false;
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
    m_matcher = SearchMatcher(m_options);
}

void Searcher::setLineSink(LineSink sink)
{
    if (m_active)
        return;
    wait();
    m_lineSink = std::move(sink);
}

void Searcher::setIndexed(bool indexed)
{
    if (m_active)
        return;
    wait();
    m_indexed = indexed;
}

void Searcher::prepareRun()
{
    if (m_active)
        return; // QThread::start does nothing on a running thread
    wait();
    m_walk = m_engine->takeWalk();
    m_diskFacts.clear();
    std::vector<Engine::WalkStep> kept;
    kept.reserve(m_walk.size());
    for (Engine::WalkStep& step : m_walk) {
        if (step.disk && !inPlace(step.disk))
            continue;
        if (step.disk)
            m_diskFacts[step.disk] = {step.disk->size(), step.disk->dateModify()};
        kept.push_back(std::move(step));
    }
    m_walk = std::move(kept);
    m_heldRuns.push_back(m_engine->holdRetired());
    m_entryHolders.clear();
    m_skipped = 0;
    m_printedFromIndex = 0;
    m_cancel = false;
    m_active = true;
}

bool Searcher::inPlace(DiskItem* disk)
{
    if (!m_options.diskName.isEmpty() && disk->name() != m_options.diskName)
        return false;
    if (m_options.groupPath.isEmpty())
        return true;
    // The names from the top; a damaged catalogue may loop, so the climb stops at the tree's size.
    QStringList names;
    for (IGroupItem* group = m_engine->diskParent(disk); group && names.size() <= 4096;
         group = m_engine->groupParent(group))
        names.prepend(group->name());
    return names.size() >= m_options.groupPath.size() &&
           names.mid(0, m_options.groupPath.size()) == m_options.groupPath;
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
    if (m_indexed && IndexQuery::canAnswer(m_options))
        runIndexed();
    else
        runWalk();
    m_cancel = false;
    // Before the report: whoever hears of the end may start the next search at once.
    m_active = false;
    postUnderLock(&Searcher::finishedFromWorker);
}

void Searcher::runWalk()
{
    for (const Engine::WalkStep& step : m_walk) {
        // Before each disk and each group, as the walk comes to it.
        if (stopIfCancelled())
            break;
        if (step.disk && !searchDisk(step))
            break;
    }
}

void Searcher::runIndexed()
{
    const IndexQuery query(m_options, m_matcher);
    m_upperText = query.upper;
    const size_t count = m_walk.size();
    std::vector<Prepared> prepared(count);
    // Guarded by `lock`: which steps are prepared. The helpers take the steps in walk order, so
    // the disk the search thread needs next is the one they finish first.
    std::mutex lock;
    std::condition_variable preparedOne;
    std::vector<char> ready(count, 0);
    std::atomic<size_t> next{0};
    std::atomic_bool over{false};
    auto prepareNext = [&]() -> bool {
        const size_t i = next++;
        if (i >= count)
            return false;
        Prepared result;
        if (m_walk[i].disk)
            result = prepareDisk(m_walk[i], query);
        {
            std::lock_guard<std::mutex> locker(lock);
            prepared[i] = std::move(result);
            ready[i] = 1;
        }
        preparedOne.notify_all();
        return true;
    };
    // A cancelled search takes no further disk; the search thread prepares what it still needs.
    auto help = [&] {
        while (!over && !m_cancel && prepareNext()) {
        }
    };
    std::vector<std::thread> helpers;
    const int cores = qMax(1, QThread::idealThreadCount());
    for (int h = 0; h < cores - 1 && size_t(h) < count; ++h)
        helpers.emplace_back(help);

    for (size_t i = 0; i < count; ++i) {
        const Engine::WalkStep& step = m_walk[i];
        // Before each disk and each group, as the walk comes to it.
        if (stopIfCancelled())
            break;
        if (!step.disk)
            continue;
        std::unique_lock<std::mutex> locker(lock);
        while (!ready[i]) {
            locker.unlock();
            const bool took = prepareNext();
            locker.lock();
            if (!took)
                preparedOne.wait(locker, [&] { return ready[i] != 0; });
        }
        const Prepared found = std::move(prepared[i]);
        locker.unlock();
        if (!searchCandidates(step, found))
            break;
    }
    over = true;
    for (std::thread& helper : helpers)
        helper.join();
    // What was read from content files goes to the index file for the next start or command.
    m_engine->searchIndex().save();
}

Searcher::Prepared Searcher::prepareDisk(const Engine::WalkStep& step, const IndexQuery& query)
{
    Prepared result;
    SearchIndex& index = m_engine->searchIndex();
    // A file the index knows to be sound, with no candidates, is done without a look into it:
    // its record alone may still match. The file's stamp is taken once for the three questions.
    std::shared_ptr<const DiskTexts> texts;
    if (const std::optional<QString> path = m_engine->contentPathOf(step.disk); path && !path->isEmpty()) {
        const FileStamp stamp = stampOf(*path);
        if (index.vouchesFor(*path, stamp)) {
            if (!index.mayHold(*path, stamp, query)) {
                result.state = m_engine->isDiskAlive(step.disk) ? Prepared::Found : Prepared::Removed;
                return result;
            }
            texts = index.texts(step.disk, *path, stamp);
            if (texts) {
                findCandidates(*texts, query, &result);
                if (result.candidates.empty()) {
                    result.state = m_engine->isDiskAlive(step.disk) ? Prepared::Found : Prepared::Removed;
                    return result;
                }
            }
        }
    }
    // The first look into a file (kept for later runs) says whether it can be searched at all,
    // as the walk's own opening does.
    const Engine::ContentOpen usable = m_engine->lookIntoContent(step.disk);
    if (usable != Engine::ContentOpen::Opened) {
        result.state = usable == Engine::ContentOpen::Removed ? Prepared::Removed : Prepared::Skipped;
        return result;
    }
    const bool searched = texts != nullptr;
    if (!texts) {
        const std::optional<QString> path = m_engine->contentPathOf(step.disk);
        if (!path) {
            result.state = Prepared::Removed;
            return result;
        }
        texts = path->isEmpty() ? nullptr : index.texts(step.disk, *path);
    }
    // Deleted meanwhile: the engine may have dropped the disk's texts before they were stored.
    if (!m_engine->isDiskAlive(step.disk)) {
        index.forget(step.disk);
        result.state = Prepared::Removed;
        return result;
    }
    if (!texts)
        return result; // the walk reads what it can of the file, as it always has
    result.state = Prepared::Found;
    if (!searched)
        findCandidates(*texts, query, &result);
    // The listing is unpacked here, on a helper thread, for a disk that has candidates.
    if (m_lineSink && !result.candidates.empty() && !m_matcher.datesFiltered() &&
        !m_matcher.mediaFiltered()) {
        result.listing = index.listing(step.disk, texts->stamp);
        result.texts = texts;
    }
    return result;
}

bool Searcher::searchCandidates(const Engine::WalkStep& step, const Prepared& prepared)
{
    if (m_lineSink)
        m_lineDiskName = step.name.toStdString();
    if (prepared.state == Prepared::Walk)
        return searchDisk(step);
    if (prepared.state == Prepared::Removed)
        return true;
    if (prepared.state == Prepared::Skipped)
        return skipDisk(step);
    if (prepared.listing) {
        if (const std::optional<bool> printed = printCandidates(step, prepared))
            return *printed;
    }
    DiskItem* disk = step.disk;
    const IndexCandidates& found = prepared.candidates;
    // The content file is opened only for a disk with candidates; the others just need to be
    // alive for their record to match.
    const bool open = !found.empty();
    int filesCount = 0;
    bool goOn = true;
    if (open ? !openDisk(step, &filesCount, &goOn) : !m_engine->isDiskAlive(disk))
        return goOn;
    vdBase::Base& base = m_engine->base();
    m_foundOnDisk.clear();

    if (!m_options.noDisks) {
        matchDisk(step);
        goOn = !stopIfCancelled();
    }
    if (goOn && !m_options.noFiles) {
        if (!found.fileRowids.empty()) {
            m_detailRemarks = QVector<QString>(qMax(0, filesCount));
            for (const auto& [fileId, text] : found.details) {
                if (fileId >= 0 && fileId < m_detailRemarks.size())
                    m_detailRemarks[fileId] = text;
            }
            // The index gave the details' remarks, media texts among them.
            if (m_matcher.mediaFiltered())
                readMedia(disk, false);
            base.fetchFileRows(found.fileRowids, [this, disk](const vdBase::vdFileData* file) {
                return matchFile(disk, file);
            });
            m_detailRemarks = QVector<QString>();
            m_mediaRows = DiskMediaRows();
        }
        goOn = !stopIfCancelled();
    }
    if (goOn && !m_options.noFolders) {
        if (!found.folderRowids.empty())
            base.fetchFolderRows(found.folderRowids, [this, disk](const vdBase::vdFolderData* folder) {
                return matchFolder(disk, folder);
            });
        goOn = !stopIfCancelled();
    }
    if (goOn && (!m_options.noFiles || !m_options.noFolders)) {
        if (!found.entryIds.empty())
            searchEntries(disk, &found.entryIds);
        goOn = !stopIfCancelled();
    }
    if (open)
        base.closeSearchContent();
    return goOn;
}

bool Searcher::searchDisk(const Engine::WalkStep& step)
{
    if (m_lineSink)
        m_lineDiskName = step.name.toStdString();
    DiskItem* disk = step.disk;
    int filesCount = 0;
    bool goOn = true;
    if (!openDisk(step, &filesCount, &goOn))
        return goOn;
    vdBase::Base& base = m_engine->base();
    m_foundOnDisk.clear();

    if (!m_options.noDisks) {
        matchDisk(step);
        goOn = !stopIfCancelled();
    }
    if (goOn && !m_options.noFiles) {
        m_detailRemarks = QVector<QString>(qMax(0, filesCount));
        // A pattern looks at names only.
        if (m_matcher.plain())
            base.runDetailSearch([this](const vdBase::vdDetailData* detail) { return matchDetail(detail); });
        // The media details' texts come after the version details, as the index holds them.
        if (m_matcher.plain() || m_matcher.mediaFiltered())
            readMedia(disk, m_matcher.plain());
        base.runFileSearch([this, disk](const vdBase::vdFileData* file) { return matchFile(disk, file); },
                           [this](const vdBase::vdFileData* file) { return fileRemark(file).has_value(); });
        m_detailRemarks = QVector<QString>();
        m_mediaRows = DiskMediaRows();
        goOn = !stopIfCancelled();
    }
    if (goOn && !m_options.noFolders) {
        base.runFolderSearch(
            [this, disk](const vdBase::vdFolderData* folder) { return matchFolder(disk, folder); },
            [this](const vdBase::vdFolderData* folder) { return folderRemark(folder).has_value(); });
        goOn = !stopIfCancelled();
    }
    if (goOn && (!m_options.noFiles || !m_options.noFolders)) {
        searchEntries(disk, nullptr);
        goOn = !stopIfCancelled();
    }
    base.closeSearchContent();
    return goOn;
}

bool Searcher::openDisk(const Engine::WalkStep& step, int* filesCount, bool* goOn)
{
    const Engine::ContentOpen opened = m_engine->openSearchContent(step.disk, filesCount);
    if (opened == Engine::ContentOpen::Opened)
        return true;
    // Deleted since the walk was taken: nothing to do; missing or damaged: skipped and counted.
    *goOn = opened == Engine::ContentOpen::Removed || skipDisk(step);
    return false;
}

bool Searcher::skipDisk(const Engine::WalkStep& step)
{
    // The content file is missing or damaged: only the disk's catalogue record is searched.
    ++m_skipped;
    if (!m_options.noDisks)
        matchDisk(step);
    return !stopIfCancelled();
}

bool Searcher::matchDisk(const Engine::WalkStep& step)
{
    if (!m_options.extensions.isEmpty() || m_matcher.mediaFiltered())
        return false; // a disk has no extension and no media details
    QString remark;
    if (m_matcher.nameMatches(step.name))
        remark = step.name;
    else if (m_matcher.remarkMatches(step.note))
        remark = step.note;
    else
        return false;
    const auto facts = m_diskFacts.find(step.disk);
    if (facts == m_diskFacts.end() || !m_matcher.keeps(facts->second.size, step.note, nullptr) ||
        !m_matcher.keepsDate(facts->second.modified))
        return false;
    if (!m_engine->isDiskAlive(step.disk))
        return false;
    reportHit(step.disk, nullptr, remark);
    return true;
}

bool Searcher::matchDetail(const vdBase::vdDetailData* detail)
{
    if (!m_matcher.contains(detail->text))
        return false;
    // A detail naming a file outside the disk's count is damage; it has nowhere to go.
    if (detail->fileId >= 0 && detail->fileId < m_detailRemarks.size())
        m_detailRemarks[detail->fileId] = detail->text;
    return true;
}

void Searcher::readMedia(DiskItem* disk, bool remarks)
{
    // A media table that cannot be read is searched as none, as the index does without it.
    std::vector<vdBase::vdMediaData> rows;
    if (!m_engine->loadMediaRowsOf(disk, &rows)) {
        m_mediaRows = DiskMediaRows();
        return;
    }
    // Every row speaks, a second one of a file id too, as the index holds them.
    for (const vdBase::vdMediaData& row : rows) {
        if (!remarks)
            break;
        if (row.fileId < 0 || row.fileId >= m_detailRemarks.size())
            continue; // damage: a row naming a file outside the disk's count has nowhere to go
        for (const QString* text : vdBase::MediaRows::searchTexts(row)) {
            if (!text->isEmpty() && m_matcher.contains(*text))
                m_detailRemarks[row.fileId] = *text;
        }
    }
    m_mediaRows = DiskMediaRows(DiskMediaRows::State::Read, std::move(rows));
}

std::optional<QString> Searcher::fileRemark(const vdBase::vdFileData* file) const
{
    if (!m_matcher.keeps(file->size, file->note, &file->name))
        return std::nullopt;
    if (m_matcher.mediaFiltered() && !m_matcher.keepsMedia(m_mediaRows.find(file->id)))
        return std::nullopt;
    if (m_matcher.nameMatches(file->name))
        return file->name;
    if (!m_matcher.plain())
        return std::nullopt;
    if (!file->note.isEmpty()) {
        // A note, when there is one, speaks for the file instead of its details.
        if (!m_matcher.contains(file->note))
            return std::nullopt;
        return file->note;
    }
    if (file->id >= 0 && file->id < m_detailRemarks.size() && !m_detailRemarks.at(file->id).isEmpty())
        return m_detailRemarks.at(file->id);
    return std::nullopt;
}

std::optional<QString> Searcher::folderRemark(const vdBase::vdFolderData* folder) const
{
    if (m_matcher.mediaFiltered())
        return std::nullopt; // only files have media details
    if (!m_matcher.keeps(folder->size, folder->note, nullptr))
        return std::nullopt;
    if (m_matcher.nameMatches(folder->name))
        return folder->name;
    if (m_matcher.remarkMatches(folder->note))
        return folder->note;
    return std::nullopt;
}

bool Searcher::matchFile(DiskItem* disk, const vdBase::vdFileData* file)
{
    const std::optional<QString> remark = fileRemark(file);
    if (!remark || !m_matcher.keepsDate(file->dateModify))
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
    if (!remark || !m_matcher.keepsDate(folder->dateModify))
        return false;
    FolderItem* item = m_engine->placeFoundFolder(disk, *folder);
    if (!item || !m_foundOnDisk.insert(item).second)
        return false;
    reportHit(disk, item, *remark);
    return true;
}

bool Searcher::searchEntries(DiskItem* disk, const std::vector<qint32>* ids)
{
    if (m_matcher.mediaFiltered())
        return true; // an archive entry has no media details
    // A disk whose scan did not look inside archives is told by the schema alone, once per item.
    const std::shared_ptr<ArchiveItems> items = m_engine->archiveItemsOf(disk);
    if (items->tables() != vdBase::Base::ArchiveTables::Present)
        return true;
    std::vector<ArchiveEntryItem*> entries;
    if (ids) {
        entries.reserve(ids->size());
        for (const qint32 id : *ids) {
            if (ArchiveEntryItem* entry = items->entry(id))
                entries.push_back(entry);
        }
    } else {
        entries = items->placed();
    }
    if (entries.empty())
        return true;
    const std::vector<vdBase::vdArchiveEntryData> records = m_engine->entryRecords(entries);
    bool found = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        // A disk may hold a great many entries: a cancel need not wait for all of them.
        if (i % 4096 == 4095 && m_cancel)
            return false;
        const vdBase::vdArchiveEntryData& entry = records[i];
        const bool isFolder = entry.kind == entryFolderKind;
        if (isFolder ? m_options.noFolders : m_options.noFiles)
            continue;
        if (!m_matcher.keeps(entry.size, entry.note, isFolder ? nullptr : &entry.name))
            continue;
        QString remark;
        if (m_matcher.nameMatches(entry.name))
            remark = entry.name;
        else if (m_matcher.remarkMatches(entry.note))
            remark = entry.note;
        else
            continue;
        // An entry of an archive the tables do not name has no path to be shown or opened by.
        if (!m_matcher.keepsDate(entry.dateModify) || !items->archiveFile(entry.fileId) ||
            !m_foundOnDisk.insert(entries[i]).second)
            continue;
        if (!found) {
            m_entryHolders.push_back(items);
            found = true;
        }
        reportHit(disk, entries[i], remark, &entry);
    }
    return true;
}

} // namespace vdEngine
