/*
 * Runs the tag code on a freshly encoded FLAC file and uses the command-line tools as the
 * independent judge of what is on disk. The fixture makes a tone without tags; a test then plants
 * comments with metaflac and reads them with Flac, or writes with Flac and reads them back with
 * metaflac. Decoded samples taken before and after a write show that the audio did not change.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "player/tags/Flac.h"
#include "tests/support/TestSupport.h"

using namespace kvl;

namespace {

class FlacFile : public ::testing::Test {
protected:
    // A skip or a fatal failure in here keeps the test body from running, so the tests can rely on
    // the tools and the file being there.
    void SetUp() override {
        for (const char* tool : {"ffmpeg", "metaflac", "flac"})
            if (!kvltest::haveProgram(tool)) GTEST_SKIP() << tool << " is missing";
        path = dir.filePath("song.flac");
        ASSERT_TRUE(kvltest::makeTone(path, 3.0, 440, {"-c:a", "flac", "-sample_fmt", "s16"}));
        // The encoder may leave comments of its own, which would upset the exact lists compared
        // later. This drops the comments but keeps the block with its vendor string.
        metaflac({"--remove-all-tags"});
    }

    // The file name goes last, after the options. A failing call fails the test and shows what the
    // tool printed.
    QByteArray metaflac(QStringList args) {
        QByteArray out;
        args.append(path);
        EXPECT_EQ(kvltest::run("metaflac", args, &out), 0) << out.toStdString();
        return out;
    }
    // One NAME=value per line in file order, so comparing lists also checks the order and finds
    // duplicates.
    QStringList exportedTags() {
        return QString::fromUtf8(metaflac({"--export-tags-to=-"})).split('\n', Qt::SkipEmptyParts);
    }
    // Headerless samples, so only the sound is compared and not the metadata around it. The exit
    // status is not looked at; a caller has to check that the result is not empty, or two failed
    // decodes would compare equal.
    QByteArray decodedAudio() {
        QByteArray pcm;
        kvltest::run(
            "flac",
            {"-d", "-s", "-c", "--force-raw-format", "--endian=little", "--sign=signed", path},
            &pcm);
        return pcm;
    }

    QTemporaryDir dir;
    QString path;
};

}  // namespace

TEST_F(FlacFile, ReadsCommentsWithTheLastOfANameWinningAndTheStreamInfo) {
    // The two artist comments differ in case only, so names must match without regard to case.
    // Title=T=1 must be split at its first equals sign, leaving T=1 as the value.
    metaflac({"--set-tag=artist=Some Band", "--set-tag=ARTIST=Other", "--set-tag=Title=T=1",
              "--set-tag=ALBUM=Al", "--set-tag=date=2011", "--set-tag=GENRE=Jazz",
              "--set-tag=tracknumber=9", "--set-tag=COMMENT=fine", "--set-tag=COMPOSER=skip"});
    Flac flac;
    EXPECT_EQ(flac.Read(path), kvltest::readFile(path).size());
    EXPECT_EQ(flac.Tags.Artist, "Other");
    EXPECT_EQ(flac.Tags.Title, "T=1");
    EXPECT_EQ(flac.Tags.Album, "Al");
    EXPECT_EQ(flac.Tags.Date, "2011");
    EXPECT_EQ(flac.Tags.Genre, "Jazz");
    EXPECT_EQ(flac.Tags.TrackNumber, "9");
    EXPECT_EQ(flac.Tags.Comment, "fine");
    EXPECT_EQ(flac.SampleRate, 44100);
    EXPECT_EQ(flac.Channels, 2);
    EXPECT_EQ(flac.BitsPerSample, 16);
    EXPECT_EQ(flac.Length, 3);
}

TEST_F(FlacFile, WriteTagReplacesEveryCommentOfTheNameAndLeavesTheAudioAlone) {
    metaflac({"--set-tag=title=Old", "--set-tag=ARTIST=One", "--set-tag=artist=Two"});
    const QByteArray audio = decodedAudio();
    ASSERT_FALSE(audio.isEmpty());

    const QString accented = QString::fromUtf8("Café Ñandú 東京");
    Flac writer;
    // The second round meets the comments written by the first; if a write added instead of
    // replacing, six would be left, not three.
    for (int round = 0; round < 2; ++round) {
        writer.WriteTag(path, "TITLE", "New");
        writer.WriteTag(path, "ARTIST", accented);
        writer.WriteTag(path, "GENRE", "Pop");
    }
    EXPECT_EQ(exportedTags(), QStringList({"TITLE=New", "ARTIST=" + accented, "GENRE=Pop"}));
    Flac reader;
    reader.ReadTags(path);
    EXPECT_EQ(reader.Tags.Artist, accented);
    EXPECT_EQ(decodedAudio(), audio);
    QByteArray test;
    // Decodes the whole file and checks it against the checksum stored in the stream.
    EXPECT_EQ(kvltest::run("flac", {"-t", "-s", path}, &test), 0) << test.toStdString();
}

TEST_F(FlacFile, WriteTagMakesACommentBlockWhenThereIsNone) {
    metaflac({"--remove", "--block-type=VORBIS_COMMENT"});
    // Makes sure the block is really gone, or the write below would merely fill an existing one.
    ASSERT_TRUE(metaflac({"--list", "--block-type=VORBIS_COMMENT"}).isEmpty());
    Flac().WriteTag(path, "TITLE", "Only");
    EXPECT_EQ(metaflac({"--show-vendor-tag"}).trimmed(), "KLVL");
    EXPECT_EQ(exportedTags(), QStringList({"TITLE=Only"}));
}

TEST_F(FlacFile, FilesWithoutTheMarkerAreNeitherReadNorWritten) {
    // An ID3v2 tag in front of the stream: libFLAC would find the stream, the tag code does not.
    QByteArray bytes = kvltest::readFile(path);
    metaflac({"--set-tag=TITLE=Hidden"});
    // A ten-byte tag header whose last byte gives a body of 10, then that body as zeros: the FLAC
    // marker moves to offset 20. The explicit length is needed because the literal contains zero
    // bytes.
    bytes = QByteArray("ID3\x03\x00\x00\x00\x00\x00\x0A", 10) + QByteArray(10, '\0') +
            kvltest::readFile(path);
    ASSERT_TRUE(kvltest::writeFile(path, bytes));
    Flac flac;
    flac.ReadTags(path);
    EXPECT_EQ(flac.Tags.Title, "");
    flac.WriteTag(path, "TITLE", "Changed");
    EXPECT_EQ(kvltest::readFile(path), bytes);
    flac.ReadStreamInfo(path);
    EXPECT_EQ(flac.SampleRate, 44100);
    // Read combines both: it still returns the file size and the stream info when the tags were
    // passed over.
    Flac once;
    EXPECT_EQ(once.Read(path), bytes.size());
    EXPECT_EQ(once.Tags.Title, "");
    EXPECT_EQ(once.Length, 3);

    const QString junk = dir.filePath("junk.flac");
    // The marker is right, but three bytes are too few for the four-byte header of a metadata
    // block.
    ASSERT_TRUE(kvltest::writeFile(junk, "fLaC" + QByteArray(3, '\x7F')));
    Flac broken;
    broken.ReadTags(junk);
    broken.ReadStreamInfo(junk);
    broken.WriteTag(junk, "TITLE", "x");
    EXPECT_EQ(broken.Tags.Title, "");
    EXPECT_EQ(broken.Length, 0);
    EXPECT_EQ(kvltest::readFile(junk), "fLaC" + QByteArray(3, '\x7F'));

    Flac missing;
    missing.ReadTags(dir.filePath("none.flac"));
    missing.ReadStreamInfo(dir.filePath("none.flac"));
    EXPECT_EQ(missing.SampleRate, 0);
    EXPECT_EQ(missing.Read(dir.filePath("none.flac")), -1);
}
