#pragma once

#include "engine/IDiskWriter.h"

#include <QString>

#include <atomic>
#include <mutex>

namespace vdEngine {

class DiskItem;
class Engine;

// The engine's disk writer: see IDiskWriter.
//
// The run ends by taking and dropping m_end, and the GUI thread takes it before it reads the result
// or touches the disk again: Qt's wait() for a thread is invisible to ThreadSanitizer.
class DiskWriter : public IDiskWriter
{
    Q_OBJECT

public:
    DiskWriter(Engine* engine, DiskItem* disk);
    ~DiskWriter() override;

    void cancel() override { m_cancel = true; }
    bool isWritten() const override;
    int totalRows() const override { return m_total; }
    int rowsWritten() const override { return m_rows; }

protected:
    void run() override;

private:
    Engine* m_engine;
    DiskItem* m_disk;
    // Taken on the GUI thread at creation: the run never reads the item's record.
    const QString m_name;
    const int m_total;
    std::atomic_bool m_cancel{false};
    std::atomic_int m_rows{0};
    mutable std::mutex m_end;
    bool m_written = false; // guarded by m_end
};

} // namespace vdEngine
