// Decoding a 10-minute FLAC file with all 18 equalizer bands on, through each engine (the audio
// engine, and the video engine's pipeline, through which every file plays by default), against
// `ffmpeg -i file -f null -` on the same file in the same run. The file is stereo pink noise, a
// different noise in each channel, made at run time: it costs the FLAC decoder what music costs it
// (a pure tone decodes in almost no time and would make any ratio large). Counters: "cpu_ratio" is
// the engine's CPU time over ffmpeg's (target: at most 1.2), "x_realtime" how many times faster
// than real time the engine decodes (target: at least 200). Each benchmark runs five times and
// reports the median: `audio_decode --benchmark_counters_tabular=true`.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <array>
#include <ctime>
#include <vector>

#include "platform/audio/AudioEngine.h"
#include "platform/video/VideoPipeline.h"

namespace {

constexpr double kSeconds = 600.0;

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

double childrenCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    auto seconds = [](const timeval& tv) {
        return static_cast<double>(tv.tv_sec) + tv.tv_usec / 1e6;
    };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

bool runFfmpeg(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
            QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error")} +
                args);
    return p.waitForFinished(600000) && p.exitCode() == 0;
}

void decodeThroughEngine(const QString& path) {
    namespace audio = kvl::audio;
    const audio::Handle h =
        audio::StreamCreateFile(path, 0, 0, audio::STREAM_DECODE | audio::SAMPLE_FLOAT);
    for (int b = 0; b < 18; ++b) {
        const audio::Handle fx = audio::ChannelSetFX(h, audio::FX_PARAMEQ, 0);
        audio::ParamEq p;
        audio::FXGetParameters(fx, &p);
        p.fCenter = static_cast<float>(kvl::kEqualizerBands[static_cast<size_t>(b)]);
        p.fGain = (b % 2 ? 3.0f : -3.0f);
        audio::FXSetParameters(fx, p);
    }
    std::vector<float> block(16384);
    while (audio::ChannelGetData(h, block.data(), static_cast<int>(block.size() * sizeof(float))) >
           0) {
        benchmark::DoNotOptimize(block.data());
    }
    audio::StreamFree(h);
}

// Plays the file through the video engine's pipeline as fast as it decodes: the sinks take
// whatever comes without waiting for the clock.
bool decodeThroughPipeline(const QString& path) {
    kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink sync=false"),
                                         QStringLiteral("fakesink sync=false"));
    kvl::VideoPipeline pipeline;
    QEventLoop loop;
    bool done = false;
    QObject::connect(&pipeline, &kvl::VideoPipeline::ended, &loop, [&] {
        done = true;
        loop.quit();
    });
    QObject::connect(&pipeline, &kvl::VideoPipeline::failed, &loop, &QEventLoop::quit);
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    if (!pipeline.open(path, {})) return false;
    std::array<double, 18> gains{};
    for (size_t b = 0; b < gains.size(); ++b) gains[b] = b % 2 ? 3.0 : -3.0;
    pipeline.setEqualizerGains(gains);
    loop.exec();
    pipeline.close();
    kvl::VideoPipeline::setSinkOverrides({}, {});
    return done;
}

const QString& tenMinuteFlac() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("ten-minutes.flac"));
        auto noise = [](int seed) {
            return QStringLiteral(
                       "anoisesrc=color=pink:sample_rate=44100:amplitude=0.5:"
                       "seed=%1:duration=%2")
                .arg(seed)
                .arg(kSeconds);
        };
        const bool made = runFfmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), noise(1),
             QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), noise(2),
             QStringLiteral("-filter_complex"), QStringLiteral("[0:a][1:a]amerge=inputs=2"), p});
        return made ? p : QString();
    }();
    return path;
}

// Runs one decode per iteration against one ffmpeg decode of the same file, and reports both.
template <typename Decode>
void measureAgainstFfmpeg(benchmark::State& state, Decode decode) {
    const QString& path = tenMinuteFlac();
    if (path.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the file");
        return;
    }
    double engineCpu = 0, ffmpegCpu = 0, engineWall = 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const double cpu0 = processCpuSeconds();
        if (!decode(path)) {
            state.SkipWithError("the engine could not decode the file");
            return;
        }
        engineCpu += processCpuSeconds() - cpu0;
        engineWall += wall.nsecsElapsed() / 1e9;
        const double child0 = childrenCpuSeconds();
        runFfmpeg({QStringLiteral("-i"), path, QStringLiteral("-f"), QStringLiteral("null"),
                   QStringLiteral("-")});
        ffmpegCpu += childrenCpuSeconds() - child0;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["cpu_ratio"] = ffmpegCpu > 0 ? engineCpu / ffmpegCpu : 0;
    state.counters["x_realtime"] = engineWall > 0 ? kSeconds * runs / engineWall : 0;
    state.counters["engine_cpu_s"] = engineCpu / runs;
    state.counters["ffmpeg_cpu_s"] = ffmpegCpu / runs;
}

// Two decodes per run, five runs; the median of the runs is the figure (the machine is shared).
void fiveRuns(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kSecond)
        ->Iterations(2)
        ->Repetitions(5)
        ->ReportAggregatesOnly()
        ->UseRealTime();
}

void BM_DecodeFlacWithEqualizer(benchmark::State& state) {
    kvl::audio::installCaptureDevice(true);
    kvl::audio::Init(-1, 44100, 0);
    measureAgainstFfmpeg(state, [](const QString& path) {
        decodeThroughEngine(path);
        return true;
    });
    kvl::audio::Free();
    kvl::audio::installCaptureDevice(false);
}
BENCHMARK(BM_DecodeFlacWithEqualizer)->Apply(fiveRuns);

void BM_DecodeFlacThroughPipelineWithEqualizer(benchmark::State& state) {
    measureAgainstFfmpeg(state, decodeThroughPipeline);
}
BENCHMARK(BM_DecodeFlacThroughPipelineWithEqualizer)->Apply(fiveRuns);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
