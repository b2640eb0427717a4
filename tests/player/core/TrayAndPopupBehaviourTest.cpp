/*
 * Checks the tray, balloon, menu caption and info bar rules as plain function calls on literal
 * values, with no window, timer or shared state, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include "player/core/TrayAndPopupBehaviour.h"

namespace popups = kvl::popups;

TEST(PopupRules, TrayActionsFollowTheListAndUnknownIndexesDoNothing) {
    EXPECT_EQ(popups::trayAction(0), popups::TrayAction::Disable);
    EXPECT_EQ(popups::trayAction(3), popups::TrayAction::Restore);
    EXPECT_EQ(popups::trayAction(6), popups::TrayAction::ShowTrackInfo);
    EXPECT_EQ(popups::trayAction(8), popups::TrayAction::MuteUnmute);
    // 9 and -1 lie just outside the known indexes and fall back to the same action as index 0.
    EXPECT_EQ(popups::trayAction(9), popups::TrayAction::Disable);
    EXPECT_EQ(popups::trayAction(-1), popups::TrayAction::Disable);
}

TEST(PopupRules, BalloonEndsOnceItsDelayHasPassed) {
    // (elapsed after each tick, delay, ended)
    const struct {
        // The delay is met at equality, and one between ticks ends on the following tick: 1500 is
        // still running at 1000 and over at 2000.
        int elapsed, delay;
        bool ended;
    } cases[] = {
        {1000, 3000, false}, {3000, 3000, true}, {1000, 1500, false},
        {2000, 1500, true},  {1000, 0, true},    {100000, 100000, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(popups::balloonExpired(c.elapsed, c.delay), c.ended)
            << c.elapsed << " " << c.delay;
}

TEST(PopupRules, MenuCaptionsShowTheirAmpersands) {
    // Qt menus take a single ampersand as a shortcut mark, so each one is doubled to be drawn
    // literally.
    EXPECT_EQ(popups::menuCaption(QStringLiteral("Rock & Roll")), QStringLiteral("Rock && Roll"));
    EXPECT_EQ(popups::menuCaption(QStringLiteral("&&")), QStringLiteral("&&&&"));
    EXPECT_EQ(popups::menuCaption(QStringLiteral("Plain")), QStringLiteral("Plain"));
}

TEST(PopupRules, CaptionRotatesOnlyWhenTooWide) {
    // Rotation moves the first character to the end, and starts once the second number exceeds the
    // first less 50: 291 passes 340 - 50 = 290, while 290 itself does not.
    EXPECT_EQ(popups::rotatedCaption(QStringLiteral("abc"), 340, 291), QStringLiteral("bca"));
    EXPECT_EQ(popups::rotatedCaption(QStringLiteral("abc"), 340, 290), QStringLiteral("abc"));
    EXPECT_EQ(popups::rotatedCaption(QString(), 10, 400), QString());
}

TEST(PopupRules, InfoBarDelayOfZeroNeverHides) {
    EXPECT_FALSE(popups::infoBarHideInterval(0));
    EXPECT_EQ(popups::infoBarHideInterval(3000), 3000);
}
