#pragma once

#include "engine/IDiskSaver.h"
#include "platform/ArchiveReader.h"
#include "platform/ChecksumReader.h"
#include "platform/IFileSystem.h"
#include "platform/MediaProbe.h"
#include "storage/MediaRecords.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Reads every file a scan found and takes its checksum, and lists what the archives among them hold
// (either or both, see setPasses), after the scan's walk: the files are
// given in the walk's order with their ids, sizes and times, and the folders as the walk found
// them (each by its parent and name). Every folder is opened from the scan's root one name at a
// time, never through a link, and every file relative to its open folder (see ChecksumReader).
//
// The readers take the files in the walk's order, so that one reader reads a disc from its start
// to its end; with several, each takes the next file not yet taken. A file that cannot be read,
// or that changed while it was read, is counted and listed with the reason, and the pass goes on.
//
// Threads: construct, add, run() and the results on one thread (the scan's). run() reads on
// threads of its own and has ended them when it returns; the cancel flag may be set from any
// thread, and is seen by every reader within one block of its file.
class ChecksumPass
{
    Q_DECLARE_TR_FUNCTIONS(ChecksumPass)

public:
    struct File
    {
        qint32 id = 0;
        qint32 folder = -1; // -1: the root
        qint64 size = 0;
        bool hasModified = false;
        qint64 modified = 0; // whole seconds since the epoch
        QByteArray name;     // native
        // What the file is read as when the pass reads media (see setMedia), told once by the walk.
        vdPlatform::MediaDetails::Kind media = vdPlatform::MediaDetails::Kind::None;
    };
    // A file without a checksum, and why.
    struct Problem
    {
        qint32 fileId = 0;
        QString path; // relative to the scan's root, with "/"
        QString reason;
    };
    struct Progress
    {
        qint64 bytesDone = 0;
        qint64 bytesTotal = 0;
        double bytesPerSecond = 0; // 0 until it can be told
        qint64 secondsLeft = -1;   // -1 until it can be told
    };

    // `root` is the native path of the scan's root, ending with "/".
    ChecksumPass(vdPlatform::IFileSystem* fileSystem, const QByteArray& root, const std::atomic_bool& cancel);

    // The folders in the walk's order, so that the n-th added is folder n; `parent` -1 is the root.
    void addFolder(qint32 parent, const QByteArray& name);
    // The files in the walk's order.
    void addFile(const File& file);
    // What the pass does with each file: take its checksum, and list it when it is an archive (by
    // its name, see ArchiveReader). Checksums alone unless set.
    void setPasses(bool checksums, bool archives);
    void setArchiveLimits(const vdPlatform::ArchiveReader::Limits& limits) { m_archiveLimits = limits; }
    // Also read the details of photo, audio, video and PDF files (by their names, see
    // MediaDetails::kindOfName), each reader thread through a reading process of its own.
    void setMedia(bool on, const vdPlatform::MediaProbe::Settings& settings = {})
    {
        m_readsMedia = on;
        m_mediaSettings = settings;
    }
    // Threads that read files at once, clamped to 1 .. 16.
    void setReaderCount(int readers);
    // The largest block a reader reads at once (see ChecksumReader), for measurements.
    void setLargestBlock(qint64 bytes) { m_largestBlock = bytes; }
    // Whether the pages read are given back to the kernel (see ChecksumReader), for measurements.
    void setDropReadPages(bool drop) { m_dropReadPages = drop; }

    // Reads every file. `progress` is called on this thread about every `intervalMs` and once at
    // the end. False when the cancel flag stopped it.
    bool run(const std::function<void(const Progress&)>& progress = {}, int intervalMs = 250);

    // After run(): the rows of the checksum table in file id order, one for each regular file.
    std::vector<vdBase::vdChecksumData> takeRows();
    // After run(): what the archives hold and how each was read, entries numbered from 0 in the
    // walk's order of their archives.
    vdBase::ArchiveContent takeArchives() { return std::move(m_archives); }
    // After run(): the details of the media files in file id order, and their previews.
    vdBase::MediaContent takeMedia() { return std::move(m_media); }
    // After run(): the files without a checksum (unreadable or changed), in the walk's order.
    const std::vector<Problem>& problems() const { return m_problems; }
    // Files read with a checksum.
    int checksumCount() const { return m_checksumCount; }
    qint64 totalBytes() const { return m_totalBytes; }
    int fileCount() const { return int(m_files.size()); }

    // The path of a file relative to the root, for the user.
    QString filePath(const File& file) const;

private:
    struct Folder
    {
        qint32 parent;
        QByteArray name;
    };
    class Cursor;

    // One reader's run: files from the shared position on, until there are none or it is canceled.
    void read();
    // Turns a file's result into its row (none for what is no regular file) and its problem.
    void settle(size_t index, const vdPlatform::ChecksumReader::Result& result);
    // Appends an archive's listing to the archive rows, its entries numbered after those before.
    void settleArchive(const File& file, const vdPlatform::ArchiveListing& listing);
    void settleMedia(const File& file, vdPlatform::MediaDetails& details);
    // Makes every reading process's wait end at once (the cancel flag was set).
    void cancelMedia();

    vdPlatform::IFileSystem* m_fileSystem;
    QByteArray m_root;
    const std::atomic_bool& m_cancel;
    int m_readers = 1;
    qint64 m_largestBlock = vdPlatform::ChecksumReader::largestBlock;
    bool m_dropReadPages = true;
    std::vector<Folder> m_folders;
    std::vector<File> m_files;
    qint64 m_totalBytes = 0;

    // Shared with the readers while run() runs.
    std::atomic<size_t> m_next{0};
    std::atomic<qint64> m_bytesDone{0};
    // Each reader writes only the slots of the files it took; read after the readers ended.
    std::vector<vdPlatform::ChecksumReader::Result> m_results;
    std::vector<std::unique_ptr<vdPlatform::ArchiveListing>> m_listings; // null: not an archive
    bool m_takesChecksums = true;
    bool m_listsArchives = false;
    vdPlatform::ArchiveReader::Limits m_archiveLimits;
    vdBase::ArchiveContent m_archives;
    std::vector<std::unique_ptr<vdPlatform::MediaDetails>> m_details; // null: not a media file
    bool m_readsMedia = false;
    vdPlatform::MediaProbe::Settings m_mediaSettings;
    vdBase::MediaContent m_media;
    // The readers' probes while they read, so that a cancel reaches one waiting for its process.
    std::mutex m_probesLock;
    std::vector<vdPlatform::MediaProbe*> m_probes;

    std::vector<vdBase::vdChecksumData> m_rows;
    std::vector<Problem> m_problems;
    int m_checksumCount = 0;
};
