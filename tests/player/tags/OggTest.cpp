/*
 * Checks the texts, length and bit rate that the Ogg reader takes from a file. Most input is built
 * in memory by oggVorbis from a sample rate, comments and a sample count, then passed through
 * readBytes to readFrom. The damage test patches such bytes at known offsets and also calls
 * parseVorbisComment directly. The last test has ffmpeg encode real files and reads them by path
 * with ReadTags.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileInfo>
#include <QTemporaryDir>

#include "TagFixtures.h"
#include "player/tags/Ogg.h"
#include "tests/support/TestSupport.h"

using namespace kvl;
using namespace tagfixtures;

namespace {

// The data must be set before the buffer is opened, since QBuffer ignores setData on an open one.
Ogg readBytes(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    Ogg ogg;
    ogg.readFrom(buffer);
    return ogg;
}

}  // namespace

TEST(Ogg, CommentKeysMatchInAnyCaseAndTheLastOfAKeyWins) {
    // The odd entries must not disturb the others: one has no '=', ALBUMARTIST contains two known
    // keys, and the ß in the last key becomes SS in upper case, which changes its length.
    const Ogg ogg = readBytes(
        oggVorbis(44100,
                  {"title=My Song", "ARTIST=First", "Artist=Second", "Album=A=B", "TrackNumber=3",
                   "date=2020", "GENRE=Pop", "comment=c", "PERFORMER=p", "description=d",
                   "no separator", "ALBUMARTIST=skipped", QString::fromUtf8("straße=x").toUtf8()},
                  44100 * 10));
    EXPECT_EQ(ogg.Tags.Title, "My Song");
    EXPECT_EQ(ogg.Tags.Artist, "Second");
    // Only the first '=' separates key and value; later ones belong to the value.
    EXPECT_EQ(ogg.Tags.Album, "A=B");
    EXPECT_EQ(ogg.Tags.TrackNumber, "3");
    EXPECT_EQ(ogg.Tags.Date, "2020");
    EXPECT_EQ(ogg.Tags.Genre, "Pop");
    EXPECT_EQ(ogg.Tags.Comment, "c");
    EXPECT_EQ(ogg.Tags.Performer, "p");
    EXPECT_EQ(ogg.Tags.Description, "d");
    EXPECT_FLOAT_EQ(ogg.Length, 10.0f);
}

TEST(Ogg, EstimatesTheBitRateFromTheWholeFile) {
    const QByteArray bytes = oggVorbis(44100, {"TITLE=x"}, 200LL * 44100, 5'000'000);
    ASSERT_EQ(bytes.size(), 5'000'000);
    const Ogg ogg = readBytes(bytes);
    EXPECT_FLOAT_EQ(ogg.Length, 200.0f);
    // 5,000,000 bytes are 40,000,000 bits, and over 200 s that makes 200 kbit/s.
    EXPECT_EQ(ogg.Bitrate, 200);
}

TEST(Ogg, DamagedPagesAndTruncatedFilesGiveEmptyFieldsWithoutACrash) {
    const QByteArray good = oggVorbis(44100, {"TITLE=Song", "ARTIST=Band"}, 44100 * 5);
    for (int n = 0; n < good.size(); ++n) {
        const Ogg ogg = readBytes(good.left(n));
        // A cut of more than 40 bytes must give no length. Closer to the end only survival is
        // tested.
        if (n < good.size() - 40) {
            EXPECT_EQ(ogg.Length, 0.0f) << n;
        }
    }
    // A wrong checksum on the comment page: no texts; the length still comes from the last page.
    QByteArray badCrc = good;
    // The first page starts at 0, so searching from 4 finds the second, which holds the comments.
    const qsizetype second = badCrc.indexOf("OggS", 4);
    // The checksum takes bytes 22 to 25 of a page header; the XOR is sure to change one of them.
    badCrc[second + 22] = char(badCrc[second + 22] ^ 0x55);
    const Ogg a = readBytes(badCrc);
    EXPECT_EQ(a.Tags.Title, "");
    // A comment count far beyond the packet gives no texts at all.
    QByteArray manyComments = good;
    // The comment count follows directly after the six letters of the vendor text.
    const qsizetype count = manyComments.indexOf("tester") + 6;
    manyComments.replace(count, 4, le32(1000));
    const qsizetype page = manyComments.indexOf("OggS", 4);
    const qsizetype pageEnd = manyComments.indexOf("OggS", page + 4);
    QByteArray fixed = manyComments.mid(page, pageEnd - page);
    // An Ogg checksum is computed with its own field set to zero. Without the new checksum the
    // page would be rejected as damaged and the count never looked at.
    fixed.replace(22, 4, le32(0));
    manyComments.replace(page + 22, 4, le32(oggChecksum(fixed)));
    const Ogg b = readBytes(manyComments);
    EXPECT_EQ(b.Tags.Title, "");
    EXPECT_FLOAT_EQ(b.Length, 5.0f);
    EXPECT_FALSE(parseVorbisComment(le32(6) + "tester" + le32(1000) + le32(3) + "a=b").has_value());
    // The vendor length claims 4 GB with nothing behind it.
    EXPECT_FALSE(parseVorbisComment(le32(0xFFFFFFFF)).has_value());
    // The smallest good form, for contrast: empty vendor text, one comment, its length 3.
    EXPECT_EQ(parseVorbisComment(le32(0) + le32(1) + le32(3) + "a=b")->value(0), "a=b");
}

TEST(Ogg, ReadsVorbisOpusAndFlacFilesMadeByFfmpeg) {
    if (!kvltest::haveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is missing";
    QTemporaryDir dir;
    const QStringList tags = {"-metadata", "title=Made Title", "-metadata", "artist=Made Artist",
                              "-metadata", "album=Made Album", "-metadata", "date=1999",
                              "-metadata", "genre=Rock",       "-metadata", "track=4"};
    const struct {
        const char* name;
        QStringList codec;
    } files[] = {{"v.ogg", {"-c:a", "libvorbis"}},
                 {"o.ogg", {"-c:a", "libopus"}},
                 {"f.oga", {"-c:a", "flac"}}};
    for (const auto& f : files) {
        const QString path = dir.filePath(f.name);
        ASSERT_TRUE(kvltest::makeTone(path, 6.0, 440, f.codec + tags)) << f.name;
        Ogg ogg;
        ogg.ReadTags(path);
        EXPECT_EQ(ogg.Tags.Title, "Made Title") << f.name;
        EXPECT_EQ(ogg.Tags.Artist, "Made Artist") << f.name;
        EXPECT_EQ(ogg.Tags.Album, "Made Album") << f.name;
        EXPECT_EQ(ogg.Tags.Date, "1999") << f.name;
        EXPECT_EQ(ogg.Tags.Genre, "Rock") << f.name;
        EXPECT_EQ(ogg.Tags.TrackNumber, "4") << f.name;
        EXPECT_NEAR(ogg.Length, 6.0, 0.05) << f.name;
        // One kbit is 125 bytes, so size / (seconds * 125) is the rate in kbit/s. The tolerance of
        // 0.5 leaves room for rounding to a whole number.
        const double expected = QFileInfo(path).size() / (ogg.Length * 125.0);
        EXPECT_NEAR(ogg.Bitrate, expected, 0.5) << f.name;
    }
    Ogg missing;
    missing.ReadTags(dir.filePath("missing.ogg"));
    EXPECT_EQ(missing.Length, 0.0f);
    EXPECT_EQ(missing.Bitrate, 0);
}
