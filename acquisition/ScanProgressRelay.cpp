/*
 * Keeps a scan's latest report in one place that the scanner's thread overwrites and the receiving
 * thread empties. The direct connection stores under the lock; the timer and the scan's end
 * signals run deliver(), which emits only when something new was stored. Reports of 10, 11 and 12
 * percent between two ticks thus come out as 12 alone.
 */
#include "acquisition/ScanProgressRelay.h"

#include "acquisition/CFolderScaner.h"

ScanProgressRelay::ScanProgressRelay(CFolderScaner* scanner, int intervalMs, QObject* parent)
    : QObject(parent)
{
    connect(
        scanner, &CFolderScaner::sigProgressFromScan, this,
        [this](int percent, const QString& caption) {
            std::lock_guard<std::mutex> locker(m_lock);
            m_percent = percent;
            m_caption = caption;
            m_fresh = true;
        },
        Qt::DirectConnection);
    // What is left is handed on before the scan's end reaches its owner: queued the same way, and
    // connected first.
    connect(scanner, &CFolderScaner::sigFinishFromScan, this, &ScanProgressRelay::deliver,
            Qt::QueuedConnection);
    connect(scanner, &CFolderScaner::sigStopFromScan, this, &ScanProgressRelay::deliver,
            Qt::QueuedConnection);
    connect(&m_timer, &QTimer::timeout, this, &ScanProgressRelay::deliver);
    m_timer.start(intervalMs);
}

void ScanProgressRelay::deliver()
{
    int percent = 0;
    QString caption;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        if (!m_fresh)
            return;
        m_fresh = false;
        percent = m_percent;
        caption = m_caption;
    }
    // Emitted with the lock released, so a slow receiver does not hold up the scanner's next
    // report.
    emit progress(percent, caption);
}
