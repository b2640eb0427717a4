// Reading the text files the player takes from outside, each at two sizes, timed against reading
// the same bytes, decoding them and splitting them into lines plainly in the same run. The counter
// "ratio" is the reader's time over the plain time and "seconds" its own time per run. A reader
// that works in one pass keeps about the same ratio at both sizes; one that walks the file again
// for every key or line sees its ratio grow with the size.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>

#include "bench/TimeAgainst.h"
#include "platform/core/TextFile.h"
#include "platform/ini/IniFile.h"
#include "player/core/CueSheet.h"
#include "player/core/FolderListing.h"
#include "player/core/KvlFile.h"
#include "player/core/Playlist.h"
#include "player/core/PlaylistPaths.h"

namespace {

// Times subject against the plain read of file.
void timeAgainstPlainRead(benchmark::State& state, const QString& file,
                          const std::function<void()>& subject) {
    timeAgainst(
        state,
        [&] {
            QByteArray bytes;
            kvl::readFileBytes(file, &bytes);
            benchmark::DoNotOptimize(kvl::splitLines(kvl::decodeText(bytes)).size());
        },
        subject);
}

QString writeTemp(QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    kvl::writeFileAtomic(path, bytes);
    return path;
}

// A file shaped like a language file: sections of 500 keys.
QByteArray iniText(int keys) {
    QByteArray text;
    for (int i = 0; i < keys; ++i) {
        if (i % 500 == 0) text += "[Section" + QByteArray::number(i / 500) + "]\r\n";
        text +=
            "Key" + QByteArray::number(i) + "=Some caption text " + QByteArray::number(i) + "\r\n";
    }
    return text;
}

// Every key read once, as the language loader and the options reader do.
void BM_IniReadEveryKey(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString file = writeTemp(dir, QStringLiteral("big.lng"), iniText(keys));
    timeAgainstPlainRead(state, file, [&] {
        const kvl::IniFile ini(file);
        for (int i = 0; i < keys; ++i) {
            benchmark::DoNotOptimize(ini.readString(QStringLiteral("section%1").arg(i / 500),
                                                    QStringLiteral("KEY%1").arg(i)));
        }
    });
}
BENCHMARK(BM_IniReadEveryKey)
    ->Arg(20000)
    ->Arg(160000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Every key written again and as many new keys added, then the file written, as the exit writer
// does with options.ini.
void BM_IniWriteEveryKey(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QByteArray text = iniText(keys);
    const QString file = writeTemp(dir, QStringLiteral("options.ini"), text);
    timeAgainstPlainRead(state, file, [&] {
        kvl::IniFile ini(file);
        for (int i = 0; i < keys; ++i) {
            const QString section = QStringLiteral("Section%1").arg(i / 500);
            ini.writeInteger(section, QStringLiteral("Key%1").arg(i), i);
            ini.writeInteger(section, QStringLiteral("New%1").arg(i), i);
        }
        ini.flush();
        kvl::writeFileAtomic(file, text);
    });
}
BENCHMARK(BM_IniWriteEveryKey)
    ->Arg(20000)
    ->Arg(160000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// An M3U made on Windows: lines rooted at the drive ("\music\..."), one in three in Windows-1252.
void BM_M3uOfDriveRootedLines(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    QByteArray text = "#EXTM3U\r\n";
    for (int i = 0; i < lines; ++i) {
        text += "#EXTINF:200,Artist - Title\r\n\\music\\Album " + QByteArray::number(i / 12) +
                (i % 3 ? "\\Caf\xc3\xa9 " : "\\Caf\xe9 ") + QByteArray::number(i) + ".mp3\r\n";
    }
    QTemporaryDir dir;
    const QString file = writeTemp(dir, QStringLiteral("list.m3u"), text);
    timeAgainstPlainRead(state, file,
                         [&] { benchmark::DoNotOptimize(kvl::readM3uPaths(file).paths.size()); });
}
BENCHMARK(BM_M3uOfDriveRootedLines)
    ->Arg(25000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A station list of UTF-8 and Windows-1252 lines read with the bytes of the latter kept, and
// written back.
void BM_MixedLinesReadAndWrittenBack(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += (i % 2 ? "Caf\xc3\xa9 " : "Caf\xe9 ") + QByteArray::number(i) + "\r\n";
    QTemporaryDir dir;
    const QString file = writeTemp(dir, QStringLiteral("RadioList.rkvl"), text);
    timeAgainstPlainRead(state, file, [&] {
        QStringList read;
        kvl::TextsAsRead asRead;
        kvl::readTextLines(file, &read, nullptr, &asRead);
        benchmark::DoNotOptimize(kvl::encodeLines(read, false, "\r\n", &asRead).size());
    });
}
BENCHMARK(BM_MixedLinesReadAndWrittenBack)
    ->Arg(100000)
    ->Arg(800000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// CUE sheets up to the largest the player reads.
void BM_CueSheet(benchmark::State& state) {
    const qint64 size = state.range(0);
    QByteArray text = "PERFORMER \"Band\"\r\nTITLE \"Album\"\r\nFILE \"a.wav\" WAVE\r\n";
    for (int t = 1; text.size() < size - 200; ++t) {
        text += "  TRACK " + QByteArray::number(t % 100).rightJustified(2, '0') +
                " AUDIO\r\n    TITLE \"Track " + QByteArray::number(t) +
                "\"\r\n    PERFORMER \"Band\"\r\n    INDEX 01 " + QByteArray::number(t) +
                ":00:00\r\n";
    }
    QTemporaryDir dir;
    const QString file = writeTemp(dir, QStringLiteral("sheet.cue"), text);
    timeAgainstPlainRead(state, file, [&] {
        qint64 last = 0;
        benchmark::DoNotOptimize(kvl::ParseCueSheet(file, &last, false).size());
    });
}
BENCHMARK(BM_CueSheet)
    ->Arg(kvl::kMaxCueSheetBytes / 8)
    ->Arg(kvl::kMaxCueSheetBytes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// An own playlist whose entry holds one very long line (a Title, then the Path), read as the store
// reads it and as Load Playlist reads its paths.
void BM_KvlWithALongLine(benchmark::State& state) {
    const qsizetype length = state.range(0);
    QByteArray text = "\xEF\xBB\xBF";
    for (int f = 0; f < kvl::PlaylistEntry::FieldCount; ++f) {
        if (f == kvl::PlaylistEntry::TitleField || f == kvl::PlaylistEntry::PathField)
            text += "/" + QByteArray(length, 'x') + "\r\n";
        else
            text += "-\r\n";
    }
    QTemporaryDir dir;
    const QString file = writeTemp(dir, QStringLiteral("long.kvl"), text);
    timeAgainstPlainRead(state, file, [&] {
        kvl::Playlist list;
        kvl::readKvlFile(file, &list);
        benchmark::DoNotOptimize(list.count());
        benchmark::DoNotOptimize(kvl::readKvlPaths(file).size());
    });
}
BENCHMARK(BM_KvlWithALongLine)
    ->Arg(8 << 20)
    ->Arg(64 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The folder filter list read, then a folder of 500 subfolders listed with it.
void BM_FolderFilterList(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("music"));
    for (int i = 0; i < 500; ++i) QDir().mkpath(folder + QStringLiteral("/Album %1").arg(i));
    QByteArray text;
    for (int i = 0; i < entries; ++i) text += "/elsewhere/Album " + QByteArray::number(i) + "\n";
    text += folder.toUtf8() + "/Album 7\n";
    const QString file = writeTemp(dir, QStringLiteral("ffolder"), text);
    timeAgainstPlainRead(state, file, [&] {
        kvl::FolderFilterList filter;
        filter.load(file);
        benchmark::DoNotOptimize(
            kvl::listFolder(folder, {}, {}, kvl::FolderFilterMode::HideFiltered, filter.folders())
                ->size());
    });
}
BENCHMARK(BM_FolderFilterList)
    ->Arg(25000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
