// The file-information rows: the size text in 64 bits and the copied text of a real WAV file as
// MediaInfo reads it.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "platform/loader/MediaInfo.h"
#include "player/tags/FileProperties.h"

TEST(FileProperties, SizeText) {
    const struct {
        qint64 bytes;
        QChar separator;
        const char* text;
    } cases[] = {
        {3617280, QChar(), "3.45 MB (3617280 bytes)"},
        {0, QChar(u','), "0.00 MB (0 bytes)"},
        {16 * 1024 * 1024 + 1, QChar(u','), "16.00 MB (16777217 bytes)"},
        {qint64(1228.8 * 1024 * 1024), QChar(u','), "1,228.80 MB (1288490188 bytes)"},
        {5LL * 1024 * 1024 * 1024, QChar(u'.'), "5.120.00 MB (5368709120 bytes)"},
        {1234567LL * 1024 * 1024, QChar(u' '), "1 234 567.00 MB (1294537326592 bytes)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kvl::fileSizeText(c.bytes, c.separator), QString::fromLatin1(c.text)) << c.bytes;
}

TEST(FileProperties, CopyAllOfAWavFile) {
    QTemporaryDir dir;
    const QString wav = dir.filePath("tone.wav");
    // 904309 stereo 16-bit frames of silence behind a 44-byte header: 3,617,280 bytes.
    const quint32 data = 904309 * 4;
    const auto le = [](quint32 v, int n) {
        QByteArray b;
        for (int i = 0; i < n; ++i) b += char((v >> (8 * i)) & 0xFF);
        return b;
    };
    const QByteArray header = "RIFF" + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) +
                              le(2, 2) + le(44100, 4) + le(44100 * 4, 4) + le(4, 2) + le(16, 2) +
                              "data" + le(data, 4);
    ASSERT_TRUE(kvltest::writeFile(wav, header + QByteArray(qsizetype(data), '\0')));
    ASSERT_EQ(QFileInfo(wav).size(), 3617280);

    kvl::MediaInfo info;
    const kvl::FilePropertyTexts values = kvl::readFileProperties(wav, info, QChar(u','));
    const QString text = kvl::filePropertiesCopyText(kvl::filePropertyCaptions(), values);
    const QStringList lines = text.split(u'\n');
    ASSERT_EQ(lines.size(), 27) << text.toStdString();  // 26 lines, each ended by a line feed
    EXPECT_EQ(lines[0], "Audio Stream");
    EXPECT_EQ(lines[1], "File size 3.45 MB (3617280 bytes)");
    EXPECT_EQ(lines[4], "Sample rate 44100");
    EXPECT_EQ(lines[9], "Format PCM ");  // no profile: the format and one space
    EXPECT_EQ(lines[11], "");
    EXPECT_EQ(lines[12], "Video Stream");
    EXPECT_EQ(lines[13], "Format ");
    EXPECT_EQ(lines[25], "Stream Size ");
    EXPECT_EQ(lines[26], "");
    EXPECT_TRUE(lines[2].startsWith("Duration 00:00:20.5")) << lines[2].toStdString();

    // A file that cannot be opened: no size, every MediaInfo value empty.
    const kvl::FilePropertyTexts missing =
        kvl::readFileProperties(dir.filePath("gone.wav"), info, QChar());
    EXPECT_EQ(missing[0], "0.00 MB (0 bytes)");
    EXPECT_EQ(missing[8], " ");
    EXPECT_EQ(missing[1], "");
}

// MediaInfo takes a WavPack file's length from its first blocks; the Duration row shows the whole
// file's, as it does for the other formats.
TEST(FileProperties, DurationOfAWavpackFileIsTheWholeFile) {
    if (!kvltest::haveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg missing";
    QTemporaryDir dir;
    kvl::MediaInfo info;
    for (const char* name : {"five.wv", "five.flac"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(kvltest::makeTone(path, 5.0));
        EXPECT_EQ(kvl::readFileProperties(path, info, QChar())[1], "00:00:05.000");
    }
    // 22050 samples more than 5 seconds at 44.1 kHz, and a mono file.
    const QString odd = dir.filePath("odd.wv");
    ASSERT_TRUE(kvltest::makeTone(odd, 5.5, 440, {}, 44100, 1));
    EXPECT_EQ(kvl::readFileProperties(odd, info, QChar())[1], "00:00:05.500");
    // WavPack's own encoder writes blocks of half a second, which MediaInfo shows as the length.
    if (kvltest::haveProgram("wavpack")) {
        const QString wav = dir.filePath("five.wav");
        const QString packed = dir.filePath("packed.wv");
        ASSERT_TRUE(kvltest::makeTone(wav, 5.0));
        ASSERT_EQ(kvltest::run("wavpack", {"-q", "-y", wav, "-o", packed}), 0);
        EXPECT_EQ(kvl::readFileProperties(packed, info, QChar())[1], "00:00:05.000");
    }
}
