/*
 * Starts a PulseAudio process with its own home folder and waits in the constructor until a client
 * can talk to it. running_ becomes true only after that succeeds; each earlier return leaves it
 * false. The destructor ends whatever process is still running, whether or not it became ready.
 */
#include "PulseServer.h"

#include <sys/prctl.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <csignal>

namespace kvltest {

PulseServer::PulseServer() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (program.isEmpty() || runtime.isEmpty()) return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home_.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
    env.remove(QStringLiteral("PULSE_SERVER"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The server ends with the test program, also when a hung step aborts it: left running, it
    // would keep the test run's output open.
    process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_.setStandardOutputFile(QProcess::nullDevice());
    // Staying in the foreground keeps the server a child that process_ can watch and end. "-n"
    // skips the default startup script, so only the modules named here are loaded, and an idle
    // time of -1 stops it from exiting while no client is connected.
    process_.start(program,
                   {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                    QStringLiteral("-n"), QStringLiteral("--log-level=error"),
                    QStringLiteral("--load=module-null-sink sink_name=null"),
                    QStringLiteral("--load=module-native-protocol-unix")});
    if (!process_.waitForStarted()) return;
    // The server gives no sign of readiness but its socket: wait for it to appear.
    const QString socket = QDir(runtime).filePath(QStringLiteral("pulse/native"));
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && process_.state() == QProcess::Running) {
        if (QFileInfo::exists(socket)) {
            // The socket's file can exist before the server answers, so a pactl request must
            // succeed as well.
            QProcess probe;
            probe.start(QStringLiteral("pactl"), {QStringLiteral("info")});
            if (probe.waitForFinished(5000) && probe.exitCode() == 0) {
                running_ = true;
                return;
            }
        }
        // Serves as the pause between tries, and lets process_ notice an early exit, which ends
        // the loop before the deadline.
        process_.waitForFinished(50);
    }
}

PulseServer::~PulseServer() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished();
    }
}

}  // namespace kvltest
