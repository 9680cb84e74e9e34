#pragma once

#include "platform/FolderEntry.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace vdPlatform {
class IFileSystem;
}

// The folders of a breadth-first walk of one tree, handed to one taker strictly in walk order,
// while helper threads read the listings of the folders after it. A folder's subfolders join the
// walk only once every folder before it has been read, so the walk is the same whoever reads which
// folder, and the same as with no helper at all. The taker reads too: the folder it needs when no
// helper has claimed it, else, while a helper reads that one, the next unclaimed folder. Reading
// stays within a window of folders and entries ahead of the taker, so what is read but not yet
// taken stays small however large the tree.
//
// Threads: construct, next(), take(), stop() and destroy on one thread, the taker's. The helper
// threads belong to the object: they call only the file system's readFolder(), and stop() (or the
// destructor) waits for them.
class FolderReadAhead
{
public:
    // Folders read but not yet taken, at most; a helper claims no folder beyond either bound.
    static constexpr qsizetype maxFoldersAhead = 512;
    static constexpr qsizetype maxEntriesAhead = 16384;

    // A walk from `root`, a native path ending with "/" (an empty one reads as a folder that
    // cannot be opened), with `helpers` threads reading ahead. Once `cancel` is set, helpers claim
    // no further folder; the taker may still take what is left.
    FolderReadAhead(vdPlatform::IFileSystem* fileSystem, const QByteArray& root, int helpers,
                    const std::atomic_bool& cancel);
    ~FolderReadAhead();

    FolderReadAhead(const FolderReadAhead&) = delete;
    FolderReadAhead& operator=(const FolderReadAhead&) = delete;

    // The path of the next folder of the walk; false when the walk is over.
    bool next(QByteArray* path);
    // The listing of the folder next() named, which moves the walk on: false, with no entries,
    // when the folder cannot be opened. Only after next() returned true. Once `cancel` is set it
    // reads no folder but that one.
    bool take(QList<vdPlatform::FolderEntry>* entries);
    // Ends the helpers: each finishes the folder it is reading, then returns. Waits for them.
    void stop();

private:
    enum class State
    {
        Known,   // in the walk, not claimed
        Reading, // claimed by a helper or the taker
        Read,
    };
    struct Folder
    {
        QByteArray path;
        QList<vdPlatform::FolderEntry> entries;
        std::vector<QByteArray> subfolders; // paths, in listing order
        State state = State::Known;
        bool readable = false;
    };

    void help();
    // Claims the next unclaimed folder and reads it with `locker` released; locked again on return.
    void claimAndRead(std::unique_lock<std::mutex>& locker);
    // Reads the folder at walk position `index`, claimed by the caller; called unlocked.
    void read(qsizetype index, const QByteArray& path);
    Folder& at(qsizetype index) { return m_folders[size_t(index - m_first)]; }
    qsizetype end() const { return m_first + qsizetype(m_folders.size()); }
    bool mayClaim() const;

    vdPlatform::IFileSystem* m_fileSystem;
    const std::atomic_bool& m_cancel;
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
