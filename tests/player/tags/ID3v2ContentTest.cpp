// The content accessors: text, comment, URL and picture frames, the picture-type table, times,
// counters and the special frames. Getters decode the frame first, so compressed and
// unsynchronised frames read like plain ones.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <cmath>

#include "TestSupport.h"
#include "ID3v2Fixtures.h"

using namespace id3test;

namespace {

// Counts days from 30 December 1899, with the time as a fraction of a day: noon adds 0.5. Dividing
// by 86400.0 rather than 86400 keeps that fraction from being cut to zero.
TDateTime dateTime(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return double(QDate(1899, 12, 30).daysTo(QDate(y, mo, d))) + (h * 3600 + mi * 60 + s) / 86400.0;
}

// One frame with the given data, loaded from a 2.3 tag.
void loadFrame(TID3v2Tag& t, const char* id, const QByteArray& bytes) {
    // A fatal assertion leaves only this helper, not the calling test. Loading replaces the frames
    // the tag had, so the new frame is at index 0 afterwards.
    ASSERT_EQ(load(t, tag(3, 0, frame3(id, bytes))), 0);
    ASSERT_EQ(t.FrameCount, 1);
}

}  // namespace

TEST(ID3v2Text, WrittenBytesAndReadBack) {
    TID3v2Tag t;
    ASSERT_TRUE(t.SetUnicodeText("TIT2", "Abc"));
    // 01 names the encoding, fffe is the byte-order mark, three little-endian characters follow,
    // and 0000 ends the text.
    EXPECT_EQ(data(t, 0).toHex(),
              "01fffe410062006300"
              "0000");
    EXPECT_EQ(t.GetUnicodeText("TIT2"), "Abc");
    // Setting an empty text keeps the frame, with mark and terminator but nothing between them.
    ASSERT_TRUE(t.SetUnicodeText("TIT2", ""));
    EXPECT_EQ(data(t, 0).toHex(), "01fffe0000");
    EXPECT_EQ(t.GetUnicodeText("TIT2"), "");
    EXPECT_EQ(t.FrameCount, 1);
    // One character from Latin-1, one beyond it, and one that needs a surrogate pair in UTF-16.
    const QString odd = QStringLiteral("\u00e9\u4e2d\U0001F3B5");
    t.SetUnicodeText(0, odd);
    EXPECT_EQ(t.GetUnicodeText(0), odd);
    // With one frame only index 0 exists. A bad index is refused and adds no frame, unlike an
    // unknown frame name.
    EXPECT_FALSE(t.SetUnicodeText(1, "x"));
    EXPECT_FALSE(t.SetUnicodeText(-1, "x"));
    EXPECT_EQ(t.GetUnicodeText(5), "");
}

TEST(ID3v2Text, EncodingsTable) {
    struct Case {
        const char* bytes;
        QString text;
    };
    // The first byte picks the encoding. An 8-bit text is taken as UTF-8 when it is valid as such:
    // c3a9 gives one é, while a lone e9 is not valid UTF-8 and is read as ISO-8859-1. An unknown
    // encoding byte such as 04 gives an empty text.
    const Case cases[] = {
        {"0041004200", "A"},                            // only the first string
        {"00436166e9", QStringLiteral("Caf\u00e9")},    // ISO-8859-1
        {"00436166c3a9", QStringLiteral("Caf\u00e9")},  // UTF-8 in an 8-bit frame
        {"01fffe410042000000", "AB"},
        {"01feff004100420000", "AB"},  // big-endian mark: read as big-endian, not lost
        {"02004100420000", "AB"},
        {"0341c3a90042", QStringLiteral("A\u00e9")},
        {"04414243", ""},
        {"01fffe4100", "A"},  // ends early: what was read
        {"", ""},
    };
    for (const Case& c : cases) {
        TID3v2Tag t;
        t.AddFrame("TIT2");
        // Sets the frame data directly, so layouts the setters would not write can be tried.
        t.Frames[0]->Stream = hex(c.bytes);
        EXPECT_EQ(t.GetUnicodeText(0), c.text) << c.bytes;
    }
}

TEST(ID3v2Text, GettersDecodeCompressedAndUnsynchronisedFrames) {
    // U+00FF puts an FF byte into the data, so unsynchronisation has something to change and a
    // getter that skipped undoing it would return a wrong text.
    const QByteArray text = utf16Text(QStringLiteral("\u00ff\u00e0 sync"));
    QByteArray synced = text;
    ApplyUnsynchronisationOnStream(synced);
    // qCompress puts a four-byte length before the zlib stream; a frame holds the bare stream and
    // carries the length separately.
    const QByteArray zipped = qCompress(text).mid(4);
    QByteArray zippedSynced = zipped;
    // Compressed first, unsynchronised second, so the getter has to undo them in the opposite
    // order.
    ApplyUnsynchronisationOnStream(zippedSynced);
    struct Case {
        const char* name;
        QByteArray tagBytes;
    };
    // The frame flags add up: in 2.4, 0x08 is compression, 0x02 unsynchronisation and 0x01 the
    // data length, so 0x0B is all three. In 2.3, 0x80 is compression and 0x20 grouping, so 0xA0 is
    // both, and the group byte 05 stands before the compressed data.
    const Case cases[] = {
        {"2.4 unsynchronised", tag(4, 0, frame4("TIT2", synced, 0, 0x02))},
        {"2.4 compressed", tag(4, 0, frame4("TIT2", zipped, 0, 0x09, syncsafe(text.size())))},
        {"2.4 compressed and unsynchronised",
         tag(4, 0, frame4("TIT2", zippedSynced, 0, 0x0B, syncsafe(text.size())))},
        {"2.4 unsynchronised by the header flag", tag(4, 0x80, frame4("TIT2", synced, 0, 0x02))},
        {"2.3 compressed", tag(3, 0, frame3("TIT2", zipped, 0, 0x80, be32(text.size())))},
        {"2.3 compressed and grouped",
         tag(3, 0, frame3("TIT2", hex("05") + zipped, 0, 0xA0, be32(text.size())))},
    };
    for (const Case& c : cases) {
        TID3v2Tag t;
        ASSERT_EQ(load(t, c.tagBytes), 0) << c.name;
        EXPECT_EQ(t.GetUnicodeText("TIT2"), QStringLiteral("\u00ff\u00e0 sync")) << c.name;
        // The frame itself is untouched until something sets it.
        EXPECT_EQ(save(t).mid(10), c.tagBytes.mid(10)) << c.name;
    }
    // Encrypted frames cannot be read.
    TID3v2Tag t;
    // 0x04 marks the frame as encrypted. It still loads, and its text reads as empty although the
    // data here is plain.
    ASSERT_EQ(load(t, tag(4, 0, frame4("TIT2", text, 0, 0x04, hex("80")))), 0);
    EXPECT_EQ(t.GetUnicodeText("TIT2"), "");
}

TEST(ID3v2Comment, WrittenBytesAndReadBack) {
    TID3v2Tag t;
    ASSERT_TRUE(t.SetUnicodeComment("COMM", "Hi", TLanguageID{'e', 'n', 'g'}, ""));
    // The empty description carries its byte-order mark too.
    EXPECT_EQ(data(t, 0).toHex(), "01656e67fffe0000fffe480069000000");
    // The old values must be overwritten by the getter, so they differ from each expected result.
    TLanguageID language{'x', 'x', 'x'};
    QString description = "old";
    EXPECT_EQ(t.GetUnicodeComment("COMM", language, description), "Hi");
    EXPECT_EQ(LanguageIDtoString(language), "eng");
    EXPECT_EQ(description, "");

    t.SetUnicodeLyrics("USLT", "Words", TLanguageID{'d', 'e', 'u'}, "Verse");
    EXPECT_EQ(t.GetUnicodeLyrics("USLT", language, description), "Words");
    EXPECT_EQ(description, "Verse");
    EXPECT_EQ(LanguageIDtoString(language), "deu");

    // Without the frame, the outputs are cleared rather than left as they were, and asking does
    // not create a frame.
    TID3v2Tag none;
    language = {'x', 'x', 'x'};
    description = "old";
    EXPECT_EQ(none.GetUnicodeComment("COMM", language, description), "");
    EXPECT_EQ(language, (TLanguageID{0, 0, 0}));
    EXPECT_EQ(description, "");
    EXPECT_EQ(none.FrameCount, 0);
}

TEST(ID3v2Comment, LayoutsFromOtherWriters) {
    struct Case {
        const char* bytes;
        QString description, text;
    };
    // The language always takes the three bytes after the encoding, even when that encoding is
    // unknown, as in the 09 row. In UTF-16 without a mark on the description, the text is found by
    // looking for FF FE after the description's end.
    const Case cases[] = {
        {"01656e67fffe44000000fffe54000000", "D", "T"},
        {"01656e67feff00440000feff00540000", "D", "T"},  // big-endian marks
        {"01656e6744000000fffe54000000", "D", "T"},      // a description without its mark
        {"00656e674400546578740000", "D", "Text"},
        {"02656e670044000000540000", "D", "T"},
        {"03656e6744c3a90054c3a9", QStringLiteral("D\u00e9"), QStringLiteral("T\u00e9")},
        {"01656e6744000000ff41fffe54000000", "D", "T"},  // FF then another byte: search goes on
        {"01656e674400000054000000", "D", ""},           // no FF FE before the text
        {"09656e67440000", "", ""},
    };
    for (const Case& c : cases) {
        TID3v2Tag t;
        t.AddFrame("COMM");
        t.Frames[0]->Stream = hex(c.bytes);
        TLanguageID language{};
        QString description;
        EXPECT_EQ(t.GetUnicodeComment(0, language, description), c.text) << c.bytes;
        EXPECT_EQ(description, c.description) << c.bytes;
        EXPECT_EQ(LanguageIDtoString(language), "eng") << c.bytes;
    }
}

TEST(ID3v2Url, WrittenBytesAndReadBack) {
    TID3v2Tag t;
    ASSERT_TRUE(t.SetUnicodeURL("WXXX", "http://x.org/", "Home"));
    // Only the description follows the encoding byte; the URL is plain 8-bit text, written without
    // mark or terminator.
    EXPECT_EQ(data(t, 0), hex("01") + hex("fffe48006f006d0065000000") + "http://x.org/");
    QString description;
    EXPECT_EQ(t.GetUnicodeURL("WXXX", description), "http://x.org/");
    EXPECT_EQ(description, "Home");
    // A URL with a terminator ends there, so junk is not part of it. In an 8-bit frame the
    // description ends at a single zero byte.
    t.Frames[0]->Stream = hex("00") + "Site" + hex("00") + "http://y" + hex("00") + "junk";
    EXPECT_EQ(t.GetUnicodeURL(0, description), "http://y");
    EXPECT_EQ(description, "Site");
}

TEST(ID3v2Picture, WrittenBytesAndReadBack) {
    const QByteArray jpeg = hex("ffd8ffe000104a464946000100ffd9");
    TID3v2Tag t;
    ASSERT_TRUE(t.SetUnicodeCoverPictureFromStream("APIC", "", jpeg, "image/jpeg", 3));
    // The order is encoding, MIME type with its zero byte, picture type, description, then the
    // picture bytes as they are up to the frame's end.
    EXPECT_EQ(data(t, 0),
              hex("01") + "image/jpeg" + hex("00") + hex("03") + hex("fffe0000") + jpeg);

    QByteArray picture(100, 'z');  // emptied first, not overwritten from its start
    QByteArray mime;
    QString description = "old";
    int type = -1;
    ASSERT_TRUE(t.GetUnicodeCoverPictureStream("APIC", picture, mime, description, type));
    EXPECT_EQ(picture, jpeg);
    EXPECT_EQ(mime, "image/jpeg");
    EXPECT_EQ(description, "");
    EXPECT_EQ(type, 3);

    QTemporaryDir dir;
    kvltest::writeFile(dir.filePath("cover.png"), "PNGDATA");
    // Setting by index rewrites the existing frame, so the JPEG and its type are replaced
    // together.
    ASSERT_TRUE(
        t.SetUnicodeCoverPictureFromFile(0, "Back", dir.filePath("cover.png"), "image/png", 4));
    ASSERT_TRUE(t.GetUnicodeCoverPictureStream(0, picture, mime, description, type));
    EXPECT_EQ(picture, "PNGDATA");
    EXPECT_EQ(description, "Back");
    EXPECT_EQ(type, 4);
    EXPECT_FALSE(t.SetUnicodeCoverPictureFromFile(0, "", dir.filePath("none.png"), "image/png", 3));
    // An unreadable picture file must fail without leaving a new frame; the count below covers
    // both calls.
    EXPECT_FALSE(t.SetUnicodeCoverPictureFromFile("APIC", "", dir.filePath("none.png"), "x", 3));
    EXPECT_EQ(t.FrameCount, 1);

    // A frame without data fails, but the picture from the earlier read is still cleared.
    t.Frames[0]->Stream.clear();
    EXPECT_FALSE(t.GetUnicodeCoverPictureStream(0, picture, mime, description, type));
    EXPECT_TRUE(picture.isEmpty());
}

TEST(ID3v2Picture, TypeNames) {
    EXPECT_EQ(APICType2Str(3), "Cover (front)");
    EXPECT_EQ(APICType2Str(17), "A bright coloured fish");
    EXPECT_EQ(APICType2Str(20), "Publisher/Studio logotype");
    // Types run from 0 to 20; a number on either side falls back to Other.
    EXPECT_EQ(APICType2Str(21), "Other");
    EXPECT_EQ(APICType2Str(-1), "Other");
    EXPECT_EQ(APICTypeStr2No("Cover (back)"), 4);
    // Names are matched with case, and one that is not found gives 0.
    EXPECT_EQ(APICTypeStr2No("cover (front)"), 0);
    EXPECT_EQ(APICTypeStr2No("Band/Orchestra"), 10);
}

TEST(ID3v2Time, EncodeAndDecode) {
    // Many times of day have no exact binary fraction, so these cases also guard against showing
    // the second before. The 0.4 seconds added below must not change the result either.
    EXPECT_EQ(ID3v2TDRCEncodeTime(dateTime(2013, 3, 1, 9, 5, 7)), "2013-03-01T09:05:07");
    EXPECT_EQ(ID3v2TDRCEncodeTime(dateTime(2007, 1, 5, 8, 9, 3)), "2007-01-05T08:09:03");
    EXPECT_EQ(ID3v2TDRCEncodeTime(dateTime(2007, 1, 5, 8, 9, 3) + 0.4 / 86400),
              "2007-01-05T08:09:03");
    struct Case {
        const char* text;
        std::optional<TDateTime> value;
    };
    // Parts left out take their lowest value: 2013 means 1 January at midnight. An empty text
    // gives 2000. Month 13, 31 April and hour 24 are refused rather than carried over into the
    // next unit.
    const Case cases[] = {
        {"2013", dateTime(2013, 1, 1)},
        {"", dateTime(2000, 1, 1)},
        {"2011-06-30", dateTime(2011, 6, 30)},
        {"2013-03-01T09:05:07", dateTime(2013, 3, 1, 9, 5, 7)},
        {"2013-13-01", std::nullopt},
        {"2013-04-31", std::nullopt},
        {"2013-04-30T24:00:00", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto v = ID3v2TDRCDecodeTime(c.text);
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
        if (v) {
            // 1e-9 of a day is about 0.09 milliseconds: room for rounding, but not for a wrong
            // second.
            EXPECT_NEAR(*v, *c.value, 1e-9) << c.text;
        }
    }
}

TEST(ID3v2Time, RecordingTimeFrames) {
    TID3v2Tag t;
    loadFrame(t, "TDRC", hex("00") + "2011-06-30");
    EXPECT_NEAR(t.GetRecordingTime("TDRC"), dateTime(2011, 6, 30), 1e-9);
    const TDateTime when = dateTime(2020, 2, 29, 23, 59, 58);
    ASSERT_TRUE(t.SetRecordingTime("TDRC", when));
    // The setter stores the time from the first byte on, while the frame loaded above had an
    // encoding byte in front; the getter reads both.
    EXPECT_EQ(data(t, 0), "2020-02-29T23:59:58");
    EXPECT_NEAR(t.GetRecordingTime(0), when, 1e-6);
    t.Frames[0]->Stream = "2013-13-01";
    // A date that cannot be decoded and a missing frame both read as 0, so a caller cannot tell
    // them apart.
    EXPECT_EQ(t.GetRecordingTime(0), 0);
    EXPECT_EQ(t.GetRecordingTime("TYER"), 0);
    EXPECT_EQ(t.FrameCount, 1);
}

TEST(ID3v2Numbers, TrackLengthPlayCountColoursBitRateSampleCount) {
    TID3v2Tag t;
    ASSERT_TRUE(t.SetTLEN("TLEN", 215000));
    EXPECT_EQ(data(t, 0).toHex(), "00323135303030");
    EXPECT_EQ(t.GetUnicodeText("TLEN"), "215000");

    // A counter of five bytes: the result is the last four, 00000005, and the leading 01 does not
    // show.
    loadFrame(t, "PCNT", hex("0100000005"));
    EXPECT_EQ(t.GetPlayCount("PCNT"), 5u);
    t.SetPlayCount("PCNT", 258);
    // 258 is 0x0102, written big-endian in four bytes.
    EXPECT_EQ(data(t, 0).toHex(), "00000102");
    EXPECT_EQ(t.GetPlayCount(0), 258u);

    TID3v2Tag empty;
    // Marker values: a failed read must leave the caller's colours alone.
    uint32_t title = 7, text = 8;
    EXPECT_EQ(empty.GetPlayCount("PCNT"), 0u);
    EXPECT_FALSE(empty.GetAlbumColors("SEAC", title, text));
    EXPECT_EQ(title, 7u);
    EXPECT_EQ(empty.FrameCount, 0);

    ASSERT_TRUE(t.SetAlbumColors("SEAC", 0x11223344, 0xAABBCCDD));
    // Both colours are stored lowest byte first, the title before the text.
    EXPECT_EQ(data(t, 1).toHex(), "44332211ddccbbaa");
    EXPECT_TRUE(t.GetAlbumColors("SEAC", title, text));
    EXPECT_EQ(title, 0x11223344u);
    EXPECT_EQ(text, 0xAABBCCDDu);
    // Six bytes fill the title colour and only the low half of the text colour. The upper half
    // keeps what the caller had, so presetting all ones gives 0xFFFF0605.
    title = 0xFFFFFFFF, text = 0xFFFFFFFF;
    t.Frames[1]->Stream = hex("010203040506");
    EXPECT_TRUE(t.GetAlbumColors(1, title, text));
    EXPECT_EQ(title, 0x04030201u);
    EXPECT_EQ(text, 0xFFFF0605u);

    // Compared exactly, not within a tolerance. 1e-4000 is far below the range of a double, so
    // passing through one would turn it into 0.
    for (long double rate : {128000.0L, 0.0L, -3.5L, 44100.25L, 1e-4000L}) {
        t.SetSEBR("SEBR", rate);
        EXPECT_EQ(t.GetSEBR("SEBR"), rate);
    }
    t.SetSEBR("SEBR", 1.0L);
    EXPECT_EQ(data(t, 2).toHex(), "0000000000000080ff3f");  // x87 layout of 1.0
    t.Frames[2]->Stream = hex("00000000000000a0");          // short: missing bytes are zero
    // With the two exponent bytes zero, the value is the 64-bit mantissa times 2 to the power
    // -16445.
    EXPECT_EQ(t.GetSEBR(2), std::ldexp(static_cast<long double>(0xA000000000000000ull), -16445));

    const int sefc = t.AddFrame("SEFC");
    // A negative number, one too large for 32 bits, and zero must all survive.
    for (int64_t v : {int64_t(-5), int64_t(5000000000), int64_t(0)}) {
        ASSERT_TRUE(t.SetSEFC(sefc, v));
        EXPECT_EQ(t.GetSEFC(sefc), v);
    }
    // An encoding byte other than 00 gives -1, as does a bad index; text that is not a number
    // gives 0.
    t.Frames[size_t(sefc)]->Stream = hex("01") + "5";
    EXPECT_EQ(t.GetSEFC(sefc), -1);
    t.Frames[size_t(sefc)]->Stream = hex("00") + "x5";
    EXPECT_EQ(t.GetSEFC(sefc), 0);
    EXPECT_EQ(t.GetSEFC(99), -1);
}

TEST(ID3v2SampleCache, RoundTripAndForeignLayout) {
    TID3v2Tag t;
    const int i = t.AddFrame("SESC");
    // The long run of equal bytes compresses well, and the different ending shows a cache that was
    // cut short.
    const QByteArray cache = QByteArray(3000, '\x07') + "end";
    ASSERT_TRUE(t.SetSampleCache(i, cache, 6));
    EXPECT_TRUE(t.Frames[0]->Compressed);
    EXPECT_TRUE(t.Frames[0]->DataLengthIndicator);
    // The length before compression: 13 header bytes plus the 3003 of the cache make 3016.
    EXPECT_EQ(t.Frames[0]->DataLengthIndicatorValue, uint32_t(13 + cache.size()));
    uint8_t version = 0;
    int channels = 0;
    EXPECT_EQ(t.GetSampleCache(i, false, version, channels), cache);
    EXPECT_EQ(version, 2);
    EXPECT_EQ(channels, 6);
    // Reading the cache decompresses the frame itself, whereas the text getters leave theirs as
    // loaded.
    EXPECT_FALSE(t.Frames[0]->Compressed);

    t.Frames[0]->Stream = "raw cache bytes";
    // Data without the header is taken whole as the cache, with version 1 and two channels
    // reported.
    EXPECT_EQ(t.GetSampleCache(i, false, version, channels), "raw cache bytes");
    EXPECT_EQ(version, 1);
    EXPECT_EQ(channels, 2);

    // Another header version: the cache starts right after the length field.
    t.Frames[0]->Stream = hex("55555555") + hex("03") + hex("08000000") + "rest";
    // Four bytes, the version and a four-byte length come to 9, so the cache starts at offset 9.
    EXPECT_EQ(t.GetSampleCache(i, false, version, channels), "rest");
    EXPECT_EQ(version, 3);

    // An empty frame gives an empty cache and leaves the caller's version untouched.
    version = 9;
    t.Frames[0]->Stream.clear();
    EXPECT_TRUE(t.GetSampleCache(i, true, version, channels).isEmpty());
    EXPECT_EQ(version, 9);
}
