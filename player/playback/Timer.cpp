// The playback clock (TForm1::Timer1, 100 ms): reads the position from the engine that plays,
// shows the time, reports progress to the launcher, counts the played time, and is the one place
// that sees an item end. At the end it applies the "After Playback" action, writes the history
// line, applies the playlist options and hands over to the next-track choice; in demo mode it ends
// items early.
#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QTimer>
#include <QTreeView>

#include "platform/audio/AudioEngine.h"
#include "platform/core/Paths.h"
#include "platform/power/Power.h"
#include "platform/shell/LauncherEntry.h"
#include "player/core/Options.h"
#include "player/playback/PlaybackRules.h"
#include "player/playback/Playercore.h"
#include "player/playback/StartPlayback.h"
#include "player/playback/VideoBridge.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/shell/Kelvoplayer.h"

namespace audio = kvl::audio;

namespace {

constexpr qint64 kUnitsPerSecond = 10000000;

// The item plays through Playercore when the audio engine is off or does not take its format.
bool videoItem(const TForm1* f) {
    return !kvl::options().useEngine() || f->FormatIndex == kvl::kNotAnEngineFormat;
}

// The time label of the main window, when the seek bar has been built.
void showClockText(TForm1* f, const QString& text) {
    f->PositionText = text;
    if (auto* label = f->findChild<QLabel*>(QStringLiteral("Label1"))) label->setText(text);
}

// True while the user drags the seek thumb.
bool thumbDragged(const TForm1* f) {
    const auto* thumb = f->findChild<QObject*>(QStringLiteral("Button2"));
    return tagOf(thumb) == 1;
}

void readPosition(TForm1* f) {
    // A DVD reads its position from the navigation's time events, once that exists.
    if (videoItem(f)) {
        if (f->Player) f->Position = f->Player->GetPosition();
    } else if (f->AudioStream != 0) {
        f->Position = static_cast<qint64>(
            audio::ChannelBytes2Seconds(f->AudioStream, audio::ChannelGetPosition(f->AudioStream)));
    }
    if (f->IsCueTrack) {
        if (f->Player) {
            f->Position -= qint64(f->CueStart) * kUnitsPerSecond;
        } else if (f->AudioStream != 0) {
            f->Position -= f->CueStart;
        }
    }
}

bool itemEnded(TForm1* f) {
    if (f->Player && f->Player->IsComplete()) return true;
    if (f->AudioStream != 0 && audio::ChannelIsActive(f->AudioStream) == audio::ACTIVE_STOPPED)
        return true;
    if (f->IsCueTrack && f->AudioStream != 0 && f->Position >= f->CueLength) return true;
    return f->IsCueTrack && f->Position >= qint64(f->CueLength) * kUnitsPerSecond;
}

void clearClock(TForm1* f) {
    showClockText(f, kvl::clockText(0));
    kvl::shell::setLauncherProgress(0, 0);
}

void releaseVideo(TForm1* f) {
    if (f->Player) kvl::video::destroyPlayer(f);
}

enum AfterPlayback { LogOff, Lock, Close, Hibernate, Shutdown, MonitorOff, DoNothing };

// The "After Playback" action; false when the tick ends here. The clock stops before an action
// that ends the tick, so the action is asked for once, also when the system refuses it.
bool afterPlayback(TForm1* f) {
    int chosen = DoNothing;
    for (int k = 0; k < static_cast<int>(f->AfterPlaybackItems.size()); ++k) {
        if (f->AfterPlaybackItems[static_cast<size_t>(k)]->isChecked()) {
            chosen = k;
            break;
        }
    }
    switch (chosen) {
        case LogOff:
            f->Timer1->stop();
            if (kvl::power::perform(kvl::power::Action::LogOff)) f->close();
            return false;
        case Lock:
            f->Stop3Click();
            kvl::power::perform(kvl::power::Action::Lock);
            return false;
        case Close:
            f->Timer1->stop();
            f->close();
            return false;
        case Hibernate:
            // The choice does not survive the hibernation.
            f->AfterPlaybackItems[DoNothing]->setChecked(true);
            f->Timer1->stop();
            kvl::power::perform(kvl::power::Action::Hibernate);
            return false;
        case Shutdown:
            f->Timer1->stop();
            if (kvl::power::perform(kvl::power::Action::Shutdown)) f->close();
            return false;
        case MonitorOff:
            kvl::power::perform(kvl::power::Action::MonitorOff);
            return true;
        default:
            return true;
    }
}

kvl::Playlist* playingPlaylist(TForm1* f) {
    if (f->PlayingPlaylist < 0 || f->PlayingPlaylist >= static_cast<int>(f->Playlists.size()))
        return nullptr;
    return f->Playlists[static_cast<size_t>(f->PlayingPlaylist)].get();
}

void writeHistory(TForm1* f) {
    if (!kvl::options().playbackHistory()) return;
    const kvl::PlaylistEntry* entry = f->playingEntry();
    if (!entry) return;
    // A history file that cannot be written costs the line, not the end of the item.
    kvl::appendHistoryLine(kvl::dataFile(QStringLiteral("playbackhistory.txt")),
                           kvl::historyLine(*entry, QDateTime::currentDateTime()));
}

// True when the settings stop playback after this entry ("Playback stops at end of each song"
// or "... video").
bool stopsAfterEntry(const kvl::PlaylistEntry& entry) {
    const QString ext = kvl::GetFileExtension(entry.Path);
    const kvl::Options& options = kvl::options();
    return (options.stopAfterEachSong() && kvl::extensionInMasks(ext, options.audioMasks())) ||
           (options.stopAfterEachVideo() && kvl::extensionInMasks(ext, options.videoMasks()));
}

// Starts the interrupted entry again at the position it had; true when it was resumed.
bool resumeInterrupted(TForm1* f, kvl::Playlist& playlist) {
    if (!f->ResumePending || !kvl::options().resumeInterrupted() || playlist.isEmpty() ||
        playlist.CurrentIndex < 0 || playlist.CurrentIndex >= playlist.count())
        return false;
    f->ResumePending = false;
    const kvl::PlaylistEntry entry = playlist.at(playlist.CurrentIndex);
    if (!f->StartPlayback(entry.Path, false, &entry)) return true;
    if (f->AudioStream != 0) {
        audio::ChannelSetPosition(
            f->AudioStream, audio::ChannelSeconds2Bytes(f->AudioStream, double(f->ResumePosition)));
    } else if (f->Player) {
        f->Player->SetPosition(f->ResumePosition);
    }
    return true;
}

// The end of an item; false when the tick ends.
bool endOfItem(TForm1* f) {
    clearClock(f);
    if (kvl::options().exitFullscreenAtEnd()) releaseVideo(f);  // and leave full screen
    if (!afterPlayback(f)) return false;
    writeHistory(f);
    releaseVideo(f);
    f->Timer1->stop();

    kvl::Playlist* playlist = playingPlaylist(f);
    if (playlist && kvl::options().removePlayedItem() && playlist->CurrentIndex >= 0 &&
        playlist->CurrentIndex < playlist->count()) {
        playlist->removeAt(playlist->CurrentIndex);
        playlist->CurrentIndex -= 1;
        f->refreshPlaylistView();
    }
    if (f->Stopaftercurrent1->isChecked()) {
        if (playlist) playlist->CurrentIndex = -1;
        f->ListModel->repaintAll();
        f->Stopaftercurrent1->setChecked(false);
        return false;
    }
    // The sleep timer's "On playlist finished" trigger comes in here once the sleep timer runs.
    if (!playlist) return true;
    const kvl::PlaylistEntry* entry = f->playingEntry();
    if (entry && stopsAfterEntry(*entry)) {
        playlist->CurrentIndex = -1;
        f->ListModel->repaintAll();
        return true;
    }
    if (resumeInterrupted(f, *playlist)) return false;
    f->PlayNextTrack();
    return true;
}

int demoSeconds(const TForm1* f) {
    for (size_t k = 0; k < f->DemoModeItems.size(); ++k) {
        if (f->DemoModeItems[k]->isChecked()) return kvl::kDemoSeconds[k];
    }
    return 0;
}

}  // namespace

void TForm1::Timer1Timer() {
    readPosition(this);
    const bool video = videoItem(this);
    qint64 shown = tagOf(Timer1) == 1 ? Duration - Position : Position;
    if (video) shown /= kUnitsPerSecond;
    PositionSeconds = static_cast<int>(shown);

    if (kvl::options().taskbarProgress()) kvl::shell::setLauncherProgress(Position, Duration);

    if (!thumbDragged(this)) {
        showClockText(this, kvl::clockText(shown));
        kvl::options().setPlayedTimeMs(kvl::options().playedTimeMs() + 100);
        // Repeat A-B and the seek-bar fills and thumbs follow here with their windows.
    }

    if (itemEnded(this)) {
        // A demo does not end an item that has just ended (and perhaps started the next one).
        endOfItem(this);
        return;
    }

    DemoSeconds = demoSeconds(this);
    if (DemoSeconds > 0) {
        const bool over = (Player && Position / kUnitsPerSecond > DemoSeconds) ||
                          (!Player && AudioStream != 0 && Position > DemoSeconds);
        if (over) {
            clearClock(this);
            releaseVideo(this);
            Timer1->stop();
            PlayNextTrack();
            return;
        }
    }
    // The subtitle cues are shown here once the subtitle window reads them.
}
