#include "acquisition/FolderReadAhead.h"

#include "platform/OpenFileLimit.h"

namespace {

bool isDotEntry(const QByteArray& name)
{
    return name == "." || name == "..";
}

} // namespace

int FolderReadAhead::defaultMaxOpenFolders()
{
    return int(std::clamp(vdPlatform::openFileLimit() / 4, 64L, 8192L));
}

FolderReadAhead::FolderReadAhead(vdPlatform::IFileSystem* fileSystem, const QByteArray& root, int helpers,
                                 const std::atomic_bool& cancel, int maxOpenFolders)
    : m_fileSystem(fileSystem), m_cancel(cancel), m_maxOpenFolders(maxOpenFolders)
{
    auto node = std::make_shared<Node>();
    node->path = root;
    // The root alone is opened by path; everything below it through the folder that listed it.
    if (!root.isEmpty() && m_fileSystem->openFolder(root, &node->open)) {
        node->isOpen = true;
        node->holds = 1;
        ++m_openFolders;
    }
    m_root = node;
    m_folders.emplace_back().node = std::move(node);
    for (int h = 0; h < helpers; ++h)
        m_helpers.emplace_back([this] { help(); });
}

FolderReadAhead::~FolderReadAhead()
{
    stop();
    // Whatever is still open (a cancelled walk) is closed with its node; nothing else uses them now.
    // An open folder is held by the taker (so it is the taken one or still in the walk) or by a
    // subfolder not yet opened (so it is that subfolder's parent).
    auto closeWithParent = [this](const std::shared_ptr<Node>& node) {
        for (Node* n : {node.get(), node ? node->parent.get() : nullptr}) {
            if (n && n->isOpen)
                close(*n);
        }
    };
    closeWithParent(m_root);
    closeWithParent(m_taken);
    for (Folder& folder : m_folders) {
        closeWithParent(folder.node);
        for (const std::shared_ptr<Node>& subfolder : folder.subfolders)
            closeWithParent(subfolder);
    }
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
    *path = m_folders.front().node->path;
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
    std::shared_ptr<Node> taken = std::move(folder.node);
    m_folders.pop_front();
    ++m_first;
    locker.unlock();
    {
        // The taker had the path from next(); only the open folder keeps it from now on.
        std::lock_guard<std::mutex> nodeLocker(taken->lock);
        taken->path = QByteArray();
    }
    // The window moved on.
    m_claimable.notify_all();
    if (m_taken) {
        std::lock_guard<std::mutex> nodeLocker(m_taken->lock);
        release(*m_taken);
        // Its subfolders may come much later in the walk: in a wide tree it waits for them closed.
        settle(*m_taken);
    }
    m_taken = std::move(taken);
    return readable;
}

bool FolderReadAhead::readVersion(const QByteArray& name, vdPlatform::VersionStrings* out)
{
    if (!m_taken)
        return false;
    std::lock_guard<std::mutex> locker(m_taken->lock);
    return ensureOpen(*m_taken) && m_fileSystem->readVersionIn(m_taken->open, name, out);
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
    const std::shared_ptr<Node> node = folder.node;
    locker.unlock();
    read(index, node);
    locker.lock();
}

void FolderReadAhead::close(Node& node)
{
    m_fileSystem->closeFolder(&node.open);
    node.isOpen = false;
    // Paths grow with the depth: a deep chain would hold the square of its depth in bytes. A
    // folder opened again gets its path again from its parent.
    node.open.path = QByteArray();
    --m_openFolders;
}

void FolderReadAhead::shareNodePath(Node& node)
{
    if (!node.path.isEmpty())
        node.open.path = node.path;
}

void FolderReadAhead::release(Node& node)
{
    if (node.holds > 0)
        --node.holds;
    if (node.holds == 0 && node.isOpen)
        close(node);
}

void FolderReadAhead::settle(Node& node)
{
    if (node.isOpen && (node.holds == 0 || (node.parent && m_openFolders > m_maxOpenFolders)))
        close(node);
}

bool FolderReadAhead::ensureOpen(Node& node)
{
    if (node.isOpen)
        return true;
    // Closed early, or never opened: only a folder below the root is opened again, through its
    // parent, which is itself opened again if need be and closed after unless something holds it.
    if (!node.parent)
        return false;
    Node& parent = *node.parent;
    std::lock_guard<std::mutex> locker(parent.lock);
    if (!ensureOpen(parent))
        return false;
    node.isOpen = m_fileSystem->openSubfolder(parent.open, node.name, &node.open);
    if (node.isOpen)
        ++m_openFolders;
    shareNodePath(node);
    settle(parent);
    return node.isOpen;
}

bool FolderReadAhead::openThroughParent(Node& node)
{
    std::lock_guard<std::mutex> locker(node.lock);
    if (!node.parent)
        return node.isOpen; // the root, opened on construction
    Node& parent = *node.parent;
    std::lock_guard<std::mutex> parentLocker(parent.lock);
    // The parent cannot be closed meanwhile: this subfolder holds it until here, and its lock is
    // held while its descriptor is used.
    if (ensureOpen(parent)) {
        node.isOpen = m_fileSystem->openSubfolder(parent.open, node.name, &node.open);
        if (node.isOpen)
            ++m_openFolders;
        shareNodePath(node);
    }
    release(parent);
    settle(parent);
    return node.isOpen;
}

void FolderReadAhead::read(qsizetype index, const std::shared_ptr<Node>& node)
{
    QList<vdPlatform::FolderEntry> entries;
    // Only this thread uses the node until it is marked read: the subfolders do not exist yet,
    // and the taker waits for it.
    const bool opened = openThroughParent(*node);
    const bool readable = opened && m_fileSystem->readOpenFolder(node->open, &entries);
    // The nodes are made here, outside the lock, while the other threads go on.
    std::vector<std::shared_ptr<Node>> subfolders;
    for (const vdPlatform::FolderEntry& entry : entries) {
        if (entry.isFolder && !isDotEntry(entry.nativeName)) {
            auto subfolder = std::make_shared<Node>();
            subfolder->parent = node;
            subfolder->name = entry.nativeName;
            subfolder->path = node->path + entry.nativeName + '/';
            subfolders.push_back(std::move(subfolder));
        }
    }
    {
        std::lock_guard<std::mutex> nodeLocker(node->lock);
        // The taker's hold, and one for each subfolder; the root, from which folders closed early
        // are opened again, is held for the whole walk. In a tree so wide that too many folders
        // are open, a folder is closed now and opened again when needed.
        node->holds = (node->parent ? 1 : 2) + int(subfolders.size());
        settle(*node);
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
            for (std::shared_ptr<Node>& subfolder : ready.subfolders)
                m_folders.emplace_back().node = std::move(subfolder);
            ready.subfolders = {};
            ++m_joined;
            joined = true;
        }
    }
    m_read.notify_all();
    if (joined)
        m_claimable.notify_all();
}
