// The Playback menu and the control toolbar's transport buttons (PlaybackMenu.h).
#include "player/shell/PlaybackMenu.h"

#include <QAction>
#include <QIcon>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "platform/audio/LadspaEffect.h"
#include "player/core/Options.h"
#include "player/core/PlaybackArithmetic.h"
#include "player/core/PlayerContext.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/Transport.h"
#include "player/playback/EffectEditor.h"
#include "player/shell/Commands.h"
#include "player/shell/Forms.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/IconLists.h"

namespace kvl::shell {

// The order of the three calls matters. takeItems() fills the action members, bindCommands()
// connects signals to those members, and followTransport() reads their checked states to give the
// transport its starting values. The window is the QObject parent and so deletes this object with
// itself.
PlaybackCommands::PlaybackCommands(PlayerContext& context, QWidget& window,
                                   menus::Commands& commands, PlaylistViewLink view,
                                   const QList<QIcon>& controlIcons)
    : QObject(&window),
      ctx_(context),
      window_(window),
      view_(std::move(view)),
      controlIcons_(controlIcons) {
    setObjectName(QStringLiteral("PlaybackCommands"));
    takeItems(commands);
    bindCommands(commands);
    followTransport();
}

Transport& PlaybackCommands::transport() const {
    return ctx_.transport();
}

void PlaybackCommands::takeItems(menus::Commands& commands) {
    const auto item = [&commands](const char* name) {
        return commands.item(QString::fromLatin1(name));
    };
    const std::pair<const char*, QAction**> items[] = {
        {"Pause2", &Pause2},
        {"Stopaftercurrent1", &Stopaftercurrent1},
        {"FollowsCursor2", &FollowsCursor2},
        {"ShuffleAlbums1", &ShuffleAlbums1},
        {"ShuffleFolders1", &ShuffleFolders1},
        {"PlaybackFollowsCursor2", &PlaybackFollowsCursor2},
        {"ToolButton3", &ToolButton3},
        {"Whileplaying2", &Whileplaying2},
    };
    for (const auto& [name, it] : items) *it = item(name);
    // The positions are a contract with sendPlayMode(), which pairs index 0 to 3 with its modes by
    // number.
    static constexpr std::array<const char*, 4> kPlayModes = {
        "RepeatTrack3", "RepeatAll3", "ShuffleTracks1", "ShufflePlaylists2"};
    for (size_t k = 0; k < kPlayModes.size(); ++k) playModeItems_[k] = item(kPlayModes[k]);
    // Each position is also the index into kDemoSeconds, so the two lists have to be reordered
    // together.
    static constexpr std::array<const char*, 7> kDemo = {
        "Play5Seconds2", "Play5Seconds3", "Play5Seconds4", "Play5Seconds5",
        "Play1Minute2",  "Play1Minute3",  "Play1Minute4"};
    for (size_t k = 0; k < kDemo.size(); ++k) DemoModeItems[k] = item(kDemo[k]);
    // In the order of the transport's after-playback actions.
    static constexpr std::array<const char*, 7> kAfter = {
        "LogOff2", "Lock2", "Close2", "Hibernate2", "Shutdown2", "urnofftheMonitor1", "DoNothing1"};
    for (size_t k = 0; k < kAfter.size(); ++k) AfterPlaybackItems[k] = item(kAfter[k]);
}

void PlaybackCommands::bindCommands(menus::Commands& commands) {
    const std::pair<const char*, menus::Commands::Handler> handlers[] = {
        {"Play3", [this] { Play4Click(); }},
        {"Stop2", [this] { Stop3Click(); }},
        {"Pause2", [this] { Pause3Click(); }},
        {"Previous2", [this] { Previous3Click(); }},
        {"Next2", [this] { Next3Click(); }},
        {"PreviousChapter1", [this] { Previous3Click(); }},
        {"NextChapter1", [this] { Next3Click(); }},
        {"Next3", [this] { Next3Click(); }},
        {"Previous3", [this] { Previous3Click(); }},
        {"Stop3", [this] { Stop3Click(); }},
        {"Play4", [this] { Play4Click(); }},
        {"Pause3", [this] { Pause3Click(); }},
        {"PlaybackFollowsCursor2", [this] { PlaybackFollowsCursor2Click(); }},
        {"Increase2", [this] { Increase2Click(); }},
        {"Decrease2", [this] { Decrease2Click(); }},
        {"Reset2", [this] { Reset2Click(); }},
        {"Jump10tracksback2", [this] { Jump10tracksback2Click(); }},
        {"Jump10tracksfwd2", [this] { Jump10tracksfwd2Click(); }},
        {"Startoflist2", [this] { Startoflist2Click(); }},
        {"Endoflist2", [this] { Endoflist2Click(); }},
        {"N5secondsBack2", [this] { SeekBySeconds(5, true); }},
        {"N5secondsFwd2", [this] { SeekBySeconds(5, false); }},
        // The control toolbar
        {"ToolButton1", [this] { Previous3Click(); }},
        {"ToolButton5", [this] { Next3Click(); }},
        {"ToolButton4", [this] { Stop3Click(); }},
        {"ToolButton3", [this] { ToolButton3Click(); }},
    };
    // The handler is bound with this object as context. Several names share one handler, so a menu
    // item, its twin and the toolbar button act alike.
    for (const auto& [name, handler] : handlers) commands.bind(QLatin1String(name), this, handler);

    // The choices go to the transport as they change.
    for (QAction* mode : playModeItems_)
        connect(mode, &QAction::toggled, this, &PlaybackCommands::sendPlayMode);
    for (QAction* mode : {ShuffleAlbums1, ShuffleFolders1})
        connect(mode, &QAction::toggled, this, &PlaybackCommands::sendPlayMode);
    for (QAction* demo : DemoModeItems)
        connect(demo, &QAction::toggled, this, &PlaybackCommands::sendDemoSeconds);
    for (QAction* after : AfterPlaybackItems)
        connect(after, &QAction::toggled, this, &PlaybackCommands::sendAfterPlayback);
    // The two "follows cursor" items mirror each other. This side listens to triggered, which a
    // setChecked() call does not emit, so the copy made in PlaybackFollowsCursor2Click() does not
    // come back here.
    connect(FollowsCursor2, &QAction::triggered, this,
            [this](bool on) { PlaybackFollowsCursor2->setChecked(on); });
    // toggled is emitted for changes made by code too, so this one connection also reaches the
    // transport when the user picked FollowsCursor2.
    connect(PlaybackFollowsCursor2, &QAction::toggled, this,
            [this](bool on) { transport().setFollowsCursor(on); });
    connect(Stopaftercurrent1, &QAction::toggled, this,
            [this](bool on) { transport().setStopAfterCurrent(on); });
}

// --- The menus' choices, as the transport takes them ---

void PlaybackCommands::sendPlayMode() {
    // Looks through the items afresh instead of using the signal's value, so it does not matter
    // whether the call came from an item going on or going off. The first checked item in this
    // order wins; with none checked the mode is None.
    const std::pair<QAction*, PlayMode> items[] = {
        {playModeItems_[0], PlayMode::RepeatTrack},
        {playModeItems_[1], PlayMode::RepeatAll},
        {playModeItems_[2], PlayMode::ShuffleTracks},
        {playModeItems_[3], PlayMode::ShufflePlaylists},
        {ShuffleAlbums1, PlayMode::ShuffleAlbums},
        {ShuffleFolders1, PlayMode::ShuffleFolders},
    };
    PlayMode mode = PlayMode::None;
    for (const auto& [item, m] : items) {
        if (item && item->isChecked()) {
            mode = m;
            break;
        }
    }
    transport().setPlayMode(mode);
}

void PlaybackCommands::sendDemoSeconds() {
    // Stays 0 when no demo item is checked, and that 0 is sent as well, so unchecking an item
    // replaces the earlier value.
    int seconds = 0;
    for (size_t k = 0; k < DemoModeItems.size(); ++k) {
        if (DemoModeItems[k] && DemoModeItems[k]->isChecked()) {
            seconds = kDemoSeconds[k];
            break;
        }
    }
    transport().setDemoSeconds(seconds);
}

void PlaybackCommands::sendAfterPlayback() {
    // The index is cast straight to the action, so "Close2" at index 2 sends the action with value
    // 2. Unlike the demo choice, nothing is sent when no item is checked; the transport then keeps
    // the action it was last given.
    for (size_t k = 0; k < AfterPlaybackItems.size(); ++k) {
        if (AfterPlaybackItems[k] && AfterPlaybackItems[k]->isChecked()) {
            transport().setAfterPlayback(static_cast<Transport::AfterPlayback>(k));
            return;
        }
    }
}

// --- What the transport reports ---

void PlaybackCommands::showPlayState(int state) {
    const auto s = static_cast<Transport::State>(state);
    const bool paused = s == Transport::State::Paused;
    Pause2->setChecked(paused);
    if (ToolButton3) {
        ToolButton3->setProperty("Down", paused);
        // Glyph 2 is shown only while playing; paused and stopped both show glyph 1, and the
        // "Down" property tells those two apart.
        setButtonImage(ToolButton3, s == Transport::State::Playing ? 2 : 1, controlIcons_);
    }
    if (s != Transport::State::Stopped) return;
    // Only a stop gets this far, so a pause leaves the window on top. Qt hides a window when its
    // flags change, hence the show() afterwards; testing the flag first spares a window that is
    // not on top from being hidden and shown again.
    if (Whileplaying2 && Whileplaying2->isChecked() &&
        window_.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        window_.setWindowFlag(Qt::WindowStaysOnTopHint, false);
        window_.show();
    }
}

void PlaybackCommands::followTransport() {
    Transport& t = transport();
    // The connections made in bindCommands() report later changes only, so the choices already
    // checked at startup are sent by hand here.
    sendPlayMode();
    sendDemoSeconds();
    sendAfterPlayback();
    t.setStopAfterCurrent(Stopaftercurrent1->isChecked());
    t.setFollowsCursor(PlaybackFollowsCursor2->isChecked());
    // The transport gets a callback rather than a row, so the selection is read at the moment it
    // asks. The answer is the first selected row, or -1 when nothing is selected.
    t.setCursorRowSource([this] {
        const QList<int> rows = view_.selectedRows();
        return rows.isEmpty() ? -1 : rows.first();
    });

    connect(&t, &Transport::stateChanged, this,
            [this](Transport::State s) { showPlayState(static_cast<int>(s)); });
    connect(&t, &Transport::openFailed, this, [](const QString& path, int code) {
        if (!Form39) return;
        Form39->addLine(QStringLiteral("File:") + path);
        Form39->addLine(QString::number(code) + QStringLiteral(" can't open the file"));
    });
    connect(&t, &Transport::effectsReleased, this, [this] {
        // Iterates by reference so that the null lands in the array itself. A pointer left behind
        // would be deleted a second time at the next release.
        for (QWidget*& form : VstEditorForms) {
            delete form;
            form = nullptr;
        }
    });
    connect(&t, &Transport::effectAttached, this,
            [this](int slot, std::shared_ptr<audio::LadspaEffect> effect) {
                // The main window is the editor's parent and would delete it on its own
                // destruction; the slot entry lets effectsReleased delete it earlier. The slot
                // number is used as an index without a check, so it has to lie within
                // VstEditorForms.
                auto* editor = new EffectEditor(std::move(effect), &window_);
                VstEditorForms[static_cast<size_t>(slot)] = editor;
                editor->show();
            });
    connect(&t, &Transport::afterPlaybackChanged, this, [this](Transport::AfterPlayback action) {
        // Relies on AfterPlaybackItems having the order of the enum. If the item was unchecked,
        // this fires toggled and sendAfterPlayback() runs in turn.
        AfterPlaybackItems[static_cast<size_t>(action)]->setChecked(true);
    });
    // The item's toggled signal leads back to the transport, but the circle ends there:
    // setChecked() with an unchanged value emits nothing.
    connect(&t, &Transport::stopAfterCurrentChanged, Stopaftercurrent1, &QAction::setChecked);
    connect(&t, &Transport::closeRequested, &window_, &QWidget::close);
    connect(&t, &Transport::playingEntryShown, this, [this](int row) { view_.scrollToRow(row); });
}

// --- Commands ---

void PlaybackCommands::Play4Click() {
    // The play queue's head comes first, unless the queue is suspended.
    if (transport().playQueueHead()) return;
    PlaylistTabs& tabs = ctx_.tabs();
    Playlist* playlist = tabs.current();
    if (!playlist || playlist->isEmpty()) return;
    QList<int> rows = view_.selectedRows();
    // Without a selection the first row is used. rows is set by hand as well, because it was read
    // before the cursor moved.
    if (rows.isEmpty()) {
        view_.setCursorRow(0);
        rows = {0};
    }
    transport().play(tabs.currentTab(), rows.first());
}

void PlaybackCommands::ToolButton3Click() {
    // An open item is paused or resumed; starting from the selection or the queue happens only
    // when nothing is open.
    if (transport().isOpen()) {
        Pause3Click();
    } else {
        Play4Click();
    }
}

void PlaybackCommands::Pause3Click() {
    transport().togglePause();
}

void PlaybackCommands::Stop3Click() {
    transport().stop();
}

void PlaybackCommands::Next3Click() {
    // Clears both pause marks before the transport moves on. showPlayState() sets them again from
    // the next state that is reported.
    if (ToolButton3) ToolButton3->setProperty("Down", false);
    Pause2->setChecked(false);
    transport().next();
}

void PlaybackCommands::Previous3Click() {
    if (ToolButton3) ToolButton3->setProperty("Down", false);
    Pause2->setChecked(false);
    transport().previous();
}

void PlaybackCommands::SeekBySeconds(int seconds, bool backward) {
    transport().seekBy(seconds, backward);
}

void PlaybackCommands::jumpAndPlay(const std::function<int(int current, int count)>& target) {
    PlaylistTabs& tabs = ctx_.tabs();
    // The playing playlist comes forward as a tab the user picks does.
    const int playing = tabs.playingTabNumber();
    // The tab has to change before anything else, since the selection, the current index and the
    // count below must all belong to the playing playlist. When the playing tab number is out of
    // range, the shown tab is used.
    if (playing >= 0 && playing < tabs.count()) tabs.setCurrentTab(playing);
    view_.clearSelection();
    Playlist* playlist = tabs.current();
    if (!playlist || playlist->isEmpty()) return;
    // The empty check above is a precondition: with a count of 0 the upper bound would be -1,
    // below the lower one, which std::clamp does not allow.
    const int row =
        std::clamp(target(playlist->currentIndex(), playlist->count()), 0, playlist->count() - 1);
    view_.setCursorRow(row);
    // Play4Click() reads the row back from the selection, which is why the old selection was
    // cleared first. It also tries the play queue first, so a queued entry takes precedence over
    // the row chosen here.
    Play4Click();
}

void PlaybackCommands::Jump10tracksback2Click() {
    // From row 23 this goes to 13; from row 7 it stops at 0.
    jumpAndPlay([](int c, int) { return c >= 10 ? c - 10 : 0; });
}

void PlaybackCommands::Jump10tracksfwd2Click() {
    // With 25 tracks, row 14 goes to 24, and row 15 or later also ends at 24. With 5 tracks n - 10
    // is negative, so row 0 goes straight to the last row, 4.
    jumpAndPlay([](int c, int n) { return c < n - 10 ? c + 10 : n - 1; });
}

void PlaybackCommands::Startoflist2Click() {
    jumpAndPlay([](int, int) { return 0; });
}

void PlaybackCommands::Endoflist2Click() {
    jumpAndPlay([](int, int n) { return n - 1; });
}

void PlaybackCommands::PlaybackFollowsCursor2Click() {
    // Copies the state to the twin item only; the transport hears of the change through this
    // item's toggled connection.
    FollowsCursor2->setChecked(PlaybackFollowsCursor2->isChecked());
}

void PlaybackCommands::Increase2Click() {
    transport().stepRate(1);
}

void PlaybackCommands::Decrease2Click() {
    transport().stepRate(-1);
}

void PlaybackCommands::Reset2Click() {
    transport().resetRate();
}

}  // namespace kvl::shell
