/*
 * Checks Wavpack against the WavPack command line tools, so that reading and writing are not
 * judged by the same code alone. The fixture encodes a fresh ten-second tone for each test, and
 * wvtag then either writes the tags that Wavpack must read or reads back what Wavpack wrote. Other
 * tests append a tag by hand, encode a DSD file or damage a file on purpose. Where a test writes
 * through Wavpack and reads the result back, the writing object is gone before the file is opened
 * again.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "TagFixtures.h"
#include "player/tags/Wavpack.h"
#include "tests/support/TestSupport.h"

using namespace kvl;
using tagfixtures::le32;
using tagfixtures::le64;

namespace {

// A DSF file of the given length: 2.8224 MHz stereo, 4096-byte blocks of the DSD idle pattern.
QByteArray dsfFile(int seconds) {
    // Samples are counted per channel, one bit each.
    const quint64 samples = 2822400ull * quint64(seconds);
    // Bytes per channel, rounded up to whole blocks: two seconds are 5644800 samples or 705600
    // bytes, which need 173 blocks. Each channel has its own blocks, hence the factor 2 below.
    const quint64 blocks = (samples / 8 + 4095) / 4096;
    const QByteArray data(qsizetype(blocks * 4096 * 2), '\x69');
    // The chunk's size of 52 counts its own 12-byte head as well as the 40 bytes of fields.
    const QByteArray fmt = "fmt " + le64(52) + le32(1) + le32(0) + le32(2) + le32(2) +
                           le32(2822400) + le32(1) + le64(samples) + le32(4096) + le32(0);
    // The whole file is the 28-byte DSD chunk, the fmt chunk, the 12-byte head of the data chunk
    // and the data.
    const quint64 total = 28 + quint64(fmt.size()) + 12 + quint64(data.size());
    return "DSD " + le64(28) + le64(total) + le64(0) + fmt + "data" + le64(12 + data.size()) + data;
}

class WavpackFile : public ::testing::Test {
protected:
    // A skip or a failed assertion here ends the set-up, and the test body does not run.
    void SetUp() override {
        for (const char* tool : {"ffmpeg", "wavpack", "wvtag"})
            if (!kvltest::haveProgram(tool)) GTEST_SKIP() << tool << " is missing";
        const QString wav = dir.filePath("tone.wav");
        ASSERT_TRUE(kvltest::makeTone(wav, 10.0, 440, {"-c:a", "pcm_s16le"}));
        path = dir.filePath("song.wv");
        ASSERT_EQ(kvltest::run("wavpack", {"-q", "-y", wav, "-o", path}), 0);
    }

    QByteArray wvtag(const QStringList& args) {
        QByteArray out;
        EXPECT_EQ(kvltest::run("wvtag", QStringList{"-q", "-y"} + args + QStringList{path}, &out),
                  0)
            << out.toStdString();
        return out;
    }
    // The exact value of an item as wvtag extracts it.
    QString item(const QString& name) {
        // The exit code is not checked here, so a missing item shows up in the caller's
        // comparison.
        QByteArray out;
        kvltest::run("wvtag", {"-q", "-x", name, path}, &out);
        return QString::fromUtf8(out);
    }

    QTemporaryDir dir;
    QString path;
};

}  // namespace

TEST_F(WavpackFile, ReadsTheStreamProperties) {
    Wavpack wv;
    wv.ReadStreamInfo(path);
    EXPECT_EQ(wv.SampleRate, 44100);
    EXPECT_EQ(wv.Channels, 2);
    EXPECT_EQ(wv.BitsPerSample, 16);
    // 10 s at 44100 samples per second.
    EXPECT_EQ(wv.NumSamples, 441000);
    EXPECT_EQ(wv.Length, 10);
    // The expected rate is the file's bits over ten seconds, 0.8 times its size. The margin of
    // 0.05 times the size is about 6 percent of that.
    EXPECT_NEAR(wv.Bitrate, QFileInfo(path).size() * 8 / 10.0, QFileInfo(path).size() * 0.05);
    EXPECT_NE(wv.Context, nullptr);
}

TEST_F(WavpackFile, ReadsLongItemsWhole) {
    const QString longComment = QString("0123456789").repeated(100);
    wvtag({"-w", "Title=Tïtle", "-w", "Artist=Art", "-w", "Album=Alb", "-w", "Year=1990", "-w",
           "Track=2/9", "-w", "Genre=Ska", "-w", "Comment=" + longComment});
    Wavpack wv;
    wv.ReadTags(path);
    EXPECT_EQ(wv.Tags.Title, QString::fromUtf8("Tïtle"));
    EXPECT_EQ(wv.Tags.Artist, "Art");
    EXPECT_EQ(wv.Tags.Album, "Alb");
    EXPECT_EQ(wv.Tags.Year, "1990");
    EXPECT_EQ(wv.Tags.Track, "2/9");
    EXPECT_EQ(wv.Tags.Genre, "Ska");
    EXPECT_EQ(wv.Tags.Comment, longComment);
}

TEST_F(WavpackFile, WriteTagItemWritesEachItemOnceAndLeavesTheAudioAlone) {
    // Taken before any tag exists. An APEv2 tag goes at the end of the file, so these bytes must
    // still be its beginning after the writes.
    const QByteArray audio = kvltest::readFile(path);
    const QString accented = QString::fromUtf8("Ünïcödé 東京");
    {
        Wavpack wv;
        // The second round has to replace what the first wrote; if items were added instead, the
        // count of listed names below would be 2.
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < 9; ++i)
                wv.WriteTagItem(path, i,
                                QString("%1 %2").arg(Wavpack::ItemNames[size_t(i)]).arg(round));
        wv.WriteTagItem(path, 1, accented);
        // The valid indexes are 0 to 8, so 9 and -1 are the nearest ones outside and must be
        // ignored.
        wv.WriteTagItem(path, 9, "ignored");
        wv.WriteTagItem(path, -1, "ignored");
    }
    EXPECT_EQ(item("Artist"), accented);
    EXPECT_EQ(item("Disc"), "Disc 1");
    for (const char* name : Wavpack::ItemNames) {
        if (QByteArray(name) != "Artist") {
            EXPECT_EQ(item(name), QString("%1 1").arg(name)) << name;
        }
        // The leading newline ties the name to the start of a line, so the same word inside a
        // longer name is not counted.
        EXPECT_EQ(QString::fromUtf8(wvtag({"-l"})).count(QString("\n%1:").arg(name)), 1) << name;
    }
    EXPECT_EQ(kvltest::readFile(path).left(audio.size()), audio);
    QByteArray verify;
    EXPECT_EQ(kvltest::run("wvunpack", {"-q", "-v", path}, &verify), 0) << verify.toStdString();

    Wavpack reader;
    reader.ReadTags(path);
    EXPECT_EQ(reader.Tags.Artist, accented);
    EXPECT_EQ(reader.Tags.Genre, "Genre 1");
}

TEST_F(WavpackFile, AnItemOfSeveralValuesGivesItsFirst) {
    // APEv2 separates the values of one item with zero bytes; the entry shows the first.
    QByteArray file = kvltest::readFile(path);
    // The length of 10 keeps the part after the zero byte, which a plain literal would lose.
    file += tagfixtures::apeTag({{"Artist", QByteArray("piman\0jzig", 10)}, {"Title", "One"}});
    ASSERT_TRUE(kvltest::writeFile(path, file));
    Wavpack wv;
    wv.ReadTags(path);
    EXPECT_EQ(wv.Tags.Artist, "piman");
    EXPECT_EQ(wv.Tags.Title, "One");
}

TEST_F(WavpackFile, DsdFilesReadAsPcm) {
    const QString dsf = dir.filePath("tone.dsf");
    ASSERT_TRUE(kvltest::writeFile(dsf, dsfFile(2)));
    const QString dsd = dir.filePath("dsd.wv");
    ASSERT_EQ(kvltest::run("wavpack", {"-q", "-y", dsf, "-o", dsd}), 0);
    ASSERT_EQ(kvltest::run("wvtag", {"-q", "-y", "-w", "Title=Dsd title", dsd}), 0);
    {
        Wavpack wv;
        wv.ReadTags(dsd);
        EXPECT_EQ(wv.Tags.Title, "Dsd title");
        wv.ReadStreamInfo(dsd);
        // Eight one-bit samples become one PCM sample, which gives 352800.
        EXPECT_EQ(wv.SampleRate, 2822400 / 8);
        EXPECT_EQ(wv.Channels, 2);
        EXPECT_EQ(wv.Length, 2);
        // This object has already read the file's tags and stream data, so it has to go from
        // reading to writing. The title must survive the new artist.
        wv.WriteTagItem(dsd, 1, "Dsd artist");
    }
    Wavpack back;
    back.ReadTags(dsd);
    EXPECT_EQ(back.Tags.Artist, "Dsd artist");
    EXPECT_EQ(back.Tags.Title, "Dsd title");
}

TEST_F(WavpackFile, UnreadableFilesLeaveEverythingEmpty) {
    const QString junk = dir.filePath("junk.wv");
    // The block signature is right but the header after it is nonsense, so the file cannot be
    // opened.
    ASSERT_TRUE(kvltest::writeFile(junk, "wvpk" + QByteArray(100, '\x01')));
    Wavpack wv;
    wv.ReadTags(junk);
    wv.ReadStreamInfo(junk);
    wv.WriteTagItem(junk, 0, "x");
    EXPECT_EQ(wv.Context, nullptr);
    EXPECT_EQ(wv.Tags.Title, "");
    EXPECT_EQ(wv.SampleRate, 0);
    EXPECT_EQ(wv.Length, 0);
    EXPECT_EQ(kvltest::readFile(junk), "wvpk" + QByteArray(100, '\x01'));

    // A stream whose header gives no sample count and whose end is gone: no negative length.
    QByteArray cut = kvltest::readFile(path);
    // Bytes 12 to 15 of a WavPack block header hold the total sample count, and all bits set means
    // unknown.
    cut.replace(12, 4, QByteArray(4, '\xFF'));
    // Without the last blocks the count cannot be worked out from the end of the file either.
    cut.truncate(cut.size() / 2);
    const QString unknown = dir.filePath("unknown.wv");
    ASSERT_TRUE(kvltest::writeFile(unknown, cut));
    Wavpack u;
    u.ReadStreamInfo(unknown);
    EXPECT_GE(u.Length, 0);
    if (u.NumSamples < 0) {
        EXPECT_EQ(u.Length, 0);
    }
}
