#include "acquisition/FolderReadAhead.h"

#include "platform/IFileSystem.h"

namespace {

bool isDotEntry(const QByteArray& name)
{
    return name == "." || name == "..";
}

} // namespace

FolderReadAhead::FolderReadAhead(vdPlatform::IFileSystem* fileSystem, const QByteArray& root, int helpers,
                                 const std::atomic_bool& cancel)
    : m_fileSystem(fileSystem), m_cancel(cancel)
{
    m_folders.emplace_back().path = root;
    for (int h = 0; h < helpers; ++h)
        m_helpers.emplace_back([this] { help(); });
}

FolderReadAhead::~FolderReadAhead()
{
    stop();
}

void FolderReadAhead::stop()
{
    {
        std::lock_guard<std::mutex> locker(m_lock);
        m_stopping = true;
    }
    m_claimable.notify_all();
    for (std::thread& helper : m_helpers)
        helper.join();
    m_helpers.clear();
}

bool FolderReadAhead::next(QByteArray* path)
{
    std::lock_guard<std::mutex> locker(m_lock);
    // Every folder taken so far has had its subfolders joined, so an empty walk is a finished one.
    if (m_folders.empty())
        return false;
    *path = m_folders.front().path;
    return true;
}

bool FolderReadAhead::take(QList<vdPlatform::FolderEntry>* entries)
{
    std::unique_lock<std::mutex> locker(m_lock);
    // Rather than wait for the folder it needs, the taker reads the next unclaimed one, which is
    // that folder itself when no helper got to it: so it never idles while there is reading to do,
    // and reads alone when there is no helper.
    while (m_folders.front().state != State::Read) {
        const bool front = m_nextClaim == m_first;
        if (front || (!m_cancel && mayClaim())) {
            claimAndRead(locker);
        } else {
            m_read.wait(locker);
        }
    }
    Folder& folder = m_folders.front();
    const bool readable = folder.readable;
    *entries = std::move(folder.entries);
    m_entriesAhead -= entries->size();
    m_folders.pop_front();
    ++m_first;
    locker.unlock();
    // The window moved on.
    m_claimable.notify_all();
    return readable;
}

bool FolderReadAhead::mayClaim() const
{
    return m_nextClaim < end() && m_nextClaim - m_first < maxFoldersAhead && m_entriesAhead < maxEntriesAhead;
}

void FolderReadAhead::help()
{
    std::unique_lock<std::mutex> locker(m_lock);
    for (;;) {
        m_claimable.wait(locker, [this] { return m_stopping || m_cancel || mayClaim(); });
        if (m_stopping || m_cancel)
            return;
        claimAndRead(locker);
    }
}

void FolderReadAhead::claimAndRead(std::unique_lock<std::mutex>& locker)
{
    const qsizetype index = m_nextClaim++;
    Folder& folder = at(index);
    folder.state = State::Reading;
    const QByteArray path = folder.path;
    locker.unlock();
    read(index, path);
    locker.lock();
}

void FolderReadAhead::read(qsizetype index, const QByteArray& path)
{
    QList<vdPlatform::FolderEntry> entries;
    const bool readable = m_fileSystem->readFolder(path, &entries);
    // The paths are made here, outside the lock, while the other threads go on.
    std::vector<QByteArray> subfolders;
    for (const vdPlatform::FolderEntry& entry : entries) {
        if (entry.isFolder && !isDotEntry(entry.nativeName))
            subfolders.push_back(path + entry.nativeName + '/');
    }

    bool joined = false;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        Folder& folder = at(index);
        m_entriesAhead += entries.size();
        folder.entries = std::move(entries);
        folder.subfolders = std::move(subfolders);
        folder.readable = readable;
        folder.state = State::Read;
        // Subfolders join in walk order: this folder's only after all before it have joined
        // theirs, which may let the ones read earlier out of order join now too.
        while (m_joined < end() && at(m_joined).state == State::Read) {
            Folder& ready = at(m_joined);
            for (QByteArray& subfolder : ready.subfolders)
                m_folders.emplace_back().path = std::move(subfolder);
            ready.subfolders = {};
            ++m_joined;
            joined = true;
        }
    }
    m_read.notify_all();
    if (joined)
        m_claimable.notify_all();
}
