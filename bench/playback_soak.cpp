// A long listening session: items of several formats (MP3, FLAC, Ogg Vorbis, Opus, M4A, WAV and a
// video clip) played one after another through the transport, each for a short real interval
// before the user's Next, as someone skipping through a playlist does. Every item really plays:
// the audio engine's channels are decoded by their feeders, pass the equalizer's band effects and
// are rendered by the output thread, the video engine's pipelines run to their sinks at real
// speed, and an item whose position has not moved by the time Next comes counts as a failure.
//
// It prints the resident memory, the open descriptors and the threads of the process at the start
// and after every few items, so that a rising line shows, and gives as counters the growth after
// the warm-up (the first report) and its slope per hour. A leak of a channel, a decoder or a
// pipeline per item shows as a steady slope; a cache or an allocator that levels off shows as a
// rise in the first reports and a flat line after it.
//
// Set by the environment (defaults in brackets):
//   KVL_SOAK_ENGINE   audio: the audio engine only; video: every item through the video engine
//                     (the audio engine switched off); both: alternating [both]
//   KVL_SOAK_OUTPUT   server: the default sink of the sound server; mixer: the shared output
//                     fed by the mixer stream; nosound: the audio engine's "No sound" device, and
//                     the video engine's sound nowhere at real speed [server]
//   KVL_SOAK_MINUTES  run this long, however many items that is [0: count items]
//   KVL_SOAK_ITEMS    items to play when no time is given [300]
//   KVL_SOAK_PLAY_MS  real playing time of each item [400]
//   KVL_SOAK_EVERY    items between two reports [50]
// The outputs "server" and "mixer" play through a sound server of the run's own, with one null
// sink, started in a private runtime folder; the video engine then plays its sound there too.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/OutputDevices.h"
#include "platform/core/Paths.h"
#include "platform/video/VideoPipeline.h"
#include "player/core/AudioOutput.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/Transport.h"
#include "tests/support/PulseServer.h"

namespace {

struct Settings {
    QString engine = QStringLiteral("both");
    QString output = QStringLiteral("server");
    int minutes = 0;
    int items = 300;
    int playMs = 400;
    int every = 50;
};

int envNumber(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value >= 0 ? value : fallback;
}

Settings readSettings() {
    Settings s;
    if (qEnvironmentVariableIsSet("KVL_SOAK_ENGINE"))
        s.engine = qEnvironmentVariable("KVL_SOAK_ENGINE");
    if (qEnvironmentVariableIsSet("KVL_SOAK_OUTPUT"))
        s.output = qEnvironmentVariable("KVL_SOAK_OUTPUT");
    s.minutes = envNumber("KVL_SOAK_MINUTES", s.minutes);
    s.items = envNumber("KVL_SOAK_ITEMS", s.items);
    s.playMs = envNumber("KVL_SOAK_PLAY_MS", s.playMs);
    s.every = std::max(envNumber("KVL_SOAK_EVERY", s.every), 1);
    return s;
}

bool runFfmpeg(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"),
                                                  QStringLiteral("error"), QStringLiteral("-y")} +
                                          args);
    return p.waitForFinished(120000) && p.exitCode() == 0;
}

// Five seconds of a stereo tone in each format, and a clip with a picture and sound.
QStringList makeItems(const QTemporaryDir& dir, bool withVideo) {
    struct Format {
        const char* name;
        QStringList codec;
    };
    const Format formats[] = {
        {"tone.mp3", {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")}},
        {"tone.flac", {}},
        {"tone.ogg", {QStringLiteral("-c:a"), QStringLiteral("libvorbis")}},
        {"tone.opus", {QStringLiteral("-c:a"), QStringLiteral("libopus")}},
        {"tone.m4a", {QStringLiteral("-c:a"), QStringLiteral("aac")}},
        {"tone.wav", {}},
    };
    const QString tone = QStringLiteral("sine=frequency=440:duration=5:sample_rate=44100");
    QStringList audio;
    for (const Format& f : formats) {
        const QString path = dir.filePath(QString::fromLatin1(f.name));
        if (!runFfmpeg(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"),
                                   QStringLiteral("-i"), tone, QStringLiteral("-ac"),
                                   QStringLiteral("2")} +
                       f.codec + QStringList{path}))
            return {};
        audio << path;
    }
    QString clip;
    if (withVideo) {
        clip = dir.filePath(QStringLiteral("clip.mkv"));
        if (!runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("testsrc=size=320x240:rate=25:duration=5"),
                        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), tone,
                        QStringLiteral("-c:v"), QStringLiteral("libx264"),
                        QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                        QStringLiteral("-c:a"), QStringLiteral("libvorbis"),
                        QStringLiteral("-shortest"), clip}))
            return {};
    }
    QStringList items;
    for (const QString& a : audio) {
        items << a;
        if (!clip.isEmpty()) items << clip;
    }
    return items;
}

struct Sample {
    int items = 0;
    double seconds = 0;
    double residentMb = 0;
    int descriptors = 0;
    int threads = 0;
};

double residentMb() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}

int entriesOf(const QString& folder) {
    return static_cast<int>(
        QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

Sample measure(int items, const QElapsedTimer& clock) {
    Sample s;
    s.items = items;
    s.seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    s.residentMb = residentMb();
    s.descriptors = entriesOf(QStringLiteral("/proc/self/fd"));
    s.threads = entriesOf(QStringLiteral("/proc/self/task"));
    std::fprintf(stderr,
                 "soak: %7d items %9.1f s  resident %8.1f MB  descriptors %4d  threads %3d\n",
                 s.items, s.seconds, s.residentMb, s.descriptors, s.threads);
    std::fflush(stderr);
    return s;
}

// The least-squares slope of the resident memory over time, in MB per hour.
double slopePerHour(const std::vector<Sample>& samples) {
    const size_t n = samples.size();
    if (n < 2) return 0;
    double st = 0, sm = 0;
    for (const Sample& s : samples) {
        st += s.seconds;
        sm += s.residentMb;
    }
    const double mt = st / double(n), mm = sm / double(n);
    double num = 0, den = 0;
    for (const Sample& s : samples) {
        num += (s.seconds - mt) * (s.residentMb - mm);
        den += (s.seconds - mt) * (s.seconds - mt);
    }
    return den > 0 ? num / den * 3600.0 : 0;
}

// Runs the event loop for a while: the clock ticks, the engines report.
void playFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool bringUpOutput(kvl::AudioOutputSetup& setup, const Settings& s) {
    if (s.output == QLatin1String("nosound")) return kvl::audio::Init(0, 44100, 0);
    const QStringList entries = setup.buildDeviceList();
    // "DirectSound: Default Device" is the server's default sink; "WASAPI: Default Device" the
    // shared output fed by the mixer.
    const int index = s.output == QLatin1String("mixer") ? setup.DirectSoundDeviceCount : 0;
    return index < entries.size() && setup.switchOn(index);
}

void BM_PlaybackSoak(benchmark::State& state) {
    const Settings s = readSettings();
    const bool audioEngine = s.engine != QLatin1String("video");
    const bool videoItems = s.engine != QLatin1String("audio");
    QTemporaryDir dir;
    const QStringList items = makeItems(dir, videoItems);
    if (items.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the items");
        return;
    }
    const bool server = s.output != QLatin1String("nosound");
    std::unique_ptr<kvltest::PulseServer> soundServer;
    if (server) {
        soundServer = std::make_unique<kvltest::PulseServer>();
        if (!soundServer->running() || !kvl::audio::pulseServerAvailable()) {
            state.SkipWithError("the private sound server did not start");
            return;
        }
    }
    // Pictures go nowhere, at real speed; the video engine's sound goes to the server when there
    // is one, else nowhere at real speed.
    kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink sync=true"),
                                         server ? QString() : QStringLiteral("fakesink sync=true"));
    kvl::PlayerContext ctx;
    ctx.options().setUseEngine(audioEngine);
    ctx.options().setSkipFailed(false);
    if (audioEngine && !bringUpOutput(ctx.audioOutput(), s)) {
        state.SkipWithError("the audio output could not be initialised");
        return;
    }

    std::vector<Sample> samples;
    int failures = 0;
    int played = 0;
    for (auto _ : state) {
        kvl::PlaylistTabs& tabs = ctx.tabs();
        kvl::Playlist* list = tabs.add(QStringLiteral("Soak"));
        for (const QString& path : items) {
            kvl::PlaylistEntry e;
            e.Path = path;
            e.FileName = QFileInfo(path).fileName();
            e.Extension = kvl::GetFileExtension(path);
            list->append(e);
        }
        kvl::Transport* const transport = &ctx.transport();
        transport->setPlayMode(kvl::PlayMode::RepeatAll);
        // With the equalizer on, every item of the audio engine gets its ten band effects.
        transport->setEqualizerOn(true);
        const QMetaObject::Connection failedOpen =
            QObject::connect(transport, &kvl::Transport::openFailed, [&](const QString& p, int c) {
                std::fprintf(stderr, "soak: %s did not open (%d)\n", qPrintable(p), c);
                ++failures;
            });
        const QMetaObject::Connection failedRender = QObject::connect(
            transport, &kvl::Transport::renderFailed, [&](const QString& p, const QString& why) {
                std::fprintf(stderr, "soak: %s did not render: %s\n", qPrintable(p),
                             qPrintable(why));
                ++failures;
            });
        QElapsedTimer clock;
        clock.start();
        samples.push_back(measure(0, clock));
        const qint64 limitMs = qint64(s.minutes) * 60000;
        bool more = transport->play(0, 0);
        while (more) {
            playFor(s.playMs);
            // An item that has not moved did not play; a pipeline may take a while to start on a
            // busy machine.
            QDeadlineTimer patience(10000);
            while (transport->positionMs() <= 0 && !patience.hasExpired()) playFor(50);
            if (transport->positionMs() <= 0) {
                std::fprintf(stderr, "soak: item %d (%s) did not play\n", played,
                             qPrintable(transport->currentFile()));
                ++failures;
            }
            ++played;
            if (played % s.every == 0) samples.push_back(measure(played, clock));
            more = failures < 10 && (limitMs > 0 ? clock.elapsed() < limitMs : played < s.items);
            if (more) transport->next();
        }
        transport->stop();
        QObject::disconnect(failedOpen);
        QObject::disconnect(failedRender);
        tabs.remove(tabs.count() - 1);
        QCoreApplication::processEvents();
        if (played % s.every != 0) samples.push_back(measure(played, clock));
    }
    if (audioEngine) {
        if (server) {
            ctx.audioOutput().switchOff();
        } else {
            kvl::audio::Free();
        }
    }
    if (failures >= 10) state.SkipWithError("items failed to open or to play");
    // The first report is the warm-up: what the process sets up once for the engines is there.
    const std::vector<Sample> after(samples.begin() + std::min<size_t>(1, samples.size()),
                                    samples.end());
    const Sample& first = samples.front();
    const Sample& warm = after.empty() ? first : after.front();
    const Sample& last = samples.back();
    state.counters["items"] = played;
    state.counters["failures"] = failures;
    state.counters["rss_start_mb"] = first.residentMb;
    state.counters["rss_warm_mb"] = warm.residentMb;
    state.counters["rss_end_mb"] = last.residentMb;
    state.counters["rss_growth_mb"] = last.residentMb - warm.residentMb;
    state.counters["rss_mb_per_hour"] = slopePerHour(after);
    state.counters["fd_start"] = first.descriptors;
    state.counters["fd_warm"] = warm.descriptors;
    state.counters["fd_end"] = last.descriptors;
    state.counters["threads_warm"] = warm.threads;
    state.counters["threads_end"] = last.threads;
}
BENCHMARK(BM_PlaybackSoak)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The transport's options and files live in a data folder of the run's own, and the sound
    // server's socket in a runtime folder of its own, so no other server is touched.
    QTemporaryDir config;
    QTemporaryDir runtime;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qunsetenv("PULSE_SERVER");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
