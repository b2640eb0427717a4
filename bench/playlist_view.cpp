// The playlist view on 100,000 entries: showing it, scrolling to the end, sorting by artist,
// selecting all, inverting the selection and switching tabs. Each figure is the time the window
// is busy with the command, events included.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeView>

#include "player/playlists/PlaylistViewModel.h"
#include "player/shell/Kelvoplayer.h"

namespace {

constexpr int kEntries = 100000;

TForm1& form() {
    static TForm1* f = [] {
        auto* w = new TForm1();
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
        return w;
    }();
    return *f;
}

void settle() {
    QApplication::processEvents();
}

void BM_ShowPlaylist(benchmark::State& state) {
    TForm1& f = form();
    for (auto _ : state) {
        f.refreshPlaylistView();
        f.ListView1->repaint();
        settle();
    }
}
BENCHMARK(BM_ShowPlaylist)->Unit(benchmark::kMillisecond);

void BM_ScrollToEnd(benchmark::State& state) {
    TForm1& f = form();
    for (auto _ : state) {
        f.ListView1->scrollToBottom();
        f.ListView1->repaint();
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
        f.ListView1->repaint();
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
        f.ListView1->repaint();
        settle();
    }
}
BENCHMARK(BM_SelectAllAndInvert)->Unit(benchmark::kMillisecond);

void BM_SwitchTabs(benchmark::State& state) {
    TForm1& f = form();
    for (auto _ : state) {
        f.TabControl1->setCurrentIndex(1);
        settle();
        f.TabControl1->setCurrentIndex(0);
        f.ListView1->repaint();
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
