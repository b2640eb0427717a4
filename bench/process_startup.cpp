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
// The waiting side takes as little of the processor as it can (bench/support/PlayerProcess.h).
//
// The player draws on the display it finds: under xvfb-run it uses X11, without DISPLAY the
// offscreen platform. Each case is started once unmeasured first, so that options.ini exists and
// the files are in the page cache. Medians come from the repetitions.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QThread>

#include "bench/support/PlayerProcess.h"
#include "platform/core/Paths.h"
#include "platform/core/TextFile.h"

namespace {

constexpr int kPlaylists = 10;
constexpr int kSettleMs = 2000;

QString base() {
    return QDir::tempPath() + QStringLiteral("/kvl-bench-process-startup");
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

// Starts program, sends query 0 to its window until it answers, then closes it and times the exit.
Start startAndAsk(const QString& program, const QProcessEnvironment& env, const QString& className,
                  const QString& caption, bool settle) {
    Start s;
    kvlbench::StartedProgram process;
    if (!process.start(program, {}, env)) return s;
    const qint64 answered = process.waitForAnswer(className, caption, kvlbench::kQueryAnswer);
    s.answered = answered != 0;
    s.seconds =
        kvlbench::msBetween(process.startedAtNs(), s.answered ? answered : kvlbench::nowNs()) /
        1000.0;
    s.residentKb = residentKb(process.pid());
    s.sharedObjects = sharedObjects(process.pid());
    if (settle) {
        QThread::msleep(kSettleMs);
        s.settledKb = residentKb(process.pid());
    }
    s.exitSeconds = s.answered ? process.closeWindow(className, caption) : 0;
    return s;
}

QProcessEnvironment playerEnvironment(int entries, const QString& registry) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome(entries));
    if (!registry.isEmpty()) env.insert(QStringLiteral("GST_REGISTRY"), registry);
    return env;
}

Start startPlayer(int entries, const QString& registry, bool settle) {
    return startAndAsk(kvlbench::binDir() + QStringLiteral("/KelvoMediaPlayer"),
                       playerEnvironment(entries, registry), kvlbench::kPlayerClass,
                       kvlbench::kPlayerCaption, settle);
}

Start startFloor() {
    return startAndAsk(kvlbench::binDir() + QStringLiteral("/startup_floor"),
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
