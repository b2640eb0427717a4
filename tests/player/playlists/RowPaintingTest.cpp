// The playlist view's own cell painting looks as the standard item painting does: the same
// pixels for plain, selected, current and playing rows, cut texts and the playing mark.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QStyle>
#include <QTreeView>

#include "player/core/Playlist.h"
#include "player/playlists/PlaylistRowDelegate.h"
#include "player/playlists/PlaylistViewModel.h"

using namespace kvl;

namespace {

QImage paintView(Playlist& playlist, bool ownPainting, const QString& styleSheet) {
    PlaylistViewModel model;
    QPixmap mark(16, 16);
    mark.fill(Qt::darkGreen);
    model.setPlayingIcons(QIcon(mark), QIcon(mark));
    model.setPlaylist(&playlist);
    QTreeView view;
    view.setObjectName(QStringLiteral("ListView1"));
    view.setStyleSheet(styleSheet);
    view.setRootIsDecorated(false);
    view.setUniformRowHeights(true);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setAllColumnsShowFocus(true);
    if (ownPainting) view.setItemDelegate(new PlaylistRowDelegate(&view));
    view.setModel(&model);
    view.resize(700, 200);
    for (int column = 0; column < 13; ++column) view.header()->resizeSection(column, 60);
    view.selectionModel()->select(model.index(2, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view.setCurrentIndex(model.index(3, 0));
    return view.grab().toImage();
}

TEST(PlaylistRowPainting, LooksAsTheStandardItemPainting) {
    Playlist p;
    for (int i = 0; i < 6; ++i) {
        p.append(makeTrackEntry(QStringLiteral("A title much too long for its column %1").arg(i),
                                QStringLiteral("Artist"), QStringLiteral("Alb\u00fcm"), "1", "2001",
                                61 * i, "Rock", 320, "f.flac", "/m/f.flac", "flac", i + 1));
    }
    p.setCurrentIndex(1);
    // As the settings window styles the view: its colours, and grid lines when they are on.
    const QString colours =
        QStringLiteral("QTreeView#ListView1 { background-color: #102030; color: #e0e0a0; }");
    for (const QString& sheet :
         {QString(), colours,
          colours + QStringLiteral(" QTreeView#ListView1::item { border-right: 1px solid "
                                   "palette(mid); border-bottom: 1px solid palette(mid); }")}) {
        const QImage standard = paintView(p, false, sheet);
        const QImage own = paintView(p, true, sheet);
        ASSERT_EQ(standard.size(), own.size());
        int differing = 0;
        for (int y = 0; y < own.height(); ++y) {
            for (int x = 0; x < own.width(); ++x)
                differing += own.pixel(x, y) != standard.pixel(x, y);
        }
        EXPECT_EQ(differing, 0) << sheet.toStdString();
    }
}

}  // namespace
