// The video windows around Playercore: the layouts and Video Mode of the main window, the free
// video window and the image adjustment window.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolBar>
#include <functional>

#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/Playercore.h"
#include "player/core/Transport.h"
#include "player/playback/ImageAdjust.h"
#include "player/playback/VideoPlacement.h"
#include "player/playback/VideoWindow.h"
#include "player/playlists/FolderTreeWindow.h"
#include "player/shell/AudioTools.h"
#include "player/shell/Commands.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenusArea.h"
#include "player/shell/StatusArea.h"
#include "player/shell/VideoArea.h"
#include "tests/platform/video/VideoFixtures.h"

namespace {

// Drives the main window's video handlers directly and reads the result back from widget state,
// the placement values and the video pipeline. The fixture builds the main window and three helper
// windows around one context for each test, and the tests reach them through the global form
// pointers. Layout and window tests need no media. Tests that touch a player first write a short
// clip and pass it to openClip, which returns once the transport has reported the video open. Sink
// overrides and options outlive a window, so TearDown puts them back.
class VideoWindowsTest : public ::testing::Test {
protected:
    kvl::PlayerContext ctx;
    // Form1 is built last and deleted first, so the other three windows exist for the whole of its
    // life.
    void SetUp() override {
        Form4 = new TForm4(ctx);
        Form13 = new TForm13(ctx);
        Form36 = new TForm36(ctx);
        Form1 = new TForm1(ctx);
    }
    // The globals are cleared after the deletes so that no dangling pointer reaches the next test.
    // The sink overrides are static state of the pipeline class and would otherwise carry over
    // into later tests.
    void TearDown() override {
        delete Form1;
        delete Form36;
        Form36 = nullptr;
        delete Form13;
        delete Form4;
        Form1 = nullptr;
        Form13 = nullptr;
        Form4 = nullptr;
        ctx.options().resetAll();
        kvl::VideoPipeline::setSinkOverrides({}, {});
    }
    // Gives 0 when the column is left of the playlist, 1 when it is right of it, and -1 when
    // Panel1 is not in the splitter.
    static int columnSide() { return Form1->Splitter1->indexOf(Form1->Panel1); }
    // A clip opened on the video engine through the transport, once its pipeline has opened.
    Playercore* openClip(const QString& clip) {
        // Set before start, so that the pipeline is built with sinks that need neither a display
        // nor a sound device.
        kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink"),
                                             QStringLiteral("fakesink"));
        ctx.options().setUseEngine(false);
        // The spy is attached before start because the signal may already come during that call.
        // The count is tested first, since wait reports only emissions that arrive after it
        // begins.
        QSignalSpy opened(&Form1->transport(), &kvl::Transport::videoOpened);
        // ASSERT macros cannot be used in a function that returns a value, so a failure here is
        // recorded and the caller checks the returned pointer itself.
        EXPECT_TRUE(Form1->transport().start(clip, false));
        EXPECT_TRUE(opened.count() > 0 || opened.wait(20000));
        return Form1->transport().player();
    }
};

}  // namespace

TEST_F(VideoWindowsTest, LayoutsPlaceTheColumnAndTheVideoPanel) {
    struct Case {
        int layout;
        bool column, video;
        int side;  // index of the column in the main splitter
    };
    const Case cases[] = {
        {1, true, false, 0},    // L-Dual: the tree on the left
        {2, true, false, 1},    // R-Dual: on the right
        {3, true, true, 1},     // T-Right: tree and video on the right
        {4, true, true, 0},     // T-Left
        {0, false, false, -1},  // Single: the playlist only
    };
    for (const Case& c : cases) {
        Form1->video().applyLayout(c.layout);
        EXPECT_EQ(Form1->video().chosenLayout, c.layout);
        // The window is not shown in this test, so isVisible would be false for every child.
        // isHidden tells whether the widget itself was hidden.
        EXPECT_EQ(!Form1->Panel1->isHidden(), c.column) << c.layout;
        EXPECT_FALSE(Form1->video().Panel3->isHidden()) << c.layout;
        // With the column hidden, the video panel and the side are not compared, so the -1 of the
        // Single row is never read.
        if (c.column) {
            EXPECT_EQ(!Form1->video().Panel2->isHidden(), c.video) << c.layout;
            EXPECT_EQ(columnSide(), c.side) << c.layout;
        }
    }
}

TEST_F(VideoWindowsTest, VideoModeGivesTheWindowToTheVideoAndBack) {
    Form1->show();  // the first show may enter Video Mode from the stored options
    // Video Mode is forced off first because the click handler toggles: the next click must enter
    // the mode, not leave it.
    Form1->video().applyVideoMode(false);
    Form1->video().applyLayout(2);
    Form1->video().VideoMode1Click();
    EXPECT_TRUE(Form1->video().VideoMode1->isChecked());
    EXPECT_TRUE(Form1->video().Panel3->isHidden());
    EXPECT_TRUE(Form1->video().TreeArea->isHidden());
    EXPECT_FALSE(Form1->video().Panel2->isHidden());
    EXPECT_FALSE(Form1->video().Layout2->menuAction()->isVisible());
    EXPECT_TRUE(Form1->video().Explorer2->isVisible());
    EXPECT_TRUE(Form1->video().FullSize2->isChecked());

    // The window is made low while in Video Mode, so that the height check at the end shows that
    // leaving the mode makes room for the playlist again.
    Form1->resize(Form1->width(), 200);
    Form1->video().VideoMode1Click();
    EXPECT_FALSE(Form1->video().VideoMode1->isChecked());
    EXPECT_FALSE(Form1->video().Panel3->isHidden());
    EXPECT_FALSE(Form1->video().Panel2->isHidden());
    EXPECT_EQ(columnSide(), 0);  // tree and video on the left, whatever the layout said
    EXPECT_TRUE(Form1->video().Layout2->menuAction()->isVisible());
    EXPECT_FALSE(Form1->video().Explorer2->isVisible());
    EXPECT_GE(Form1->centralWidget()->height(), 280);
}

TEST_F(VideoWindowsTest, InVideoModeTheTreeStaysHiddenHoweverTheFloatingExplorerCloses) {
    Form1->show();
    // The first show may already have entered Video Mode, and a click then would leave it.
    if (!Form1->video().VideoMode1->isChecked()) Form1->video().VideoMode1Click();
    ASSERT_TRUE(Form1->video().TreeArea->isHidden());
    kvl::menus::Commands& commands = Form1->commands();
    // The window's own close (its title bar's button) and the item, as a key or a remote command
    // runs it.
    const std::pair<const char*, std::function<void()>> closings[] = {
        {"the window closed", [] { Form36->close(); }},
        {"the item run", [&] { commands.run(QStringLiteral("Explorer2")); }},
    };
    // Both passes start by opening the floating explorer again, so the second also shows that the
    // first close left it ready to reopen.
    for (const auto& [name, close] : closings) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(commands.run(QStringLiteral("Explorer2")));
        ASSERT_TRUE(Form36->isVisible());
        // window() gives the top-level widget the tree now sits in, which shows that the tree
        // itself moved and was not copied.
        ASSERT_EQ(Form1->video().TreeArea->window(), Form36);
        close();
        EXPECT_FALSE(Form36->isVisible());
        EXPECT_FALSE(Form1->video().Explorer2->isChecked());
        EXPECT_EQ(Form1->video().TreeArea->window(), Form1);
        // The tree is back in the main window but stays hidden, because Video Mode is still on.
        EXPECT_TRUE(Form1->video().TreeArea->isHidden());
    }
    // Leaving Video Mode gives the tree its place again.
    Form1->video().VideoMode1Click();
    EXPECT_FALSE(Form1->video().TreeArea->isHidden());
}

TEST_F(VideoWindowsTest, TheCoverShowsOnlyInARoomyPanelWithoutAVisualisation) {
    Form1->show();
    Form1->video().applyVideoMode(false);
    Form1->video().applyLayout(4);
    QWidget* panel = Form1->video().Panel2;
    QLabel* cover = Form1->status().Image1;
    struct Size {
        int width, height;
        bool shown;
    };
    const Size sizes[] = {
        {129, 300, false}, {300, 109, false}, {130, 110, true}, {60, 40, false}, {400, 300, true}};
    // The cover needs at least 130 x 110, and both sides count: 129 x 300 fails on width, 300 x
    // 109 on height. The sizes run in sequence, so 60 x 40 also checks that a shown cover is
    // hidden again.
    for (const Size& s : sizes) {
        panel->resize(s.width, s.height);
        EXPECT_EQ(!cover->isHidden(), s.shown) << s.width << " x " << s.height;
    }

    // A visualisation owns the panel: a roomy panel leaves the cover as it was, a small one hides
    // it, and the end of the visualisation shows it only where there is room.
    Form1->menus().audioTools().ShowVisualization1Click();
    ASSERT_NE(Form1->menus().audioTools().Visualization, nullptr);
    EXPECT_TRUE(cover->isHidden());
    panel->resize(500, 400);
    EXPECT_TRUE(cover->isHidden());
    // The panel is made too small before the visualisation ends, so its end must not bring the
    // cover back. The next resize does.
    panel->resize(100, 80);
    Form1->menus().audioTools().NoVisualization1Click();
    EXPECT_TRUE(cover->isHidden());
    panel->resize(300, 200);
    EXPECT_FALSE(cover->isHidden());
}

TEST_F(VideoWindowsTest, ControlsTakesTheButtonsRowAwayAndBack) {
    Form1->show();
    QWidget* bar = Form1->Panel4;
    const int full = bar->height();
    const int row = Form1->ToolBar1->height();
    // With a row height of zero the comparison below would hold even if the bar never shrank.
    ASSERT_GT(row, 0);
    QAction* controls = Form1->video().Controls1;
    controls->trigger();
    EXPECT_FALSE(controls->isChecked());
    EXPECT_TRUE(Form1->ToolBar1->isHidden());
    EXPECT_EQ(bar->height(), full - row);  // no empty band where the buttons were
    controls->trigger();
    EXPECT_FALSE(Form1->ToolBar1->isHidden());
    EXPECT_EQ(bar->height(), full);
}

TEST_F(VideoWindowsTest, FreeVideoWindowTakesTheVideoAndGivesItBack) {
    Form1->show();
    Form1->video().applyLayout(4);
    Form1->video().VDual2Click();
    EXPECT_TRUE(Form13->isVisible());
    // The mode is 2 while the free window has the video and 0 once the main window has it back.
    EXPECT_EQ(Form1->video().videoWindowMode, 2);
    EXPECT_FALSE(Form1->video().Fullscreen3->isEnabled());
    EXPECT_FALSE(Form1->video().VideoMode1->isEnabled());
    EXPECT_TRUE(Form1->video().Panel2->isHidden());
    EXPECT_EQ(Form1->video().chosenLayout, 4);  // the T layout is kept
    EXPECT_EQ(Form13->windowTitle(), QStringLiteral("Kelvo Media Player"));

    Form13->Close1Click();
    EXPECT_FALSE(Form13->isVisible());
    EXPECT_EQ(Form1->video().videoWindowMode, 0);
    EXPECT_TRUE(Form1->video().Fullscreen3->isEnabled());
    EXPECT_TRUE(Form1->video().VideoMode1->isEnabled());
    EXPECT_FALSE(Form1->video().Panel2->isHidden());  // T-Left gets its video panel back
    EXPECT_EQ(columnSide(), 0);

    // After Single the video panel stays away.
    Form1->video().applyLayout(0);
    Form1->video().VDual2Click();
    // This time the window's own close is used instead of its menu handler, and it must give the
    // video back in the same way.
    Form13->close();
    EXPECT_TRUE(Form1->Panel1->isHidden());
}

TEST_F(VideoWindowsTest, ZoomAndPanNeedAPlayer) {
    // A reference, so the checks below see later changes without asking for the placement again.
    const kvl::VideoPlacement& placement = Form1->video().videoPlacement();
    // Without a player both commands must leave the placement at zero.
    Form1->video().IncreaseSize2Click();
    Form1->video().MoveRight3Click();
    EXPECT_EQ(placement.shrink, 0);
    EXPECT_EQ(placement.offsetX, 0);
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mkv"));
    ASSERT_TRUE(kvltest::makeVideoClip(clip, 1.0));
    ASSERT_NE(openClip(clip), nullptr);
    // With steps of 5, one increase and two decreases give -5 + 5 + 5 = 5. Moving right lowers
    // offsetX to -5, and two moves up raise offsetY to 10.
    Form1->video().IncreaseSize2Click();
    Form1->video().DecreaseSize2Click();
    Form1->video().DecreaseSize2Click();
    Form1->video().MoveRight3Click();
    Form1->video().MoveUp2Click();
    Form1->video().MoveUp2Click();
    EXPECT_EQ(placement.shrink, 5);
    EXPECT_EQ(placement.offsetX, -5);
    EXPECT_EQ(placement.offsetY, 10);
    // Centring clears the two offsets and keeps the zoom.
    Form1->video().MoveCenter1Click();
    EXPECT_EQ(placement.offsetX, 0);
    EXPECT_EQ(placement.offsetY, 0);
    EXPECT_EQ(placement.shrink, 5);
}

TEST_F(VideoWindowsTest, ImageAdjustmentDrivesThePictureAndResets) {
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mkv"));
    ASSERT_TRUE(kvltest::makeVideoClip(clip, 1.0));
    Playercore* p = openClip(clip);
    ASSERT_NE(p, nullptr);

    // The middle of the slider, 50, is neutral. The values checked fit (75 - 50) / 50 = 0.5 for
    // brightness and 0 / 50 = 0 for contrast.
    Form4->TrackBar1->setValue(75);
    Form4->TrackBar2->setValue(0);
    EXPECT_EQ(Form4->Label5->text(), QStringLiteral("75"));
    EXPECT_EQ(Form4->Label6->text(), QStringLiteral("0"));
    // The element comes with a reference that this test holds through both reads and gives back at
    // the end.
    GstElement* balance = p->Graph->element(QStringLiteral("kvlbalance"));
    ASSERT_NE(balance, nullptr);
    // The starting values differ from the expected 0.5 and 0, so a read that set nothing would
    // fail the checks.
    double brightness = 0, contrast = 1;
    g_object_get(balance, "brightness", &brightness, "contrast", &contrast, nullptr);
    EXPECT_DOUBLE_EQ(brightness, 0.5);
    EXPECT_DOUBLE_EQ(contrast, 0.0);

    Form4->Button1->click();
    for (QSlider* s : {Form4->TrackBar1, Form4->TrackBar2, Form4->TrackBar3, Form4->TrackBar4}) {
        EXPECT_EQ(s->value(), 50);
    }
    g_object_get(balance, "brightness", &brightness, "contrast", &contrast, nullptr);
    EXPECT_DOUBLE_EQ(brightness, 0.0);
    EXPECT_DOUBLE_EQ(contrast, 1.0);
    gst_object_unref(balance);
}

TEST_F(VideoWindowsTest, AVideoMovedToAnotherWindowKeepsItsPlayState) {
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mkv"));
    ASSERT_TRUE(kvltest::makeVideoClip(clip, 2.0));
    Form1->show();
    Form1->video().applyLayout(4);
    Playercore* player = openClip(clip);
    ASSERT_NE(player, nullptr);
    // State 1 is paused and 2 is playing. Each state is carried to the free window and back, since
    // either move could restart or stop the player.
    player->Pause();
    ASSERT_EQ(player->GetState(), 1);
    Form1->video().VDual2Click();  // the free window takes the video
    EXPECT_EQ(player->GetState(), 1);
    Form13->Close1Click();  // and gives it back
    EXPECT_EQ(player->GetState(), 1);

    player->Play(QString());
    ASSERT_EQ(player->GetState(), 2);
    Form1->video().VDual2Click();
    EXPECT_EQ(player->GetState(), 2);
    Form13->Close1Click();
    EXPECT_EQ(player->GetState(), 2);
}
