// The main window's size presets on a real X11 window (run under Xvfb with QT_QPA_PLATFORM=xcb;
// skipped on the offscreen platform): the sizes the X server gives the window are the presets';
// and what the X server shows after the commands that rearrange the window is what it paints,
// also while a subtitled video plays.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "platform/core/Paths.h"
#include "platform/dialogs/FileDialog.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/Playercore.h"
#include "player/core/Transport.h"
#include "player/playback/SubtitleWindow.h"
#include "player/shell/Commands.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/VideoArea.h"
#include "tests/platform/video/VideoFixtures.h"

namespace {

// The main window on a fresh profile, shown at 900 x 600 on the X server.
class OnX11Window : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X11 display";
        QDir(kvl::dataFolder()).removeRecursively();
        ctx.options().resetAll();
        window = std::make_unique<TForm1>(ctx);
        window->setGeometry(40, 40, 900, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        if (window) window->close();
    }

    kvl::PlayerContext ctx;
    std::unique_ptr<TForm1> window;
};

TEST_F(OnX11Window, SizePresetsHoldOnTheRealWindow) {
    TForm1& form = *window;
    const QSize work = form.screen()->availableGeometry().size();
    const auto tenths = [](int length, int n) { return length * n / 10; };
    struct Case {
        int preset;  // in menu order: "Mini Size", "0.3 X" ... "0.9 X", "Window +", "Window -"
        QSize size;
    };
    const Case cases[] = {
        {0, {550, 98}},
        {1, {550, tenths(work.height(), 3)}},
        {2, {tenths(work.width(), 4), tenths(work.height(), 4)}},
        {5, {tenths(work.width(), 7), tenths(work.height(), 7)}},
        {7, {tenths(work.width(), 9), tenths(work.height(), 9)}},
        {8, {tenths(work.width(), 9) + 4, tenths(work.height(), 9) + 4}},
        {9, {tenths(work.width(), 9), tenths(work.height(), 9)}},
        {0, {550, 98}},
    };
    // A window with a border keeps its least size, which a preset for a small screen may ask
    // below.
    const QSize least = form.minimumSize();
    for (Case c : cases) {
        c.size = c.size.expandedTo(least);
        form.video().applySizePreset(c.preset);
        // The X server answers the resize asynchronously.
        (void)QTest::qWaitFor([&] { return form.size() == c.size; }, 3000);
        EXPECT_EQ(form.size(), c.size) << "preset " << c.preset;
        if (c.preset != 0) {
            EXPECT_TRUE(QRect(QPoint(0, 0), work).contains(form.frameGeometry()))
                << "preset " << c.preset;
        }
    }
}

// The pixels in which two pictures differ, outside a part left out.
int differingPixels(const QPixmap& first, const QPixmap& second, const QRect& leftOut = {}) {
    const QImage a = first.toImage().convertToFormat(QImage::Format_RGB32);
    const QImage b = second.toImage().convertToFormat(QImage::Format_RGB32);
    if (a.size() != b.size()) return a.width() * a.height();
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) differing += p[x] != q[x] && !leftOut.contains(x, y);
    }
    return differing;
}

// The pixels in which the X server's picture of the window differs from what the window paints,
// outside a part it does not paint itself (a video).
int stalePixels(TForm1& form, const QRect& paintedByOthers = {}) {
    return differingPixels(form.screen()->grabWindow(form.winId()), form.grab(), paintedByOthers);
}

// The pixels in which what the screen shows where a widget lies differs from what it paints.
int hiddenPixels(QWidget* widget) {
    const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    return differingPixels(
        widget->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()),
        widget->grab());
}

TEST_F(OnX11Window, CommandsThatRearrangeTheWindowLeaveNoStalePaint) {
    TForm1& form = *window;
    kvl::menus::Commands& commands = form.commands();
    if (form.video().VideoMode1->isChecked()) {
        ASSERT_TRUE(commands.run(QStringLiteral("VideoMode1")));
    }
    // Each "Show" switch off and on again, the layouts, and Video Mode in and out.
    // Explorer and Playlist float the tree and the playlist out; they show in Video Mode only.
    const char* items[] = {"Controls1",  "Controls1",  "oolbar1",   "oolbar1",   "StatusBar1",
                           "StatusBar1", "Border2",    "Border2",   "Single2",   "LDual2",
                           "RDual2",     "Right2",     "VDual2",    "Left2",     "VideoMode1",
                           "Explorer2",  "Explorer2",  "Playlist1", "Playlist1", "Controls1",
                           "Controls1",  "VideoMode1"};
    for (const char* name : items) {
        ASSERT_TRUE(commands.run(QLatin1String(name))) << name;
        // A few pixels may differ (a caret, a hover); a stale row of buttons is thousands.
        const int allowed = form.width() * form.height() / 200;
        EXPECT_TRUE(QTest::qWaitFor([&] { return stalePixels(form) <= allowed; }, 3000))
            << name << ": " << stalePixels(form) << " pixels differ";
    }
}

// Video Mode in and out, again and again, while a video with subtitles plays and a subtitle file is
// loaded: after each toggle the window shows what it paints, and the control panel shows whole
// where the subtitle window lies over it between two cues (without a compositing manager the
// subtitle window cannot be translucent; it must not hide the controls as a black box).
TEST_F(OnX11Window, VideoModeTogglesWithSubtitlesLeaveTheControlsInSight) {
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("subtitled.mkv"));
    ASSERT_TRUE(kvltest::makeSubtitledClip(clip, 20));
    const QString srt = dir.filePath(QStringLiteral("later.srt"));
    ASSERT_TRUE(kvltest::writeFile(srt, "1\n00:10:00,000 --> 00:10:05,000\nLater on\n\n"));
    Form6 = new TForm6(ctx);
    TForm1& form = *window;
    kvl::setFileDialogHandler([srt](kvl::FileDialog& d) {
        d.FileName = srt;
        return true;
    });
    form.video().LoadSubtitles3Click();
    kvl::setFileDialogHandler(nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form6));

    // The picture goes to the video panel's window on the X server; the sound nowhere.
    kvl::VideoPipeline::setSinkOverrides({}, QStringLiteral("fakesink"));
    ctx.options().setUseEngine(false);
    QSignalSpy opened(&form.transport(), &kvl::Transport::videoOpened);
    ASSERT_TRUE(form.transport().start(clip, false));
    ASSERT_TRUE(opened.count() > 0 || opened.wait(20000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            Playercore* p = form.transport().player();
            return p && p->Graph->position() >= 20000000;  // past the clip's first cue
        },
        20000));

    // The subtitle window over the control panel, as the user may drag it there; its grip below.
    QWidget* controls = form.Panel4;
    Form6->move(controls->mapToGlobal(QPoint(0, -40)));
    QWidget* panel = form.video().Panel2;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(form.commands().run(QStringLiteral("VideoMode1")));
        const int allowed = form.width() * form.height() / 200;
        const auto stale = [&] {
            const QRect video(panel->mapTo(&form, QPoint(0, 0)), panel->size());
            return stalePixels(form, panel->isVisible() ? video : QRect());
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return stale() <= allowed; }, 3000))
            << "toggle " << i << ": " << stale() << " pixels differ";
        // A few pixels may change between the two pictures (the time, the seek bar).
        EXPECT_TRUE(QTest::qWaitFor([&] { return hiddenPixels(controls) <= 100; }, 3000))
            << "toggle " << i << ": " << hiddenPixels(controls) << " pixels of the controls hidden";
    }
    form.transport().stop();
    kvl::VideoPipeline::setSinkOverrides({}, {});
    delete Form6;
    Form6 = nullptr;
}

}  // namespace
