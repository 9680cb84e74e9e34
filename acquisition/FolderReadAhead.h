#pragma once

#include "platform/FolderEntry.h"
#include "platform/IFileSystem.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <memory>

// The folders of a breadth-first walk of one tree, handed to one taker strictly in walk order,
// while helper threads read the listings of the folders after it. A folder's subfolders join the
// walk only once every folder before it has been read, so the walk is the same whoever reads which
// folder, and the same as with no helper at all. The taker reads too: the folder it needs when no
// helper has claimed it, else, while a helper reads that one, the next unclaimed folder. Reading
// stays within a window of folders and entries ahead of the taker, so what is read but not yet
// taken stays small however large the tree.
//
// Every folder below the root is opened through its parent's open folder, never through a link
// (IFileSystem::openSubfolder), so the walk stays in the tree even when a folder is replaced by a
// link after its parent was listed, and its cost does not grow with the depth of the tree. A
// folder stays open while the taker is on it (for the version details of its files) and until
// each of its subfolders has been opened. When more than `maxOpenFolders` are open (a wide tree),
// a folder is closed as soon as it has been listed, and opened again when needed through its
// nearest open ancestor, one name at a time and again never through a link.
//
// Threads: construct, next(), take(), readVersion(), stop() and destroy on one thread, the
// taker's. The helper threads belong to the object: they call only the file system's calls on
// open folders, and stop() (or the destructor) waits for them.
class FolderReadAhead
{
public:
    // Folders read but not yet taken, at most; a helper claims no folder beyond either bound.
    static constexpr qsizetype maxFoldersAhead = 512;
    static constexpr qsizetype maxEntriesAhead = 16384;
    // Open folders above which a listed folder is closed at once, by default: a quarter of the
    // process's limit of open files (256 for the usual 1,024), at most 8,192. Below it, a wide tree
    // is walked without opening folders again through their ancestors.
    static int defaultMaxOpenFolders();

    // A walk from `root`, a native path ending with "/" (an empty one reads as a folder that
    // cannot be opened), with `helpers` threads reading ahead. Once `cancel` is set, helpers claim
    // no further folder; the taker may still take what is left.
    FolderReadAhead(vdPlatform::IFileSystem* fileSystem, const QByteArray& root, int helpers,
                    const std::atomic_bool& cancel, int maxOpenFolders = defaultMaxOpenFolders());
    ~FolderReadAhead();

    FolderReadAhead(const FolderReadAhead&) = delete;
    FolderReadAhead& operator=(const FolderReadAhead&) = delete;

    // The path of the next folder of the walk; false when the walk is over.
    bool next(QByteArray* path);
    // The listing of the folder next() named, which moves the walk on: false, with no entries,
    // when the folder cannot be opened. Only after next() returned true. Once `cancel` is set it
    // reads no folder but that one.
    bool take(QList<vdPlatform::FolderEntry>* entries);
    // The version strings of the file `name` in the folder last taken; false when it has none.
    bool readVersion(const QByteArray& name, vdPlatform::VersionStrings* out);
    // Folders open right now, for tests.
    int openFolders() const { return m_openFolders; }
    // Ends the helpers: each finishes the folder it is reading, then returns. Waits for them.
    void stop();

private:
    enum class State
    {
        Known,   // in the walk, not claimed
        Reading, // claimed by a helper or the taker
        Read,
    };
    // A folder of the tree as it is opened and closed. Guarded by its own lock: `open`, `isOpen`
    // and `holds`. A node's lock may be taken while a descendant's is held, never the reverse.
    struct Node
    {
        std::shared_ptr<Node> parent; // null for the root
        QByteArray name;              // native name in the parent
        QByteArray path;
        std::mutex lock;
        vdPlatform::IFileSystem::OpenFolder open;
        bool isOpen = false;
        int holds = 0; // the taker's, and one for each subfolder not yet opened
    };

    struct Folder
    {
        std::shared_ptr<Node> node;
        QList<vdPlatform::FolderEntry> entries;
        std::vector<std::shared_ptr<Node>> subfolders; // in listing order
        State state = State::Known;
        bool readable = false;
    };

    void help();
    // Claims the next unclaimed folder and reads it with `locker` released; locked again on return.
    void claimAndRead(std::unique_lock<std::mutex>& locker);
    // Reads the folder at walk position `index`, claimed by the caller; called unlocked.
    void read(qsizetype index, const std::shared_ptr<Node>& node);
    // Opens `node` through its parent, which it holds until then; false when it cannot be opened.
    bool openThroughParent(Node& node);
    // With `node.lock` held: opens it again if it was closed early; false when it cannot be.
    bool ensureOpen(Node& node);
    // With `node.lock` held: gives up one hold, closing the folder with the last.
    void release(Node& node);
    // With `node.lock` held: closes the folder if nothing holds it, or if too many are open (it is
    // opened again when needed; the root stays open).
    void settle(Node& node);
    void close(Node& node);
    // With `node.lock` held: the open folder's path shares the node's buffer, while it has one.
    void shareNodePath(Node& node);
    Folder& at(qsizetype index) { return m_folders[size_t(index - m_first)]; }
    qsizetype end() const { return m_first + qsizetype(m_folders.size()); }
    bool mayClaim() const;

    vdPlatform::IFileSystem* m_fileSystem;
    const std::atomic_bool& m_cancel;
    const int m_maxOpenFolders;
    std::atomic_int m_openFolders{0};
    std::shared_ptr<Node> m_root;
    std::shared_ptr<Node> m_taken; // the folder the taker is on
    std::vector<std::thread> m_helpers;

    // Guarded by m_lock: everything below.
    std::mutex m_lock;
    std::condition_variable m_claimable; // helpers wait here for a folder within the window
    std::condition_variable m_read;      // the taker waits here for the folder it needs
    // Folders from m_first (the next to take) on; taken ones are gone from the front.
    std::deque<Folder> m_folders;
    qsizetype m_first = 0;
    qsizetype m_nextClaim = 0;    // the first folder no one has claimed
    qsizetype m_joined = 0;       // folders whose subfolders have joined the walk
    qsizetype m_entriesAhead = 0; // entries read and not yet taken
    bool m_stopping = false;
};
