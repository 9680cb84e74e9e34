#pragma once

#include "engine/CsvExport.h"

#include <QList>
#include <QString>
#include <QThread>

#include <atomic>

namespace vdBase {
class Base;
}

namespace vdEngine {

// Writes one CSV file on its own thread: the header, then rows given whole, rows of search hits
// built as they are written, or the rows of one disk part read from its content file. The file appears only
// when everything was written; a cancelled or failed run leaves any earlier file of that name as it was.
//
// Threads: construct, set up, start, cancel() and delete on the GUI thread (delete only after the
// run has ended); run() executes on the export thread. Signals are emitted from the export thread.
class CsvExporter : public QThread
{
    Q_OBJECT

public:
    CsvExporter(const vdBase::Base& base, const QString& filePath, QObject* parent = nullptr);

    void setRows(const QList<CsvRow>& rows) { m_rows = rows; }
    // Search hits, turned into rows by the run (their paths cost a read of each disk's folders);
    // nothing may change the hits' disks or items until the run has ended.
    void setHits(IEngine* engine, const QList<CsvHit>& hits)
    {
        m_engine = engine;
        m_hits = hits;
    }
    void setDiskPart(const CsvDiskPart& part)
    {
        m_part = part;
        m_hasPart = true;
    }
    // The run stops before its next block of rows; finishFromExport(false) follows.
    void cancel() { m_cancel = true; }
    bool isCancelled() const { return m_cancel; }

signals:
    // Share of the rows written, 0 to 100.
    void progressFromExport(int percent);
    // The run has ended; ok only when the whole file was written and kept.
    void finishFromExport(bool ok);

protected:
    void run() override;

private:
    const vdBase::Base& m_base;
    QString m_filePath;
    QList<CsvRow> m_rows;
    IEngine* m_engine = nullptr;
    QList<CsvHit> m_hits;
    CsvDiskPart m_part;
    bool m_hasPart = false;
    std::atomic_bool m_cancel{false};
};

} // namespace vdEngine
