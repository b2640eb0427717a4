// The folder scan's readers on files made by Debian's tools: MPEG audio measured from its frames
// and tagged from ID3, streams the engine cannot open, and MediaInfo as the fallback reader.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>

#include "platform/core/Paths.h"
#include "platform/loader/MediaInfo.h"
#include "player/playlists/FolderScan.h"
#include "player/playlists/MpegAudioInfo.h"
#include "player/playlists/ScanReaders.h"
#include "player/tags/ID3v2Library.h"
#include "player/tags/Mlp.h"
#include "tests/player/playlists/ScanFixtures.h"

using namespace kvl;

namespace {

// Builds the scan's view of one file as the folder listing would give it: name, path, extension
// and size. A path with no file behind it gives size 0 rather than a failure.
ScanFile fileAt(const QString& path) {
    const QFileInfo info(path);
    return {info.fileName(), path, GetFileExtension(path), info.size()};
}

// Each test gets its own temporary folder and readers. ScanReaders holds a pointer to mediaInfo,
// so mediaInfo has to stay declared before it: it is then built first and destroyed last.
class ScanReadersTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    kvl::MediaInfo mediaInfo;
    ScanReaders readers{&mediaInfo};
    QString path(const char* name) const { return tmp.filePath(QLatin1String(name)); }
};

TEST_F(ScanReadersTest, TaggedMp3IsMeasuredFromItsFrames) {
    const QString mp3 = path("t.mp3");
    ASSERT_TRUE(
        kvltest::makeTone(mp3, 5, 440,
                          {"-b:a", "128k", "-metadata", "title=Song", "-metadata", "artist=Band",
                           "-metadata", "album=Album", "-metadata", "track=3/12", "-metadata",
                           "date=2001", "-metadata", "genre=Rock"}));
    ScanTrack t;
    ASSERT_EQ(readers.readByExtension(fileAt(mp3), &t), ScanReaders::Outcome::Added);
    EXPECT_EQ(t.Title, "Song");
    EXPECT_EQ(t.Artist, "Band");
    EXPECT_EQ(t.Album, "Album");
    EXPECT_EQ(t.Track, "3/12");
    EXPECT_EQ(t.Year, "2001");
    EXPECT_EQ(t.Genre, "Rock");
    EXPECT_EQ(t.Duration, 5);
    // Bytes * 8 / 1000 / seconds is the same as bytes / (125 * seconds): 80,000 bytes over 5 s
    // give 128 kbps.
    const auto size = static_cast<quint32>(QFileInfo(mp3).size());
    // The file's bytes over its length (the encoder adds a few frames of delay).
    EXPECT_NEAR(t.Bitrate, size / (125.0 * 5.0), 2.0) << "size " << size;
    EXPECT_EQ(readers.LastBitrate, t.Bitrate);
}

TEST_F(ScanReadersTest, MpegLengthAgreesWithTheAudioEngine) {
    // A constant-rate file without a Xing header and one at MPEG-2 rates.
    struct {
        const char* name;
        QStringList options;
        int rate;
    } cases[] = {
        {"cbr.mp3", {"-b:a", "192k", "-write_xing", "0"}, 44100},
        {"low.mp3", {"-b:a", "32k"}, 22050},
        {"layer2.mp2", {"-b:a", "192k"}, 48000},
    };
    for (const auto& c : cases) {
        const QString file = path(c.name);
        ASSERT_TRUE(kvltest::makeTone(file, 7.5, 440, c.options, c.rate)) << c.name;
        const auto info = readMpegAudioInfo(file);
        ASSERT_TRUE(info) << c.name;
        // A frame lasts about 25 ms at these three rates, so 0.1 s leaves room for some four
        // frames of encoder delay and padding.
        EXPECT_NEAR(info->seconds, 7.5, 0.1) << c.name;
    }
}

TEST_F(ScanReadersTest, Id3v1FillsWhatTheFileHasNoId3v2For) {
    const QString mp3 = path("v1.mp3");
    // Version 0 keeps ffmpeg from writing an ID3v2 tag, which leaves the block appended below as
    // the source of the texts.
    ASSERT_TRUE(kvltest::makeTone(mp3, 2, 440, {"-id3v2_version", "0"}));
    // ID3v1 fields have fixed widths, so a shorter text is filled up with zero bytes; without
    // that, each later field would sit at the wrong offset.
    auto field = [](const char* text, int width) {
        QByteArray b(text);
        b.resize(width, '\0');
        return b;
    };
    // The parts add up to 3 + 3 * 30 + 4 + 28 + 3 = 128 bytes. The zero before the last two bytes
    // marks the comment's end as a track number, here 7, followed by the genre byte. The explicit
    // length 3 is needed because that text starts with a zero.
    const QByteArray v1 = "TAG" + field("Old Song", 30) + field("Old Band", 30) +
                          field("Old Album", 30) + field("1999", 4) + field("", 28) +
                          QByteArray("\0\x07\xff", 3);
    ASSERT_EQ(v1.size(), 128);
    // An ID3v1 tag is looked for in the last 128 bytes, so it must go after the audio.
    ASSERT_TRUE(kvltest::writeFile(mp3, kvltest::readFile(mp3) + v1));
    ScanTrack t;
    ASSERT_EQ(readers.readByExtension(fileAt(mp3), &t), ScanReaders::Outcome::Added);
    EXPECT_EQ(t.Title, "Old Song");
    EXPECT_EQ(t.Artist, "Old Band");
    EXPECT_EQ(t.Album, "Old Album");
    EXPECT_EQ(t.Year, "1999");
    EXPECT_EQ(t.Track, "7");
    EXPECT_EQ(t.Genre, "");  // 255 names no genre
    EXPECT_EQ(t.Duration, 2);
}

TEST_F(ScanReadersTest, StreamsTheEngineCannotOpenAreNotAdded) {
    for (const char* name : {"x.mp3", "x.mp4", "x.wav", "x.aac"}) {
        // The letter x is 0x78, so the content has neither an MPEG frame sync nor a RIFF or MP4
        // header.
        ASSERT_TRUE(kvltest::writeFile(path(name), QByteArray(5000, 'x')));
        ScanTrack t;
        EXPECT_EQ(readers.readByExtension(fileAt(path(name)), &t), ScanReaders::Outcome::NotAdded)
            << name;
    }
    ScanTrack t;
    // An extension that is merely part of a known one passes the substring test of the masks, as
    // "mp" does in "*.mp3", but has no reader. The outcome is then NoRow, not the NotAdded of a
    // stream that failed to open. The file is never written here.
    EXPECT_EQ(readers.readByExtension(fileAt(path("x.mp")), &t), ScanReaders::Outcome::NoRow);
}

// The rate is taken over whole seconds. Half a second counts as 0 of them, and the reader must
// answer 0 kbps instead of dividing by it.
TEST_F(ScanReadersTest, M4aShorterThanASecondHasNoBitRate) {
    const QString m4a = path("short.m4a");
    ASSERT_TRUE(kvltest::makeTone(m4a, 0.5, 440, {"-c:a", "aac", "-metadata", "title=Short"}));
    ScanTrack t;
    ASSERT_EQ(readers.readByExtension(fileAt(m4a), &t), ScanReaders::Outcome::Added);
    EXPECT_EQ(t.Title, "Short");
    EXPECT_EQ(t.Duration, 0);
    EXPECT_EQ(t.Bitrate, 0);
}

TEST_F(ScanReadersTest, VideoModeReadsAnMp4ThroughMediaInfo) {
    const QString mp4 = path("clip.mp4");
    // The test picture is the only input, so the clip has a video stream and no audio stream,
    // which the last checks rely on.
    ASSERT_EQ(kvltest::run("ffmpeg", {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                      "testsrc=size=160x120:rate=10:duration=3", "-c:v", "mpeg4",
                                      "-b:v", "200k", mp4}),
              0);
    const ScanTrack t = readers.readWithMediaInfo(fileAt(mp4), MediaKind::Video);
    EXPECT_EQ(t.Title, "clip.mp4");
    EXPECT_EQ(t.Artist, "-");
    EXPECT_EQ(t.Duration, 3);
    QByteArray out;
    if (kvltest::haveProgram("mediainfo")) {
        // The tool prints bits per second with a line break after it. Whole division drops the
        // rest, so 199,900 becomes 199. Without the tool the rate is still required to be above 0.
        ASSERT_EQ(kvltest::run("mediainfo", {"--Inform=Video;%BitRate%", mp4}, &out), 0);
        EXPECT_EQ(t.Bitrate, out.trimmed().toLongLong() / 1000);
    }
    EXPECT_GT(t.Bitrate, 0);
    // As audio there is no stream 0: both figures are 0.
    const ScanTrack a = readers.readWithMediaInfo(fileAt(mp4), MediaKind::Audio);
    EXPECT_EQ(a.Duration, 0);
    EXPECT_EQ(a.Bitrate, 0);
}

TEST_F(ScanReadersTest, WmaBitRateComesFromTheFileSize) {
    const QString wma = path("w.wma");
    ASSERT_TRUE(kvltest::makeTone(wma, 10, 440,
                                  {"-c:a", "wmav2", "-b:a", "128k", "-metadata", "title=Win",
                                   "-metadata", "author=Someone"}));
    ScanTrack t;
    ASSERT_EQ(readers.readByExtension(fileAt(wma), &t), ScanReaders::Outcome::Added);
    EXPECT_EQ(t.Title, "Win");
    EXPECT_EQ(t.Duration, 10);
    // The expected figure uses the size of the whole file, tags included, and is made even:
    // 161,250 bytes over 10 s are 129 kbps, stored as 128.
    EXPECT_EQ(t.Bitrate, bitrateEvenFromSize(quint64(QFileInfo(wma).size()), 10));
    // An unreadable wma still gets its entry, without texts or figures.
    ASSERT_TRUE(kvltest::writeFile(path("bad.wma"), QByteArray(3000, 'z')));
    // The row still holds "Win" and its figures from the first read, so the checks below also
    // prove that a failed read clears what was there.
    ASSERT_EQ(readers.readByExtension(fileAt(path("bad.wma")), &t), ScanReaders::Outcome::Added);
    EXPECT_EQ(t.Title, "");
    EXPECT_EQ(t.Duration, 0);
    EXPECT_EQ(t.Bitrate, 0);
}

TEST_F(ScanReadersTest, FlacUsesTheWholeFileForItsBitRate) {
    const QString flac = path("f.flac");
    ASSERT_TRUE(kvltest::makeTone(flac, 4, 440, {"-metadata", "title=Lossless"}));
    ScanTrack t;
    ASSERT_EQ(readers.readByExtension(fileAt(flac), &t), ScanReaders::Outcome::Added);
    EXPECT_EQ(t.Title, "Lossless");
    EXPECT_EQ(t.Duration, 4);
    // Whole division, with the multiplication first: 200,001 bytes give 1,600,008 bits, 400,002 a
    // second over 4 s, and 400 kbps.
    EXPECT_EQ(t.Bitrate, static_cast<int>(QFileInfo(flac).size() * 8 / 4 / 1000));
}

// ID3v2 allows a genre to be given as a number in brackets that points into the ID3v1 genre list.
// The row must carry the name for 17, not the text "(17)".
TEST_F(ScanReadersTest, Id3GenreNumbersAreNamed) {
    const QString mp3 = path("g.mp3");
    ASSERT_TRUE(kvltest::makeTone(mp3, 2, 440, {"-metadata", "genre=(17)"}));
    ScanTrack t;
    ASSERT_EQ(readers.readByExtension(fileAt(mp3), &t), ScanReaders::Outcome::Added);
    EXPECT_EQ(t.Genre, "Rock");
}

TEST_F(ScanReadersTest, DsdAndMlpFilesAreNamedNotMeasured) {
    // A DSD file whose ID3v2 tag another reader would take, and a real MLP stream when ffmpeg
    // can make one: each row is its file name, "-" for the tags and no length.
    const QByteArray title = QByteArray("\0Tagged", 7);
    // A minimal ID3v2.3 tag: a 10-byte header, whose last byte is the literal's own closing zero,
    // then one title frame. The frame is a 4-byte name, a 4-byte size, 2 flag bytes and the 7
    // bytes of title, the first of which states the text encoding.
    QByteArray id3 = QByteArray("ID3\x03\0\0\0\0\0", 10) + "TIT2" + QByteArray(3, '\0') +
                     char(title.size()) + QByteArray(2, '\0') + title;
    // The size leaves out the header itself: 27 - 10 = 17. Tag sizes use 7 bits a byte, so one
    // byte is enough while the value stays below 128.
    id3[9] = char(id3.size() - 10);
    ASSERT_TRUE(kvltest::writeFile(path("a.dsf"), "DSD " + QByteArray(24, '\0') + id3));
    ASSERT_TRUE(kvltest::writeFile(path("a.dff"), "FRM8" + QByteArray(8, '\0') + "DSD " + id3));
    QStringList names{"a.dsf", "a.dff"};
    // The MLP encoder counts as experimental in ffmpeg, hence "-strict -2". Where it is missing,
    // the two DSD files are still tested.
    if (kvltest::haveProgram("ffmpeg") &&
        kvltest::makeTone(path("a.mlp"), 1, 440, {"-c:a", "mlp", "-strict", "-2"}, 48000))
        names << "a.mlp";
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ScanTrack t;
        const QString file = tmp.filePath(name);
        ASSERT_EQ(readers.readByExtension(fileAt(file), &t), ScanReaders::Outcome::Added);
        EXPECT_EQ(t.Title, name);
        for (const QString& text : {t.Artist, t.Album, t.Track, t.Year, t.Genre})
            EXPECT_EQ(text, "-");
        EXPECT_EQ(t.Duration, 0);
        // The DSD rows have no rate, while an MLP row carries what GetMlpBitrate finds in the
        // file.
        EXPECT_EQ(t.Bitrate, name.endsWith("mlp") ? GetMlpBitrate(file) : 0);
        EXPECT_EQ(t.FileName, name);
        EXPECT_EQ(t.Extension, name.right(3));
    }
}

TEST(MpegFrames, HeadersAndTagSizes) {
    const unsigned char mp3[] = {0xFF, 0xFB, 0x90, 0x64};  // MPEG-1 layer III 128k 44.1k
    const auto h = parseMpegFrameHeader(mp3);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->bitrateKbps, 128);
    EXPECT_EQ(h->sampleRate, 44100);
    // 144 * 128000 / 44100 is 417.96; the fraction is dropped, and the padding bit that would add
    // a byte is not set.
    EXPECT_EQ(h->frameBytes, 417);
    const unsigned char freeFormat[] = {0xFF, 0xFB, 0x00, 0x64};
    // Bit rate index 0 states no rate, so the length of the frame cannot be worked out from the
    // header.
    EXPECT_FALSE(parseMpegFrameHeader(freeFormat));
    const unsigned char reserved[] = {0xFF, 0xEB, 0x90, 0x64};  // version bits 01
    EXPECT_FALSE(parseMpegFrameHeader(reserved));
    // Two stacked tags, the second with a footer.
    QByteArray head(
        "ID3\x03\x00\x00\x00\x00\x00\x05"
        "12345",
        15);
    // The size bytes 00 00 01 00 hold 7 bits each and mean 128, not 256. Flag 0x10 announces a
    // 10-byte footer that this size does not include.
    head += QByteArray("ID3\x04\x00\x10\x00\x00\x01\x00", 10) + QByteArray(128 + 10, 'x');
    EXPECT_EQ(id3v2TagsSize(head), 15 + 10 + 128 + 10);
}

// A file that counts how it is read.
class CountingFile : public QIODevice {
public:
    explicit CountingFile(QByteArray bytes) : bytes_(std::move(bytes)) {}
    bool isSequential() const override { return false; }
    qint64 size() const override { return bytes_.size(); }
    int reads = 0;
    qint64 bytesRead = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        ++reads;
        // Reading at or past the end gives 0 bytes, never a negative count. Such a call still
        // counts as a read.
        const qint64 n = std::clamp<qint64>(bytes_.size() - pos(), 0, maxSize);
        std::memcpy(data, bytes_.constData() + pos(), size_t(n));
        bytesRead += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
};

TEST_F(ScanReadersTest, Mp3FramesAndTagsAreReadFromOneReadingOfTheFile) {
    const QString mp3 = path("once.mp3");
    ASSERT_TRUE(kvltest::makeTone(mp3, 20, 440,
                                  {"-b:a", "128k", "-metadata", "title=Song", "-metadata",
                                   "date=1999", "-metadata", "genre=Rock"}));
    QFile f(mp3);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    // An ID3v1 tag at the end, as many files have beside the ID3v2 one.
    QByteArray v1("TAG");
    v1.resize(128, '\0');
    bytes += v1;
    // The reference result, read straight from memory without FileHead; the reading through
    // FileHead must give the same figures.
    const auto plain = [&] {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        return readMpegAudioInfo(buffer, bytes.size());
    }();
    ASSERT_TRUE(plain);

    CountingFile file(bytes);
    // Unbuffered keeps QIODevice from reading ahead on its own, so the counters show just what
    // FileHead asks for.
    file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    FileHead head(file, bytes.size());
    head.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    const auto info = readMpegAudioInfo(head, bytes.size());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->seconds, plain->seconds);
    EXPECT_EQ(info->audioStart, plain->audioStart);
    TID3v2Tag tag;
    // Measuring the frames has moved the position, and the tag reader starts where the device
    // stands.
    head.seek(0);
    ASSERT_EQ(tag.LoadFromStream(head), ID3V2LIBRARY_SUCCESS);
    EXPECT_EQ(tag.GetUnicodeText("TIT2"), QStringLiteral("Song"));
    head.seek(bytes.size() - 128);
    EXPECT_EQ(head.read(128), v1);
    // The start of the file once (tags and first frames), its last bytes once: not the whole
    // search window, and no byte twice.
    EXPECT_LE(file.reads, 2);
    // 16,512 bytes at most, from a file of roughly 320,000.
    EXPECT_LE(file.bytesRead, 16 * 1024 + 128);
}

TEST(MpegFrames, FramesFarIntoTheWindowAreFoundAsBefore) {
    // Frames of 417 bytes after junk: near the start, past the first look, and past the window.
    const QByteArray frame = QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(413, '\x11');
    const QByteArray frames = frame.repeated(40);
    for (const int junk : {100, 5000, 60000, 70000}) {
        const QByteArray bytes = QByteArray(junk, '\0') + frames;
        for (const bool throughHead : {false, true}) {
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            FileHead head(buffer, bytes.size());
            head.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
            // The two devices have different classes, so one side is cast to their common base for
            // the choice to compile.
            QIODevice& device = throughHead ? static_cast<QIODevice&>(head) : buffer;
            const auto info = readMpegAudioInfo(device, bytes.size());
            // The search covers 64 KiB, or 65,536 bytes: junk of 60,000 still leaves the first
            // frame inside, 70,000 does not.
            if (junk > 64 * 1024) {
                EXPECT_FALSE(info) << junk;
                continue;
            }
            ASSERT_TRUE(info) << junk;
            EXPECT_EQ(info->audioStart, junk);
            // The length is the bytes from the first frame on over the bit rate: 16,680 * 8 /
            // 128000 = 1.0425 s. Counting 1152 samples a frame would give 1.0449 s.
            EXPECT_DOUBLE_EQ(info->seconds, 40 * 417 * 8 / 128000.0) << junk;
        }
    }
}

}  // namespace
