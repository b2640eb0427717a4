// The Playback menu of the main window and the control toolbar's transport buttons: Play, Pause,
// Stop, Next, Previous, the relative seeks, the jumps in the playing list, "Playback Follows
// Cursor", the playback speed, the repeat and shuffle modes, "Demo Mode" and "After Playback".
// Each handler calls the transport; the window shows what the transport reports: the play state
// on the play/pause button and the tray's "Pause", the failures in the message windows, the effect
// editors of the open channel (the status and seek areas follow it for themselves).
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <array>

#include "platform/audio/LadspaEffect.h"
#include "player/core/Options.h"
#include "player/core/PlaybackArithmetic.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/Transport.h"
#include "player/playback/EffectEditor.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/shell/Commands.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/IconLists.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/VideoArea.h"

using kvl::shell::MenusArea;

void MenusArea::buildTransportControls() {
    // The items come from the menu table; here they get what their plain handlers do not.
    for (QAction* mode : {form_.RepeatTrack3, form_.RepeatAll3, form_.ShuffleTracks1,
                          form_.ShufflePlaylists2, ShuffleAlbums1, ShuffleFolders1})
        connect(mode, &QAction::toggled, this, &MenusArea::sendPlayMode);
    connect(form_.N5secondsBack2, &QAction::triggered, this, [this] { SeekBySeconds(5, true); });
    connect(form_.N5secondsFwd2, &QAction::triggered, this, [this] { SeekBySeconds(5, false); });
    connect(FollowsCursor2, &QAction::triggered, this,
            [this](bool on) { PlaybackFollowsCursor2->setChecked(on); });
    connect(PlaybackFollowsCursor2, &QAction::toggled, this,
            [this](bool on) { transport().setFollowsCursor(on); });

    static constexpr std::array<const char*, 7> kDemo = {
        "Play5Seconds2", "Play5Seconds3", "Play5Seconds4", "Play5Seconds5",
        "Play1Minute2",  "Play1Minute3",  "Play1Minute4"};
    for (size_t k = 0; k < kDemo.size(); ++k) {
        DemoModeItems[k] = commands().item(QString::fromLatin1(kDemo[k]));
        connect(DemoModeItems[k], &QAction::toggled, this, &MenusArea::sendDemoSeconds);
    }
    // In the order of the transport's after-playback actions.
    static constexpr std::array<const char*, 7> kAfter = {
        "LogOff2", "Lock2", "Close2", "Hibernate2", "Shutdown2", "urnofftheMonitor1", "DoNothing1"};
    for (size_t k = 0; k < kAfter.size(); ++k) {
        AfterPlaybackItems[k] = commands().item(QString::fromLatin1(kAfter[k]));
        connect(AfterPlaybackItems[k], &QAction::toggled, this, &MenusArea::sendAfterPlayback);
    }
    connect(Stopaftercurrent1, &QAction::toggled, this,
            [this](bool on) { transport().setStopAfterCurrent(on); });
    followTransport();
}

// --- The menus' choices, as the transport takes them ---

void MenusArea::sendPlayMode() {
    const std::pair<QAction*, kvl::PlayMode> items[] = {
        {form_.RepeatTrack3, kvl::PlayMode::RepeatTrack},
        {form_.RepeatAll3, kvl::PlayMode::RepeatAll},
        {form_.ShuffleTracks1, kvl::PlayMode::ShuffleTracks},
        {form_.ShufflePlaylists2, kvl::PlayMode::ShufflePlaylists},
        {ShuffleAlbums1, kvl::PlayMode::ShuffleAlbums},
        {ShuffleFolders1, kvl::PlayMode::ShuffleFolders},
    };
    kvl::PlayMode mode = kvl::PlayMode::None;
    for (const auto& [item, m] : items) {
        if (item && item->isChecked()) {
            mode = m;
            break;
        }
    }
    transport().setPlayMode(mode);
}

void MenusArea::sendDemoSeconds() {
    int seconds = 0;
    for (size_t k = 0; k < DemoModeItems.size(); ++k) {
        if (DemoModeItems[k] && DemoModeItems[k]->isChecked()) {
            seconds = kvl::kDemoSeconds[k];
            break;
        }
    }
    transport().setDemoSeconds(seconds);
}

void MenusArea::sendAfterPlayback() {
    for (size_t k = 0; k < AfterPlaybackItems.size(); ++k) {
        if (AfterPlaybackItems[k] && AfterPlaybackItems[k]->isChecked()) {
            transport().setAfterPlayback(static_cast<kvl::Transport::AfterPlayback>(k));
            return;
        }
    }
}

// --- What the transport reports ---

void MenusArea::showPlayState(int state) {
    const auto s = static_cast<kvl::Transport::State>(state);
    const bool paused = s == kvl::Transport::State::Paused;
    Pause2->setChecked(paused);
    form_.ToolButton3->setProperty("Down", paused);
    kvl::setButtonImage(form_.ToolButton3, s == kvl::Transport::State::Playing ? 2 : 1,
                        form_.ImageList1);
    if (s != kvl::Transport::State::Stopped) return;
    if (QAction* whilePlaying = form_.video().Whileplaying2;
        whilePlaying && whilePlaying->isChecked() &&
        form_.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        form_.setWindowFlag(Qt::WindowStaysOnTopHint, false);
        form_.show();
    }
}

void MenusArea::followTransport() {
    kvl::Transport& t = transport();
    sendPlayMode();
    sendDemoSeconds();
    sendAfterPlayback();
    t.setStopAfterCurrent(Stopaftercurrent1->isChecked());
    t.setFollowsCursor(PlaybackFollowsCursor2->isChecked());
    t.setCursorRowSource([this] {
        const QList<int> rows = form_.playlistView().selectedRows();
        return rows.isEmpty() ? -1 : rows.first();
    });

    connect(&t, &kvl::Transport::stateChanged, this,
            [this](kvl::Transport::State s) { showPlayState(static_cast<int>(s)); });
    connect(&t, &kvl::Transport::openFailed, this, [](const QString& path, int code) {
        if (!Form39) return;
        Form39->addLine(QStringLiteral("File:") + path);
        Form39->addLine(QString::number(code) + QStringLiteral(" can't open the file"));
    });
    connect(&t, &kvl::Transport::effectsReleased, this, [this] {
        for (QWidget*& form : VstEditorForms) {
            delete form;
            form = nullptr;
        }
    });
    connect(&t, &kvl::Transport::effectAttached, this,
            [this](int slot, std::shared_ptr<kvl::audio::LadspaEffect> effect) {
                auto* editor = new kvl::EffectEditor(std::move(effect), &form_);
                VstEditorForms[static_cast<size_t>(slot)] = editor;
                editor->show();
            });
    connect(&t, &kvl::Transport::afterPlaybackChanged, this,
            [this](kvl::Transport::AfterPlayback action) {
                AfterPlaybackItems[static_cast<size_t>(action)]->setChecked(true);
            });
    connect(&t, &kvl::Transport::stopAfterCurrentChanged, Stopaftercurrent1, &QAction::setChecked);
    connect(&t, &kvl::Transport::closeRequested, &form_, &QWidget::close);
    connect(&t, &kvl::Transport::playingEntryShown, this, [this](int row) {
        form_.playlistView().ListView1->scrollTo(form_.playlistView().ListModel->index(row, 0));
    });
}

// --- Commands ---

void MenusArea::Play4Click() {
    // The play queue's head comes first, unless the queue is suspended.
    if (transport().playQueueHead()) return;
    kvl::Playlist* playlist = form_.currentPlaylist();
    if (!playlist || playlist->isEmpty()) return;
    QList<int> rows = form_.playlistView().selectedRows();
    if (rows.isEmpty()) {
        form_.playlistView().ListView1->setCurrentIndex(
            form_.playlistView().ListModel->index(0, 0));
        rows = {0};
    }
    transport().play(form_.currentTab(), rows.first());
}

void MenusArea::ToolButton3Click() {
    if (transport().isOpen()) {
        Pause3Click();
    } else {
        Play4Click();
    }
}

void MenusArea::Pause3Click() {
    transport().togglePause();
}

void MenusArea::Stop3Click() {
    transport().stop();
}

void MenusArea::Next3Click() {
    form_.ToolButton3->setProperty("Down", false);
    Pause2->setChecked(false);
    transport().next();
}

void MenusArea::Previous3Click() {
    form_.ToolButton3->setProperty("Down", false);
    Pause2->setChecked(false);
    transport().previous();
}

void MenusArea::SeekBySeconds(int seconds, bool backward) {
    transport().seekBy(seconds, backward);
}

namespace {

// Brings the playing playlist forward and plays the entry that target() picks from the current
// index and the entry count.
template <typename Target>
void jumpAndPlay(TForm1* form, Target target) {
    if (form->PlayingPlaylist >= 0 && form->PlayingPlaylist < form->TabControl1->count())
        form->TabControl1->setCurrentIndex(form->PlayingPlaylist);
    form->playlistView().ListView1->clearSelection();
    kvl::Playlist* playlist = form->currentPlaylist();
    if (!playlist || playlist->isEmpty()) return;
    const int row =
        std::clamp(target(playlist->currentIndex(), playlist->count()), 0, playlist->count() - 1);
    form->playlistView().ListView1->setCurrentIndex(form->playlistView().ListModel->index(row, 0));
    form->menus().Play4Click();
}

}  // namespace

void MenusArea::Jump10tracksback2Click() {
    jumpAndPlay(&form_, [](int c, int) { return c >= 10 ? c - 10 : 0; });
}

void MenusArea::Jump10tracksfwd2Click() {
    jumpAndPlay(&form_, [](int c, int n) { return c < n - 10 ? c + 10 : n - 1; });
}

void MenusArea::Startoflist2Click() {
    jumpAndPlay(&form_, [](int, int) { return 0; });
}

void MenusArea::Endoflist2Click() {
    jumpAndPlay(&form_, [](int, int n) { return n - 1; });
}

void MenusArea::PlaybackFollowsCursor2Click() {
    FollowsCursor2->setChecked(PlaybackFollowsCursor2->isChecked());
}

void MenusArea::Increase2Click() {
    transport().stepRate(1);
}

void MenusArea::Decrease2Click() {
    transport().stepRate(-1);
}

void MenusArea::Reset2Click() {
    transport().resetRate();
}
