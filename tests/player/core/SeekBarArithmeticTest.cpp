// The seek bars' arithmetic: the time under the mouse, the hint, the dragged fill and the
// thumbnail window's place.
#include <gtest/gtest.h>

#include "player/core/SeekBarArithmetic.h"

namespace {
constexpr qint64 kUnits = 10000000;
}

TEST(SeekRules, TimeUnderTheMouseOnBothEngines) {
    struct Case {
        qint64 duration;
        int x, width;
        bool video;
        const char* hint;
    };
    const Case cases[] = {
        {7200, 435, 870, false, "01:00:00 (-01:00:00)"},          // a 2-hour audio item
        {7200 * kUnits, 435, 870, true, "01:00:00 (-01:00:00)"},  // a 2-hour video, no overflow
        {100, 0, 200, false, "00:00:00 (-00:01:40)"},
        {100, 200, 200, false, "00:01:40 (-00:00:00)"},
        {100, 50, 0, false, "00:00:00 (-00:01:40)"},  // a bar without width
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kvl::seekHintText(c.duration, c.x, c.width, c.video), QLatin1String(c.hint))
            << c.duration << " " << c.x;
    }
    EXPECT_EQ(kvl::positionAtBar(100 * kUnits, 100, 200), 500000000);
    EXPECT_EQ(kvl::seekTimeText(7200 * kUnits, 435, 870, true), QLatin1String("01:00:00"));
}

TEST(SeekRules, DraggedFillUndoesTheThumbsShift) {
    // A thumb placed for a fill comes back as that fill when it has not moved.
    for (int fill : {0, 100, 435, 870}) {
        const int left = fill + 2 - static_cast<int>(22.0 / 870 * fill);
        EXPECT_EQ(kvl::draggedFill(fill, 870, left, 2), fill) << fill;
    }
    EXPECT_EQ(kvl::draggedFill(100, 870, 110, 2), 110);  // trunc(2.5) + 110 - 2
}

TEST(SeekRules, ThumbnailWindowStaysInsideTheMainWindow) {
    // Main window at 100, 800 wide; thumbnail window 223 wide.
    EXPECT_EQ(kvl::thumbnailLeft(150, 100, 800, 223), 112);
    EXPECT_EQ(kvl::thumbnailLeft(500, 100, 800, 223), 389);
    EXPECT_EQ(kvl::thumbnailLeft(880, 100, 800, 223), 665);
}
