// The playlist view on 100,000 entries, shown and painted (Video Mode off, so the list fills the
// window's right side with about 40 rows): showing the playlist, one repaint of the visible rows,
// scrolling to the end, sorting by artist, selecting all and inverting the selection, switching
// tabs. Each figure is the time the window is busy with the command, painting included; the
// counter "rows" is the number of rows one repaint draws.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeView>

#include "platform/core/Paths.h"
#include "platform/core/TextFile.h"
#include "player/core/PlayerContext.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/shell/Kelvoplayer.h"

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
        w->createPlaylist(QStringLiteral("Big"));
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
        w->createPlaylist(QStringLiteral("Small"));
        w->TabControl1->setCurrentIndex(0);
        w->show();
        QApplication::processEvents();
        // Video Mode hides the list; the figures are for a list the user sees.
        if (w->VideoMode1->isChecked()) w->VideoMode1Click();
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
    const QTreeView* v = f.ListView1;
    if (!v->isVisible() || v->model()->rowCount() == 0) return 0;
    const int rowHeight = v->sizeHintForRow(0);
    return rowHeight > 0 ? static_cast<double>(v->viewport()->height()) / rowHeight : 0;
}

void paintList(TForm1& f) {
    f.ListView1->viewport()->repaint();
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
    f.ListView1->scrollTo(f.ListView1->model()->index(kEntries / 2, 0),
                          QAbstractItemView::PositionAtTop);
    settle();
    for (auto _ : state) paintList(f);
    state.counters["rows"] = visibleRows(f);
}
BENCHMARK(BM_RepaintRows)->Unit(benchmark::kMillisecond);

void BM_ScrollToEnd(benchmark::State& state) {
    TForm1& f = form();
    for (auto _ : state) {
        f.ListView1->scrollToBottom();
        paintList(f);
        settle();
        state.PauseTiming();
        f.ListView1->scrollToTop();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScrollToEnd)->Unit(benchmark::kMillisecond);

void BM_SortByArtist(benchmark::State& state) {
    TForm1& f = form();
    for (auto _ : state) {
        f.ListView1ColumnClick(3);
        paintList(f);
        settle();
    }
}
BENCHMARK(BM_SortByArtist)->Unit(benchmark::kMillisecond);

void BM_SelectAllAndInvert(benchmark::State& state) {
    TForm1& f = form();
    QItemSelectionModel* sel = f.ListView1->selectionModel();
    const QAbstractItemModel* model = f.ListView1->model();
    const QItemSelection all(model->index(0, 0), model->index(model->rowCount() - 1, 0));
    for (auto _ : state) {
        f.ListView1->selectAll();
        settle();
        sel->select(all, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
        paintList(f);
        settle();
    }
    sel->clearSelection();
}
BENCHMARK(BM_SelectAllAndInvert)->Unit(benchmark::kMillisecond);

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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
