// The main window stays readable in the desktop look and under every skin that ships, with grid
// lines on (run under Xvfb with QT_QPA_PLATFORM=xcb; skipped on the offscreen platform): the
// texts of a plain, a selected, the playing and a selected playing row, of the tab, of every other
// list, tree, header and label (the folder tree, the list style, the status text, the time) stand
// out from their backgrounds, and the seek bar's fill from the empty part of the bar. The pixels
// are read from the screen, as the X server shows the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/Paths.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/Skin.h"
#include "player/core/Transport.h"
#include "player/playback/SeekBar.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/settings/Settings.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/SeekArea.h"
#include "player/shell/VideoArea.h"

namespace {

double luminance(QRgb c) {
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// The contrast ratio of two colours, 1 (the same) to 21 (black on white).
double contrast(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QRgb commonestColour(const QImage& image, const QRect& area) {
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000];
    }
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// How far the text in area stands out from the background: the background is the commonest
// colour, the text the pixel that differs most from it (the core of a letter's stroke).
double textContrast(const QImage& image, const QRect& area) {
    const QRgb background = commonestColour(image, area);
    double most = 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            most = std::max(most, contrast(image.pixel(x, y), background));
    }
    return most;
}

QString skinName(const QString& path) {
    return path.isEmpty() ? QStringLiteral("desktop look") : QFileInfo(path).completeBaseName();
}

TEST(OnX11, EveryShippedSkinKeepsTheWindowReadable) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X11 display";
    QStringList skins = kvl::skinFiles(kvl::executableFolder() + QStringLiteral("/Skins"));
    std::sort(skins.begin(), skins.end());
    ASSERT_EQ(skins.size(), 3);
    skins.prepend(QString());
    for (const QString& skin : skins) {
        SCOPED_TRACE(skinName(skin).toStdString());
        QDir(kvl::dataFolder()).removeRecursively();
        kvl::PlayerContext ctx;
        ctx.options().setGridLines(true);
        const kvl::SkinSheet sheet = kvl::loadSkin(skin);
        ASSERT_TRUE(skin.isEmpty() || sheet.valid);
        kvl::applySkinStyleSheet(sheet.styleSheet);
        {
            TForm1 form(ctx);
            form.AutosavePlaylists = false;
            kvl::Playlist* playlist =
                form.playlistView().createPlaylist(QStringLiteral("Readable"));
            for (int i = 0; i < 6; ++i) {
                kvl::PlaylistEntry e;
                e.Title = QStringLiteral("HMWBX title %1").arg(i);
                e.Artist = QStringLiteral("Artist");
                e.FileName = e.Title + QStringLiteral(".mp3");
                e.Path = QStringLiteral("/m/") + e.FileName;
                playlist->append(e);
            }
            // The status text and the volume label show, laid out with the window.
            form.transport().setNowPlayingText(QStringLiteral("HMWBX now playing"));
            if (!form.ShowVolume1->isChecked()) form.ShowVolume1->trigger();
            form.setGeometry(40, 40, 900, 600);
            form.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
            if (form.video().VideoMode1->isChecked()) form.video().VideoMode1Click();
            QTreeView* view = form.playlistView().ListView1;
            ASSERT_TRUE(view->isVisible());
            view->header()->resizeSection(1, 160);
            // Row 0 plain, 1 playing, 2 selected, 3 playing and selected (the playing mark moves
            // to it below).
            playlist->setCurrentIndex(1);
            QItemSelectionModel* selection = view->selectionModel();
            selection->select(form.playlistView().ListModel->index(2, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
            auto* bar = form.findChild<SeekBar*>(QStringLiteral("Panel5"));
            ASSERT_TRUE(bar);
            bar->placeAt(bar->width() / 2);
            QApplication::processEvents();
            const auto screen = [&] {
                // The X server shows what the window painted once the events are through.
                QTest::qWait(50);
                return form.screen()->grabWindow(form.winId()).toImage();
            };
            const auto inWindow = [&](const QWidget* w, QRect area) {
                return QRect(w->mapTo(&form, area.topLeft()), area.size());
            };
            const auto cell = [&](int row) {
                return inWindow(view->viewport(),
                                view->visualRect(form.playlistView().ListModel->index(row, 1))
                                    .adjusted(1, 1, -2, -2));
            };
            QImage shot = screen();
            for (const auto& [row, what] :
                 {std::pair{0, "plain row"}, {1, "playing row"}, {2, "selected row"}}) {
                EXPECT_GE(textContrast(shot, cell(row)), 3.0) << what;
            }
            // The playing row stands apart from the plain rows.
            EXPECT_NE(commonestColour(shot, cell(1)), commonestColour(shot, cell(0)));
            QTabBar* tabs = form.TabControl1;
            EXPECT_GE(textContrast(shot, inWindow(tabs, tabs->tabRect(tabs->currentIndex()))), 3.0)
                << "tab";
            EXPECT_GE(textContrast(shot, inWindow(form.seek().Label1, form.seek().Label1->rect())),
                      3.0)
                << "time";
            // The fill against the empty part of the bar.
            const QRect barArea = inWindow(bar, bar->rect().adjusted(2, 2, -2, -2));
            const QRect played(barArea.left(), barArea.top(), bar->width() / 2 - 4,
                               barArea.height());
            const QRect empty(barArea.left() + bar->width() / 2 + 2, barArea.top(),
                              barArea.width() - bar->width() / 2 - 2, barArea.height());
            EXPECT_GE(contrast(commonestColour(shot, played), commonestColour(shot, empty)), 1.5)
                << "seek bar";

            playlist->setCurrentIndex(2);
            view->viewport()->update();
            shot = screen();
            EXPECT_GE(textContrast(shot, cell(2)), 3.0) << "selected playing row";

            // Every list, tree, header and label of the window that shows text, in the detailed
            // and in the list style of the playlist.
            QStringList checked;
            const auto everyText = [&] {
                shot = screen();
                for (QLabel* label : form.findChildren<QLabel*>()) {
                    if (!label->isVisible() || label->window() != &form ||
                        label->text().trimmed().isEmpty())
                        continue;
                    EXPECT_GE(textContrast(shot, inWindow(label, label->contentsRect())), 3.0)
                        << "label " << label->objectName().toStdString();
                    checked << label->objectName();
                }
                for (QAbstractItemView* list : form.findChildren<QAbstractItemView*>()) {
                    if (!list->isVisible() || list->window() != &form) continue;
                    const std::string name = list->objectName().toStdString();
                    if (auto* header = qobject_cast<QHeaderView*>(list)) {
                        const int section = header->logicalIndexAt(header->width() / 3);
                        const QRect area(header->sectionViewportPosition(section), 0,
                                         header->sectionSize(section), header->height());
                        EXPECT_GE(textContrast(shot, inWindow(header->viewport(), area)), 3.0)
                            << "header of " << header->parentWidget()->objectName().toStdString();
                        continue;
                    }
                    // The first item with a text, without its icon.
                    QModelIndex item;
                    for (int column = 0; column < list->model()->columnCount() && !item.isValid();
                         ++column) {
                        const QModelIndex at = list->model()->index(0, column, list->rootIndex());
                        if (!at.data().toString().isEmpty() && !list->visualRect(at).isEmpty())
                            item = at;
                    }
                    ASSERT_TRUE(item.isValid()) << name;
                    QRect text = list->visualRect(item).adjusted(1, 1, -2, -2);
                    if (item.data(Qt::DecorationRole).isValid()) {
                        const int icon = list->iconSize().isValid()
                                             ? list->iconSize().width()
                                             : list->style()->pixelMetric(QStyle::PM_SmallIconSize);
                        text.setLeft(text.left() + icon + 4);
                    }
                    EXPECT_GE(textContrast(shot, inWindow(list->viewport(), text)), 3.0) << name;
                    checked << list->objectName();
                }
            };
            everyText();
            form.playlistView().List1Click();
            everyText();
            for (const char* name :
                 {"TreeView1", "ListView1", "ListStyleView", "Panel7", "Label1", "Label5"})
                EXPECT_TRUE(checked.contains(QLatin1String(name))) << name << " not shown";
            form.close();
        }
    }
    kvl::applySkinStyleSheet(QString());
}

}  // namespace
