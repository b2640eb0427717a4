// The faults a literal reading of the tag rules would have, one row each: every row builds the
// bytes that would go wrong and checks the sound behaviour, mostly on a file with audio behind its
// tag, whose bytes must survive every save.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "TestSupport.h"
#include "ID3v2Fixtures.h"

using namespace id3test;

namespace {

// Behind the MPEG-like sync bytes sits a complete 2.3 frame header: "TPE1", a size of 4, two zero
// flag bytes and then the four data bytes "junk". A frame loop that ran on into the audio could
// take it for a real frame, and comparing these bytes after a save shows whether audio was lost,
// moved or overwritten.
const QByteArray Audio = QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(2000, 'a') + "TPE1" +
                         be32(4) + QByteArray(2, '\0') + "junk" + QByteArray(100, 'z');

// One row of the table. `check` returns void because the ASSERT macros leave their function with a
// plain return; a failed ASSERT thus ends its own row and the loop goes on with the next.
struct Fault {
    int number;
    const char* what;
    std::function<void(const QString& folder)> check;
};

// Writes the bytes as a new file in the row's folder and hands back the full path, so that
// loading, saving and reading back all use the same file.
QString put(const QString& folder, const QByteArray& bytes, const QString& name = "f.mp3") {
    const QString path = QDir(folder).filePath(name);
    kvltest::writeFile(path, bytes);
    return path;
}

const Fault Faults[] = {
    {1, "the tag size counts every frame's header",
     [](const QString& folder) {
         // Two data bytes more fit the old 8 bytes of padding; the new frame's header does not.
         const QString f =
             put(folder, tag(3, 0, frame3("TIT2", hex("0041")) + QByteArray(8, '\0')) + Audio);
         TID3v2Tag t;
         ASSERT_EQ(t.LoadFromFile(f), 0);
         t.Frames.push_back(std::make_unique<TID3v2Frame>());
         // The frame is pushed into the vector by hand, so the separate count has to be raised by
         // hand as well.
         t.FrameCount = 2;
         t.Frames[1]->ID = TFrameID{'T', 'P', 'E', '1'};
         t.Frames[1]->Stream = hex("0042");
         // The tag header takes 10 bytes and each frame 10 of header plus 2 of data, 34 in all.
         // The old tag has 10 + 12 + 8 = 30, so an in-place save would run 4 bytes into the audio.
         EXPECT_EQ(t.CalculateTagSize(0), 10 + 12 + 12);
         ASSERT_EQ(t.SaveToFile(f), 0);
         EXPECT_EQ(afterTag(kvltest::readFile(f)), Audio);
     }},
    {2, "2.3 unsynchronisation is taken off the whole body; tags are written without it",
     [](const QString& folder) {
         // FF E0 and FF 00 are the pairs the scheme breaks up, so the encoded body is 2 bytes
         // longer than the frames' sizes say. The scheme must come off before the frames are
         // parsed: taken frame by frame with the stored sizes, TIT2 would be looked for 2 bytes
         // too early.
         const QByteArray jpeg = hex("ffd8ffe0ff00ffd9");
         const QByteArray apic = hex("00") + "image/jpeg" + hex("0003") + hex("00") + jpeg;
         QByteArray body = frame3("APIC", apic) + frame3("TIT2", hex("0041"));
         ApplyUnsynchronisationOnStream(body);
         const QString f = put(folder, tag(3, 0x80, body + QByteArray(40, '\0')) + Audio);
         TID3v2Tag t;
         ASSERT_EQ(t.LoadFromFile(f), 0);
         ASSERT_EQ(t.FrameCount, 2);
         EXPECT_EQ(t.GetUnicodeText("TIT2"), "A");
         ASSERT_EQ(t.SaveToFile(f), 0);
         const QByteArray saved = kvltest::readFile(f);
         // Byte 5 of the header holds the tag flags. Zero means the unsynchronisation bit 0x80 is
         // gone, which has to go together with the plain frames checked next.
         EXPECT_EQ(uint8_t(saved[5]), 0);
         EXPECT_TRUE(saved.mid(10).startsWith(frame3("APIC", apic) + frame3("TIT2", hex("0041"))));
         EXPECT_EQ(afterTag(saved), Audio);
     }},
    {3, "getters decode first, so saving other fields keeps a compressed or unsynchronised text",
     [](const QString& folder) {
         // In UTF-16LE both the mark FF FE and the letter FF 00 hold pairs the scheme changes, so
         // reading this text without undoing it cannot give the right string.
         QByteArray synced = utf16Text(QStringLiteral("\u00ff\u00e0"));
         ApplyUnsynchronisationOnStream(synced);
         // qCompress puts a four-byte length before the zlib data, and mid(4) cuts it off. The
         // frame carries the length in its data length indicator instead: 11 = 3 for encoding and
         // mark, 6 for "Zip", 2 for the zero unit.
         const QByteArray zipped = qCompress(utf16Text("Zip")).mid(4);
         const QString f = put(folder, tag(4, 0,
                                           frame4("TIT2", synced, 0, 0x02) +
                                               frame4("TALB", zipped, 0, 0x09, syncsafe(11))) +
                                           Audio);
         TID3v2Tag t;
         ASSERT_EQ(t.LoadFromFile(f), 0);
         // What an editor does: read every field, write every field back, save.
         const QString title = t.GetUnicodeText("TIT2"), album = t.GetUnicodeText("TALB");
         EXPECT_EQ(title, QStringLiteral("\u00ff\u00e0"));
         EXPECT_EQ(album, "Zip");
         t.SetUnicodeText("TIT2", title);
         t.SetUnicodeText("TALB", album);
         t.SetUnicodeText("TPE1", "Artist");
         ASSERT_EQ(t.SaveToFile(f), 0);
         TID3v2Tag back;
         ASSERT_EQ(back.LoadFromFile(f), 0);
         EXPECT_EQ(back.GetUnicodeText("TIT2"), QStringLiteral("\u00ff\u00e0"));
         EXPECT_EQ(back.GetUnicodeText("TALB"), "Zip");
         EXPECT_EQ(afterTag(kvltest::readFile(f)), Audio);
     }},
    {4, "a setter clears the flags that described the old data",
     [](const QString& folder) {
         const QByteArray zipped = qCompress(utf16Text("Old")).mid(4);
         const QString f =
             put(folder, tag(4, 0, frame4("TIT2", zipped, 0, 0x09, syncsafe(11))) + Audio);
         TID3v2Tag t;
         ASSERT_EQ(t.LoadFromFile(f), 0);
         t.SetUnicodeText("TIT2", "New");
         ASSERT_EQ(t.SaveToFile(f), 0);
         TID3v2Tag back;
         ASSERT_EQ(back.LoadFromFile(f), 0);
         // Flags 0x09 mean compressed (0x08) with a data length indicator (0x01). Left on the new
         // plain text, they would make the next load take its first four bytes for a length and
         // the rest for zlib data.
         EXPECT_EQ(back.Frames[0]->Flags, 0);
         EXPECT_EQ(back.GetUnicodeText("TIT2"), "New");
     }},
    {5, "the frame loop ends at the tag's end and allocates only what remains",
     [](const QString& folder) {
         // TALB claims 0xFFFFFFF0 bytes where two are left in the tag. The frame is kept with just
         // "xy", and its size is used neither for an allocation nor to read on into the audio.
         const QByteArray body = frame3("TIT2", hex("0041")) + QByteArray("TALB") +
                                 be32(0xFFFFFFF0) + hex("0000") + "xy";
         const QString f = put(folder, tag(3, 0, body) + Audio);
         TID3v2Tag t;
         ASSERT_EQ(t.LoadFromFile(f), 0);
         ASSERT_EQ(t.FrameCount, 2);  // the TPE1 look-alike in the audio is not a frame
         EXPECT_EQ(data(t, 1), "xy");
         t.SetUnicodeText("TIT2", "B");
         ASSERT_EQ(t.SaveToFile(f), 0);
         EXPECT_EQ(afterTag(kvltest::readFile(f)), Audio);
     }},
    {6, "a 2.4 footer is part of the old tag's room",
     [](const QString& folder) {
         // The size field counts the 32 bytes of body and not the 10 of footer, so the audio
         // starts at 10 + 32 + 10 = 52.
         const QString f =
             put(folder, tag(4, 0x10, frame4("TIT2", hex("0041")) + QByteArray(20, '\0')) +
                             "3DI\x04" + QByteArray(6, '\0') + Audio);
         TID3v2Tag t;
         ASSERT_EQ(t.LoadFromFile(f), 0);
         t.SetUnicodeText("TIT2", "B");
         ASSERT_EQ(t.SaveToFile(f), 0);
         const QByteArray saved = kvltest::readFile(f);
         EXPECT_EQ(afterTag(saved), Audio);
         EXPECT_EQ(saved.size(), 10 + 12 + 20 + 10 + Audio.size());  // the same size as before
         ASSERT_EQ(ID3v2RemoveTag(f), 0);
         EXPECT_EQ(kvltest::readFile(f), Audio);
     }},
    {7, "removing a tag goes through a unique temporary file and keeps the mode",
     [](const QString& folder) {
         const QString f = put(folder, tag(3, 0, frame3("TIT2", hex("0041"))) + Audio, "song.mp3");
         // The neighbour bears the name that swapping the suffix of song.mp3 for .tmp would give.
         // A fixed temporary name of that kind would overwrite it.
         put(folder, "someone else's", "song.tmp");
         QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
         ASSERT_EQ(ID3v2RemoveTag(f), 0);
         EXPECT_EQ(kvltest::readFile(f), Audio);
         // The mask takes the owner, group and other bits and leaves out 0x0700, Qt's bits for the
         // current user, which would repeat the owner's here.
         EXPECT_EQ(QFileInfo(f).permissions() & 0x7077,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner);
         EXPECT_EQ(kvltest::readFile(QDir(folder).filePath("song.tmp")), "someone else's");
         // Two files, the song and its neighbour: no temporary file stays behind.
         EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
     }},
    {8, "a tag of 2^28 bytes or more is refused",
     [](const QString& folder) {
         const QString f = put(folder, Audio);
         TID3v2Tag t;
         t.SetUnicodeText("TIT2", "A");
         // Four syncsafe bytes hold 28 bits, at most 0x0FFFFFFF. This padding alone is one more
         // than that, so the size could not be written and the save must fail before it touches
         // the file.
         t.PaddingToWrite = 1u << 28;
         EXPECT_EQ(t.SaveToFile(f), 65535);
         EXPECT_EQ(kvltest::readFile(f), Audio);
         EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
     }},
    {9, "a 2.4 tag with group or method bytes is not saved as 2.3",
     [](const QString& folder) {
         // Flags 0x44 are grouping (0x40) and encryption (0x04), and the extra bytes 07 and 09 are
         // the group and the method.
         const QByteArray original =
             tag(4, 0, frame4("TIT2", hex("0041"), 0, 0x44, hex("0709")) + QByteArray(50, '\0')) +
             Audio;
         const QString f = put(folder, original);
         TID3v2Tag t;
         ASSERT_EQ(t.LoadFromFile(f), 0);
         // Setting the version by hand asks the next save for a 2.3 tag. The save answers 7 and
         // the file stays byte for byte as it was, including the frame added in memory.
         t.MajorVersion = 3;
         t.SetUnicodeText("TPE1", "B");
         EXPECT_EQ(t.SaveToFile(f), 7);
         EXPECT_EQ(kvltest::readFile(f), original);
     }},
    {10, "the 2.4 extended header is skipped by its size field",
     [](const QString& folder) {
         // The size 10 counts the whole header: 4 for itself, 1 for the number of flag bytes, 1
         // for the flags and 4 of data. No flag announces the data, so a reader going by the flags
         // would start the frames 4 bytes too early.
         const QByteArray ext = syncsafe(10) + hex("0100") + hex("01020304");
         const QString f = put(folder, tag(4, 0x40, ext + frame4("TIT2", hex("0041"))) + Audio);
         TID3v2Tag t;
         ASSERT_EQ(t.LoadFromFile(f), 0);
         ASSERT_EQ(t.FrameCount, 1);
         EXPECT_EQ(t.GetUnicodeText("TIT2"), "A");
     }},
    {11, "the picture getter empties its target first",
     [](const QString&) {
         TID3v2Tag t;
         t.SetUnicodeCoverPictureFromStream("APIC", "", "tiny", "image/png", 3);
         // The target starts longer than the picture, so bytes left over from it would show behind
         // "tiny".
         QByteArray picture(64, 'x'), mime;
         QString description;
         int type = 0;
         ASSERT_TRUE(t.GetUnicodeCoverPictureStream("APIC", picture, mime, description, type));
         EXPECT_EQ(picture, "tiny");
     }},
};

}  // namespace

// Runs the rows in order, and the trace puts a row's number and text into the message of a failure
// inside it.
TEST(ID3v2Faults, EachFaultIsMended) {
    for (const Fault& fault : Faults) {
        SCOPED_TRACE(
            QStringLiteral("fault %1: %2").arg(fault.number).arg(fault.what).toStdString());
        // A fresh folder for each row: several rows use the same file name, and rows 7 and 8 count
        // the files they find.
        QTemporaryDir folder;
        fault.check(folder.path());
    }
}
