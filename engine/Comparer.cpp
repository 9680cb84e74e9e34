#include "engine/Comparer.h"

namespace vdEngine {

Comparer::Comparer(Engine* engine) : m_engine(engine) {}

Comparer::~Comparer()
{
    cancel();
    wait();
    // Pairs with the run's last store, so the entries are freed after everything the run did.
    (void)m_active.load();
    std::vector<quint64> holds;
    {
        // The folder lister's thread may have been the last to change the holds.
        std::lock_guard<std::mutex> locker(m_lock);
        holds = takeHolds();
    }
    for (quint64 hold : holds)
        m_engine->releaseRetired(hold);
}

std::vector<quint64> Comparer::takeHolds()
{
    std::vector<quint64> holds;
    holds.swap(m_holds);
    return holds;
}

QString Comparer::folder() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_folder;
}

void Comparer::setFolder(const QString& folder)
{
    std::lock_guard<std::mutex> locker(m_lock);
    m_folder = folder;
}

IComparer::ListOptions Comparer::listOptions() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_listOptions;
}

void Comparer::setListOptions(const ListOptions& options)
{
    std::lock_guard<std::mutex> locker(m_lock);
    m_listOptions = options;
}

void Comparer::setState(int state)
{
    std::vector<quint64> released;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        const int current = m_state;
        if (current == Compared && (state == Empty || state == Listed)) {
            for (const std::unique_ptr<ComparerEntry>& entry : m_entries)
                entry->clearItems();
        }
        if (state == Empty && (current == Listed || current == Compared))
            m_entries.clear();
        if (state == Empty || state == Listed)
            released = takeHolds();
        m_state = state;
    }
    // No copy names a disk any more; the GUI thread frees what nothing else holds.
    for (quint64 hold : released)
        m_engine->releaseRetired(hold);
}

IComparer::IEntry* Comparer::newEntry()
{
    std::lock_guard<std::mutex> locker(m_lock);
    m_entries.push_back(std::make_unique<ComparerEntry>());
    return m_entries.back().get();
}

int Comparer::entryCount() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return int(m_entries.size());
}

qint64 Comparer::totalSize() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    qint64 total = 0;
    for (const std::unique_ptr<ComparerEntry>& entry : m_entries)
        total += entry->size();
    return total;
}

int Comparer::unmatchedCount() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    int count = 0;
    for (const std::unique_ptr<ComparerEntry>& entry : m_entries) {
        if (entry->itemCount() == 0)
            ++count;
    }
    return count;
}

qint64 Comparer::unmatchedSize() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    qint64 total = 0;
    for (const std::unique_ptr<ComparerEntry>& entry : m_entries) {
        if (entry->itemCount() == 0)
            total += entry->size();
    }
    return total;
}

IComparer::IEntry* Comparer::entry(int index) const
{
    std::lock_guard<std::mutex> locker(m_lock);
    if (index < 0 || index >= int(m_entries.size()))
        return nullptr;
    return m_entries[size_t(index)].get();
}

void Comparer::dropDisks(const QList<IDiskItem*>& disks)
{
    std::lock_guard<std::mutex> locker(m_lock);
    for (const std::unique_ptr<ComparerEntry>& entry : m_entries)
        entry->dropItemsOn(disks);
}

void Comparer::prepareRun()
{
    if (m_active)
        return; // QThread::start does nothing on a running thread
    wait();     // a run that has ended may still be winding its thread down
    m_walk = m_engine->takeWalk();
    const quint64 hold = m_engine->holdRetired();
    {
        std::lock_guard<std::mutex> locker(m_lock);
        m_holds.push_back(hold);
    }
    m_skipped = 0;
    m_cancel = false;
    m_active = true;
}

void Comparer::run()
{
    {
        std::lock_guard<std::mutex> locker(m_lock);
        m_byName.clear();
        m_byChecksum.clear();
        m_byName.reserve(qsizetype(m_entries.size()));
        for (const std::unique_ptr<ComparerEntry>& entry : m_entries) {
            m_byName[entry->name()].push_back(entry.get());
            // Every empty file has the same checksum: it says nothing of a copy.
            if (entry->checksum().size() == 16 && entry->size() > 0)
                m_byChecksum[entry->checksum()].push_back(entry.get());
        }
    }
    for (const Engine::WalkStep& step : m_walk) {
        // Before each disk and each group; a disk begun is compared to its end.
        if (m_cancel) {
            emit sig_stop();
            break;
        }
        if (step.disk)
            compareDisk(step.disk);
    }
    m_byName.clear();
    m_byChecksum.clear();
    m_checksumFiles.clear();
    m_cancel = false;
    setState(Compared);
    // Before the report: whoever hears of the end may start the next comparison at once.
    m_active = false;
    emit sig_finish();
}

void Comparer::compareDisk(DiskItem* disk)
{
    if (!m_engine->isDiskAlive(disk))
        return; // deleted since the walk was taken
    emit sig_nextDisk();
    // A content file missing, damaged or that cannot be opened contributes nothing.
    const Engine::ContentOpen opened = m_engine->openCompareContent(disk);
    if (opened != Engine::ContentOpen::Opened) {
        if (opened == Engine::ContentOpen::Unusable)
            ++m_skipped;
        return;
    }
    findChecksums(disk);
    vdBase::Base& base = m_engine->base();
    // Only files whose name or checksum some entry has need their dates.
    base.runFileCompare([this, disk](const vdBase::vdFileData* file) { return match(disk, file); },
                        [this](const vdBase::vdFileData* file) {
                            return m_byName.contains(file->name) || m_checksumFiles.contains(file->id);
                        });
    base.closeCompareContent();
    m_checksumFiles.clear();
    matchArchiveEntries(disk);
}

void Comparer::matchArchiveEntries(DiskItem* disk)
{
    if (m_byName.isEmpty())
        return;
    // Read once per disk and kept with it: a disk without archive tables costs a look at its schema.
    const std::shared_ptr<ArchiveItems> items = m_engine->archiveItemsOf(disk);
    for (const ArchiveEntryItem* found : items->placed()) {
        if (found->kind() != IArchiveEntryItem::Kind::File)
            continue;
        const auto byName = m_byName.constFind(found->vdArchiveEntryData::name);
        if (byName == m_byName.constEnd())
            continue;
        const QDateTime& date = found->vdArchiveEntryData::dateModify;
        std::lock_guard<std::mutex> locker(m_lock);
        for (ComparerEntry* entry : byName.value()) {
            if (entry->size() != found->vdArchiveEntryData::size || !date.isValid() ||
                !entry->dateModify().isValid())
                continue;
            if (qAbs(entry->dateModify().secsTo(date)) <= 1)
                entry->addItem(found->vdArchiveEntryData::fileId, disk, false, found->vdArchiveEntryData::id);
        }
    }
}

void Comparer::findChecksums(DiskItem* disk)
{
    m_checksumFiles.clear();
    if (m_byChecksum.isEmpty())
        return;
    std::vector<vdBase::vdChecksumData> rows;
    // A disk scanned without checksums, or whose checksums cannot be read, is compared by name.
    if (!m_engine->loadChecksumsOf(disk, &rows))
        return;
    for (const vdBase::vdChecksumData& row : rows) {
        const auto found = m_byChecksum.constFind(row.xxh3);
        if (found != m_byChecksum.constEnd())
            m_checksumFiles.insert(row.fileId, &found.value());
    }
}

bool Comparer::match(DiskItem* disk, const vdBase::vdFileData* file)
{
    const auto byName = m_byName.constFind(file->name);
    const auto byChecksum = m_checksumFiles.constFind(file->id);
    if ((byName == m_byName.constEnd() && byChecksum == m_checksumFiles.constEnd()) ||
        !m_engine->isShownRow(disk, *file))
        return false;
    std::lock_guard<std::mutex> locker(m_lock);
    // Every entry it matches: files of one name, size and date in several sub-folders are each
    // a copy of it. A file that matches both ways is counted as matched by name.
    if (byName != m_byName.constEnd()) {
        for (ComparerEntry* entry : byName.value()) {
            if (entry->size() == file->size && entry->dateModify() == file->dateModify)
                entry->addItem(file->id, disk, false);
        }
    }
    if (byChecksum != m_checksumFiles.constEnd()) {
        for (ComparerEntry* entry : *byChecksum.value()) {
            if (entry->size() == file->size)
                entry->addItem(file->id, disk, true);
        }
    }
    // The count SQLite makes of the answers is not used.
    return false;
}

} // namespace vdEngine
