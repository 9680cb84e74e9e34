#pragma once

#include "platform/MediaDetails.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <sys/types.h>

namespace vdPlatform {

// Reads media files' details in the media reading process (runMediaServer), never in the program:
// the libraries that parse them read untrusted files. The file is opened here without following
// links and sent to that process as an open descriptor, one file at a time; the process is
// started on first use and started again after it is killed for taking too long, or found dead
// (a crash, its memory limit). Whatever goes wrong, the answer is details with a problem, and the
// scan goes on. No finished process is left unreaped.
//
// Threads: construct, read and destroy on one thread (the scanner's worker); cancel() from any
// thread.
class MediaProbe
{
public:
    struct Settings
    {
        QString program; // empty: verdalo-media beside the running program
        int timeLimitMs = 10000;
        qint64 memoryLimit = qint64(1) << 30; // address space of the reading process
        MediaLimits limits;
    };

    // How the last read ended.
    enum class Outcome
    {
        Answered,   // the reader answered; its details may still carry the file's problem
        Refused,    // not a regular file, or it could not be opened: the process was not asked
        NotStarted, // the reading process could not be started
        TimedOut,   // killed at the time limit
        Stopped,    // the process died while reading (a crash, its memory limit)
        BadReply,   // a reply that did not decode or answered another request: killed
        Canceled,
    };

    MediaProbe();
    explicit MediaProbe(Settings settings);
    ~MediaProbe();
    MediaProbe(const MediaProbe&) = delete;
    MediaProbe& operator=(const MediaProbe&) = delete;

    // Reads `name` in the open folder `folderFd` as `kind`. Details always carry `kind`; anything
    // that kept the file from being read is in `problem`.
    MediaDetails read(int folderFd, const QByteArray& name, MediaDetails::Kind kind);
    Outcome lastOutcome() const { return m_outcome; }

    // Makes a waiting read return at once, Canceled, and every later read too: a canceled probe
    // stays canceled.
    void cancel();

    // The reading process now running, 0 when none (for tests and logs).
    pid_t childPid() const { return m_pid; }
    const Settings& settings() const { return m_settings; }

private:
    bool canceled() const;
    bool startChild(QString* problem);
    // Kills the process (when `kill`; otherwise it is asked to end by closing its socket and
    // killed only if it does not within a moment) and reaps it; its wait status.
    int stopChild(bool kill);
    bool sendRequest(int fd, MediaDetails::Kind kind, quint64 id);
    MediaDetails awaitReply(MediaDetails out, quint64 id);
    MediaDetails fail(MediaDetails out, Outcome outcome, const QString& problem);

    Settings m_settings;
    pid_t m_pid = 0;
    int m_socket = -1;
    int m_cancelFd = -1; // readable once canceled: wakes a waiting read
    std::atomic_bool m_canceled{false};
    quint64 m_lastId = 0;
    Outcome m_outcome = Outcome::Answered;
    QString m_startProblem; // set once starting failed: not tried again
};

} // namespace vdPlatform
