#pragma once
// Repeat A-B and the add-silence pause, without widgets.
//
// ABRepeat keeps the two points in whole seconds; the playback clock asks it, at each position,
// where to seek. An end at or before the start is refused: it would hold playback in one second.
//
// SilencePause holds the item the next-track step starts for a number of seconds. It releases the
// item once that time is reached (so lowering the number during a pause still releases it at once),
// and is cancelled whenever another item starts or playback stops, so a late release never
// resumes something the user did not hold.
#include <QString>
#include <QtGlobal>
#include <optional>

namespace kvl {

class ABRepeat {
public:
    // Sets both points and starts repeating; false (and nothing changes) when end <= start.
    bool start(int pointA, int pointB);
    void stop() { active_ = false; }
    bool active() const { return active_; }
    int pointA() const { return pointA_; }
    int pointB() const { return pointB_; }
    // Where to seek, in whole seconds, when the position has reached the end point.
    std::optional<int> seekFor(qint64 positionSeconds) const;

private:
    bool active_ = false;
    int pointA_ = 0;
    int pointB_ = 0;
};

class SilencePause {
public:
    // The seconds box's text as a number: empty or not a number counts as 0.
    static int secondsFromText(const QString& text);
    // Starts holding; false (nothing held) when seconds <= 0.
    bool hold(int seconds);
    // One second passed; true when the held item is to be released now. `seconds` is the box's
    // current number, read at each tick as the user may change it during the pause.
    bool tick(int seconds);
    void cancel() { holding_ = false; }
    bool holding() const { return holding_; }

private:
    bool holding_ = false;
    int elapsedSeconds_ = 0;
};

}  // namespace kvl
