// Start-up with a large autosave store: 200,000 entries in 10 playlists. Reports the restore time
// of the store alone and of the whole main window, each as a ratio to reading the same files with
// a plain line reader in the same run, and the resident memory after the restore: of this process,
// and of the player itself started as a user starts it, with the store and with an empty one (the
// difference is what the entries cost).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "platform/core/Paths.h"
#include "platform/messaging/WindowMessages.h"
#include "player/core/AutosaveStore.h"
#include "player/core/PlayerContext.h"
#include "player/shell/Kelvoplayer.h"

namespace {

constexpr int kPlaylists = 10;
constexpr int kEntriesEach = 20000;

// The store is made once and kept between runs, so that every measurement starts from a process
// that has done nothing else.
QString home() {
    return QDir::tempPath() + QStringLiteral("/kvl-bench-startup");
}

bool haveStore() {
    return QFile::exists(kvl::autosaveFolder() + QStringLiteral("/_indexkvl"));
}

void makeStore() {
    std::vector<kvl::Playlist> lists(kPlaylists);
    std::vector<kvl::PlaylistToSave> tabs;
    for (int p = 0; p < kPlaylists; ++p) {
        for (int i = 0; i < kEntriesEach; ++i) {
            const int album = i / 12;
            const QString folder =
                QStringLiteral("/music/Artist %1/Album %2").arg(album / 10).arg(album);
            const QString name = QStringLiteral("%1 - Track title number %2.flac")
                                     .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                                     .arg(i);
            lists[static_cast<size_t>(p)].append(kvl::makeTrackEntry(
                QStringLiteral("Track title number %1").arg(i),
                QStringLiteral("Artist %1").arg(album / 10), QStringLiteral("Album %1").arg(album),
                QString::number(i % 12 + 1), QString::number(1970 + album % 50), 120 + i % 300,
                QStringLiteral("Rock"), 900 + i % 100, name, folder + QLatin1Char('/') + name,
                QStringLiteral("flac"), i + 1));
        }
        tabs.push_back({QStringLiteral("Playlist %1").arg(p + 1), &lists[static_cast<size_t>(p)]});
    }
    kvl::writeAutosaveStore(kvl::autosaveFolder(), tabs, 0, true);
}

long residentKb(const QString& process = QStringLiteral("self")) {
    QFile f(QStringLiteral("/proc/%1/status").arg(process));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// The baseline: every store file read whole, decoded and split into a list of lines.
double plainReadSeconds() {
    QElapsedTimer t;
    t.start();
    for (const QString& name :
         QDir(kvl::autosaveFolder()).entryList({QStringLiteral("*.kvl")}, QDir::Files)) {
        QFile f(kvl::autosaveFolder() + QLatin1Char('/') + name);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
        benchmark::DoNotOptimize(lines.size());
    }
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

// The same files read line by line through QFile::readLine, the baseline of earlier runs.
double lineByLineReadSeconds() {
    QElapsedTimer t;
    t.start();
    for (const QString& name :
         QDir(kvl::autosaveFolder()).entryList({QStringLiteral("*.kvl")}, QDir::Files)) {
        QFile f(kvl::autosaveFolder() + QLatin1Char('/') + name);
        if (!f.open(QIODevice::ReadOnly)) continue;
        QStringList lines;
        while (!f.atEnd()) lines.append(QString::fromUtf8(f.readLine()));
        benchmark::DoNotOptimize(lines.size());
    }
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

struct PlayerRun {
    double upSeconds = 0;  // from the start until the main window answers its first message
    long residentKb = 0;   // then
};

// Starts the player as a user does (its own binary, with the data folder in configHome) and
// waits until its main window answers a message: the store is restored and the event loop runs.
// The player is then closed by a message, as a second instance or the desktop closes it.
PlayerRun runPlayer(const QString& configHome) {
    PlayerRun run;
    QTemporaryDir runtime;
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QProcess player;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    player.setProcessEnvironment(env);
    player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    player.start(kvl::executableFolder() + QStringLiteral("/KelvoMediaPlayer"), {});
    if (!player.waitForStarted(10000)) return run;
    std::optional<kvl::WindowRef> window;
    while (!window && player.state() == QProcess::Running && t.elapsed() < 60000) {
        window = kvl::findWindow(QStringLiteral("TForm1"), QString::fromLatin1(TForm1::kCaption));
        if (!window) QThread::msleep(5);
    }
    if (window) {
        kvl::sendMessage(*window, kvl::WindowMessage{});  // answered from the event loop
        run.upSeconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
        run.residentKb = residentKb(QString::number(player.processId()));
        kvl::WindowMessage close;
        close.message = kvl::WM_CLOSE;
        kvl::sendMessage(*window, close);
    }
    if (!player.waitForFinished(60000)) player.kill();
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    return run;
}

void BM_RestoreStore(benchmark::State& state) {
    double restore = 0, plain = 0, lineByLine = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        kvl::AutosaveContents c = kvl::loadAutosaveStore(kvl::autosaveFolder());
        benchmark::DoNotOptimize(c.playlists.size());
        restore += static_cast<double>(t.nsecsElapsed()) / 1e9;
        plain += plainReadSeconds();
        lineByLine += lineByLineReadSeconds();
    }
    state.counters["ratio_to_plain_read"] = restore / plain;
    state.counters["ratio_to_line_by_line"] = restore / lineByLine;
}

void BM_MainWindowUp(benchmark::State& state) {
    const long before = residentKb();
    double up = 0, plain = 0;
    long rss = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // A start makes the shared objects, then the main window on them.
        auto* ctx = new kvl::PlayerContext();
        auto* form = new TForm1(*ctx);
        form->show();
        QApplication::processEvents();
        up += static_cast<double>(t.nsecsElapsed()) / 1e9;
        if (rss == 0) rss = residentKb();
        form->AutosavePlaylists = true;
        state.PauseTiming();
        delete form;  // writes the store again, as an exit does
        delete ctx;
        state.ResumeTiming();
        plain += plainReadSeconds();
    }
    state.counters["ratio_to_plain_read"] = up / plain;
    state.counters["resident_MB"] = static_cast<double>(rss) / 1024.0;
    state.counters["restored_MB"] = static_cast<double>(rss - before) / 1024.0;
}

// The player's own process: its resident memory with the store restored, the same process with
// an empty data folder (the fixed base), and the entries' share as the difference.
void BM_PlayerProcess(benchmark::State& state) {
    QTemporaryDir empty;
    double up = 0, plain = 0, lineByLine = 0;
    long full = 0, base = 0;
    for (auto _ : state) {
        const PlayerRun run = runPlayer(home());
        up += run.upSeconds;
        full = std::max(full, run.residentKb);
        state.PauseTiming();
        base = std::max(base, runPlayer(empty.path()).residentKb);
        plain += plainReadSeconds();
        lineByLine += lineByLineReadSeconds();
        state.ResumeTiming();
    }
    state.counters["resident_MB"] = static_cast<double>(full) / 1024.0;
    state.counters["base_MB"] = static_cast<double>(base) / 1024.0;
    state.counters["entries_MB"] = static_cast<double>(full - base) / 1024.0;
    state.counters["up_ratio_to_plain_read"] = up / plain;
    state.counters["up_ratio_to_line_by_line"] = up / lineByLine;
}

BENCHMARK(BM_PlayerProcess)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MainWindowUp)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RestoreStore)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", home().toLocal8Bit());
    if (!haveStore()) {
        makeStore();
        execv("/proc/self/exe", argv);  // measure in a fresh process
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
