/*
 * Runs a built program as a child process, finds its window through a socket path that holds the
 * process id, and reads the cost of the process from /proc. A successful start sets startedAtNs_
 * and pid_, on which waitForAnswer, send and closeWindow depend, so it has to come first. Two
 * processUse readings of one process are then compared by cpuPercent and wakeupsPerSecond. Times
 * come from nowNs, so they can be subtracted from each other.
 */
#include "bench/support/PlayerProcess.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "platform/core/Paths.h"
#include "player/core/AutosaveStore.h"
#include "player/core/Playlist.h"

namespace kvlbench {

namespace {

void sleepOneMillisecond() {
    const timespec pause{0, 1000000};
    ::nanosleep(&pause, nullptr);
}

// Empty when the file cannot be opened, as when a thread ends between the listing of its folder
// and this read; switchesOf then counts 0 for it.
QByteArray readProcFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

QString binDir() {
    return QCoreApplication::applicationDirPath();
}

qint64 nowNs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    // The seconds are widened to 64 bits before the multiplication: 2 s and 5 ns give 2000000005.
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

double msBetween(qint64 fromNs, qint64 toNs) {
    return static_cast<double>(toNs - fromNs) / 1e6;
}

void sleepMs(int ms) {
    QThread::msleep(static_cast<unsigned long>(ms));
}

// The process id is the last part of the path, so two running instances with the same class and
// caption have different sockets.
QByteArray windowSocketPath(const QString& className, const QString& caption, qint64 pid) {
    return QFile::encodeName(kvl::runtimeFolder() + QStringLiteral("/windows/") +
                             kvl::windowKey(className, caption) + QLatin1Char('/') +
                             QString::number(pid));
}

StartedProgram::~StartedProgram() {
    terminate();
}

bool StartedProgram::start(const QString& program, const QStringList& arguments,
                           const QProcessEnvironment& environment) {
    process_ = std::make_unique<QProcess>();
    process_->setProgram(program);
    process_->setArguments(arguments);
    process_->setProcessEnvironment(environment);
    // With pipes, QProcess would gather output that nobody here reads.
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setStandardErrorFile(QProcess::nullDevice());
    // Taken after the setup and right before the start, so that the setup is not part of the
    // measured time.
    startedAtNs_ = nowNs();
    process_->start();
    if (!process_->waitForStarted(30000)) return false;
    // Read only after waitForStarted, since QProcess has no process id before the program runs.
    pid_ = process_->processId();
    return true;
}

bool StartedProgram::running() const {
    return process_ && process_->state() == QProcess::Running;
}

qint64 StartedProgram::waitForAnswer(const QString& className, const QString& caption,
                                     qint64 answer, int timeoutMs) {
    const QByteArray socket = windowSocketPath(className, caption, pid_);
    const kvl::WindowRef window{QFile::decodeName(socket), pid_, nullptr};
    const kvl::WindowMessage query{kvl::WM_USER, 0, 0, 0, {}};
    // The deadline counts from the start of the program, not from this call: with 120000 ms and a
    // call 20 s after the start, 100 s are left.
    const qint64 deadline = startedAtNs_ + qint64(timeoutMs) * 1000000;
    while (nowNs() < deadline && running()) {
        struct stat st {};
        // The query goes out only once the socket file exists. A reply other than the expected one
        // means another try a millisecond later.
        if (::stat(socket.constData(), &st) == 0 && kvl::sendMessage(window, query) == answer)
            return nowNs();
        sleepOneMillisecond();
    }
    return 0;
}

qint64 StartedProgram::send(const QString& className, const QString& caption,
                            const kvl::WindowMessage& message) const {
    const kvl::WindowRef window{QFile::decodeName(windowSocketPath(className, caption, pid_)), pid_,
                                nullptr};
    return kvl::sendMessage(window, message);
}

qint64 StartedProgram::sendCommand(qint64 command) const {
    return send(kPlayerClass, kPlayerCaption, {kvl::WM_COMMAND, command, 0, 0, {}});
}

double StartedProgram::closeWindow(const QString& className, const QString& caption,
                                   int timeoutMs) {
    if (!process_) return 0;
    // Taken before WM_CLOSE is sent, so the time the window needs to reply to it counts as part of
    // the exit.
    const qint64 from = nowNs();
    if (running()) send(className, caption, {kvl::WM_CLOSE, 0, 0, 0, {}});
    if (!process_->waitForFinished(timeoutMs)) {
        process_->kill();
        process_->waitForFinished();
    }
    return msBetween(from, nowNs()) / 1000.0;
}

// Asks the process to end, gives it 5 s, then kills it. The destructor calls this too, so a
// benchmark that returns early does not leave its program behind; after closeWindow there is
// normally nothing left to do.
void StartedProgram::terminate() {
    if (!running()) return;
    process_->terminate();
    if (!process_->waitForFinished(5000)) {
        process_->kill();
        process_->waitForFinished();
    }
}

bool preparePlayerData(const QString& home, bool audioEngine, const QStringList& files) {
    // Everything in `home` is deleted, not just the player's folder, so it must be a folder used
    // for nothing else.
    QDir(home).removeRecursively();
    const QString data = home + QStringLiteral("/KelvoMediaPlayer");
    QDir().mkpath(data);
    QFile ini(data + QStringLiteral("/options.ini"));
    if (!ini.open(QIODevice::WriteOnly)) return false;
    ini.write(QByteArray("[Audio]\r\nUseBASS=") + (audioEngine ? "1" : "0") + "\r\n");
    ini.close();
    kvl::Playlist list;
    for (const QString& path : files) {
        const QFileInfo file(path);
        // count() is read before the entry is added, so the first file gets number 1. For
        // "Song.One.FLAC" completeBaseName gives "Song.One" and the lowered suffix "flac".
        list.append(kvl::makeTrackEntry(
            file.completeBaseName(), QStringLiteral("Bench"), QStringLiteral("Bench"),
            QString::number(list.count() + 1), QStringLiteral("2024"), 0, QStringLiteral("Test"), 0,
            file.fileName(), path, file.suffix().toLower(), list.count() + 1));
    }
    return kvl::writeAutosaveStore(data + QStringLiteral("/Playlistsdata"),
                                   {{QStringLiteral("Bench"), &list}}, 0, true);
}

QProcessEnvironment environmentWith(const QString& configHome) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!configHome.isEmpty()) env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    env.remove(QStringLiteral("PULSE_SERVER"));
    return env;
}

namespace {

qint64 switchesOf(const QString& taskFolder) {
    qint64 switches = 0;
    for (const QByteArray& line :
         readProcFile(taskFolder + QStringLiteral("/status")).split('\n')) {
        // Both lines are added: 150 voluntary and 7 nonvoluntary switches give 157. Matching from
        // the line start keeps the two names apart, as one contains the other.
        if (line.startsWith("voluntary_ctxt_switches:") ||
            line.startsWith("nonvoluntary_ctxt_switches:"))
            switches += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    return switches;
}

QStringList taskFolders(qint64 pid) {
    const QString tasks = QStringLiteral("/proc/%1/task/").arg(pid);
    QStringList folders;
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders << tasks + task;
    return folders;
}

}  // namespace

std::map<QString, qint64> switchesByThread(qint64 pid) {
    std::map<QString, qint64> byName;
    for (const QString& task : taskFolders(pid)) {
        const QString name =
            QString::fromUtf8(readProcFile(task + QStringLiteral("/comm")).trimmed());
        byName[name] += switchesOf(task);
    }
    return byName;
}

ProcessUse processUse(qint64 pid) {
    ProcessUse use;
    use.atNs = nowNs();
    // The command name in brackets may hold blanks: the fields are counted after its end.
    const QByteArray stat = readProcFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // The last bracket is searched because the name may itself hold one: "42 (a) b) S 1" is cut to
    // "S 1", which makes the third field of the line index 0.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    // Fields 14 and 15 of the line (utime, stime) are 11 and 12 after the name.
    if (fields.size() > 12) {
        // The fields are in clock ticks: at 100 ticks a second, 250 + 50 ticks are 3 s.
        use.cpuSeconds = static_cast<double>(fields[11].toLongLong() + fields[12].toLongLong()) /
                         static_cast<double>(::sysconf(_SC_CLK_TCK));
    }
    for (const QString& task : taskFolders(pid)) use.switches += switchesOf(task);
    return use;
}

// Several busy threads can take this above 100: two full cores for one second give 200. Readings
// with no time between them give 0 instead of a division by zero.
double cpuPercent(const ProcessUse& from, const ProcessUse& to) {
    const double seconds = static_cast<double>(to.atNs - from.atNs) / 1e9;
    return seconds > 0 ? (to.cpuSeconds - from.cpuSeconds) / seconds * 100.0 : 0;
}

// 300 switches more over 2 s give 150.
double wakeupsPerSecond(const ProcessUse& from, const ProcessUse& to) {
    const double seconds = static_cast<double>(to.atNs - from.atNs) / 1e9;
    return seconds > 0 ? static_cast<double>(to.switches - from.switches) / seconds : 0;
}

}  // namespace kvlbench
