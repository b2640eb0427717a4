// Playercore with the main window around it: opening, the end, streams through the video panel's
// menu, failures through the render-failure window, overtaken and deleted opens, the video masks,
// fitting by the display size, volume, and the Filters menu.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/video/VideoRules.h"
#include "player/core/Options.h"
#include "player/playback/ImageAdjust.h"
#include "player/playback/Playercore.h"
#include "player/settings/Settings.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/RenderFailureWindow.h"
#include "tests/platform/video/VideoFixtures.h"

namespace {

struct Failure {
    QString path, reason;
};

// The clips are made once and shared by the tests, which only open them. Windows, options and the
// failure recorder are new for each test. A player stored in Form1->Player belongs to the fixture
// and is deleted in TearDown; a test that deletes it earlier must clear that pointer.
class PlayercoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir();
        clip_ = dir_->filePath(QStringLiteral("clip.mkv"));
        wide_ = dir_->filePath(QStringLiteral("wide.mkv"));
        noise_ = dir_->filePath(QStringLiteral("noise.mkv"));
        ASSERT_TRUE(kvltest::makeVideoClip(clip_, 2.0));
        // The last argument asks for the anamorphic clip, stored as 160 x 240 and shown as 320 x
        // 240.
        ASSERT_TRUE(kvltest::makeVideoClip(wide_, 1.0, true));
        ASSERT_TRUE(kvltest::writeFile(noise_, kvltest::noiseBytes(65536)));
    }
    static void TearDownTestSuite() {
        // Deleting the QTemporaryDir also removes the clips from the disk.
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        // The fake sinks need neither a screen nor a sound device, and without sync they don't
        // wait for the clock, so a clip runs through faster than real time. They are set before a
        // test creates its player.
        kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink sync=false"),
                                             QStringLiteral("fakesink sync=false"));
        kvl::options().resetAll();
        Form3 = new TForm3();
        Form39 = new TForm39();
        Form31 = new TForm31();
        Form4 = new TForm4();
        Form1 = new TForm1();
        failures_.clear();
        // Failures are collected here in place of the window that would otherwise show them.
        kvl::setRenderFailureReporter([this](const QString& path, const QString& reason) {
            failures_.push_back({path, reason});
        });
    }
    void TearDown() override {
        // The player goes before the windows because its end still acts on them: deleting it hides
        // a button on Form1. Deleting a null pointer does nothing, so tests without a player need
        // no special case.
        delete Form1->Player;
        Form1->Player = nullptr;
        delete Form1;
        delete Form4;
        delete Form31;
        delete Form39;
        delete Form3;
        Form1 = nullptr;
        Form4 = nullptr;
        Form31 = nullptr;
        Form39 = nullptr;
        Form3 = nullptr;
        // The recorder writes to this fixture object, so it must be gone before the object is.
        kvl::setRenderFailureReporter({});
        kvl::VideoPipeline::setSinkOverrides({}, {});
    }

    Playercore* openAndWait(const QString& path) {
        auto* p = new Playercore();
        Form1->Player = p;
        // The spy exists before Open is called, so a signal sent during the call is counted. The
        // count is checked before waiting, because wait() looks only for a new signal and would
        // run its full 20 s.
        QSignalSpy opened(p, &Playercore::opened);
        EXPECT_TRUE(p->Open(path, false));
        EXPECT_TRUE(opened.count() > 0 || opened.wait(20000));
        return p;
    }

    static QTemporaryDir* dir_;
    static QString clip_, wide_, noise_;
    std::vector<Failure> failures_;
};
QTemporaryDir* PlayercoreTest::dir_ = nullptr;
QString PlayercoreTest::clip_, PlayercoreTest::wide_, PlayercoreTest::noise_;

// Starting from -1, a property that could not be read never looks like a valid volume. element()
// hands over a reference, which is released here.
double playbinVolume(Playercore* p) {
    GstElement* pb = p->Graph->element(QStringLiteral("playbin"));
    double v = -1;
    g_object_get(pb, "volume", &v, nullptr);
    gst_object_unref(pb);
    return v;
}

}  // namespace

TEST_F(PlayercoreTest, PlaysToTheEndWithPositionAndDuration) {
    Playercore* p = openAndWait(clip_);
    EXPECT_EQ(Form3->CurrentFile, clip_);
    EXPECT_EQ(p->FileExt, QStringLiteral("mkv"));
    // Times are in units of 100 ns, so 20000000 is the clip's 2 s and the tolerance is 0.15 s.
    EXPECT_NEAR(static_cast<double>(p->GetDuration()), 20000000.0, 1500000.0);
    EXPECT_EQ(p->ProbeDuration(), p->GetDuration());
    QSignalSpy ended(p, &Playercore::ended);
    ASSERT_TRUE(ended.count() > 0 || ended.wait(30000));
    EXPECT_TRUE(p->IsComplete());
    // The end is reported once: the first call that returns true also clears it.
    EXPECT_FALSE(p->IsComplete());
    EXPECT_GT(p->GetPosition(), 15000000);
    EXPECT_TRUE(failures_.empty());
}

TEST_F(PlayercoreTest, WhatIsAskedWhileOpeningIsAnsweredOnceOpen) {
    // With sync on, the clip plays in real time, so it can't run to its end before the test pauses
    // it.
    kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink sync=true"),
                                         QStringLiteral("fakesink sync=true"));
    auto* p = new Playercore();
    Form1->Player = p;
    Form1->Duration = 0;
    QSignalSpy opened(p, &Playercore::opened);
    ASSERT_TRUE(p->Open(clip_, false));
    p->SetPosition(10000000);  // one second in, before anything could seek
    // The length is waited for, not guessed.
    EXPECT_NEAR(static_cast<double>(p->ProbeDuration()), 20000000.0, 1500000.0);
    ASSERT_TRUE(opened.count() > 0 || opened.wait(20000));
    EXPECT_EQ(Form1->Duration, p->GetDuration());
    // Paused at once: only the kept position can have moved it a second in.
    p->Pause();
    // The limit is 0.9 s, slightly under the second that was asked for.
    EXPECT_TRUE(QTest::qWaitFor([p] { return p->GetPosition() >= 9000000; }, 20000));
}

TEST_F(PlayercoreTest, StreamItemsCarryTheirKindAndNumber) {
    kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink"), QStringLiteral("fakesink"));
    Playercore* p = openAndWait(clip_);
    p->Pause();
    Form1->PopupMenu1Popup();
    const QList<QAction*> all = Form1->PopupMenu1->actions();
    // The menu's fixed entries come first, so what follows them is the list of streams.
    const QList<QAction*> items = all.mid(Form1->PopupMenu1FixedItems);
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), QStringLiteral("English"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("German"));
    // Each item's data is a list of the stream's kind and its number. Numbers count from 0 within
    // a kind, so the last of the four items, a subtitle, has number 1 and not 3.
    EXPECT_EQ(items[1]->data().toList().value(0).toInt(),
              static_cast<int>(kvl::MediaStream::Audio));
    EXPECT_EQ(items[1]->data().toList().value(1).toInt(), 1);
    EXPECT_EQ(items[3]->data().toList().value(0).toInt(), static_cast<int>(kvl::MediaStream::Text));
    EXPECT_EQ(items[3]->data().toList().value(1).toInt(), 1);
    EXPECT_TRUE(Form1->Fullscreen1->isEnabled());

    items[1]->trigger();
    EXPECT_EQ(p->Graph->currentStream(kvl::MediaStream::Audio), 1);
    EXPECT_EQ(p->Graph->currentStream(kvl::MediaStream::Text), 0);  // the subtitle is left alone
    items[3]->trigger();
    EXPECT_EQ(p->Graph->currentStream(kvl::MediaStream::Text), 1);
    EXPECT_EQ(p->Graph->currentStream(kvl::MediaStream::Audio), 1);

    // The next popup replaces the stream items rather than adding more.
    Form1->PopupMenu1Popup();
    EXPECT_EQ(Form1->PopupMenu1->actions().size(), Form1->PopupMenu1FixedItems + 4);
}

TEST_F(PlayercoreTest, RandomBytesAreReportedAsARenderFailure) {
    auto* p = new Playercore();
    Form1->Player = p;
    QSignalSpy failed(p, &Playercore::failed), opened(p, &Playercore::opened);
    // The result isn't checked, because damaged content may only be noticed after Open has
    // returned; the signal is what counts.
    p->Open(noise_, false);
    ASSERT_TRUE(failed.count() > 0 || failed.wait(20000));
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_EQ(failures_[0].path, noise_);
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(p->GetState(), 0);
    EXPECT_LT(p->LastResult, 0);

    // Without a recorder the render-failure window shows.
    kvl::setRenderFailureReporter({});
    kvl::reportRenderFailure(noise_, QStringLiteral("test"));
    EXPECT_TRUE(Form31->isVisible());
}

TEST_F(PlayercoreTest, AMissingFileFailsAtOnceWithItsReason) {
    auto* p = new Playercore();
    Form1->Player = p;
    const QString missing = dir_->filePath(QStringLiteral("missing.mkv"));
    // Unlike damaged content, a missing file is known within the call itself, so nothing is waited
    // for here.
    EXPECT_FALSE(p->Open(missing, false));
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_EQ(failures_[0].path, missing);
    EXPECT_TRUE(failures_[0].reason.contains(QStringLiteral("not found"), Qt::CaseInsensitive))
        << failures_[0].reason.toStdString();
    EXPECT_EQ(p->GetState(), 0);
    // An empty path asks to resume whatever is loaded.
    p->Play(QString());  // a failed item is not started again by a resume
    EXPECT_EQ(p->GetState(), 0);
    EXPECT_EQ(failures_.size(), 1u);
}

TEST_F(PlayercoreTest, PlayOnARunningItemLeavesItAloneAndResumesAPausedOne) {
    kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink"), QStringLiteral("fakesink"));
    Playercore* p = openAndWait(clip_);
    // This spy starts after the first opening, so it counts only further ones. In the states
    // checked below, 2 is running and 1 is paused.
    QSignalSpy opened(p, &Playercore::opened);
    EXPECT_EQ(p->GetState(), 2);
    p->Play(QString());
    EXPECT_EQ(p->GetState(), 2);
    p->TogglePause();
    EXPECT_EQ(p->GetState(), 1);
    p->Play(QString());
    EXPECT_EQ(p->GetState(), 2);
    p->Pause();
    p->TogglePause();
    EXPECT_EQ(p->GetState(), 2);
    EXPECT_EQ(opened.count(), 0);  // never opened again
    EXPECT_EQ(Form3->CurrentFile, clip_);
}

TEST_F(PlayercoreTest, AnOvertakenOpenIsForgotten) {
    auto* p = new Playercore();
    Form1->Player = p;
    QSignalSpy opened(p, &Playercore::opened), failed(p, &Playercore::failed);
    p->Open(noise_, false);
    // No event loop has run between the two calls, so whatever the first open still has to report
    // arrives while the second is in progress and must be dropped.
    p->Open(clip_, false);  // before the first has reported anything
    ASSERT_TRUE(opened.count() > 0 || opened.wait(20000));
    EXPECT_EQ(failed.count(), 0);
    EXPECT_TRUE(failures_.empty());

    // An object deleted while it opens gets none of its reports afterwards.
    auto* gone = new Playercore();
    gone->Open(noise_, false);
    delete gone;
    auto* next = new Playercore();
    // Waiting for this second player keeps the event loop running, which gives late reports of the
    // deleted one time to arrive. Neither player is stored in Form1, so the test deletes both
    // itself.
    QSignalSpy nextOpened(next, &Playercore::opened);
    next->Open(clip_, false);
    ASSERT_TRUE(nextOpened.count() > 0 || nextOpened.wait(20000));
    delete next;
    EXPECT_TRUE(failures_.empty());
}

TEST_F(PlayercoreTest, VideoMasksDecideWhatCountsAsVideo) {
    kvl::Options& options = kvl::options();
    options.setFullSizeOnPlay(true);  // "Switch to fullsize "
    options.setVideoMasks(QStringLiteral("*.avi; *.mkv"));
    Form1->VideoMode1->setChecked(false);

    auto* p = new Playercore();
    Form1->Player = p;
    p->Open(clip_, false);
    // There is no wait before this check: the masks are applied to the file name within Open, not
    // once the video is known.
    EXPECT_TRUE(p->IsVideo);
    EXPECT_TRUE(Form1->VideoMode1->isChecked());

    options.setVideoMasks(QStringLiteral("*.avi; *.mp4"));
    // The mode is switched off by hand first, so that the last check shows the second open didn't
    // switch it on again.
    Form1->applyVideoMode(false);
    p->Open(clip_, false);
    EXPECT_FALSE(p->IsVideo);
    EXPECT_FALSE(Form1->VideoMode1->isChecked());
}

TEST_F(PlayercoreTest, FitsByTheDisplaySizeOfAnamorphicVideo) {
    kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink"), QStringLiteral("fakesink"));
    Playercore* p = openAndWait(wide_);
    ASSERT_EQ(p->Graph->displaySize(), QSize(320, 240));  // stored 160 x 240
    p->AttachVideoWindow(Form1->Panel2, 640, 480);
    ASSERT_TRUE(p->VideoWindow);
    EXPECT_EQ(p->VideoWindow->parentWidget(), Form1->Panel2);
    // The picture and the panel are both 4:3, so it fills the panel but for one pixel on each
    // side: 640 - 2 = 638 and 480 - 2 = 478.
    EXPECT_EQ(p->VideoWindow->geometry(), QRect(1, 1, 638, 478));

    // Three steps of "Increase Size" and the picture follows, on this host until "Normal Size".
    for (int i = 0; i < 3; ++i) Form1->IncreaseSize2Click();
    // Each step takes 5 off the tag, so a larger picture means a more negative number.
    EXPECT_EQ(tagOf(Form1->IncreaseSize2), -15);
    p->FitVideoWindow(640, 480, tagOf(Form1->IncreaseSize2), 0, 0);
    EXPECT_EQ(p->VideoWindow->geometry(), *kvl::video::fitVideo({320, 240}, {640, 480}, -15, 0, 0));
    Form1->NormalSize2Click();
    EXPECT_EQ(tagOf(Form1->IncreaseSize2), 0);
}

TEST_F(PlayercoreTest, VolumeInHundredthsOfADecibel) {
    kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink"), QStringLiteral("fakesink"));
    Form1->PlayerVolume = -2000;
    Playercore* p = openAndWait(clip_);
    // -2000 is -20 dB, and 10^(-20/20) gives a linear volume of 0.1.
    EXPECT_NEAR(playbinVolume(p), 0.1, 1e-6);  // the open takes the main window's volume
    p->SetVolume(-10000);
    // The lowest value means silence: -100 dB by the formula would leave 0.00001, but exactly 0 is
    // expected.
    EXPECT_DOUBLE_EQ(playbinVolume(p), 0.0);
    p->SetVolume(0);
    EXPECT_DOUBLE_EQ(playbinVolume(p), 1.0);
}

TEST_F(PlayercoreTest, FiltersMenuListsThePipelineButNotTheEqualizer) {
    kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink"), QStringLiteral("fakesink"));
    // Set before the player opens the clip, since the button and the menu are checked right after
    // that.
    kvl::options().setShowFilters(true);  // "Show Filters"
    Playercore* p = openAndWait(clip_);
    EXPECT_TRUE(Form1->ToolButton32->isVisible());
    QStringList names;
    for (QAction* a : Form1->Filters->actions()) names << a->data().toString();
    EXPECT_TRUE(names.contains(QStringLiteral("kvlbalance")));
    EXPECT_TRUE(names.contains(QStringLiteral("playbin")));
    EXPECT_FALSE(names.contains(QStringLiteral("kvleq")));

    // Unknown names report the settings' message 15 in the message window.
    kvl::options().setMessage(15, QStringLiteral("The property page could not be shown."));
    p->ShowFilterProperties(QStringLiteral("nosuch"), Form1);
    // value(0) gives an empty string if no line was written, so the check fails instead of reading
    // past the end.
    EXPECT_EQ(Form39->lines().value(0), QStringLiteral("The property page could not be shown."));

    delete p;
    // Cleared at once, because TearDown deletes whatever this pointer still holds.
    Form1->Player = nullptr;
    EXPECT_FALSE(Form1->ToolButton32->isVisible());
}
