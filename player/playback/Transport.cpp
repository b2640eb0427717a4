// The transport commands of the main window: Play, Pause, Stop, Next, Previous, the relative seeks,
// Mute, the volume steps, the jumps in the playing list, "Playback Follows Cursor" and the
// playback speed. Each acts on the engine that holds the open item: an audio-engine channel
// (played by itself or fed into the mixer of the shared and exclusive outputs) or a `Playercore`.
// A DVD's own steps (chapters, bookmarks on stop) belong to the DVD navigation and come in where
// the commands test isDvd().
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include "platform/audio/AudioEngine.h"
#include "player/core/Options.h"
#include "player/playback/AudioOutput.h"
#include "player/playback/PlaybackRules.h"
#include "player/playback/Playercore.h"
#include "player/playback/StartPlayback.h"
#include "player/playback/VideoBridge.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/shell/Kelvoplayer.h"

namespace audio = kvl::audio;

namespace {

// Player positions, and Duration while a Player is open, count in these units; the audio channel's
// are whole seconds.
constexpr qint64 kUnitsPerSecond = 10000000;

// The DVD navigation is not part of the video engine yet: no open item is a DVD.
bool isDvd(const TForm1*) {
    return false;
}

bool mixerOutput() {
    return !kvl::audioOutput().UseDirectSound;
}

// "Rewind after pause", whole seconds (not kept in options.ini).
int rewindAfterPauseSeconds() {
    return kvl::options().rewindAfterPause();
}

// Shows the play state on the play/pause button: paused (down, play glyph) or playing.
void showPaused(TForm1* form, bool paused) {
    form->Pause2->setChecked(paused);
    form->ToolButton3->setProperty("Down", paused);
    kvl::setButtonImage(form->ToolButton3, paused ? 1 : 2);
}

}  // namespace

// ToolBar2, ToolBar3, Mute2, RepeatTrack3, ToolButton3, ToolButton6 and Timer1 have to exist
// before this runs, since they are used without a test. It may run only once: a second run would
// connect the toolbar buttons and the clock again, and each click or tick would then act twice.
void TForm1::buildTransportControls() {
    // The form is the parent, so an item made with a null menu still exists and can be checked or
    // triggered from code.
    auto item = [this](QMenu* menu, const char* name, const QString& caption, bool checkable) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(checkable);
        if (menu) menu->addAction(a);
        return a;
    };
    // When the menu is not found the items are still created, only without a place in it, so the
    // members the other methods use are never left null.
    QMenu* playback = ToolBar3->findChild<QMenu*>(QStringLiteral("Playback1"));
    ShuffleAlbums1 = item(nullptr, "ShuffleAlbums1", QStringLiteral("Shuffle Albums"), true);
    ShuffleFolders1 = item(nullptr, "ShuffleFolders1", QStringLiteral("Shuffle Folders"), true);
    if (playback) playback->insertActions(Mute2, {ShuffleAlbums1, ShuffleFolders1});
    // In the group of RepeatTrack3 the two shuffle modes fall under the same exclusion rule as the
    // modes already there.
    if (QActionGroup* modes = RepeatTrack3->actionGroup()) {
        modes->addAction(ShuffleAlbums1);
        modes->addAction(ShuffleFolders1);
    }
    Play4 = item(playback, "Play4", QStringLiteral("Play"), false);
    Pause3 = item(playback, "Pause3", QStringLiteral("Pause"), false);
    Stop3 = item(playback, "Stop3", QStringLiteral("Stop"), false);
    Next3 = item(playback, "Next3", QStringLiteral("Next"), false);
    Previous3 = item(playback, "Previous3", QStringLiteral("Previous"), false);
    setTag(Next3, 0);
    connect(Play4, &QAction::triggered, this, &TForm1::Play4Click);
    connect(Pause3, &QAction::triggered, this, &TForm1::Pause3Click);
    connect(Stop3, &QAction::triggered, this, &TForm1::Stop3Click);
    connect(Next3, &QAction::triggered, this, &TForm1::Next3Click);
    connect(Previous3, &QAction::triggered, this, &TForm1::Previous3Click);

    QMenu* seek = playback ? playback->addMenu(QStringLiteral("Seek")) : nullptr;
    N5secondsBack2 = item(seek, "N5secondsBack2", QStringLiteral("5 seconds Back"), false);
    N5secondsFwd2 = item(seek, "N5secondsFwd2", QStringLiteral("5 seconds Fwd"), false);
    // The count stays positive for both directions; the flag alone says which way to go.
    connect(N5secondsBack2, &QAction::triggered, this, [this] { SeekBySeconds(5, true); });
    connect(N5secondsFwd2, &QAction::triggered, this, [this] { SeekBySeconds(5, false); });
    QMenu* volume = playback ? playback->addMenu(QStringLiteral("Volume")) : nullptr;
    Up1 = item(volume, "Up1", QStringLiteral("Up"), false);
    Down1 = item(volume, "Down1", QStringLiteral("Down"), false);
    connect(Up1, &QAction::triggered, this, &TForm1::Up1Click);
    connect(Down1, &QAction::triggered, this, &TForm1::Down1Click);
    connect(Mute2, &QAction::triggered, this, &TForm1::Mute2Click);
    QMenu* jump = playback ? playback->addMenu(QStringLiteral("Jump to")) : nullptr;
    connect(item(jump, "Jump10tracksback2", QStringLiteral("Jump 10 tracks back"), false),
            &QAction::triggered, this, &TForm1::Jump10tracksback2Click);
    connect(item(jump, "Jump10tracksfwd2", QStringLiteral("Jump 10 tracks fwd"), false),
            &QAction::triggered, this, &TForm1::Jump10tracksfwd2Click);
    connect(item(jump, "Startoflist2", QStringLiteral("Start of list"), false), &QAction::triggered,
            this, &TForm1::Startoflist2Click);
    connect(item(jump, "Endoflist2", QStringLiteral("End of list"), false), &QAction::triggered,
            this, &TForm1::Endoflist2Click);

    QMenu* misc = playback ? playback->addMenu(QStringLiteral("Miscellaneous")) : nullptr;
    PlaybackFollowsCursor2 =
        item(misc, "PlaybackFollowsCursor2", QStringLiteral("Playback Follows Cursor"), true);
    FollowsCursor2 = item(nullptr, "FollowsCursor2", QStringLiteral("Follows Cursor"), true);
    connect(PlaybackFollowsCursor2, &QAction::triggered, this,
            &TForm1::PlaybackFollowsCursor2Click);
    // setChecked() does not emit triggered, so this item and PlaybackFollowsCursor2 can each copy
    // their state to the other without starting a loop.
    connect(FollowsCursor2, &QAction::triggered, this,
            [this](bool on) { PlaybackFollowsCursor2->setChecked(on); });

    QMenu* speed = misc ? misc->addMenu(QStringLiteral("Speed")) : nullptr;
    Increase2 = item(speed, "Increase2", QStringLiteral("Increase"), false);
    Decrease2 = item(speed, "Decrease2", QStringLiteral("Decrease"), false);
    Reset2 = item(speed, "Reset2", QStringLiteral("Reset"), false);
    connect(Increase2, &QAction::triggered, this, &TForm1::Increase2Click);
    connect(Decrease2, &QAction::triggered, this, &TForm1::Decrease2Click);
    connect(Reset2, &QAction::triggered, this, &TForm1::Reset2Click);

    // The order matters: the clock takes the index of the checked item and looks up
    // kvl::kDemoSeconds with it, so a row moved here needs the same move there.
    static constexpr std::array<std::pair<const char*, const char*>, 7> kDemo = {{
        {"Play5Seconds2", "Play 5 Seconds"},
        {"Play5Seconds3", "Play 10 Seconds"},
        {"Play5Seconds4", "Play 20 Seconds"},
        {"Play5Seconds5", "Play 30 Seconds"},
        {"Play1Minute2", "Play 1 Minute"},
        {"Play1Minute3", "Play 2 Minute"},
        {"Play1Minute4", "Play 3 Minute"},
    }};
    QMenu* demo = misc ? misc->addMenu(QStringLiteral("Demo Mode")) : nullptr;
    auto* demoGroup = new QActionGroup(this);
    // Unlike the default policy, this one lets the user uncheck the chosen item. With none checked
    // the clock reads 0 seconds and demo mode is off.
    demoGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (size_t k = 0; k < kDemo.size(); ++k) {
        DemoModeItems[k] = item(demo, kDemo[k].first, QString::fromLatin1(kDemo[k].second), true);
        demoGroup->addAction(DemoModeItems[k]);
    }

    // The position in this table is the value of the AfterPlayback enum in Timer.cpp, for example
    // 3 for Hibernate. "Do Nothing" has to stay last, as the default below is set through back().
    static constexpr std::array<std::pair<const char*, const char*>, 7> kAfter = {{
        {"LogOff2", "Log Off"},
        {"Lock2", "Lock"},
        {"Close2", "Close"},
        {"Hibernate2", "Hibernate"},
        {"Shutdown2", "Shutdown"},
        {"urnofftheMonitor1", "Turn off the Monitor"},
        {"DoNothing1", "Do Nothing"},
    }};
    QMenu* after = misc ? misc->addMenu(QStringLiteral("After Playback")) : nullptr;
    auto* afterGroup = new QActionGroup(this);
    for (size_t k = 0; k < kAfter.size(); ++k) {
        AfterPlaybackItems[k] =
            item(after, kAfter[k].first, QString::fromLatin1(kAfter[k].second), true);
        afterGroup->addAction(AfterPlaybackItems[k]);
    }
    AfterPlaybackItems.back()->setChecked(true);

    // The tray menu's and the bottom bar's items.
    Pause2 = item(nullptr, "Pause2", QStringLiteral("Pause"), true);
    // A click has already toggled the item when triggered arrives, while Pause3Click() takes the
    // check of Pause2 as the old state. Example: while a Player plays, the click checks the item,
    // this unchecks it again, and the command then shows paused. Without the step back it would
    // show playing.
    connect(Pause2, &QAction::triggered, this, [this] {
        Pause2->setChecked(!Pause2->isChecked());  // the command sets it
        Pause3Click();
    });
    Mute1 = item(nullptr, "Mute1", QStringLiteral("Mute"), true);
    // Goes through Mute2 so that one handler sets both items and the button, whatever the click
    // did to this item's own check.
    connect(Mute1, &QAction::triggered, this, [this] { Mute2->trigger(); });
    Stopaftercurrent1 =
        item(nullptr, "Stopaftercurrent1", QStringLiteral("Stop after current"), true);

    // The control toolbar's buttons.
    for (QAction* b : ToolBar2->actions()) {
        const QString name = b->objectName();
        if (name == QLatin1String("ToolButton1"))
            connect(b, &QAction::triggered, this, &TForm1::Previous3Click);
        else if (name == QLatin1String("ToolButton4"))
            connect(b, &QAction::triggered, this, &TForm1::Stop3Click);
        else if (name == QLatin1String("ToolButton5"))
            connect(b, &QAction::triggered, this, &TForm1::Next3Click);
    }
    connect(ToolButton3, &QAction::triggered, this, &TForm1::ToolButton3Click);
    connect(ToolButton6, &QAction::triggered, this, [this] { Mute2->trigger(); });
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
}

void TForm1::Play4Click() {
    kvl::Playlist* playlist = currentPlaylist();
    if (!playlist || playlist->isEmpty()) return;
    // Clears the mark in each playlist, not just the one in front, so that the row started below
    // is the only current entry.
    for (const auto& p : Playlists) p->setCurrentIndex(-1);
    // With nothing selected, playback starts at the first row, which is also selected so that the
    // view shows it.
    QList<int> rows = selectedRows();
    if (rows.isEmpty()) {
        ListView1->setCurrentIndex(ListModel->index(0, 0));
        rows = {0};
    }
    const int row = rows.first();
    if (row >= playlist->count()) return;
    playlist->setCurrentIndex(row);
    setTag(ListView1, row);
    PlayingPlaylist = currentTab();
    // A local copy, so the pointer handed to StartPlayback() stays valid even if the playlist
    // changes during the start.
    const kvl::PlaylistEntry entry = playlist->entry(row);
    // After a failed start the row stays current and its playlist stays the playing one; only the
    // track info and the pause mark are left untouched.
    if (!StartPlayback(entry.Path, false, &entry)) return;
    UpdateTrackInfo();
    Pause2->setChecked(false);
}

void TForm1::ToolButton3Click() {
    // An open item counts whether it plays or is paused, so this button starts the selected row
    // only when nothing is open.
    if (somethingOpen()) {
        Pause3Click();
    } else {
        Play4Click();
    }
}

void TForm1::Pause3Click() {
    if (Player) {
        Player->TogglePause();
        const int rewind = rewindAfterPauseSeconds();
        // No target means no rewind, and the position is then left alone.
        if (const auto target = kvl::rewindAfterPause(Player->GetPosition(), rewind))
            Player->SetPosition(*target);
        // The clock runs only during playback. While it stands still, no played time is counted
        // and no end of item is looked for.
        if (Timer1->isActive()) {
            Timer1->stop();
        } else {
            Timer1->start();
        }
        // Pause2 still holds the state before this command, so its opposite is the new one.
        showPaused(this, !Pause2->isChecked());
        return;
    }
    if (AudioStream == 0 || !kvl::options().useEngine()) return;
    bool playing;
    // From here on, playing means the state after this command. With the mixer the whole output is
    // started or stopped; otherwise only the channel is.
    if (mixerOutput()) {
        playing = !audio::OutputIsStarted();
        if (playing) {
            audio::OutputStart();
        } else {
            audio::OutputStop(false);
        }
    } else {
        // Tests for "not playing" rather than "paused", so a channel in another state, such as
        // stopped, is started too.
        playing = audio::ChannelIsActive(AudioStream) != audio::ACTIVE_PLAYING;
        if (playing) {
            audio::ChannelPlay(AudioStream, false);
        } else {
            audio::ChannelPause(AudioStream);
        }
    }
    if (playing) {
        Timer1->start();
    } else {
        Timer1->stop();
    }
    showPaused(this, !playing);
    ShowNowPlayingText();
}

void TForm1::Stop3Click() {
    if (!somethingOpen()) return;
    NowPlayingText.clear();
    IsCueTrack = false;
    // A clock left running would go on adding to the played time with nothing open.
    Timer1->stop();
    ShowCoverArt(-1);
    if (Player) {
        // A DVD saves its resume bookmark here, once the DVD navigation exists.
        kvl::video::destroyPlayer(this);
    }
    if (AudioStream != 0) {
        audio::ChannelStop(AudioStream);
        audio::StreamFree(AudioStream);
        if (audio::OutputIsStarted()) audio::OutputStop(true);
        // Zero is what the other commands test to see that no channel is open, so the handle must
        // not outlive the freed stream.
        AudioStream = 0;
        // The loop variable is a reference, so the null is written back into the array and a
        // second stop cannot delete the same form again. Deleting an empty slot does nothing.
        for (QWidget*& form : VstEditorForms) {
            delete form;
            form = nullptr;
        }
    }
    if (kvl::Playlist* playlist = currentPlaylist()) playlist->setCurrentIndex(-1);
    PositionText = kvl::clockText(0);
    Pause2->setChecked(false);
    ToolButton3->setProperty("Down", false);
    kvl::setButtonImage(ToolButton3, 1);
    ShowNowPlayingText();
    if (Whileplaying2 && Whileplaying2->isChecked() &&
        windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        // Changing a window flag hides the window, hence the show() after it. The test above skips
        // this, and the flicker it brings, when the flag is not set.
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        show();
    }
}

void TForm1::Next3Click() {
    ToolButton3->setProperty("Down", false);
    Pause2->setChecked(false);
    PositionText = kvl::clockText(0);
    // Set before PlayNextTrack(), which the clock also calls at the end of an item without raising
    // this tag.
    setTag(Next3, 1);
    if (isDvd(this)) return;  // the next chapter, once the DVD navigation exists
    // Only a Player is taken down here; an open audio channel is left as it is when
    // PlayNextTrack() is called.
    if (Player) kvl::video::destroyPlayer(this);
    Timer1->stop();
    PlayNextTrack();
}

// Takes the same steps as Next3Click(), but leaves the tag of Next3 alone.
void TForm1::Previous3Click() {
    ToolButton3->setProperty("Down", false);
    Pause2->setChecked(false);
    PositionText = kvl::clockText(0);
    if (isDvd(this)) return;  // the previous chapter, once the DVD navigation exists
    if (Player) kvl::video::destroyPlayer(this);
    Timer1->stop();
    PlayPreviousTrack();
}

void TForm1::SeekBySeconds(int seconds, bool backward) {
    if (Player) {
        const qint64 position = Player->GetPosition();
        // The step is converted to the Player's units to match the position and Duration: 5
        // seconds become 50,000,000. An empty target means no move.
        if (const auto target =
                kvl::seekTarget(position, Duration, seconds * kUnitsPerSecond, backward))
            Player->SetPosition(*target);
        return;
    }
    // A paused channel is not moved.
    if (AudioStream == 0 || audio::ChannelIsActive(AudioStream) != audio::ACTIVE_PLAYING) return;
    // The fraction is dropped, so at 12.7 seconds the target is worked out from 12. Step and
    // Duration are in whole seconds here, without the conversion the Player needs.
    const qint64 now = static_cast<qint64>(
        audio::ChannelBytes2Seconds(AudioStream, audio::ChannelGetPosition(AudioStream)));
    if (const auto target = kvl::seekTarget(now, Duration, seconds, backward)) {
        audio::ChannelSetPosition(AudioStream,
                                  audio::ChannelSeconds2Bytes(AudioStream, double(*target)));
    }
}

void TForm1::Mute2Click() {
    // The button's tag holds the mute state, 0 for sound on. The checks of Mute1 and Mute2 cannot
    // serve, because a click toggles one of them before this runs.
    const bool mute = tagOf(ToolButton6) == 0;
    Mute2->setChecked(mute);
    Mute1->setChecked(mute);
    if (mute) {
        // The level is saved before it is overwritten below. Example: at -600, muting stores -600
        // and sets PlayerVolume to -10000, the Player's silence; unmuting brings -600 back.
        VolumeBeforeMute = PlayerVolume;
        if (Player) Player->SetVolume(-10000);
        if (AudioStream != 0) audio::ChannelSetAttribute(AudioStream, audio::ATTRIB_VOL, 0.0f);
        PlayerVolume = -10000;
    } else {
        // Unmuting gives back the level as it was: no further volume step.
        PlayerVolume = VolumeBeforeMute;
        // With nothing open, restoring PlayerVolume is enough, as there is no engine to apply it
        // to.
        if (Player || AudioStream != 0) ApplyVolume();
    }
    setTag(ToolButton6, mute ? 1 : 0);
    kvl::setButtonImage(ToolButton6, mute ? 6 : 5);
}

void TForm1::Up1Click() {
    // The tag carries the direction, 1 for up and 0 for down, so it has to be set before
    // SetVolume(), which takes no argument.
    setTag(ToolButton20, 1);
    SetVolume();
}

void TForm1::Down1Click() {
    setTag(ToolButton20, 0);
    SetVolume();
}

namespace {

// Brings the playing playlist forward and plays the entry that target() picks from the current
// index and the entry count.
template <typename Target>
void jumpAndPlay(TForm1* form, Target target) {
    // The tab is switched first because currentPlaylist() and Play4Click() both work on the tab in
    // front. If no valid playlist is playing, the jump applies to the tab already shown.
    if (form->PlayingPlaylist >= 0 && form->PlayingPlaylist < form->TabControl1->count())
        form->TabControl1->setCurrentIndex(form->PlayingPlaylist);
    // Play4Click() plays the first selected row, so an old selection higher up would win over the
    // row picked here.
    form->ListView1->clearSelection();
    kvl::Playlist* playlist = form->currentPlaylist();
    if (!playlist || playlist->isEmpty()) return;
    // The empty list has been ruled out above, as count() - 1 would then be -1 and clamp() needs
    // its upper bound at or above the lower. The current index is read now because Play4Click()
    // resets it in each playlist.
    const int row =
        std::clamp(target(playlist->currentIndex(), playlist->count()), 0, playlist->count() - 1);
    form->ListView1->setCurrentIndex(form->ListModel->index(row, 0));
    form->Play4Click();
}

}  // namespace

void TForm1::Jump10tracksback2Click() {
    // Stops at the start: from index 7 it goes to 0. A current index of -1, for no entry, also
    // gives 0.
    jumpAndPlay(this, [](int c, int) { return c >= 10 ? c - 10 : 0; });
}

void TForm1::Jump10tracksfwd2Click() {
    // With 25 entries, index 12 goes to 22, while index 15 goes to the last one, 24. In a list of
    // 6 the limit is -4, so even an index of -1 leads to the last entry.
    jumpAndPlay(this, [](int c, int n) { return c < n - 10 ? c + 10 : n - 1; });
}

void TForm1::Startoflist2Click() {
    jumpAndPlay(this, [](int, int) { return 0; });
}

void TForm1::Endoflist2Click() {
    jumpAndPlay(this, [](int, int n) { return n - 1; });
}

void TForm1::PlaybackFollowsCursor2Click() {
    // The click has already toggled the item, so this copies the new state.
    FollowsCursor2->setChecked(PlaybackFollowsCursor2->isChecked());
}

namespace {

void stepRate(TForm1* form, int steps, bool reset) {
    // A Player can exist without a Graph, so both are tested before the rate is read.
    if (!form->Player || !form->Player->Graph) return;  // the audio engine keeps its speed
    // Each step starts from the rate the graph has now, so no separate copy has to be kept in line
    // with it. A reset ignores steps and sets 1.0.
    const double rate = reset ? 1.0 : kvl::steppedRate(form->Player->Graph->rate(), steps);
    form->Player->Graph->setRate(rate);
}

}  // namespace

void TForm1::Increase2Click() {
    stepRate(this, 1, false);
}

void TForm1::Decrease2Click() {
    stepRate(this, -1, false);
}

void TForm1::Reset2Click() {
    stepRate(this, 0, true);
}
