// Adding 5,000 tagged files (30-second MP3 and FLAC files, half of each) to a playlist through
// TForm1::AddFileToPlaylist on a warm cache. Reports files per second, the number of entries with
// a wrong field (must be 0), and two anchors measured in the same run:
//   - ratio_to_plain_read: the time over a plain read of the bytes a tag reader needs (the first
//     16 KB and the last 128 bytes of every file);
//   - speed_vs_mutagen: how many times faster than python3-mutagen reading the same fields (title,
//     artist, album, track, date, genre, length and bit rate) of the same files, timed the same
//     way: the reading loop only, in a Python script this program starts (the interpreter's start
//     and mutagen's import are left out, as the player's own start is). Above 1 is faster.
//
// Run it on a Release build (the README's): build-rel/bin/add_files
//
// The files are made once and kept between runs: one MP3 and one FLAC made by ffmpeg, and 2,500
// hard links to each, so that the set costs no more disk than two files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThreadPool>

#include "player/core/PlayerContext.h"
#include "player/core/Playlist.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/tags/StreamTags.h"

namespace {

constexpr int kFilesEach = 2500;

QString folder() {
    return QDir::tempPath() + QStringLiteral("/kvl-bench-addfiles");
}

QString fileName(int i, const char* extension) {
    return folder() + QStringLiteral("/files/%1 - Track.%2")
                          .arg(i, 4, 10, QLatin1Char('0'))
                          .arg(QLatin1String(extension));
}

bool makeSource(const QString& path, const QStringList& codec) {
    QStringList args = {
        "-nostdin", "-v",    "error", "-y",
        "-f",       "lavfi", "-i",    "sine=frequency=440:sample_rate=44100:duration=30",
        "-ac",      "2"};
    args += codec;
    args +=
        {"-metadata",         "title=Bench Title", "-metadata", "artist=Bench Artist", "-metadata",
         "album=Bench Album", "-metadata",         "track=5",   "-metadata",           "date=2011",
         "-metadata",         "genre=Jazz",        path};
    return QProcess::execute(QStringLiteral("ffmpeg"), args) == 0;
}

bool makeFiles() {
    QDir().mkpath(folder() + QStringLiteral("/files"));
    const QString mp3 = folder() + QStringLiteral("/source.mp3");
    const QString flac = folder() + QStringLiteral("/source.flac");
    if (!makeSource(mp3, {"-c:a", "libmp3lame", "-b:a", "192k"}) || !makeSource(flac, {})) {
        return false;
    }
    for (int i = 0; i < kFilesEach; ++i) {
        for (const auto& [source, ext] : {std::pair{mp3, "mp3"}, std::pair{flac, "flac"}}) {
            const QByteArray to = QFile::encodeName(fileName(i, ext));
            ::unlink(to.constData());
            if (::link(QFile::encodeName(source).constData(), to.constData()) != 0) return false;
        }
    }
    return true;
}

QStringList benchFiles() {
    QStringList files;
    for (int i = 0; i < kFilesEach; ++i) files << fileName(i, "mp3") << fileName(i, "flac");
    return files;
}

// Reads the tags of every file named on its standard input, one per line, and prints the seconds
// the loop took. What it reads is checked, so that a reader that skipped a field would show.
constexpr const char* kMutagenScript = R"(
import sys, time
import mutagen
paths = sys.stdin.read().splitlines()
start = time.perf_counter()
wrong = 0
for path in paths:
    f = mutagen.File(path, easy=True)
    fields = [f.get(k, [''])[0] for k in ('title', 'artist', 'album', 'tracknumber', 'date', 'genre')]
    if fields[0] != 'Bench Title' or f.info.length <= 0 or f.info.bitrate <= 0:
        wrong += 1
print(time.perf_counter() - start, wrong)
)";

// The seconds mutagen's loop took, or a negative value when it could not run or misread a file.
double mutagenSeconds(const QStringList& files) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(kMutagenScript)});
    if (!python.waitForStarted()) return -1;
    python.write(files.join(QLatin1Char('\n')).toUtf8());
    python.closeWriteChannel();
    if (!python.waitForFinished(600000) || python.exitCode() != 0) return -1;
    const QList<QByteArray> answer = python.readAllStandardOutput().trimmed().split(' ');
    if (answer.size() != 2 || answer[1].toInt() != 0) return -1;
    return answer[0].toDouble();
}

double plainReadSeconds(const QStringList& files) {
    QElapsedTimer t;
    t.start();
    for (const QString& path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        benchmark::DoNotOptimize(f.read(16 * 1024).size());
        f.seek(f.size() - 128);
        benchmark::DoNotOptimize(f.read(128).size());
    }
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

// The fields the player's rules give these files (the bit rates from the file sizes).
int wrongEntries(const kvl::Playlist& p) {
    const quint32 mp3Kbps =
        (static_cast<quint32>(QFileInfo(folder() + QStringLiteral("/source.mp3")).size()) /
         (30 * 125)) &
        ~1u;
    const quint64 flacKbps =
        static_cast<quint64>(QFileInfo(folder() + QStringLiteral("/source.flac")).size()) * 8 / 30 /
        1000;
    int wrong = 0;
    for (int row = 0; row < p.count(); ++row) {
        const kvl::PlaylistEntry e = p.entry(row);
        const bool mp3 = e.Extension == QLatin1String("mp3");
        const QString bitrate = QString::number(mp3 ? mp3Kbps : flacKbps) + QStringLiteral(" kbps");
        if (e.Title != QLatin1String("Bench Title") || e.Artist != QLatin1String("Bench Artist") ||
            e.Album != QLatin1String("Bench Album") || e.Track != QLatin1String("5") ||
            e.Year != QLatin1String("2011") || e.Genre != QLatin1String("Jazz") ||
            e.Duration != QLatin1String("00:30") || e.Bitrate != bitrate) {
            ++wrong;
        }
    }
    return wrong + (2 * kFilesEach - p.count());
}

void BM_AddFiles(benchmark::State& state) {
    const QStringList files = benchFiles();
    kvl::PlayerContext ctx;
    TForm1 form(ctx);
    form.AutosavePlaylists = false;
    plainReadSeconds(files);  // warm the cache
    double add = 0, plain = 0, mutagen = 0;
    int wrong = 0;
    bool mutagenRan = true;
    for (auto _ : state) {
        form.playlistView().createPlaylist(QStringLiteral("Bench"));
        QElapsedTimer t;
        t.start();
        for (const QString& path : files) form.playlistView().AddFileToPlaylist(path);
        add += static_cast<double>(t.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        wrong += wrongEntries(*form.currentPlaylist());
        state.ResumeTiming();
        plain += plainReadSeconds(files);
        state.PauseTiming();
        const double m = mutagenSeconds(files);
        state.ResumeTiming();
        mutagenRan = mutagenRan && m > 0;
        mutagen += m;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["files_per_second"] = files.size() * runs / add;
    state.counters["ratio_to_plain_read"] = add / plain;
    state.counters["wrong_entries"] = wrong;
    if (mutagenRan) {
        state.counters["mutagen_files_per_second"] = files.size() * runs / mutagen;
        state.counters["speed_vs_mutagen"] = mutagen / add;
    } else {
        state.counters["speed_vs_mutagen"] = 0;  // python3-mutagen missing or misreading
    }
}
BENCHMARK(BM_AddFiles)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", (folder() + QStringLiteral("/config")).toLocal8Bit());
    if (!QFileInfo::exists(fileName(kFilesEach - 1, "flac")) && !makeFiles()) {
        fprintf(stderr, "cannot make the files (ffmpeg missing?)\n");
        return 1;
    }
    QApplication app(argc, argv);
    // The player loads FFmpeg on a worker thread once its window is up, before a user can add.
    kvl::preloadStreamReader();
    QThreadPool::globalInstance()->waitForDone();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
