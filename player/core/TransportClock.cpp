// The playback clock (100 ms): reads the position from the engine that plays, counts the played
// time, reports progress to the launcher, and is the one place that sees an item end. At the end
// it applies the "After Playback" action, writes the history line, applies the playlist options
// and hands over to the next-track choice; in demo mode it ends items early. Next and previous
// track: TrackChoice picks the entry by the play mode and the playlist settings, and the transport
// opens it, or ends playback at the end (or start) of the playlist.
#include <QDateTime>
#include <QTimer>

#include "platform/audio/AudioEngine.h"
#include "platform/core/Paths.h"
#include "platform/power/Power.h"
#include "platform/shell/LauncherEntry.h"
#include "player/core/ItemOpening.h"
#include "player/core/Options.h"
#include "player/core/PlaybackArithmetic.h"
#include "player/core/Playercore.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/Transport.h"

namespace kvl {

namespace {

// True when the settings stop playback after this entry ("Playback stops at end of each song"
// or "... video").
bool stopsAfterEntry(const Options& options, const PlaylistEntry& entry) {
    const QString ext = GetFileExtension(entry.Path);
    return (options.stopAfterEachSong() && extensionInMasks(ext, options.audioMasks())) ||
           (options.stopAfterEachVideo() && extensionInMasks(ext, options.videoMasks()));
}

}  // namespace

bool Transport::clockRunning() const {
    return clock_->isActive();
}

void Transport::startClock() {
    clock_->start();
}

void Transport::stopClock() {
    clock_->stop();
}

void Transport::clearClock() {
    positionText_ = clockText(0);
    shell::setLauncherProgress(0, 0);
    emit positionChanged(0, duration_);
}

void Transport::readPosition() {
    // A DVD's length is the length of the title (or menu) that plays now.
    if (isDvd()) duration_ = player_->GetDuration();
    if (videoItem()) {
        if (player_) position_ = player_->GetPosition();
    } else if (audioStream_ != 0) {
        position_ = static_cast<qint64>(
            audio::ChannelBytes2Seconds(audioStream_, audio::ChannelGetPosition(audioStream_)));
    }
    if (isCueTrack_) {
        if (player_) {
            position_ -= qint64(cueStart_) * kUnitsPerSecond;
        } else if (audioStream_ != 0) {
            position_ -= cueStart_;
        }
    }
}

bool Transport::itemHasEnded() {
    if (player_ && player_->IsComplete()) return true;
    if (audioStream_ != 0 && audio::ChannelIsActive(audioStream_) == audio::ACTIVE_STOPPED)
        return true;
    if (isCueTrack_ && audioStream_ != 0 && position_ >= cueLength_) return true;
    return isCueTrack_ && position_ >= qint64(cueLength_) * kUnitsPerSecond;
}

void Transport::tick() {
    readPosition();
    qint64 shown = showRemaining_ ? duration_ - position_ : position_;
    if (videoItem()) shown /= kUnitsPerSecond;
    positionSeconds_ = static_cast<int>(shown);

    if (options_.taskbarProgress()) shell::setLauncherProgress(position_, duration_);

    if (!thumbDragged_) {
        positionText_ = clockText(shown);
        options_.setPlayedTimeMs(options_.playedTimeMs() + 100);
        // The seek-bar fills and thumbs follow here with their windows.
        emit positionChanged(position_, duration_);
        followABRepeat();
    }

    if (itemHasEnded()) {
        // A demo does not end an item that has just ended (and perhaps started the next one).
        endOfItem();
        updateState();
        return;
    }

    if (demoSeconds_ > 0) {
        const bool over = (player_ && position_ / kUnitsPerSecond > demoSeconds_) ||
                          (!player_ && audioStream_ != 0 && position_ > demoSeconds_);
        if (over) {
            clearClock();
            releasePlayer();
            stopClock();
            playNextTrack();
            updateState();
            return;
        }
    }
    // The subtitle window chooses its cue from positionChanged above.
}

void Transport::setAfterPlayback(AfterPlayback action) {
    if (action == afterPlayback_) return;
    afterPlayback_ = action;
    emit afterPlaybackChanged(action);
}

void Transport::setStopAfterCurrent(bool on) {
    if (on == stopAfterCurrent_) return;
    stopAfterCurrent_ = on;
    emit stopAfterCurrentChanged(on);
}

bool Transport::runAfterPlayback() {
    // The clock stops before an action that ends the tick, so the action is asked for once, also
    // when the system refuses it.
    switch (afterPlayback_) {
        case LogOff:
            stopClock();
            if (power::perform(power::Action::LogOff)) emit closeRequested();
            return false;
        case Lock:
            stop();
            power::perform(power::Action::Lock);
            return false;
        case Close:
            stopClock();
            emit closeRequested();
            return false;
        case Hibernate:
            // The choice does not survive the hibernation.
            setAfterPlayback(DoNothing);
            stopClock();
            power::perform(power::Action::Hibernate);
            return false;
        case Shutdown:
            stopClock();
            if (power::perform(power::Action::Shutdown)) emit closeRequested();
            return false;
        case MonitorOff:
            power::perform(power::Action::MonitorOff);
            return true;
        case DoNothing:
            return true;
    }
    return true;
}

void Transport::writeHistory() {
    if (!options_.playbackHistory()) return;
    const std::optional<PlaylistEntry> entry = playingEntry();
    if (!entry) return;
    // A history file that cannot be written costs the line, not the end of the item.
    appendHistoryLine(dataFile(QStringLiteral("playbackhistory.txt")),
                      historyLine(*entry, QDateTime::currentDateTime()));
}

bool Transport::resumeInterrupted(Playlist& playlist) {
    // Starts the interrupted entry again at the position it had; true when it was resumed.
    if (!resumePending_ || !options_.resumeInterrupted() || playlist.isEmpty() ||
        playlist.currentIndex() < 0 || playlist.currentIndex() >= playlist.count())
        return false;
    resumePending_ = false;
    const PlaylistEntry entry = playlist.entry(playlist.currentIndex());
    if (!start(entry.Path, false, &entry)) return true;
    if (audioStream_ != 0) {
        audio::ChannelSetPosition(
            audioStream_, audio::ChannelSeconds2Bytes(audioStream_, double(resumePosition_)));
    } else if (player_) {
        player_->SetPosition(resumePosition_);
    }
    return true;
}

bool Transport::endOfItem() {
    // The end of an item; false when the tick ends.
    clearClock();
    emit itemEnded(currentFile_);
    if (options_.exitFullscreenAtEnd()) releasePlayer();  // and the full screen is left
    if (!runAfterPlayback()) return false;
    writeHistory();
    releasePlayer();
    stopClock();

    Playlist* playlist = tabs_.playing();
    if (playlist && options_.removePlayedItem() && playlist->currentIndex() >= 0 &&
        playlist->currentIndex() < playlist->count()) {
        playlist->removeAt(playlist->currentIndex());
        playlist->setCurrentIndex(playlist->currentIndex() - 1);
    }
    if (stopAfterCurrent_) {
        if (playlist) playlist->setCurrentIndex(-1);
        setStopAfterCurrent(false);
        return false;
    }
    if (!playlist) return true;
    // The sleep timer waiting for the end of the playlist: playback stops at its last entry.
    if (sleepTimer_.waitsForPlaylistEnd() && playlist->currentIndex() == playlist->count() - 1) {
        playlist->setCurrentIndex(-1);
        sleepTimer_.playlistFinished();
        return true;
    }
    const std::optional<PlaylistEntry> entry = playingEntry();
    // The sleep timer's "Start playing" lets the first item that ends stop playback.
    if ((entry && stopsAfterEntry(options_, *entry)) || sleepTimer_.startPlaying()) {
        playlist->setCurrentIndex(-1);
        sleepTimer_.clearStartPlaying();
        return true;
    }
    if (resumeInterrupted(*playlist)) return false;
    playNextTrack();
    // Only the clock's moving on counts for the sleep timer: not a Next press, not the skip past
    // an item that failed to open.
    sleepTimer_.trackPlayed();
    return true;
}

// --- Next and previous track ---

TrackChoiceInput Transport::choiceInput() {
    TrackChoiceInput in;
    in.playlistCount = tabs_.count();
    in.playlist = [this](int tab) { return tabs_.playlist(tab); };
    in.captions = tabs_.captions();
    in.playingPlaylist = &tabs_.playingTabNumber();
    in.mode = playMode_;
    in.lastShuffleAlbum = &lastShuffleAlbum_;
    in.lastShuffleFolder = &lastShuffleFolder_;
    in.random = &random_;
    return in;
}

void Transport::endOfPlaylist() {
    // Nothing plays; the visible tab's playlist has no current entry.
    if (Playlist* visible = tabs_.current()) visible->setCurrentIndex(-1);
    setNowPlayingText(QString());
    stop();
}

void Transport::playNextTrack() {
    if (playQueueHead()) return;
    TrackChoiceInput in = choiceInput();
    in.userNext = userNext_;
    in.playNextPlaylist = options_.endOfPlaylist() == 0;  // "Play next playlist"
    in.followsCursor = followsCursor_;
    in.folderPlay = options_.folderPlay();
    const TrackChoice choice = chooseNextTrack(in);

    QString path;
    PlaylistEntry entry;
    switch (choice.kind) {
        case TrackChoice::Nothing:
            return;
        case TrackChoice::EndOfPlaylist:
            endOfPlaylist();
            userNext_ = false;
            return;
        case TrackChoice::FollowCursor: {
            tabs_.clearCurrentEntries();
            const int row = cursorRow_ ? cursorRow_() : -1;
            Playlist* visible = tabs_.current();
            if (row < 0 || !visible || row >= visible->count()) return;
            visible->setCurrentIndex(row);
            tabs_.playingTabNumber() = tabs_.currentTab();
            entry = visible->entry(row);
            path = entry.Path;
            break;
        }
        case TrackChoice::FolderPlay:
            path = nextFileInFolder(tabs_.playlist(choice.playlist)->at(0).path(),
                                    options_.audioMasks(), foundFiles_);
            if (path.isEmpty()) return;
            break;
        case TrackChoice::Play:
            entry = tabs_.playlist(choice.playlist)->entry(choice.index);
            path = entry.Path;
            break;
    }
    if (const Playlist* playing = tabs_.playing()) chosenEntry_ = playing->currentIndex();
    // A file found by folder play is not the entry: it opens without the entry's CUE track.
    const bool started =
        choice.kind == TrackChoice::FolderPlay ? start(path, false) : start(path, false, &entry);
    if (started || player_) userNext_ = false;
    if (!started) return;
    holdForSilence();
    const int playing = tabs_.playingTab();
    if (options_.showPlayingPlaylist() && tabs_.currentTab() != playing)
        tabs_.setCurrentTab(playing);
    if (options_.followPlayingTrack()) {
        const Playlist* p = tabs_.playlist(playing);
        if (p && tabs_.currentTab() == playing && p->currentIndex() >= 0)
            emit playingEntryShown(p->currentIndex());
    }
}

void Transport::playPreviousTrack() {
    if (playQueueHead()) return;
    const TrackChoice choice = choosePreviousTrack(choiceInput());
    if (choice.kind == TrackChoice::Nothing) return;
    if (choice.kind == TrackChoice::EndOfPlaylist) {
        endOfPlaylist();
        return;
    }
    const PlaylistEntry entry = tabs_.playlist(choice.playlist)->entry(choice.index);
    chosenEntry_ = choice.index;
    start(entry.Path, false, &entry);
}

}  // namespace kvl
