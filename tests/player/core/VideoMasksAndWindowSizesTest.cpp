// The video-window rules as tables: which extensions count as video, and the window-size presets.
#include <gtest/gtest.h>

#include "player/core/VideoMasksAndWindowSizes.h"

using kvl::SizePreset;

TEST(VideoWindowRules, MasksMatchWholeExtensions) {
    struct Case {
        const char* extension;
        const char* masks;
        bool expected;
    };
    const Case cases[] = {
        {"avi", "*.avi; *.mkv", true},
        {"mkv", "*.avi; *.mkv", true},
        {"MKV", "*.avi; *.mkv", true},  // masks compare without case
        {"mkv", "*.AVI;*.MKV", true},   // with or without the blank
        {"av", "*.avi; *.mkv", false},  // a part of a mask is not a mask
        {"vi", "*.avi; *.mkv", false},
        {"", "*.avi; *.mkv", false},  // a URL without an extension is not video by its name
        {"mp4", "*.avi; *.mkv", false},
        {"mp4", "", false},
        {"ts", "*.m2ts; *.ts", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kvl::maskMatches(QString::fromLatin1(c.extension), QString::fromLatin1(c.masks)),
                  c.expected)
            << c.extension << " in " << c.masks;
    }
}

TEST(VideoWindowRules, SizePresets) {
    struct Case {
        SizePreset preset;
        QRect window;
        QRect expected;
    };
    const QSize work(1920, 1040);
    const Case cases[] = {
        // Half the work area, moved left and up where it would pass the right and bottom edges.
        {SizePreset::X05, {100, 100, 800, 600}, {100, 100, 960, 520}},
        {SizePreset::X05, {1500, 900, 800, 600}, {960, 520, 960, 520}},
        // 0.3 keeps a width of 550 whatever the screen.
        {SizePreset::X03, {10, 10, 800, 600}, {10, 10, 550, 312}},
        {SizePreset::X04, {0, 0, 800, 600}, {0, 0, 768, 416}},
        {SizePreset::X09, {0, 0, 800, 600}, {0, 0, 1728, 936}},
        // Mini Size is not kept inside the work area.
        {SizePreset::Mini, {1800, 1000, 800, 600}, {1800, 1000, 550, 98}},
        // Smaller at the top-left corner stays there; larger at the right edge moves left.
        {SizePreset::Shrink, {0, 0, 800, 600}, {0, 0, 796, 596}},
        {SizePreset::Grow, {1120, 100, 800, 600}, {1116, 100, 804, 604}},
        // A window off the left or top edge comes back.
        {SizePreset::X06, {-50, -20, 800, 600}, {0, 0, 1152, 624}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kvl::windowSizePreset(c.preset, c.window, work), c.expected)
            << static_cast<int>(c.preset);
    }
}

// The window manager's decorations (a 24-pixel title and 4-pixel borders here) count: the whole
// frame stays inside a work area that begins under a 30-pixel top panel, and the inner size is the
// preset's.
TEST(VideoWindowRules, SizePresetsKeepTheFrameInsideTheWorkArea) {
    const QRect area(0, 30, 1920, 1040);
    const QSize inner(800, 600);
    const auto frameAt = [&](QPoint topLeft) { return QRect(topLeft, inner + QSize(8, 28)); };
    struct Case {
        SizePreset preset;
        QPoint frameTopLeft;
        QSize least;
        QSize expectedInner;
        QPoint expectedTopLeft;
    } const cases[] = {
        // At the bottom-right corner: moved up and left by the decorations too.
        {SizePreset::X09, {900, 400}, {}, {1728, 936}, {1920 - 1736, 30 + 1040 - 964}},
        {SizePreset::Grow, {1112, 442}, {}, {804, 604}, {1920 - 812, 30 + 1040 - 632}},
        // Above the panel: moved under it.
        {SizePreset::X05, {100, 0}, {}, {960, 520}, {100, 30}},
        // A least size larger than the preset's is kept inside as well.
        {SizePreset::X04, {1500, 600}, {1000, 500}, {1000, 500}, {1920 - 1008, 30 + 1040 - 528}},
        // Mini keeps its place, inside or not.
        {SizePreset::Mini, {1800, 1000}, {}, {550, 98}, {1800, 1000}},
    };
    for (const Case& c : cases) {
        const kvl::PlacedWindow placed =
            kvl::placeSizePreset(c.preset, frameAt(c.frameTopLeft), inner, c.least, area);
        EXPECT_EQ(placed.inner, c.expectedInner) << static_cast<int>(c.preset);
        EXPECT_EQ(placed.frameTopLeft, c.expectedTopLeft) << static_cast<int>(c.preset);
        if (c.preset != SizePreset::Mini) {
            EXPECT_TRUE(area.contains(QRect(placed.frameTopLeft, placed.inner + QSize(8, 28))))
                << static_cast<int>(c.preset);
        }
    }
    // A frame larger than the area keeps its top-left corner on the area's.
    EXPECT_EQ(kvl::keepInsideWorkArea(QRect(-5, 900, 2000, 1200), area).topLeft(), area.topLeft());
}

TEST(VideoWindowRules, SnapToDesktopEdges) {
    const QRect area(0, 0, 1280, 1000);
    struct Case {
        QRect window;
        QRect expected;
    } const cases[] = {
        // Within ten pixels of an edge, inside or outside, the window lies on it.
        {{7, 300, 400, 300}, {0, 300, 400, 300}},
        {{-10, 300, 400, 300}, {0, 300, 400, 300}},
        {{875, -4, 400, 300}, {880, 0, 400, 300}},
        {{300, 690, 400, 300}, {300, 700, 400, 300}},
        {{886, 709, 400, 300}, {880, 700, 400, 300}},
        // Farther away, or in the middle, it stays.
        {{11, 300, 400, 300}, {11, 300, 400, 300}},
        {{-11, 300, 400, 300}, {-11, 300, 400, 300}},
        // A window as wide as the area meets both edges: the left one wins.
        {{5, 300, 1282, 300}, {0, 300, 1282, 300}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kvl::snapToEdges(c.window, area, kvl::kSnapDistance), c.expected)
            << c.window.x() << "," << c.window.y();
    }
}
