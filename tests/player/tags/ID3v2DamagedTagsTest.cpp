// Tags whose sizes do not hold: a size field past the end of the file, a footer flag without a
// footer, 2.4 frame sizes written as plain numbers, and bytes that no frame explains. Whatever the
// tag, a save or a removal keeps every byte behind it, and a tag that was not read whole is not
// saved at all.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "ID3v2Fixtures.h"

using namespace id3test;

namespace {

const QByteArray Audio = QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(1500, 'a') + "END";

// A 2.4 frame whose size was written as a plain 32-bit number.
QByteArray plainFrame4(const char* id, const QByteArray& data) {
    return QByteArray(id, 4) + be32(uint32_t(data.size())) + hex("0000") + data;
}

class ID3v2Damaged : public ::testing::Test {
protected:
    QString write(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("song%1.mp3").arg(++count));
        kvltest::writeFile(path, bytes);
        return path;
    }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
    int count = 0;
};

}  // namespace

TEST_F(ID3v2Damaged, SizeFieldPastTheEndClaimsOnlyFramesAndPadding) {
    const QByteArray frames = frame3("TIT2", hex("0041")) + frame3("TPE1", hex("0042"));
    const qsizetype room = 10 + frames.size() + 40;
    const QByteArray original = tag(3, 0, frames + QByteArray(40, '\0'), 1000000) + Audio;
    struct Case {
        const char* name;
        QString title;
        int pictureBytes;
        bool inPlace;
    };
    const Case cases[] = {
        {"the same frames: in place", "A", 0, true},
        {"a longer title: in place, into the padding", "Longer", 0, true},
        {"a picture: rewritten", "A", 500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = write(original);
        TID3v2Tag t;
        ASSERT_EQ(t.LoadFromFile(file), 0);
        EXPECT_TRUE(t.LoadedWhole());
        EXPECT_EQ(t.LoadedExtent(), room);
        t.SetUnicodeText("TIT2", c.title);
        if (c.pictureBytes)
            t.SetUnicodeCoverPictureFromStream("APIC", "", QByteArray(c.pictureBytes, 'p'),
                                               "image/png", 3);
        ASSERT_EQ(t.SaveToFile(file), 0);
        const QByteArray saved = kvltest::readFile(file);
        EXPECT_EQ(afterTag(saved), Audio);
        if (c.inPlace) {
            EXPECT_EQ(tagExtent(saved), room);
        }
        TID3v2Tag back;
        ASSERT_EQ(back.LoadFromFile(file), 0);
        EXPECT_EQ(back.GetUnicodeText("TIT2"), c.title);
        EXPECT_EQ(back.GetUnicodeText("TPE1"), "B");
    }
    const QString file = write(original);
    ASSERT_EQ(ID3v2RemoveTag(file), 0);
    EXPECT_EQ(kvltest::readFile(file), Audio);

    // A version-2.3 body unsynchronised as a whole gives no positions in the file: where its frames
    // end cannot be told, so nothing is written.
    const QByteArray synced = tag(3, 0x80, frames + QByteArray(40, '\0'), 1000000) + Audio;
    const QString syncedFile = write(synced);
    TID3v2Tag t;
    ASSERT_EQ(t.LoadFromFile(syncedFile), 0);
    t.SetUnicodeText("TIT2", "C");
    EXPECT_EQ(t.SaveToFile(syncedFile), 4);
    EXPECT_NE(ID3v2RemoveTag(syncedFile), 0);
    EXPECT_EQ(kvltest::readFile(syncedFile), synced);
    EXPECT_EQ(files().size(), size_t(count));
}

TEST_F(ID3v2Damaged, FooterFlagWithoutAFooterClaimsNoAudio) {
    const QByteArray body = frame4("TIT2", hex("0041")) + QByteArray(20, '\0');
    const QByteArray original = tag(4, 0x10, body) + Audio;
    const QString file = write(original);
    TID3v2Tag t;
    ASSERT_EQ(t.LoadFromFile(file), 0);
    t.SetUnicodeText("TIT2", "B");
    ASSERT_EQ(t.SaveToFile(file), 0);
    const QByteArray saved = kvltest::readFile(file);
    EXPECT_EQ(saved.size(), original.size());
    EXPECT_EQ(saved.mid(10 + body.size()), Audio);
    ASSERT_EQ(ID3v2RemoveTag(file), 0);
    EXPECT_EQ(kvltest::readFile(file), Audio);
}

TEST_F(ID3v2Damaged, PlainFrameSizesOfVersionFourAreRead) {
    // Some writers put plain numbers where 2.4 wants 7-bit bytes. Read as 7-bit, the size of a
    // frame of 128 bytes or more lands inside its data, and every frame after it was lost.
    const QByteArray picture =
        hex("00") + "image/png" + hex("0003") + hex("00") + QByteArray(300, 'p');
    const QByteArray texts = plainFrame4("TIT2", utf16Text("Title")) +
                             plainFrame4("TPE1", utf16Text("Artist")) +
                             plainFrame4("TALB", utf16Text("Album"));
    struct Case {
        const char* name;
        QByteArray body;
    };
    const Case cases[] = {
        {"plain sizes, then padding", plainFrame4("APIC", picture) + texts + QByteArray(64, '\0')},
        {"plain sizes to the tag's end", plainFrame4("APIC", picture) + texts},
        // 200 written plain has its top bit set: no 7-bit number at all.
        {"a size byte with the top bit set",
         plainFrame4("APIC", picture.left(200)) + texts + QByteArray(8, '\0')},
        {"7-bit sizes stay as they are",
         frame4("APIC", picture) + frame4("TIT2", utf16Text("Title")) +
             frame4("TPE1", utf16Text("Artist")) + frame4("TALB", utf16Text("Album"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = write(tag(4, 0, c.body) + Audio);
        TID3v2Tag t;
        ASSERT_EQ(t.LoadFromFile(file), 0);
        ASSERT_EQ(t.FrameCount, 4);
        EXPECT_TRUE(t.LoadedWhole());
        EXPECT_EQ(t.GetUnicodeText("TIT2"), "Title");
        EXPECT_EQ(t.GetUnicodeText("TPE1"), "Artist");
        EXPECT_EQ(t.GetUnicodeText("TALB"), "Album");
        // Saved, the sizes are 7-bit and the tag reads the same.
        t.SetUnicodeText("TIT2", "Title");
        ASSERT_EQ(t.SaveToFile(file), 0);
        EXPECT_EQ(afterTag(kvltest::readFile(file)), Audio);
        TID3v2Tag back;
        ASSERT_EQ(back.LoadFromFile(file), 0);
        EXPECT_EQ(back.FrameCount, 4);
        EXPECT_EQ(back.GetUnicodeText("TALB"), "Album");
        EXPECT_TRUE(back.LoadedWhole());
    }
}

TEST_F(ID3v2Damaged, TagNotReadWholeIsNotSaved) {
    const QByteArray title = frame3("TIT2", hex("0041"));
    const QByteArray artist = frame3("TPE1", hex("0042"));
    struct Case {
        const char* name;
        QByteArray tag;
        bool whole;
    };
    const Case cases[] = {
        {"frames and padding", tag(3, 0, title + artist + QByteArray(30, '\0')), true},
        {"a last frame cut by the tag's end",
         tag(3, 0, title + QByteArray("TPE1") + be32(50) + hex("0000") + hex("0042")), true},
        {"four zero bytes before a frame", tag(3, 0, title + QByteArray(4, '\0') + artist), true},
        {"bytes no frame explains, then a frame",
         tag(3, 0, title + "garbage!" + artist + QByteArray(30, '\0')), false},
        {"four stray bytes before a frame", tag(3, 0, title + "junk" + artist), false},
        {"padding with bytes in it", tag(3, 0, title + QByteArray(10, '\0') + "x"), false},
        {"a 2.4 size neither reading explains",
         tag(4, 0,
             QByteArray("APIC") + be32(0x200) + hex("0000") + QByteArray(300, 'p') +
                 frame4("TIT2", hex("0041"))),
         false},
        {"an extended header over the frames",
         tag(4, 0x40, syncsafe(400) + hex("0100") + title + artist), false},
        {"a frame header cut short", tag(3, 0, title + "TPE1" + hex("00")), false},
        // A size field past the end of the file: where the tag ends is known only from zero
        // padding behind frames that all end before the audio.
        {"past the end: a frame running into the audio",
         tag(3, 0, title + "TPE1" + be32(5000) + hex("0000") + hex("0042"), 100000), false},
        {"past the end: frames straight before the audio", tag(3, 0, title + artist, 100000),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray original = c.tag + Audio;
        const QString file = write(original);
        TID3v2Tag t;
        ASSERT_EQ(t.LoadFromFile(file), 0);
        EXPECT_EQ(t.LoadedWhole(), c.whole);
        t.SetUnicodeText("TIT2", "New");
        EXPECT_EQ(t.SaveToFile(file), c.whole ? 0 : 4);
        if (c.whole) {
            EXPECT_EQ(afterTag(kvltest::readFile(file)), Audio);
        } else {
            EXPECT_EQ(kvltest::readFile(file), original);
        }
    }
    EXPECT_EQ(files().size(), size_t(count));
}
