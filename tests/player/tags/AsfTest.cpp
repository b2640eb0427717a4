/*
 * Checks how ASFfile fills its Tags and its Duration in whole seconds. Most tests build an ASF
 * header in memory and pass it to readAsf, which walks the header's objects one after another. The
 * last two go through ReadTags with real files, where WMA and MP2 both end up in the same fields.
 * Input that cannot be read leaves the texts empty and the duration 0.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "TagFixtures.h"
#include "player/tags/Asffilestags.h"
#include "tests/support/TestSupport.h"

using namespace kvl;
using namespace tagfixtures;

namespace {

ASFfile readBytes(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    ASFfile asf;
    asf.readAsf(buffer);
    return asf;
}

// The corruption tests patch this header at fixed offsets, so the content description must stay
// the first object, right behind the 30-byte start of the header.
QByteArray sampleHeader() {
    return asfFile({asfContent("Title Text", "Author Text"),
                    asfExtended({{"WM/AlbumTitle", 0, utf16z("Album Text")},
                                 {"WM/TrackNumber", 3, le32(12)},
                                 {"WM/Year", 0, utf16z("2001")},
                                 {"WM/Genre", 0, utf16z("Jazz")}}),
                    asfProperties(2'345'678'901ULL, 0)});
}

}  // namespace

TEST(ASFfile, ReadsTheHeaderObjects) {
    const ASFfile asf = readBytes(sampleHeader());
    EXPECT_EQ(asf.Tags.Title, "Title Text");
    EXPECT_EQ(asf.Tags.Author, "Author Text");
    EXPECT_EQ(asf.Tags.AlbumTitle, "Album Text");
    EXPECT_EQ(asf.Tags.TrackNumber, "12");  // a number becomes decimal text
    EXPECT_EQ(asf.Tags.Year, "2001");
    EXPECT_EQ(asf.Tags.Genre, "Jazz");
    // The play time counts units of 100 ns: 2345678901 of them are 234.57 s, cut to whole seconds.
    EXPECT_EQ(asf.Duration, 234);
}

TEST(ASFfile, TakesEachValueTypeAndTheFirstOfARepeatedName) {
    const ASFfile asf = readBytes(
        asfFile({asfExtended({{"WM/TrackNumber", 5, le16(7)},           // WORD
                              {"WM/TrackNumber", 0, utf16z("99")},      // a later one of the name
                              {"WM/Year", 4, le64(1999)},               // QWORD
                              {"WM/Genre", 2, le32(1)},                 // BOOL
                              {"WM/AlbumTitle", 1, utf16z("Bytes")},    // byte array, read as text
                              {"wm/albumtitle", 0, utf16z("Other")}}),  // names compare exactly
                 asfProperties(100'000'000ULL + 3000 * 10'000ULL, 3000)}));
    // The first entry wins, so the later "99" does not replace the 7.
    EXPECT_EQ(asf.Tags.TrackNumber, "7");
    EXPECT_EQ(asf.Tags.Year, "1999");
    EXPECT_EQ(asf.Tags.Genre, "1");
    EXPECT_EQ(asf.Tags.AlbumTitle, "Bytes");
    EXPECT_EQ(asf.Tags.Title, "");  // no content description
    // The stored time is 130,000,000 units or 13 s, and the preroll of 3000 ms comes off it.
    EXPECT_EQ(asf.Duration, 10);    // preroll is not playing time

    // A number too short for its type gives no text; a broadcast file gives no duration.
    const ASFfile shortValue =
        readBytes(asfFile({asfExtended({{"WM/TrackNumber", 3, QByteArray("\x01\x02")}}),
                           asfProperties(100'000'000ULL, 0, 0x1)}));
    // Type 3 needs four bytes and the value has two.
    EXPECT_EQ(shortValue.Tags.TrackNumber, "");
    // Flag 0x1 marks the broadcast file, so the 10 s stored beside it are not used.
    EXPECT_EQ(shortValue.Duration, 0);
}

TEST(ASFfile, CorruptAndTruncatedHeadersGiveEmptyFieldsWithoutACrash) {
    const QByteArray good = sampleHeader();
    for (int n = 0; n < good.size(); ++n) {
        const ASFfile asf = readBytes(good.left(n));
        // The header object's own fields take 30 bytes: a 16-byte GUID, an 8-byte size, a 4-byte
        // object count and two reserved bytes. The first inner object starts after them.
        if (n < 30) {
            EXPECT_EQ(asf.Tags.Title, "") << n;
        }
    }
    // An object whose size reaches past the header ends the walk.
    QByteArray oversized = sampleHeader();
    // An object opens with its 16-byte GUID, and the 8-byte size follows.
    oversized.replace(30 + 16, 8, le64(0xFFFFFFFFFFFFULL));
    const ASFfile a = readBytes(oversized);
    EXPECT_EQ(a.Tags.Title, "");
    // The properties object is undamaged, but the walk finds the next object by the size of the
    // one before and so never gets there.
    EXPECT_EQ(a.Duration, 0);
    // A content description whose lengths run past its object.
    QByteArray lengths = sampleHeader();
    // Behind the 24 bytes of GUID and size comes the title's length, here 65535 bytes.
    lengths.replace(30 + 24, 2, le16(0xFFFF));
    const ASFfile b = readBytes(lengths);
    EXPECT_EQ(b.Tags.Title, "");
    // The object's own size is still right, so the walk steps over the bad description and reads
    // the next object.
    EXPECT_EQ(b.Tags.AlbumTitle, "Album Text");
    // Not an ASF file at all.
    EXPECT_EQ(readBytes("RIFF" + QByteArray(200, '\0')).Tags.Title, "");
}

TEST(ASFfile, ReadsWmaFilesMadeByFfmpegEvenWhenReadOnly) {
    QTemporaryDir dir;
    const QString path = dir.filePath("song.wma");
    ASSERT_TRUE(kvltest::makeTone(
        path, 3.0, 440,
        {"-c:a", "wmav2", "-b:a", "64k", "-metadata", "title=Wma Title", "-metadata",
         "artist=Wma Artist", "-metadata", "album=Wma Album", "-metadata", "track=5", "-metadata",
         "WM/Year=2004", "-metadata", "genre=Blues"}));
    // Without write permission, an open that asks for more than reading would normally fail.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    ASFfile asf;
    asf.ReadTags(path);
    EXPECT_EQ(asf.Tags.Title, "Wma Title");
    EXPECT_EQ(asf.Tags.Author, "Wma Artist");
    EXPECT_EQ(asf.Tags.AlbumTitle, "Wma Album");
    EXPECT_EQ(asf.Tags.TrackNumber, "5");
    EXPECT_EQ(asf.Tags.Year, "2004");
    EXPECT_EQ(asf.Tags.Genre, "Blues");
    EXPECT_EQ(asf.Duration, 3);
}

TEST(ASFfile, ReadsMp2FilesThroughFfmpegAndNothingFromOthers) {
    QTemporaryDir dir;
    const QString mp2 = dir.filePath("song.mp2");
    ASSERT_TRUE(kvltest::makeTone(mp2, 4.0, 440, {"-c:a", "mp2", "-b:a", "128k", "-f", "mp2"}));
    QFile file(mp2);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // An ID3v1 tag is the last 128 bytes of a file, so appending it is enough. Genre 8 is Jazz.
    file.write(id3v1("Mp2 Title", "Mp2 Artist", "Mp2 Album", "1977", 4, 8));
    // Closing flushes the buffered tag to disk before ReadTags opens the file by its path.
    file.close();
    ASFfile asf;
    asf.ReadTags(mp2);
    EXPECT_EQ(asf.Tags.Title, "Mp2 Title");
    EXPECT_EQ(asf.Tags.Author, "Mp2 Artist");
    EXPECT_EQ(asf.Tags.AlbumTitle, "Mp2 Album");
    EXPECT_EQ(asf.Tags.Year, "1977");
    EXPECT_EQ(asf.Tags.TrackNumber, "4");
    EXPECT_EQ(asf.Tags.Genre, "Jazz");
    EXPECT_EQ(asf.Duration, 4);

    const QString junk = dir.filePath("junk.mp2");
    // Zero bytes hold no MPEG frame sync, so the name's ending is all that suggests MP2 here.
    ASSERT_TRUE(kvltest::writeFile(junk, QByteArray(4000, '\0')));
    ASFfile none;
    none.ReadTags(junk);
    EXPECT_EQ(none.Tags.Title, "");
    EXPECT_EQ(none.Duration, 0);

    ASFfile missing;
    missing.ReadTags(dir.filePath("missing.wma"));
    EXPECT_EQ(missing.Tags.Title, "");
    EXPECT_EQ(missing.Duration, 0);
}
