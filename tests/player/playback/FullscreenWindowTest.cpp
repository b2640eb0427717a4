// The full-screen window on its own: its context menu, the auto-hide of its controls and the
// display kept awake while it shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTimer>

#include "platform/power/ScreenSaver.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/playback/FullscreenWindow.h"

namespace {

class FullscreenWindowTest : public ::testing::Test {
protected:
    kvl::PlayerContext ctx;
    void SetUp() override {
        ctx.options().resetAll();
        // The handler captures this fixture, so TearDown has to put the previous one back before
        // awake is destroyed.
        previous_ = kvl::power::setScreenSaverHandler([this](bool on) { awake.push_back(on); });
    }
    void TearDown() override {
        kvl::power::setScreenSaverHandler(previous_);
        ctx.options().resetAll();
    }
    std::vector<bool> awake;  // each inhibit (true) and release (false)

private:
    kvl::power::ScreenSaverHandler previous_;
};

}  // namespace

TEST_F(FullscreenWindowTest, ContextMenuKeepsItsFixedItemsAndRebuildsTheStreamItems) {
    TForm8 window(ctx);
    int asked = 0;
    // The window leaves the stream entries to whoever answers this signal. The answer must come
    // before PopupMenu1Popup returns, because the menu's actions are read straight after the call.
    QObject::connect(&window, &TForm8::streamItemsWanted, &window, [&](QMenu* menu) {
        ++asked;
        menu->addAction(QStringLiteral("English"));
        menu->addAction(QStringLiteral("German"));
    });
    for (int i = 0; i < 2; ++i) {
        window.PopupMenu1Popup();
        const QList<QAction*> items = window.PopupMenu1->actions();
        // The second pass is the one that shows the rebuild: had the first pass's two entries
        // stayed, the count would be kFixedItems + 4.
        ASSERT_EQ(items.size(), TForm8::kFixedItems + 2);
        EXPECT_EQ(items[0]->text(), QStringLiteral("Play File"));
        EXPECT_EQ(items[9]->text(), QStringLiteral("Exit Fullscreen"));
        EXPECT_EQ(items[11]->text(), QStringLiteral("English"));
    }
    EXPECT_EQ(asked, 2);
}

TEST_F(FullscreenWindowTest, ControlsHideAtTheTickOnlyWhenAutohideIsOn) {
    TForm8 window(ctx);
    window.resize(800, 600);
    window.show();
    EXPECT_TRUE(window.controlsShown());
    EXPECT_TRUE(window.Timer1->isActive());
    EXPECT_EQ(window.Timer1->interval(), 4000);

    ctx.options().setAutohideControls(false);
    // The tick is called by hand, which spares the test the 4000 ms wait. With autohide off it
    // leaves the controls showing.
    window.Timer1Timer();
    EXPECT_TRUE(window.controlsShown());

    ctx.options().setAutohideControls(true);
    ctx.options().setHideMouseCursor(true);
    // The pointer is placed inside the window, 100 pixels below its top and 500 above its bottom,
    // so the tick does not depend on where it happened to be.
    QCursor::setPos(window.mapToGlobal(QPoint(400, 100)));
    window.Timer1Timer();
    EXPECT_FALSE(window.controlsShown());
    EXPECT_TRUE(window.cursorHidden());

    // Closing leaves the cursor visible and the timer stopped.
    window.Fullscreen1Click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.cursorHidden());
    EXPECT_FALSE(window.Timer1->isActive());
}

TEST_F(FullscreenWindowTest, KeepsTheDisplayAwakeOnceWhileItShows) {
    ctx.options().setKeepAwakeInFullscreen(true);
    {
        TForm8 window(ctx);
        window.show();
        window.hide();
        window.show();  // a second show takes no second inhibit
        // The hide in between adds no false either, so the display stays awake across it.
        EXPECT_EQ(awake, (std::vector<bool>{true}));
        ctx.options().setKeepAwakeInFullscreen(false);  // the setting going off releases it
        EXPECT_EQ(awake, (std::vector<bool>{true, false}));
        ctx.options().setKeepAwakeInFullscreen(true);
        // Turning the setting back on while the window shows inhibited again, which is the third
        // entry; close() then adds the fourth, a release.
        window.close();
        EXPECT_EQ(awake, (std::vector<bool>{true, false, true, false}));
        // The window is left showing at the end of the block, so its destructor has to make the
        // last release.
        window.show();
    }
    // Destroyed while showing: released too.
    EXPECT_EQ(awake, (std::vector<bool>{true, false, true, false, true, false}));
}
