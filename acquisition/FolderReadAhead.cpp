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
    Folder* folder = &m_folders.front();
    if (folder->state == State::Known) {
        // No helper got to it (or there is none): read it here rather than wait.
        folder->state = State::Reading;
        ++m_nextClaim;
        const QByteArray path = folder->path;
        const qsizetype index = m_first;
        locker.unlock();
        read(index, path);
        locker.lock();
        // Joining subfolders may have grown the deque; its front element stays where it was.
        folder = &m_folders.front();
    } else {
        m_read.wait(locker, [folder] { return folder->state == State::Read; });
    }
    const bool readable = folder->readable;
    *entries = std::move(folder->entries);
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
        const qsizetype index = m_nextClaim++;
        Folder& folder = at(index);
        folder.state = State::Reading;
        const QByteArray path = folder.path;
        locker.unlock();
        read(index, path);
        locker.lock();
    }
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
