#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <mutex>

class CFolderScaner;

// Hands a scan's progress to the thread of this object at most once per interval, the latest
// only. The scanner reports every folder; queued to a window one by one, tens of thousands of
// folders would wake the window as often and slow the scan with it.
//
// Threads: construct and delete on the receiving thread, before the scan starts and after it has
// ended. The scanner's thread only stores the latest report.
class ScanProgressRelay : public QObject
{
    Q_OBJECT

public:
    explicit ScanProgressRelay(CFolderScaner* scanner, int intervalMs = 100, QObject* parent = nullptr);

signals:
    // The latest report since the last one; the last report of a scan comes before its end signal
    // is handled, when connected like that signal (queued).
    void progress(int percent, QString caption);

private:
    void deliver();

    QTimer m_timer;
    std::mutex m_lock;
    int m_percent = 0;    // guarded by m_lock
    QString m_caption;    // guarded by m_lock
    bool m_fresh = false; // guarded by m_lock
};
