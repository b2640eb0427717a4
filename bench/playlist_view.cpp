// The playlist view on 100,000 entries, shown and painted (Video Mode off, so the list fills the
// window's right side with about 40 rows): showing the playlist, one repaint of the visible rows,
// scrolling to the end, the first sort by artist of entries in no order and sorting again what is
// sorted, selecting all and inverting the selection, the Invert Selection command on every other
// row, switching tabs. Each figure is the time the window is busy with the command, painting
// included; the counter "rows" is the number of rows one repaint draws, "cpu_ms" the processor time
// one repaint takes on this thread (the figure that holds on a busy machine), "command_ms" the
// time inside the command alone.
//
// It runs on the display it is given: X11 under xvfb-run (as the user sees the list, the pixels
// sent to the server included), the offscreen platform only where there is no display.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeView>
#include <ctime>

#include "platform/core/Paths.h"
#include "platform/core/TextFile.h"
#include "player/core/PlayerContext.h"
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

// A window tall enough for about 40 rows, in the Single layout: the list alone, no video panel.
void writeViewOptions() {
    QDir().mkpath(kvl::dataFolder());
    kvl::writeFileAtomic(kvl::dataFile(QStringLiteral("options.ini")),
                         "[Positions]\r\nTop=0\r\nLeft=0\r\nWidth=1200\r\nHeight=740\r\nP1=0\r\n"
                         "[View]\r\nFullSize=0\r\nLay=0\r\n");
}

TForm1& form() {
    static TForm1* f = [] {
        writeViewOptions();
        auto* w = new TForm1(context());
        w->AutosavePlaylists = false;
        w->playlistView().createPlaylist(QStringLiteral("Big"));
        kvl::Playlist* p = w->currentPlaylist();
        p->reserve(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            const QString name = QStringLiteral("Song %1.flac").arg(i);
            p->append(kvl::makeTrackEntry(
                QStringLiteral("Song %1").arg(i),
                QStringLiteral("Artist %1").arg((i * 7919) % 5000),
                QStringLiteral("Album %1").arg(i / 12), QString::number(i % 12 + 1),
                QStringLiteral("2001"), 200, QStringLiteral("Rock"), 900, name,
                QStringLiteral("/music/") + name, QStringLiteral("flac"), i + 1));
        }
        w->playlistView().createPlaylist(QStringLiteral("Small"));
        w->TabControl1->setCurrentIndex(0);
        w->show();
        QApplication::processEvents();
        // Video Mode hides the list; the figures are for a list the user sees.
        if (w->video().VideoMode1->isChecked()) w->video().VideoMode1Click();
        QApplication::processEvents();
        return w;
    }();
    return *f;
}

void settle() {
    QApplication::processEvents();
}

// The number of rows one repaint draws.
double visibleRows(const TForm1& f) {
    const QTreeView* v = f.playlistView().ListView1;
    if (!v->isVisible() || v->model()->rowCount() == 0) return 0;
    const int rowHeight = v->sizeHintForRow(0);
    return rowHeight > 0 ? static_cast<double>(v->viewport()->height()) / rowHeight : 0;
}

void paintList(TForm1& f) {
    f.playlistView().ListView1->viewport()->repaint();
}

// The processor time of this thread, in milliseconds.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Puts the entries back in the order they were made in (by their numbers), as a playlist is
// before anyone sorts it.
void unsort(TForm1& f) {
    kvl::Playlist* p = f.currentPlaylist();
    std::vector<int> order(static_cast<size_t>(p->count()));
    for (int row = 0; row < p->count(); ++row) {
        const quint32 number = p->textId(row, kvl::PlaylistEntry::NumberField);
        order[(number & ~kvl::TextPool::NumberBit) - 1] = row;
    }
    p->reorder(order);
}

void BM_ShowPlaylist(benchmark::State& state) {
    TForm1& f = form();
    for (auto _ : state) {
        state.PauseTiming();
        f.TabControl1->setCurrentIndex(1);
        settle();
        state.ResumeTiming();
        f.TabControl1->setCurrentIndex(0);
        paintList(f);
        settle();
    }
    state.counters["rows"] = visibleRows(f);
}
BENCHMARK(BM_ShowPlaylist)->Unit(benchmark::kMillisecond);

void BM_RepaintRows(benchmark::State& state) {
    TForm1& f = form();
    f.playlistView().ListView1->scrollTo(
        f.playlistView().ListView1->model()->index(kEntries / 2, 0),
        QAbstractItemView::PositionAtTop);
    settle();
    double cpu = 0;
    for (auto _ : state) {
        const double before = threadCpuMs();
        paintList(f);
        cpu += threadCpuMs() - before;
    }
    state.counters["rows"] = visibleRows(f);
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RepaintRows)->Unit(benchmark::kMillisecond);

void BM_ScrollToEnd(benchmark::State& state) {
    TForm1& f = form();
    for (auto _ : state) {
        f.playlistView().ListView1->scrollToBottom();
        paintList(f);
        settle();
        state.PauseTiming();
        f.playlistView().ListView1->scrollToTop();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScrollToEnd)->Unit(benchmark::kMillisecond);

// The first sort of a playlist in the order its entries were added: the keys are met in no order.
void BM_FirstSortByArtist(benchmark::State& state) {
    TForm1& f = form();
    double command = 0;
    for (auto _ : state) {
        state.PauseTiming();
        unsort(f);
        f.playlistView().SortToggle = false;  // ascending
        settle();
        state.ResumeTiming();
        const double before = threadCpuMs();
        f.playlistView().ListView1ColumnClick(3);
        command += threadCpuMs() - before;
        paintList(f);
        settle();
    }
    state.counters["command_ms"] = command / static_cast<double>(state.iterations());
    unsort(f);
    settle();
}
BENCHMARK(BM_FirstSortByArtist)->Unit(benchmark::kMillisecond);

// Sorting again what the last sort left: ascending and descending by turns.
void BM_ResortByArtist(benchmark::State& state) {
    TForm1& f = form();
    f.playlistView().ListView1ColumnClick(3);
    settle();
    for (auto _ : state) {
        f.playlistView().ListView1ColumnClick(3);
        paintList(f);
        settle();
    }
    unsort(f);
    settle();
}
BENCHMARK(BM_ResortByArtist)->Unit(benchmark::kMillisecond);

void BM_SelectAllAndInvert(benchmark::State& state) {
    TForm1& f = form();
    QItemSelectionModel* sel = f.playlistView().ListView1->selectionModel();
    const QAbstractItemModel* model = f.playlistView().ListView1->model();
    const QItemSelection all(model->index(0, 0), model->index(model->rowCount() - 1, 0));
    for (auto _ : state) {
        f.playlistView().ListView1->selectAll();
        settle();
        sel->select(all, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
        paintList(f);
        settle();
    }
    sel->clearSelection();
}
BENCHMARK(BM_SelectAllAndInvert)->Unit(benchmark::kMillisecond);

// The Invert Selection command with every other row selected: the selection it makes is every
// other row again, the other half.
void BM_InvertSelection(benchmark::State& state) {
    TForm1& f = form();
    QItemSelectionModel* sel = f.playlistView().ListView1->selectionModel();
    const QAbstractItemModel* model = f.playlistView().ListView1->model();
    QItemSelection everyOther;
    for (int row = 0; row < model->rowCount(); row += 2)
        everyOther.select(model->index(row, 0), model->index(row, model->columnCount() - 1));
    sel->clearSelection();
    sel->select(everyOther, QItemSelectionModel::Select);
    paintList(f);
    settle();
    double command = 0;
    for (auto _ : state) {
        const double before = threadCpuMs();
        f.playlistView().InvertSelection2Click();
        command += threadCpuMs() - before;
        paintList(f);
        settle();
    }
    state.counters["command_ms"] = command / static_cast<double>(state.iterations());
    sel->clearSelection();
    settle();
}
BENCHMARK(BM_InvertSelection)->Unit(benchmark::kMillisecond);

void BM_SwitchTabs(benchmark::State& state) {
    TForm1& f = form();
    for (auto _ : state) {
        f.TabControl1->setCurrentIndex(1);
        paintList(f);
        settle();
        f.TabControl1->setCurrentIndex(0);
        paintList(f);
        settle();
    }
}
BENCHMARK(BM_SwitchTabs)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The display given (X11 under xvfb-run); offscreen only where there is none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
