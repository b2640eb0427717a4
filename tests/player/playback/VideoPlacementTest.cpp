// The picture's placement without the main window: a host of its own, an engine opened on an
// anamorphic clip, the zoom and pan values and the host's size.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

#include "platform/video/VideoRules.h"
#include "player/core/Playercore.h"
#include "player/playback/VideoPlacement.h"
#include "tests/platform/video/VideoFixtures.h"

TEST(VideoPlacement, ThePictureFollowsItsHostAndGoesWithTheEngine) {
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("wide.mkv"));
    ASSERT_TRUE(kvltest::makeVideoClip(clip, 2.0, true));
    kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink"), QStringLiteral("fakesink"));
    QWidget host;
    host.resize(640, 480);
    host.show();
    kvl::VideoPlacement placement;
    auto player = std::make_unique<Playercore>();
    placement.setPlayer(player.get());
    Playercore::OpenOptions options;
    options.windowHandle = placement.prepare(&host);
    EXPECT_NE(options.windowHandle, 0u);
    EXPECT_FALSE(placement.surface()->isVisibleTo(&host));  // nothing shows before the picture
    QSignalSpy opened(player.get(), &Playercore::opened);
    ASSERT_TRUE(player->Open(clip, false, options));
    ASSERT_TRUE(opened.count() > 0 || opened.wait(20000));

    placement.shrink = -10;
    placement.attach(&host);
    EXPECT_TRUE(placement.surface()->isVisibleTo(&host));
    EXPECT_EQ(placement.surface()->geometry(),
              *kvl::video::fitVideo({320, 240}, {640, 480}, -10, 0, 0));
    // A new size of the host fits the picture again, with the same zoom.
    host.resize(400, 400);
    EXPECT_EQ(placement.surface()->geometry(),
              *kvl::video::fitVideo({320, 240}, {400, 400}, -10, 0, 0));

    // When the engine goes the surface hides, and a later resize touches nothing.
    player.reset();
    EXPECT_FALSE(placement.surface()->isVisibleTo(&host));
    host.resize(300, 300);
    kvl::VideoPipeline::setSinkOverrides({}, {});
}
