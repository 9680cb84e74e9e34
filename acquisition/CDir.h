#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <vector>

namespace vdEngine {
class IComparer;
}
namespace vdPlatform {
class IFileSystem;
}

// Lists the files of one folder (the comparer's folder()) into the comparer as its entries, on its
// own thread: the first step of a saved-files comparison. As the comparer's list options say, it
// also lists the files of every sub-folder (each entry with its folder path) and reads each file
// whole for its checksum. Sub-folders are opened one name at a time from the listed folder, never
// through a link; a file that cannot be read keeps its entry, without a checksum, and says why.
//
// Threads: construct, cancel() and delete on the GUI thread (delete only after the run has ended);
// the run is the only writer of the comparer's entries until sig_finish(). The results below are
// read after sig_finish() (or wait()).
class CDir : public QThread
{
    Q_OBJECT

public:
    // A folder of the walk that could not be opened or listed, with the system's reason.
    struct UnreadableFolder
    {
        QString path; // relative to the listed folder, "/"-separated; empty for the folder itself
        QString reason;
    };

    // `fileSystem` null: the running system's.
    explicit CDir(vdEngine::IComparer* comparer, vdPlatform::IFileSystem* fileSystem = nullptr,
                  QObject* parent = nullptr);

    // The listing stops before its next entry (or within a block of the file it reads); it still
    // ends in the listed state with sig_finish().
    void cancel() { m_cancel = true; }
    bool isCanceled() const { return m_cancel; }

    // Whether the listed folder itself could be opened.
    bool rootRead() const { return m_rootRead; }
    const std::vector<UnreadableFolder>& unreadableFolders() const { return m_unreadable; }
    // Files without the checksum asked for.
    int unreadableFiles() const { return m_unreadableFiles; }

signals:
    void sig_finish();
    // Now and then while it lists: files listed so far and the bytes read for checksums.
    void sig_progress(int files, qint64 bytesRead);

protected:
    void run() override;

private:
    std::atomic_bool m_cancel{false};
    vdEngine::IComparer* m_comparer;
    vdPlatform::IFileSystem* m_fileSystem;
    bool m_rootRead = false;
    std::vector<UnreadableFolder> m_unreadable;
    int m_unreadableFiles = 0;
};
