// Loading subtitle files as large as the loader takes: one of 16 MB of blank lines and one of
// about 250,000 cues, each timed against decoding the same bytes and counting their lines plainly
// in the same run. The counter "ratio" is the loader's time over the plain time, and "seconds" its
// own time per run; a loader that reads in one pass keeps the ratio small at any size.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "player/core/SubRip.h"

namespace {

QByteArray blankLines() {
    return "1\n00:00:01,000 --> 00:00:02,000\nFirst\n" +
           QByteArray(kvl::kMaxSubRipBytes - 40, '\n');
}

QByteArray manyCues() {
    QByteArray bytes;
    for (int i = 1; bytes.size() < kvl::kMaxSubRipBytes - 100; ++i) {
        const auto time = [](int s) {
            return "00:10:" + QByteArray::number(s).rightJustified(2, '0');
        };
        bytes += QByteArray::number(i) + "\r\n" + time(i % 59) + ",000 --> " + time(i % 59 + 1) +
                 ",500\r\nSome words of cue " + QByteArray::number(i) + "\r\n\r\n";
    }
    return bytes;
}

void timeLoading(benchmark::State& state, const QByteArray& bytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.srt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("cannot write the file");
        return;
    }
    file.close();
    double plainTotal = 0, loaderTotal = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QFile plain(path);
        plain.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(kvl::decodeSubtitleText(plain.readAll()).count(QLatin1Char('\n')));
        plainTotal += static_cast<double>(t.nsecsElapsed());
        t.restart();
        QList<kvl::SubtitleCue> cues;
        benchmark::DoNotOptimize(kvl::loadSubRipFile(path, cues));
        loaderTotal += static_cast<double>(t.nsecsElapsed());
    }
    state.counters["ratio"] = loaderTotal / plainTotal;
    state.counters["seconds"] = loaderTotal / 1e9 / static_cast<double>(state.iterations());
}

void BM_LoadBlankLines(benchmark::State& state) {
    timeLoading(state, blankLines());
}
BENCHMARK(BM_LoadBlankLines)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadManyCues(benchmark::State& state) {
    timeLoading(state, manyCues());
}
BENCHMARK(BM_LoadManyCues)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
