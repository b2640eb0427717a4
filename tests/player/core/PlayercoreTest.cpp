// Playercore without a window: opening, the end, failures reported by signal, overtaken and
// deleted opens, the video masks, the values an open takes (volume from the transport), and the
// transport around it (the length known once open, the rate).
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/Playercore.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/Transport.h"
#include "tests/platform/video/VideoFixtures.h"

namespace {

// Opens a real two-second clip, random bytes and missing paths on the video engine with sinks that
// show and play nothing, first on the engine alone and then through the transport. Both files are
// made once for the whole suite and shared by its tests, while the context and its transport are
// new for each test. Results of an open arrive as signals, so a test connects its spies, opens,
// and then lets the event loop run until one fires. Positions and lengths are in 100-ns units,
// which makes the clip 20000000 long.
class PlayercoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir();
        clip_ = dir_->filePath(QStringLiteral("clip.mkv"));
        noise_ = dir_->filePath(QStringLiteral("noise.mkv"));
        ASSERT_TRUE(kvltest::makeVideoClip(clip_, 2.0));
        // Named like a video so that it passes the masks and is turned down for its content.
        ASSERT_TRUE(kvltest::writeFile(noise_, kvltest::noiseBytes(65536)));
    }
    static void TearDownTestSuite() {
        // Deleting the object also removes the folder with both files from the disk.
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        // Set before a test opens anything, as the sinks are chosen for pipelines built later.
        // With sync=false buffers are not held back to the clock, so the clip can run faster than
        // real time.
        kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink sync=false"),
                                             QStringLiteral("fakesink sync=false"));
        ctx.options().resetAll();
        ctx.options().setUseEngine(false);  // every item goes to the video engine
    }
    void TearDown() override {
        // The overrides are not tied to an object and would outlast the test, so they are taken
        // back here.
        ctx.options().resetAll();
        kvl::VideoPipeline::setSinkOverrides({}, {});
    }

    static Playercore::OpenOptions openOptions() {
        Playercore::OpenOptions o;
        o.videoMasks = QStringLiteral("*.avi; *.mkv");
        return o;
    }
    // An engine that has opened the path (and reported so).
    std::unique_ptr<Playercore> openAndWait(const QString& path) {
        auto p = std::make_unique<Playercore>();
        // Connected before Open(), which may already report while it runs. The count is looked at
        // first for the same reason: wait() sees only signals that come after it is called, and
        // would run into its 20 s limit.
        QSignalSpy opened(p.get(), &Playercore::opened);
        EXPECT_TRUE(p->Open(path, false, openOptions()));
        EXPECT_TRUE(opened.count() > 0 || opened.wait(20000));
        return p;
    }
    static double playbinVolume(Playercore* p) {
        // The caller owns the reference that element() gives and must release it. A graph has to
        // exist, so this is for use after an open. The volume is linear, with 1.0 as full; -1
        // would show that it was not read.
        GstElement* pb = p->Graph->element(QStringLiteral("playbin"));
        double v = -1;
        g_object_get(pb, "volume", &v, nullptr);
        gst_object_unref(pb);
        return v;
    }

    static QTemporaryDir* dir_;
    static QString clip_, noise_;
    kvl::PlayerContext ctx;
    kvl::PlaylistTabs& tabs_ = ctx.tabs();
};
QTemporaryDir* PlayercoreTest::dir_ = nullptr;
QString PlayercoreTest::clip_, PlayercoreTest::noise_;

}  // namespace

TEST_F(PlayercoreTest, PlaysToTheEndWithPositionAndDuration) {
    auto p = openAndWait(clip_);
    EXPECT_EQ(p->path(), clip_);
    EXPECT_EQ(p->FileExt, QStringLiteral("mkv"));
    EXPECT_TRUE(p->IsVideo);
    // The tolerance of 1500000 is 0.15 s.
    EXPECT_NEAR(static_cast<double>(p->GetDuration()), 20000000.0, 1500000.0);
    EXPECT_EQ(p->ProbeDuration(), p->GetDuration());
    QSignalSpy ended(p.get(), &Playercore::ended);
    ASSERT_TRUE(ended.count() > 0 || ended.wait(30000));
    // Asking also clears the mark, so the end is reported once and a second question gets false.
    EXPECT_TRUE(p->IsComplete());
    EXPECT_FALSE(p->IsComplete());
    EXPECT_GT(p->GetPosition(), 15000000);
    EXPECT_FALSE(p->hasFailed());
}

TEST_F(PlayercoreTest, WhatIsAskedWhileOpeningIsAnsweredOnceOpen) {
    // Held to the clock, the clip cannot rush past the first second by itself and hide a lost
    // seek.
    kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink sync=true"),
                                         QStringLiteral("fakesink sync=true"));
    kvl::Transport& transport = ctx.transport();
    QSignalSpy opened(&transport, &kvl::Transport::videoOpened);
    ASSERT_TRUE(transport.start(clip_, false));
    Playercore* p = transport.player();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(transport.currentFile(), clip_);
    p->SetPosition(10000000);  // one second in, before anything could seek
    // The length is waited for, not guessed.
    EXPECT_NEAR(static_cast<double>(p->ProbeDuration()), 20000000.0, 1500000.0);
    ASSERT_TRUE(opened.count() > 0 || opened.wait(20000));
    // By the time the transport passes the signal on, it must already know the length.
    EXPECT_EQ(transport.duration(), p->GetDuration());
    // Paused at once: only the kept position can have moved it a second in.
    p->Pause();
    EXPECT_TRUE(QTest::qWaitFor([p] { return p->GetPosition() >= 9000000; }, 20000));
}

TEST_F(PlayercoreTest, RandomBytesAreReportedAsARenderFailure) {
    Playercore p;
    QSignalSpy failed(&p, &Playercore::failed), opened(&p, &Playercore::opened);
    // The result is not checked, because damaged content comes to light later, through the signal.
    // A missing file, in contrast, fails within the call.
    p.Open(noise_, false, openOptions());
    ASSERT_TRUE(failed.count() > 0 || failed.wait(20000));
    EXPECT_EQ(p.path(), noise_);
    EXPECT_EQ(opened.count(), 0);
    // State 0 means that nothing is open or running; a negative LastResult keeps the failure.
    EXPECT_EQ(p.GetState(), 0);
    EXPECT_LT(p.LastResult, 0);
    EXPECT_TRUE(p.hasFailed());

    // Through the transport the failure names the path.
    kvl::Transport& transport = ctx.transport();
    QSignalSpy reported(&transport, &kvl::Transport::renderFailed);
    transport.start(noise_, false);
    ASSERT_TRUE(reported.count() > 0 || reported.wait(20000));
    // The transport's signal carries the path first, where the engine's own carries the reason.
    EXPECT_EQ(reported.first().first().toString(), noise_);
}

TEST_F(PlayercoreTest, AMissingFileFailsAtOnceWithItsReason) {
    Playercore p;
    QSignalSpy failed(&p, &Playercore::failed);
    const QString missing = dir_->filePath(QStringLiteral("missing.mkv"));
    EXPECT_FALSE(p.Open(missing, false, openOptions()));
    // Counted without waiting: the signal has to come from inside Open().
    ASSERT_EQ(failed.size(), 1);
    const QString reason = failed.first().first().toString();
    EXPECT_TRUE(reason.contains(QStringLiteral("not found"), Qt::CaseInsensitive))
        << reason.toStdString();
    EXPECT_EQ(p.GetState(), 0);
    p.Play(QString());  // a failed item is not started again by a resume
    EXPECT_EQ(p.GetState(), 0);
    EXPECT_EQ(failed.size(), 1);

    // The transport stops and lets the engine go.
    kvl::Transport& transport = ctx.transport();
    QSignalSpy reported(&transport, &kvl::Transport::renderFailed);
    EXPECT_FALSE(transport.start(missing, false));
    // No engine is kept after the failure, so code that calls start() must be ready for a null
    // player.
    EXPECT_EQ(transport.player(), nullptr);
    EXPECT_EQ(reported.size(), 1);
    EXPECT_EQ(transport.state(), kvl::Transport::State::Stopped);
}

TEST_F(PlayercoreTest, PlayOnARunningItemLeavesItAloneAndResumesAPausedOne) {
    kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink"), QStringLiteral("fakesink"));
    auto p = openAndWait(clip_);
    // Connected after the first open, so anything it counts is a second one.
    QSignalSpy opened(p.get(), &Playercore::opened);
    // The states seen here are 2 for running and 1 for paused.
    EXPECT_EQ(p->GetState(), 2);
    // An empty path asks for a resume, which changes nothing on a running item.
    p->Play(QString());
    EXPECT_EQ(p->GetState(), 2);
    p->TogglePause();
    EXPECT_EQ(p->GetState(), 1);
    p->Play(QString());
    EXPECT_EQ(p->GetState(), 2);
    p->Pause();
    // The toggle goes by the present state, so after an explicit Pause() it resumes.
    p->TogglePause();
    EXPECT_EQ(p->GetState(), 2);
    EXPECT_EQ(opened.count(), 0);  // never opened again
    EXPECT_EQ(p->path(), clip_);
}

TEST_F(PlayercoreTest, AnOvertakenOpenIsForgotten) {
    Playercore p;
    QSignalSpy opened(&p, &Playercore::opened), failed(&p, &Playercore::failed);
    p.Open(noise_, false, openOptions());
    p.Open(clip_, false, openOptions());  // before the first has reported anything
    ASSERT_TRUE(opened.count() > 0 || opened.wait(20000));
    // The first file would have failed, so a report from it would show up here.
    EXPECT_EQ(failed.count(), 0);

    // An object deleted while it opens gets none of its reports afterwards.
    auto* gone = new Playercore();
    QSignalSpy goneFailed(gone, &Playercore::failed);
    gone->Open(noise_, false, openOptions());
    delete gone;
    // Opening another clip keeps the event loop busy long enough for leftover reports of the
    // deleted object to come through.
    Playercore next;
    QSignalSpy nextOpened(&next, &Playercore::opened);
    next.Open(clip_, false, openOptions());
    ASSERT_TRUE(nextOpened.count() > 0 || nextOpened.wait(20000));
    EXPECT_EQ(goneFailed.count(), 0);
}

TEST_F(PlayercoreTest, VideoMasksDecideWhatCountsAsVideo) {
    Playercore p;
    Playercore::OpenOptions o = openOptions();
    p.Open(clip_, false, o);
    // Decided within Open() from the extension, so the check need not wait for the clip to be
    // ready.
    EXPECT_TRUE(p.IsVideo);
    o.videoMasks = QStringLiteral("*.avi; *.mp4");
    p.Open(clip_, false, o);
    // The same file no longer counts as video, since no mask names mkv; the masks decide, not the
    // content.
    EXPECT_FALSE(p.IsVideo);

    // The transport asks the window side to get ready, saying whether the item is video.
    ctx.options().setVideoMasks(QStringLiteral("*.mkv"));
    kvl::Transport& transport = ctx.transport();
    QSignalSpy opening(&transport, &kvl::Transport::videoOpening);
    transport.start(clip_, false);
    // Sent during start(), before the open has finished, so the window side hears of it in time.
    ASSERT_EQ(opening.size(), 1);
    EXPECT_TRUE(opening.first().first().toBool());
}

TEST_F(PlayercoreTest, TheOpenTakesTheTransportsVolumeInHundredthsOfADecibel) {
    kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink"), QStringLiteral("fakesink"));
    kvl::Transport& transport = ctx.transport();
    transport.setVolumeLevel(60);
    // Level 60 of 100 is -2000, that is -20 dB, and 10 to the power of -20 / 20 is the 0.1
    // expected below.
    EXPECT_EQ(transport.playerVolume(), -2000);
    QSignalSpy opened(&transport, &kvl::Transport::videoOpened);
    ASSERT_TRUE(transport.start(clip_, false));
    ASSERT_TRUE(opened.count() > 0 || opened.wait(20000));
    Playercore* p = transport.player();
    EXPECT_NEAR(playbinVolume(p), 0.1, 1e-6);
    p->SetVolume(-10000);
    // The lowest value is true silence; -100 dB worked out in the same way would leave 0.00001.
    EXPECT_DOUBLE_EQ(playbinVolume(p), 0.0);
    p->SetVolume(0);
    EXPECT_DOUBLE_EQ(playbinVolume(p), 1.0);
    transport.setMuted(true);
    EXPECT_DOUBLE_EQ(playbinVolume(p), 0.0);
    transport.setMuted(false);
    // Unmuting brings back the transport's own level, not the full volume set directly on the
    // engine just before.
    EXPECT_NEAR(playbinVolume(p), 0.1, 1e-6);
}

TEST_F(PlayercoreTest, RateStepsOnTheVideoEngineAndResets) {
    kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink"), QStringLiteral("fakesink"));
    kvl::Transport& transport = ctx.transport();
    QSignalSpy opened(&transport, &kvl::Transport::videoOpened);
    ASSERT_TRUE(transport.start(clip_, false));
    ASSERT_TRUE(opened.count() > 0 || opened.wait(20000));
    // Stepped after the open has been reported, when there is a graph to take the rate. Two tenths
    // up from 1.0 give 1.2.
    transport.stepRate(1);
    transport.stepRate(1);
    EXPECT_NEAR(transport.player()->Graph->rate(), 1.2, 1e-9);
    transport.stepRate(-1);
    EXPECT_NEAR(transport.player()->Graph->rate(), 1.1, 1e-9);
    // Goes straight back to normal speed, whatever the number of steps taken.
    transport.resetRate();
    EXPECT_DOUBLE_EQ(transport.player()->Graph->rate(), 1.0);
}
