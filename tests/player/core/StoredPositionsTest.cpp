// Positions the player reads back from its files (a bookmark's seconds in bookmarks.ini, the
// resume record's Time, a DVD bookmark's time) may have been edited by hand: far past the end,
// negative or not a number, they seek nowhere an engine cannot go and overflow none of its units.
#include "TransportFixture.h"
#include "platform/ini/IniFile.h"
#include "platform/video/VideoPipeline.h"
#include "player/core/BookmarkList.h"
#include "player/core/DvdBookmarks.h"
#include "player/core/PlaybackArithmetic.h"
#include "player/core/StartupResume.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr qint64 kMax = kvl::kMaxStoredSeconds;

struct StoredCase {
    const char* text;
    qint64 seconds;  // as read
};
const StoredCase kStoredCases[] = {
    {"3", 3},
    {"83.9", 83},
    {"300000000000000", kMax},
    {"99999999999999999999", kMax},
    {"1e300", kMax},
    {"-5", 0},
    {"NaN", 0},
    {"", 0},
    {"later", 0},
};

// Plays the file from a bookmark line and from a resume record holding the text; returns the
// seconds each reached.
class StoredPositions : public TransportTest {
protected:
    void SetUp() override {
        TransportTest::SetUp();
        tone = file(QStringLiteral("tone.wav"));
        ASSERT_TRUE(kvltest::makeTone(tone, 5.0, 440));
    }
    void playBookmarkLine(const QByteArray& seconds) {
        const QString ini = file(QStringLiteral("bookmarks.ini"));
        ASSERT_TRUE(kvltest::writeFile(ini, "[bookmarks]\r\n" + seconds + "=" + tone.toUtf8()));
        const std::vector<kvl::Bookmark> read = kvl::readBookmarksFile(ini);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].seconds, QString::fromUtf8(seconds));  // the list shows the text
        EXPECT_TRUE(kvl::playBookmark(*transport, read[0]));
    }
    std::optional<kvl::ResumeRecord> resumeFrom(const QByteArray& seconds) {
        const QString path = file(QStringLiteral("options.ini"));
        kvltest::writeFile(path, "[Video]\r\nResume=1\r\n[PlaybackPos]\r\nTime=" + seconds +
                                     "\r\nFile=" + tone.toUtf8() + "\r\n");
        const kvl::IniFile ini(path);
        std::optional<kvl::ResumeRecord> record = kvl::readResumeRecord(ini);
        if (record) {
            EXPECT_TRUE(kvl::resumePlayback(*transport, *tabs, *record));
        }
        return record;
    }

    QString tone;
};

TEST_F(StoredPositions, AudioSeeksOnlyWithinTheItem) {
    for (const StoredCase& c : kStoredCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kvl::storedSeconds(QString::fromLatin1(c.text)), c.seconds);
        // A second past the end of the 5-second tone is no seek: it plays from its start.
        const qint64 reached = c.seconds < 5 ? c.seconds : 0;
        playBookmarkLine(c.text);
        EXPECT_EQ(transport->wholeSecondsPlayed(), reached);
        const auto record = resumeFrom(c.text);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->seconds, c.seconds);
        EXPECT_EQ(transport->wholeSecondsPlayed(), reached);
    }
}

// The video engine counts 100-ns units: the largest stored second still fits them.
TEST_F(StoredPositions, VideoTakesTheLargestPositionWithoutOverflow) {
    kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink sync=false"),
                                         QStringLiteral("fakesink sync=false"));
    ctx.options().setUseEngine(false);
    for (const char* text : {"300000000000000", "1e300"}) {
        SCOPED_TRACE(text);
        playBookmarkLine(text);
        EXPECT_NE(transport->player(), nullptr);
        EXPECT_EQ(resumeFrom(text)->seconds, kMax);
        transport->stop();
    }
    kvl::VideoPipeline::setSinkOverrides({}, {});
}

TEST(StoredDvdPositions, ATimeFarPastTheEndIsKeptWithinRange) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DVD.bmk"));
    kvltest::writeFile(path, "[disc]\r\nTitle=1\r\nChapter=2\r\nTime=300000000000000000\r\n");
    const std::optional<kvl::DvdBookmark> b = kvl::loadDvdBookmark(path, "disc");
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->milliseconds, kMax * 1000);
}

}  // namespace
