// A click on the mini player's seek bar moves the playing channel to that share of the item.
#include "platform/audio/AudioEngine.h"
#include "tests/player/core/TransportFixture.h"
#include "tests/support/TestSupport.h"

namespace audio = kvl::audio;

namespace {

// Asks the audio engine for the channel's own byte position, so the test sees where the sound
// really is.
double channelSeconds(quint32 stream) {
    return audio::ChannelBytes2Seconds(stream, audio::ChannelGetPosition(stream));
}

TEST_F(TransportTest, BarClickSeeksAPlayingChannelAndLeavesAPausedOne) {
    const QString path = file(QStringLiteral("minute.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 60.0, 440));
    playlistOf({path});
    ASSERT_TRUE(transport->start(path, false));
    ASSERT_EQ(transport->duration(), 60);
    // The target drops to whole seconds: 163 of 327 over 60 s is 29.9 and lands on 29, while 300
    // of 327 is 55.05 and lands on 55.
    transport->seekToBarPoint(163, 327);
    EXPECT_NEAR(channelSeconds(transport->audioStream()), 29.0, 0.05);
    transport->seekToBarPoint(300, 327);
    EXPECT_NEAR(channelSeconds(transport->audioStream()), 55.0, 0.05);
    transport->seekToBarPoint(0, 327);
    EXPECT_NEAR(channelSeconds(transport->audioStream()), 0.0, 0.05);
    transport->togglePause();
    // While paused, the same click must leave the channel at 0.
    transport->seekToBarPoint(163, 327);
    EXPECT_NEAR(channelSeconds(transport->audioStream()), 0.0, 0.05);
}

}  // namespace
