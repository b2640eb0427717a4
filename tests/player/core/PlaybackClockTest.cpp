// Playlists of real short files played end to end through the audio engine's capture device: the
// clock carries each item to its end and on by the modes, and the transport commands act on what
// plays. The clock is ticked by hand after each tenth of a second of rendered sound.
#include <QRegularExpression>
#include <QSignalSpy>

#include "TransportFixture.h"
#include "platform/power/Power.h"
#include "player/core/PlaybackArithmetic.h"
#include "player/core/TrackChoice.h"
#include "tests/support/TestSupport.h"

namespace {

// Drives a transport through generated tones without waiting for real time: sound is rendered into
// a capture device, then the transport's clock is ticked, and the transport decides whether to go
// on, repeat or stop. The fixture turns the history file on, so the order of finished items can be
// read back from disk as well as from signals and playlist indexes. Rendering must come before the
// tick, since the clock can only notice progress that the channel has already made. Tests start
// playback first and then tick a bounded number of times, so that a transport that fails to stop
// ends in a failed check and not in an endless loop.
constexpr int kTick = 4410;  // frames of a tenth of a second at 44.1 kHz

class PlaybackClockTest : public TransportTest {
protected:
    // These are the starting values for every test here; a test that needs others sets them before
    // it plays, as the one about the next playlist does. The fixed seed makes shuffled picks
    // repeatable.
    void SetUp() override {
        TransportTest::SetUp();
        ctx.options().setPlaybackHistory(true);  // "Create a history playback file"
        ctx.options().setEndOfPlaylist(1);       // "Don't play next playlist"
        ctx.shuffleRandom().seed(11);
    }

    // Short tagged tones: entry k has the title "T<k>", album "Album" and artist "Ann".
    kvl::Playlist* tones(int count, double seconds, const QString& prefix = QStringLiteral("t")) {
        QStringList paths;
        for (int k = 0; k < count; ++k) {
            paths << file(QStringLiteral("%1%2.wav").arg(prefix).arg(k));
            // EXPECT and not ASSERT, because ASSERT returns without a value and this method
            // returns a pointer.
            EXPECT_TRUE(kvltest::makeTone(paths.last(), seconds, 300 + 100 * k));
        }
        kvl::Playlist* p = playlistOf(paths);
        for (int k = 0; k < count; ++k) {
            // The entry is a copy, so the tags reach the playlist only through replace(). The
            // fixed duration text keeps the history lines the same whatever the real length of the
            // tone.
            kvl::PlaylistEntry e = p->entry(k);
            e.Title = QStringLiteral("T%1").arg(k);
            e.Artist = QStringLiteral("Ann");
            e.Album = QStringLiteral("Album");
            e.Duration = QStringLiteral("00:00");
            p->replace(k, e);
        }
        return p;
    }
    void tick() {
        capture->render(kTick);
        // The recorded samples are dropped, as no test here looks at them.
        capture->takeRecording();
        transport->tick();
    }
    // Plays from the first entry and ticks until the clock stops or `ticks` have passed; the files
    // that started, in order.
    QStringList playAll(int ticks) {
        transport->play(0, 0);
        return run(ticks);
    }
    // Needs an item that has been started, whose name opens the list. A name is added when it
    // differs from the last one, so an item that repeats itself shows up once; such tests look at
    // the history instead.
    QStringList run(int ticks) {
        QStringList started{QFileInfo(transport->currentFile()).fileName()};
        for (int k = 0; k < ticks && transport->clockRunning(); ++k) {
            tick();
            const QString now = QFileInfo(transport->currentFile()).fileName();
            // Without a channel nothing is playing, so a file name seen after the stop does not
            // count as started.
            if (transport->audioStream() != 0 && now != started.last()) started << now;
        }
        return started;
    }
    QStringList history() const {
        // The line end after the last line would give an empty entry, which is skipped so that the
        // size equals the number of tracks.
        return QString::fromUtf8(
                   kvltest::readFile(kvl::dataFile(QStringLiteral("playbackhistory.txt"))))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList historyTitles() const {
        QStringList titles;
        for (const QString& line : history()) {
            // In "[date] Ann - [Album] - T0 [00:00]" the first "] - " is the one after the album,
            // and the title starts 4 characters on. An artist of "-" would match too early, at the
            // date, and a title with a blank would be cut, so this suits the tags from tones().
            const int at = line.indexOf(QStringLiteral("] - "));
            titles << line.mid(at + 4).section(QLatin1Char(' '), 0, 0);
        }
        return titles;
    }
};

}  // namespace

TEST_F(PlaybackClockTest, RepeatAllGoesRoundAndWritesOneHistoryLinePerTrack) {
    transport->setPlayMode(kvl::PlayMode::RepeatAll);
    tones(3, 1.2);
    QSignalSpy ended(transport, &kvl::Transport::itemEnded);
    transport->play(0, 0);
    // Five items of 1.2 s need at least 60 ticks; 120 is the limit if the playlist does not go
    // round.
    for (int k = 0; k < 120 && history().size() < 5; ++k) tick();
    EXPECT_EQ(historyTitles(), (QStringList{"T0", "T1", "T2", "T0", "T1"}));
    const QRegularExpression form1(
        QStringLiteral(R"(^\[[^\]]+\] Ann - \[Album\] - T0 \[00:00\]$)"));
    EXPECT_TRUE(form1.match(history().first()).hasMatch()) << history().first().toStdString();
    EXPECT_TRUE(transport->clockRunning());
    // One signal for each item that ended, carrying the path of the file that ended and not of the
    // one that follows.
    EXPECT_EQ(ended.size(), 5);
    EXPECT_EQ(ended.first().first().toString(), file(QStringLiteral("t0.wav")));
}

TEST_F(PlaybackClockTest, WithoutRepeatTheEndOfThePlaylistStops) {
    tones(3, 1.2);
    tabs->add(QStringLiteral("Other"));  // not played: "Don't play next playlist"
    tabs->setCurrentTab(0);
    QSignalSpy states(transport, &kvl::Transport::stateChanged);
    const QStringList started = playAll(200);
    // The files come from the transport and the titles below from the history, so each track must
    // both start and finish.
    EXPECT_EQ(started, (QStringList{"t0.wav", "t1.wav", "t2.wav"}));
    EXPECT_EQ(historyTitles(), (QStringList{"T0", "T1", "T2"}));
    EXPECT_FALSE(transport->clockRunning());
    EXPECT_EQ(transport->audioStream(), 0u);
    // Running out of items clears the current index; it does not stay on the last entry.
    EXPECT_EQ(tabs->playlist(0)->currentIndex(), -1);
    // Playing from the first item to the end, then stopped: one change each way.
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(states[0][0].value<kvl::Transport::State>(), kvl::Transport::State::Playing);
    EXPECT_EQ(states[1][0].value<kvl::Transport::State>(), kvl::Transport::State::Stopped);
}

TEST_F(PlaybackClockTest, PlayNextPlaylistMovesOnToTheNextTab) {
    ctx.options().setEndOfPlaylist(0);
    tones(2, 1.2);
    kvl::Playlist* second = tabs->add(QStringLiteral("Second"));
    // The entry of the second tab plays the same file as T0, so only its changed title tells the
    // two apart in the history.
    kvl::PlaylistEntry e = tabs->playlist(0)->entry(0);
    e.Title = QStringLiteral("S0");
    second->append(e);
    tabs->setCurrentTab(0);
    // 40 ticks are 4 s. T0, T1 and S0 take at least 3.6 s of them, which leaves the run inside tab
    // 0 again.
    playAll(40);
    EXPECT_EQ(historyTitles().mid(0, 3), (QStringList{"T0", "T1", "S0"}));
    EXPECT_EQ(tabs->playingTab(), 0);  // from the last tab on to tab 0
}

TEST_F(PlaybackClockTest, StopAfterCurrentEndsAfterOneItemAndUnchecksItself) {
    tones(3, 1.2);
    transport->setStopAfterCurrent(true);
    // Connected after the option is set, so the one signal counted is the transport unchecking it.
    QSignalSpy unchecked(transport, &kvl::Transport::stopAfterCurrentChanged);
    const QStringList started = playAll(60);
    EXPECT_EQ(started, QStringList{"t0.wav"});
    // An item stopped this way has still been played to its end and gets its history line.
    EXPECT_EQ(historyTitles(), QStringList{"T0"});
    EXPECT_FALSE(transport->clockRunning());
    EXPECT_FALSE(transport->stopAfterCurrent());
    ASSERT_EQ(unchecked.size(), 1);
    EXPECT_FALSE(unchecked.first().first().toBool());
    EXPECT_EQ(tabs->playlist(0)->currentIndex(), -1);
}

TEST_F(PlaybackClockTest, DemoModeCutsEachItemAfterItsSecondsWithoutHistory) {
    tones(2, 8.0);
    transport->setDemoSeconds(5);  // "Play 5 Seconds"
    transport->play(0, 0);
    int ticks = 0;
    // 80 ticks are the full 8 s of the item, so the loop also ends if the cut does not come.
    while (tabs->playlist(0)->currentIndex() == 0 && ticks < 80) {
        tick();
        ++ticks;
    }
    // The first tick at 6 whole seconds ends it: 60 ticks and the output's buffer, not 80.
    EXPECT_GE(ticks, 58);
    EXPECT_LE(ticks, 72);
    EXPECT_EQ(tabs->playlist(0)->currentIndex(), 1);
    // An item that was cut short is not written to the history, although it was followed by the
    // next one.
    EXPECT_TRUE(history().isEmpty());
}

TEST_F(PlaybackClockTest, FolderPlayWalksTheFolderInNameOrderThenStops) {
    QDir(dir.path()).mkdir(QStringLiteral("album"));
    const QString folder = dir.filePath(QStringLiteral("album/"));
    // Made in an order that is not the sorted one, so the order of creation cannot pass for the
    // name order.
    for (const char* name : {"c.wav", "A.wav", "b.wav"})
        ASSERT_TRUE(kvltest::makeTone(folder + QLatin1String(name), 1.2));
    // Matches none of the audio masks and must not turn up among the started files.
    ASSERT_TRUE(kvltest::writeFile(folder + QStringLiteral("notes.txt"), "x"));
    playlistOf({folder + QStringLiteral("b.wav")});
    ctx.options().setFolderPlay(true);
    ctx.options().setAudioMasks(QStringLiteral("*.wav; *.mp3"));
    const QStringList started = playAll(200);
    // The playlist's own item comes first; then the folder is walked from its first file, so b.wav
    // is played a second time between A.wav and c.wav.
    EXPECT_EQ(started, (QStringList{"b.wav", "A.wav", "b.wav", "c.wav"}));
    EXPECT_FALSE(transport->clockRunning());
}

TEST_F(PlaybackClockTest, EachAfterPlaybackActionReachesTheRecorderOnce) {
    using kvl::power::Action;
    using After = kvl::Transport::AfterPlayback;
    struct Case {
        After item;
        std::optional<Action> action;
        bool goesOn;  // the next item starts
        int closes;   // the main window is asked to close
    };
    const Case cases[] = {
        {After::LogOff, Action::LogOff, false, 0},
        {After::Lock, Action::Lock, false, 0},
        {After::Close, std::nullopt, false, 1},
        {After::Hibernate, Action::Hibernate, false, 0},
        {After::Shutdown, Action::Shutdown, false, 0},
        {After::MonitorOff, Action::MonitorOff, true, 0},
        {After::DoNothing, std::nullopt, true, 0},
    };
    tones(2, 1.2);
    // All cases use the same transport and playlist, so each one puts back what the case before it
    // has changed.
    for (const Case& c : cases) {
        QList<Action> seen;
        // The handler records the action in a list that lives for one case, so it must be taken
        // out again before the list goes.
        kvl::power::setPowerHandler([&seen](Action a) {
            seen.append(a);
            return false;  // refused: the window stays open
        });
        QSignalSpy closes(transport, &kvl::Transport::closeRequested);
        transport->setAfterPlayback(c.item);
        transport->stop();
        // Without this an index of 1 left by an earlier case could pass for the next item having
        // started.
        tabs->playlist(0)->setCurrentIndex(-1);
        // 20 ticks are 2 s: longer than one item of 1.2 s and shorter than two, so at most one end
        // is reached.
        playAll(20);
        kvl::power::setPowerHandler(nullptr);
        EXPECT_EQ(seen.size(), c.action ? 1 : 0) << c.item;
        if (c.action && !seen.isEmpty()) {
            EXPECT_EQ(seen.first(), *c.action) << c.item;
        }
        EXPECT_EQ(tabs->playlist(0)->currentIndex() == 1, c.goesOn) << c.item;
        EXPECT_EQ(closes.size(), c.closes) << c.item;
        // Hibernating is used up once it has been asked for; the choice goes back to doing
        // nothing.
        if (c.item == After::Hibernate) {
            EXPECT_EQ(transport->afterPlayback(), After::DoNothing);
        }
    }
}

TEST_F(PlaybackClockTest, SeeksByWholeSecondsOnThePlayingChannel) {
    tones(1, 20.0);
    transport->play(0, 0);
    auto seconds = [this] {
        return kvl::audio::ChannelBytes2Seconds(
            transport->audioStream(), kvl::audio::ChannelGetPosition(transport->audioStream()));
    };
    // Steps of 441 frames are 10 ms, so the target is passed by little, well within the 0.05 s
    // allowed below. The clock is not ticked, which leaves the seeks to work from the channel's
    // own position.
    auto renderTo = [&](double target) {
        while (seconds() < target) capture->render(441);
        capture->takeRecording();
    };
    renderTo(3.7);
    // 3.7 s counts as 3, and 3 - 5 is held at the start.
    transport->seekBy(5, true);
    EXPECT_LT(seconds(), 0.1);
    renderTo(12.7);
    // 12.7 s counts as 12, so the target is 7 and not 7.7.
    transport->seekBy(5, true);
    EXPECT_NEAR(seconds(), 7.0, 0.05);
    renderTo(16.0);
    transport->seekBy(5, false);  // within the last 5 seconds: nothing
    EXPECT_LT(seconds(), 17.0);
    transport->togglePause();
    // Nothing is rendered from here on, so the position can be compared exactly.
    const double paused = seconds();
    transport->seekBy(5, true);  // a paused channel is not moved
    EXPECT_DOUBLE_EQ(seconds(), paused);
}

TEST_F(PlaybackClockTest, PauseTogglesTheClockAndStopClearsIt) {
    tones(1, 2.0);
    transport->play(0, 0);
    ASSERT_TRUE(transport->clockRunning());
    transport->togglePause();
    // A paused item stops the clock but is not reported as stopped; the second toggle starts both
    // again.
    EXPECT_FALSE(transport->clockRunning());
    EXPECT_EQ(transport->state(), kvl::Transport::State::Paused);
    transport->togglePause();
    EXPECT_TRUE(transport->clockRunning());
    EXPECT_EQ(transport->state(), kvl::Transport::State::Playing);
    tick();
    transport->stop();
    // Stopping lets the channel go, and the time shown returns to zero.
    EXPECT_EQ(transport->audioStream(), 0u);
    EXPECT_FALSE(transport->clockRunning());
    EXPECT_EQ(transport->positionText(), QStringLiteral("00:00:00"));
    EXPECT_EQ(transport->state(), kvl::Transport::State::Stopped);
}

TEST_F(PlaybackClockTest, RemainingTimeAndADraggedThumb) {
    tones(1, 3.0);
    transport->play(0, 0);
    transport->setShowRemaining(true);
    for (int k = 0; k < 12; ++k) tick();
    // Remaining time is the 3 s length less the whole seconds played: at position 1 the text is
    // "00:00:02".
    EXPECT_EQ(transport->positionSeconds(), 3 - transport->position());
    EXPECT_EQ(transport->positionText(), kvl::clockText(3 - transport->position()));
    // While the thumb is dragged the text and the played time stay, and the end is still seen.
    const QString text = transport->positionText();
    const qint64 played = ctx.options().playedTimeMs();
    transport->setSeekThumbDragged(true);
    for (int k = 0; k < 5; ++k) tick();
    EXPECT_EQ(transport->positionText(), text);
    EXPECT_EQ(ctx.options().playedTimeMs(), played);
    // 40 ticks are 4 s, more than the 1.3 s that are left after the 17 ticks before.
    for (int k = 0; k < 40 && transport->clockRunning(); ++k) tick();
    EXPECT_FALSE(transport->clockRunning());
}

TEST_F(PlaybackClockTest, UserNextAdvancesUnderRepeatTrackAndTheEndRepeats) {
    transport->setPlayMode(kvl::PlayMode::RepeatTrack);
    tones(3, 1.2);
    transport->play(0, 0);
    // A step asked for by the user goes to the next entry even though the mode repeats the track.
    // The pending mark must be cleared by then, or the end of the item would be taken for another
    // user step.
    transport->next();
    EXPECT_EQ(tabs->playlist(0)->currentIndex(), 1);
    EXPECT_FALSE(transport->userNextPending());
    run(20);
    // T0 was left before its end and has no line. T1 ended once within the 2 s and was started
    // again, so the index stays at 1.
    EXPECT_EQ(historyTitles(), QStringList{"T1"});
    EXPECT_EQ(tabs->playlist(0)->currentIndex(), 1);
    transport->previous();
    EXPECT_EQ(tabs->playlist(0)->currentIndex(), 0);
    transport->previous();  // before the first entry: stops
    EXPECT_EQ(transport->audioStream(), 0u);
}

TEST_F(PlaybackClockTest, ShuffleWithAFixedSeedPlaysTheSameOrder) {
    transport->setPlayMode(kvl::PlayMode::ShuffleTracks);
    tones(5, 1.2);
    auto order = [this] {
        // Seed and index are both put back before playing, so the second round starts from the
        // same state as the first.
        ctx.shuffleRandom().seed(5);
        tabs->playlist(0)->setCurrentIndex(-1);
        transport->play(0, 0);
        QList<int> seen;
        for (int k = 0; k < 6; ++k) {
            transport->next();
            seen << tabs->playlist(0)->currentIndex();
        }
        return seen;
    };
    const QList<int> first = order();
    EXPECT_EQ(order(), first);
    // Six picks from five tracks must repeat one somewhere, but not straight after itself.
    for (int k = 1; k < first.size(); ++k) EXPECT_NE(first[k], first[k - 1]);
}

TEST_F(PlaybackClockTest, FollowsCursorPlaysTheRowTheWindowGives) {
    tones(4, 1.2);
    transport->setFollowsCursor(true);
    int cursor = 3;
    // The source refers to the local variable, so the later change of the cursor is seen by the
    // next call.
    transport->setCursorRowSource([&cursor] { return cursor; });
    transport->play(0, 0);
    transport->next();
    // Row 3 is taken from the cursor, where the plain order would have given 1.
    EXPECT_EQ(tabs->playlist(0)->currentIndex(), 3);
    cursor = -1;  // nothing selected: nothing starts
    transport->next();
    EXPECT_EQ(tabs->playlist(0)->currentIndex(), -1);
}
