/*
 * Checks how a Monkey's Audio file becomes stream figures and a 128-byte ID3v1 record. The
 * fixtures build the bytes, which go to readFrom through a memory buffer or to ReadInfo through a
 * temporary file. Stream figures come back in ApeInfo, while tag texts land in TagRecord, from
 * which title(), track() and the other getters read. The record belongs to the object and outlives
 * a refused read, so a new input gets a fresh Ape.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#include "TagFixtures.h"
#include "player/tags/Ape.h"
#include "tests/support/TestSupport.h"

using namespace kvl;
using namespace tagfixtures;

namespace {

ApeInfo readBytes(Ape& ape, const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ape.readFrom(buffer);
}

// An empty record is 127 zero bytes and a genre byte of 255. Zero would not do for the genre,
// since ID3v1 gives that number to Blues.
bool isEmptyRecord(const Ape& ape) {
    for (int i = 0; i < 127; ++i)
        if (ape.TagRecord[size_t(i)] != 0) return false;
    return ape.TagRecord[127] == 255;
}

}  // namespace

TEST(Ape, ReadsStreamPropertiesAndTheApev2TagIntoTheId3v1Record) {
    ApeStream s;
    s.totalFrames = 3;
    s.finalFrameBlocks = 44100;  // 2 * 294912 + 44100 blocks = 14.374 s at 44.1 kHz
    const QByteArray bytes = apeFile(s) + apeTag({{"Title", "Song"},
                                                  {"ARTIST", "Band"},
                                                  {"Album", "Record"},
                                                  {"Year", "1999"},
                                                  {"Track", "7/12"},
                                                  {"Genre", "synthpop"},
                                                  {"Comment", "nice"}});
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ape");
    ASSERT_TRUE(kvltest::writeFile(path, bytes));

    Ape ape;
    EXPECT_EQ(ape.Tag, nullptr);
    const ApeInfo info = ape.ReadInfo(path);
    // Tag is null before the first read and then points into the object itself, so it must not be
    // used after the Ape is gone.
    EXPECT_EQ(ape.Tag, &ape.TagRecord);
    EXPECT_EQ(info.SampleRate, 44100);
    EXPECT_EQ(info.BitsPerSample, 16);
    EXPECT_EQ(info.Channels, 2);
    // The two full frames and the short last one make 633924 blocks, which is 14374 ms with the
    // fraction dropped.
    EXPECT_EQ(info.LengthMs, (2LL * 294912 + 44100) * 1000 / 44100);
    // Bits per millisecond equal kilobits per second. The size is that of the whole file, tag
    // included.
    EXPECT_EQ(info.Bitrate, bytes.size() * 8 / info.LengthMs);
    EXPECT_EQ(ape.title(), "Song");
    EXPECT_EQ(ape.artist(), "Band");
    EXPECT_EQ(ape.album(), "Record");
    EXPECT_EQ(ape.year(), "1999");
    // The record has one byte for the track, so "7/12" keeps the number before the slash.
    EXPECT_EQ(ape.track(), 7);
    // The genre is matched without regard to case and stored as its list number, so "synthpop"
    // comes back below in the list's own spelling.
    EXPECT_EQ(ape.TagRecord[127], 147);
    EXPECT_EQ(ape.genre(), "Synthpop");
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(ape.TagRecord.data()), 3), "TAG");
}

TEST(Ape, FallsBackToId3v1AndReadsOldHeaders) {
    // Version 3.97, 24-bit flag, mono, 22050 Hz, one frame of 22050 blocks.
    const QByteArray bytes = oldApeFile(3970, 0x8, 1, 22050, 1, 22050) +
                             id3v1("Old Title", "Old Artist", "Old Album", "1980", 3, 17);
    Ape ape;
    const ApeInfo info = readBytes(ape, bytes);
    EXPECT_EQ(info.SampleRate, 22050);
    EXPECT_EQ(info.BitsPerSample, 24);
    EXPECT_EQ(info.Channels, 1);
    EXPECT_EQ(info.LengthMs, 1000);
    EXPECT_EQ(ape.title(), "Old Title");
    EXPECT_EQ(ape.track(), 3);
    EXPECT_EQ(ape.genre(), "Rock");

    // An APE tag in front of an ID3v1 tag is the one that counts.
    Ape both;
    readBytes(both, apeFile({}) + apeTag({{"Title", "New"}}) + id3v1("Old", "", "", "", 0, 0));
    EXPECT_EQ(both.title(), "New");
    // The two tags are not merged: genre 0 of the ID3v1 tag would have read as Blues.
    EXPECT_EQ(both.genre(), "");
}

TEST(Ape, CutsLongTextsAtACharacterAndKnowsNoOddGenres) {
    const QByteArray title = QString(QStringLiteral("Ü")).repeated(20).toUtf8();  // 40 bytes
    Ape ape;
    readBytes(ape,
              apeFile({}) +
                  apeTag({{"Title", title}, {"Genre", "Polka Trance"}, {"Track", "300"}}, 1000));
    // The title field holds 30 bytes of UTF-8, and at two bytes a letter 15 of the 20 fit.
    EXPECT_EQ(ape.title(), QString(QStringLiteral("Ü")).repeated(15));
    EXPECT_EQ(ape.TagRecord[127], 255);
    EXPECT_EQ(ape.genre(), "");
    // 300 does not fit in a byte and gives no track, rather than wrapping to 44.
    EXPECT_EQ(ape.track(), 0);

    // Binary items (a picture) are not text.
    Ape binary;
    readBytes(binary, apeFile({}) + apeTag({{"Title", "Picture"}}, 2000, 0x2));
    EXPECT_EQ(binary.title(), "");
}

TEST(Ape, OtherFilesGiveTheEmptyResultAndLeaveTheRecord) {
    QTemporaryDir dir;
    const QString wav = dir.filePath("wave.ape");
    ASSERT_TRUE(
        kvltest::writeFile(wav, "RIFF" + QByteArray(100, '\0') + apeTag({{"Title", "Not read"}})));
    Ape ape;
    // Byte 3 is the first of the title, just behind the "TAG" marker. The mark shows whether a
    // refused file clears the record.
    ape.TagRecord[3] = 'X';
    const ApeInfo info = ape.ReadInfo(wav);
    EXPECT_EQ(info.SampleRate, 0);
    EXPECT_EQ(info.LengthMs, 0);
    EXPECT_EQ(ape.TagRecord[3], 'X');
    // Tag is set even when the file is refused, so a non-null Tag does not mean that a tag was
    // read.
    EXPECT_EQ(ape.Tag, &ape.TagRecord);

    Ape missing;
    EXPECT_EQ(missing.ReadInfo(dir.filePath("none.ape")).Bitrate, 0);
    EXPECT_TRUE(isEmptyRecord(missing));
}

TEST(Ape, CorruptAndTruncatedFilesGiveEmptyFieldsWithoutACrash) {
    const QByteArray good = apeFile({}) + apeTag({{"Title", "Song"}, {"Artist", "Band"}});
    for (int n = 0; n < good.size(); ++n) {
        Ape ape;
        const ApeInfo info = readBytes(ape, good.left(n));
        // The descriptor takes 52 bytes and the header behind it 24, so a shorter file has no
        // complete stream data.
        if (n < 76) {
            EXPECT_EQ(info.SampleRate, 0) << n;
        }
    }

    // A tag whose size reaches before the file's start, and an item whose length runs past it.
    QByteArray oversized = apeFile({}) + apeTag({{"Title", "Song"}});
    // The tag's size field is 12 bytes into the 32-byte footer that ends the file, hence 20 from
    // the end.
    oversized.replace(oversized.size() - 20, 4, le32(0x00FFFFFF));
    Ape a;
    EXPECT_EQ(readBytes(a, oversized).SampleRate, 44100);
    EXPECT_TRUE(isEmptyRecord(a));

    QByteArray longItem = apeFile({}) + apeTag({{"Title", "Song"}, {"Artist", "Band"}});
    // An item starts with four bytes of length and four of flags, so its length lies 8 bytes
    // before the key.
    const qsizetype itemAt = longItem.indexOf("Artist") - 8;
    longItem.replace(itemAt, 4, le32(0xFFFFFFF0));
    Ape b;
    readBytes(b, longItem);
    // Items read before the broken one are kept.
    EXPECT_EQ(b.title(), "Song");
    EXPECT_EQ(b.artist(), "");

    // A header that names no plausible stream: no rate, too many channels, a huge descriptor.
    for (const ApeStream& s : {ApeStream{3990, 0}, ApeStream{3990, 44100, 16, 0},
                               ApeStream{3990, 44100, 12, 2}, ApeStream{3700}}) {
        Ape c;
        // The streams differ in what is refused: a rate of 0, no channels, 12 bits per sample and
        // version 3700.
        EXPECT_EQ(readBytes(c, apeFile(s)).SampleRate, 0);
    }
    QByteArray farDescriptor = apeFile({});
    // Offset 8 holds the descriptor's length, which tells where the header starts. This value puts
    // it about 2 GB in, far past the end.
    farDescriptor.replace(8, 4, le32(0x7FFFFFFF));
    Ape d;
    EXPECT_EQ(readBytes(d, farDescriptor).SampleRate, 0);
}
