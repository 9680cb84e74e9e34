/*
 * Writes the header, the whole rows, the search hits and the disk part in that order into one
 * QSaveFile, each step only when those before it succeeded. Each way out of run() emits
 * finishFromExport once. Rows, hits and part must be set before start(), as run() reads them
 * without a lock; only the atomic m_cancel may change meanwhile.
 */
#include "engine/CsvExporter.h"

#include <QSaveFile>

namespace vdEngine {

CsvExporter::CsvExporter(const vdBase::Base& base, const QString& filePath, QObject* parent)
    : QThread(parent), m_base(base), m_filePath(filePath)
{
}

void CsvExporter::run()
{
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        emit finishFromExport(false);
        return;
    }
    const QByteArray header = CsvExport::header(m_hasPart && m_part.details);
    int lastPercent = -1;
    const CsvExport::Progress progress = [this, &lastPercent](qint64 done, qint64 total) {
        // Whole percent, rounded down: 50 of 2000 rows give 2. Repeats are not emitted.
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        if (percent != lastPercent) {
            lastPercent = percent;
            emit progressFromExport(percent);
        }
    };
    const bool hasHits = m_engine && !m_hits.isEmpty();
    // Only the last source to run gets the progress callback.
    bool ok = file.write(header) == header.size() &&
              CsvExport::writeRows(m_rows, &file, &m_cancel,
                                   m_hasPart || hasHits ? CsvExport::Progress() : progress);
    if (ok && hasHits)
        ok = CsvExport::writeHits(*m_engine, m_hits, &file, &m_cancel,
                                  m_hasPart ? CsvExport::Progress() : progress);
    if (ok && m_hasPart)
        ok = CsvExport::writeDisk(m_base, m_part, &file, &m_cancel, progress);
    // Flushed before the commit, which keeps a file whose last buffered write failed.
    if (!ok || m_cancel || !file.flush()) {
        file.cancelWriting();
        emit finishFromExport(false);
        return;
    }
    emit finishFromExport(file.commit());
}

} // namespace vdEngine
