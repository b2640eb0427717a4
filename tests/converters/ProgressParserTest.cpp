/*
 * Feeds ffmpeg-style console text to the parser in pieces and checks the labels, bar and
 * percentage it derives. startFile comes before each file's output, and resetDisplay clears the
 * labels between files.
 */
#include <gtest/gtest.h>

#include "converters/ProgressParser.h"

using namespace kvl::converter;

TEST(ProgressParser, DurationAndTimeGiveLabelsPercentageAndBar) {
    ProgressParser p;
    p.startFile();
    // The piece ends inside "Duration", so the parser must hold the unfinished line until the next
    // feed completes it.
    p.feed("Input #0, avi\n  Metadata:\n    creation_time   : 2020-01-01T00:00:00\n  Dura");
    p.feed("tion: 00:03:25.12, start: 0.000000\n");
    EXPECT_EQ(p.state().durationText, QStringLiteral("00:03:25"));
    // 3 * 60 + 25 = 205 whole seconds; the fraction is dropped.
    EXPECT_EQ(p.state().maximum, 205);
    EXPECT_EQ(p.state().positionText, QStringLiteral("00:00:00"));
    const QStringList lines =
        p.feed("frame=1 size=1kB time=00:01:00.00 bitrate=1\rframe=2 time=00:01");
    // Only the text ended by the carriage return counts as a line; the rest waits.
    EXPECT_EQ(lines.size(), 1);
    EXPECT_EQ(p.state().positionText, QStringLiteral("00:01:00"));
    EXPECT_EQ(p.state().position, 60);
    // 60 * 100 / 205 is 29.27, cut to 29.
    EXPECT_EQ(p.state().percentText, QStringLiteral("29%"));
    p.finish();  // "time=00:01" is no whole clock
    EXPECT_EQ(p.state().position, 60);
}

TEST(ProgressParser, ZeroOrMissingDurationLeavesThePercentage) {
    ProgressParser p;
    p.startFile();
    p.feed("  Duration: 00:00:00.04, start\nsize=1 time=00:00:00.04\n");
    // 0.04 seconds drops to 0, which cannot serve as a divisor for the percentage.
    EXPECT_EQ(p.state().maximum, 0);
    EXPECT_EQ(p.state().percentText, QStringLiteral("0%"));
    p.resetDisplay();
    p.startFile();
    p.feed("  Duration: N/A, bitrate: N/A\ntime=00:00:07.00\n");
    EXPECT_FALSE(p.durationKnown());
    EXPECT_EQ(p.state().positionText, QStringLiteral("00:00:07"));
    EXPECT_EQ(p.state().percentText, QStringLiteral("0%"));
}

TEST(ProgressParser, TheMaximumStaysUntilANewDurationIsRead) {
    ProgressParser p;
    p.startFile();
    p.feed("Duration: 00:00:10.00,\n");
    p.resetDisplay();
    EXPECT_EQ(p.state().maximum, 10);
    EXPECT_EQ(p.state().durationText, QStringLiteral("00:00:00"));
    p.startFile();
    p.feed("Duration: 00:01:40.00,\ntime=00:00:50.00\n");
    // 50 of the new 100 seconds, not of the earlier 10.
    EXPECT_EQ(p.state().percentText, QStringLiteral("50%"));
}
