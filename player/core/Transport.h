#pragma once
// The transport: what plays, where it is, and the commands that drive it. One item is open at a
// time, on one of two engines: an audio-engine channel (played by itself or fed into the mixer of
// the shared and exclusive outputs) or a `Playercore` for everything else. The transport opens the
// item, keeps its position and length, the path now playing, the volume level and mute, the rate,
// and runs the playback clock: each 100 ms tick reads the position, counts the played time,
// reports launcher progress, and sees the item end, where it applies the "After Playback" action,
// writes the history line, applies the playlist options and moves on through the next-track
// choice (TrackChoice); in demo mode it ends items early.
//
// It reads the settings from the options store and the playlists from the tabs' playlist set, and
// reports through signals; the windows listen and show. What the windows' menus choose (the play
// mode, "After Playback", "Demo Mode", "Stop after current", "Playback Follows Cursor", elapsed or
// remaining time) comes in through setters, and where the transport changes a choice itself it
// says so by a signal.
//
// The volume level is one integer from 0 to 100 x the volume sensitivity. The transport owns it
// and the mute state with their two keys of options.ini, [Positions] Volume and [Options] Mute:
// it takes them from the store (which reads the file at start-up, and which it keeps current) and
// writes them when the main window writes its keys at exit.
//
// The player has one, made with the player's context (PlayerContext.h), whose playlists, options,
// audio output, started effect modules and shuffle generator it uses; tests make a context of their
// own.
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "player/core/ABRepeat.h"
#include "player/core/PlayQueueRows.h"
#include "player/core/Playlist.h"
#include "player/core/SleepTimerRules.h"
#include "player/core/TrackChoice.h"

class QTimer;
class Playercore;
struct KvlDspModule;

namespace kvl {

class AudioOutputSetup;
class IniFile;
class Options;
class PlayerContext;
class PlaylistTabs;
namespace audio {
class LadspaEffect;
class StreamOpener;
}  // namespace audio

class Transport : public QObject {
    Q_OBJECT
public:
    enum class State { Stopped, Playing, Paused };
    Q_ENUM(State)
    // The "After Playback" choices, in menu order.
    enum AfterPlayback { LogOff, Lock, Close, Hibernate, Shutdown, MonitorOff, DoNothing };
    Q_ENUM(AfterPlayback)
    static constexpr qint64 kUnitsPerSecond = 10000000;  // the video engine counts 100-ns units
    static constexpr int kBandCount = 18;                // the equalizer's bands

    explicit Transport(PlayerContext& context, QObject* parent = nullptr);
    ~Transport() override;

    // --- What plays ---
    quint32 audioStream() const { return audioStream_; }
    Playercore* player() const { return player_; }
    bool isOpen() const { return audioStream_ != 0 || player_ != nullptr; }
    // The open item is a DVD (its engine has a navigator).
    bool isDvd() const;
    // An open item that is neither paused nor (for the audio engine) at its end.
    bool isPlaying() const;
    State state() const { return state_; }
    // The index of the item's extension among the audio engine's formats; 33 when not there.
    int formatIndex() const { return formatIndex_; }
    // Position and length in whole seconds while an audio-engine channel plays, in 100-ns units
    // while `Playercore` plays; relative to the track for a CUE track.
    qint64 position() const { return position_; }
    qint64 duration() const { return duration_; }
    bool isCueTrack() const { return isCueTrack_; }
    int cueStart() const { return cueStart_; }
    const QString& currentFile() const { return currentFile_; }
    // The playing playlist's current entry, or nothing.
    std::optional<PlaylistEntry> playingEntry() const;
    // The entry of the item that plays, whichever command started it: the playlist entry it was
    // started from, else the file's own (its tags, or its name for an address or a disc); nothing
    // while nothing is open. What the windows show of the playing item follows this one.
    std::optional<PlaylistEntry> startedEntry() const;
    // The position in milliseconds, -1 when nothing is open.
    qint64 positionMs() const;
    // The clock's text ("00:00:00") and the whole seconds it shows.
    const QString& positionText() const { return positionText_; }
    int positionSeconds() const { return positionSeconds_; }
    bool clockRunning() const;
    const QString& nowPlayingText() const { return nowPlayingText_; }
    void setNowPlayingText(const QString& text);

    // --- Opening ---
    // Opens and starts an item (a CUE sheet plays its track); true when it plays, or when it is
    // being opened in the background: an address of the audio engine connects off this thread
    // (opening(), then itemStarted() or openFailed(), and addressAnswered() either way), and the
    // video engine opens on its own threads. `entry` is the playlist entry being opened, for a
    // CUE track's number and length.
    bool start(const QString& path, bool dvd, const PlaylistEntry* entry = nullptr);
    // An address is connecting on the audio engine; nothing is open yet. Stop, a new item or
    // release() gives it up at once.
    bool opening() const;
    // Plays entry `row` of tab `tab`, which becomes the playing playlist.
    bool play(int tab, int row);

    // --- The play queue: Play, Next and Previous take its head first ---
    PlayQueue& queue() { return queue_; }
    // When the queue has a row and is not suspended: starts the head's path and removes the row
    // (whether it opens or not); no playlist index changes. False when the queue was not taken.
    bool playQueueHead();
    // The interrupted entry to resume at this position when the item that interrupts it ends.
    void setResumePoint(qint64 position);
    // The native window the video engine draws into; the window side sets it when videoOpening()
    // asks for it.
    void setVideoWindowHandle(quintptr handle) { videoWindowHandle_ = handle; }

    // --- Commands ---
    void togglePause();
    void stop();
    // Lets the open item go without a command, before the windows it draws into and reports to go
    // (no history, no resume bookmark, no next item).
    void release();
    // The user's Next and Previous: the open item goes, the choice opens the next.
    void next();
    void previous();
    // The choice of the next (previous) item and its start, as the end of an item runs it.
    void playNextTrack();
    void playPreviousTrack();
    // The skip of the message windows: the next entry after the one that failed.
    void skipFailedEntry();
    void seekBy(int seconds, bool backward);
    // Seeks to the position at `x` of a seek bar `width` pixels wide (a CUE track's start added);
    // nothing while the length is unknown or an audio channel is paused.
    void seekToBar(int x, int width);
    // True when a seek by the bar would act: an item with a length, an audio channel playing.
    bool canSeekByBar() const;
    // The video engine's rate in steps of 0.1 (the audio engine keeps its speed); 0 resets it.
    void stepRate(int steps);
    void resetRate();
    // One tick of the playback clock.
    void tick();

    // --- Volume and mute ---
    int volumeLevel() const { return level_; }
    int volumeMaximum() const;
    QString volumeText() const;
    // The video engine's volume for the level: hundredths of a dB, -10000 while muted.
    int playerVolume() const;
    bool isMuted() const { return muted_; }
    // The direction of the volume steps: up or down (the buttons and the menu set it).
    void setVolumeDirection(bool up) { volumeUp_ = up; }
    // One step in the current direction; a change of the volume ends a mute.
    void stepVolume();
    void setVolumeLevel(int level);
    void setMuted(bool muted);
    void toggleMute() { setMuted(!muted_); }
    // [Positions] Volume and [Options] Mute, at exit.
    void writeVolumeKeys(IniFile& ini) const;

    // --- Effect plug-ins ---
    // The started DSP modules changed, or "DSP" was switched: the open
    // channel lets go of the modules it had and takes the started ones while "DSP" is on.
    void dspModulesChanged();
    // Lets go of the modules before they are stopped.
    void detachDspModules();

    // --- Balance and equalizer, applied to what plays and to each new item ---
    void setBalance(int balance);  // -10000 .. 10000
    void setEqualizerOn(bool on);
    void setEqualizerGain(int band, double gainDb);
    // The audio engine's handle of a band on the open channel (0 when none).
    quint32 equalizerFx(int band) const;

    // --- Choices of the windows' menus ---
    void setPlayMode(PlayMode mode) { playMode_ = mode; }
    PlayMode playMode() const { return playMode_; }
    void setAfterPlayback(AfterPlayback action);
    AfterPlayback afterPlayback() const { return afterPlayback_; }
    // The demo length in seconds; 0 is no demo.
    void setDemoSeconds(int seconds) { demoSeconds_ = seconds; }
    int demoSeconds() const { return demoSeconds_; }
    void setStopAfterCurrent(bool on);
    bool stopAfterCurrent() const { return stopAfterCurrent_; }
    void setFollowsCursor(bool on) { followsCursor_ = on; }
    // Where "Playback Follows Cursor" finds the entry: the first selected row of the visible tab's
    // playlist, -1 for none.
    void setCursorRowSource(std::function<int()> source) { cursorRow_ = std::move(source); }
    void setShowRemaining(bool remaining) { showRemaining_ = remaining; }
    bool showRemaining() const { return showRemaining_; }
    // While the user drags the seek thumb the clock leaves the time alone.
    void setSeekThumbDragged(bool dragged) { thumbDragged_ = dragged; }
    // A user's Next is on its way (it advances even under Repeat Track) until an item starts.
    bool userNextPending() const { return userNext_; }

    // --- Sleep timer, add silence and repeat A-B (player/core/TransportTools.cpp) ---
    SleepTimer& sleepTimer() { return sleepTimer_; }
    ABRepeat& abRepeat() { return abRepeat_; }
    // The add-silence seconds held before each item the next-track step starts; 0 is off.
    void setSilenceSeconds(int seconds) { silenceSeconds_ = seconds; }
    int silenceSeconds() const { return silenceSeconds_; }
    bool silenceHolding() const { return silence_.holding(); }
    // The open item's position in whole seconds of the file; nullopt with nothing open.
    std::optional<qint64> wholeSecondsPlayed();
    void seekToSeconds(qint64 seconds);

signals:
    void stateChanged(kvl::Transport::State state);
    // A tick changed the position (not while the seek thumb is dragged), or the clock was cleared.
    void positionChanged(qint64 position, qint64 duration);
    // An item opened and plays.
    void itemStarted(const QString& path);
    // The clock saw the item end.
    void itemEnded(const QString& path);
    // The audio engine could not open or start the item (its error code), and no skip follows.
    void openFailed(const QString& path, int code);
    // The audio engine has answered an address that was connecting: it plays, or it failed.
    void addressAnswered(bool started);
    // The video engine could not open or play the item. The item stops as soon as the report
    // returns (a failure inside start() makes start() return false), whatever the cause.
    void renderFailed(const QString& path, const QString& reason);
    // In place of renderFailed when a DVD failed for want of a disc that can be read (no drive,
    // a damaged disc), not of a decoder: reason says so. The item stops in the same way.
    void dvdFailed(const QString& reason);
    void volumeChanged(int level);
    void muteChanged(bool muted);
    void nowPlayingTextChanged(const QString& text);

    // The video engine: before an item opens on it (the picture's window gets ready and hands its
    // handle in), when the engine object comes or goes, and when its pipeline has opened.
    void videoOpening(bool isVideo);
    void playerChanged(Playercore* player);
    void videoOpened();
    // A DVD has opened and plays ("Navigate" shows).
    void dvdOpened();
    // Effect plug-ins on the open channel: one with an editor was attached in slot `slot`; all
    // that were attached went.
    void effectAttached(int slot, std::shared_ptr<kvl::audio::LadspaEffect> effect);
    void effectsReleased();

    // Choices the transport changed itself.
    void afterPlaybackChanged(kvl::Transport::AfterPlayback action);
    void stopAfterCurrentChanged(bool on);
    // "Close", or a log-off or shut-down the system accepted: the main window closes.
    void closeRequested();
    // After the next item started: the playing entry to bring into view ("Follow playing track").
    void playingEntryShown(int row);

private:
    // Opening on each engine.
    bool startStream(const QString& path, int openError = 0);
    void addressOpened(quint32 handle, int error);
    bool openVideo(const QString& path, bool dvd, const QString& extension,
                   const PlaylistEntry* entry);
    void readCueTrackTimes(QString& path, const PlaylistEntry* entry);
    PlaylistEntry entryOfItem(const QString& path, bool dvd, const PlaylistEntry* entry) const;
    void attachEffects();
    void attachDspModules();
    bool skipAfterFailure();
    void releasePlayer();
    void releaseStream();
    bool mixerOutput() const;
    bool videoItem() const;
    // The clock.
    void startClock();
    void stopClock();
    void clearClock();
    void readPosition();
    bool itemHasEnded();
    bool endOfItem();
    bool runAfterPlayback();
    void writeHistory();
    bool resumeInterrupted(Playlist& playlist);
    void endOfPlaylist();
    TrackChoiceInput choiceInput();
    // Volume.
    void applyVolume();
    void adoptStoredVolume();
    void changeLevel(int level);
    void storeVolume();
    void applyEqualizerBand(int band);
    void updateState();

    PlaylistTabs& tabs_;
    Options& options_;
    AudioOutputSetup& output_;
    const std::vector<KvlDspModule*>& dspModules_;
    ShuffleRandom& random_;
    PlayQueue queue_;
    QTimer* clock_ = nullptr;  // the playback clock, 100 ms (the main window's Timer1)
    audio::StreamOpener* addressOpener_ = nullptr;  // connects the audio engine's addresses

    quint32 audioStream_ = 0;
    Playercore* player_ = nullptr;
    State state_ = State::Stopped;
    bool paused_ = false;
    int formatIndex_ = 32;
    qint64 duration_ = 0;
    qint64 position_ = 0;
    int positionSeconds_ = 0;
    QString positionText_ = QStringLiteral("00:00:00");
    bool isCueTrack_ = false;
    int cueStart_ = 0;
    int cueLength_ = 0;
    QString currentFile_;
    PlaylistEntry startedEntry_;  // what start() was last asked to play
    QString nowPlayingText_;
    qint64 resumePosition_ = 0;
    bool resumePending_ = false;
    quintptr videoWindowHandle_ = 0;
    bool openingPlayer_ = false;             // Playercore::Open runs
    Playercore* reportingPlayer_ = nullptr;  // the engine whose failure is being reported
    int failuresInARow_ = 0;                 // failed opens since the last item that opened

    int level_ = 100;        // was ToolButton21's Tag
    bool volumeUp_ = false;  // was ToolButton20's Tag (1 up, 0 down)
    bool muted_ = false;     // was ToolButton6's Tag
    int balance_ = 0;
    bool equalizerOn_ = false;
    std::array<double, kBandCount> equalizerGains_{};
    std::array<quint32, kBandCount> equalizerFx_{};
    std::vector<quint32> dspHandles_;  // the DSP modules on the open channel

    PlayMode playMode_ = PlayMode::None;
    AfterPlayback afterPlayback_ = DoNothing;
    int demoSeconds_ = 0;
    bool stopAfterCurrent_ = false;
    bool followsCursor_ = false;
    std::function<int()> cursorRow_;
    bool showRemaining_ = false;  // was Timer1's Tag (1: remaining time)
    bool thumbDragged_ = false;   // was Button2's Tag
    bool userNext_ = false;       // was Next3's Tag: a user's Next is on its way
    int chosenEntry_ = 0;         // was ListView1's Tag: the entry the last choice opened
    QString lastShuffleAlbum_;
    QString lastShuffleFolder_;
    QStringList foundFiles_;  // the files folder play has given

    // --- Sleep timer, add silence and repeat A-B ---
    void holdForSilence();
    void silenceTick();
    void cancelSilence();
    void followABRepeat();
    SleepTimer sleepTimer_;
    ABRepeat abRepeat_;
    SilencePause silence_;
    int silenceSeconds_ = 0;
    QTimer* silenceTimer_ = nullptr;  // the main window's Timer6, one second
};

}  // namespace kvl
