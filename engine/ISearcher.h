#pragma once

#include "engine/IDiskItem.h"
#include "engine/IViewItem.h"
#include "engine/SearchOptions.h"

#include <QString>
#include <QThread>
#include <vector>

namespace vdEngine {

// Walks every disk of the catalogue on its own thread and reports each disk, folder and file whose
// name or note contains a text, and each file whose details contain it. The engine owns the one
// searcher. Per search: setOptions, start, the hits, then finishFromSearch (after stopFromSearch
// when cancelled).
//
// Threads: setOptions, start and cancel are called from the GUI thread; run() executes on the
// search thread. The signals are emitted on the GUI thread, from its event loop, in the order the
// run found them: the run posts each report there first. A hit on a disk deleted after the hit
// was found is dropped on the way. The items a hit carries belong to the engine and stay
// allocated until their disk is deleted (or a new scan or clearFolders replaces its items): a view
// drops the hits of a disk it deletes.
class ISearcher : public QThread
{
    Q_OBJECT

public:
    using QThread::QThread;

    // Copies the options and takes the list of disks to walk. Ignored while a search runs.
    virtual void setOptions(SearchOptions* options) = 0;
    // Asks the running search to stop at its next check (between a disk's phases).
    virtual void cancel() = 0;
    // The disks of the last run whose content file is missing or damaged: only their catalogue
    // records were searched. Complete once finishFromSearch has come.
    virtual int skippedDisks() const = 0;

    struct Hit
    {
        IDiskItem* disk;
        IViewItem* item;
        QString remark;
    };
    // For a caller that waits for the end (the command line): the runs keep their hits, in order,
    // for takeHits() once finishFromSearch has come, instead of handing each on as a signal.
    // Ignored while a search runs.
    virtual void setKeepHits(bool keep) = 0;
    virtual std::vector<Hit> takeHits() = 0;

    // Starts the search. Call it from the GUI thread: it takes the list of disks to walk there
    // (loading any group list not yet read), so that the run touches no engine list. This hides
    // QThread::start on purpose; starting through a QThread pointer walks the disks taken by
    // setOptions.
    void start(Priority priority = InheritPriority)
    {
        prepareRun();
        QThread::start(priority);
    }

signals:
    // The walk ended early because cancel() was called (finishFromSearch follows).
    void stopFromSearch();
    // The run has ended, also after a cancel.
    void finishFromSearch();
    // One hit: the disk; the folder or file item, or null for the disk record itself; the text
    // that matched, as stored.
    void progressFromSearch(vdEngine::IDiskItem* disk, vdEngine::IViewItem* item, QString remark);

protected:
    // GUI thread, right before the thread starts; does nothing while a run is going.
    virtual void prepareRun() = 0;
};

} // namespace vdEngine
