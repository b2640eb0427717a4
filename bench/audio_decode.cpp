// Decoding a 10-minute FLAC file through the audio engine with all 18 equalizer bands on, against
// `ffmpeg -i file -f null -` on the same file in the same run. Counters: "cpu_ratio" is the
// engine's CPU time over ffmpeg's (target: at most 1.5), "x_realtime" how many times faster than
// real time the engine decodes (target: at least 200).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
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

void BM_DecodeFlacWithEqualizer(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ten-minutes.flac"));
    if (!runFfmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(kSeconds),
             QStringLiteral("-ac"), QStringLiteral("2"), path})) {
        state.SkipWithError("ffmpeg could not make the file");
        return;
    }
    kvl::audio::installCaptureDevice(true);
    kvl::audio::Init(-1, 44100, 0);
    double engineCpu = 0, ffmpegCpu = 0, engineWall = 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const double cpu0 = processCpuSeconds();
        decodeThroughEngine(path);
        engineCpu += processCpuSeconds() - cpu0;
        engineWall += wall.nsecsElapsed() / 1e9;
        const double child0 = childrenCpuSeconds();
        runFfmpeg({QStringLiteral("-i"), path, QStringLiteral("-f"), QStringLiteral("null"),
                   QStringLiteral("-")});
        ffmpegCpu += childrenCpuSeconds() - child0;
    }
    kvl::audio::Free();
    kvl::audio::installCaptureDevice(false);
    const double runs = static_cast<double>(state.iterations());
    state.counters["cpu_ratio"] = ffmpegCpu > 0 ? engineCpu / ffmpegCpu : 0;
    state.counters["x_realtime"] = engineWall > 0 ? kSeconds * runs / engineWall : 0;
    state.counters["engine_cpu_s"] = engineCpu / runs;
    state.counters["ffmpeg_cpu_s"] = ffmpegCpu / runs;
}
BENCHMARK(BM_DecodeFlacWithEqualizer)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
