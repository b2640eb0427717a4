// The volume level and mute, applied to the engine that holds the open item: the channel's volume
// attribute, the video engine's volume in hundredths of a decibel, or, in the system volume mode,
// the desktop's default output while the item plays at full volume. Balance and the equalizer's
// bands go to whatever plays the same way.
#include "platform/audio/AudioEngine.h"
#include "platform/audio/OutputDevices.h"
#include "platform/ini/IniFile.h"
#include "platform/video/VideoPipeline.h"
#include "player/core/Options.h"
#include "player/core/PlaybackArithmetic.h"
#include "player/core/Playercore.h"
#include "player/core/Transport.h"

namespace kvl {

namespace {

int sensitivity(const Options& options) {
    return std::clamp(options.volumeSensitivity(), 1, 10);
}

}  // namespace

int Transport::volumeMaximum() const {
    return 100 * sensitivity(options_);
}

QString Transport::volumeText() const {
    return kvl::volumeText(level_, sensitivity(options_));
}

int Transport::playerVolume() const {
    return muted_ ? -10000 : playerVolumeFor(level_, sensitivity(options_));
}

void Transport::adoptStoredVolume() {
    // The level the store holds ([Positions] Volume, read at start-up), without a step; a level
    // past the maximum of the sensitivity is taken at the maximum.
    const int stored = std::clamp(options_.volume(), 0, volumeMaximum());
    if (stored != options_.volume()) options_.setVolume(stored);
    if (stored == level_) return;
    level_ = stored;
    // Only what plays takes it: the desktop's volume is not touched by a start-up.
    if (isOpen()) {
        applyVolume();
    } else {
        emit volumeChanged(level_);
    }
}

void Transport::storeVolume() {
    options_.setVolume(level_);
    options_.setMute(muted_);
}

void Transport::changeLevel(int level) {
    // A change of the level is heard: it ends a mute.
    level_ = level;
    const bool wasMuted = muted_;
    muted_ = false;
    storeVolume();
    if (wasMuted) emit muteChanged(false);
    applyVolume();
}

void Transport::stepVolume() {
    const int step = std::clamp(options_.volumeStep(), 1, 10);
    changeLevel(
        steppedLevel(std::clamp(level_, 0, volumeMaximum()), volumeUp_, step, volumeMaximum()));
}

void Transport::setVolumeLevel(int level) {
    changeLevel(std::clamp(level, 0, volumeMaximum()));
}

void Transport::setMuted(bool muted) {
    if (muted == muted_) return;
    muted_ = muted;
    storeVolume();
    if (muted) {
        if (player_) player_->SetVolume(-10000);
        if (audioStream_ != 0) audio::ChannelSetAttribute(audioStream_, audio::ATTRIB_VOL, 0.0f);
    } else if (isOpen()) {
        // Unmuting gives back the level as it was: no further volume step.
        applyVolume();
    }
    emit muteChanged(muted);
}

void Transport::applyVolume() {
    const int maximum = volumeMaximum();
    const float scalar = static_cast<float>(level_) / static_cast<float>(maximum);
    if (muted_) {
        if (player_) player_->SetVolume(-10000);
        if (audioStream_ != 0) audio::ChannelSetAttribute(audioStream_, audio::ATTRIB_VOL, 0.0f);
    } else if (options_.systemVolume()) {
        // The item plays at full volume; the desktop's default output takes the level.
        if (player_) {
            player_->SetVolume(0);
        } else if (audioStream_ != 0) {
            audio::ChannelSetAttribute(audioStream_, audio::ATTRIB_VOL, 1.0f);
        }
        audio::setDefaultSinkVolume(scalar);
    } else if (player_) {
        player_->SetVolume(playerVolume());
    } else if (audioStream_ != 0) {
        audio::ChannelSetAttribute(audioStream_, audio::ATTRIB_VOL, scalar);
    }
    emit volumeChanged(level_);
}

void Transport::writeVolumeKeys(IniFile& ini) const {
    ini.writeInteger(QStringLiteral("Positions"), QStringLiteral("Volume"), level_);
    ini.writeBool(QStringLiteral("Options"), QStringLiteral("Mute"), muted_);
}

// --- Balance and equalizer ---

void Transport::setBalance(int balance) {
    balance_ = balance;
    if (player_) {
        player_->SetBalance(balance);
    } else if (audioStream_ != 0) {
        audio::ChannelSetAttribute(audioStream_, audio::ATTRIB_PAN, balance / 10000.0f);
    }
}

void Transport::applyEqualizerBand(int band) {
    // Read, change and write back: the band keeps the width it has.
    const audio::Handle fx = equalizerFx_[static_cast<size_t>(band)];
    audio::ParamEq params;
    audio::FXGetParameters(fx, &params);
    params.fCenter = static_cast<float>(kvl::kEqualizerBands[static_cast<size_t>(band)]);
    params.fGain = static_cast<float>(equalizerGains_[static_cast<size_t>(band)]);
    audio::FXSetParameters(fx, params);
}

void Transport::setEqualizerGain(int band, double gainDb) {
    if (band < 0 || band >= kBandCount) return;
    equalizerGains_[static_cast<size_t>(band)] = gainDb;
    if (player_) {
        if (equalizerOn_) player_->ApplyEqualizer(equalizerGains_);
    } else if (audioStream_ != 0 && equalizerOn_) {
        applyEqualizerBand(band);
    }
}

void Transport::setEqualizerOn(bool on) {
    if (on == equalizerOn_) return;
    equalizerOn_ = on;
    if (player_) {
        player_->ApplyEqualizer(on ? equalizerGains_ : std::array<double, kBandCount>{});
    } else if (audioStream_ != 0) {
        for (int b = 0; b < kBandCount; ++b) {
            quint32& fx = equalizerFx_[static_cast<size_t>(b)];
            if (on) {
                fx = audio::ChannelSetFX(audioStream_, audio::FX_PARAMEQ, 0);
                applyEqualizerBand(b);
            } else {
                audio::ChannelRemoveFX(audioStream_, fx);
                fx = 0;
            }
        }
    }
}

quint32 Transport::equalizerFx(int band) const {
    return band >= 0 && band < kBandCount ? equalizerFx_[static_cast<size_t>(band)] : 0;
}

}  // namespace kvl
