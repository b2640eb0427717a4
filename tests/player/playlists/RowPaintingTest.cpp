// The playlist view's own painting looks as the standard item painting does: the same pixels for
// plain, selected, current and playing rows, alternate rows, cut texts and the playing mark, under
// the style sheets the settings window gives the view, and still after the selection, the rows'
// order or the style sheet changed under pictures and runs kept from an earlier paint.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QStyle>
#include <QTreeView>
#include <memory>

#include "player/core/Playlist.h"
#include "player/core/PlaylistEditOperations.h"
#include "player/core/PlaylistSort.h"
#include "player/playlists/PlaylistRowDelegate.h"
#include "player/playlists/PlaylistView.h"
#include "player/playlists/PlaylistViewModel.h"

using namespace kvl;

namespace {

enum class Painting { Standard, OwnCells, OwnRows };

// A view as the main window sets it up, over its own model of a shared playlist.
struct View {
    PlaylistViewModel model;
    std::unique_ptr<QTreeView> view;

    View(Playlist& playlist, Painting painting, bool alternate) {
        QPixmap mark(16, 16);
        mark.fill(Qt::darkGreen);
        model.setPlayingIcons(QIcon(mark), QIcon(mark));
        model.setPlaylist(&playlist);
        view.reset(painting == Painting::OwnRows ? new PlaylistView : new QTreeView);
        view->setObjectName(QStringLiteral("ListView1"));
        view->setRootIsDecorated(false);
        view->setUniformRowHeights(true);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setAllColumnsShowFocus(true);
        view->setAlternatingRowColors(alternate);
        if (painting != Painting::Standard)
            view->setItemDelegate(new PlaylistRowDelegate(view.get()));
        view->setModel(&model);
        view->resize(700, 200);
        for (int column = 0; column < 13; ++column) view->header()->resizeSection(column, 60);
        // A column moved and one hidden, as the column menu and the header leave them.
        view->header()->moveSection(4, 1);
        view->header()->setSectionHidden(7, true);
    }
    void select(const std::vector<std::pair<int, int>>& runs) {
        QItemSelectionModel* selection = view->selectionModel();
        selection->clearSelection();
        QItemSelection rows;
        for (const auto& [first, last] : runs)
            rows.select(model.index(first, 0), model.index(last, 12));
        selection->select(rows, QItemSelectionModel::Select);
    }
    QImage picture() { return view->grab().toImage(); }
};

int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
    }
    return differing;
}

TEST(PlaylistRowPainting, LooksAsTheStandardItemPainting) {
    Playlist p;
    for (int i = 0; i < 8; ++i) {
        p.append(makeTrackEntry(QStringLiteral("A title much too long for its column %1").arg(i),
                                QStringLiteral("Artist %1").arg(7 - i),
                                QStringLiteral("Alb\u00fcm"), "1", "2001", 61 * i, "Rock", 320,
                                "f.flac", "/m/f.flac", "flac", i + 1));
    }
    p.setCurrentIndex(1);
    // As the settings window styles the view: its colours, and grid lines when they are on.
    const QString colours =
        QStringLiteral("QTreeView#ListView1 { background-color: #102030; color: #e0e0a0; }");
    const QString grid = colours + QStringLiteral(
                                       " QTreeView#ListView1::item { border-right: 1px solid "
                                       "palette(mid); border-bottom: 1px solid palette(mid); }");
    for (const bool alternate : {false, true}) {
        for (const QString& sheet : {QString(), colours, grid}) {
            View standard(p, Painting::Standard, alternate);
            View cells(p, Painting::OwnCells, alternate);
            View rows(p, Painting::OwnRows, alternate);
            const auto compare = [&](const char* step) {
                const QImage expected = standard.picture();
                EXPECT_EQ(differingPixels(cells.picture(), expected), 0)
                    << step << " cells " << alternate << sheet.toStdString();
                EXPECT_EQ(differingPixels(rows.picture(), expected), 0)
                    << step << " rows " << alternate << sheet.toStdString();
            };
            for (View* v : {&standard, &cells, &rows}) {
                v->view->setStyleSheet(sheet);
                // The current row apart from the selection, as after a Ctrl+click.
                v->view->selectionModel()->setCurrentIndex(v->model.index(3, 0),
                                                           QItemSelectionModel::NoUpdate);
                v->select({{2, 2}, {4, 5}});
            }
            compare("scattered selection");
            // Inverted as Invert Selection does it; the playing row is now selected too.
            for (View* v : {&standard, &cells, &rows})
                v->select(complementRuns(p.count(), {{2, 2}, {4, 5}}));
            compare("inverted");
            // A sort keeps the selected rows and changes their texts.
            sortPlaylistByTag(p, 3, true, false);
            compare("sorted");
            for (View* v : {&standard, &cells, &rows})
                v->view->setStyleSheet(sheet.isEmpty() ? grid : QString());
            compare("style sheet changed");
            sortPlaylistByTag(p, 1, true, false);
        }
    }
}

}  // namespace
