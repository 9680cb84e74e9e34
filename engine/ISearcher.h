#pragma once

#include "engine/IDiskItem.h"
#include "engine/IViewItem.h"
#include "engine/SearchOptions.h"

#include <QString>
#include <QThread>
#include <functional>
#include <string_view>
#include <vector>

namespace vdEngine {

// Walks every disk of the catalogue on its own thread and reports each disk, folder and file whose
// name or note contains a text, each file whose details contain it, and each entry a scan found
// inside an archive (an IArchiveEntryItem) whose name or note does. The engine owns the one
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
    // A hit as the texts a caller prints of it: valid UTF-8, as QString::toUtf8 gives the stored
    // texts. Valid only during the call that hands it on.
    struct HitLine
    {
        IDiskItem* disk;
        std::string_view diskName;
        // IViewItem::DiskType, FolderType or FileType; an archive entry is a folder when it is one,
        // else a file, with `inArchive` set.
        int type;
        bool inArchive;
        // The path inside the disk is `folder` followed by `name`: empty for a disk. An archive
        // entry's path runs through its archive file ("folder/archive.zip/inner/name").
        std::string_view folder;
        std::string_view name;
        qint64 size;
        std::string_view remark;
    };
    using LineSink = std::function<void(const HitLine&)>;
    // For a caller that prints the hits and waits for the end (the command line): the runs hand
    // each hit, in order, to `sink` on the search thread instead of signalling it,
    // and may then print a disk's hits from the search index alone, making no item. The caller
    // touches nothing the sink uses until finishFromSearch has come. An empty sink turns this off.
    // Ignored while a search runs.
    virtual void setLineSink(LineSink sink) = 0;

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
