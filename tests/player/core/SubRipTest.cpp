/*
 * Checks SubRip subtitles from raw bytes to the cue shown at a given second. The tests cover
 * splitting text into cues, reading timing lines, decoding the bytes, loading files up to a size
 * limit, and looking up a cue with an offset. Times are whole seconds held in an int, so several
 * cases sit right at the largest int. Loading reports its outcome as a status and fills a list
 * owned by the caller, which the tests reuse between calls to see what is replaced and what is
 * kept.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <limits>

#include "player/core/SubRip.h"
#include "tests/support/TestSupport.h"

using kvl::SubtitleCue;

namespace {

// One input text with the cues it must give, in file order. The name only labels a failure.
struct SrtCase {
    const char* name;
    const char* text;
    QList<SubtitleCue> cues;
};

}  // namespace

TEST(SubRip, ReadsCuesAsBlankLineBlocks) {
    // Text lines of a block are joined by single spaces, and fractions of a second are cut off,
    // not rounded: 00:01:02,500 starts at 62. That is why a cue from 5,100 to 5,900 disappears:
    // both ends become 5, and the end must be later than the start.
    const SrtCase cases[] = {
        {"standard cue",
         "7\n00:01:02,500 --> 00:01:05,000\nHello\nWorld\n\n",
         {{62, 65, "Hello World"}}},
        {"last cue with no line after its text",
         "1\n00:00:01,000 --> 00:00:03,000\nEnd",
         {{1, 3, "End"}}},
        {"digits-only text line stays text",
         "1\n00:00:01,000 --> 00:00:04,000\nThe year\n1984\n\n2\n00:00:05,000 --> "
         "00:00:06,000\nNext\n",
         {{1, 4, "The year 1984"}, {5, 6, "Next"}}},
        {"three text lines kept", "1\n00:00:01,000 --> 00:00:02,000\na\nb\nc\n", {{1, 2, "a b c"}}},
        {"CR LF line ends",
         "1\r\n00:00:01,000 --> 00:00:02,000\r\nOne\r\n\r\n2\r\n00:00:03,000 --> "
         "00:00:04,000\r\nTwo\r\n",
         {{1, 2, "One"}, {3, 4, "Two"}}},
        {"one text line has no trailing space",
         "1\n00:00:01,000 --> 00:00:02,000\nSolo\n\n",
         {{1, 2, "Solo"}}},
        {"end not after start in whole seconds is dropped",
         "1\n00:00:05,100 --> 00:00:05,900\nGone\n\n2\n00:00:06,000 --> 00:00:07,000\nKept\n",
         {{6, 7, "Kept"}}},
        {"unreadable timing drops only that block",
         "1\nxx:yy --> zz\nBad\n\n2\n01:00:00,000 --> 01:00:02,000\nGood\n",
         {{3600, 3602, "Good"}}},
        {"extra blank lines and no number line",
         "\n\n00:00:01,000 --> 00:00:02,000\nNo number\n\n\n\n",
         {{1, 2, "No number"}}},
        {"empty file", "", {}},
    };
    for (const SrtCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<SubtitleCue> got = kvl::parseSubRip(QString::fromUtf8(c.text));
        // This has to stop the test on a mismatch, because the loop below indexes both lists by
        // the same position.
        ASSERT_EQ(got.size(), c.cues.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].start, c.cues[i].start);
            EXPECT_EQ(got[i].end, c.cues[i].end);
            EXPECT_EQ(got[i].text, c.cues[i].text);
        }
    }
}

TEST(SubRip, TimingLinesOfAnyFiguresGiveTimesAnIntHolds) {
    // 2147483647 seconds is 596523:14:07, since 596523 * 3600 + 14 * 60 + 7 gives exactly that
    // number.
    constexpr int kLast = std::numeric_limits<int>::max();
    // Hours, minutes and seconds are all required but may have one digit: 1:2:3 is 3600 + 120 + 3
    // = 3723. The fraction is optional, may follow a comma or a dot, and text after the end time
    // is ignored. For a dropped cue, start and end are unused zeros.
    const struct {
        const char* timing;
        bool kept;
        int start, end;
    } cases[] = {
        {"00:01:02,500 --> 00:01:05,000", true, 62, 65},
        {"1:2:3 --> 1:2:4", true, 3723, 3724},
        {" 123:00:00.5-->123:00:01 X1", true, 442800, 442801},
        // The last whole seconds an int holds.
        {"596523:14:06,000 --> 596523:14:07,000", true, kLast - 1, kLast},
        // Past them: both ends are the largest, so the cue is not after its start.
        {"999999:00:00,000 --> 999999:00:05,000", false, 0, 0},
        {"596523:14:08,000 --> 596523:14:09,000", false, 0, 0},
        // More hour digits than any integer holds: the largest, not a wrapped or zero time.
        {"00:00:01,000 --> 99999999999999999999:00:00,000", true, 1, kLast},
        {"-00:00:01,000 --> 00:00:02,000", false, 0, 0},
        {"00:00:01,000 --> -00:00:02,000", false, 0, 0},
        {"00:01,000 --> 00:02,000", false, 0, 0},
        {"00:00:01,000 -->", false, 0, 0},
        {"00:00:01,000 00:00:02,000", false, 0, 0},
        {"00:00:123 --> 00:00:124", false, 0, 0},
        {"::1 --> ::2", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timing);
        const QList<SubtitleCue> got =
            kvl::parseSubRip(QStringLiteral("1\n%1\nText\n").arg(QLatin1String(c.timing)));
        ASSERT_EQ(got.size(), c.kept ? 1 : 0);
        // The list is empty for a dropped cue, so there is no first element to look at.
        if (!c.kept) continue;
        EXPECT_EQ(got[0].start, c.start);
        EXPECT_EQ(got[0].end, c.end);
        EXPECT_EQ(got[0].text, u"Text");
    }
}

// A byte order mark decides first. Without one the bytes are taken as UTF-8 if they are valid,
// otherwise as Windows-1252. The literals are split after the mark because a hex escape would go
// on to swallow the letters c, a and f as further digits.
TEST(SubRip, DecodesByMarkThenUtf8ThenWindows1252) {
    // "café" in each form.
    EXPECT_EQ(kvl::decodeSubtitleText(QByteArray("\xEF\xBB\xBF"
                                                 "caf\xC3\xA9")),
              u"café");
    // The length is given because the text contains zero bytes, at the first of which the
    // constructor would stop: 2 bytes of mark and 4 characters of 2 bytes make 10.
    EXPECT_EQ(kvl::decodeSubtitleText(QByteArray("\xFF\xFE"
                                                 "c\0a\0f\0\xE9\0",
                                                 10)),
              u"café");
    EXPECT_EQ(kvl::decodeSubtitleText(QByteArray("caf\xC3\xA9")), u"café");
    // 0xE9 followed by a space is not valid UTF-8, which forces the fallback, where 0x80 is the
    // euro sign.
    EXPECT_EQ(kvl::decodeSubtitleText(QByteArray("caf\xE9 \x80")), u"café €");
}

TEST(SubRip, LoadingASecondFileStartsAfresh) {
    QTemporaryDir dir;
    // The file object closes when the lambda returns, so the bytes are on disk before the path
    // reaches the loader.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    QList<SubtitleCue> cues;
    ASSERT_EQ(kvl::loadSubRipFile(write("a.srt", "1\n00:00:01,000 --> 00:00:09,000\nA\n"), cues),
              kvl::SubRipLoad::Loaded);
    // A timing line with a missing start must not borrow the first file's values.
    ASSERT_EQ(kvl::loadSubRipFile(write("b.srt", "1\n --> 00:00:05,000\nB\n"), cues),
              kvl::SubRipLoad::Loaded);
    // A readable file without one usable cue still counts as loaded, and it empties the list
    // instead of leaving the first file's cue there.
    EXPECT_TRUE(cues.isEmpty());
    EXPECT_EQ(kvl::loadSubRipFile(dir.filePath("missing.srt"), cues), kvl::SubRipLoad::Unreadable);
}

// A file as large as the limit reads whole, every cue of it, however many blank lines stand
// between them; one byte more and it is not read at all.
TEST(SubRip, ReadsFilesUpToTheLimitWhole) {
    QByteArray cues;
    for (int i = 1; i <= 10000; ++i) {
        cues += QByteArray::number(i) + "\r\n00:00:01,000 --> 00:00:02,000\r\nCue " +
                QByteArray::number(i) + "\r\n\r\n";
    }
    const QByteArray last = "\n\n\n99\n00:00:03,000 --> 00:00:04,000\nLast\n";
    // The filler is sized so that the total is exactly the limit, which puts the last cue at the
    // very end of the file. A reader that stopped early would lose it.
    QByteArray bytes = cues + QByteArray(kvl::kMaxSubRipBytes - cues.size() - last.size(), '\n');
    bytes += last;
    ASSERT_EQ(bytes.size(), kvl::kMaxSubRipBytes);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.srt"));
    ASSERT_TRUE(kvltest::writeFile(path, bytes));
    QList<SubtitleCue> got;
    ASSERT_EQ(kvl::loadSubRipFile(path, got), kvl::SubRipLoad::Loaded);
    ASSERT_EQ(got.size(), 10001);
    EXPECT_EQ(got[9999].text, u"Cue 10000");
    EXPECT_EQ(got[10000].start, 3);
    EXPECT_EQ(got[10000].text, u"Last");

    ASSERT_TRUE(kvltest::writeFile(path, bytes + "\n"));
    EXPECT_EQ(kvl::loadSubRipFile(path, got), kvl::SubRipLoad::TooLarge);
    EXPECT_EQ(got.size(), 10001);  // left as they were
}

TEST(SubRip, ShowsTheFirstMatchingCueWithTheOffset) {
    const QList<SubtitleCue> cues{{1, 3, "a"}, {3, 5, "b"}, {10, 12, "c"}};
    // A cue shows while start + offset <= second <= end + offset, both ends included. Second 3
    // lies in both a and b, and the earlier one wins. With offset 10, second 11 stands for second
    // 1 of the file and finds a.
    struct {
        qint64 second;
        int offset;
        int index;
    } const cases[] = {{0, 0, -1}, {1, 0, 0},   {3, 0, 0},   {4, 0, 1},   {5, 0, 1},   {6, 0, -1},
                       {12, 0, 2}, {13, 0, -1}, {11, 10, 0}, {22, 10, 2}, {1, 10, -1}, {0, -1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.second << " offset " << c.offset);
        EXPECT_EQ(kvl::subtitleCueAt(cues, c.second, c.offset), c.index);
    }
    EXPECT_EQ(kvl::subtitleCueAt({}, 1, 0), -1);
    // The offset moves the latest times an int holds without wrapping.
    constexpr int kLast = std::numeric_limits<int>::max();
    // The cast comes before the addition, as the sum does not fit an int. Taking the offset away
    // again leaves kLast, the inclusive end of the cue.
    EXPECT_EQ(kvl::subtitleCueAt({{kLast - 1, kLast, "late"}}, qint64(kLast) + 1800, 1800), 0);
    EXPECT_EQ(kvl::subtitleCueAt({{kLast - 1, kLast, "late"}}, 0, -1800), -1);
}
