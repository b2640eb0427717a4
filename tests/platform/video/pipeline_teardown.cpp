// Letting a pipeline go while a subtitled clip plays through the X11 sink and the sound server:
// while it plays, while it is paused, while its source is starved, and at its end. Each time the
// owner's thread gets control back at once, and the pipeline stops and is released soon after.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>

#include "platform/video/VideoPipeline.h"
#include "tests/platform/video/VideoFixtures.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/PulseServer.h"

using kvl::VideoPipeline;

namespace {

enum class Moment { Playing, Paused, Starved, AtTheEnd };

class PipelineTeardownTest : public testing::TestWithParam<Moment> {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir();
        clip_ = dir_->filePath(QStringLiteral("subtitled.mkv"));
        made_ = kvltest::makeSubtitledClip(clip_, 6);
        pulse_ = new kvltest::PulseServer();
    }
    static void TearDownTestSuite() {
        delete pulse_;
        delete dir_;
    }
    void SetUp() override {
        ASSERT_TRUE(made_);
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X11 display";
        if (!pulse_->running()) GTEST_SKIP() << "needs the sound server";
        // The X11 sink draws, and the sound server's output gives the pipeline its clock.
        VideoPipeline::setSinkOverrides({}, QStringLiteral("pulsesink"));
    }
    void TearDown() override { VideoPipeline::setSinkOverrides({}, {}); }

    static QTemporaryDir* dir_;
    static QString clip_;
    static bool made_;
    static kvltest::PulseServer* pulse_;
};
QTemporaryDir* PipelineTeardownTest::dir_ = nullptr;
QString PipelineTeardownTest::clip_;
bool PipelineTeardownTest::made_ = false;
kvltest::PulseServer* PipelineTeardownTest::pulse_ = nullptr;

}  // namespace

TEST_P(PipelineTeardownTest, ClosingReturnsAtOnceAndThePipelineStops) {
    std::unique_ptr<kvltest::HttpTestServer> server;
    QString address = clip_;
    if (GetParam() == Moment::Starved) {
        // The server announces the whole clip, sends its first half and then nothing more.
        const QByteArray bytes = kvltest::readFile(clip_);
        server = std::make_unique<kvltest::HttpTestServer>([bytes](const kvltest::HttpRequest&) {
            kvltest::HttpReply reply = kvltest::HttpTestServer::ok("video/x-matroska", bytes);
            reply.body = bytes.left(bytes.size() / 2);
            reply.hold = true;
            return reply;
        });
        address = server->url(QStringLiteral("/subtitled.mkv"));
    }
    VideoPipeline pipeline;
    QSignalSpy opened(&pipeline, &VideoPipeline::opened);
    QSignalSpy ended(&pipeline, &VideoPipeline::ended);
    VideoPipeline::Options options;
    options.videoSink = VideoPipeline::VideoSink::XImage;
    ASSERT_TRUE(pipeline.open(address, options));
    ASSERT_TRUE(opened.count() > 0 || opened.wait(20000));
    if (GetParam() == Moment::AtTheEnd) {
        ASSERT_TRUE(ended.count() > 0 || ended.wait(30000));
    } else {
        // Past the first cues: the subtitle stream not shown holds its next one. The starved
        // source has long read all it was sent and waits for more.
        ASSERT_TRUE(QTest::qWaitFor([&] { return pipeline.position() >= 15000000; }, 20000));
    }
    if (GetParam() == Moment::Paused) {
        ASSERT_TRUE(pipeline.pause());
        ASSERT_TRUE(kvltest::waitUntilSettled(pipeline));
    }
    GstElement* playbin = pipeline.element(QStringLiteral("playbin"));
    ASSERT_TRUE(playbin);
    const auto released = kvltest::watchFinalised(playbin);
    gst_object_unref(playbin);
    {
        kvltest::Watchdog watchdog("Closing the pipeline", 10);
        pipeline.close();
    }
    EXPECT_FALSE(pipeline.isOpen());
    EXPECT_TRUE(QTest::qWaitFor([&] { return released->load(); }, 10000));
    if (server) server->release();
}

namespace {
std::string momentName(const testing::TestParamInfo<Moment>& info) {
    static const char* const names[] = {"Playing", "Paused", "Starved", "AtTheEnd"};
    return names[static_cast<int>(info.param)];
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(Moments, PipelineTeardownTest,
                         testing::Values(Moment::Playing, Moment::Paused, Moment::Starved,
                                         Moment::AtTheEnd),
                         momentName);
