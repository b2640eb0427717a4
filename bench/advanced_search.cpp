// The advanced search over 100,000 entries as the user types: each keystroke runs the search over
// every entry and shows the hits in the result list (the window shown, painting included). The
// queries grow letter by letter, as typed, then a field prefix and a query that finds every entry.
// The counter "ratio_to_plain_scan" compares each search with a plain scan of the same entries in
// the same run: each of the four fields made into a string, lower-cased and searched.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeView>

#include "player/core/PlayerContext.h"
#include "player/core/PlaylistSearch.h"
#include "player/core/PlaylistTabs.h"
#include "player/playlists/AdvancedSearch.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/PlaylistViewArea.h"

namespace {

// The program's shared objects, made once as the player makes them at start-up.
kvl::PlayerContext& context() {
    static auto* made = new kvl::PlayerContext();
    return *made;
}

constexpr int kEntries = 100000;

TForm1& form() {
    static TForm1* f = [] {
        auto* w = new TForm1(context());
        w->AutosavePlaylists = false;
        kvl::Playlist* p = w->playlistView().createPlaylist(QStringLiteral("Big"));
        p->reserve(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            // One title in ten is not plain ASCII.
            const QString title =
                i % 10 == 0 ? QStringLiteral("Café %1").arg(i) : QStringLiteral("Song %1").arg(i);
            const QString name = title + QStringLiteral(".flac");
            p->append(kvl::makeTrackEntry(
                title, QStringLiteral("Artist %1").arg((i * 7919) % 5000),
                QStringLiteral("Album %1").arg(i / 12), QString::number(i % 12 + 1),
                QStringLiteral("2001"), 200, QStringLiteral("Rock"), 900, name,
                QStringLiteral("/music/") + name, QStringLiteral("flac"), i + 1));
        }
        Form19 = new TForm19(context());
        Form19->show();
        QApplication::processEvents();
        return w;
    }();
    return *f;
}

// The plain scan: every field made into a string, lower-cased and searched, hits counted.
double plainScanSeconds(const QString& needle) {
    const kvl::Playlist& p = *form().playlistTabs().playlist(0);
    QElapsedTimer t;
    t.start();
    int hits = 0;
    for (int row = 0; row < p.count(); ++row) {
        for (int f : {kvl::PlaylistEntry::TitleField, kvl::PlaylistEntry::ArtistField,
                      kvl::PlaylistEntry::AlbumField, kvl::PlaylistEntry::FileNameField}) {
            if (p.text(row, f).toLower().contains(needle)) {
                ++hits;
                break;
            }
        }
    }
    benchmark::DoNotOptimize(hits);
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

void typeQuery(benchmark::State& state, const QString& query) {
    form();
    double typed = 0;
    for (auto _ : state) {
        Form19->Edit1->clear();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        Form19->Edit1->setText(query);
        QApplication::processEvents();  // the list shows its first rows
        typed += static_cast<double>(t.nsecsElapsed()) / 1e9;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["hits"] = Form19->SearchResults->rowCount();
    state.counters["ratio_to_plain_scan"] =
        typed / runs / plainScanSeconds(kvl::parseSearchQuery(query).needle);
}

void BM_TypeB(benchmark::State& s) {
    typeQuery(s, QStringLiteral("b"));
}
void BM_TypeAl(benchmark::State& s) {
    typeQuery(s, QStringLiteral("al"));
}
void BM_TypeAlbum9(benchmark::State& s) {
    typeQuery(s, QStringLiteral("album 9"));
}
void BM_TypeCafe(benchmark::State& s) {
    typeQuery(s, QStringLiteral("café 5"));
}
void BM_TypeArtistPrefix(benchmark::State& s) {
    typeQuery(s, QStringLiteral("artist:77"));
}
void BM_TypeEveryEntry(benchmark::State& s) {
    typeQuery(s, QStringLiteral("flac"));
}
void BM_TypeNothingFound(benchmark::State& s) {
    typeQuery(s, QStringLiteral("zzz"));
}
BENCHMARK(BM_TypeB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeAl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeAlbum9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeCafe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeArtistPrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeEveryEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeNothingFound)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
