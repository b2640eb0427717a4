/*
 * Answers when a repeat has to jump back and when a held item may start; both classes keep only
 * their own state and act when the caller passes a position or a tick.
 */
#include "player/core/ABRepeat.h"

namespace kvl {

bool ABRepeat::start(int pointA, int pointB) {
    if (pointA < 0 || pointB <= pointA) return false;
    pointA_ = pointA;
    pointB_ = pointB;
    active_ = true;
    return true;
}

std::optional<int> ABRepeat::seekFor(qint64 positionSeconds) const {
    if (active_ && positionSeconds >= pointB_) return pointA_;
    return std::nullopt;
}

int SilencePause::secondsFromText(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value > 0 ? value : 0;
}

bool SilencePause::hold(int seconds) {
    holding_ = seconds > 0;
    elapsedSeconds_ = 0;
    return holding_;
}

bool SilencePause::tick(int seconds) {
    if (!holding_) return false;
    ++elapsedSeconds_;
    // With seconds at 3, two ticks return false and the third releases.
    if (elapsedSeconds_ < seconds) return false;
    holding_ = false;
    return true;
}

}  // namespace kvl
