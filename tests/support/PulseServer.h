#pragma once
// A private PulseAudio server with one null sink ("null"), for tests that play through the real
// sound server. It listens in the test process's own XDG_RUNTIME_DIR (set by the test main), so
// libpulse clients in the test find it and no other server is touched.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace kvltest {

class PulseServer {
public:
    PulseServer();
    ~PulseServer();
    // False when pulseaudio is not installed or did not come up (the test is then skipped).
    bool running() const { return running_; }
    static QString sinkName() { return QStringLiteral("null"); }
    static QString monitorName() { return QStringLiteral("null.monitor"); }

private:
    QTemporaryDir home_;
    QProcess process_;
    bool running_ = false;
};

}  // namespace kvltest
