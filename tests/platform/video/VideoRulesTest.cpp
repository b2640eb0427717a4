// The presentation rules as tables: fitting, the aspect-ratio rectangle, volume and balance
// units, and the picture-adjustment mapping.
#include <gtest/gtest.h>

#include "platform/video/VideoRules.h"

using namespace kvl::video;

TEST(VideoRules, FitsThePictureIntoItsHost) {
    struct Case {
        QSize video, host;
        int shrink, dx, dy;
        QRect expected;
    };
    const Case cases[] = {
        // Wider than the host: the width is fitted with a one-pixel border.
        {{1920, 1080}, {640, 480}, 0, 0, 0, {1, 61, 638, 358}},
        // Zoomed in by one step: the picture grows past the host.
        {{1920, 1080}, {640, 480}, -5, 0, 0, {-1, 59, 643, 361}},
        // Three steps in, then moved right and down by pan offsets.
        {{1920, 1080}, {640, 480}, -15, -10, -5, {4, 61, 653, 367}},
        // Taller than the host: the height is fitted.
        {{480, 640}, {640, 480}, 0, 0, 0, {141, 1, 358, 478}},
        // The same proportions: both dimensions fitted.
        {{320, 240}, {640, 480}, 0, 0, 0, {1, 1, 638, 478}},
        // Shrunk: smaller and still centred.
        {{320, 240}, {640, 480}, 20, 0, 0, {11, 11, 618, 458}},
        // Positive offsets move the picture left and up.
        {{320, 240}, {640, 480}, 0, 5, 5, {-4, -4, 638, 478}},
    };
    for (const Case& c : cases) {
        const auto r = fitVideo(c.video, c.host, c.shrink, c.dx, c.dy);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(*r, c.expected) << c.video.width() << "x" << c.video.height() << " shrink "
                                  << c.shrink;
    }
}

TEST(VideoRules, NoFitWithoutAVideoOrHostSize) {
    EXPECT_FALSE(fitVideo({0, 1080}, {640, 480}, 0, 0, 0));
    EXPECT_FALSE(fitVideo({1920, 0}, {640, 480}, 0, 0, 0));
    EXPECT_FALSE(fitVideo({1920, 1080}, {0, 480}, 0, 0, 0));
    // A host smaller than the border keeps a picture of at least one pixel.
    const auto tiny = fitVideo({1920, 1080}, {2, 2}, 0, 0, 0);
    ASSERT_TRUE(tiny);
    EXPECT_GE(tiny->width(), 1);
    EXPECT_GE(tiny->height(), 1);
}

TEST(VideoRules, AspectRectangleOfEachChoice) {
    struct Case {
        Aspect aspect;
        bool fullscreen;
        QSize client, video;
        QRect expected;
    };
    const QSize screen(1920, 1080);
    const Case cases[] = {
        // CinemaScope in full screen on a PAL picture: the width limits, about 817 high.
        {Aspect::CinemaScope, true, {1920, 1080}, {720, 576}, {0, 131, 1920, 817}},
        // 4:3 in full screen: the height limits, pillar boxes at the sides.
        {Aspect::Tv4x3, true, {1920, 1080}, {720, 576}, {240, 0, 1439, 1080}},
        // Outside full screen the choice does not apply: the picture keeps its own shape.
        {Aspect::CinemaScope, false, {1920, 1080}, {720, 576}, {285, 0, 1350, 1080}},
        {Aspect::Source, true, {800, 600}, {1280, 720}, {0, 75, 800, 450}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(aspectRectangle(c.aspect, c.fullscreen, c.client, c.video, screen), c.expected)
            << static_cast<int>(c.aspect) << " fullscreen " << c.fullscreen;
    }
    // The display's own ratio fills the screen (within the rounding of a 32-bit ratio).
    const QRect display = aspectRectangle(Aspect::Display, true, {1920, 1080}, {720, 576}, screen);
    EXPECT_EQ(display.topLeft(), QPoint(0, 0));
    EXPECT_EQ(display.width(), 1920);
    EXPECT_NEAR(display.height(), 1080, 1);
    EXPECT_TRUE(aspectRectangle(Aspect::Source, true, {800, 600}, {0, 0}, screen).isEmpty());
}

TEST(VideoRules, VolumeAndBalanceUnits) {
    EXPECT_DOUBLE_EQ(linearVolume(0), 1.0);
    EXPECT_DOUBLE_EQ(linearVolume(-10000), 0.0);
    EXPECT_DOUBLE_EQ(linearVolume(-20000), 0.0);
    EXPECT_NEAR(linearVolume(-2000), 0.1, 1e-12);  // -20 dB
    EXPECT_NEAR(linearVolume(-600), 0.501, 1e-3);  // -6 dB
    EXPECT_DOUBLE_EQ(linearVolume(500), 1.0);
    EXPECT_DOUBLE_EQ(panorama(-10000), -1.0);
    EXPECT_DOUBLE_EQ(panorama(2500), 0.25);
    EXPECT_DOUBLE_EQ(panorama(30000), 1.0);
}

TEST(VideoRules, HalfwayIsTheNeutralPicture) {
    struct Case {
        int percent;
        double minimum, neutral, maximum, expected;
    };
    const Case cases[] = {
        {50, 0.0, 1.0, 2.0, 1.0},   // contrast: neutral at the middle
        {50, 0.0, 1.0, 10.0, 1.0},  // a lopsided range: still neutral at 50 %
        {0, 0.0, 1.0, 10.0, 0.0},   {100, 0.0, 1.0, 10.0, 10.0}, {75, 0.0, 1.0, 10.0, 5.5},
        {25, -1.0, 0.0, 1.0, -0.5}, {-5, -1.0, 0.0, 1.0, -1.0},  // out of range is clamped
        {130, -1.0, 0.0, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(pictureValue(c.percent, c.minimum, c.neutral, c.maximum), c.expected)
            << c.percent;
    }
}

TEST(VideoRules, AStreamIsNamedByItsOwnTitleElseItsLanguage) {
    struct Case {
        const char *title, *languageName, *languageCode, *expected;
    };
    const Case cases[] = {
        {"Commentary", "German", "de", "Commentary"},
        {"", "Deutsch", "de", "Deutsch"},  // the name the tags give
        {"  ", "", "de", "German"},        // a blank title is no title
        {"", "", "ger", "German"},         // three-letter codes too
        {"", "", "und", "und"},            // not a language: as written
        {"", "", "xx", "xx"},
        {"", "", "", "Subtitle 2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(streamName(QString::fromUtf8(c.title), QString::fromUtf8(c.languageName),
                             QString::fromUtf8(c.languageCode), QStringLiteral("Subtitle 2")),
                  QString::fromUtf8(c.expected))
            << c.title << "|" << c.languageCode;
    }
}

TEST(VideoRules, EqualStreamNamesAreNumbered) {
    EXPECT_EQ(numberEqualNames({"English", "German", "English", "English"}),
              QStringList({"English (1)", "German", "English (2)", "English (3)"}));
    EXPECT_EQ(numberEqualNames({"English", "German"}), QStringList({"English", "German"}));
    EXPECT_EQ(numberEqualNames({}), QStringList());
}
