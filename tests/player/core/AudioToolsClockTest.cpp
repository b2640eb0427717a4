// The playback clock's share of repeat A-B, the add-silence pause and the sleep timer, on real
// files played through the audio engine's capture device; the clock is ticked by hand after each
// tenth of a second of rendered sound.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include "TransportFixture.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kTick = 4410;  // frames of a tenth of a second at 44.1 kHz

class AudioToolsClockTest : public TransportTest {
protected:
    void SetUp() override {
        TransportTest::SetUp();
        ctx.options().setEndOfPlaylist(1);  // "Don't play next playlist"
    }
    kvl::Playlist* tones(int count, double seconds) {
        QStringList paths;
        for (int k = 0; k < count; ++k) {
            paths << file(QStringLiteral("t%1.wav").arg(k));
            EXPECT_TRUE(kvltest::makeTone(paths.last(), seconds, 300 + 100 * k));
        }
        return playlistOf(paths);
    }
    void tick() {
        capture->render(kTick);
        capture->takeRecording();
        transport->tick();
    }
    qint64 seconds() { return transport->wholeSecondsPlayed().value_or(-1); }
};

}  // namespace

TEST_F(AudioToolsClockTest, RepeatABReturnsToTheStartAtTheEnd) {
    tones(1, 60);
    transport->play(0, 0);
    ASSERT_EQ(transport->state(), kvl::Transport::State::Playing);
    transport->seekToSeconds(12);
    ASSERT_TRUE(transport->abRepeat().start(12, 20));
    qint64 highest = 0;
    bool returned = false;
    for (int k = 0; k < 120; ++k) {
        tick();
        const qint64 now = seconds();
        highest = std::max(highest, now);
        if (highest >= 19 && now == 12) returned = true;
    }
    EXPECT_TRUE(returned);
    EXPECT_LE(highest, 20);  // never runs past the end point

    // A backward range is refused and leaves playback running on.
    transport->abRepeat().stop();
    EXPECT_FALSE(transport->abRepeat().start(20, 12));
    transport->seekToSeconds(25);
    for (int k = 0; k < 15; ++k) tick();
    EXPECT_GE(seconds(), 26);
}

TEST_F(AudioToolsClockTest, AddSilenceHoldsTheNextItem) {
    for (int silence : {3, 0}) {
        SCOPED_TRACE(silence);
        tones(2, 0.5);
        transport->setSilenceSeconds(silence);
        transport->play(0, 0);
        for (int k = 0; k < 20 && transport->currentFile() == file("t0.wav"); ++k) tick();
        ASSERT_EQ(transport->currentFile(), file("t1.wav"));
        if (silence == 0) {
            EXPECT_FALSE(transport->silenceHolding());
            EXPECT_EQ(transport->state(), kvl::Transport::State::Playing);
            continue;
        }
        EXPECT_TRUE(transport->silenceHolding());
        EXPECT_EQ(transport->state(), kvl::Transport::State::Paused);
        QElapsedTimer waited;
        waited.start();
        QSignalSpy resumed(transport, &kvl::Transport::stateChanged);
        ASSERT_TRUE(resumed.wait(5000));
        EXPECT_EQ(transport->state(), kvl::Transport::State::Playing);
        EXPECT_NEAR(waited.elapsed(), 3000, 1000);
        transport->stop();
        tabs->remove(0);
    }
}

TEST_F(AudioToolsClockTest, AnotherItemCancelsTheSilence) {
    tones(2, 0.5);
    transport->setSilenceSeconds(1);
    transport->play(0, 0);
    for (int k = 0; k < 20 && transport->currentFile() == file("t0.wav"); ++k) tick();
    ASSERT_TRUE(transport->silenceHolding());
    transport->play(0, 0);  // the user starts the first item again
    EXPECT_FALSE(transport->silenceHolding());
    QSignalSpy changed(transport, &kvl::Transport::stateChanged);
    EXPECT_FALSE(changed.wait(1500));  // no late release toggles it
    EXPECT_EQ(transport->state(), kvl::Transport::State::Playing);
}

TEST_F(AudioToolsClockTest, SleepTimerHearsTheClock) {
    kvl::Playlist* p = tones(3, 1.2);  // the clock runs for items of a second or more
    kvl::SleepTimer& timer = transport->sleepTimer();
    timer.setPlaylistIdleSource(
        [&] { return transport->player() == nullptr && p->currentIndex() == -1; });

    // "After x track(s)": the clock counts the tracks it moves on from.
    ASSERT_EQ(timer.apply(kvl::SleepTimer::Action::StopPlaying,
                          kvl::SleepTimer::Trigger::AfterTracks, {}, {}, {}, 2),
              kvl::SleepTimer::ApplyResult::Started);
    transport->play(0, 0);
    for (int k = 0; k < 60 && timer.tracksPlayed() < 2; ++k) tick();
    EXPECT_EQ(timer.tracksPlayed(), 2);
    EXPECT_EQ(timer.tick(), kvl::SleepTimer::Action::StopPlaying);
    transport->stop();

    // "On playlist finished": playback stops at the last entry, then the trigger fires.
    timer.apply(kvl::SleepTimer::Action::CloseProgram, kvl::SleepTimer::Trigger::PlaylistFinished,
                {}, {}, {}, 1);
    transport->play(0, 1);
    for (int k = 0; k < 60 && transport->clockRunning(); ++k) tick();
    EXPECT_EQ(p->currentIndex(), -1);
    EXPECT_EQ(timer.tick(), kvl::SleepTimer::Action::CloseProgram);

    // "Start playing": the first track that ends stops playback.
    timer.apply(kvl::SleepTimer::Action::StartPlaying, kvl::SleepTimer::Trigger::TimeElapsed, "01",
                "00", "00", 1);
    transport->play(0, 0);
    for (int k = 0; k < 60 && transport->clockRunning(); ++k) tick();
    EXPECT_EQ(transport->currentFile(), file("t0.wav"));
    EXPECT_FALSE(timer.startPlaying());
}

// "After x track(s)" counts the items the clock moves on from, and nothing else: the user's Next
// presses and the skip past an item that failed to open leave the count alone.
TEST_F(AudioToolsClockTest, SleepTimerCountsOnlyTheItemsTheClockMovesOnFrom) {
    ctx.options().setSkipFailed(true);
    const QString bad = file(QStringLiteral("bad.wav"));
    ASSERT_TRUE(kvltest::writeFile(bad, QByteArray(5000, 'x')));
    tones(3, 1.2)->insert(2, kvltest::entryForFile(bad));  // t0, t1, bad, t2
    kvl::SleepTimer& timer = transport->sleepTimer();
    ASSERT_EQ(timer.apply(kvl::SleepTimer::Action::CloseProgram,
                          kvl::SleepTimer::Trigger::AfterTracks, {}, {}, {}, 2),
              kvl::SleepTimer::ApplyResult::Started);
    const auto waitFor = [&](const QString& name) {
        return QTest::qWaitFor([&] { return transport->currentFile() == file(name); }, 10000);
    };

    transport->play(0, 0);
    transport->next();
    ASSERT_TRUE(waitFor(QStringLiteral("t1.wav")));
    transport->next();  // the bad entry fails and is skipped
    ASSERT_TRUE(waitFor(QStringLiteral("t2.wav")));
    EXPECT_EQ(timer.tracksPlayed(), 0);
    EXPECT_EQ(timer.tick(), kvl::SleepTimer::Action::None);

    // t1 ends: the clock moves on, past the bad entry to t2; that is one track.
    transport->play(0, 1);
    for (int k = 0; k < 60 && transport->currentFile() == file(QStringLiteral("t1.wav")); ++k)
        tick();
    ASSERT_TRUE(waitFor(QStringLiteral("t2.wav")));
    EXPECT_EQ(timer.tracksPlayed(), 1);
    EXPECT_EQ(timer.tick(), kvl::SleepTimer::Action::None);
    // t2 ends, the last entry: the second.
    for (int k = 0; k < 60 && transport->clockRunning(); ++k) tick();
    EXPECT_EQ(timer.tracksPlayed(), 2);
    EXPECT_EQ(timer.tick(), kvl::SleepTimer::Action::CloseProgram);
}
