// The main window's size presets on a real X11 window (run under Xvfb with QT_QPA_PLATFORM=xcb;
// skipped on the offscreen platform): the sizes the X server gives the window are the presets'.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "platform/core/Paths.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/shell/Kelvoplayer.h"

namespace {

TEST(OnX11, SizePresetsHoldOnTheRealWindow) {
    kvl::PlayerContext ctx;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X11 display";
    QDir(kvl::dataFolder()).removeRecursively();
    ctx.options().resetAll();
    TForm1 form(ctx);
    form.setGeometry(40, 40, 900, 600);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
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
        form.applySizePreset(c.preset);
        // The X server answers the resize asynchronously.
        (void)QTest::qWaitFor([&] { return form.size() == c.size; }, 3000);
        EXPECT_EQ(form.size(), c.size) << "preset " << c.preset;
        if (c.preset != 0) {
            EXPECT_TRUE(QRect(QPoint(0, 0), work).contains(form.frameGeometry()))
                << "preset " << c.preset;
        }
    }
    form.close();
}

}  // namespace
