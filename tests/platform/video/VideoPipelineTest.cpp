// The pipeline against real clips made with ffmpeg: playing to the end, streams, switching the
// audio track, failures, a URL served on 127.0.0.1, and the picture adjustment on a captured
// frame.
#include <dlfcn.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>

#include "platform/loader/LateLibrary.h"
#include "platform/video/FrameGrabber.h"
#include "platform/video/VideoPipeline.h"
#include "tests/platform/video/VideoFixtures.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TlsTestFront.h"

using kvl::MediaStream;
using kvl::VideoPipeline;

namespace {

// Fixture for the tests that need media. One generated clip serves the whole suite because
// encoding it per test would be slow, so a test must leave the clip itself untouched and put its
// own files under other names in the same directory.
class VideoPipelineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir();
        clip_ = dir_->filePath(QStringLiteral("clip.mkv"));
        // A fatal assertion returns from this function, so nothing that must always run may follow
        // it.
        ASSERT_TRUE(kvltest::makeVideoClip(clip_, 3.0));
    }
    static void TearDownTestSuite() {
        // Deleting the QTemporaryDir also removes the directory with the clip and whatever the
        // tests added to it.
        delete dir_;
        dir_ = nullptr;
    }
    // The overrides are set through a static function and so outlive a test's pipeline. They are
    // reset here rather than at the end of a test body, because a failed ASSERT leaves the body
    // early but TearDown still runs.
    void TearDown() override { VideoPipeline::setSinkOverrides({}, {}); }

    static QTemporaryDir* dir_;
    static QString clip_;
};
QTemporaryDir* VideoPipelineTest::dir_ = nullptr;
QString VideoPipelineTest::clip_;

// Averages qGray over all pixels, giving 0 for black up to 255 for white. A null image has no
// pixels, so the division yields NaN, and the comparisons made with it fail rather than pass.
double meanBrightness(const QImage& image) {
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) sum += qGray(image.pixel(x, y));
    }
    return sum / (image.width() * image.height());
}

// The pitch of the next block the tap hands over; 0 when none came within five seconds.
double nextPitch(GstElement* tap) {
    // The pull also returns null at the end of the stream, not only after the time-out. A sample
    // that does arrive belongs to this function and must be released below.
    GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(tap), 5 * GST_SECOND);
    if (!sample) return 0;
    // The buffer is borrowed from the sample: it needs no unref of its own, but must be unmapped
    // before the sample goes.
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    double pitch = 0;
    if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        // The size is in bytes and a 16-bit mono sample takes two, so 4096 bytes are 2048 samples.
        // The format, channel count and rate assumed here must match the caps set in front of the
        // tap.
        pitch = kvltest::pitchOf(reinterpret_cast<const int16_t*>(map.data), map.size / 2, 44100);
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return pitch;
}

}  // namespace

TEST_F(VideoPipelineTest, PlaysAClipToItsEndAndListsItsStreams) {
    // Without clock sync the sinks take buffers as fast as they are decoded, so the test need not
    // last as long as the clip.
    VideoPipeline::setSinkOverrides(QStringLiteral("fakesink sync=false"),
                                    QStringLiteral("fakesink sync=false"));
    VideoPipeline p;
    QSignalSpy opened(&p, &VideoPipeline::opened), ended(&p, &VideoPipeline::ended),
        failed(&p, &VideoPipeline::failed);
    ASSERT_TRUE(p.open(clip_, {}));
    EXPECT_EQ(p.state(), VideoPipeline::State::Running);
    // QSignalSpy::wait only sees emissions that come after it starts. The count is checked first
    // because the signal may already have been recorded; the other waits in these tests do the
    // same.
    ASSERT_TRUE(opened.count() > 0 || opened.wait(20000));
    // Times are in units of 100 ns: the 3.0 s clip is 30,000,000 units, and the tolerance of
    // 2,000,000 is 0.2 s.
    EXPECT_NEAR(static_cast<double>(p.duration()), 30000000.0, 2000000.0);
    EXPECT_EQ(p.displaySize(), QSize(320, 240));
    EXPECT_TRUE(p.hasVideo());
    EXPECT_TRUE(p.hasEqualizer());

    const QList<MediaStream> streams = p.streams();
    // Fatal, because the indexing below would run past a shorter list.
    ASSERT_EQ(streams.size(), 4);
    EXPECT_EQ(streams[0].kind, MediaStream::Audio);
    EXPECT_EQ(streams[0].name, QStringLiteral("English"));
    EXPECT_EQ(streams[1].name, QStringLiteral("German"));
    // Numbers count within a kind, not across the list: the audio tracks are 0 and 1, and the text
    // streams at indexes 2 and 3 start again at 0. This number is what selectStream takes.
    EXPECT_EQ(streams[1].number, 1);
    EXPECT_EQ(streams[2].kind, MediaStream::Text);
    EXPECT_EQ(streams[2].number, 0);
    EXPECT_EQ(streams[3].kind, MediaStream::Text);
    EXPECT_EQ(streams[3].number, 1);

    ASSERT_TRUE(ended.count() > 0 || ended.wait(30000));
    EXPECT_TRUE(p.takeEnded());
    EXPECT_FALSE(p.takeEnded());  // reported once
    // After the end the position still reads near the end, here past 2.5 s of 3 s, instead of
    // falling back to zero.
    EXPECT_GT(p.position(), 25000000);
    EXPECT_EQ(failed.count(), 0);
}

TEST_F(VideoPipelineTest, SwitchingToTheSecondAudioTrackSwitchesTheTone) {
    // The caps fix the layout that nextPitch assumes. With sync the tone arrives at playing speed,
    // and a queue of two that drops its oldest block keeps stale sound from piling up between
    // pulls.
    VideoPipeline::setSinkOverrides(
        QStringLiteral("fakesink sync=true"),
        QStringLiteral(
            "audioconvert ! audioresample ! audio/x-raw,format=S16LE,channels=1,rate=44100 ! "
            "appsink name=tap sync=true max-buffers=2 drop=true"));
    VideoPipeline p;
    QSignalSpy opened(&p, &VideoPipeline::opened);
    ASSERT_TRUE(p.open(clip_, {}));
    ASSERT_TRUE(opened.count() > 0 || opened.wait(20000));
    // The returned element carries a reference that the caller has to give back, which the unref
    // at the end of the test does.
    GstElement* tap = p.element(QStringLiteral("tap"));
    ASSERT_NE(tap, nullptr);
    // The first track carries a 440 Hz tone and the second 880 Hz, so the pitch tells which track
    // is really heard, independently of what currentStream reports.
    EXPECT_NEAR(nextPitch(tap), 440.0, 30.0);
    EXPECT_EQ(p.currentStream(MediaStream::Audio), 0);

    ASSERT_TRUE(p.selectStream(MediaStream::Audio, 1));
    // The clip has audio tracks 0 and 1 only. The refused number must also leave the switch just
    // made in place, which the checks below confirm.
    EXPECT_FALSE(p.selectStream(MediaStream::Audio, 2));
    double pitch = 0;
    // Blocks of the old track may still be on their way after the switch, so up to 40 are pulled
    // until one is within 30 Hz of 880. Starting from 0 guarantees at least one pull.
    for (int i = 0; i < 40 && std::abs(pitch - 880.0) > 30.0; ++i) pitch = nextPitch(tap);
    EXPECT_NEAR(pitch, 880.0, 30.0);
    EXPECT_EQ(p.currentStream(MediaStream::Audio), 1);
    gst_object_unref(tap);
}

TEST_F(VideoPipelineTest, RandomBytesFailToOpen) {
    VideoPipeline::setSinkOverrides(QStringLiteral("fakesink"), QStringLiteral("fakesink"));
    const QString path = dir_->filePath(QStringLiteral("noise.mkv"));
    ASSERT_TRUE(kvltest::writeFile(path, kvltest::noiseBytes(65536)));
    VideoPipeline p;
    QSignalSpy opened(&p, &VideoPipeline::opened), failed(&p, &VideoPipeline::failed);
    // The result is not checked, since bad content may show only once the pipeline is running.
    // What counts is that failed arrives exactly once and opened does not.
    p.open(path, {});
    ASSERT_TRUE(failed.count() > 0 || failed.wait(20000));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(p.state(), VideoPipeline::State::Stopped);
}

// GStreamer is loaded at the first open: when one of its libraries cannot be loaded, the open fails
// as one whose start fails, with a message that names the library, and the next open, once the
// library is there, plays.
TEST_F(VideoPipelineTest, AMissingGStreamerLibraryFailsTheOpenWithItsName) {
    VideoPipeline::setSinkOverrides(QStringLiteral("fakesink"), QStringLiteral("fakesink"));
    VideoPipeline p;
    {
        // The replacement opener refuses one library by the start of its name, so a version suffix
        // does not matter, and passes every other name to dlopen. The lambda captures nothing.
        const kvl::late::Opener previous = kvl::late::setOpener([](const char* name) -> void* {
            if (QByteArray(name).startsWith("libgstvideo-1.0.so")) return nullptr;
            return dlopen(name, RTLD_LAZY | RTLD_LOCAL);
        });
        QSignalSpy failed(&p, &VideoPipeline::failed);
        EXPECT_FALSE(p.open(clip_, {}));
        // Restored before the fatal assertion below; otherwise a failure there would leave the
        // refusing opener in place for the rest of the process.
        kvl::late::setOpener(previous);
        // There is no wait here: the failure must already have been reported by the time open
        // returns.
        ASSERT_EQ(failed.count(), 1);
        EXPECT_TRUE(
            failed.value(0).value(0).toString().contains(QStringLiteral("libgstvideo-1.0.so")))
            << failed.value(0).value(0).toString().toStdString();
        EXPECT_FALSE(p.isOpen());
    }
    // New spies start from zero, so the failure recorded in the block above does not count against
    // the second open, which reuses the same pipeline object.
    QSignalSpy opened(&p, &VideoPipeline::opened), failed(&p, &VideoPipeline::failed);
    EXPECT_TRUE(p.open(clip_, {}));
    ASSERT_TRUE(opened.count() > 0 || opened.wait(20000))
        << failed.value(0).value(0).toString().toStdString();
}

// A FIFO or a link to /dev/zero fails at once, before any pipeline waits on it; a manifest in a
// local file fails without fetching what it names; a link to a real clip plays as the clip does.
TEST_F(VideoPipelineTest, OnlyRegularFilesPlayAndALocalFilePlaysOnlyItself) {
    VideoPipeline::setSinkOverrides(QStringLiteral("fakesink sync=false"),
                                    QStringLiteral("fakesink sync=false"));
    QTemporaryDir tmp;
    kvltest::HostileFiles hostile(tmp.path());
    for (const auto kind : kvltest::HostileFiles::kKinds) {
        SCOPED_TRACE(kvltest::HostileFiles::kindName(kind));
        const QString path = hostile.make(kind, QStringLiteral("hostile.mkv"));
        kvltest::FifoWatchdog watchdog(hostile.fifos(), 3000);
        VideoPipeline p;
        QSignalSpy opened(&p, &VideoPipeline::opened), failed(&p, &VideoPipeline::failed);
        const bool started = p.open(path, {});
        // A manifest is a regular file, so open may accept it and the failure may come later from
        // its content. The other kinds have to be refused by open itself.
        if (kind != kvltest::HostileFiles::Kind::Manifest) {
            EXPECT_FALSE(started);
        }
        ASSERT_TRUE(failed.count() > 0 || failed.wait(20000));
        EXPECT_EQ(failed.count(), 1);
        EXPECT_EQ(opened.count(), 0);
        EXPECT_EQ(p.state(), VideoPipeline::State::Stopped);
        EXPECT_FALSE(watchdog.fired()) << "the pipeline waited on a FIFO";
        // The frame grabber is a separate way into the same files, so it is held to the same rule
        // under the same watchdog.
        EXPECT_TRUE(kvl::video::grabFrame(path, 0, {}).isNull());
        EXPECT_FALSE(watchdog.fired()) << "the frame grab waited on a FIFO";
    }
    // Checked after all kinds have run: a request here would mean that something followed the
    // address named in the manifest.
    EXPECT_EQ(hostile.serverRequests(), 0);

    const QString linked = tmp.filePath(QStringLiteral("linked.mkv"));
    // The link is judged by what it points to, so the refusals above must not turn into a refusal
    // of links as such.
    ASSERT_TRUE(QFile::link(clip_, linked));
    VideoPipeline p;
    QSignalSpy opened(&p, &VideoPipeline::opened);
    ASSERT_TRUE(p.open(linked, {}));
    ASSERT_TRUE(opened.count() > 0 || opened.wait(20000));
    EXPECT_EQ(p.displaySize(), QSize(320, 240));
    // The grab is asked for at 10,000,000 units, which is 1 s into the clip.
    EXPECT_FALSE(kvl::video::grabFrame(linked, 10000000LL, {}).isNull());
}

TEST_F(VideoPipelineTest, PlaysAUrlAndFailsCleanlyOnAClosedPort) {
    VideoPipeline::setSinkOverrides(QStringLiteral("fakesink sync=false"),
                                    QStringLiteral("fakesink sync=false"));
    kvltest::FileServer server(kvltest::readFile(clip_));
    ASSERT_TRUE(server.isListening());
    {
        VideoPipeline p;
        QSignalSpy opened(&p, &VideoPipeline::opened), ended(&p, &VideoPipeline::ended),
            failed(&p, &VideoPipeline::failed);
        ASSERT_TRUE(p.open(server.url(QStringLiteral("clip")), {}));
        ASSERT_TRUE(opened.count() > 0 || opened.wait(20000))
            << failed.value(0).value(0).toString().toStdString();
        EXPECT_EQ(p.streams().size(), 4);
        ASSERT_TRUE(ended.count() > 0 || ended.wait(30000));
        EXPECT_EQ(failed.count(), 0);
    }
    VideoPipeline p;
    QSignalSpy opened(&p, &VideoPipeline::opened), failed(&p, &VideoPipeline::failed);
    // As with the random bytes, the return value is left open and the failed signal decides.
    p.open(QStringLiteral("http://127.0.0.1:%1/clip.mkv").arg(kvltest::closedPort()), {});
    ASSERT_TRUE(failed.count() > 0 || failed.wait(20000));
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(p.state(), VideoPipeline::State::Stopped);
}

// Addresses: a certificate that no trusted authority signed is refused, asked for directly or
// after a redirect from http (the request never reaches the server behind it), a scheme whose
// source would take any certificate is refused, and a server that never answers fails the open at
// the network time-out the caller gives.
TEST_F(VideoPipelineTest, AddressesCheckCertificatesAndEndAtTheTimeout) {
    if (!kvltest::TlsTestFront::available()) GTEST_SKIP() << "python3 and openssl are needed";
    VideoPipeline::setSinkOverrides(QStringLiteral("fakesink sync=false"),
                                    QStringLiteral("fakesink sync=false"));
    const QByteArray clip = kvltest::readFile(clip_);
    kvltest::HttpTestServer server([&](const kvltest::HttpRequest&) {
        return kvltest::HttpTestServer::ok("video/x-matroska", clip);
    });
    kvltest::TlsTestFront front(server.port());
    ASSERT_TRUE(front.running());
    // This server answers over plain http and sends the client on to the TLS front, so the
    // certificate check is also tested on an address the caller never gave.
    kvltest::HttpTestServer mover([&](const kvltest::HttpRequest&) {
        return kvltest::HttpTestServer::redirect(front.url(QStringLiteral("/clip.mkv")).toUtf8());
    });
    VideoPipeline::Options options;
    options.networkTimeoutMs = 1000;
    for (const QString& address :
         {front.url(QStringLiteral("/clip.mkv")), mover.url(QStringLiteral("/clip.mkv"))}) {
        SCOPED_TRACE(address.toStdString());
        VideoPipeline p;
        QSignalSpy opened(&p, &VideoPipeline::opened), failed(&p, &VideoPipeline::failed);
        p.open(address, options);
        ASSERT_TRUE(failed.count() > 0 || failed.wait(20000));
        EXPECT_EQ(opened.count(), 0);
    }
    // The front stands before this server, so an empty list shows that both attempts ended before
    // any HTTP request was passed through.
    EXPECT_TRUE(server.requests().isEmpty());
    {
        // RTMP through an https tunnel has only a source that takes any certificate.
        VideoPipeline p;
        QSignalSpy failed(&p, &VideoPipeline::failed);
        EXPECT_FALSE(
            p.open(QStringLiteral("rtmpts://127.0.0.1:%1/live").arg(front.port()), options));
        EXPECT_EQ(failed.count(), 1);
    }

    kvltest::HttpTestServer silent(
        [](const kvltest::HttpRequest&) { return kvltest::silentReply(); });
    VideoPipeline p;
    QSignalSpy opened(&p, &VideoPipeline::opened), failed(&p, &VideoPipeline::failed);
    QElapsedTimer clock;
    clock.start();
    p.open(silent.url(QStringLiteral("/clip.mkv")), options);
    ASSERT_TRUE(failed.count() > 0 || failed.wait(10000));
    // The time-out is 1000 ms, so 5000 ms leaves room for a slow machine while still showing that
    // the option was obeyed. The wait above is longer, so a late failure is reported here as a
    // late one.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(p.state(), VideoPipeline::State::Stopped);
    silent.release();
}

// A plain server that ignores ranges: an address on it plays as a stream. No request asks it for
// a range, neither the demuxer's look for a length or an index (Ogg) nor the user's seek, which
// is refused while the sound plays on.
TEST_F(VideoPipelineTest, AnAddressWhoseServerIgnoresRangesPlaysAsAStream) {
    // The sound is synced to the clock because the test needs a stream still in progress:
    // unsynced, the 4 s tone could be over before the seek.
    VideoPipeline::setSinkOverrides(QStringLiteral("fakesink sync=false"),
                                    QStringLiteral("fakesink sync=true"));
    for (const QString& extension : {QStringLiteral("ogg"), QStringLiteral("mp3")}) {
        SCOPED_TRACE(extension.toStdString());
        const QString file = dir_->filePath(QStringLiteral("tone.") + extension);
        ASSERT_TRUE(kvltest::makeTone(file, 4));
        const QByteArray bytes = kvltest::readFile(file);
        kvltest::HttpTestServer server([&](const kvltest::HttpRequest&) {
            return kvltest::HttpTestServer::ok("application/octet-stream", bytes);
        });
        VideoPipeline p;
        QSignalSpy opened(&p, &VideoPipeline::opened), failed(&p, &VideoPipeline::failed);
        ASSERT_TRUE(p.open(server.url(QStringLiteral("/tone.") + extension), {}));
        ASSERT_TRUE(opened.count() > 0 || opened.wait(20000))
            << failed.value(0).value(0).toString().toStdString();
        // Half a second has to have played first, so the seek meets a running stream and not one
        // that is still starting.
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.position() > 5000000; }, 10000));
        p.seek(30000000);  // 3 s: the stream cannot go there
        // The position is clamped at zero so that a negative reading cannot lower the mark that
        // the next check builds on.
        const qint64 before = std::max<qint64>(p.position(), 0);
        EXPECT_LT(before, 30000000);
        // Playing on means gaining another 0.5 s: from 0.6 s, for example, the position has to
        // pass 1.1 s. A stream stalled by the refused seek would stay at its mark.
        EXPECT_TRUE(QTest::qWaitFor([&] { return p.position() > before + 5000000; }, 10000));
        EXPECT_EQ(failed.count(), 0) << failed.value(0).value(0).toString().toStdString();
        for (const kvltest::HttpRequest& request : server.requests())
            EXPECT_TRUE(request.header("Range").isEmpty()) << request.header("Range").constData();
    }
}

TEST_F(VideoPipelineTest, BrightnessChangesTheCapturedFrameAndHalfwayLeavesItAlone) {
    VideoPipeline::setSinkOverrides(QStringLiteral("fakesink"), QStringLiteral("fakesink"));
    VideoPipeline p;
    QSignalSpy opened(&p, &VideoPipeline::opened), prerolled(&p, &VideoPipeline::prerolled);
    ASSERT_TRUE(p.open(clip_, {}));
    // Pausing holds the picture on one frame, so every later capture shows the same content and
    // differs only by the adjustment.
    ASSERT_TRUE(p.pause());
    ASSERT_TRUE(opened.count() > 0 || opened.wait(20000));
    const QImage plain = p.currentFrame();
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(plain.size(), QSize(320, 240));

    // Captures the frame at time 0 with new settings; hue stays at its midpoint of 50. The checks
    // inside are EXPECTs because an ASSERT cannot be used in a function that returns a value.
    auto frameAfter = [&](int brightness, int contrast, int saturation) {
        p.setPictureAdjustment(brightness, contrast, 50, saturation);
        // Cleared before the seek, so the wait is met only by a frame that went through the
        // pipeline after the change. Without the seek, the paused sink would keep its old frame.
        prerolled.clear();
        EXPECT_TRUE(p.seek(0));
        EXPECT_TRUE(prerolled.count() > 0 || prerolled.wait(20000));
        return p.currentFrame();
    };
    const double base = meanBrightness(plain);
    // 50 is neutral, so the mean may differ from the unadjusted frame by at most 1 of 255. Moving
    // 30 steps either way has to shift it by more than 40.
    EXPECT_NEAR(meanBrightness(frameAfter(50, 50, 50)), base, 1.0);
    EXPECT_GT(meanBrightness(frameAfter(80, 50, 50)), base + 40.0);
    EXPECT_LT(meanBrightness(frameAfter(20, 50, 50)), base - 40.0);
}

TEST_F(VideoPipelineTest, ListsElementsAndEditsTheirProperties) {
    VideoPipeline::setSinkOverrides(QStringLiteral("fakesink name=vs"), QStringLiteral("fakesink"));
    VideoPipeline p;
    QSignalSpy opened(&p, &VideoPipeline::opened);
    ASSERT_TRUE(p.open(clip_, {}));
    ASSERT_TRUE(p.pause());
    ASSERT_TRUE(opened.count() > 0 || opened.wait(20000));
    const QStringList names = p.elementNames();
    EXPECT_TRUE(names.contains(QStringLiteral("kvleq")));
    EXPECT_TRUE(names.contains(QStringLiteral("kvlbalance")));
    EXPECT_EQ(p.factoryName(QStringLiteral("kvleq")), QStringLiteral("kvlequalizer"));

    const QList<kvl::ElementProperty> props = p.properties(QStringLiteral("kvlbalance"));
    // Searches the list taken above, not the live element. An unknown name gives a
    // default-constructed property instead of failing.
    auto find = [&](const QString& n) {
        for (const auto& x : props)
            if (x.name == n) return x;
        return kvl::ElementProperty{};
    };
    const kvl::ElementProperty contrast = find(QStringLiteral("contrast"));
    EXPECT_TRUE(contrast.writable);
    EXPECT_DOUBLE_EQ(contrast.value.toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(contrast.maximum, 2.0);
    EXPECT_TRUE(p.setProperty(QStringLiteral("kvlbalance"), QStringLiteral("contrast"), 1.5));
    // The maximum is 2.0, so 9.0 must be refused, whereas 1.5 just before was within range.
    EXPECT_FALSE(p.setProperty(QStringLiteral("kvlbalance"), QStringLiteral("contrast"),
                               9.0));  // out of range
    EXPECT_FALSE(p.setProperty(QStringLiteral("nosuch"), QStringLiteral("contrast"), 1.0));
    // Still 1.0 although the element was set to 1.5: the list holds values as they were when it
    // was read and does not follow later changes.
    EXPECT_DOUBLE_EQ(find(QStringLiteral("contrast")).value.toDouble(), 1.0);
}

TEST(VideoRegistry, ListsFactoriesWithClassAndRankAndTheDefaultOutputFirst) {
    const QList<kvl::ElementFactoryInfo> factories = VideoPipeline::elementFactories();
    bool found = false;
    for (const auto& f : factories) {
        if (f.name == QLatin1String("matroskademux")) {
            found = true;
            EXPECT_TRUE(f.klass.contains(QStringLiteral("Demuxer")));
            EXPECT_EQ(f.rank, static_cast<unsigned>(GST_RANK_PRIMARY));
        }
    }
    // Without this flag the test would pass when the factory is absent, since the checks in the
    // loop would simply not run.
    EXPECT_TRUE(found);
    // On an empty list value(0) gives an empty string, so the comparison fails instead of reading
    // out of bounds.
    EXPECT_EQ(VideoPipeline::audioRenderers().value(0),
              QStringLiteral("Default DirectSound Device"));
}

namespace {

int openDescriptors() {
    // Linux shows each open descriptor as an entry here. The System filter brings in those that do
    // not lead to regular files, such as sockets and pipes.
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();
}

// GObject calls this when a watched object is being disposed of, with the counter that was
// registered. The object itself must not be used any more.
void countFinalised(gpointer counter, GObject*) {
    ++*static_cast<int*>(counter);
}

// Lets every queued report of the closed items run (or be dropped) so that what it held goes.
void settle() {
    // Several passes, because handling one event can post another.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

}  // namespace

TEST_F(VideoPipelineTest, OpeningAndClosingItemsReleasesEveryPipeline) {
    VideoPipeline::setSinkOverrides(QStringLiteral("fakesink sync=false"),
                                    QStringLiteral("fakesink sync=false"));
    VideoPipeline p;
    QSignalSpy opened(&p, &VideoPipeline::opened);
    int finalised = 0;
    auto playOne = [&] {
        // The spy is shared by all items and its count only grows, so each item waits for a count
        // above the one it started with.
        const qsizetype before = opened.count();
        if (!p.open(clip_, {})) return false;
        if (opened.count() == before && !opened.wait(20000)) return false;
        GstElement* playbin = p.element(QStringLiteral("playbin"));
        if (!playbin) return false;
        // A weak reference reports the end of the playbin without keeping it alive. The strong one
        // from element must be dropped right after, or the test itself would be the leak.
        g_object_weak_ref(G_OBJECT(playbin), &countFinalised, &finalised);
        gst_object_unref(playbin);
        p.close();
        settle();
        return true;
    };
    // A closed item is stopped and released on a thread of its own; until it is finalised, what it
    // held still counts. A leak keeps every pipeline alive however long we wait.
    auto waitUntilFinalised = [&](int items) {
        QDeadlineTimer deadline(10000);
        while (finalised < items && !deadline.hasExpired()) {
            settle();
            QThread::msleep(10);
        }
    };
    ASSERT_TRUE(playOne());  // the first item sets up what GStreamer keeps for the process
    waitUntilFinalised(1);
    // The baseline is taken only after the first item has gone, so descriptors that GStreamer
    // keeps open are not mistaken for a leak.
    const int descriptors = openDescriptors();
    // Each closed item must be finalised, so one kept pipeline fails the count; three items also
    // put a descriptor kept per item past the allowance. The long run is bench/playback_soak.
    constexpr int kItems = 3;
    for (int i = 0; i < kItems; ++i) ASSERT_TRUE(playOne()) << "item " << i;
    waitUntilFinalised(kItems + 1);
    // Four in all: the three of the loop and the first item, which shares the counter.
    EXPECT_EQ(finalised, kItems + 1);
    // With a baseline of 20, for example, 22 passes, while one descriptor kept by each of the
    // three items gives 23 and fails.
    EXPECT_LE(openDescriptors(), descriptors + 2);
}
