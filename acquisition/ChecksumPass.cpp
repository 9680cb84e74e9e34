/*
 * Reads the files a folder walk found with several threads and turns the outcome into checksum,
 * archive and media rows. The caller adds all folders and files, calls run(), and takes the
 * results once it returns true. Each thread runs read(): it claims the next file index, reaches
 * the file's folder through a Cursor of its own and fills that file's slots. Meanwhile run()
 * reports progress and passes a cancel on to the media probes. After joining the threads it
 * settles the slots in the order the files were added, so the rows do not depend on which thread
 * finished first.
 */
#include "acquisition/ChecksumPass.h"

#include "acquisition/ScanLog.h"
#include "platform/NativeName.h"

#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

using vdPlatform::ChecksumReader;
using vdPlatform::IFileSystem;

namespace {

// Folders a reader keeps open along its path: below that depth a folder is opened from the
// deepest kept one each time, so that a very deep tree cannot use up the process's descriptors.
constexpr int keptDepth = 64;

} // namespace

// The folders one reader has open: the path from the root to the folder of its current file.
// Moving to the next file's folder closes what is no longer on the path and opens what is new,
// one name at a time; in the walk's order, that is mostly one folder.
class ChecksumPass::Cursor
{
public:
    Cursor(const ChecksumPass& pass) : m_pass(pass) {}
    // Closes from the deepest folder up, and the root only if its open succeeded.
    ~Cursor()
    {
        closeDeep();
        while (!m_open.empty())
            closeLast();
        if (m_rootOpen)
            m_pass.m_fileSystem->closeFolder(&m_root);
    }
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // The open folder `folder` (-1: the root); null with `*error` set when it cannot be opened.
    const IFileSystem::OpenFolder* enter(qint32 folder, int* error)
    {
        // Each reader opens the root once, for its first file. A failure is remembered and given
        // back for every later folder without another try.
        if (!m_rootTried) {
            m_rootTried = true;
            errno = 0;
            m_rootOpen = m_pass.m_fileSystem->openFolder(m_pass.m_root, &m_root);
            // A failed open may leave errno at 0, which callers would take for no error, so ENOENT
            // replaces it.
            m_rootError = m_rootOpen ? 0 : (errno ? errno : ENOENT);
        }
        if (!m_rootOpen) {
            *error = m_rootError;
            return nullptr;
        }
        // The outcome for the current folder is reused, good or bad: a folder of 1000 files that
        // cannot be opened is tried once, not 1000 times.
        if (folder == m_current) {
            *error = m_currentError;
            return m_currentError ? nullptr : currentOpen();
        }
        m_current = folder;
        m_currentError = 0;
        // Has to happen before anything is returned for the new folder, because currentOpen()
        // prefers the deep handle and would otherwise give back the previous folder's.
        closeDeep();
        // The folder's path, from the root's first sub-folder down.
        std::vector<qint32> chain;
        // If folder 5 lies in folder 2, and 2 lies in the root, this collects 5, 2 and the
        // reversal makes it 2, 5. The root itself gives an empty chain.
        for (qint32 f = folder; f >= 0; f = m_pass.m_folders[size_t(f)].parent)
            chain.push_back(f);
        std::reverse(chain.begin(), chain.end());
        size_t common = 0;
        // Going from the path 2, 5 to 2, 7 finds one folder in common: 2 stays open, 5 is closed
        // and only 7 is opened.
        while (common < m_open.size() && common < chain.size() && m_open[common].first == chain[common])
            ++common;
        while (m_open.size() > common)
            closeLast();
        // A folder 70 levels down keeps 64 handles here and reaches its last 6 levels in the loop
        // further below.
        const size_t kept = std::min(chain.size(), size_t(keptDepth));
        for (size_t i = m_open.size(); i < kept; ++i) {
            // May refer into m_open, so it is used only before the emplace_back, which can move
            // the elements.
            const IFileSystem::OpenFolder& parent = m_open.empty() ? m_root : m_open.back().second;
            IFileSystem::OpenFolder opened;
            errno = 0;
            // After a failure the levels already opened stay in m_open, where the next folder can
            // share them.
            if (!m_pass.m_fileSystem->openSubfolder(parent, m_pass.m_folders[size_t(chain[i])].name, &opened))
                return fail(error);
            m_open.emplace_back(chain[i], opened);
        }
        if (chain.size() <= kept)
            return currentOpen();
        // Deeper than the kept path: opened one level at a time, only the last left open.
        IFileSystem::OpenFolder at = m_open.back().second;
        // False while `at` is a copy of the last kept handle. m_open still owns that one, and
        // closing it here would close it twice.
        bool owned = false;
        for (size_t i = kept; i < chain.size(); ++i) {
            IFileSystem::OpenFolder next;
            errno = 0;
            const bool opened =
                m_pass.m_fileSystem->openSubfolder(at, m_pass.m_folders[size_t(chain[i])].name, &next);
            // Closing the level above may overwrite errno, so the error of the open is saved first
            // and put back for fail().
            const int saved = errno;
            if (owned)
                m_pass.m_fileSystem->closeFolder(&at);
            if (!opened) {
                errno = saved;
                return fail(error);
            }
            at = next;
            owned = true;
        }
        m_deep = at;
        m_deepOpen = true;
        return &m_deep;
    }

private:
    // Finds the handle of the current folder without opening anything: the deep one if there is
    // one, then the root for -1, then the last kept folder.
    const IFileSystem::OpenFolder* currentOpen() const
    {
        if (m_deepOpen)
            return &m_deep;
        if (m_current < 0)
            return &m_root;
        if (!m_open.empty() && m_open.back().first == m_current)
            return &m_open.back().second;
        return nullptr;
    }
    // Remembers the error for the current folder, so that enter() can answer its other files
    // without trying again; it must therefore not be 0.
    const IFileSystem::OpenFolder* fail(int* error)
    {
        m_currentError = errno ? errno : ENOENT;
        *error = m_currentError;
        return nullptr;
    }
    // Needs a non-empty m_open, which both callers test first.
    void closeLast()
    {
        m_pass.m_fileSystem->closeFolder(&m_open.back().second);
        m_open.pop_back();
    }
    void closeDeep()
    {
        if (m_deepOpen)
            m_pass.m_fileSystem->closeFolder(&m_deep);
        m_deepOpen = false;
    }

    const ChecksumPass& m_pass;
    IFileSystem::OpenFolder m_root;
    bool m_rootTried = false;
    bool m_rootOpen = false;
    int m_rootError = 0;
    // Folder index and handle, from the root's sub-folder down; the root is not among them, and
    // there are at most keptDepth.
    std::vector<std::pair<qint32, IFileSystem::OpenFolder>> m_open;
    IFileSystem::OpenFolder m_deep;
    bool m_deepOpen = false;
    qint32 m_current = -2; // none yet
    int m_currentError = 0;
};

ChecksumPass::ChecksumPass(IFileSystem* fileSystem, const QByteArray& root, const std::atomic_bool& cancel)
    : m_fileSystem(fileSystem), m_root(root), m_cancel(cancel)
{
}

// A folder's index is its position in the order of these calls, starting at 0. `parent` is such an
// index or -1 for the root, and following the parents must end at -1, or the loops that build
// paths would not.
void ChecksumPass::addFolder(qint32 parent, const QByteArray& name)
{
    m_folders.push_back({parent, name});
}

void ChecksumPass::addFile(const File& file)
{
    m_files.push_back(file);
    // A negative size counts as 0 here and in read(), so that the total and the bytes done agree.
    m_totalBytes += std::max<qint64>(file.size, 0);
}

void ChecksumPass::setPasses(bool checksums, bool archives)
{
    m_takesChecksums = checksums;
    m_listsArchives = archives;
}

void ChecksumPass::setReaderCount(int readers)
{
    // With no reader at all, run() would come to its end without having read a file.
    m_readers = std::clamp(readers, 1, 16);
}

// Names are put in front while following the parents: c.txt in folder b, itself in folder a, grows
// to b/c.txt and then a/b/c.txt. The bytes are joined in native form and converted once at the
// end.
QString ChecksumPass::filePath(const File& file) const
{
    QByteArray path = file.name;
    for (qint32 f = file.folder; f >= 0 && size_t(f) < m_folders.size(); f = m_folders[size_t(f)].parent)
        path = m_folders[size_t(f)].name + '/' + path;
    return vdPlatform::NativeName::fromNative(path);
}

// The body of one reader thread. The checksum reader, archive reader, probe and cursor belong to
// this thread alone; the file counter, the bytes done and the list of probes are shared. A file's
// result slots are written only by the reader that claimed it and read by run() after the join, so
// they need no lock.
void ChecksumPass::read()
{
    ChecksumReader checksums(m_cancel);
    checksums.setLargestBlock(m_largestBlock);
    checksums.setDropReadPages(m_dropReadPages);
    qint64 reported = 0;
    checksums.setProgress([this, &reported](qint64 bytes) {
        reported += bytes;
        m_bytesDone += bytes;
    });
    vdPlatform::ArchiveReader archives(m_cancel, m_archiveLimits);
    // Started on the first media file this reader takes, and ended with it.
    std::unique_ptr<vdPlatform::MediaProbe> media;
    // Declared after `media`, so it runs before the probe is destroyed, and cancelMedia() cannot
    // reach one that is gone.
    auto forget = qScopeGuard([this, &media] {
        if (!media)
            return;
        std::lock_guard<std::mutex> locker(m_probesLock);
        m_probes.erase(std::remove(m_probes.begin(), m_probes.end(), media.get()), m_probes.end());
    });
    Cursor cursor(*this);
    for (;;) {
        if (m_cancel)
            return;
        // Reading and advancing the counter must be one atomic step, so that no file goes to two
        // readers. At the end each reader draws one index past the last file and returns.
        const size_t index = m_next++;
        if (index >= m_files.size())
            return;
        const File& file = m_files[index];
        // Counts the current file only. When the file is finished, its size minus this is added to
        // the bytes done: 100 bytes that failed after 30 add the other 70.
        reported = 0;
        int error = 0;
        const IFileSystem::OpenFolder* folder = cursor.enter(file.folder, &error);
        ChecksumReader::Result result;
        if (m_takesChecksums && folder) {
            ChecksumReader::Listed listed;
            listed.size = file.size;
            listed.hasModified = file.hasModified;
            listed.modified = file.modified;
            result = m_fileSystem->readChecksumIn(*folder, file.name, checksums, listed);
        } else {
            // Also reached when no checksums are asked for; the result then goes unused, since
            // run() calls settle() only with m_takesChecksums.
            result.error = error;
        }
        if (m_listsArchives && vdPlatform::ArchiveReader::isArchiveName(file.name)) {
            auto listing = std::make_unique<vdPlatform::ArchiveListing>();
            if (folder) {
                *listing = m_fileSystem->readArchiveIn(*folder, file.name, archives);
            } else {
                listing->status = vdPlatform::ArchiveListing::Unreadable;
                listing->problem = QString::fromLocal8Bit(std::strerror(error ? error : EIO));
            }
            m_listings[index] = std::move(listing);
        }
        const vdPlatform::MediaDetails::Kind kind =
            m_readsMedia ? file.media : vdPlatform::MediaDetails::Kind::None;
        if (kind != vdPlatform::MediaDetails::Kind::None) {
            if (!media) {
                media = std::make_unique<vdPlatform::MediaProbe>(m_mediaSettings);
                std::lock_guard<std::mutex> locker(m_probesLock);
                m_probes.push_back(media.get());
                // A cancel may have gone through the list just before this probe joined it, so the
                // flag is looked at again under the lock. A later cancel is passed on by run(),
                // which finds the probe in the list.
                if (m_cancel)
                    media->cancel();
            }
            auto details = std::make_unique<vdPlatform::MediaDetails>();
            if (folder) {
                *details = m_fileSystem->readMediaIn(*folder, file.name, *media, kind);
            } else {
                details->kind = kind;
                details->problem = QString::fromLocal8Bit(std::strerror(error ? error : EIO));
            }
            m_details[index] = std::move(details);
        }
        // What was not read of the file (it changed, or could not be read) still counts as done.
        m_bytesDone += std::max<qint64>(file.size, 0) - reported;
        m_results[index] = result;
    }
}

bool ChecksumPass::run(const std::function<void(const Progress&)>& progress, int intervalMs)
{
    m_rows.clear();
    m_problems.clear();
    m_checksumCount = 0;
    // One slot per file, made before the threads start. Readers write to their slots without a
    // lock, so these vectors must not change size until every reader has been joined.
    m_results.assign(m_files.size(), ChecksumReader::Result());
    m_listings.clear();
    m_listings.resize(m_files.size());
    m_archives = vdBase::ArchiveContent();
    m_details.clear();
    m_details.resize(m_files.size());
    m_media = vdBase::MediaContent();
    m_media.previewsAsked = m_mediaSettings.limits.previews;
    m_next = 0;
    m_bytesDone = 0;

    std::mutex lock;
    std::condition_variable ended;
    // No more threads than files, but one even for none: 8 readers and 3 files start 3 threads.
    const int readerCount = std::min<int>(m_readers, std::max<int>(1, int(m_files.size())));
    // Readers not yet ended; guarded by `lock` (a reader may end before the last one starts).
    int running = readerCount;
    std::vector<std::thread> readers;
    for (int r = 0; r < readerCount; ++r) {
        readers.emplace_back([this, &lock, &ended, &running] {
            read();
            // The count is lowered under the lock so that the waiting thread cannot miss the
            // change between testing it and going to sleep.
            std::lock_guard<std::mutex> locker(lock);
            --running;
            ended.notify_all();
        });
    }

    // The rate over the last few seconds: a disc's speed changes from its inner tracks to its outer.
    using Clock = std::chrono::steady_clock;
    std::deque<std::pair<Clock::time_point, qint64>> samples;
    // Takes the rate from the oldest sample kept to the newest. With 100 MB done at the oldest,
    // 300 MB four seconds later and 800 MB in all, that is 50 MB a second and 10 seconds left.
    auto report = [&] {
        Progress p;
        // Capped in case a file gives more bytes than its listed size, which read() only evens out
        // when that file is finished.
        p.bytesDone = std::min(m_bytesDone.load(), m_totalBytes);
        p.bytesTotal = m_totalBytes;
        const Clock::time_point now = Clock::now();
        samples.emplace_back(now, p.bytesDone);
        // Two samples are kept however old they are, so that reports more than five seconds apart
        // still leave a span to measure.
        while (samples.size() > 2 && now - samples.front().first > std::chrono::seconds(5))
            samples.pop_front();
        const double seconds = std::chrono::duration<double>(now - samples.front().first).count();
        // Below one second of samples no rate is set; on the first report the span is 0 and the
        // division would have no meaning.
        if (seconds >= 1.0) {
            p.bytesPerSecond = double(p.bytesDone - samples.front().second) / seconds;
            if (p.bytesPerSecond > 0)
                p.secondsLeft = qint64(double(p.bytesTotal - p.bytesDone) / p.bytesPerSecond + 0.5);
        }
        if (progress)
            progress(p);
    };
    {
        std::unique_lock<std::mutex> locker(lock);
        while (running > 0) {
            if (ended.wait_for(locker, std::chrono::milliseconds(intervalMs), [&] { return running == 0; }))
                break;
            // Repeated at each interval while readers remain, because a probe can be waiting in a
            // file and does not look at m_cancel here. The checksum and archive readers were given
            // the flag itself.
            if (m_cancel)
                cancelMedia();
            // The callback runs without the lock, or a slow one would hold up readers that are
            // about to end.
            locker.unlock();
            report();
            locker.lock();
        }
    }
    // A count of 0 only says that the reading is done; destroying a std::thread that was not
    // joined would end the process.
    for (std::thread& reader : readers)
        reader.join();
    // A cancel that arrives after the last file was read counts too: nothing is settled, and the
    // rows cleared at the start stay empty.
    if (m_cancel)
        return false;
    // Gives the caller the full count at least once, even when the readers ended within the first
    // interval.
    report();

    for (size_t i = 0; i < m_files.size(); ++i) {
        if (m_takesChecksums)
            settle(i, m_results[i]);
        if (m_listings[i])
            settleArchive(m_files[i], *m_listings[i]);
        if (m_details[i])
            settleMedia(m_files[i], *m_details[i]);
    }
    m_details.clear();
    m_results.clear();
    m_results.shrink_to_fit();
    m_listings.clear();
    return true;
}

// Makes a row with either a checksum or a problem. A changed or unreadable file is also listed in
// m_problems with its path, while the outcomes that return early leave neither row nor problem.
void ChecksumPass::settle(size_t index, const ChecksumReader::Result& result)
{
    const File& file = m_files[index];
    vdBase::vdChecksumData row;
    row.fileId = file.id;
    switch (result.outcome) {
    case ChecksumReader::Outcome::Read:
        row.xxh3 = QByteArray(reinterpret_cast<const char*>(result.checksum.data()),
                              qsizetype(result.checksum.size()));
        ++m_checksumCount;
        break;
    case ChecksumReader::Outcome::NotRegularFile:
    case ChecksumReader::Outcome::Canceled:
        return; // a link, a FIFO or a device: it has no content of its own
    case ChecksumReader::Outcome::Changed:
        row.problem = tr("changed while it was read", "изменился во время чтения");
        break;
    case ChecksumReader::Outcome::Unreadable:
        row.problem = QString::fromLocal8Bit(std::strerror(result.error ? result.error : EIO));
        break;
    }
    if (!row.problem.isEmpty()) {
        m_problems.push_back({file.id, filePath(file), row.problem});
        qCInfo(lcScan).noquote() << "no checksum for" << m_problems.back().path << "-" << row.problem;
    }
    m_rows.push_back(std::move(row));
}

// Called on run()'s thread while readers may be inside their probes. A reader needs the same lock
// to take its probe off the list before destroying it, so the pointers stay valid during the loop.
void ChecksumPass::cancelMedia()
{
    std::lock_guard<std::mutex> locker(m_probesLock);
    for (vdPlatform::MediaProbe* probe : m_probes)
        probe->cancel();
}

void ChecksumPass::settleMedia(const File& file, vdPlatform::MediaDetails& details)
{
    vdBase::vdMediaData row;
    row.fileId = file.id;
    row.kind = qint32(details.kind);
    row.problem = details.problem;
    row.title = details.title;
    row.created = details.created;
    row.width = details.width;
    row.height = details.height;
    row.durationMs = details.durationMs;
    row.cameraMake = details.cameraMake;
    row.cameraModel = details.cameraModel;
    row.lens = details.lens;
    row.orientation = details.orientation;
    // Without a position both coordinates are stored as 0, which is also a real place, so users of
    // the row have to go by `gps`.
    row.gps = details.hasGps ? 1 : 0;
    row.latitude = details.hasGps ? details.latitude : 0;
    row.longitude = details.hasGps ? details.longitude : 0;
    row.exposureTime = details.exposureTime;
    row.aperture = details.aperture;
    row.iso = details.iso;
    row.artist = details.artist;
    row.album = details.album;
    row.track = details.track;
    row.year = details.year;
    row.genre = details.genre;
    row.bitRate = details.bitRate;
    row.sampleRate = details.sampleRate;
    row.frameRate = details.frameRate;
    row.videoCodec = details.videoCodec;
    row.audioCodec = details.audioCodec;
    row.author = details.author;
    row.pages = details.pages;
    if (!row.problem.isEmpty())
        qCInfo(lcScan).noquote() << "media details of" << filePath(file) << "-" << row.problem;
    m_media.details.push_back(std::move(row));
    // Previews are kept apart from the details and tied to them by the file id. The data is moved
    // out of `details`, which run() discards afterwards.
    if (!details.preview.isEmpty())
        m_media.previews.push_back({file.id, std::move(details.preview)});
}

void ChecksumPass::settleArchive(const File& file, const vdPlatform::ArchiveListing& listing)
{
    using vdPlatform::ArchiveEntry;
    using vdPlatform::ArchiveListing;
    // Entry ids run through all archives of the pass, while entry.parent counts within one
    // listing. With 10 entries already stored, entry 2 of this listing gets id 12 and a parent of
    // 0 becomes 10; a negative parent is stored as -1.
    const qint32 first = qint32(m_archives.entries.size());
    m_archives.entries.reserve(m_archives.entries.size() + listing.entries.size());
    for (const ArchiveEntry& entry : listing.entries) {
        vdBase::vdArchiveEntryData row;
        row.id = qint32(m_archives.entries.size());
        row.fileId = file.id;
        row.parentId = entry.parent < 0 ? -1 : first + entry.parent;
        row.name = entry.name;
        row.size = entry.size;
        if (entry.hasModified)
            row.dateModify = QDateTime::fromSecsSinceEpoch(entry.modified);
        row.kind = entry.kind == ArchiveEntry::Kind::File     ? 0
                   : entry.kind == ArchiveEntry::Kind::Folder ? 1
                   : entry.kind == ArchiveEntry::Kind::Link   ? 2
                                                              : 3;
        m_archives.entries.push_back(std::move(row));
    }
    // Archives inside the archive that were looked into: how each went, after the file's own.
    std::vector<vdBase::vdArchiveStateData> nested;
    for (size_t i = 0; i < listing.entries.size(); ++i) {
        const ArchiveEntry& entry = listing.entries[i];
        // A negative status means the entry was not looked into as an archive, so it gets no state
        // of its own.
        if (entry.nestedStatus < 0)
            continue;
        vdBase::vdArchiveStateData inner;
        inner.fileId = file.id;
        inner.entryId = first + qint32(i);
        inner.status = entry.nestedStatus;
        inner.problem = entry.nestedProblem;
        if (entry.nestedStatus == ArchiveListing::TooManyEntries)
            inner.limit = m_archiveLimits.entries;
        nested.push_back(std::move(inner));
    }
    vdBase::vdArchiveStateData state;
    state.fileId = file.id;
    state.status = listing.status;
    state.problem = listing.problem;
    // The limit in force is stored only with a status that comes from reaching one, so a user of
    // the row can name the number.
    if (listing.status == ArchiveListing::TooLarge)
        state.limit = m_archiveLimits.largestStreamed;
    else if (listing.status == ArchiveListing::TooManyEntries)
        state.limit = m_archiveLimits.entries;
    m_archives.states.push_back(std::move(state));
    for (vdBase::vdArchiveStateData& inner : nested)
        m_archives.states.push_back(std::move(inner));
}

// Moves the rows out instead of copying them, so they can be taken once for each run;
// checksumCount() is kept separately and stays valid.
std::vector<vdBase::vdChecksumData> ChecksumPass::takeRows()
{
    return std::move(m_rows);
}
