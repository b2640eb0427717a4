#include <gtest/gtest.h>
#include <pulse/simple.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <thread>

#include "platform/audio/AudioEngine.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/PulseServer.h"

using namespace kvl::audio;
using namespace audiotest;

namespace {

TEST(OutputDevices, NoSoundConsumesAtRealTime) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 0.4, 440));
    DeviceInfo info;
    ASSERT_TRUE(GetDeviceInfo(0, &info));
    EXPECT_EQ(info.name, QStringLiteral("No sound"));
    ASSERT_TRUE(Init(0, 44100, 0));
    EXPECT_EQ(GetDevice(), 0);
    EXPECT_FALSE(Init(0, 44100, 0));
    EXPECT_EQ(ErrorGetCode(), ERROR_ALREADY);
    const Handle h = StreamCreateFile(path, 0, 0, 0);
    QSignalSpy ended(Engine::instance(), &Engine::itemEnded);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(ChannelPlay(h, false));
    ASSERT_TRUE(ended.wait(5000));
    EXPECT_GE(clock.elapsed(), 350);
    EXPECT_EQ(ChannelIsActive(h), ACTIVE_STOPPED);
    EXPECT_TRUE(Free());
    EXPECT_EQ(ChannelIsActive(h), ACTIVE_STOPPED);
    EXPECT_EQ(ErrorGetCode(), ERROR_HANDLE);  // freeing the device freed its streams
}

// Records `frames` stereo float frames from a source of the private server.
std::vector<float> record(const QString& source, int frames) {
    pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, 44100, 2};
    int error = 0;
    pa_simple* s = pa_simple_new(nullptr, "test", PA_STREAM_RECORD, source.toUtf8().constData(),
                                 "monitor", &spec, nullptr, nullptr, &error);
    if (!s) return {};
    std::vector<float> samples(static_cast<size_t>(frames) * 2);
    pa_simple_read(s, samples.data(), samples.size() * sizeof(float), &error);
    pa_simple_free(s);
    return samples;
}

TEST(OutputDevices, PrivateServerSinkListsAndCarriesPlayback) {
    kvltest::PulseServer server;
    if (!server.running()) GTEST_SKIP() << "pulseaudio could not be started";
    // The device role lists the sink after "No sound"; the output role lists it for shared use.
    DeviceInfo info;
    ASSERT_TRUE(GetDeviceInfo(1, &info));
    EXPECT_EQ(info.driver, kvltest::PulseServer::sinkName());
    EXPECT_TRUE(info.flags & DEVICE_ENABLED);
    EXPECT_FALSE(GetDeviceInfo(2, &info));
    DeviceInfo shared;
    ASSERT_TRUE(OutputGetDeviceInfo(0, &shared));
    EXPECT_EQ(shared.driver, kvltest::PulseServer::sinkName());
    EXPECT_FALSE(shared.flags & DEVICE_EXCLUSIVE);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.flac"));
    ASSERT_TRUE(kvltest::makeTone(path, 3.0, 1000));
    ASSERT_TRUE(Init(1, 44100, 0));
    const Handle h = StreamCreateFile(path, 0, 0, 0);
    ASSERT_TRUE(ChannelPlay(h, false));
    const std::vector<float> heard = record(kvltest::PulseServer::monitorName(), 44100);
    Free();
    ASSERT_FALSE(heard.empty());
    // A full-scale-ish sine of amplitude 0.125 (ffmpeg's sine source) has an RMS of about 0.088.
    EXPECT_GT(rms(heard), 0.02);
}

}  // namespace
