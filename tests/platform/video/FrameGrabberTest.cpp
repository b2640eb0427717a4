// The thumbnails' frame grab: a frame of a generated clip at a position, scaled to the window's
// size; a file that is no video gives nothing.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTemporaryDir>

#include "platform/video/FrameGrabber.h"
#include "tests/platform/video/VideoFixtures.h"

TEST(FrameGrabber, FrameOfAClipFitsTheBoundsWithItsProportions) {
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mkv"));
    ASSERT_TRUE(kvltest::makeVideoClip(clip, 4));
    const QImage frame = kvl::video::grabFrame(clip, 2 * 10000000LL, QSize(223, 109));
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame.size(), QSize(145, 109));  // 320 x 240 into 223 x 109
    // The test picture is not one flat colour.
    EXPECT_NE(frame.pixel(10, 10), frame.pixel(frame.width() - 10, frame.height() - 10));
}

TEST(FrameGrabber, UnreadableFilesGiveNoImage) {
    QTemporaryDir dir;
    QByteArray noise(64 * 1024, '\0');
    QRandomGenerator gen(7);
    for (char& c : noise) c = static_cast<char>(gen.bounded(256));
    const QString random = dir.filePath(QStringLiteral("noise.avi"));
    ASSERT_TRUE(kvltest::writeFile(random, noise));
    EXPECT_TRUE(kvl::video::grabFrame(random, 0, QSize(223, 109)).isNull());
    EXPECT_TRUE(kvl::video::grabFrame(dir.filePath(QStringLiteral("missing.mkv")), 0, {}).isNull());
}
