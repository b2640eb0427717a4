// Playlists of real short files played end to end through the audio engine's capture device: the
// clock carries each item to its end and on by the modes, and the transport commands act on what
// plays. The clock is ticked by hand after each tenth of a second of rendered sound.
#include <QRegularExpression>
#include <QTabBar>
#include <QTimer>
#include <QTreeView>

#include "AudioPathFixture.h"
#include "platform/power/Power.h"
#include "player/playback/TrackChoice.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/settings/Settings.h"
#include "tests/support/TestSupport.h"

namespace {

// Ticks are counted in these units throughout: a 1.2 s tone is about 12 ticks, and a limit of 200
// ticks is 20 s of sound.
constexpr int kTick = 4410;  // frames of a tenth of a second at 44.1 kHz

// A test normally calls tones() to write the files and fill the playlist, then playAll() or run()
// to alternate sound with clock ticks, then history() to read what was logged. Form3 is created
// here because run() reads its CurrentFile to learn which file was started last.
class PlaybackClockTest : public AudioPathTest {
protected:
    void SetUp() override {
        AudioPathTest::SetUp();
        Form3 = new TForm3();
        // The options below are set after this call, so their values hold whatever it has set.
        setTestOptions();
        kvl::options().setPlaybackHistory(true);  // "Create a history playback file"
        kvl::options().setEndOfPlaylist(1);       // "Don't play next playlist"
        // A fixed seed keeps a shuffled order the same from one run to the next.
        kvl::shuffleRandom().seed(11);
    }
    void TearDown() override {
        // The base fixture is torn down while Form3 still exists. The pointer is then cleared so
        // that no deleted window can be reached through it.
        AudioPathTest::TearDown();
        delete Form3;
        Form3 = nullptr;
    }

    // Short tagged tones: entry k has the title "T<k>", album "Album" and artist "Ann".
    kvl::Playlist* tones(int count, double seconds, const QString& prefix = QStringLiteral("t")) {
        QStringList paths;
        for (int k = 0; k < count; ++k) {
            paths << file(QStringLiteral("%1%2.wav").arg(prefix).arg(k));
            // The pitch rises with the index, 300 Hz for entry 0 and 500 Hz for entry 2. EXPECT is
            // used because ASSERT can't stand in a function that returns a value.
            EXPECT_TRUE(kvltest::makeTone(paths.last(), seconds, 300 + 100 * k));
        }
        kvl::Playlist* p = playlistOf(paths);
        // The tags are written over the entries after the playlist is built. The duration text is
        // fixed too, so a history line ends in "[00:00]" whatever the tone's real length.
        for (int k = 0; k < count; ++k) {
            (*p)[k].Title = QStringLiteral("T%1").arg(k);
            (*p)[k].Artist = QStringLiteral("Ann");
            (*p)[k].Album = QStringLiteral("Album");
            (*p)[k].Duration = QStringLiteral("00:00");
        }
        // The entries were changed directly through the playlist, so the view is refreshed before
        // a test takes rows from ListModel.
        form->refreshPlaylistView();
        return p;
    }
    // Plays from the first entry and ticks until the clock stops or `ticks` have passed; the files
    // that started, in order.
    QStringList playAll(int ticks) {
        form->ListView1->setCurrentIndex(form->ListModel->index(0, 0));
        form->Play4Click();
        return run(ticks);
    }
    // Something must already be playing, since the list opens with the file that is current at the
    // call. The result therefore holds at least one name, even when the clock is already stopped.
    QStringList run(int ticks) {
        QStringList started{QFileInfo(Form3->CurrentFile).fileName()};
        for (int k = 0; k < ticks && form->Timer1->isActive(); ++k) {
            capture->render(kTick);
            // The recorded sound is taken and dropped; these tests look only at how the clock
            // reacts.
            capture->takeRecording();
            form->Timer1Timer();
            const QString now = QFileInfo(Form3->CurrentFile).fileName();
            // A name is added only while a channel is open and only when it differs from the last
            // one. A file that follows itself is therefore listed once: t0, t0, t1 gives t0, t1.
            if (form->AudioStream != 0 && now != started.last()) started << now;
        }
        return started;
    }
    QStringList history() const {
        return QString::fromUtf8(
                   kvltest::readFile(kvl::dataFile(QStringLiteral("playbackhistory.txt"))))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // For "[...] Ann - [Album] - T0 [00:00]" the first "] - " is the one after the album, because
    // the opening bracket is followed by the artist. Skipping its four characters and cutting at
    // the next space leaves "T0", so titles must have no spaces.
    QStringList historyTitles() const {
        QStringList titles;
        for (const QString& line : history()) {
            const int at = line.indexOf(QStringLiteral("] - "));
            titles << line.mid(at + 4).section(QLatin1Char(' '), 0, 0);
        }
        return titles;
    }
};

}  // namespace

TEST_F(PlaybackClockTest, RepeatAllGoesRoundAndWritesOneHistoryLinePerTrack) {
    form->RepeatAll3->setChecked(true);
    tones(3, 1.2);
    form->ListView1->setCurrentIndex(form->ListModel->index(0, 0));
    form->Play4Click();
    // With Repeat All the clock doesn't stop by itself, so the loop ends on the fifth history
    // line. Five tones of 1.2 s need about 60 ticks; 120 is only the limit if lines fail to
    // appear.
    for (int k = 0; k < 120 && history().size() < 5; ++k) {
        capture->render(kTick);
        capture->takeRecording();
        form->Timer1Timer();
    }
    EXPECT_EQ(historyTitles(), (QStringList{"T0", "T1", "T2", "T0", "T1"}));
    // The first bracket may hold any text without a "]"; the rest of the line is pinned to the
    // tags that tones() sets.
    const QRegularExpression form1(
        QStringLiteral(R"(^\[[^\]]+\] Ann - \[Album\] - T0 \[00:00\]$)"));
    EXPECT_TRUE(form1.match(history().first()).hasMatch()) << history().first().toStdString();
    EXPECT_TRUE(form->Timer1->isActive());
}

TEST_F(PlaybackClockTest, WithoutRepeatTheEndOfThePlaylistStops) {
    tones(3, 1.2);
    form->createPlaylist(QStringLiteral("Other"));  // not played: "Don't play next playlist"
    // Tab 0 is chosen explicitly so that play starts from the tones and not from the empty
    // playlist just created.
    form->TabControl1->setCurrentIndex(0);
    // Three tones last 3.6 s and 200 ticks are 20 s, so it is the end of the playlist that stops
    // the run and not the limit.
    const QStringList started = playAll(200);
    EXPECT_EQ(started, (QStringList{"t0.wav", "t1.wav", "t2.wav"}));
    EXPECT_EQ(historyTitles(), (QStringList{"T0", "T1", "T2"}));
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_EQ(form->AudioStream, 0u);
    EXPECT_EQ(form->Playlists[0]->CurrentIndex, -1);
}

TEST_F(PlaybackClockTest, PlayNextPlaylistMovesOnToTheNextTab) {
    kvl::options().setEndOfPlaylist(0);
    tones(2, 1.2);
    kvl::Playlist* second = form->createPlaylist(QStringLiteral("Second"));
    // This is a copy, so the new title leaves the first playlist alone. Both entries point to the
    // same file, and only the title "S0" in the history shows that the second playlist was played.
    kvl::PlaylistEntry e = form->Playlists[0]->at(0);
    e.Title = QStringLiteral("S0");
    second->append(e);
    form->TabControl1->setCurrentIndex(0);
    // 40 ticks are 4 s, a little more than the three items' 3.6 s, so the run is already past S0
    // when it ends.
    playAll(40);
    EXPECT_EQ(historyTitles().mid(0, 3), (QStringList{"T0", "T1", "S0"}));
    EXPECT_EQ(form->PlayingPlaylist, 0);  // from the last tab on to tab 0
}

TEST_F(PlaybackClockTest, StopAfterCurrentEndsAfterOneItemAndUnchecksItself) {
    tones(3, 1.2);
    form->Stopaftercurrent1->setChecked(true);
    // 60 ticks would be enough for all three tones, so a single started file can only come from
    // the checked item.
    const QStringList started = playAll(60);
    EXPECT_EQ(started, QStringList{"t0.wav"});
    EXPECT_EQ(historyTitles(), QStringList{"T0"});
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_FALSE(form->Stopaftercurrent1->isChecked());
    EXPECT_EQ(form->Playlists[0]->CurrentIndex, -1);
}

TEST_F(PlaybackClockTest, DemoModeCutsEachItemAfterItsSecondsWithoutHistory) {
    // The tones are longer than the cut, so an item that ends early was ended by demo mode and not
    // by its own length.
    tones(2, 8.0);
    form->DemoModeItems[0]->setChecked(true);  // "Play 5 Seconds"
    form->ListView1->setCurrentIndex(form->ListModel->index(0, 0));
    form->Play4Click();
    int ticks = 0;
    while (form->Playlists[0]->CurrentIndex == 0 && ticks < 80) {
        capture->render(kTick);
        capture->takeRecording();
        form->Timer1Timer();
        ++ticks;
    }
    // The first tick at 6 whole seconds ends it: 60 ticks and the output's buffer, not 80.
    EXPECT_GE(ticks, 58);
    EXPECT_LE(ticks, 72);
    EXPECT_EQ(form->Playlists[0]->CurrentIndex, 1);
    EXPECT_TRUE(history().isEmpty());
}

TEST_F(PlaybackClockTest, FolderPlayWalksTheFolderInNameOrderThenStops) {
    QDir(dir.path()).mkdir(QStringLiteral("album"));
    // The trailing slash is kept because file names are appended directly to this string.
    const QString folder = dir.filePath(QStringLiteral("album/"));
    for (const char* name : {"c.wav", "A.wav", "b.wav"})
        ASSERT_TRUE(kvltest::makeTone(folder + QLatin1String(name), 1.2));
    ASSERT_TRUE(kvltest::writeFile(folder + QStringLiteral("notes.txt"), "x"));
    // The playlist holds only b.wav, so the other files can only be reached through the folder.
    playlistOf({folder + QStringLiteral("b.wav")});
    kvl::options().setFolderPlay(true);
    kvl::options().setAudioMasks(QStringLiteral("*.wav; *.mp3"));
    form->refreshPlaylistView();
    const QStringList started = playAll(200);
    // The entry itself plays first, then the folder from its first name, which is why b.wav comes
    // twice. notes.txt is left out because it matches neither mask.
    EXPECT_EQ(started, (QStringList{"b.wav", "A.wav", "b.wav", "c.wav"}));
    EXPECT_FALSE(form->Timer1->isActive());
}

TEST_F(PlaybackClockTest, EachAfterPlaybackActionReachesTheRecorderOnce) {
    using kvl::power::Action;
    struct Case {
        int item;  // index in AfterPlaybackItems
        std::optional<Action> action;
        bool goesOn;  // the next item starts
    };
    const Case cases[] = {
        {0, Action::LogOff, false},   {1, Action::Lock, false},      {3, Action::Hibernate, false},
        {4, Action::Shutdown, false}, {5, Action::MonitorOff, true}, {6, std::nullopt, true},
    };
    tones(2, 1.2);
    for (const Case& c : cases) {
        QList<Action> seen;
        // The handler refers to the local list `seen`, so it is removed before this round of the
        // loop ends.
        kvl::power::setPowerHandler([&seen](Action a) {
            seen.append(a);
            return false;  // refused: the window stays open
        });
        form->AfterPlaybackItems[static_cast<size_t>(c.item)]->setChecked(true);
        // The case before may have left the second item playing, so each case starts from a
        // stopped player with no current entry.
        form->Stop3Click();
        form->Playlists[0]->CurrentIndex = -1;
        // 20 ticks are 2 s: past the end of the first item at 1.2 s but short of the second's at
        // 2.4 s, so the action can come up only once.
        playAll(20);
        kvl::power::setPowerHandler(nullptr);
        EXPECT_EQ(seen.size(), c.action ? 1 : 0) << c.item;
        if (c.action && !seen.isEmpty()) {
            EXPECT_EQ(seen.first(), *c.action) << c.item;
        }
        EXPECT_EQ(form->Playlists[0]->CurrentIndex == 1, c.goesOn) << c.item;
        // After this action the choice falls back to item 6, the one that records no action.
        if (c.item == 3) {
            EXPECT_TRUE(form->AfterPlaybackItems[6]->isChecked());
        }
    }
}

TEST_F(PlaybackClockTest, SeeksByWholeSecondsOnThePlayingChannel) {
    tones(1, 20.0);
    form->ListView1->setCurrentIndex(form->ListModel->index(0, 0));
    form->Play4Click();
    auto seconds = [this] {
        return kvl::audio::ChannelBytes2Seconds(form->AudioStream,
                                                kvl::audio::ChannelGetPosition(form->AudioStream));
    };
    // Steps of 441 frames are 10 ms, so the position ends only slightly past the target. Targets
    // such as 12.7 keep that overshoot within the same whole second.
    auto renderTo = [&](double target) {
        while (seconds() < target) capture->render(441);
        capture->takeRecording();
    };
    renderTo(3.7);
    form->SeekBySeconds(5, true);
    // Five seconds back from 3.7 would lie before the start, so the position goes to 0.
    EXPECT_LT(seconds(), 0.1);
    renderTo(12.7);
    form->SeekBySeconds(5, true);
    // The fraction is dropped before the step: 12.7 counts as 12, and 12 - 5 gives 7.0, not 7.7.
    EXPECT_NEAR(seconds(), 7.0, 0.05);
    renderTo(16.0);
    form->SeekBySeconds(5, false);  // within the last 5 seconds: nothing
    EXPECT_LT(seconds(), 17.0);
    form->Pause3Click();
    const double paused = seconds();
    form->SeekBySeconds(5, true);  // a paused channel is not moved
    EXPECT_DOUBLE_EQ(seconds(), paused);
}

TEST_F(PlaybackClockTest, PauseTogglesTheClockAndTheIndicators) {
    tones(1, 2.0);
    form->ListView1->setCurrentIndex(form->ListModel->index(0, 0));
    form->Play4Click();
    ASSERT_TRUE(form->Timer1->isActive());
    form->Pause3Click();
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_TRUE(form->Pause2->isChecked());
    EXPECT_TRUE(form->ToolButton3->property("Down").toBool());
    form->ToolButton3Click();  // something is open: resumes
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_FALSE(form->Pause2->isChecked());
    form->Stop3Click();
    EXPECT_EQ(form->AudioStream, 0u);
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_EQ(form->PositionText, QStringLiteral("00:00:00"));
}

TEST_F(PlaybackClockTest, UnmuteRestoresTheLevelUnchanged) {
    tones(1, 2.0);
    form->ListView1->setCurrentIndex(form->ListModel->index(0, 0));
    form->Play4Click();
    // The level is lowered first, so that restoring it can't be confused with going back to full
    // volume.
    form->Down1Click();
    // `muted` starts at 1 so that a read which leaves it untouched fails the check for 0.
    float before = 0, muted = 1, after = 0;
    kvl::audio::ChannelGetAttribute(form->AudioStream, kvl::audio::ATTRIB_VOL, &before);
    form->Mute2Click();
    kvl::audio::ChannelGetAttribute(form->AudioStream, kvl::audio::ATTRIB_VOL, &muted);
    form->Mute2Click();
    kvl::audio::ChannelGetAttribute(form->AudioStream, kvl::audio::ATTRIB_VOL, &after);
    EXPECT_FLOAT_EQ(muted, 0.0f);
    EXPECT_FLOAT_EQ(after, before);
    EXPECT_FALSE(form->Mute2->isChecked());
}

TEST_F(PlaybackClockTest, UserNextAdvancesUnderRepeatTrackAndTheEndRepeats) {
    form->RepeatTrack3->setChecked(true);
    tones(3, 1.2);
    form->ListView1->setCurrentIndex(form->ListModel->index(0, 0));
    form->Play4Click();
    form->Next3Click();
    EXPECT_EQ(form->Playlists[0]->CurrentIndex, 1);
    EXPECT_EQ(tagOf(form->Next3), 0);
    // In 2 s the second item ends once and begins again, but doesn't end twice. Leaving T0 by Next
    // wrote no history line, so T1 stands alone.
    run(20);
    EXPECT_EQ(historyTitles(), QStringList{"T1"});
    EXPECT_EQ(form->Playlists[0]->CurrentIndex, 1);
    form->Previous3Click();
    EXPECT_EQ(form->Playlists[0]->CurrentIndex, 0);
    form->Previous3Click();  // before the first entry: stops
    EXPECT_EQ(form->AudioStream, 0u);
}

TEST_F(PlaybackClockTest, ShuffleWithAFixedSeedPlaysTheSameOrder) {
    form->ShuffleTracks1->setChecked(true);
    tones(5, 1.2);
    auto order = [this] {
        // Seed and current entry are both put back, so the two calls start from the same state.
        kvl::shuffleRandom().seed(5);
        form->Playlists[0]->CurrentIndex = -1;
        form->ListView1->setCurrentIndex(form->ListModel->index(0, 0));
        form->Play4Click();
        QList<int> seen;
        for (int k = 0; k < 6; ++k) {
            form->Next3Click();
            seen << form->Playlists[0]->CurrentIndex;
        }
        return seen;
    };
    const QList<int> first = order();
    EXPECT_EQ(order(), first);
    // Six picks from five entries must repeat at least one of them; only an immediate repeat is
    // ruled out.
    for (int k = 1; k < first.size(); ++k) EXPECT_NE(first[k], first[k - 1]);
}
