// Start-up of the player process as a user starts it: the built KelvoMediaPlayer is started with a
// private data folder (XDG_CONFIG_HOME) and runtime folder (XDG_RUNTIME_DIR), and this program
// sends it one window message through the socket layer, as a second instance would, until the
// main window answers. Measured per start:
//   - the time from starting the process to the answer (the benchmark's time);
//   - the resident memory (VmRSS of /proc/<pid>/status) at the answer and two seconds later, when
//     the work that runs after the window shows has settled;
//   - the shared objects mapped into the process at the answer;
//   - the time from WM_CLOSE to the end of the process (nothing changed since the start, so the
//     exit has no playlist to write);
//   - the same times for the plain baseline (bench/floor/startup_floor.cpp: a Qt widgets program
//     that shows a window and answers the message), started in the same run, and the ratios.
// Cases: an empty data folder, autosave stores of 200,000 and 400,000 entries in 10 playlists, and
// an empty data folder with GStreamer's registry cache missing (a first start after installing).
//
// The waiting side takes as little of the processor as it can, so that it does not slow the start
// it times on a loaded machine: it looks for the window's socket (its path is known from the class,
// the caption and the process id) once a millisecond with one stat, and then sends the query once
// and sleeps in the reply.
//
// The player draws on the display it finds: under xvfb-run it uses X11, without DISPLAY the
// offscreen platform. Each case is started once unmeasured first, so that options.ini exists and
// the files are in the page cache. Medians come from the repetitions.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QThread>

#include "platform/core/Paths.h"
#include "platform/core/TextFile.h"
#include "platform/messaging/WindowMessages.h"

namespace {

constexpr int kPlaylists = 10;
constexpr int kSettleMs = 2000;
constexpr qint64 kQueryAnswer = 20496;  // the answer of query 0

QString base() {
    return QDir::tempPath() + QStringLiteral("/kvl-bench-process-startup");
}

QString binDir() {
    return QCoreApplication::applicationDirPath();
}

QString configHome(int entries) {
    return base() + QStringLiteral("/config-%1").arg(entries);
}

// One playlist of the store as the kvl format holds it: twelve lines per entry.
QByteArray storeFile(int first, int count) {
    QStringList lines;
    lines.reserve(count * 12);
    for (int i = first; i < first + count; ++i) {
        const int album = i / 12;
        const QString folder =
            QStringLiteral("/music/Artist %1/Album %2").arg(album / 10).arg(album);
        const QString name = QStringLiteral("%1 - Track title number %2.flac")
                                 .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                                 .arg(i);
        lines << QStringLiteral("Track title number %1").arg(i) << QString::number(i - first + 1)
              << QStringLiteral("Artist %1").arg(album / 10)
              << QStringLiteral("Album %1").arg(album) << QString::number(i % 12 + 1)
              << QString::number(1970 + album % 50)
              << QStringLiteral("%1:%2")
                     .arg((120 + i % 300) / 60, 2, 10, QLatin1Char('0'))
                     .arg((120 + i % 300) % 60, 2, 10, QLatin1Char('0'))
              << QStringLiteral("Rock") << QStringLiteral("%1 kbps").arg(900 + i % 100) << name
              << folder + QLatin1Char('/') + name << QStringLiteral("flac");
    }
    return kvl::encodeLines(lines, true);
}

// The data folder of a case; the store is written once and kept between runs.
bool prepareConfig(int entries) {
    const QString store = configHome(entries) + QStringLiteral("/KelvoMediaPlayer/Playlistsdata");
    if (entries == 0) return QDir().mkpath(configHome(entries));
    if (QFile::exists(store + QStringLiteral("/_indexkvl"))) return true;
    if (!QDir().mkpath(store)) return false;
    QStringList index;
    const int each = entries / kPlaylists;
    for (int p = 0; p < kPlaylists; ++p) {
        const QString name = QStringLiteral("Playlist %1.kvl").arg(p + 1);
        if (!kvl::writeFileAtomic(store + QLatin1Char('/') + name, storeFile(p * each, each)))
            return false;
        index << name;
    }
    index << QStringLiteral("0");
    return kvl::writeFileAtomic(store + QStringLiteral("/_indexkvl"),
                                kvl::encodeLines(index, true));
}

struct Status {
    long residentKb = 0;
    int sharedObjects = 0;
};

long residentKb(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

int sharedObjects(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    QSet<QByteArray> files;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && line.contains(".so")) files.insert(line.mid(slash));
    }
    return static_cast<int>(files.size());
}

struct Start {
    bool answered = false;
    double seconds = 0;
    double exitSeconds = 0;
    long residentKb = 0;
    long settledKb = 0;
    int sharedObjects = 0;
};

void sleepOneMillisecond() {
    const timespec pause{0, 1000000};
    ::nanosleep(&pause, nullptr);
}

// The socket a window of this process will listen on (see platform/messaging/WindowMessages.h).
QByteArray socketPathOf(const QString& className, const QString& caption, qint64 pid) {
    return QFile::encodeName(kvl::runtimeFolder() + QStringLiteral("/windows/") +
                             kvl::windowKey(className, caption) + QLatin1Char('/') +
                             QString::number(pid));
}

// Starts program, sends query 0 to its window until it answers, then closes it and times the exit.
Start startAndAsk(const QString& program, const QProcessEnvironment& env, const QString& className,
                  const QString& caption, bool settle) {
    Start s;
    QProcess process;
    process.setProgram(program);
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start();
    if (!process.waitForStarted(30000)) return s;
    const qint64 pid = process.processId();
    const QByteArray socket = socketPathOf(className, caption, pid);
    const kvl::WindowRef window{QFile::decodeName(socket), pid, nullptr};
    const kvl::WindowMessage query{kvl::WM_USER, 0, 0, 0, {}};
    while (clock.elapsed() < 120000 && process.state() == QProcess::Running) {
        struct stat st {};
        if (::stat(socket.constData(), &st) == 0 &&
            kvl::sendMessage(window, query) == kQueryAnswer) {
            s.answered = true;
            break;
        }
        sleepOneMillisecond();
    }
    s.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    s.residentKb = residentKb(pid);
    s.sharedObjects = sharedObjects(pid);
    if (settle) {
        QThread::msleep(kSettleMs);
        s.settledKb = residentKb(pid);
    }
    QElapsedTimer exitClock;
    exitClock.start();
    if (s.answered) kvl::sendMessage(window, {kvl::WM_CLOSE, 0, 0, 0, {}});
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    s.exitSeconds = static_cast<double>(exitClock.nsecsElapsed()) / 1e9;
    return s;
}

QProcessEnvironment playerEnvironment(int entries, const QString& registry) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome(entries));
    if (!registry.isEmpty()) env.insert(QStringLiteral("GST_REGISTRY"), registry);
    return env;
}

Start startPlayer(int entries, const QString& registry, bool settle) {
    return startAndAsk(binDir() + QStringLiteral("/KelvoMediaPlayer"),
                       playerEnvironment(entries, registry), QStringLiteral("TForm1"),
                       QStringLiteral("Kelvo Media Player"), settle);
}

Start startFloor() {
    return startAndAsk(binDir() + QStringLiteral("/startup_floor"),
                       QProcessEnvironment::systemEnvironment(), QStringLiteral("KvlStartupFloor"),
                       QStringLiteral("Start-up floor"), false);
}

// range(0): entries in the store; range(1): 1 to start without GStreamer's registry cache.
void BM_FirstAnswer(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const bool coldRegistry = state.range(1) != 0;
    if (!prepareConfig(entries)) {
        state.SkipWithError("the data folder could not be made");
        return;
    }
    const QString registry = base() + QStringLiteral("/cold-registry.bin");
    static QSet<int> warmed;
    if (!warmed.contains(entries)) {
        warmed.insert(entries);
        startPlayer(entries, QString(), false);
    }
    Start player, floor;
    for (auto _ : state) {
        if (coldRegistry) QFile::remove(registry);
        floor = startFloor();
        player = startPlayer(entries, coldRegistry ? registry : QString(), true);
        if (!player.answered || !floor.answered) {
            state.SkipWithError("no answer");
            return;
        }
        state.SetIterationTime(player.seconds);
    }
    state.counters["answer_ms"] = player.seconds * 1000.0;
    state.counters["floor_ms"] = floor.seconds * 1000.0;
    state.counters["ratio_to_floor"] = player.seconds / floor.seconds;
    state.counters["exit_ms"] = player.exitSeconds * 1000.0;
    state.counters["floor_exit_ms"] = floor.exitSeconds * 1000.0;
    state.counters["resident_MB"] = static_cast<double>(player.residentKb) / 1024.0;
    state.counters["settled_MB"] = static_cast<double>(player.settledKb) / 1024.0;
    state.counters["floor_MB"] = static_cast<double>(floor.residentKb) / 1024.0;
    state.counters["shared_objects"] = player.sharedObjects;
    state.counters["floor_shared_objects"] = floor.sharedObjects;
}
BENCHMARK(BM_FirstAnswer)
    ->ArgNames({"entries", "cold_registry"})
    ->Args({0, 0})
    ->Args({200000, 0})
    ->Args({400000, 0})
    ->Args({0, 1})
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The runtime folder is private to the run: the window sockets of another player of this user
    // are neither found nor disturbed. Both this program and the started ones read it.
    const QString runtime = base() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    if (qgetenv("DISPLAY").isEmpty() && qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("platform", qgetenv("QT_QPA_PLATFORM").isEmpty()
                                                ? "xcb (" + qgetenv("DISPLAY").toStdString() + ")"
                                                : qgetenv("QT_QPA_PLATFORM").toStdString());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
