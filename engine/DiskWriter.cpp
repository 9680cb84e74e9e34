/*
 * Runs the engine's staged write of one disk on its own thread, handing it a progress callback and
 * the cancel flag; the destructor waits for the run, then drops whatever was written.
 */
#include "engine/DiskWriter.h"

#include "engine/Engine.h"

#include <algorithm>
#include <limits>

namespace vdEngine {

namespace {

int rowsOf(const DiskItem* disk)
{
    // Two folders and three files with one detail each give 5 here and 8 after the loop.
    qint64 rows = qint64(disk->folders.size()) + qint64(disk->files.size());
    for (const std::unique_ptr<FileItem>& file : disk->files)
        if (file)
            rows += file->details.size();
    if (disk->checksums)
        rows += qint64(disk->checksums->size());
    // Summed in 64 bits, then capped, so the total cannot overflow int.
    return int(std::min<qint64>(rows, std::numeric_limits<int>::max()));
}

} // namespace

DiskWriter::DiskWriter(Engine* engine, DiskItem* disk)
    : m_engine(engine), m_disk(disk), m_name(disk->name()), m_total(rowsOf(disk))
{
}

DiskWriter::~DiskWriter()
{
    // Deleted only after the run has ended (wait() guards a careless owner).
    wait();
    if (isWritten())
        m_engine->dropStagedContent(m_disk, m_name);
}

bool DiskWriter::isWritten() const
{
    std::lock_guard<std::mutex> locker(m_end);
    return m_written;
}

void DiskWriter::run()
{
    auto progress = [this](int rows) {
        m_rows = rows;
        emit sigProgressFromWrite();
    };
    const bool written = m_engine->writeStagedContent(m_disk, m_name, progress, &m_cancel);
    {
        std::lock_guard<std::mutex> locker(m_end);
        m_written = written;
    }
    // Emitted after m_end is released, so a directly connected slot can call isWritten() without
    // deadlocking.
    emit sigFinishFromWrite();
}

} // namespace vdEngine
