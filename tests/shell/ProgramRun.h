#pragma once

// Runs the real program as a user's shell would, for the command-line tests.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <functional>

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

using Setup = std::function<void(QProcess&)>;

// Runs `program` without a display and without the user's own settings: its per-user folders lie
// under `home`, so only --data names a data folder. A run that has not ended within a minute is
// killed and reports exit code -1; a crash also reports -1.
inline Run runProgram(const QString& program, const QStringList& args, const QString& home,
                      const Setup& setup = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/share");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(env);
    if (setup)
        setup(process);
    process.start(program, args);
    Run r;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return r;
    }
    r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = process.readAllStandardOutput();
    r.err = process.readAllStandardError();
    return r;
}
