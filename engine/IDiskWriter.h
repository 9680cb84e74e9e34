#pragma once

#include <QThread>

namespace vdEngine {

// Writes the content file of a new disk on its own thread, so that Save does not hold up the
// window on a large disk. Created by the engine's createDiskWriter for a disk whose scan has been
// applied and whose name is set; the run writes the folder, file and detail rows into a staged
// file under that name. The engine's addDisk, called after the run has ended, then only adds the
// catalogue row and puts the staged file in place; the result is the same all-or-nothing one.
// Deleting the writer removes a staged file that addDisk did not take (a save given up, a refused
// row, a name changed since).
//
// Threads: create, start, cancel, read and delete on the GUI thread; delete only after the run has
// ended. While it runs, the disk item belongs to the run: the GUI thread must not change it, its
// name or its lists. The signals carry nothing: Qt's event hand-over is invisible to
// ThreadSanitizer, so the receiver reads rowsWritten() and isWritten() instead.
class IDiskWriter : public QThread
{
    Q_OBJECT

public:
    using QThread::QThread;

    // The run stops at its next check (every few thousand rows, and while the file is copied);
    // nothing stays written then.
    virtual void cancel() = 0;
    // After the run has ended: the content file waits for addDisk.
    virtual bool isWritten() const = 0;
    // The rows the run writes: folders, files and details.
    virtual int totalRows() const = 0;
    // Any thread: the rows written so far, counted every few thousand rows.
    virtual int rowsWritten() const = 0;

signals:
    // Every few thousand rows written (rowsWritten() has moved).
    void sigProgressFromWrite();
    // The run has ended; isWritten() tells how.
    void sigFinishFromWrite();
};

} // namespace vdEngine
