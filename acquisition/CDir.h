#pragma once

#include <QThread>

#include <atomic>

namespace vdEngine {
class IComparer;
}
namespace vdPlatform {
class IFileSystem;
}

// Lists the files of one folder (the comparer's folder(), without sub-folders) into the comparer as
// its entries, on its own thread: the first step of a saved-files comparison.
//
// Threads: construct, cancel() and delete on the GUI thread (delete only after the run has ended);
// the run is the only writer of the comparer's entries until sig_finish().
class CDir : public QThread
{
    Q_OBJECT

public:
    // `fileSystem` null: the running system's.
    explicit CDir(vdEngine::IComparer* comparer, vdPlatform::IFileSystem* fileSystem = nullptr,
                  QObject* parent = nullptr);

    // The listing stops before its next entry; it still ends in the listed state with sig_finish().
    void cancel() { m_cancel = true; }

signals:
    void sig_finish();

protected:
    void run() override;

private:
    std::atomic_bool m_cancel{false};
    vdEngine::IComparer* m_comparer;
    vdPlatform::IFileSystem* m_fileSystem;
};
