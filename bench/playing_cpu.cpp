// The processor the player takes while it plays a FLAC file and while it sits idle, measured on the
// built KelvoMediaPlayer as a user starts it, through a sound server of the run's own (a private
// PulseAudio with one null sink, as the tests start it).
//
// Each repetition starts the player with a data folder of its own (options.ini choosing the engine:
// [Audio] UseBASS=0, the default, plays through the video engine; UseBASS=1 through the audio
// engine) and one playlist holding a one-minute FLAC tone, and measures:
//   - idle: from a settling pause after the main window's first answer, for the span;
//   - playing: after Play (remote command 40045) and its first sound, a settling second, then the
//     span.
// For each: cpu_pct, the player's utime + stime over the span (/proc/<pid>/stat, threads that ended
// included) as a percentage of one core, and wakeups_per_s, the context switches of its threads
// over the span (/proc/<pid>/task/*/status): a thread on a fixed tick shows here (each
// repetition's wakeups of each thread, by name, go to the error output). And what the
// sound server saw of the player: idle_connections_made (every connection it made from its start
// to the end of the idle span), idle_connections_open and idle_streams_open (at the end of the idle
// span: a stream open while nothing plays), playing_connections_open.
//
// Anchor, in the same repetition, measured the same way over the same span: paplay playing the same
// tone decoded beforehand to a WAV file. ratio_playing_to_paplay is the player's cpu_pct playing
// over paplay's. The idle figures have the default engine's idle as their anchor (run both cases).
//
// The span is 10 seconds (KVL_CPU_SPAN_S sets another). Run it on a Release build (the README's):
//   xvfb-run -a build-rel/bin/playing_cpu
// The medians of the repetitions are the figures; the load of the machine (uptime) goes with them,
// and a busy machine lends its own noise to a figure this small: a longer span helps.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <map>

#include "bench/support/PlayerProcess.h"
#include "bench/support/SoundServerWatch.h"

namespace {

using namespace kvlbench;

constexpr int kSoundTimeoutMs = 20000;
constexpr int kQuietMs = 800;
constexpr int kQuietTimeoutMs = 10000;
// After the first answer the player finishes what it does after start-up (the deferred settings,
// the folder tree, the first paint): the idle span begins after it.
constexpr int kIdleSettleMs = 3000;
constexpr int kPlayingSettleMs = 1000;

kvlbench::SoundServerWatch* gWatch = nullptr;

int spanMs() {
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("KVL_CPU_SPAN_S", &ok);
    return ok && seconds > 0 ? seconds * 1000 : 10000;
}

QString base() {
    return QDir::tempPath() + QStringLiteral("/kvl-bench-playing-cpu");
}

QString flacPath() {
    return base() + QStringLiteral("/tone.flac");
}

QString wavPath() {
    return base() + QStringLiteral("/tone.wav");
}

// A minute of a stereo tone, long enough for the settling pauses and a span of half a minute.
bool makeFixtures() {
    QDir().mkpath(base());
    if (QFileInfo::exists(wavPath())) return true;
    const QStringList quiet = {QStringLiteral("-nostdin"), QStringLiteral("-v"),
                               QStringLiteral("error"), QStringLiteral("-y")};
    return QProcess::execute(
               QStringLiteral("ffmpeg"),
               quiet +
                   QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("sine=frequency=440:sample_rate=44100:duration=60"),
                               QStringLiteral("-ac"), QStringLiteral("2"), flacPath()}) == 0 &&
           QProcess::execute(QStringLiteral("ffmpeg"),
                             quiet + QStringList{QStringLiteral("-i"), flacPath(), wavPath()}) == 0;
}

QString prepareConfig(int engine) {
    const QString home = base() + QStringLiteral("/config-%1").arg(engine);
    return preparePlayerData(home, engine == 1, {flacPath()}) ? home : QString();
}

struct Span {
    double cpuPct = 0;
    double wakeupsPerS = 0;
    std::map<QString, double> wakeupsByThread;  // per second, threads alive through the span
};

Span measureSpan(qint64 pid) {
    const std::map<QString, qint64> threadsFrom = switchesByThread(pid);
    const ProcessUse from = processUse(pid);
    sleepMs(spanMs());
    const ProcessUse to = processUse(pid);
    const std::map<QString, qint64> threadsTo = switchesByThread(pid);
    Span span{cpuPercent(from, to), wakeupsPerSecond(from, to), {}};
    const double seconds = static_cast<double>(to.atNs - from.atNs) / 1e9;
    for (const auto& [name, switches] : threadsTo) {
        const auto before = threadsFrom.find(name);
        if (before != threadsFrom.end() && seconds > 0)
            span.wakeupsByThread[name] = static_cast<double>(switches - before->second) / seconds;
    }
    return span;
}

// Which threads woke, for the reader who wants to know where the wakeups come from.
void printThreads(const char* what, int engine, const Span& span) {
    std::fprintf(stderr, "engine %d, %s: wakeups per second by thread:", engine, what);
    for (const auto& [name, perSecond] : span.wakeupsByThread) {
        if (perSecond >= 0.5) std::fprintf(stderr, " %s=%.1f", qPrintable(name), perSecond);
    }
    std::fprintf(stderr, "\n");
}

// paplay playing the tone, measured over the span after its first sound.
bool measureAnchor(Span* span) {
    StartedProgram anchor;
    if (!anchor.start(QStringLiteral("paplay"), {wavPath()}, environmentWith(QString())))
        return false;
    const bool heard = gWatch->waitForSound(anchor.startedAtNs(), kSoundTimeoutMs) != 0;
    if (heard) {
        sleepMs(kPlayingSettleMs);
        *span = measureSpan(anchor.pid());
    }
    anchor.terminate();
    gWatch->waitForQuiet(kQuietMs, kQuietTimeoutMs);
    return heard;
}

// range(0): 0 the default engine (video engine), 1 the audio engine.
void BM_PlayingCpu(benchmark::State& state) {
    const int engine = static_cast<int>(state.range(0));
    if (!gWatch || !gWatch->ready()) {
        state.SkipWithError("the private sound server or its monitor did not come up");
        return;
    }
    const QString program = binDir() + QStringLiteral("/KelvoMediaPlayer");
    Span idle, playing, anchor;
    int connectionsMade = 0, connectionsOpen = 0, streamsOpen = 0, playingConnections = 0;
    for (auto _ : state) {
        if (!measureAnchor(&anchor)) {
            state.SkipWithError("paplay gave no sound");
            return;
        }
        const QString config = prepareConfig(engine);
        StartedProgram player;
        if (config.isEmpty() || !player.start(program, {}, environmentWith(config)) ||
            !player.waitForAnswer(kPlayerClass, kPlayerCaption, kQueryAnswer)) {
            state.SkipWithError("the player did not start and answer");
            return;
        }
        sleepMs(kIdleSettleMs);
        idle = measureSpan(player.pid());
        connectionsMade =
            gWatch->connectionsMade(player.pid(), player.startedAtNs(), kvlbench::nowNs());
        connectionsOpen = gWatch->connectionsOpen(player.pid());
        streamsOpen = gWatch->streamsOpen(player.pid());
        const qint64 sent = nowNs();
        player.sendCommand(kPlayCommand);
        if (!gWatch->waitForSound(sent, kSoundTimeoutMs)) {
            state.SkipWithError("the player gave no sound");
            return;
        }
        sleepMs(kPlayingSettleMs);
        playing = measureSpan(player.pid());
        playingConnections = gWatch->connectionsOpen(player.pid());
        player.closePlayer();
        gWatch->waitForQuiet(kQuietMs, kQuietTimeoutMs);
        state.SetIterationTime(playing.cpuPct);
    }
    printThreads("idle", engine, idle);
    printThreads("playing", engine, playing);
    state.counters["idle_cpu_pct"] = idle.cpuPct;
    state.counters["idle_wakeups_per_s"] = idle.wakeupsPerS;
    state.counters["idle_connections_made"] = connectionsMade;
    state.counters["idle_connections_open"] = connectionsOpen;
    state.counters["idle_streams_open"] = streamsOpen;
    state.counters["playing_cpu_pct"] = playing.cpuPct;
    state.counters["playing_wakeups_per_s"] = playing.wakeupsPerS;
    state.counters["playing_connections_open"] = playingConnections;
    state.counters["paplay_cpu_pct"] = anchor.cpuPct;
    state.counters["paplay_wakeups_per_s"] = anchor.wakeupsPerS;
    state.counters["ratio_playing_to_paplay"] =
        anchor.cpuPct > 0 ? playing.cpuPct / anchor.cpuPct : 0;
}
// The iteration's "time" is the playing cpu_pct (as seconds), so that the aggregates show it too.
BENCHMARK(BM_PlayingCpu)
    ->ArgName("engine")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    // Fragments of a tenth of a second: the sink keeps its own pace, as with no one listening.
    return kvlbench::runWithSoundServer(argc, argv, makeFixtures, 100, &gWatch,
                                        {{"span_s", std::to_string(spanMs() / 1000)}});
}
