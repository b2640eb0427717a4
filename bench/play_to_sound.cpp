// From Play to sound: how long a user waits between pressing Play and hearing the item, measured on
// the built KelvoMediaPlayer as a user starts it, through a sound server of the run's own (a
// private PulseAudio with one null sink, as the tests start it).
//
// Each repetition starts the player with a data folder of its own: options.ini choosing the engine
// ([Audio] UseBASS=0: the video engine, which plays every file when the audio engine is off;
// UseBASS=1: the audio engine, which takes FLAC and MP3) and one playlist of three items of one
// format: a tone, silence, a tone. As soon as the main window answers (query 0 through its window
// socket, as process_startup asks) the benchmark sends the remote command 40045 (Play) and times:
//   - first:  the first Play after the start (it plays the first item);
//   - later:  Stop (40047), then, once the server has been quiet for a while, Play again;
//   - next:   Next (40048) to the silent item, then, once quiet, Next to the second tone.
// For each, two times from the moment the command is sent:
//   - stream_ms: until the player's playback stream appears on the server (-1 when it already had
//     one open that carried the sound: the audio engine keeps its stream between items);
//   - sound_ms:  until the first sample above 0.01 of full scale reaches the null sink (its monitor
//     is recorded in fragments of 5 ms; see bench/support/SoundServerWatch.h).
// and, for the first Play, play_call_ms (until the command's reply: the window's thread is free
// again) and start_to_sound_ms (from starting the process).
//
// Anchors, in the same repetition, timed the same way from their own start: paplay playing the same
// item decoded beforehand to a WAV file, and ffplay (-nodisp) playing the item itself when it is
// installed. ratio_* is the player's sound_ms over the anchor's start-to-sound time.
//
// Run it on a Release build (the README's), under X11 or on the offscreen platform:
//   xvfb-run -a build-rel/bin/play_to_sound
//   build-rel/bin/play_to_sound --benchmark_filter='engine:1/format:0'
// The medians of the repetitions are the figures; the load of the machine (uptime) goes with them.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <memory>

#include "bench/support/PlayerProcess.h"
#include "bench/support/SoundServerWatch.h"

namespace {

using namespace kvlbench;

constexpr int kSoundTimeoutMs = 20000;
// A stopped item's buffer plays out within the audio engine's half second: then the server is
// quiet.
constexpr int kQuietMs = 800;
constexpr int kQuietTimeoutMs = 10000;

kvlbench::SoundServerWatch* gWatch = nullptr;

QString base() {
    return QDir::tempPath() + QStringLiteral("/kvl-bench-play-to-sound");
}

QString fixture(const QString& name) {
    return base() + QStringLiteral("/media/") + name;
}

const char* extensionOf(int format) {
    return format == 0 ? "flac" : "mp3";
}

bool ffmpeg(const QStringList& args) {
    return QProcess::execute(QStringLiteral("ffmpeg"),
                             QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"),
                                         QStringLiteral("error"), QStringLiteral("-y")} +
                                 args) == 0;
}

// Five seconds of a tone, ten of silence, each in both formats, and the tones decoded to WAV (so
// that the WAV holds what the player's decoder gives, the encoder's delay of an MP3 included). Made
// once and kept between runs.
bool makeFixtures() {
    QDir().mkpath(base() + QStringLiteral("/media"));
    for (int format = 0; format < 2; ++format) {
        const QString ext = QLatin1String(extensionOf(format));
        const QStringList codec =
            format == 0 ? QStringList{}
                        : QStringList{QStringLiteral("-c:a"), QStringLiteral("libmp3lame")};
        const QString tone = fixture(QStringLiteral("tone.") + ext);
        const QString silence = fixture(QStringLiteral("silence.") + ext);
        const QString wav = fixture(QStringLiteral("tone-%1.wav").arg(ext));
        if (QFileInfo::exists(wav)) continue;
        if (!ffmpeg(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("sine=frequency=440:sample_rate=44100:duration=5"),
                                QStringLiteral("-ac"), QStringLiteral("2")} +
                    codec + QStringList{tone}) ||
            !ffmpeg(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("anullsrc=r=44100:cl=stereo"), QStringLiteral("-t"),
                                QStringLiteral("10")} +
                    codec + QStringList{silence}) ||
            !ffmpeg({QStringLiteral("-i"), tone, wav})) {
            return false;
        }
    }
    return true;
}

// A fresh data folder: the engine's switch and the playlist tone, silence, tone.
QString prepareConfig(int engine, int format) {
    const QString home = base() + QStringLiteral("/config-%1-%2").arg(engine).arg(format);
    const QString ext = QLatin1String(extensionOf(format));
    const QString tone = fixture(QStringLiteral("tone.") + ext);
    return preparePlayerData(home, engine == 1,
                             {tone, fixture(QStringLiteral("silence.") + ext), tone})
               ? home
               : QString();
}

// One anchor program from its start to its first sound; 0 when it gave none.
double anchorSoundMs(const QString& program, const QStringList& args, double* streamMs) {
    StartedProgram anchor;
    if (!anchor.start(program, args, environmentWith(QString()))) return 0;
    const qint64 sound = gWatch->waitForSound(anchor.startedAtNs(), kSoundTimeoutMs);
    const qint64 stream = gWatch->streamSince(anchor.pid(), anchor.startedAtNs());
    anchor.terminate();
    gWatch->waitForQuiet(kQuietMs, kQuietTimeoutMs);
    if (streamMs) *streamMs = stream ? msBetween(anchor.startedAtNs(), stream) : -1;
    return sound ? msBetween(anchor.startedAtNs(), sound) : 0;
}

struct Step {
    double commandMs = 0;  // until the command's reply
    double streamMs = -1;
    double soundMs = 0;
    qint64 soundNs = 0;
};

// Sends a command and times the stream and the sound that follow it.
Step timeCommand(const StartedProgram& player, qint64 command) {
    Step s;
    const qint64 sent = nowNs();
    player.sendCommand(command);
    s.commandMs = msBetween(sent, nowNs());
    s.soundNs = gWatch->waitForSound(sent, kSoundTimeoutMs);
    if (!s.soundNs) return s;
    s.soundMs = msBetween(sent, s.soundNs);
    // A new stream comes before its sound; the stream of an earlier item may carry it as well.
    if (const qint64 stream = gWatch->streamSince(player.pid(), sent))
        s.streamMs = msBetween(sent, stream);
    return s;
}

// range(0): 0 the default engine (video engine), 1 the audio engine; range(1): 0 FLAC, 1 MP3.
void BM_PlayToSound(benchmark::State& state) {
    const int engine = static_cast<int>(state.range(0));
    const int format = static_cast<int>(state.range(1));
    if (!gWatch || !gWatch->ready()) {
        state.SkipWithError("the private sound server or its monitor did not come up");
        return;
    }
    const QString ext = QLatin1String(extensionOf(format));
    const QString wav = fixture(QStringLiteral("tone-%1.wav").arg(ext));
    const QString ffplay = QStandardPaths::findExecutable(QStringLiteral("ffplay"));
    const QString program = binDir() + QStringLiteral("/KelvoMediaPlayer");
    static bool warmed = false;
    if (!warmed) {
        // One start unmeasured: the files and libraries come into the page cache.
        warmed = true;
        StartedProgram player;
        if (player.start(program, {}, environmentWith(prepareConfig(engine, format))) &&
            player.waitForAnswer(kPlayerClass, kPlayerCaption, kQueryAnswer)) {
            timeCommand(player, kPlayCommand);
            player.closePlayer();
        }
        gWatch->waitForQuiet(kQuietMs, kQuietTimeoutMs);
    }
    Step first, later, next;
    double answerMs = 0, startToSoundMs = 0;
    double paplayMs = 0, paplayStreamMs = 0, ffplayMs = 0;
    for (auto _ : state) {
        paplayMs = anchorSoundMs(QStringLiteral("paplay"), {wav}, &paplayStreamMs);
        if (!ffplay.isEmpty()) {
            ffplayMs = anchorSoundMs(ffplay,
                                     {QStringLiteral("-nodisp"), QStringLiteral("-autoexit"),
                                      QStringLiteral("-loglevel"), QStringLiteral("quiet"),
                                      fixture(QStringLiteral("tone.") + ext)},
                                     nullptr);
        }
        const QString config = prepareConfig(engine, format);
        StartedProgram player;
        if (config.isEmpty() || !player.start(program, {}, environmentWith(config))) {
            state.SkipWithError("the player could not be started");
            return;
        }
        const qint64 answered = player.waitForAnswer(kPlayerClass, kPlayerCaption, kQueryAnswer);
        if (!answered) {
            state.SkipWithError("the player did not answer");
            return;
        }
        answerMs = msBetween(player.startedAtNs(), answered);
        first = timeCommand(player, kPlayCommand);
        startToSoundMs = first.soundNs ? msBetween(player.startedAtNs(), first.soundNs) : 0;
        player.sendCommand(kStopCommand);
        gWatch->waitForQuiet(kQuietMs, kQuietTimeoutMs);
        later = timeCommand(player, kPlayCommand);
        // Next to the silent item, and once its silence is all that is heard, Next to the tone.
        player.sendCommand(kNextCommand);
        gWatch->waitForQuiet(kQuietMs, kQuietTimeoutMs);
        next = timeCommand(player, kNextCommand);
        player.closePlayer();
        gWatch->waitForQuiet(kQuietMs, kQuietTimeoutMs);
        if (!first.soundNs || !later.soundNs || !next.soundNs || !paplayMs) {
            state.SkipWithError("no sound came");
            return;
        }
        state.SetIterationTime(first.soundMs / 1000.0);
    }
    state.counters["answer_ms"] = answerMs;
    state.counters["first_play_call_ms"] = first.commandMs;
    state.counters["first_stream_ms"] = first.streamMs;
    state.counters["first_sound_ms"] = first.soundMs;
    state.counters["start_to_sound_ms"] = startToSoundMs;
    state.counters["later_stream_ms"] = later.streamMs;
    state.counters["later_sound_ms"] = later.soundMs;
    state.counters["next_stream_ms"] = next.streamMs;
    state.counters["next_sound_ms"] = next.soundMs;
    state.counters["paplay_stream_ms"] = paplayStreamMs;
    state.counters["paplay_sound_ms"] = paplayMs;
    state.counters["ratio_first_to_paplay"] = first.soundMs / paplayMs;
    state.counters["ratio_later_to_paplay"] = later.soundMs / paplayMs;
    state.counters["ratio_next_to_paplay"] = next.soundMs / paplayMs;
    if (ffplayMs > 0) {
        state.counters["ffplay_sound_ms"] = ffplayMs;
        state.counters["ratio_first_to_ffplay"] = first.soundMs / ffplayMs;
    }
}
BENCHMARK(BM_PlayToSound)
    ->ArgNames({"engine", "format"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return kvlbench::runWithSoundServer(argc, argv, makeFixtures, 5, &gWatch);
}
