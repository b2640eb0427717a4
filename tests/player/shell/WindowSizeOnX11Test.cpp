// The main window's size presets on a real X11 window (run under Xvfb with QT_QPA_PLATFORM=xcb;
// skipped on the offscreen platform): the sizes the X server gives the window are the presets';
// and what the X server shows after the commands that rearrange the window is what it paints.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <memory>

#include "platform/core/Paths.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/shell/Commands.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/VideoArea.h"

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

// The pixels in which the X server's picture of the window differs from what the window paints.
int stalePixels(TForm1& form) {
    const QImage shown =
        form.screen()->grabWindow(form.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage painted = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.size() != painted.size()) return shown.width() * shown.height();
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(painted.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x) differing += a[x] != b[x];
    }
    return differing;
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

}  // namespace
