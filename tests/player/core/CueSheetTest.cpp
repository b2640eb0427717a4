// CUE sheets: the table of keywords, times of any number of minutes, and the audio file named by
// the sheet (with and without normalizing).
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "player/core/CueSheet.h"
#include "tests/support/TestSupport.h"

using namespace kvl;

namespace {

QString writeSheet(const QTemporaryDir& tmp, const QString& name, const QByteArray& text) {
    const QString path = tmp.filePath(name);
    EXPECT_TRUE(kvltest::writeFile(path, text));
    return path;
}

// Title, Number, Artist, Album, Track, Year, Duration, Genre per entry.
QStringList head(const PlaylistEntry& e) {
    return {e.Title, e.Number, e.Artist, e.Album, e.Track, e.Year, e.Duration, e.Genre};
}

const QByteArray kAlbum =
    "\xef\xbb\xbfREM GENRE Rock\r\n"
    "REM DATE 1999 / 2001\r\n"
    "PERFORMER \"The Band\"\r\n"
    "TITLE \"Live \xc3\x96\"\r\n"
    "FILE \"album.wav\" WAVE\r\n"
    "  TRACK 01 AUDIO\r\n"
    "    TITLE \"Intro\"\r\n"
    "    INDEX 00 00:00:00\r\n"
    "    INDEX 01 00:00:00\r\n"
    "  TRACK 02 AUDIO\r\n"
    "    TITLE \"Second\"\r\n"
    "    PERFORMER \"Guest\"\r\n"
    "    INDEX 01 03:20:00\r\n"
    "  TRACK 03 AUDIO\r\n"
    "    INDEX 01 04:10:50\r\n";

}  // namespace

TEST(ParseCueSheet, FieldsOfEveryTrack) {
    QTemporaryDir tmp;
    const QString cue = writeSheet(tmp, QStringLiteral("Album.CUE"), kAlbum);
    qint64 lastStart = -1;
    const std::vector<PlaylistEntry> e = ParseCueSheet(cue, &lastStart, false);
    ASSERT_EQ(e.size(), 3u);
    const QString album = QStringLiteral("Live \u00d6");
    EXPECT_EQ(head(e[0]),
              (QStringList{"Intro", "1", "The Band", album, "01 ", "1999", "03:20", "Rock"}));
    EXPECT_EQ(head(e[1]),
              (QStringList{"Second", "2", "Guest", album, "02 ", "1999", "00:50", "Rock"}));
    // A track without its own TITLE and PERFORMER keeps the previous track's; the last track's
    // length is left for the loader.
    EXPECT_EQ(head(e[2]),
              (QStringList{"Second", "3", "Guest", album, "03 ", "1999", "00:00", "Rock"}));
    EXPECT_EQ(lastStart, 250);
    for (const PlaylistEntry& x : e) {
        EXPECT_EQ(x.Bitrate, QStringLiteral("-"));
        EXPECT_EQ(x.FileName, QStringLiteral("album.wav"));
        EXPECT_EQ(x.Path, cue);
        EXPECT_EQ(x.Extension, QStringLiteral("cue"));
    }
}

TEST(ParseCueSheet, WithoutRemLinesOrFileLine) {
    QTemporaryDir tmp;
    const QString cue = writeSheet(tmp, QStringLiteral("bare.cue"),
                                   "TRACK 01 AUDIO\nTITLE \"A\"\nINDEX 01 00:00:00\n"
                                   "TRACK 02 AUDIO\nTITLE unquoted\nINDEX 01 01:00:00\n");
    const std::vector<PlaylistEntry> e = ParseCueSheet(cue, nullptr, false);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].Year, QStringLiteral("-"));
    EXPECT_EQ(e[0].Genre, QStringLiteral("-"));
    EXPECT_EQ(e[0].FileName, QString());
    EXPECT_EQ(e[1].Title, QString());  // a value without quotes comes out empty
    EXPECT_EQ(e[0].Duration, QStringLiteral("01:00"));
}

TEST(ParseCueSheet, TimesOfAHundredMinutesAndMore) {
    QTemporaryDir tmp;
    const QString cue = writeSheet(tmp, QStringLiteral("long.cue"),
                                   "FILE \"x.flac\" WAVE\n"
                                   "TRACK 01 AUDIO\nINDEX 01 98:30:00\n"
                                   "TRACK 02 AUDIO\nINDEX 01 101:05:74\n"
                                   "TRACK 03 AUDIO\nINDEX 01 1000:00:00\n"
                                   "TRACK 04 AUDIO\nINDEX 01 999:59:00\n");
    qint64 lastStart = 0;
    const std::vector<PlaylistEntry> e = ParseCueSheet(cue, &lastStart, false);
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].Duration, QStringLiteral("02:35"));
    EXPECT_EQ(e[1].Duration, QStringLiteral("898:55"));
    EXPECT_EQ(e[2].Duration, QStringLiteral("-"));  // times that go back give no length
    EXPECT_EQ(lastStart, 999 * 60 + 59);
}

// Times beyond any number of minutes a sheet can mean are taken as times that do not convert, and
// leave the values as they were; no arithmetic on them overflows.
TEST(ParseCueSheet, TimesTooLargeForANumberLeaveTheTimeAsItWas) {
    QTemporaryDir tmp;
    const QString cue = writeSheet(tmp, QStringLiteral("huge.cue"),
                                   "TRACK 01 AUDIO\nINDEX 01 01:00:00\n"
                                   "TRACK 02 AUDIO\nINDEX 01 999999999999999999:00:00\n"
                                   "TRACK 03 AUDIO\nINDEX 01 -999999999999999999:00:00\n"
                                   "TRACK 04 AUDIO\nINDEX 01 02:00:00\n");
    qint64 lastStart = 0;
    const std::vector<PlaylistEntry> e = ParseCueSheet(cue, &lastStart, false);
    ASSERT_EQ(e.size(), 4u);
    // The minutes of tracks 2 and 3 stay those read before them: the ends of tracks 1 and 2 keep
    // 0 minutes (none read yet), the starts of tracks 2 and 3 keep the 1 minute of track 1.
    EXPECT_EQ(e[0].Duration, QStringLiteral("-"));
    EXPECT_EQ(e[1].Duration, QStringLiteral("-"));
    EXPECT_EQ(e[2].Duration, QStringLiteral("01:00"));
    EXPECT_EQ(lastStart, 120);
}

TEST(GetCueAudioFile, NormalizingFindsTheFileUnderAnotherExtension) {
    QTemporaryDir tmp;
    // The sheet and the ripper's log share the audio file's name and sort before it.
    const QString cue = writeSheet(tmp, QStringLiteral("Album.cue"),
                                   "FILE \"Album.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
    ASSERT_TRUE(kvltest::writeFile(tmp.filePath(QStringLiteral("Album.accurip")), "x"));
    ASSERT_TRUE(kvltest::writeFile(tmp.filePath(QStringLiteral("Album.flac")), "x"));
    EXPECT_EQ(GetCueAudioFile(cue, false), tmp.filePath(QStringLiteral("Album.wav")));
    EXPECT_EQ(GetCueAudioFile(cue, true), tmp.filePath(QStringLiteral("Album.flac")));
    EXPECT_EQ(ParseCueSheet(cue, nullptr, true).at(0).FileName, QStringLiteral("Album.flac"));

    // A Windows path names no folder here to look in.
    const QString win =
        writeSheet(tmp, QStringLiteral("w.cue"), "FILE \"C:\\CD\\Album.wav\" WAVE\n");
    EXPECT_EQ(GetCueAudioFile(win, true), QStringLiteral("C:\\CD\\Album.wav"));
    // Nothing of that name: the named file stays.
    const QString other = writeSheet(tmp, QStringLiteral("o.cue"), "FILE \"gone.wav\" WAVE\n");
    EXPECT_EQ(GetCueAudioFile(other, true), tmp.filePath(QStringLiteral("gone.wav")));
    // Only a FILE line at the start of a line counts; the first one wins.
    const QString two = writeSheet(tmp, QStringLiteral("t.cue"),
                                   "REM x\nFILE \"sub/one.wav\" WAVE\nFILE \"two.wav\" WAVE\n");
    EXPECT_EQ(GetCueAudioFile(two, false), tmp.filePath(QStringLiteral("sub/one.wav")));
    EXPECT_EQ(countCueFileLines(two), 2);
    EXPECT_EQ(countCueFileLines(cue), 1);
}
