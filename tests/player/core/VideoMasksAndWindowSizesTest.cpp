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
