#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Standard output or standard error of the command line: a device over a file descriptor that
// checks every write. The first refusal (a full device, a closed pipe, a file grown past its
// limit) is kept with the system's reason and nothing is written after it, so that a command can
// say it failed instead of ending as if all had been written.
//
// Threads: the thread that runs the command.
class CommandLineOutput : public QIODevice
{
public:
    // `buffered`: writes are gathered into blocks (standard output); otherwise each goes out at once
    // (standard error).
    CommandLineOutput(int fd, bool buffered);
    ~CommandLineOutput() override;
    CommandLineOutput(const CommandLineOutput&) = delete;
    CommandLineOutput& operator=(const CommandLineOutput&) = delete;

    // Writes out what is gathered; false once any write has failed.
    bool flushOut();
    // flushOut, then closes the descriptor (where some file systems report a failed write) and
    // puts /dev/null in its place; false when anything written was refused.
    bool finish();
    bool hasFailed() const { return m_errno != 0; }
    // The system's words for the first refusal.
    QString failure() const;

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxLength) override;
    qint64 writeData(const char* data, qint64 length) override;

private:
    bool writeOut(const char* data, qint64 length);

    int m_fd;
    bool m_buffered;
    bool m_finished = false;
    int m_errno = 0;
    QByteArray m_pending;
};
