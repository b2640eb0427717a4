#include <gtest/gtest.h>
#include <pulse/simple.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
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

// What the server lists of this process, by `pactl list <what>`: the entries (clients or
// sink-inputs) that carry this process's id and, when given, that application name.
int listedForThisProcess(const char* what, const QString& application = {}) {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QString::fromLatin1(what)});
    if (!pactl.waitForFinished(10000)) return -1;
    const QString pid =
        QStringLiteral("application.process.id = \"%1\"").arg(QCoreApplication::applicationPid());
    const QString name = QStringLiteral("application.name = \"%1\"").arg(application);
    int count = 0;
    // Entries are separated by blank lines.
    for (const QString& entry : QString::fromUtf8(pactl.readAllStandardOutput())
                                    .split(QStringLiteral("\n\n"), Qt::SkipEmptyParts)) {
        if (entry.contains(pid) && (application.isEmpty() || entry.contains(name))) ++count;
    }
    return count;
}

int engineConnections() {
    return listedForThisProcess("clients", QStringLiteral("KelvoMediaPlayer"));
}
int playbackStreams() {
    return listedForThisProcess("sink-inputs");
}

// The engine keeps one connection to the server, whatever it lists, and has a playback stream only
// while something plays: none after Init, one from the first play, none again once the item has
// ended and its buffer has played out. The first sound on a fresh stream comes without a gap,
// although the output could write far ahead of the decoder there.
TEST(OutputDevices, OneConnectionAndAStreamOnlyWhileSomethingPlays) {
    kvltest::PulseServer server;
    if (!server.running()) GTEST_SKIP() << "pulseaudio could not be started";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.flac"));
    ASSERT_TRUE(kvltest::makeTone(path, 1.5, 1000));
    ASSERT_TRUE(Init(-1, 44100, 0));
    DeviceInfo info;
    for (int n = 0; GetDeviceInfo(n, &info); ++n) {
    }
    for (int n = 0; OutputGetDeviceInfo(n, &info); ++n) {
    }
    EXPECT_EQ(engineConnections(), 1);
    EXPECT_EQ(playbackStreams(), 0);

    pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, 44100, 2};
    int error = 0;
    pa_simple* monitor = pa_simple_new(nullptr, "test", PA_STREAM_RECORD,
                                       kvltest::PulseServer::monitorName().toUtf8().constData(),
                                       "monitor", &spec, nullptr, nullptr, &error);
    ASSERT_NE(monitor, nullptr);
    const Handle h = StreamCreateFile(path, 0, 0, 0);
    QSignalSpy ended(Engine::instance(), &Engine::itemEnded);
    ASSERT_TRUE(ChannelPlay(h, false));
    std::vector<float> heard(2 * 44100);
    pa_simple_read(monitor, heard.data(), heard.size() * sizeof(float), &error);
    pa_simple_free(monitor);
    EXPECT_EQ(playbackStreams(), 1);
    EXPECT_EQ(engineConnections(), 1);
    // From its first sound the tone goes on: a 1 kHz sine of this level is never below 1e-4 for
    // more than a frame or two, a gap is.
    const auto onset =
        std::find_if(heard.begin(), heard.end(), [](float x) { return std::fabs(x) > 0.01f; });
    ASSERT_LT(onset - heard.begin(), 2 * 22050) << "no sound within half a second";
    const auto soundEnd = std::min(onset + 2 * 22050, heard.end());
    int longestQuiet = 0, quiet = 0;
    for (auto it = onset; it + 1 < soundEnd; it += 2) {
        quiet = std::fabs(*it) < 1e-4f && std::fabs(*(it + 1)) < 1e-4f ? quiet + 1 : 0;
        longestQuiet = std::max(longestQuiet, quiet);
    }
    EXPECT_LT(longestQuiet, 8);

    ASSERT_TRUE(ended.wait(5000));
    EXPECT_TRUE(QTest::qWaitFor([] { return playbackStreams() == 0; }, 10000));
    EXPECT_EQ(engineConnections(), 1);
    EXPECT_TRUE(Free());
}

}  // namespace
