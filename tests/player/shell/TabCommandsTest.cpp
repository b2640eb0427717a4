// The tab commands of the main window: default names, blocked playlists, the playing playlist
// following its object, the name prompt, the rename box, the sort menu, dragging tabs, the
// selection size and late totals.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "TestSupport.h"
#include "platform/core/Paths.h"
#include "player/core/PlayerContext.h"
#include "player/playlists/PlaylistNamePrompt.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/PlaylistTabsArea.h"
#include "player/shell/PlaylistViewArea.h"

using namespace kvl;

namespace {

QStringList column(const Playlist& p, int tag) {
    QStringList out;
    for (int row = 0; row < p.count(); ++row) out.append(p.text(row, tag - 1));
    return out;
}

class TabCommandsTest : public ::testing::Test {
protected:
    kvl::PlayerContext ctx;
    void SetUp() override {
        QDir(dataFolder()).removeRecursively();
        form = std::make_unique<TForm1>(ctx);
        form->AutosavePlaylists = false;
    }
    QStringList captions() const {
        QStringList out;
        for (int i = 0; i < form->TabControl1->count(); ++i)
            out.append(form->playlistView().tabCaption(i));
        return out;
    }
    void add(const QString& title) {
        form->playlistView().AppendTrack(title, "", "", "", "", 1, "", 0, title, "/x/" + title, "");
    }
    std::unique_ptr<TForm1> form;
};

TEST_F(TabCommandsTest, DefaultNamesCountPlaylists) {
    for (int i = 0; i < 3; ++i) form->playlistView().NewPlaylist6Click();
    form->TabControl1->setCurrentIndex(1);
    form->tabsArea().DeletePlaylist2Click();
    form->playlistView().NewPlaylist6Click();
    EXPECT_EQ(captions(), (QStringList{"Playlist 1", "Playlist 3", "Playlist 3"}));
    EXPECT_EQ(form->currentTab(), 2);
    EXPECT_TRUE(form->TabControl1->isVisible() || !form->isVisible());
}

TEST_F(TabCommandsTest, BlockedPlaylistRefusesDeleteRenameAndDeleteAll) {
    form->playlistView().createPlaylist("#Kept");
    form->playlistView().createPlaylist("Other");
    form->TabControl1->setCurrentIndex(0);
    form->tabsArea().DeletePlaylist2Click();
    form->tabsArea().RenamePlaylist3Click();
    form->tabsArea().Delete4Click();
    EXPECT_EQ(captions(), (QStringList{"#Kept", "Other"}));
    EXPECT_EQ(Form39 ? Form39->lines().count(QStringLiteral("Playlist is blocked.")) : 3, 3);
    EXPECT_FALSE(form->tabsArea().Edit2->isVisible());
}

TEST_F(TabCommandsTest, PlayingPlaylistFollowsItsObject) {
    // Two tabs share a caption; the second one plays.
    form->playlistView().createPlaylist("Same");
    add("first");
    form->playlistView().createPlaylist("Same");
    add("second");
    form->playlistView().createPlaylist("A");
    form->Playlists[1]->setCurrentIndex(0);
    form->PlayingPlaylist = 1;
    const Playlist* playing = form->Playlists[1].get();
    form->tabsArea().SortTabs2Click();
    EXPECT_EQ(captions(), (QStringList{"A", "Same", "Same"}));
    EXPECT_EQ(form->Playlists[static_cast<size_t>(form->PlayingPlaylist)].get(), playing);
    EXPECT_EQ(form->Playlists[static_cast<size_t>(form->PlayingPlaylist)]->at(0).title(),
              QStringLiteral("second"));
    EXPECT_EQ(form->currentPlaylist()->count(), 0);  // the selection followed "A"

    ASSERT_EQ(form->PlayingPlaylist, 2);  // equal captions keep their order
    // Move Left on the playing tab, then on the tab right of it: it goes left, then back right.
    form->tabsArea().TabPopupPoint = form->TabControl1->tabRect(2).center();
    form->tabsArea().MoveLeft1Click();
    EXPECT_EQ(form->PlayingPlaylist, 1);
    form->tabsArea().TabPopupPoint = form->TabControl1->tabRect(2).center();
    form->tabsArea().MoveLeft1Click();
    EXPECT_EQ(form->PlayingPlaylist, 2);
    EXPECT_EQ(form->Playlists[static_cast<size_t>(form->PlayingPlaylist)].get(), playing);
}

TEST_F(TabCommandsTest, DeletingThePlayingLastTabLeavesANumberThatNamesNone) {
    form->playlistView().createPlaylist("A");
    form->playlistView().createPlaylist("B");
    form->PlayingPlaylist = 1;
    form->tabsArea().DeletePlaylist2Click();
    EXPECT_EQ(form->PlayingPlaylist, 1);
    EXPECT_EQ(form->Playlists.size(), 1u);
    form->tabsArea().DeletePlaylist2Click();
    EXPECT_FALSE(form->TabControl1->isVisibleTo(form.get()));
}

TEST_F(TabCommandsTest, NamePromptWithoutANameAddsNothing) {
    Form29 = new TForm29(ctx);
    struct Restore {
        ~Restore() {
            delete Form29;
            Form29 = nullptr;
        }
    } restore;
    // Only the prompt is tested here: the command asks it when its setting is on.
    QTimer::singleShot(0, [] { Form29->reject(); });
    EXPECT_EQ(Form29->askName(), QString());
    QTimer::singleShot(0, [] {
        Form29->Edit1->setText("Named");
        Form29->Button1->click();
    });
    EXPECT_EQ(Form29->askName(), QStringLiteral("Named"));
}

TEST_F(TabCommandsTest, RenameBoxDropsForbiddenCharacters) {
    form->playlistView().createPlaylist("Old");
    form->tabsArea().RenamePlaylist3Click();
    EXPECT_EQ(form->tabsArea().Edit2->text(), QStringLiteral("Old"));
    form->tabsArea().Edit2->clear();
    QTest::keyClicks(form->tabsArea().Edit2, "a|b:c");
    QTest::keyClick(form->tabsArea().Edit2, Qt::Key_Return);
    EXPECT_EQ(captions(), QStringList{"abc"});
}

TEST_F(TabCommandsTest, SortByMenuTakesTheColumnAtItsPosition) {
    form->playlistView().createPlaylist("P");
    // Titles in another order than the artists, so the two sorts differ.
    for (const auto& [title, artist] : {std::pair{"x", "b"}, {"y", "c"}, {"z", "a"}})
        form->playlistView().AppendTrack(title, artist, "", "", "", 1, "", 0, "", "", "");
    // In design order "by Artist" sorts by the Artist column.
    form->menuItem("byArtist2")->trigger();
    EXPECT_EQ(column(*form->currentPlaylist(), 3), (QStringList{"a", "b", "c"}));
    // The user moved the Artist column to the front: "by Title" now sorts by the column there,
    // and "by Artist" by the "#" column that came to stand third, which sorts nothing.
    QHeaderView* header = form->playlistView().ListView1->header();
    header->moveSection(header->visualIndex(3), 1);
    form->menuItem("byTitle2")->trigger();
    EXPECT_EQ(column(*form->currentPlaylist(), 3), (QStringList{"c", "b", "a"}));
    form->menuItem("byArtist2")->trigger();
    EXPECT_EQ(form->playlistView().SortColumn, 3);
    form->playlistView().ListView1ColumnClick(3);  // the direction switched only with the sorts
    EXPECT_EQ(column(*form->currentPlaylist(), 3), (QStringList{"a", "b", "c"}));
}

// A mouse event sent to a widget as the window system would deliver it.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

TEST_F(TabCommandsTest, DraggingATabMarksWhereItWouldGo) {
    for (const char* caption : {"First playlist", "Second playlist", "Third playlist"})
        form->playlistView().createPlaylist(QString::fromLatin1(caption));
    form->TabControl1->setCurrentIndex(0);
    form->resize(900, 600);
    form->show();
    QTabBar* bar = form->TabControl1;
    const QRect third = bar->tabRect(2);
    ASSERT_GT(third.width(), 60);
    const auto black = [bar](QPoint p) { return bar->grab().toImage().pixel(p) == qRgb(0, 0, 0); };
    const QPoint leftSide(third.left(), third.center().y());
    const QPoint rightSide(third.right(), third.center().y());
    ASSERT_FALSE(black(leftSide));
    ASSERT_FALSE(black(rightSide));

    sendMouse(bar, QEvent::MouseButtonPress, bar->tabRect(0).center(), Qt::LeftButton);
    // Over the left part of a tab: the marker stands at its left edge, its bar on top.
    sendMouse(bar, QEvent::MouseMove, third.center(), Qt::LeftButton);
    EXPECT_TRUE(black(leftSide));
    EXPECT_TRUE(black({third.left() + 3, 2}));
    EXPECT_FALSE(black(rightSide));
    // Over its rightmost 25 pixels: at its right edge.
    sendMouse(bar, QEvent::MouseMove, {third.right() - 5, third.center().y()}, Qt::LeftButton);
    EXPECT_TRUE(black(rightSide));
    EXPECT_FALSE(black(leftSide));
    // Over the dragged tab itself nothing is marked.
    sendMouse(bar, QEvent::MouseMove, bar->tabRect(0).center(), Qt::LeftButton);
    EXPECT_FALSE(black(rightSide));
    // The drop moves the tab and takes the marker away.
    sendMouse(bar, QEvent::MouseMove, {third.right() - 5, third.center().y()}, Qt::LeftButton);
    sendMouse(bar, QEvent::MouseButtonRelease, {third.right() - 5, third.center().y()},
              Qt::LeftButton);
    EXPECT_EQ(captions(), (QStringList{"Second playlist", "Third playlist", "First playlist"}));
    const QRect last = bar->tabRect(2);
    EXPECT_FALSE(black({last.left(), last.center().y()}));
    EXPECT_FALSE(black({bar->tabRect(1).right(), last.center().y()}));
}

TEST_F(TabCommandsTest, AClickWithoutASelectedRowEmptiesTheSelectionSize) {
    form->playlistView().createPlaylist("P");
    add("one");
    QWidget* viewport = form->playlistView().ListView1->viewport();
    form->playlistView().ListView1->selectAll();
    form->playlistView().Label4->setText(QStringLiteral("1.00 KB"));
    sendMouse(viewport, QEvent::MouseButtonRelease, {2, 2}, Qt::RightButton);
    EXPECT_EQ(form->playlistView().Label4->text(), QStringLiteral("1.00 KB"));
    form->playlistView().ListView1->clearSelection();
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        form->playlistView().Label4->setText(QStringLiteral("1.00 KB"));
        sendMouse(viewport, QEvent::MouseButtonRelease, {2, 2}, button);
        EXPECT_TRUE(form->playlistView().Label4->text().isEmpty()) << button;
    }
}

TEST_F(TabCommandsTest, LateTotalIsDropped) {
    form->playlistView().createPlaylist("P");
    add("one");
    form->playlistView().startSizeCalculator();
    form->playlistView().startSizeCalculator();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !form->playlistView().Label3->text().isEmpty(); }, 10000));
    EXPECT_EQ(form->playlistView().Label3->text(), QStringLiteral("0:00:00:01   [0.00 KB]"));
}

}  // namespace
