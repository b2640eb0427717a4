// The folder scan of 10,000 tagged MP3 files (100 folders of 100, each with an ID3v2 tag) on a
// warm cache, through the scan window into a playlist of the main window, as files per second.
// The baseline in the same run is the floor of reading those tags: it lists the same tree and, for
// every file, opens it and reads its ID3v2 tag (the header, then the tag's bytes) and the last 128
// bytes where an ID3v1 tag would be, and nothing else. A 10 ms timer runs during the scan; the
// longest gap between its ticks is the longest time the window was blocked.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTabBar>
#include <QTimer>
#include <QtEndian>

#include "player/core/PlayerContext.h"
#include "player/core/PlaylistTabs.h"
#include "player/playlists/SearchFiles.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/PlaylistViewArea.h"

namespace {

constexpr int kFolders = 100;
constexpr int kFilesEach = 100;

QString tree() {
    return QDir::tempPath() + QStringLiteral("/kvl-bench-scan-10000");
}

QString marker() {
    return tree() + QStringLiteral("/.complete");
}

// An ID3v2.3 tag with the six text frames the scan reads, in Latin-1, and some padding.
QByteArray id3Tag(const QStringList& texts) {
    static const char* ids[] = {"TIT2", "TPE1", "TALB", "TRCK", "TYER", "TCON"};
    QByteArray frames;
    for (int i = 0; i < 6; ++i) {
        const QByteArray body = QByteArray(1, '\0') + texts[i].toLatin1();
        char size[4];
        qToBigEndian(static_cast<quint32>(body.size()), size);
        frames += QByteArray(ids[i], 4) + QByteArray(size, 4) + QByteArray(2, '\0') + body;
    }
    frames += QByteArray(512, '\0');
    const auto n = static_cast<quint32>(frames.size());
    const char header[10] = {'I',
                             'D',
                             '3',
                             3,
                             0,
                             0,
                             char((n >> 21) & 0x7F),
                             char((n >> 14) & 0x7F),
                             char((n >> 7) & 0x7F),
                             char(n & 0x7F)};
    return QByteArray(header, 10) + frames;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Four seconds of a tone at 128 kbps, without tags.
QByteArray toneMp3() {
    const QString tone = tree() + QStringLiteral("/tone.mp3");
    QDir().mkpath(tree());
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                  "sine=frequency=440:duration=4", "-b:a", "128k", "-id3v2_version", "0", tone});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) return {};
    QFile f(tone);
    const QByteArray audio = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    QFile::remove(tone);
    return audio;
}

bool makeTree() {
    QDir(tree()).removeRecursively();
    const QByteArray audio = toneMp3();
    if (audio.isEmpty()) return false;
    for (int f = 0; f < kFolders; ++f) {
        const QString folder =
            tree() + QStringLiteral("/Artist %1").arg(f, 3, 10, QLatin1Char('0'));
        for (int i = 0; i < kFilesEach; ++i) {
            const QString title = QStringLiteral("Song %1").arg(f * kFilesEach + i);
            const QByteArray tag = id3Tag(
                {title, QStringLiteral("Artist %1").arg(f), QStringLiteral("Album %1").arg(f),
                 QString::number(i + 1), QString::number(1960 + f % 60), QStringLiteral("Rock")});
            if (!writeFile(folder + QStringLiteral("/%1 %2.mp3").arg(i + 1).arg(title),
                           tag + audio)) {
                return false;
            }
        }
    }
    return writeFile(marker(), "ok");
}

// Reads the tag bytes of one file: the ID3v2 header and body, and the ID3v1 place at the end.
qint64 readTagBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return 0;
    char header[10];
    qint64 read = f.read(header, 10);
    if (read == 10 && header[0] == 'I' && header[1] == 'D' && header[2] == '3') {
        const qint64 body = (qint64(header[6] & 0x7F) << 21) | (qint64(header[7] & 0x7F) << 14) |
                            (qint64(header[8] & 0x7F) << 7) | qint64(header[9] & 0x7F);
        read += f.read(body).size();
    }
    if (f.size() >= 128 && f.seek(f.size() - 128)) read += f.read(128).size();
    return read;
}

double plainReadSeconds() {
    QElapsedTimer t;
    t.start();
    QDirIterator it(tree(), {QStringLiteral("*.mp3")}, QDir::Files, QDirIterator::Subdirectories);
    qint64 bytes = 0;
    while (it.hasNext()) bytes += readTagBytes(it.next());
    benchmark::DoNotOptimize(bytes);
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

void BM_ScanTaggedTree(benchmark::State& state) {
    double scan = 0, plain = 0;
    qint64 longestGapMs = 0;
    int files = 0;
    plainReadSeconds();  // warm the cache
    for (auto _ : state) {
        state.PauseTiming();
        while (!Form1->playlistTabs().isEmpty()) Form1->playlistTabs().remove(0);
        Form1->playlistView().createPlaylist(QStringLiteral("Scan"));
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout,
                         [&] { longestGapMs = std::max(longestGapMs, sinceTick.restart()); });
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        sinceTick.start();
        ticker.start();
        Form7->show();
        Form7->ScanFolder(tree(), -1, 0, QString());
        Form7->hide();
        ticker.stop();
        longestGapMs = std::max(longestGapMs, sinceTick.elapsed());
        scan += static_cast<double>(t.nsecsElapsed()) / 1e9;
        files = Form1->currentPlaylist()->count();
        plain += plainReadSeconds();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["files"] = files;
    state.counters["files_per_second"] = files * runs / scan;
    state.counters["ratio_to_plain_read"] = scan / plain;
    state.counters["longest_block_ms"] = static_cast<double>(longestGapMs);
}
BENCHMARK(BM_ScanTaggedTree)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!QFile::exists(marker()) && !makeTree()) return 1;
    kvl::PlayerContext ctx;
    Form1 = new TForm1(ctx);
    Form1->AutosavePlaylists = false;
    Form7 = new TForm7(ctx);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete Form7;
    delete Form1;
    return 0;
}
