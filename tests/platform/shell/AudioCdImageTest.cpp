/*
 * Writes a small bin and cue pair and checks the track paths listed for it, then checks that a cue
 * file that does not exist gives an empty list.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/shell/AudioCd.h"

// A disc image of two audio tracks (one second each, silence) lists both tracks.
TEST(AudioCdImage, BinCueImageListsItsTracks) {
    QTemporaryDir dir;
    QFile bin(dir.filePath("disc.bin"));
    ASSERT_TRUE(bin.open(QIODevice::WriteOnly));
    // A CD audio sector has 2352 bytes and 75 sectors play in a second, so 150 sectors hold both
    // tracks.
    bin.write(QByteArray(2352 * 150, '\0'));
    bin.close();
    QFile cue(dir.filePath("disc.cue"));
    ASSERT_TRUE(cue.open(QIODevice::WriteOnly));
    cue.write(
        "FILE \"disc.bin\" BINARY\n"
        "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
        "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n");
    cue.close();
    EXPECT_EQ(kvl::shell::audioCdTrackFiles(cue.fileName()),
              (QStringList{cue.fileName() + "/Track01.cda", cue.fileName() + "/Track02.cda"}));
    EXPECT_TRUE(kvl::shell::audioCdTrackFiles(dir.filePath("none.cue")).isEmpty());
}
