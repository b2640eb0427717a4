// ID3v2 below the tag: unsynchronisation, frame flags of both versions, compression, CRC-32,
// syncsafe integers and the extended headers.
#include <gtest/gtest.h>

#include "ID3v2Fixtures.h"

using namespace id3test;

namespace {

// Works on a copy so that callers can pass temporaries and compare with their input afterwards.
// EXPECT is used because ASSERT does not compile in a function that returns a value.
QByteArray removeScheme(const QByteArray& in) {
    QByteArray copy = in;
    EXPECT_TRUE(RemoveUnsynchronisationOnStream(copy));
    return copy;
}

// The counterpart of removeScheme, with the same copy and the same non-fatal check.
QByteArray applyScheme(const QByteArray& in) {
    QByteArray copy = in;
    EXPECT_TRUE(ApplyUnsynchronisationOnStream(copy));
    return copy;
}

}  // namespace

// A zero goes in after an FF when the next byte is 00 or at least E0. In "ffffe0" the second FF is
// such a byte, and so is E0 after it, which gives ff 00 ff 00 e0. FF before 41 or 1f stays alone,
// and so does an FF at the very end.
TEST(ID3v2Unsynchronisation, SchemesByteExact) {
    struct Case {
        const char* plain;
        const char* synced;
    };
    // Applying gives `synced`; removing from `synced` gives `plain` back.
    const Case cases[] = {
        {"ffe0", "ff00e0"}, {"ff00", "ff0000"}, {"ff41", "ff41"},         {"ff1f", "ff1f"},
        {"41ff", "41ff"},   {"ffff", "ff00ff"}, {"ffffe0", "ff00ff00e0"}, {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(applyScheme(hex(c.plain)).toHex(), QByteArray(c.synced)) << c.plain;
        EXPECT_EQ(removeScheme(hex(c.synced)).toHex(), QByteArray(c.plain)) << c.synced;
    }
    // Applying leaves a last FF bare, so it does not yield this ending itself. Removal still drops
    // the zero, though no byte follows it.
    EXPECT_EQ(removeScheme(hex("ff00")).toHex(), "ff");
    // The dropped zero still counts as the previous byte.
    EXPECT_EQ(removeScheme(hex("ff0000")).toHex(), "ff00");
}

TEST(ID3v2Unsynchronisation, StateCarriesAcrossBlocks) {
    // Removal reads 61440-byte blocks, application 30720: put the FF last in the first block.
    QByteArray removeInput(61439, 'a');
    // The 61439 letters and the FF fill the first block exactly, so the zero to drop is the first
    // byte of the second block. Without remembering the FF across the border it would be kept,
    // giving 61442 bytes in place of 61441.
    removeInput += hex("ff00") + "b";
    QByteArray removed = removeScheme(removeInput);
    EXPECT_EQ(removed.size(), 61441);
    EXPECT_EQ(removed.right(2).toHex(), "ff62");

    // The same border for application: the FF is byte 30720, and the E0 that calls for a zero
    // between them is read with the next block.
    QByteArray applyInput(30719, 'a');
    applyInput += hex("ffe0");
    const QByteArray applied = applyScheme(applyInput);
    EXPECT_EQ(applied.right(3).toHex(), "ff00e0");
    EXPECT_EQ(removeScheme(applied), applyInput);
}

// The third argument is the number of bytes to read from the source. Three are asked for and two
// are there, which must be reported as a failure and not taken as a short success.
TEST(ID3v2Unsynchronisation, SchemeNeedsTheBytesItIsAskedFor) {
    QByteArray in = hex("0102"), outBytes;
    QBuffer src(&in), dst(&outBytes);
    src.open(QIODevice::ReadOnly);
    dst.open(QIODevice::WriteOnly);
    EXPECT_FALSE(RemoveUnsynchronisationScheme(src, dst, 3));
}

TEST(ID3v2Crc, StandardCheckValueAndEmptyStream) {
    // Starts at a value other than zero to show that the old content of the variable does not
    // enter the sum.
    uint32_t crc = 1;
    EXPECT_TRUE(CalculateStreamCRC32("123456789", crc));
    // The published check value of CRC-32 for the digits 1 to 9. It fails if the start value, the
    // final inversion or the bit order is wrong.
    EXPECT_EQ(crc, 0xCBF43926u);
    // An empty stream gives false and also sets the result to 0; before this call it still held
    // the sum above.
    EXPECT_FALSE(CalculateStreamCRC32(QByteArray(), crc));
    EXPECT_EQ(crc, 0u);
    // The lower-level function continues a running value, so zero bytes must leave it as it is,
    // without any inversion at start or end.
    uint32_t raw = 0x12345678;
    CalcCRC32("x", 0, raw);
    EXPECT_EQ(raw, 0x12345678u);
    EXPECT_EQ(CRC32Table[1], 0x77073096u);
}

TEST(ID3v2Crc, TagCrcCoversTheWrittenFramesAndKeepsUnsynchronisation) {
    TID3v2Tag t;
    // These two letters become FF 00 E0 00 in UTF-16LE, so unsynchronisation is certain to change
    // the frame and the second half of the test has something to compare.
    t.SetUnicodeText("TIT2", QStringLiteral("\u00ff\u00e0"));
    QByteArray frames;
    QBuffer b(&frames);
    b.open(QIODevice::WriteOnly);
    ASSERT_EQ(t.WriteAllFrames(b), 0);
    uint32_t expected = 0;
    CalculateStreamCRC32(frames, expected);
    EXPECT_EQ(t.CalculateTagCRC32(), expected);

    ASSERT_TRUE(t.ApplyUnsynchronisationOnAllFrames());
    const QByteArray synced = data(t, 0);
    EXPECT_NE(synced, utf16Text(QStringLiteral("\u00ff\u00e0")));
    // The sum must be that of the plain frames even while the tag is held unsynchronised. The next
    // two checks show that computing it leaves the data and the flag as they were found.
    EXPECT_EQ(t.CalculateTagCRC32(), expected);
    EXPECT_EQ(data(t, 0), synced);
    EXPECT_TRUE(t.Unsynchronised);
}

TEST(ID3v2Integers, SyncSafeAndByteOrder) {
    uint8_t b[4];
    // The largest value that fits: 28 bits spread over four bytes of seven bits each.
    SyncSafe(0x0FFFFFFF, b, 4);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(b), 4).toHex(), "7f7f7f7f");
    // 257 is 2 * 128 + 1, hence the last two bytes 02 01.
    SyncSafe(257, b, 4);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(b), 4).toHex(), "00000201");
    uint32_t v = 0;
    // Without their top bits the bytes are 0, 0, 2 and 1, so the value is 2 * 128 + 1 = 257.
    const uint8_t in[4] = {0x80, 0x00, 0x02, 0x81};  // bit 7 is ignored
    UnSyncSafe(in, 4, v);
    EXPECT_EQ(v, 257u);
    EXPECT_EQ(ReverseBytes(0x11223344), 0x44332211u);
    EXPECT_EQ(Swap16(0x1122), 0x2211);
    EXPECT_EQ(Min(3, -2), -2);
}

// Each row sets a single bit and names the one field it must turn on, so a swapped or doubled mask
// shows at once. The high byte of the word is the frame's first flag byte.
TEST(ID3v2Frame, FlagsOfBothVersionsDecodeAndEncode) {
    struct Case {
        int version;
        uint16_t flags;
        bool tagAlter, fileAlter, readOnly, compressed, encrypted, grouping, unsync, dli;
    };
    // The versions give the same bit different meanings: 0x0040 is encryption in 2.3 and grouping
    // in 2.4, and 0x4000 is file alter in 2.3 and tag alter in 2.4. Decoding with the wrong
    // version would misread the frame.
    const Case cases[] = {
        {3, 0x8000, true, false, false, false, false, false, false, false},
        {3, 0x4000, false, true, false, false, false, false, false, false},
        {3, 0x2000, false, false, true, false, false, false, false, false},
        {3, 0x0080, false, false, false, true, false, false, false, false},
        {3, 0x0040, false, false, false, false, true, false, false, false},
        {3, 0x0020, false, false, false, false, false, true, false, false},
        {4, 0x4000, true, false, false, false, false, false, false, false},
        {4, 0x2000, false, true, false, false, false, false, false, false},
        {4, 0x1000, false, false, true, false, false, false, false, false},
        {4, 0x0040, false, false, false, false, false, true, false, false},
        {4, 0x0008, false, false, false, true, false, false, false, false},
        {4, 0x0004, false, false, false, false, true, false, false, false},
        {4, 0x0002, false, false, false, false, false, false, true, false},
        {4, 0x0001, false, false, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        TID3v2Frame f;
        f.Flags = c.flags;
        c.version == 3 ? f.DecodeFlags3() : f.DecodeFlags4();
        EXPECT_EQ(f.TagAlterPreservation, c.tagAlter) << std::hex << c.flags;
        EXPECT_EQ(f.FileAlterPreservation, c.fileAlter) << std::hex << c.flags;
        EXPECT_EQ(f.ReadOnly, c.readOnly) << std::hex << c.flags;
        EXPECT_EQ(f.Compressed, c.compressed) << std::hex << c.flags;
        EXPECT_EQ(f.Encrypted, c.encrypted) << std::hex << c.flags;
        EXPECT_EQ(f.GroupingIdentity, c.grouping) << std::hex << c.flags;
        EXPECT_EQ(f.Unsynchronised, c.unsync) << std::hex << c.flags;
        EXPECT_EQ(f.DataLengthIndicator, c.dli) << std::hex << c.flags;
        // Cleared first, so that the word compared below is built from the decoded fields and is
        // not the old one left in place.
        f.Flags = 0;
        c.version == 3 ? f.EncodeFlags3() : f.EncodeFlags4();
        EXPECT_EQ(f.Flags, c.flags);
    }
    TID3v2Frame f;
    f.Unsynchronised = true;  // set by a 2.4 tag's header flag; the frame's bit does not clear it
    f.Flags = 0;
    f.DecodeFlags4();
    EXPECT_TRUE(f.Unsynchronised);
}

// Code that adds a frame by hand, as the fault tests do, sets just the ID and the data and relies
// on the rest starting out like this.
TEST(ID3v2Frame, NewFrameIsEmpty) {
    TID3v2Frame f;
    EXPECT_EQ(f.ID, (TFrameID{0, 0, 0, 0}));
    EXPECT_TRUE(f.Stream.isEmpty());
    EXPECT_EQ(f.Size, 0u);
    EXPECT_EQ(f.Flags, 0);
    EXPECT_FALSE(f.Compressed || f.Encrypted || f.Unsynchronised || f.DataLengthIndicator);
    EXPECT_EQ(f.DataLengthIndicatorValue, 0u);
}

TEST(ID3v2Frame, CompressionRoundTrip) {
    TID3v2Frame f;
    // There is nothing to compress in an empty frame, and that is reported as false.
    EXPECT_FALSE(f.Compress());
    f.Stream = QByteArray(1000, 'x') + "tail";
    const QByteArray plain = f.Stream;
    ASSERT_TRUE(f.Compress());
    EXPECT_TRUE(f.Compressed);
    EXPECT_TRUE(f.DataLengthIndicator);
    // The length before compression, 1000 + 4; it is what the frame's extra header field will
    // carry.
    EXPECT_EQ(f.DataLengthIndicatorValue, 1004u);
    EXPECT_EQ(uint8_t(f.Stream[0]), 0x78);  // zlib header
    // qUncompress expects a big-endian length in front of the zlib data. That it has to be added
    // here shows that Stream holds the bare zlib data, as a frame stores it.
    EXPECT_EQ(qUncompress(be32(1004) + f.Stream), plain);
    ASSERT_TRUE(f.DeCompress());
    EXPECT_EQ(f.Stream, plain);
    EXPECT_FALSE(f.Compressed);
    EXPECT_FALSE(f.DataLengthIndicator);

    f.Stream = "abcd";
    EXPECT_FALSE(f.DeCompress());
    f.Stream = "not a zlib stream";
    EXPECT_FALSE(f.DeCompress());
    // A failed DeCompress must leave the data alone, or a frame that cannot be read would be
    // damaged by the attempt.
    EXPECT_EQ(f.Stream, "not a zlib stream");
}

TEST(ID3v2Frame, FramesRoundTripByteForByte) {
    // Loaded frames that nobody changes are written back with the same header bytes.
    struct Case {
        const char* name;
        uint8_t major;
        QByteArray frame;
    };
    // The text has 15 characters, the length both compressed rows give: syncsafe in 2.4, plain
    // big-endian in 2.3.
    const QByteArray zipped = qCompress(QByteArray("compressed text")).mid(4);
    // The row with the indicator 200 has two bytes of data on purpose: the stored value has to be
    // written back and not worked out again. Likewise the row with 0x02 must stay unsynchronised,
    // since nobody asked for its text.
    const Case cases[] = {
        {"2.4 tag alter preservation", 4, frame4("TIT2", hex("0041"), 0x40, 0)},
        {"2.4 read only and file alter", 4, frame4("TIT2", hex("0041"), 0x30, 0)},
        {"2.4 data length indicator", 4, frame4("TIT2", hex("0041"), 0, 0x01, syncsafe(200))},
        {"2.4 grouped and encrypted", 4,
         frame4("TIT2", hex("aabbcc"), 0, 0x44, QByteArray("\x07\x09", 2))},
        {"2.4 unsynchronised", 4, frame4("TIT2", hex("00ff00e0"), 0, 0x02)},
        {"2.4 compressed", 4, frame4("TIT2", zipped, 0, 0x09, syncsafe(15))},
        {"2.3 flags", 3, frame3("TIT2", hex("0041"), 0xE0, 0)},
        {"2.3 compressed", 3, frame3("TIT2", zipped, 0, 0x80, be32(15))},
        {"2.3 grouped", 3, frame3("TIT2", hex("05004142"), 0, 0x20)},
    };
    for (const Case& c : cases) {
        TID3v2Tag t;
        ASSERT_EQ(load(t, tag(c.major, 0, c.frame)), 0) << c.name;
        ASSERT_EQ(t.FrameCount, 1) << c.name;
        // save() adds no padding by default, so behind the 10 bytes of tag header there is exactly
        // the one frame.
        EXPECT_EQ(save(t).mid(10), c.frame) << c.name;
    }
}

// Flags 0x45 announce three extra fields, read in this order: group (0x40), method (0x04) and data
// length (0x01). The length is syncsafe: 300 = 2 * 128 + 44.
TEST(ID3v2Frame, ExtraHeaderFieldsAreRead) {
    TID3v2Tag t;
    ASSERT_EQ(load(t, tag(4, 0,
                          frame4("TIT2", hex("00414243"), 0, 0x45,
                                 QByteArray("\x07\x09", 2) + syncsafe(300)))),
              0);
    const TID3v2Frame& f = *t.Frames[0];
    EXPECT_EQ(f.GroupIdentifier, 7);
    EXPECT_EQ(f.EncryptionMethod, 9);
    EXPECT_EQ(f.DataLengthIndicatorValue, 300u);
    // 1 for the group, 1 for the method, 4 for the data length and 4 of data. Size counts the
    // extra fields, while Stream below holds the data alone; FullFrameSize agrees and leaves out
    // the 10 bytes of frame header.
    EXPECT_EQ(f.Size, 10u);
    EXPECT_EQ(f.Stream.toHex(), "00414243");
    EXPECT_EQ(t.FullFrameSize(0), 10u);
}

// A frame with a size of 0 is a header and nothing else. The loop must step over its 10 bytes and
// go on, not take the zero for the start of the padding.
TEST(ID3v2Frame, ZeroSizeFrameIsFollowedByTheNext) {
    TID3v2Tag t;
    ASSERT_EQ(load(t, tag(3, 0, frame3("TIT2", {}) + frame3("TPE1", hex("0042")))), 0);
    ASSERT_EQ(t.FrameCount, 2);
    EXPECT_TRUE(data(t, 0).isEmpty());
    EXPECT_EQ(t.GetUnicodeText("TPE1"), "B");
}

TEST(ID3v2ExtendedHeader, VersionThreeIsReadAndSkipped) {
    // In 2.3 the size does not count its own four bytes: 10 = 2 of flags, 4 of padding size and 4
    // of CRC, so the frames start 14 bytes in. Flag 0x8000 announces the CRC.
    const QByteArray ext = be32(10) + hex("8000") + be32(0) + hex("cbf43926");
    TID3v2Tag t;
    ASSERT_EQ(load(t, tag(3, 0x40, ext + frame3("TIT2", hex("0041")))), 0);
    EXPECT_TRUE(t.ExtendedHeader);
    EXPECT_EQ(t.ExtendedHeader3->Size, 10u);
    EXPECT_TRUE(t.ExtendedHeader3->CRCPresent);
    // Data holds what follows the flags, the padding size and then the CRC.
    EXPECT_EQ(t.ExtendedHeader3->Data.toHex(), "00000000cbf43926");
    EXPECT_EQ(t.GetUnicodeText("TIT2"), "A");
    // Written back without an extended header.
    const QByteArray out = save(t);
    EXPECT_EQ(uint8_t(out[5]), 0);
    EXPECT_EQ(out.mid(10), frame3("TIT2", hex("0041")));
}

// In 2.4 the size counts the whole header, its own four bytes included. For the second row that is
// 4 for the size, 2 for flag count and flags, 1 for the empty update field, 6 for the CRC with its
// length byte and 2 for the restrictions: 15.
TEST(ID3v2ExtendedHeader, VersionFourIsSkippedByItsSizeField) {
    struct Case {
        const char* name;
        QByteArray ext;
    };
    const Case cases[] = {
        {"CRC (12 bytes)", syncsafe(12) + hex("0120") + hex("05") + hex("0102030405")},
        {"update, CRC and restrictions (15 bytes)", syncsafe(15) + hex("0170") + hex("00") +
                                                        hex("05") + hex("0102030405") + hex("01") +
                                                        hex("aa")},
        // Flags that do not say how long the header is: the size field does.
        {"unknown flag with data (9 bytes)", syncsafe(9) + hex("0101") + hex("aabbcc")},
    };
    for (const Case& c : cases) {
        TID3v2Tag t;
        ASSERT_EQ(load(t, tag(4, 0x40, c.ext + frame4("TIT2", hex("0041")))), 0) << c.name;
        EXPECT_EQ(t.ExtendedHeader4->Size, uint32_t(c.ext.size())) << c.name;
        ASSERT_EQ(t.FrameCount, 1) << c.name;
        EXPECT_EQ(t.GetUnicodeText(0), "A") << c.name;
    }
    TID3v2Tag t;
    load(t, tag(4, 0x40, cases[1].ext + frame4("TIT2", hex("0041"))));
    EXPECT_TRUE(t.ExtendedHeader4->TagIsAnUpdate);
    EXPECT_TRUE(t.ExtendedHeader4->CRCPresent);
    EXPECT_TRUE(t.ExtendedHeader4->TagRestrictions);
    // The 15 bytes of the header less the 6 for size, flag count and flags.
    EXPECT_EQ(t.ExtendedHeader4->ExtendedFlagsDataSize, 9u);
    EXPECT_EQ(t.ExtendedHeader4->TagRestrictionsData, NoMoreThan128FramesAnd1MBTotalTagSize);
}

// The flag promises an extended header, yet the body starts with a frame. Read as a size, the
// letters "TIT2" would be over a thousand million, so the reader must see the frame ID, drop the
// flag and parse from there.
TEST(ID3v2ExtendedHeader, FlagFollowedByAFrameIsCleared) {
    TID3v2Tag t;
    ASSERT_EQ(load(t, tag(3, 0x40, frame3("TIT2", hex("0041")))), 0);
    EXPECT_FALSE(t.ExtendedHeader);
    EXPECT_EQ(t.GetUnicodeText("TIT2"), "A");
}

TEST(ID3v2ExtendedHeader, ShortVersionThreeHeaderReadsNoMoreThanThereIs) {
    // Two bytes follow the size field. The sizes 0 and 1 are too small for the flags, 2 fits
    // exactly, 4 asks for two more than there are, and the last is far beyond the tag. All of them
    // must load without an error and without a frame.
    for (uint32_t size : {0u, 1u, 2u, 4u, 0x0FFFFFFFu}) {
        TID3v2Tag t;
        EXPECT_EQ(load(t, tag(3, 0x40, be32(size) + hex("0000"))), 0) << size;
        EXPECT_EQ(t.FrameCount, 0);
    }
}
