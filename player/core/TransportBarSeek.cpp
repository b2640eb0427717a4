// The transport's seek by a click on a seek bar.
#include "platform/audio/AudioEngine.h"
#include "player/core/Playercore.h"
#include "player/core/PopupRules.h"
#include "player/core/Transport.h"

namespace kvl {

// An open player_ takes the target as it is, and the stream is then left alone. Otherwise the
// stream must be actively playing, so a click while it is paused does nothing; its target is in
// seconds and becomes a byte offset.
void Transport::seekToBarPoint(int x, int barWidth) {
    const qint64 cueStart = isCueTrack_ ? cueStart_ : 0;
    if (player_) {
        if (const auto target = popups::barSeekTarget(duration_, x, barWidth, cueStart, true))
            player_->SetPosition(*target);
        return;
    }
    if (audioStream_ == 0 || audio::ChannelIsActive(audioStream_) != audio::ACTIVE_PLAYING) return;
    if (const auto target = popups::barSeekTarget(duration_, x, barWidth, cueStart, false)) {
        audio::ChannelSetPosition(audioStream_,
                                  audio::ChannelSeconds2Bytes(audioStream_, double(*target)));
    }
}

}  // namespace kvl
