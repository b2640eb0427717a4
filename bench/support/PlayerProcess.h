#pragma once
// What the benchmarks that measure the built programs share: starting a program as a user starts
// it, waiting for its main window to answer as a second instance would (through the window's
// socket), sending it messages, and reading what the process has spent of the processor.
//
// The waiting side takes as little of the processor as it can, so that it does not slow the start
// it times on a loaded machine: it looks for the window's socket (its path is known from the class,
// the caption and the process id) once a millisecond with one stat, and then sends the query once
// and sleeps in the reply.
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

#include "platform/messaging/WindowMessages.h"

namespace kvlbench {

// The main window of the player, as another process finds it.
inline const QString kPlayerClass = QStringLiteral("TForm1");
inline const QString kPlayerCaption = QStringLiteral("Kelvo Media Player");
constexpr qint64 kQueryAnswer = 20496;  // the answer of query 0

// Remote commands of the player.
constexpr qint64 kPlayCommand = 40045;  // play, or pause what plays
constexpr qint64 kStopCommand = 40047;
constexpr qint64 kNextCommand = 40048;

// The folder of this program, where the build puts the other programs too.
QString binDir();

// Nanoseconds on the monotonic clock, the one every time of the benchmarks is read from.
qint64 nowNs();
double msBetween(qint64 fromNs, qint64 toNs);

// A program started by a benchmark, with the time just before its start.
class StartedProgram {
public:
    StartedProgram() = default;
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    // Starts the program; its output goes nowhere. False when it could not be started.
    bool start(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment);
    qint64 pid() const { return pid_; }
    qint64 startedAtNs() const { return startedAtNs_; }
    bool running() const;

    // Waits until the window of that class and caption answers query 0 with `answer`, or the
    // program ends, or `timeoutMs` pass. The time of the answer, 0 when there was none.
    qint64 waitForAnswer(const QString& className, const QString& caption, qint64 answer,
                         int timeoutMs = 120000);
    // Sends one message to that window and waits for its reply.
    qint64 send(const QString& className, const QString& caption,
                const kvl::WindowMessage& message) const;
    qint64 sendCommand(qint64 command) const;  // WM_COMMAND to the player's main window

    // Closes the window of that class and caption and waits for the process to end (killing it
    // after the timeout). The time the exit took, in seconds.
    double closeWindow(const QString& className, const QString& caption, int timeoutMs = 120000);
    double closePlayer() { return closeWindow(kPlayerClass, kPlayerCaption); }
    // Ends a program that has no window of its own.
    void terminate();

private:
    std::unique_ptr<QProcess> process_;
    qint64 pid_ = 0;
    qint64 startedAtNs_ = 0;
};

// The player's socket for a window of that class and caption (platform/messaging).
QByteArray windowSocketPath(const QString& className, const QString& caption, qint64 pid);

// What a process has spent: its processor time (utime + stime of /proc/<pid>/stat, every thread
// that ever ran included) and the context switches of its live threads (voluntary and not, from
// /proc/<pid>/task/*/status): how often its threads woke.
struct ProcessUse {
    double cpuSeconds = 0;
    qint64 switches = 0;
    qint64 atNs = 0;
};
ProcessUse processUse(qint64 pid);
// The context switches of a process's live threads by thread name (/proc/<pid>/task/*/comm),
// summed over the threads of one name: which threads wake.
std::map<QString, qint64> switchesByThread(qint64 pid);
// The processor used between two readings, as a percentage of one core.
double cpuPercent(const ProcessUse& from, const ProcessUse& to);
double wakeupsPerSecond(const ProcessUse& from, const ProcessUse& to);

// A fresh data folder for the player in `home` (what was there goes): options.ini with
// [Audio] UseBASS (the audio engine on or off) and the autosave store with one playlist, "Bench",
// of `files`. False when it could not be written.
bool preparePlayerData(const QString& home, bool audioEngine, const QStringList& files);
// This process's environment with XDG_CONFIG_HOME set to configHome (when given) and no
// PULSE_SERVER, so that a started program finds the sound server of the runtime folder.
QProcessEnvironment environmentWith(const QString& configHome);

// Sleeps without taking the processor, for the settling pauses between steps.
void sleepMs(int ms);

}  // namespace kvlbench
