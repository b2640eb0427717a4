/*
 * Shows the splash once and follows it through a QPointer, which turns null when the window is
 * deleted, so its end can be checked without touching a dead object.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

#include "player/settings/SplashScreen.h"

TEST(SplashScreen, ShowsForAboutTwoSecondsThenGoes) {
    QElapsedTimer clock;
    clock.start();
    QPointer<TForm30> splash = TForm30::showSplash();
    ASSERT_TRUE(splash);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(243, 120));
    QTest::qWait(1500);
    ASSERT_TRUE(splash);
    EXPECT_TRUE(splash->isVisible());
    // Closing deletes it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 3000));
    // Two seconds less 100 ms of slack for the timer.
    EXPECT_GE(clock.elapsed(), 1900);
}
