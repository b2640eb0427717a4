// Loading, saving and removing whole ID3v2 tags, in streams and files, and the faults the saving
// rules must not have: a save never writes into the audio and never loses the original file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "ID3v2Fixtures.h"

using namespace id3test;

namespace {

// Begins with FF FB, the sync bits of an MPEG audio frame, and closes with the marker END, so
// audio that lost bytes at either end no longer compares equal.
const QByteArray Audio = QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(3000, 'u') + "END";

// gtest builds a new fixture object for each test, so each starts with an empty directory, which
// QTemporaryDir deletes together with its files afterwards.
class ID3v2File : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("song.mp3")) const {
        return dir.filePath(name);
    }
    // Replaces what is already stored under the name, which lets loops over cases reuse song.mp3.
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("song.mp3")) {
        kvltest::writeFile(path(name), bytes);
        return path(name);
    }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
};

}  // namespace

// One object goes through several loads in a row, so the expectations also show that a load leaves
// nothing of the one before: Loaded is true after the bare "ID3" and must be false again after
// version 2.
TEST(ID3v2Load, HeaderAndResults) {
    TID3v2Tag t;
    EXPECT_EQ(load(t, "MP3 data"), 65535);
    EXPECT_EQ(t.FrameCount, 0);
    EXPECT_FALSE(t.Loaded);

    EXPECT_EQ(load(t, "ID3"), 0);
    EXPECT_EQ(t.MajorVersion, 3);
    EXPECT_TRUE(t.Loaded);

    // 2 and 5 lie just outside the supported versions 3 and 4. The number read is kept although no
    // frame is, and a later save is refused because of it.
    for (uint8_t major : {2, 5}) {
        EXPECT_EQ(load(t, tag(major, 0, frame3("TIT2", hex("0041")))), 7);
        EXPECT_EQ(t.MajorVersion, major);
        EXPECT_EQ(t.FrameCount, 0);
        EXPECT_FALSE(t.Loaded);
    }

    // 0xB0 is 1011 0000: bit 7 is unsynchronisation, bit 5 experimental, bit 4 the footer. Bit 6,
    // the extended header, is clear.
    ASSERT_EQ(load(t, tag(4, 0xB0, {})), 0);
    EXPECT_EQ(t.MajorVersion, 4);
    EXPECT_TRUE(t.Unsynchronised);
    EXPECT_TRUE(t.Experimental);
    EXPECT_TRUE(t.FooterPresent);
    EXPECT_FALSE(t.ExtendedHeader);
}

TEST(ID3v2Load, NewTagIsAnEmptyVersionThreeTag) {
    TID3v2Tag t;
    EXPECT_EQ(t.MajorVersion, 3);
    EXPECT_EQ(t.FrameCount, 0);
    EXPECT_EQ(t.PaddingToWrite, 4096u);
    // FrameCount is a member beside the Frames list, so Clear has to reset both or index checks
    // against the count would go wrong.
    t.AddFrame("TIT2");
    t.Clear();
    EXPECT_EQ(t.FrameCount, 0);
    EXPECT_TRUE(t.Frames.empty());
}

TEST(ID3v2Load, FrameLoopStopsAtTheTagsEnd) {
    // Bytes behind the tag that look like frames are audio, not frames.
    const QByteArray body = frame3("TIT2", hex("0041"));
    TID3v2Tag t;
    ASSERT_EQ(load(t, tag(3, 0, body) + frame3("TPE1", hex("0042"))), 0);
    EXPECT_EQ(t.FrameCount, 1);

    // Without padding, audio right behind the frames ends the loop.
    ASSERT_EQ(load(t, tag(3, 0, body + Audio.left(8), body.size() + 8)), 0);
    // Neither FF FB 90 64 nor the following "uuuu" is an identifier made of capitals and digits.
    EXPECT_EQ(t.FrameCount, 1);

    // A frame claiming more than the tag holds gets only what remains.
    const QByteArray huge = QByteArray("TALB") + be32(0x7FFFFFF0) + hex("0000") + "xyz";
    // The frame claims about 2 GB while 3 data bytes are left in the tag. Audio follows directly,
    // so a limit taken from the stream's end instead of the tag's would pull audio into the frame.
    ASSERT_EQ(load(t, tag(3, 0, body + huge) + Audio), 0);
    ASSERT_EQ(t.FrameCount, 2);
    EXPECT_EQ(data(t, 1), "xyz");

    // The size field may claim far more than there is.
    ASSERT_EQ(load(t, tag(4, 0, frame4("TIT2", hex("0041")), 0x0FFFFFFF)), 0);
    // 0x0FFFFFFF is 2^28 - 1, the largest value four bytes of 7 bits can hold.
    EXPECT_EQ(t.FrameCount, 1);
}

TEST(ID3v2Load, InvalidIdentifierIsTestedTwiceFourBytesApart) {
    TID3v2Tag t;
    // The first test fails on "junk", the second, four bytes on, meets TPE1, and reading continues
    // from there.
    const QByteArray body = frame3("TIT2", hex("0041")) + "junk" + frame3("TPE1", hex("0042"));
    ASSERT_EQ(load(t, tag(3, 0, body)), 0);
    ASSERT_EQ(t.FrameCount, 2);
    EXPECT_EQ(t.GetUnicodeText("TPE1"), "B");

    // With eight stray bytes both tests land on "junk", so the loop ends and TPE1 behind them is
    // not reached.
    ASSERT_EQ(
        load(t, tag(3, 0, frame3("TIT2", hex("0041")) + "junkjunk" + frame3("TPE1", hex("0042")))),
        0);
    EXPECT_EQ(t.FrameCount, 1);
}

TEST(ID3v2Load, VersionThreeUnsynchronisationCoversTheWholeBody) {
    // A JPEG cover holds FF D8 FF E0: unsynchronised, the body grows, and the frame's size counts
    // the plain bytes. The header bytes of the next frame follow right behind the plain data.
    const QByteArray jpeg = hex("ffd8ffe000104a464946ff00ffd9");
    // The fields in order: text encoding 00, the MIME type ended by 00, picture type 03, an empty
    // description that is only its 00, then the picture.
    const QByteArray apic = hex("00") + "image/jpeg" + hex("00") + hex("03") + hex("00") + jpeg;
    QByteArray body = frame3("APIC", apic) + frame3("TIT2", hex("0041"));
    // The flag 0x80 below covers the body as a whole, so it is converted after both frames are
    // joined. The frame sizes were written before that and go on counting plain bytes.
    ASSERT_TRUE(ApplyUnsynchronisationOnStream(body));
    TID3v2Tag t;
    ASSERT_EQ(load(t, tag(3, 0x80, body)), 0);
    ASSERT_EQ(t.FrameCount, 2);
    QByteArray picture, mime;
    QString description;
    // Starts at a value no picture type has, so the 3 checked below must come from the frame.
    int type = -1;
    ASSERT_TRUE(t.GetUnicodeCoverPictureStream(0, picture, mime, description, type));
    EXPECT_EQ(picture, jpeg);
    EXPECT_EQ(mime, "image/jpeg");
    EXPECT_EQ(type, 3);
    EXPECT_EQ(t.GetUnicodeText("TIT2"), "A");

    // Saved back plain: no unsynchronisation flag, sizes that match the bytes.
    const QByteArray out = save(t);
    // Byte 5 of the header holds the tag's flags; the frames begin behind its ten bytes.
    EXPECT_EQ(uint8_t(out[5]), 0);
    EXPECT_EQ(out.mid(10), frame3("APIC", apic) + frame3("TIT2", hex("0041")));
}

TEST(ID3v2Load, VersionFourUnsynchronisationIsPerFrame) {
    // Holds the pair FF E0, which looks like an audio sync and therefore gets a 00 put between its
    // bytes.
    QByteArray synced = hex("00") + hex("ffe0") + hex("41");
    ApplyUnsynchronisationOnStream(synced);
    TID3v2Tag t;
    // The tag's own flag byte is 0; only the first frame carries 0x02, the unsynchronisation bit
    // of a 2.4 frame.
    ASSERT_EQ(load(t, tag(4, 0, frame4("TXXX", synced, 0, 0x02) + frame4("TIT2", hex("0041")))), 0);
    ASSERT_EQ(t.FrameCount, 2);
    EXPECT_TRUE(t.Frames[0]->Unsynchronised);
    EXPECT_FALSE(t.Frames[1]->Unsynchronised);
    // Written back as it came: the frame keeps its own flag and its stored bytes.
    EXPECT_EQ(save(t).mid(10), frame4("TXXX", synced, 0, 0x02) + frame4("TIT2", hex("0041")));
}

TEST(ID3v2Save, StreamLayoutAndPadding) {
    TID3v2Tag t;
    t.SetUnicodeText("TIT2", "Abc");
    t.Experimental = true;
    int result = -1;
    const QByteArray out = save(t, 5, &result);
    EXPECT_EQ(result, 0);
    const QByteArray frame = frame3("TIT2", utf16Text("Abc"));
    // The size field leaves out the tag's own ten-byte header, so it is the frame plus 5 bytes of
    // padding. 0x20 is the experimental flag set above.
    EXPECT_EQ(out, QByteArray("ID3\x03\x00\x20", 6) + syncsafe(frame.size() + 5) + frame +
                       QByteArray(5, '\0'));
    EXPECT_EQ(t.PaddingSize, 5u);
    // The tag size counts every frame's header.
    EXPECT_EQ(t.CalculateTagSize(5), out.size());
    // Unlike CalculateTagSize, this sum holds the frames' data only, without the ten-byte frame
    // headers.
    EXPECT_EQ(t.CalculateTotalFramesSize(), utf16Text("Abc").size());

    // Frames with invalid identifiers are skipped and not counted.
    t.AddFrame("ab!d");
    // The frame gets data so that its identifier is the only reason left to skip it.
    t.Frames.back()->Stream = "zz";
    EXPECT_EQ(save(t, 5), out);
    EXPECT_EQ(t.CalculateTagSize(5), out.size());
}

TEST(ID3v2Save, RefusesWhatCannotBeWrittenSafely) {
    TID3v2Tag t;
    t.SetUnicodeText("TIT2", "A");
    int result = -1;

    t.MajorVersion = 2;
    EXPECT_TRUE(save(t, 0, &result).isEmpty());
    EXPECT_EQ(result, 7);

    // A tag of 2^28 bytes or more does not fit the size field.
    t.MajorVersion = 3;
    // The frame and the headers come on top of this padding, so the total passes 2^28.
    EXPECT_TRUE(save(t, (1 << 28) - 10, &result).isEmpty());
    EXPECT_EQ(result, 65535);
    // CalculateTagSize(0) already includes the tag header, so the whole tag comes to 2^28 - 11
    // bytes and is accepted. The result is built in memory and takes about 256 MB.
    EXPECT_FALSE(save(t, (1 << 28) - 11 - int(t.CalculateTagSize(0)), &result).isEmpty());
    EXPECT_EQ(result, 0);

    // Group and method bytes of a 2.4 frame have no place in a 2.3 frame header.
    TID3v2Tag v4;
    // 0x40 marks a grouped frame, and the 07 in front of the text is its group byte. Dropping it
    // silently would lose data, so the save is refused.
    ASSERT_EQ(load(v4, tag(4, 0, frame4("TIT2", hex("0041"), 0, 0x40, hex("07")))), 0);
    v4.MajorVersion = 3;
    EXPECT_TRUE(save(v4, 0, &result).isEmpty());
    EXPECT_EQ(result, 7);
    // Plain 2.4 frames convert.
    TID3v2Tag plain4;
    // 0x01 announces a data length, here 2, in front of the text. It only repeats what the frame
    // size tells, so it can be left out in version 2.3.
    ASSERT_EQ(load(plain4, tag(4, 0, frame4("TIT2", hex("0041"), 0, 0x01, syncsafe(2)))), 0);
    plain4.MajorVersion = 3;
    EXPECT_EQ(save(plain4, 0, &result).mid(10), frame3("TIT2", hex("0041")));
    EXPECT_EQ(result, 0);
}

TEST(ID3v2Save, SettersClearTheFlagsOfTheOldData) {
    // qCompress puts four bytes with the plain length in front of the zlib stream; an ID3v2 frame
    // holds the stream alone.
    const QByteArray zipped = qCompress(utf16Text("Old")).mid(4);
    TID3v2Tag t;
    ASSERT_EQ(
        load(t, tag(4, 0,
                    frame4("TIT2", zipped, 0x40, 0x4F,
                           hex("07") + hex("09") + syncsafe(uint32_t(utf16Text("Old").size()))))),
        0);
    // The old flags 0x4F are 40 group, 08 compressed, 04 encrypted, 02 unsynchronised and 01 data
    // length. All describe how the old bytes were stored, so keeping one would make readers
    // misread the new plain text. The status flag 0x40 in the first byte says nothing about the
    // data and stays.
    ASSERT_TRUE(t.SetUnicodeText("TIT2", "New"));
    const TID3v2Frame& f = *t.Frames[0];
    EXPECT_FALSE(f.Compressed || f.DataLengthIndicator || f.Unsynchronised || f.Encrypted ||
                 f.GroupingIdentity);
    EXPECT_TRUE(f.TagAlterPreservation);
    EXPECT_EQ(save(t).mid(10), frame4("TIT2", utf16Text("New"), 0x40, 0));
}

TEST(ID3v2Frames, ListUpkeep) {
    TID3v2Tag t;
    EXPECT_EQ(t.AddFrame("TIT2"), 0);
    EXPECT_EQ(t.AddFrame(TFrameID{'T', 'P', 'E', '1'}), 1);
    // AddFrame uses the first four characters, so this becomes TALB and is found under that name
    // below.
    EXPECT_EQ(t.AddFrame("TALBxyz"), 2);
    EXPECT_EQ(t.AddFrame("TIT2"), 3);
    EXPECT_EQ(t.FrameTypeCount(TFrameID{'T', 'I', 'T', '2'}), 2);
    EXPECT_EQ(t.FrameExists("TALB"), 2);
    // The lookup takes exactly four characters in the right case: shorter, longer and lower-case
    // names give -1.
    EXPECT_EQ(t.FrameExists("TIT"), -1);
    EXPECT_EQ(t.FrameExists("TIT2 "), -1);
    EXPECT_EQ(t.FrameExists("tit2"), -1);
    EXPECT_FALSE(t.DeleteFrame(-1));
    // FrameCount is one past the last index, the nearest value that must be refused.
    EXPECT_FALSE(t.DeleteFrame(t.FrameCount));
    EXPECT_EQ(t.FrameCount, 4);
    // Later frames move down by one, so the second TIT2 goes from index 3 to 2. Indexes taken
    // before a deletion are stale after it.
    EXPECT_TRUE(t.DeleteFrame(0));
    ASSERT_EQ(t.FrameCount, 3);
    EXPECT_EQ(t.Frames[0]->ID, (TFrameID{'T', 'P', 'E', '1'}));
    EXPECT_EQ(t.Frames[1]->ID, (TFrameID{'T', 'A', 'L', 'B'}));
    EXPECT_EQ(t.FrameExists("TIT2"), 2);
    t.DeleteAllFrames();
    EXPECT_EQ(t.FrameCount, 0);
    EXPECT_FALSE(TID3v2Tag::ValidFrameID(TFrameID{'T', 'i', 'T', '2'}));
    EXPECT_TRUE(TID3v2Tag::ValidFrameID(TFrameID{'X', '0', '9', 'Z'}));
}

TEST_F(ID3v2File, LoadResults) {
    TID3v2Tag t;
    EXPECT_EQ(t.LoadFromFile(path("missing.mp3")), 3);
    // A file that could not be opened leaves no name behind, while one that was read but refused
    // does.
    EXPECT_TRUE(t.FileName.isEmpty());
    const QString v2 = write(tag(2, 0, {}) + Audio, "v2.mp3");
    EXPECT_EQ(t.LoadFromFile(v2), 7);
    EXPECT_EQ(t.FileName, v2);
    // With a frame holding data, the save cannot end with result 1 or 2 for lack of content; the 7
    // comes from the version 2 kept by the load.
    t.SetUnicodeText("TIT2", "A");
    const QByteArray before = kvltest::readFile(v2);
    EXPECT_EQ(t.SaveToFile(v2), 7);
    EXPECT_EQ(kvltest::readFile(v2), before);
}

TEST_F(ID3v2File, SaveResultsThatLeaveTheFileAlone) {
    const QString file = write(Audio);
    TID3v2Tag t;
    // Result 1 stands for a tag without frames, result 2 for frames that hold no data.
    EXPECT_EQ(t.SaveToFile(file), 1);
    t.AddFrame("TIT2");
    t.AddFrame("TPE1");
    EXPECT_EQ(t.SaveToFile(file), 2);
    EXPECT_EQ(kvltest::readFile(file), Audio);
    // The refusal must come before the file is created, or an empty file would be left.
    EXPECT_EQ(t.SaveToFile(path("none.mp3")), 2);
    EXPECT_FALSE(QFileInfo::exists(path("none.mp3")));
}

TEST_F(ID3v2File, SavingChoosesInPlaceOrRewrite) {
    struct Case {
        const char* name;
        QByteArray oldFile;
        QString title;
        bool inPlace;
        qint64 padding;  // of the new tag
    };
    const QByteArray titleFrame = frame3("TIT2", utf16Text("Same"));
    const QByteArray big = tag(3, 0, titleFrame + frame3("APIC", QByteArray(500, 'p')));
    // How the paddings come about: dropping APIC frees its 10 header and 500 data bytes, so 510
    // become padding. "Longer title" has 8 characters more than "Same", which is 16 bytes in
    // UTF-16, so 84 of 100 padding bytes remain. The footer gives its own 10 bytes.
    const Case cases[] = {
        {"no tag: rewritten with 4096 bytes of padding", Audio, "Same", false, 4096},
        {"same size: in place without padding", tag(3, 0, titleFrame) + Audio, "Same", true, 0},
        {"smaller: in place, the difference as padding", big + Audio, "Same", true,
         big.size() - 10 - titleFrame.size()},
        {"larger than the old tag: rewritten", tag(3, 0, titleFrame) + Audio, "Longer title", false,
         4096},
        {"fits the old padding: in place", tag(3, 0, titleFrame + QByteArray(100, '\0')) + Audio,
         "Longer title", true, 100 - 16},
        // The 2.4 footer is part of the old tag's room.
        {"2.4 with footer: in place over the footer",
         tag(4, 0x10, frame4("TIT2", utf16Text("Same"))) + "3DI" + QByteArray(7, '\0') + Audio,
         "Same", true, 10},
        // A size field reaching past the file's end claims no audio.
        {"size field past the end", tag(3, 0, titleFrame, 100000), "Same", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = write(c.oldFile);
        const QByteArray audioBefore = afterTag(c.oldFile);
        TID3v2Tag t;
        // The result is not checked because the first case has no tag to load.
        t.LoadFromFile(file);
        // Without an APIC frame FrameExists gives -1, which DeleteFrame refuses, so no case needs
        // a check of its own.
        t.DeleteFrame(t.FrameExists("APIC"));
        // Turns the 2.4 case into a 2.3 save; for the others it changes nothing.
        t.MajorVersion = 3;
        t.SetUnicodeText("TIT2", c.title);
        ASSERT_EQ(t.SaveToFile(file), 0);
        const QByteArray after = kvltest::readFile(file);
        EXPECT_EQ(t.PaddingSize, uint32_t(c.padding));
        if (c.inPlace) {
            EXPECT_EQ(after.size(), c.oldFile.size());
        }
        // Comparing hashes keeps a failure message short where the audio itself would print 3007
        // bytes.
        EXPECT_EQ(sha1(afterTag(after)), sha1(audioBefore));
        TID3v2Tag back;
        ASSERT_EQ(back.LoadFromFile(file), 0);
        EXPECT_EQ(back.GetUnicodeText("TIT2"), c.title);
        EXPECT_EQ(files(), QStringList{"song.mp3"});
    }
}

TEST_F(ID3v2File, SaveToANewPathCreatesTagAndPadding) {
    TID3v2Tag t;
    t.SetUnicodeText("TIT2", "A");
    ASSERT_EQ(t.SaveToFile(path("new.mp3")), 0);
    const QByteArray bytes = kvltest::readFile(path("new.mp3"));
    EXPECT_EQ(bytes.size(), t.CalculateTagSize(4096));
    // The tag reaches exactly to the end of the file, so nothing was written behind the padding.
    EXPECT_EQ(tagExtent(bytes), bytes.size());
}

TEST_F(ID3v2File, RewriteKeepsModeAndLeavesNoTemporaryFile) {
    const QString file = write(Audio);
    QFile::setPermissions(
        file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    // A file that happens to have the old fixed temporary names is not touched.
    write("keep me", "song.mp3.tmp");
    write("keep me too", "song.tmp");
    TID3v2Tag t;
    t.SetUnicodeText("TIT2", "A");
    ASSERT_EQ(t.SaveToFile(file), 0);
    // The mask keeps Qt's owner, group and other bits and leaves out 0x0700, the rights of the
    // current user, which depend on who runs the test.
    EXPECT_EQ(QFileInfo(file).permissions() & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    EXPECT_EQ(kvltest::readFile(path("song.mp3.tmp")), "keep me");
    // Removing the tag moves the audio to the front, so the mode is checked a second time.
    ASSERT_EQ(ID3v2RemoveTag(file), 0);
    EXPECT_EQ(kvltest::readFile(file), Audio);
    EXPECT_EQ(QFileInfo(file).permissions() & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    EXPECT_EQ(kvltest::readFile(path("song.tmp")), "keep me too");
    EXPECT_EQ(files(), (QStringList{"song.mp3", "song.mp3.tmp", "song.tmp"}));
}

TEST_F(ID3v2File, FailedRewriteKeepsTheOriginal) {
    // A name of the longest length the file system allows leaves no room for a temporary name
    // beside it, so the rewrite fails before the original is replaced.
    const QByteArray original = tag(3, 0, frame3("TIT2", utf16Text("A"))) + Audio;
    const QString file = write(original, QString(250, 'n') + ".mp3");
    // The helper's write is unchecked, so this makes sure the long name was accepted; otherwise
    // the failures below would prove nothing.
    ASSERT_EQ(kvltest::readFile(file), original);
    TID3v2Tag t;
    ASSERT_EQ(t.LoadFromFile(file), 0);
    // The old tag has no padding, so the longer title cannot be saved in place.
    t.SetUnicodeText("TIT2", "A much longer title that forces a rewrite");
    EXPECT_NE(t.SaveToFile(file), 0);
    EXPECT_NE(ID3v2RemoveTag(file), 0);
    EXPECT_EQ(kvltest::readFile(file), original);
    EXPECT_EQ(files().size(), 1);
}

TEST_F(ID3v2File, RemoveTag) {
    EXPECT_EQ(ID3v2RemoveTag(path("missing.mp3")), 65535);
    const QString plain = write(Audio, "plain.mp3");
    // Result 1 means there was no tag to remove, unlike 65535 for the missing file above.
    EXPECT_EQ(ID3v2RemoveTag(plain), 1);
    EXPECT_EQ(kvltest::readFile(plain), Audio);

    struct Case {
        const char* name;
        QByteArray file;
        QByteArray left;
    };
    // Padding and footer belong to the tag and go with it. A file that is only a tag ends up
    // empty.
    const Case cases[] = {
        {"2.3 tag", tag(3, 0, frame3("TIT2", hex("0041")) + QByteArray(50, '\0')) + Audio, Audio},
        {"2.4 tag with footer",
         tag(4, 0x10, frame4("TIT2", hex("0041"))) + "3DI" + QByteArray(7, '\0') + Audio, Audio},
        {"tag alone", tag(3, 0, frame3("TIT2", hex("0041"))), {}},
    };
    for (const Case& c : cases) {
        const QString file = write(c.file);
        EXPECT_EQ(ID3v2RemoveTag(file), 0) << c.name;
        EXPECT_EQ(kvltest::readFile(file), c.left) << c.name;
    }
}
