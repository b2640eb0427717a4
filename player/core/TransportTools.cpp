// The transport's share of the sleep timer, the add-silence pause and repeat A-B: the playback
// clock reports tracks and the end of the playlist to the sleep timer, holds each item the
// next-track step starts for the add-silence seconds, and seeks back to the start point of an
// active A-B range.
#include <QTimer>

#include "platform/audio/AudioEngine.h"
#include "player/core/Playercore.h"
#include "player/core/Transport.h"

namespace kvl {

std::optional<qint64> Transport::wholeSecondsPlayed() {
    if (player_) return player_->GetPosition() / kUnitsPerSecond;
    if (audioStream_ != 0)
        return static_cast<qint64>(
            audio::ChannelBytes2Seconds(audioStream_, audio::ChannelGetPosition(audioStream_)));
    return std::nullopt;
}

void Transport::seekToSeconds(qint64 seconds) {
    if (player_) {
        player_->SetPosition(seconds * kUnitsPerSecond);
    } else if (audioStream_ != 0) {
        audio::ChannelSetPosition(audioStream_,
                                  audio::ChannelSeconds2Bytes(audioStream_, double(seconds)));
    }
}

void Transport::followABRepeat() {
    if (!abRepeat_.active()) return;
    const std::optional<qint64> now = wholeSecondsPlayed();
    if (!now) return;
    if (const std::optional<int> target = abRepeat_.seekFor(*now)) seekToSeconds(*target);
}

void Transport::holdForSilence() {
    if (!silence_.hold(silenceSeconds_)) return;
    if (paused_ || !isOpen()) {
        silence_.cancel();  // nothing plays that could be held
        return;
    }
    togglePause();
    if (!silenceTimer_) {
        silenceTimer_ = new QTimer(this);
        silenceTimer_->setInterval(1000);
        connect(silenceTimer_, &QTimer::timeout, this, &Transport::silenceTick);
    }
    silenceTimer_->start();
}

void Transport::silenceTick() {
    if (!silence_.tick(silenceSeconds_)) {
        if (!silence_.holding()) silenceTimer_->stop();
        return;
    }
    silenceTimer_->stop();
    if (paused_) togglePause();
}

void Transport::cancelSilence() {
    silence_.cancel();
    if (silenceTimer_) silenceTimer_->stop();
}

}  // namespace kvl
