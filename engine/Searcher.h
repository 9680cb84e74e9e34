#pragma once

#include <optional>

#include "engine/DiskMediaRows.h"
#include "engine/Engine.h"
#include "engine/ISearcher.h"
#include "engine/SearchListing.h"
#include "engine/SearchMatcher.h"

#include <QVector>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vdEngine {

// The engine's searcher: see ISearcher. Walks the disks taken by the engine (Engine::takeWalk).
// By default it compares the texts held by the engine's search index (SearchIndex): helper
// threads read or look up the disks' texts and find the candidate rows, disk after disk in walk
// order, while the search thread reads only the candidate rows back from the content files and
// decides them with the same comparisons as the walk, in the walk's order. The walk, which runs
// the matchers inside each content file through the storage's search runners, stays the
// reference: it serves a disk whose texts cannot be read and a search text the index cannot
// answer exactly, and a test or benchmark may ask for it throughout (setIndexed).
//
// The helper threads live only inside one run, which joins them before it ends. They read the
// walk (taken before the run's thread started) and the query, take the engine's locked steps
// (contentPathOf, isDiskAlive) and the index's lock, and hand each disk's result to the search
// thread under a lock of the run; they never report and never touch an item.
//
// The run reports to its own object first (the ...FromWorker signals, on the search thread); the
// object, which lives in the GUI thread, hands each report on as the public signal there, in the
// same order. Hits travel through a queue of our own under a lock, and the queued call that
// announces them carries no arguments: Qt's event hand-over is invisible to ThreadSanitizer, so
// nothing the GUI thread reads may ride in an event. On the way a hit waits for the engine's
// lock, so the item it carries is complete as seen from the GUI thread, and a hit on a disk
// deleted meanwhile is dropped. Each run holds what the engine retires while it goes (see Engine)
// until its end is handed on, after every hit it found.
class Searcher : public ISearcher
{
    Q_OBJECT

public:
    explicit Searcher(Engine* engine);
    ~Searcher() override;

    void setOptions(SearchOptions* options) override;
    void cancel() override { m_cancel = true; }
    // GUI thread: searches through the index (true, the default) or by walking every content
    // file. Ignored while a search runs.
    void setIndexed(bool indexed);
    int skippedDisks() const override { return m_skipped; }
    // The disks of the last run whose hits went to the line sink from the search index alone.
    int disksPrintedFromIndex() const { return m_printedFromIndex; }
    void setLineSink(LineSink sink) override;

signals:
    // Search thread; engine-internal (a test may connect directly to act at a precise moment).
    void foundFromWorker(vdEngine::IDiskItem* disk, vdEngine::IViewItem* item, QString remark);
    void hitQueued();
    void stoppedFromWorker();
    void finishedFromWorker();

protected:
    void run() override;
    void prepareRun() override;

private:
    // GUI thread: whether the disk lies in the options' group (or below) and has the options' name.
    bool inPlace(DiskItem* disk);
    // Search thread: queues a hit for the GUI thread and tells direct observers. `entry`: the
    // record of an archive entry hit, as read under the engine's lock.
    void reportHit(IDiskItem* disk, IViewItem* item, const QString& remark,
                   const vdBase::vdArchiveEntryData* entry = nullptr);
    // GUI thread: hands on every queued hit.
    void deliverHits();
    // GUI thread: lets go of the ended run's hold and hands on its end.
    void finishRun();
    void relayStop();
    // Search thread: emits a signal queued to the GUI thread while holding m_hitsLock.
    void postUnderLock(void (Searcher::*signal)());
    // What the helpers found for one disk of the walk.
    struct Prepared
    {
        enum State
        {
            Walk,    // search the content file itself
            Removed, // deleted since the walk was taken
            Skipped, // its content file is missing or damaged
            Found,   // the candidates are below
        };
        State state = Walk;
        IndexCandidates candidates;
        // With a line sink: the candidates as positions, and what prints them without the file.
        std::shared_ptr<const DiskTexts> texts;
        std::unique_ptr<DiskListing> listing;
        std::vector<quint32> fileRows;
        std::vector<quint32> folderRows;
    };
    void runWalk();
    void runIndexed();
    // Helper threads: looks the disk up in the index and finds its candidates.
    Prepared prepareDisk(const Engine::WalkStep& step, const IndexQuery& query);
    // False when the walk must end (cancelled).
    bool searchDisk(const Engine::WalkStep& step);
    bool searchCandidates(const Engine::WalkStep& step, const Prepared& prepared);
    // Helper threads: the candidates of `texts`, as positions too when the hits may be printed
    // from the index.
    void findCandidates(const DiskTexts& texts, const IndexQuery& query, Prepared* result) const;
    // Search thread: hands the disk's hits to the line sink from the index alone; nothing when it
    // cannot decide every candidate that way (a note or a detail speaks for a row, the disk holds
    // items), which leaves the disk to searchCandidates. Else whether the run goes on.
    std::optional<bool> printCandidates(const Engine::WalkStep& step, const Prepared& prepared);
    void reportLine(IDiskItem* disk, int type, std::string_view folder, std::string_view name, qint64 size,
                    std::string_view remark, bool inArchive = false);
    // Search thread: opens the disk's content file; false when the disk is done without it, with
    // `goOn` telling whether the run goes on.
    bool openDisk(const Engine::WalkStep& step, int* filesCount, bool* goOn);
    // Search thread: counts a disk whose content file cannot be searched and matches its record.
    bool skipDisk(const Engine::WalkStep& step);
    bool stopIfCancelled();
    bool matchDisk(const Engine::WalkStep& step);
    bool matchDetail(const vdBase::vdDetailData* detail);
    // The remark a row is found with, or nothing when it does not match. Reads no dates, so it
    // also serves as the runs' filter.
    std::optional<QString> fileRemark(const vdBase::vdFileData* file) const;
    std::optional<QString> folderRemark(const vdBase::vdFolderData* folder) const;
    bool matchFile(DiskItem* disk, const vdBase::vdFileData* file);
    bool matchFolder(DiskItem* disk, const vdBase::vdFolderData* folder);
    // Search thread: the disk's archive entries with the given ids (every one when null), in id
    // order, decided as files or folders are. False when the run must end (cancelled).
    bool searchEntries(DiskItem* disk, const std::vector<qint32>* ids);

    Engine* m_engine;
    SearchOptions m_options;
    SearchMatcher m_matcher;
    std::vector<Engine::WalkStep> m_walk;
    // The size and modification date of each disk of the walk, read with it on the GUI thread.
    struct DiskFacts
    {
        qint64 size = 0;
        QDateTime modified;
    };
    std::unordered_map<const DiskItem*, DiskFacts> m_diskFacts;
    // The detail remark table: per file id of the disk being searched, the last matching detail
    // text. Only alive during a disk's files phase.
    QVector<QString> m_detailRemarks;
    // The media details of the disk being searched, in file id order: read when its files are
    // searched with media filters. Only alive during a disk's files phase.
    DiskMediaRows m_mediaRows;
    // Search thread: reads the disk's media details for the filters and, with `remarks`, lets
    // each of their texts that holds the search text speak for its file as a detail does.
    void readMedia(DiskItem* disk, bool remarks);
    // The search thread's items found on the disk being searched.
    std::unordered_set<const IViewItem*> m_foundOnDisk;
    // The archive items of the disks whose entries the run searched: the hits point into them,
    // so they stay with the searcher until the next run even where the engine let go of them.
    std::vector<std::shared_ptr<ArchiveItems>> m_entryHolders;
    std::mutex m_hitsLock;
    std::deque<Hit> m_hits; // guarded by m_hitsLock
    // A queued call to deliverHits is on its way; guarded by m_hitsLock.
    bool m_hitsAnnounced = false;
    std::atomic_bool m_cancel{false};
    bool m_indexed = true;      // GUI thread, read by the run
    LineSink m_lineSink;        // GUI thread, read by the run
    QByteArray m_upperText;     // the run's search text in upper case, as the index compares it
    std::string m_lineDiskName; // the search thread's: the disk being searched, in UTF-8
    std::atomic_int m_skipped{0};
    std::atomic_int m_printedFromIndex{0};
    // GUI thread: the engine's holds of the runs whose end has not been handed on yet, oldest first.
    std::deque<quint64> m_heldRuns;
    // From prepareRun to the end of run(): a run is pending or going. Its release at the end of
    // a run is what lets the GUI thread change the options and the walk again (QThread::wait is
    // invisible to ThreadSanitizer).
    std::atomic_bool m_active{false};
};

} // namespace vdEngine
