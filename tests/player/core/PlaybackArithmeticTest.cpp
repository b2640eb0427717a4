// The clock's and the transport commands' arithmetic, and the history file.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "player/core/PlaybackArithmetic.h"
#include "player/core/Playlist.h"
#include "tests/support/TestSupport.h"

// Checks fixed inputs against expected results for the functions that turn positions, rates and
// volume levels into text, pixels and seek targets, and for the two that form and append a history
// line. Nothing is played, and the tests share no state; the one that writes files does so in its
// own temporary folder. Where a function can return std::nullopt, that means there is nothing to
// draw or no seek to make, which is different from a result of 0.
TEST(PlaybackRules, ClockText) {
    const std::pair<qint64, const char*> cases[] = {{0, "00:00:00"},       {9, "00:00:09"},
                                                    {3661, "01:01:01"},    {36000, "10:00:00"},
                                                    {360000, "100:00:00"}, {-3, "00:00:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(kvl::clockText(seconds), QLatin1String(text)) << seconds;
}

TEST(PlaybackRules, FillsAndThumbs) {
    // A duration of 0 gives no width at all instead of a division by zero. Otherwise the position
    // is scaled to the width: 30 * 200 / 120 = 50.
    EXPECT_EQ(kvl::fillWidth(30, 0, 200), std::nullopt);
    EXPECT_EQ(kvl::fillWidth(30, 120, 200), 50);
    // 100-ns units of a long video do not overflow.
    EXPECT_EQ(kvl::fillWidth(36000LL * 10000000, 72000LL * 10000000, 1000), 500);
    // The left edge runs from 22 at the start to the full 200 at the end, so the offset of 22
    // shrinks as the position grows. At 50 of 200 a quarter of it, 5.5, is taken off, cut to 5.
    EXPECT_EQ(kvl::mainThumbLeft(0, 200), 22);
    EXPECT_EQ(kvl::mainThumbLeft(200, 200), 200);
    EXPECT_EQ(kvl::mainThumbLeft(50, 200), 67);  // 50 + 22 - trunc(5.5)
    EXPECT_EQ(kvl::fullscreenThumbLeft(50, 200), 56);
}

TEST(PlaybackRules, SeekBySecondsTable) {
    struct Case {
        qint64 position, duration, step;
        bool backward;
        std::optional<qint64> target;
    };
    // The audio engine's whole seconds: 3.7 s reads as 3, 12.7 s as 12.
    const Case seconds[] = {
        {3, 60, 5, true, 0},
        {12, 60, 5, true, 7},
        {5, 60, 5, true, 0},
        {10, 60, 5, false, 15},
        {55, 60, 5, false, std::nullopt},
        {54, 60, 5, false, 59},
        {70, 60, 5, false, std::nullopt},
    };
    // Going back stops at the start: 3 - 5 gives 0. Going forward must land before the end: 54 + 5
    // = 59 is accepted, while 55 + 5 = 60 equals the duration and gives no target.
    for (const Case& c : seconds) {
        EXPECT_EQ(kvl::seekTarget(c.position, c.duration, c.step, c.backward), c.target)
            << c.position << (c.backward ? " back" : " fwd");
    }
    // The video engine's 100-ns units keep the fraction.
    const qint64 s = 10000000;
    // 12.7 s less 5 s is 7.7 s here, where the whole seconds above give 7. The step must be in the
    // same unit as the position and the duration.
    EXPECT_EQ(kvl::seekTarget(127 * s / 10, 60 * s, 5 * s, true), 77 * s / 10);
    EXPECT_EQ(kvl::seekTarget(37 * s / 10, 60 * s, 5 * s, true), 0);
    EXPECT_EQ(kvl::seekTarget(56 * s, 60 * s, 5 * s, false), std::nullopt);
}

TEST(PlaybackRules, RewindAfterPause) {
    const qint64 s = 10000000;
    // With 10 given, 25 s goes back to 20 s and 20 s to 15 s, but 9 s goes to the very start and
    // not to 4 s. A setting of 0 means no rewind, hence no target.
    EXPECT_EQ(kvl::rewindAfterPause(25 * s, 10), 20 * s);
    EXPECT_EQ(kvl::rewindAfterPause(20 * s, 10), 15 * s);
    EXPECT_EQ(kvl::rewindAfterPause(9 * s, 10), 0);
    EXPECT_EQ(kvl::rewindAfterPause(25 * s, 0), std::nullopt);
}

TEST(PlaybackRules, RateStaysWithinBoundsInTenths) {
    EXPECT_DOUBLE_EQ(kvl::steppedRate(1.0, 1), 1.1);
    EXPECT_DOUBLE_EQ(kvl::steppedRate(0.2, -1), 0.1);
    EXPECT_DOUBLE_EQ(kvl::steppedRate(0.1, -1), 0.1);
    EXPECT_DOUBLE_EQ(kvl::steppedRate(4.0, 1), 4.0);
    // A step of 0 just brings a rate from outside back within 0.1 to 4.0.
    EXPECT_DOUBLE_EQ(kvl::steppedRate(0.0, 0), 0.1);
    EXPECT_DOUBLE_EQ(kvl::steppedRate(9.0, 0), 4.0);
    // Thirty steps of a tenth reach 4.0 exactly and seven back give 3.3, so binary rounding errors
    // must not add up from step to step.
    double rate = 1.0;
    for (int k = 0; k < 30; ++k) rate = kvl::steppedRate(rate, 1);
    EXPECT_DOUBLE_EQ(rate, 4.0);
    for (int k = 0; k < 7; ++k) rate = kvl::steppedRate(rate, -1);
    EXPECT_DOUBLE_EQ(rate, 3.3);
}

TEST(PlaybackRules, DvdTimeCodes) {
    // 1 h 2 min 3 s and 12 frames.
    const quint32 code = 1u | (2u << 8) | (3u << 16) | (12u << 24);
    // The lowest byte holds the hours, then come minutes, seconds and frames. 1:02:03 is 3723000
    // ms and 12 frames at 25 a second add 480 ms; the factor 10000 turns milliseconds into 100-ns
    // units.
    EXPECT_EQ(kvl::hmsfToReferenceTime(code, 25), (3723000LL + 480) * 10000);
    // 12 / 29.97 s is about 400.4 ms; the result holds whole milliseconds.
    EXPECT_EQ(kvl::hmsfToReferenceTime(code, 29.97), (3723000LL + 400) * 10000);
    // Without a frame rate the frames are left out, not divided by zero.
    EXPECT_EQ(kvl::hmsfToReferenceTime(code, 0), 3723000LL * 10000);
}

TEST(PlaybackRules, MaskTest) {
    const QString masks = QStringLiteral("*.mp3; *.flac");
    EXPECT_TRUE(kvl::extensionInMasks(QStringLiteral("mp3"), masks));
    // Part of an extension is enough: "fla" is found inside "*.flac". The empty extension has to
    // be refused separately, since a plain search would find it in every mask.
    EXPECT_TRUE(kvl::extensionInMasks(QStringLiteral("fla"), masks));
    EXPECT_TRUE(kvl::extensionInMasks(QStringLiteral("MP3"), masks));
    EXPECT_FALSE(kvl::extensionInMasks(QStringLiteral("ogg"), masks));
    EXPECT_FALSE(kvl::extensionInMasks(QString(), masks));
}

TEST(PlaybackRules, HistoryLineForm) {
    kvl::PlaylistEntry e;
    e.Artist = QStringLiteral("-");
    e.Album = QStringLiteral("-");
    e.Title = QStringLiteral("Tone");
    e.Duration = QStringLiteral("00:03");
    const QLocale c = QLocale::c();
    const QDate day(2024, 3, 9);
    EXPECT_EQ(kvl::historyLine(e, QDateTime(day, QTime(14, 5, 7)), c),
              QStringLiteral("[") + c.toString(day, QLocale::ShortFormat) +
                  QStringLiteral(" 14:05:07] - - [-] - Tone [00:03]"));
    // At exactly midnight the time is left out and the date stands alone in the brackets.
    e.Artist = QStringLiteral("Ann");
    e.Album = QStringLiteral("Songs");
    EXPECT_EQ(kvl::historyLine(e, QDateTime(day, QTime(0, 0)), c),
              QStringLiteral("[") + c.toString(day, QLocale::ShortFormat) +
                  QStringLiteral("] Ann - [Songs] - Tone [00:03]"));
}

TEST(PlaybackRules, HistoryFileGrowsByOneLineKeepingLineEnds) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("playbackhistory.txt"));
    // The file is created by the first append and written as UTF-8, so the "ö" becomes two bytes.
    ASSERT_TRUE(kvl::appendHistoryLine(file, QStringLiteral("one")));
    ASSERT_TRUE(kvl::appendHistoryLine(file, QStringLiteral("twö")));
    EXPECT_EQ(kvltest::readFile(file), QByteArray("one\ntw\xc3\xb6\n"));

    const QString crlf = dir.filePath(QStringLiteral("crlf.txt"));
    ASSERT_TRUE(kvltest::writeFile(crlf, "a\r\n"));
    // The line end already used in the file is kept, so a CRLF file does not become mixed.
    ASSERT_TRUE(kvl::appendHistoryLine(crlf, QStringLiteral("b")));
    EXPECT_EQ(kvltest::readFile(crlf), QByteArray("a\r\nb\r\n"));

    const QString open = dir.filePath(QStringLiteral("open.txt"));
    ASSERT_TRUE(kvltest::writeFile(open, "a"));
    // A last line without a line end is closed first; otherwise the result would be "ab".
    ASSERT_TRUE(kvl::appendHistoryLine(open, QStringLiteral("b")));
    EXPECT_EQ(kvltest::readFile(open), QByteArray("a\nb\n"));

    EXPECT_FALSE(kvl::appendHistoryLine(dir.filePath(QStringLiteral("no/such/folder.txt")),
                                        QStringLiteral("x")));
    // A line that does not fit (the file-size limit stands in for a full disk) leaves no part of
    // itself behind.
    bool appended = true;
    // The file holds 4 bytes and the new line needs 29 with its end, so a plain write could leave
    // 12 bytes of it before the limit of 16. The flag starts as true so that the check fails if
    // the call is not made.
    kvltest::withFileSizeLimit(16, [&] {
        appended = kvl::appendHistoryLine(open, QStringLiteral("a line longer than the limit"));
    });
    EXPECT_FALSE(appended);
    EXPECT_EQ(kvltest::readFile(open), QByteArray("a\nb\n"));
}

TEST(VolumeArithmetic, LevelsMapToVideoVolumeAndText) {
    struct Case {
        int level, sensitivity, playerVolume;
        const char* text;
    };
    // The level's share of 100 * sensitivity gives the text. The volume climbs to 0 in whole steps
    // of 5000 / (100 * sensitivity): for sensitivity 3 the step is 16, so level 150 of 300 gives
    // -150 * 16 = -2400, not -2500. Level 0 is set apart as -10000.
    for (const Case c :
         {Case{0, 1, -10000, "0.00%"}, Case{100, 1, 0, "100.00%"}, Case{1, 1, -4950, "1.00%"},
          Case{150, 3, -2400, "50.00%"}, Case{1000, 10, 0, "100.00%"}, Case{10, 10, -4950, "1.00%"},
          Case{150, 2, -1250, "75.00%"}, Case{1, 2, -4975, "0.50%"}, Case{1, 3, -4784, "0.33%"}}) {
        EXPECT_EQ(kvl::playerVolumeFor(c.level, c.sensitivity), c.playerVolume)
            << c.level << "/" << c.sensitivity;
        EXPECT_EQ(kvl::volumeText(c.level, c.sensitivity), QString::fromLatin1(c.text));
    }
    // Steps stop at the ends of the range: 98 + 5 gives 100 and 3 - 5 gives 0.
    EXPECT_EQ(kvl::steppedLevel(100, true, 1, 100), 100);
    EXPECT_EQ(kvl::steppedLevel(3, false, 5, 100), 0);
    EXPECT_EQ(kvl::steppedLevel(98, true, 5, 100), 100);
    EXPECT_EQ(kvl::steppedLevel(50, false, 5, 100), 45);
}
