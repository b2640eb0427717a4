// Playing 1,000 short items one after another, alternating the audio engine and the video
// engine, as a long listening session does. Counters: the resident memory and the open
// descriptors after the first 100 items and after the last, and their growth; both should stay
// flat (a leak of one pipeline per item shows as about 1.5 MB and 2 descriptors per item).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/audio/AudioEngine.h"
#include "platform/video/VideoPipeline.h"

namespace {

constexpr int kItems = 1000;
constexpr int kWarmUp = 100;

bool makeClip(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
            {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
             QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=1"), path});
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

double residentMb() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}

int openDescriptors() {
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();
}

bool playThroughAudioEngine(const QString& path) {
    namespace audio = kvl::audio;
    const audio::Handle h = audio::StreamCreateFile(path, 0, 0, 0);
    if (!h) return false;
    audio::ChannelPlay(h, true);
    audio::StreamFree(h);
    return true;
}

bool playThroughVideoEngine(kvl::VideoPipeline& pipeline, const QString& path) {
    QEventLoop loop;
    bool ok = false;
    auto a = QObject::connect(&pipeline, &kvl::VideoPipeline::opened, &loop, [&] {
        ok = true;
        loop.quit();
    });
    auto b = QObject::connect(&pipeline, &kvl::VideoPipeline::failed, &loop, [&] { loop.quit(); });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    if (pipeline.open(path, {})) loop.exec();
    QObject::disconnect(a);
    QObject::disconnect(b);
    pipeline.close();
    QCoreApplication::processEvents();
    return ok;
}

void BM_PlaybackSoak(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tone.flac"));
    if (!makeClip(path)) {
        state.SkipWithError("ffmpeg could not make the item");
        return;
    }
    kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink sync=false"),
                                         QStringLiteral("fakesink sync=false"));
    kvl::audio::Init(0, 44100, 0);  // "No sound": consumes at real time, needs no server
    double rss0 = 0, rss1 = 0;
    int fd0 = 0, fd1 = 0;
    for (auto _ : state) {
        kvl::VideoPipeline pipeline;
        for (int i = 0; i < kItems; ++i) {
            const bool ok =
                (i % 2) ? playThroughVideoEngine(pipeline, path) : playThroughAudioEngine(path);
            if (!ok) {
                state.SkipWithError("an item failed to open");
                break;
            }
            if (i + 1 == kWarmUp) {
                rss0 = residentMb();
                fd0 = openDescriptors();
            }
        }
        QCoreApplication::processEvents();
        rss1 = residentMb();
        fd1 = openDescriptors();
    }
    kvl::audio::Free();
    state.counters["rss_after_100_mb"] = rss0;
    state.counters["rss_after_1000_mb"] = rss1;
    state.counters["rss_growth_mb"] = rss1 - rss0;
    state.counters["fd_after_100"] = fd0;
    state.counters["fd_after_1000"] = fd1;
    state.counters["fd_growth"] = fd1 - fd0;
}
BENCHMARK(BM_PlaybackSoak)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
