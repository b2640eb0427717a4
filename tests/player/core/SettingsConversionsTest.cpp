// The settings window's rules that need no widget.
#include <gtest/gtest.h>

#include <QPalette>

#include "player/core/SettingsConversions.h"

namespace rules = kvl::settings;

// Whole days come first, without padding, then hours, minutes and seconds at two digits each.
// Milliseconds are cut off, not rounded: 999 still shows zero and 86399999 stays at 23:59:59
// instead of becoming a day. 90061000 is 86400000 + 3661000, so one day and 01:01:01. The last
// case exceeds 32 bits, so the value must stay a qint64 throughout.
TEST(SettingsRules, PlayedTimeText) {
    for (auto [ms, text] : {std::pair<qint64, const char*>{0, "0 00:00:00"},
                            {999, "0 00:00:00"},
                            {90061000, "1 01:01:01"},
                            {86399999, "0 23:59:59"},
                            {100LL * 86400000, "100 00:00:00"},
                            {3000000000123LL, "34722 05:20:00"}}) {
        EXPECT_EQ(rules::playedTimeText(ms), text) << ms;
    }
}

// A plain value holds red in its lowest byte, then green, then blue, so 0x00332211 gives red 0x11
// and blue 0x33. The negative values tested are looked up in the palette, which is why Base and
// Button get colours that cannot be confused.
TEST(SettingsRules, ColourValues) {
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(1, 2, 3));
    palette.setColor(QPalette::Button, QColor(4, 5, 6));
    EXPECT_EQ(rules::colourFromValue(0xFF00, palette), QColor(0, 255, 0));
    EXPECT_EQ(rules::colourFromValue(14079702, palette), QColor(214, 214, 214));
    EXPECT_EQ(rules::colourFromValue(0x00332211, palette), QColor(0x11, 0x22, 0x33));
    EXPECT_TRUE(rules::isSystemColour(-16777211));
    EXPECT_EQ(rules::colourFromValue(-16777211, palette), QColor(1, 2, 3));  // window
    EXPECT_EQ(rules::colourFromValue(-16777201, palette), QColor(4, 5, 6));  // button face
    EXPECT_FALSE(rules::isSystemColour(0));
    EXPECT_EQ(rules::valueFromColour(QColor(0x11, 0x22, 0x33)), 0x00332211);
}

TEST(SettingsRules, FontStyleBits) {
    QFont f;
    rules::applyStyleBits(f, 1 | 4);
    EXPECT_TRUE(f.bold() && f.underline() && !f.italic() && !f.strikeOut());
    EXPECT_EQ(rules::styleBits(f), 5);
    // Applying bits replaces the whole style: bold and underline from the first call must go, or
    // the result would be 15, not 10.
    rules::applyStyleBits(f, 2 | 8);
    EXPECT_EQ(rules::styleBits(f), 10);
}

TEST(SettingsRules, TransparencyAndOffsetAndMaps) {
    EXPECT_EQ(rules::transparencyPercent(128), 50);
    EXPECT_EQ(rules::transparencyPercent(255), 100);
    EXPECT_EQ(rules::mainWindowAlpha(0), 255);
    EXPECT_EQ(rules::mainWindowAlpha(100), 155);
    // Alpha is 255 minus the setting, so 100 gives 155. Here that would be 0, an invisible window,
    // and the lower limit takes over.
    EXPECT_EQ(rules::mainWindowAlpha(255), rules::kMinimumAlpha);
    EXPECT_EQ(rules::subtitleOffsetText(-1800), "-1800");
    EXPECT_EQ(rules::subtitleOffsetText(1), "+1");
    EXPECT_EQ(rules::niceForPriority(5), std::nullopt);
    EXPECT_EQ(rules::niceForPriority(-1), std::nullopt);
    EXPECT_EQ(rules::infoBarAlignment(1), Qt::AlignRight | Qt::AlignVCenter);
    // The same index means right in the info bar and centre in the status bar, so the two maps
    // cannot be merged.
    EXPECT_EQ(rules::statusBarAlignment(1), Qt::AlignCenter);
    EXPECT_EQ(rules::statusBarAlignment(3), std::nullopt);
}
