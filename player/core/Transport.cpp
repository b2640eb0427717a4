// Opening an item on either engine and the transport commands: Play, Pause, Stop, Next,
// Previous, the relative seeks and the playback speed. On a DVD, Next and Previous step through
// its chapters, the seeks go through its navigator, and Stop stores its resume bookmark.
#include "player/core/Transport.h"

#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QTimer>
#include <algorithm>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/DspAttachment.h"
#include "platform/audio/LadspaEffect.h"
#include "platform/audio/NetStream.h"
#include "platform/audio/StreamOpener.h"
#include "platform/core/Paths.h"
#include "platform/core/TextFile.h"
#include "player/core/AudioOutput.h"
#include "player/core/CueSheet.h"
#include "player/core/ItemOpening.h"
#include "player/core/Options.h"
#include "player/core/PlaybackArithmetic.h"
#include "player/core/PlayerContext.h"
#include "player/core/Playercore.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/SeekBarArithmetic.h"
#include "player/core/VideoMasksAndWindowSizes.h"
#include "player/tags/AddFile.h"

namespace kvl {

Transport::Transport(PlayerContext& context, QObject* parent)
    : QObject(parent),
      tabs_(context.tabs()),
      options_(context.options()),
      output_(context.audioOutput()),
      dspModules_(context.dspModules()),
      random_(context.shuffleRandom()),
      clock_(new QTimer(this)),
      addressOpener_(new audio::StreamOpener(this)) {
    clock_->setObjectName(QStringLiteral("Timer1"));
    clock_->setInterval(100);
    connect(clock_, &QTimer::timeout, this, &Transport::tick);
    connect(addressOpener_, &audio::StreamOpener::opened, this, &Transport::addressOpened);
    adoptStoredVolume();
    muted_ = options_.mute();
    connect(&options_, &Options::changed, this, [this](OptionId id) {
        if (id == OptionId::volume) adoptStoredVolume();
        if (id == OptionId::mute) setMuted(options_.mute());
    });
    connect(&output_, &AudioOutputSetup::stopRequested, this, [this](bool audioOnly) {
        if (opening() || (audioOnly ? audioStream_ != 0 : isOpen())) stop();
    });
}

Transport::~Transport() {
    // Whoever placed the engine's picture lets go of it first.
    release();
}

void Transport::release() {
    addressOpener_->cancel();
    releasePlayer();
    releaseStream();
}

bool Transport::isDvd() const {
    return player_ && player_->DvdControl;
}

bool Transport::isPlaying() const {
    return (player_ && player_->GetState() != 1) ||
           (audioStream_ != 0 && audio::ChannelIsActive(audioStream_) == audio::ACTIVE_PLAYING);
}

std::optional<PlaylistEntry> Transport::playingEntry() const {
    const Playlist* p = tabs_.playing();
    if (!p || p->currentIndex() < 0 || p->currentIndex() >= p->count()) return std::nullopt;
    return p->entry(p->currentIndex());
}

std::optional<PlaylistEntry> Transport::startedEntry() const {
    if (!isOpen()) return std::nullopt;
    return startedEntry_;
}

qint64 Transport::positionMs() const {
    // The engine's position as the clock reads it: on a DVD the time within the title, not the
    // pipeline's time within the chapter.
    if (player_) return player_->Graph ? player_->GetPosition() / 10000 : -1;
    if (audioStream_ != 0) {
        const qint64 bytes = audio::ChannelGetPosition(audioStream_);
        const double seconds = audio::ChannelBytes2Seconds(audioStream_, bytes);
        return seconds < 0 ? -1 : static_cast<qint64>(seconds * 1000.0);
    }
    return -1;
}

void Transport::setNowPlayingText(const QString& text) {
    nowPlayingText_ = text;
    emit nowPlayingTextChanged(text);
}

bool Transport::mixerOutput() const {
    return !output_.UseDirectSound;
}

bool Transport::videoItem() const {
    return !options_.useEngine() || formatIndex_ == kNotAnEngineFormat;
}

void Transport::updateState() {
    const State now = !isOpen() ? State::Stopped : paused_ ? State::Paused : State::Playing;
    if (now == state_) return;
    state_ = now;
    emit stateChanged(now);
}

// --- Opening ---

void Transport::readCueTrackTimes(QString& path, const PlaylistEntry* entry) {
    // Track and length come from the entry being opened; without one, from the playing entry when
    // it is this sheet (a sheet opened from elsewhere plays its first INDEX to the file's end).
    const std::optional<PlaylistEntry> playing = entry ? std::nullopt : playingEntry();
    if (playing && playing->Path == path) entry = &*playing;
    QStringList sheet;
    readCueSheetLines(path, &sheet);
    const CueTrackTimes times =
        cueTrackTimes(sheet, entry ? entry->Track : QString(), entry ? entry->Duration : QString());
    cueStart_ = times.start;
    cueLength_ = times.length;
    path = GetCueAudioFile(path, false);
}

PlaylistEntry Transport::entryOfItem(const QString& path, bool dvd,
                                     const PlaylistEntry* entry) const {
    if (entry) return *entry;
    // Started again from the playing entry (a resume, a repeat) without naming it.
    if (const std::optional<PlaylistEntry> playing = playingEntry();
        playing && playing->Path == path)
        return *playing;
    // A file played from outside the playlists (a queued file, Play File, the folder tree, the
    // search, a favorite, a bookmark): its own tags, as adding it would read them. Addresses and
    // discs are not read here; they show their name.
    if (!dvd && QFileInfo(path).isFile()) {
        const AddFileResult read = readFileForPlaylist(
            path, AddFileSettings{options_.videoMasks(), options_.audioMasks(), nullptr});
        if (read.Action == AddAction::Entry) {
            const TrackFields& f = read.Fields;
            return makeTrackEntry(f.Title, f.Artist, f.Album, f.Track, f.Year, f.Duration, f.Genre,
                                  f.Bitrate, f.FileName, f.Path, f.Extension, 1);
        }
    }
    PlaylistEntry e;
    for (int i = 0; i < PlaylistEntry::FieldCount; ++i) e.field(i) = QStringLiteral("-");
    const QString name = fileNameOfPath(QDir::fromNativeSeparators(path));
    e.Title =
        QFileInfo(name).completeBaseName().isEmpty() ? path : QFileInfo(name).completeBaseName();
    e.FileName = name;
    e.Path = path;
    e.Extension = GetFileExtension(path);
    return e;
}

bool Transport::start(const QString& requestedPath, bool dvd, const PlaylistEntry* entry) {
    startedEntry_ = entryOfItem(requestedPath, dvd, entry);
    QString path = requestedPath;
    // Release what the last item left (an address still connecting too).
    addressOpener_->cancel();
    stopClock();
    paused_ = false;
    cancelSilence();  // a pause held for the last item ends with it
    releasePlayer();

    // A CUE track plays its audio file from the track's start; the extension stays "cue".
    const QString ext = GetFileExtension(path);
    isCueTrack_ = false;
    if (ext == QLatin1String("cue")) {
        readCueTrackTimes(path, entry);
        isCueTrack_ = true;
    }
    bool started = false;
    if (!options_.useEngine()) {
        started = openVideo(path, dvd, ext, entry);
        updateState();
        return started;
    }
    // The previous channel goes first, also when the new item is not the engine's.
    releaseStream();
    // A DVD is the video engine's whatever its path looks like.
    formatIndex_ = dvd ? kNotAnEngineFormat : engineFormatIndex(ext);
    if (formatIndex_ == kNotAnEngineFormat) {
        started = openVideo(path, dvd, ext, entry);
        updateState();
        return started;
    }

    // The stream, on the output the set-up initialised.
    currentFile_ = path;
    audio::SetDevice(audio::GetDevice());
    const bool mixer = mixerOutput();
    if (mixer && !audio::OutputIsStarted()) audio::OutputStart();
    const quint32 flags = engineStreamFlags(options_, mixer);
    if (!isCueTrack_ && audio::isNetAddress(path)) {
        // An address connects off this thread; the item starts when the engine answers.
        addressOpener_->open(path, flags);
        updateState();
        return true;
    }
    audioStream_ = audio::StreamCreateFile(path, 0, 0, flags);
    return startStream(path);
}

bool Transport::opening() const {
    return addressOpener_->busy();
}

void Transport::addressOpened(audio::Handle handle, int error) {
    audioStream_ = handle;
    const bool started = startStream(currentFile_, error);
    emit addressAnswered(started);
}

bool Transport::startStream(const QString& path, int openError) {
    const bool mixer = mixerOutput();
    if (audioStream_ == 0) {
        const int code = openError != audio::OK ? openError : audio::ErrorGetCode();
        updateState();
        if (!options_.skipFailed() || !skipAfterFailure()) emit openFailed(path, code);
        return false;
    }

    // Start of a CUE track, effects, equalizer, volume, DSP modules.
    if (isCueTrack_)
        audio::ChannelSetPosition(audioStream_,
                                  audio::ChannelSeconds2Bytes(audioStream_, cueStart_));
    if (options_.vstEffects()) attachEffects();
    if (equalizerOn_) {
        for (int b = 0; b < kBandCount; ++b) {
            equalizerFx_[static_cast<size_t>(b)] =
                audio::ChannelSetFX(audioStream_, audio::FX_PARAMEQ, 0);
            applyEqualizerBand(b);
        }
    }
    const float volume =
        muted_ ? 0.0f
               : static_cast<float>(level_) /
                     static_cast<float>(std::max(options_.volumeSensitivity(), 1) * 100);
    audio::ChannelSetAttribute(audioStream_, audio::ATTRIB_VOL, volume);
    audio::ChannelSetAttribute(audioStream_, audio::ATTRIB_PAN, balance_ / 10000.0f);
    attachDspModules();
    if (mixer) {
        // Added once it is set up, so the running mixer never plays its first block unprepared.
        audio::MixerStreamAddChannel(output_.MixerStream, audioStream_, audio::MIXER_CHAN_DOWNMIX);
    } else if (!audio::ChannelPlay(audioStream_, false)) {
        // A channel that cannot start is of no use: it goes at once.
        const int code = audio::ErrorGetCode();
        releaseStream();
        updateState();
        if (options_.skipFailed()) skipAfterFailure();
        emit openFailed(path, code);
        return false;
    }
    const qint64 bytes = audio::ChannelGetLength(audioStream_);
    duration_ =
        bytes > 0 ? static_cast<qint64>(audio::ChannelBytes2Seconds(audioStream_, bytes)) : 0;
    if (isCueTrack_)
        duration_ = cueLength_ > 0 ? cueLength_ : std::max<qint64>(duration_ - cueStart_, 0);
    if (duration_ != 0) startClock();
    failuresInARow_ = 0;
    updateState();
    emit itemStarted(path);
    return true;
}

void Transport::attachEffects() {
    emit effectsReleased();
    const QStringList files = effectFiles();
    for (int k = 0; k < files.size(); ++k) {
        std::shared_ptr<audio::LadspaEffect> effect;
        if (audio::ChannelSetLadspaEffect(audioStream_, files[k], 0, &effect) == 0 ||
            !effect->hasEditor())
            continue;
        // Slots follow the files' order; effects past the hundredth play without an editor.
        if (k < 100) emit effectAttached(k, effect);
    }
}

bool Transport::openVideo(const QString& path, bool dvd, const QString& extension,
                          const PlaylistEntry* entry) {
    currentFile_ = path;
    player_ = new Playercore(this);
    Playercore* opening = player_;
    connect(opening, &Playercore::opened, this, [this, opening] {
        if (opening != player_) return;
        // The length becomes known only now; the clock and the seek bar use it.
        if (duration_ <= 0 && !isCueTrack_) duration_ = opening->GetDuration();
        emit videoOpened();
    });
    // A DVD's pipeline starts again after each jump: its picture is placed again.
    connect(opening, &Playercore::reopened, this, [this, opening] {
        if (opening == player_) emit videoOpened();
    });
    if (dvd) {
        connect(opening, &Playercore::opened, this, [this, opening] {
            if (opening == player_) emit dvdOpened();
        });
    }
    connect(opening, &Playercore::failed, this, [this, opening](const QString& reason) {
        if (opening != player_) return;
        // Until this returns the engine is inside its own report: whatever lets it go meanwhile
        // lets it go once the report is over.
        const QScopedValueRollback reporting(reportingPlayer_, opening);
        if (opening->discUnreadable()) {
            emit dvdFailed(reason);
        } else {
            emit renderFailed(opening->path(), reason);
        }
        // A failure while Open runs is stopped by its caller; one that comes later (a server
        // that does not answer, a stream that breaks off) ends the item here, at once.
        if (opening == player_ && !openingPlayer_) stop();
    });
    emit playerChanged(player_);
    emit videoOpening(!dvd && maskMatches(extension, options_.videoMasks()));

    Playercore::OpenOptions open;
    open.volume = playerVolume();
    open.balance = balance_;
    open.equalizer = options_.videoEqualizer();
    if (equalizerOn_) open.equalizerGains = equalizerGains_;
    open.audioDevice = options_.audioRenderer();
    open.videoMasks = options_.videoMasks();
    open.windowHandle = videoWindowHandle_;
    // The player's one network time-out, the audio engine's, holds for both engines.
    open.networkTimeoutMs = audio::GetConfig(audio::CONFIG_NET_TIMEOUT);
    openingPlayer_ = true;
    const bool opened = player_->Open(path, dvd, open);
    openingPlayer_ = false;
    if (!opened) {
        // The engine has reported the cause already; stopping releases it.
        stop();
        return false;
    }
    // An MLP entry's length is its Duration text; one without a length is probed and written back.
    Playlist* list = tabs_.playing();
    const int row = list ? list->currentIndex() : -1;
    const bool hasPlaying = list && row >= 0 && row < list->count();
    const QString durationText =
        entry ? entry->Duration : (hasPlaying ? list->at(row).duration() : QString());
    if (extension == QLatin1String("mlp") && options_.mlpLength()) {
        if (durationText.size() < 4) {
            duration_ = player_->ProbeDuration();
            // The probe runs the event loop: the item may have been stopped meanwhile.
            if (!player_) return false;
            if (hasPlaying && row < list->count() &&
                (!entry || entry->Path == list->at(row).path()))
                list->setText(row, PlaylistEntry::DurationField,
                              FormatDuration(duration_ / kUnitsPerSecond));
        } else {
            const QStringList fields = durationText.split(QLatin1Char(':'));
            duration_ = (fields.value(0).toLongLong() * 60 + fields.value(1).toLongLong()) *
                        kUnitsPerSecond;
        }
    } else {
        duration_ = player_->GetDuration();
    }
    if (isCueTrack_) {
        duration_ = static_cast<qint64>(cueLength_) * kUnitsPerSecond;
        player_->SetPosition(static_cast<qint64>(cueStart_) * kUnitsPerSecond);
    }
    startClock();
    updateState();
    emit itemStarted(path);
    return true;
}

bool Transport::skipAfterFailure() {
    // A skip runs Next from the event loop, after the failing open has returned; when every entry
    // fails, the skips stop after one round.
    const Playlist* playing = tabs_.playing();
    if (failuresInARow_ >= (playing ? playing->count() : 0)) {
        failuresInARow_ = 0;
        return false;
    }
    ++failuresInARow_;
    QTimer::singleShot(0, this, &Transport::next);
    return true;
}

void Transport::releasePlayer() {
    if (!player_) return;
    if (player_ == reportingPlayer_) {
        // Its pipeline stops drawing now; the object goes once its report has returned.
        player_->Graph->close();
        player_->deleteLater();
    } else {
        delete player_;
    }
    player_ = nullptr;
    emit playerChanged(nullptr);
}

void Transport::releaseStream() {
    if (audioStream_ == 0) return;
    audio::ChannelStop(audioStream_);
    audio::StreamFree(audioStream_);
    audioStream_ = 0;
    equalizerFx_.fill(0);
    dspHandles_.clear();
}

void Transport::attachDspModules() {
    if (audioStream_ == 0 || !options_.dsp()) return;
    for (KvlDspModule* module : dspModules_) {
        if (const audio::Handle dsp = audio::ChannelSetDspModule(audioStream_, module, 0))
            dspHandles_.push_back(dsp);
    }
}

void Transport::detachDspModules() {
    for (const audio::Handle dsp : dspHandles_) audio::ChannelRemoveDSP(audioStream_, dsp);
    dspHandles_.clear();
}

void Transport::dspModulesChanged() {
    detachDspModules();
    attachDspModules();
}

bool Transport::play(int tab, int row) {
    Playlist* playlist = tabs_.playlist(tab);
    if (!playlist) return false;
    tabs_.clearCurrentEntries();
    if (row < 0 || row >= playlist->count()) return false;
    playlist->setCurrentIndex(row);
    chosenEntry_ = row;
    tabs_.playingTabNumber() = tab;
    const PlaylistEntry entry = playlist->entry(row);
    return start(entry.Path, false, &entry);
}

bool Transport::playQueueHead() {
    const std::optional<QString> path = queue_.takeHead();
    if (!path) return false;
    start(*path, false);
    return true;
}

void Transport::setResumePoint(qint64 position) {
    resumePosition_ = position;
    resumePending_ = true;
}

// --- Commands ---

void Transport::togglePause() {
    if (player_) {
        player_->TogglePause();
        if (const auto target =
                rewindAfterPause(player_->GetPosition(), options_.rewindAfterPause()))
            player_->SetPosition(*target);
        if (clockRunning()) {
            stopClock();
        } else {
            startClock();
        }
        paused_ = !paused_;
        updateState();
        return;
    }
    if (audioStream_ == 0 || !options_.useEngine()) return;
    bool playing;
    if (mixerOutput()) {
        playing = !audio::OutputIsStarted();
        if (playing) {
            audio::OutputStart();
        } else {
            audio::OutputStop(false);
        }
    } else {
        playing = audio::ChannelIsActive(audioStream_) != audio::ACTIVE_PLAYING;
        if (playing) {
            audio::ChannelPlay(audioStream_, false);
        } else {
            audio::ChannelPause(audioStream_);
        }
    }
    if (playing) {
        startClock();
    } else {
        stopClock();
    }
    paused_ = !playing;
    updateState();
}

void Transport::stop() {
    cancelSilence();
    // An address still connecting stops as an open item does.
    const bool wasOpening = opening();
    addressOpener_->cancel();
    if (!isOpen() && !wasOpening) return;
    setNowPlayingText(QString());
    isCueTrack_ = false;
    stopClock();
    // "Resume playback from the last scene" and "Prompt before playback resumes" keep the place.
    if (isDvd() && options_.dvdResume() != 0) player_->SaveDvdBookmark();
    releasePlayer();
    if (audioStream_ != 0) {
        releaseStream();
        if (audio::OutputIsStarted()) audio::OutputStop(true);
        emit effectsReleased();
    }
    if (Playlist* visible = tabs_.current()) visible->setCurrentIndex(-1);
    // The time labels and the seek bars go back to the start.
    positionText_ = clockText(0);
    emit positionChanged(0, 0);
    paused_ = false;
    updateState();
}

void Transport::next() {
    positionText_ = clockText(0);
    if (isDvd()) {  // the next chapter; the disc stays open
        player_->PlayNextChapter();
        return;
    }
    userNext_ = true;
    releasePlayer();
    stopClock();
    playNextTrack();
    updateState();
}

void Transport::previous() {
    positionText_ = clockText(0);
    if (isDvd()) {
        player_->PlayPrevChapter();
        return;
    }
    releasePlayer();
    stopClock();
    playPreviousTrack();
    updateState();
}

void Transport::skipFailedEntry() {
    if (Playlist* playing = tabs_.playing()) playing->setCurrentIndex(chosenEntry_);
    next();
}

void Transport::seekBy(int seconds, bool backward) {
    // A CUE track counts from its start in the file: the step is measured and bounded within the
    // track, not against the file's position.
    if (player_) {
        const qint64 offset = isCueTrack_ ? qint64(cueStart_) * kUnitsPerSecond : 0;
        const qint64 now = player_->GetPosition() - offset;
        if (const auto target = seekTarget(std::max<qint64>(now, 0), duration_,
                                           seconds * kUnitsPerSecond, backward))
            player_->SetPosition(*target + offset);
        return;
    }
    // A paused channel is not moved.
    if (audioStream_ == 0 || audio::ChannelIsActive(audioStream_) != audio::ACTIVE_PLAYING) return;
    const qint64 offset = isCueTrack_ ? cueStart_ : 0;
    const qint64 now = static_cast<qint64>(audio::ChannelBytes2Seconds(
                           audioStream_, audio::ChannelGetPosition(audioStream_))) -
                       offset;
    if (const auto target = seekTarget(std::max<qint64>(now, 0), duration_, seconds, backward)) {
        audio::ChannelSetPosition(
            audioStream_, audio::ChannelSeconds2Bytes(audioStream_, double(*target + offset)));
    }
}

bool Transport::canSeekByBar() const {
    if (duration_ <= 0) return false;
    if (player_) return true;  // a DVD seeks through its navigator
    return audioStream_ != 0 && audio::ChannelIsActive(audioStream_) == audio::ACTIVE_PLAYING;
}

void Transport::seekToBar(int x, int width) {
    if (!canSeekByBar() || width <= 0) return;
    const qint64 target = positionAtBar(duration_, std::clamp(x, 0, width), width);
    if (player_) {
        player_->SetPosition((isCueTrack_ ? qint64(cueStart_) * kUnitsPerSecond : 0) + target);
        return;
    }
    const double seconds = double(target) + (isCueTrack_ ? cueStart_ : 0);
    audio::ChannelSetPosition(audioStream_, audio::ChannelSeconds2Bytes(audioStream_, seconds));
}

void Transport::stepRate(int steps) {
    if (!player_ || !player_->Graph) return;  // the audio engine keeps its speed
    player_->Graph->setRate(steppedRate(player_->Graph->rate(), steps));
}

void Transport::resetRate() {
    if (player_ && player_->Graph) player_->Graph->setRate(1.0);
}

}  // namespace kvl
