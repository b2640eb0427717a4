// Loading and saving an own playlist file of 100,000 entries, each timed against reading and
// writing the same bytes plainly in the same run; the counter "ratio" is the playlist code's time
// over the plain time, and "seconds" its own time per run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "bench/TimeAgainst.h"
#include "platform/core/TextFile.h"
#include "player/core/KvlFile.h"
#include "player/playlists/PlaylistFiles.h"

namespace {

constexpr int kEntries = 100000;

std::unique_ptr<kvl::Playlist> bigPlaylist() {
    auto list = std::make_unique<kvl::Playlist>();
    kvl::Playlist& p = *list;
    p.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        const QString folder = QStringLiteral("/music/Artist %1/Album %2").arg(i / 200).arg(i / 12);
        const QString name = QStringLiteral("%1 Track title number %2.flac")
                                 .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                                 .arg(i);
        p.append(kvl::makeTrackEntry(
            QStringLiteral("Track title number %1").arg(i),
            QStringLiteral("Artist %1").arg(i / 200), QStringLiteral("Album %1").arg(i / 12),
            QString::number(i % 12 + 1), QStringLiteral("1999"), 180 + i % 300,
            QStringLiteral("Rock"), 320, name, folder + QLatin1Char('/') + name,
            QStringLiteral("flac"), i + 1));
    }
    return list;
}

void BM_SaveKvl(benchmark::State& state) {
    const auto list = bigPlaylist();
    const kvl::Playlist& p = *list;
    const QByteArray bytes = kvl::encodeKvl(p);
    QTemporaryDir tmp;
    const QString plainFile = tmp.filePath(QStringLiteral("plain.kvl"));
    const QString file = tmp.filePath(QStringLiteral("list.kvl"));
    timeAgainst(
        state, [&] { kvl::writeFileAtomic(plainFile, bytes); },
        [&] { benchmark::DoNotOptimize(kvl::savePlaylistFile(p, file, kvl::KvlFilter)); });
}

// Times reading a saved kvl file of the big playlist against reading its bytes plainly.
template <typename Subject>
void timeLoadAgainstPlainRead(benchmark::State& state, Subject subject) {
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("list.kvl"));
    kvl::writeKvlFile(file, *bigPlaylist());
    timeAgainst(
        state,
        [&] {
            QByteArray bytes;
            kvl::readFileBytes(file, &bytes);
            benchmark::DoNotOptimize(bytes.data());
        },
        [&] { subject(file); });
}

void BM_LoadKvl(benchmark::State& state) {
    timeLoadAgainstPlainRead(state, [](const QString& file) {
        kvl::Playlist p;
        kvl::readKvlFile(file, &p);
        benchmark::DoNotOptimize(p.count());
    });
}

// The paths that Load Playlist hands on, one per entry.
void BM_LoadKvlPaths(benchmark::State& state) {
    timeLoadAgainstPlainRead(state, [](const QString& file) {
        benchmark::DoNotOptimize(kvl::readKvlPaths(file).size());
    });
}

BENCHMARK(BM_SaveKvl)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadKvl)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadKvlPaths)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
