// The playlist's editing commands on 100,000 entries, run through the main window's handlers on a
// shown window: Remove Duplicates (every path twice), Randomize, Invert Selection (half the rows
// selected in 200 runs, and every other row) and Delete Selected of half the entries (every
// other row). Each figure is the
// time the window is busy with the command, the view's update included; each should stay under
// 100 ms. The baseline, measured in the same run, reads the path of every entry once: the counter
// "x_baseline" is the command's time over it, so the figure holds on a noisy machine.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeView>
#include <chrono>

#include "platform/core/Paths.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/PlaylistEditOperations.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/VideoArea.h"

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
        w->playlistView().createPlaylist(QStringLiteral("Big"));
        w->show();
        if (w->video().VideoMode1->isChecked()) w->video().VideoMode1Click();
        QApplication::processEvents();
        return w;
    }();
    return *f;
}

// The big playlist anew: kEntries entries, each path twice when `twice` (the second half repeats
// the first), the 50,000th entry playing.
void fill(TForm1& f, bool twice) {
    kvl::Playlist* p = f.currentPlaylist();
    p->clear();
    p->reserve(kEntries);
    std::vector<kvl::PlaylistEntry> entries;
    entries.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        const int file = twice ? i % (kEntries / 2) : i;
        const QString name = QStringLiteral("Song %1.flac").arg(file);
        entries.push_back(kvl::makeTrackEntry(
            QStringLiteral("Song %1").arg(file), QStringLiteral("Artist %1").arg(file % 5000),
            QStringLiteral("Album %1").arg(file / 12), QString::number(file % 12 + 1),
            QStringLiteral("2001"), 200, QStringLiteral("Rock"), 900, name,
            QStringLiteral("/music/%1/").arg(file / 100) + name, QStringLiteral("flac"), i + 1));
    }
    p->append(entries);
    p->setCurrentIndex(kEntries / 2);
    f.playlistView().ListView1->clearSelection();
    QApplication::processEvents();
}

// Selects half the rows, in runs of `run` rows each followed by as many unselected ones.
void selectHalf(TForm1& f, int run) {
    QItemSelection selection;
    for (int row = 0; row < kEntries; row += 2 * run)
        selection.select(f.playlistView().ListModel->index(row, 0),
                         f.playlistView().ListModel->index(row + run - 1, 12));
    f.playlistView().ListView1->selectionModel()->select(selection,
                                                         QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();
}

double baselineSeconds() {
    static const double seconds = [] {
        TForm1& f = form();
        fill(f, false);
        const kvl::Playlist* p = f.currentPlaylist();
        const auto start = std::chrono::steady_clock::now();
        qsizetype total = 0;
        for (int row = 0; row < p->count(); ++row) total += p->at(row).path().size();
        benchmark::DoNotOptimize(total);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }();
    return seconds;
}

// Times one run of command after prepare, with the window's pending work done.
template <typename Prepare, typename Command>
void timeCommand(benchmark::State& state, Prepare prepare, Command command) {
    TForm1& f = form();
    const double baseline = baselineSeconds();
    double total = 0, handler = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(f);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        command(f);
        const auto returned = std::chrono::steady_clock::now();
        QApplication::processEvents();
        const auto end = std::chrono::steady_clock::now();
        total += std::chrono::duration<double>(end - start).count();
        handler += std::chrono::duration<double>(returned - start).count();
    }
    const double each = total / static_cast<double>(state.iterations());
    state.counters["ms"] = each * 1000;
    // The handler alone, before the window repaints what changed.
    state.counters["handler_ms"] = handler / static_cast<double>(state.iterations()) * 1000;
    state.counters["x_baseline"] = baseline > 0 ? each / baseline : 0;
}

void BM_Baseline_ReadEveryPath(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(baselineSeconds());
    state.counters["ms"] = baselineSeconds() * 1000;
}
BENCHMARK(BM_Baseline_ReadEveryPath)->Iterations(1);

void BM_RemoveDuplicates(benchmark::State& state) {
    timeCommand(
        state, [](TForm1& f) { fill(f, true); },
        [](TForm1& f) { f.playlistView().RemoveDuplicates2Click(); });
}
BENCHMARK(BM_RemoveDuplicates)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Randomize(benchmark::State& state) {
    timeCommand(
        state, [](TForm1& f) { fill(f, false); },
        [](TForm1& f) { f.playlistView().Randomize2Click(); });
}
BENCHMARK(BM_Randomize)->Unit(benchmark::kMillisecond)->Iterations(5);

// Half the rows selected in 200 runs, as a user selects with Shift and Ctrl.
void BM_InvertSelection(benchmark::State& state) {
    timeCommand(
        state,
        [](TForm1& f) {
            fill(f, false);
            selectHalf(f, 250);
        },
        [](TForm1& f) { f.playlistView().InvertSelection2Click(); });
}
BENCHMARK(BM_InvertSelection)->Unit(benchmark::kMillisecond)->Iterations(5);

// The worst case: every other row selected, 50,000 runs. The handler's own work stays small;
// the selection model keeps one range of persistent indexes per run and the view looks each
// painted cell up in every range, so the repaint grows with the number of runs.
void BM_InvertSelection_EveryOtherRow(benchmark::State& state) {
    timeCommand(
        state,
        [](TForm1& f) {
            fill(f, false);
            selectHalf(f, 1);
        },
        [](TForm1& f) { f.playlistView().InvertSelection2Click(); });
}
BENCHMARK(BM_InvertSelection_EveryOtherRow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DeleteHalf(benchmark::State& state) {
    context().options().setConfirmDelete(false);
    context().options().setDeleteFilesFromDisk(false);
    timeCommand(
        state,
        [](TForm1& f) {
            fill(f, false);
            selectHalf(f, 1);
        },
        [](TForm1& f) { f.playlistView().DeleteSelected4Click(); });
}
BENCHMARK(BM_DeleteHalf)->Unit(benchmark::kMillisecond)->Iterations(5);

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
