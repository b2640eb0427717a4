// A CUE sheet's entries as a playlist file gives them: the last track's length measured from the
// audio file the sheet names.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/audio/AudioEngine.h"
#include "player/playlists/MediaLength.h"
#include "player/playlists/PlaylistFiles.h"
#include "tests/support/TestSupport.h"

using namespace kvl;

namespace {

QString writeSheet(const QTemporaryDir& tmp, const QString& name, const QByteArray& text) {
    const QString path = tmp.filePath(name);
    EXPECT_TRUE(kvltest::writeFile(path, text));
    return path;
}

}  // namespace

TEST(CueSheetEntries, LastTrackLengthFromTheAudioFile) {
    if (!kvltest::haveProgram(QStringLiteral("ffmpeg"))) GTEST_SKIP() << "ffmpeg missing";
    QTemporaryDir tmp;
    ASSERT_TRUE(
        kvltest::makeTone(tmp.filePath(QStringLiteral("album.wav")), 300, 440, {}, 8000, 1));
    EXPECT_EQ(audioFileLengthSeconds(tmp.filePath(QStringLiteral("album.wav"))), 300);
    // With the player's output set up, the measurement leaves it as it is.
    ASSERT_TRUE(audio::Init(0, 44100, 0));
    EXPECT_EQ(audioFileLengthSeconds(tmp.filePath(QStringLiteral("album.wav"))), 300);
    EXPECT_EQ(audio::GetDevice(), 0);
    audio::Free();
    const QString cue = writeSheet(tmp, QStringLiteral("album.cue"),
                                   "FILE \"album.wav\" WAVE\n"
                                   "TRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                   "TRACK 02 AUDIO\nINDEX 01 03:20:00\n");
    const std::vector<PlaylistEntry> e = cueSheetEntries(cue, false);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].Duration, QStringLiteral("03:20"));
    EXPECT_EQ(e[1].Duration, QStringLiteral("01:40"));

    // A sheet that starts its last track after the end of the file, and one whose file is missing.
    const QString past = writeSheet(tmp, QStringLiteral("past.cue"),
                                    "FILE \"album.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 06:00:00\n");
    EXPECT_EQ(cueSheetEntries(past, false).at(0).Duration, QStringLiteral("-"));
    const QString gone = writeSheet(tmp, QStringLiteral("gone.cue"),
                                    "FILE \"gone.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
    EXPECT_EQ(cueSheetEntries(gone, false).at(0).Duration, QStringLiteral("-"));
    EXPECT_EQ(audioFileLengthSeconds(cue), -1);
}
