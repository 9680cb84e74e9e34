#pragma once

#include "engine/ComparerEntry.h"
#include "engine/Engine.h"
#include "engine/IComparer.h"

#include <QHash>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace vdEngine {

// The engine's comparer: see IComparer. Walks the disks taken by the engine (Engine::takeWalk)
// and matches every catalogued file against the entries through a hash on the file name, so a
// comparison stays linear in the number of catalogued files.
class Comparer : public IComparer
{
    Q_OBJECT

public:
    explicit Comparer(Engine* engine);
    ~Comparer() override;

    QString folder() const override;
    void setFolder(const QString& folder) override;
    ListOptions listOptions() const override;
    void setListOptions(const ListOptions& options) override;
    int state() const override { return m_state; }
    void setState(int state) override;
    IEntry* newEntry() override;
    int entryCount() const override;
    qint64 totalSize() const override;
    int unmatchedCount() const override;
    qint64 unmatchedSize() const override;
    IEntry* entry(int index) const override;
    void cancel() override { m_cancel = true; }
    int skippedDisks() const override { return m_skipped; }
    void dropDisks(const QList<IDiskItem*>& disks) override;

protected:
    void run() override;
    void prepareRun() override;

private:
    void compareDisk(DiskItem* disk);
    // Takes the holds when the entries' copies are dropped; the caller releases them unlocked.
    std::vector<quint64> takeHolds();
    bool match(DiskItem* disk, const vdBase::vdFileData* file);
    // The files inside the disk's archives that are copies of entries.
    void matchArchiveEntries(DiskItem* disk);
    // The files of the disk whose stored checksum some entry has, by file id.
    void findChecksums(DiskItem* disk);

    Engine* m_engine;
    QString m_folder;
    ListOptions m_listOptions;
    std::atomic_int m_state{Empty};
    // Guards the entry list and the entries' item lists (the folder too).
    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<ComparerEntry>> m_entries;
    // The engine's holds of the runs whose copies the entries may name: the disks stay allocated
    // until the copies are dropped.
    std::vector<quint64> m_holds;
    std::atomic_bool m_cancel{false};
    std::atomic_int m_skipped{0};
    // From prepareRun to the end of run(): a run is pending or going. Its release at the end of
    // a run is what lets the GUI thread take a new walk (QThread::wait is invisible to
    // ThreadSanitizer).
    std::atomic_bool m_active{false};
    std::vector<Engine::WalkStep> m_walk;
    // During a run: the entries by name, each name's entries in list order.
    QHash<QString, std::vector<ComparerEntry*>> m_byName;
    // During a run: the entries with a checksum (and content), by checksum.
    QHash<QByteArray, std::vector<ComparerEntry*>> m_byChecksum;
    // During a disk: the entries whose checksum a file of the disk has, by the file's id.
    QHash<qint32, const std::vector<ComparerEntry*>*> m_checksumFiles;
};

} // namespace vdEngine
