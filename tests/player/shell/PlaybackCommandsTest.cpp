// The transport's command group on a context, a registry and a window of its own, without the
// main window: its items run the transport, and its items follow the transport whichever path
// changed it (a remote command, a hot key, the end of an item all call the transport itself).
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QIcon>
#include <QTemporaryDir>
#include <QWidget>

#include "platform/audio/AudioEngine.h"
#include "platform/core/Paths.h"
#include "player/core/AudioOutput.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/TrackChoice.h"
#include "player/core/Transport.h"
#include "player/shell/Commands.h"
#include "player/shell/MenuTable.h"
#include "player/shell/PlaybackMenu.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/player/core/EntryForFile.h"
#include "tests/support/TestSupport.h"

namespace {

using State = kvl::Transport::State;

class PlaybackCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir(kvl::dataFolder()).removeRecursively();
        QDir().mkpath(kvl::dataFolder());
        ctx.options().resetAll();
        capture = kvl::audio::installCaptureDevice(true);
        ctx.audioOutput().buildDeviceList();
        ASSERT_TRUE(ctx.audioOutput().switchOn(0));
        // Every item of the menu table and the control toolbar's buttons, as the window makes them.
        for (const kvl::menus::Item& it : kvl::menus::items()) {
            if (it.flags & (kvl::menus::kSep | kvl::menus::kSub)) continue;
            addItem(it.name, it.flags & (kvl::menus::kCheck | kvl::menus::kManual));
        }
        for (const char* name : {"ToolButton1", "ToolButton3", "ToolButton4", "ToolButton5"})
            addItem(name, false);
        icons = {QIcon(), QIcon(), QIcon()};
        view.selectedRows = [this] { return selected; };
        view.setCursorRow = [this](int row) { selected = {row}; };
        view.clearSelection = [this] { selected.clear(); };
        group = std::make_unique<kvl::shell::PlaybackCommands>(ctx, window, commands, view, icons);
    }
    void TearDown() override {
        ctx.transport().stop();
        group.reset();
        ctx.audioOutput().switchOff();
        kvl::audio::installCaptureDevice(false);
        ctx.options().resetAll();
    }
    void addItem(const char* name, bool checkable) {
        auto* item = new QAction(&window);
        item->setObjectName(QLatin1String(name));
        item->setCheckable(checkable);
        commands.add(item);
    }
    QAction* item(const char* name) const { return commands.item(QLatin1String(name)); }
    // A tab of tones of the given lengths in seconds.
    kvl::Playlist* tabOf(std::initializer_list<double> seconds) {
        kvl::Playlist* playlist =
            ctx.tabs().add(QStringLiteral("Playlist %1").arg(ctx.tabs().count() + 1));
        for (const double s : seconds) {
            const QString path = dir.filePath(QStringLiteral("tone%1.wav").arg(++tones));
            EXPECT_TRUE(kvltest::makeTone(path, s));
            playlist->append(kvltest::entryForFile(path));
        }
        return playlist;
    }

    kvl::PlayerContext ctx;
    QWidget window;
    kvl::menus::Commands commands;
    QList<QIcon> icons;
    QList<int> selected;  // the fake view's selection
    kvl::shell::PlaylistViewLink view;
    std::unique_ptr<kvl::shell::PlaybackCommands> group;
    kvl::audio::CaptureDevice* capture = nullptr;
    QTemporaryDir dir;
    int tones = 0;
};

// Play with nothing selected puts the cursor on the first entry and plays it; then the transport
// is paused, told to stop after the current item and given an after-playback action the way a
// remote command does: the tray's "Pause", the play/pause button and the Playback menu's choices
// show each change, and Stop takes the pause mark away.
TEST_F(PlaybackCommandsTest, ItsItemsFollowTheTransportWhicheverPathChangedIt) {
    tabOf({3.0, 3.0});
    ASSERT_TRUE(commands.run(QStringLiteral("Play4")));
    EXPECT_EQ(selected, QList<int>{0});
    EXPECT_EQ(ctx.transport().state(), State::Playing);
    EXPECT_FALSE(item("Pause2")->isChecked());

    ctx.transport().togglePause();
    EXPECT_TRUE(item("Pause2")->isChecked());
    EXPECT_TRUE(item("ToolButton3")->property("Down").toBool());
    ctx.transport().setStopAfterCurrent(true);
    EXPECT_TRUE(item("Stopaftercurrent1")->isChecked());
    ctx.transport().setAfterPlayback(kvl::Transport::AfterPlayback::Lock);
    EXPECT_TRUE(item("Lock2")->isChecked());

    // The play/pause button resumes; Stop ends it.
    ASSERT_TRUE(commands.run(QStringLiteral("ToolButton3")));
    EXPECT_EQ(ctx.transport().state(), State::Playing);
    EXPECT_FALSE(item("Pause2")->isChecked());
    ctx.transport().togglePause();
    ASSERT_TRUE(commands.run(QStringLiteral("Stop3")));
    EXPECT_EQ(ctx.transport().state(), State::Stopped);
    EXPECT_FALSE(item("Pause2")->isChecked());
    EXPECT_FALSE(item("ToolButton3")->property("Down").toBool());
}

// The menus' choices reach the transport as they change.
TEST_F(PlaybackCommandsTest, TheMenusChoicesReachTheTransport) {
    item("ShuffleTracks1")->setChecked(true);
    EXPECT_EQ(ctx.transport().playMode(), kvl::PlayMode::ShuffleTracks);
    item("ShuffleTracks1")->setChecked(false);
    EXPECT_EQ(ctx.transport().playMode(), kvl::PlayMode::None);
    item("Stopaftercurrent1")->setChecked(true);
    EXPECT_TRUE(ctx.transport().stopAfterCurrent());
    item("Hibernate2")->setChecked(true);
    EXPECT_EQ(ctx.transport().afterPlayback(), kvl::Transport::AfterPlayback::Hibernate);
}

// The jumps in the playing list bring the playing tab forward, as a tab the user picks, and play
// the entry they name there.
TEST_F(PlaybackCommandsTest, AJumpBringsThePlayingTabForwardAndPlaysThere) {
    tabOf({3.0});
    kvl::Playlist* playing = tabOf({3.0, 3.0, 3.0});
    ctx.tabs().setCurrentTab(1);
    ASSERT_TRUE(commands.run(QStringLiteral("Play4")));
    ASSERT_EQ(ctx.tabs().playingTab(), 1);
    ctx.tabs().setCurrentTab(0);
    selected = {0};

    ASSERT_TRUE(commands.run(QStringLiteral("Endoflist2")));
    EXPECT_EQ(ctx.tabs().currentTab(), 1);
    EXPECT_EQ(selected, QList<int>{2});
    EXPECT_EQ(ctx.transport().state(), State::Playing);
    EXPECT_EQ(ctx.transport().currentFile(), playing->at(2).path());
}

}  // namespace
