#pragma once
// The sleep timer's logic, without widgets: the action and trigger chosen at Apply, the countdown
// measured on a monotonic clock, the time of day that fires once it has been passed (across
// midnight too), the track count and the end-of-playlist flag the playback clock reports, and the
// key filter of the hh:mm:ss fields. The window reads its controls, calls apply() and tick(), and
// runs the action tick() returns. Both clocks can be replaced, so tests set the time.
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

namespace kvl {

class SleepTimer {
public:
    // Values match the positions in the window's action and trigger lists.
    enum class Action {
        None = 0,
        CloseProgram = 1,
        Shutdown = 2,
        StartPlaying = 3,
        StopPlaying = 4
    };
    enum class Trigger {
        None = -1,
        TimeElapsed = 0,
        AtTime = 1,
        PlaylistFinished = 2,
        AfterTracks = 3
    };
    enum class TimeField { Hours, Minutes, Seconds };
    enum class ApplyResult { Started, NoAction, NoTrigger, ZeroCountdown, BadTime };

    struct Clock {
        std::function<qint64()> monotonicMs;  // any origin; only differences count
        std::function<QDateTime()> localNow;  // the local date and time
    };

    SleepTimer();
    void setClock(Clock clock) { clock_ = std::move(clock); }
    // True when the playing playlist has no current entry and nothing plays: asked by the
    // end-of-playlist trigger together with the flag.
    void setPlaylistIdleSource(std::function<bool()> source) { playlistIdle_ = std::move(source); }

    // The triggers offered with an action ("Start playing" leaves out the last two).
    static std::vector<Trigger> triggersFor(Action action);
    // The key filter of the three fields: `text` is the field's text, `caret` where the key lands
    // (typing over one selected character). Backspace and anything but a digit are refused.
    static bool acceptsKey(TimeField field, const QString& text, int caret, QChar key);
    // A whole field's text: two digits at most, in range (hours 0-23, minutes and seconds 0-59).
    static bool validField(TimeField field, const QString& text);

    // Arms the timer; anything but Started leaves it off. The time fields count for the countdown
    // and the time of day only; `tracks` for "After x track(s)".
    ApplyResult apply(Action action, Trigger trigger, const QString& hours, const QString& minutes,
                      const QString& seconds, qint64 tracks);
    // Polls the trigger: the action to run when it fired (the timer is then off), else None.
    Action tick();
    // Turns the timer off and forgets the action and trigger.
    void stop();

    bool running() const { return running_; }
    Action action() const { return action_; }
    Trigger trigger() const { return trigger_; }
    // Seconds left of the countdown, never below 0.
    qint64 remainingSeconds() const;
    // hh, mm, ss of the remaining countdown, two digits each.
    static QStringList splitSeconds(qint64 seconds);

    // Reports from the playback clock.
    bool startPlaying() const { return startPlaying_; }
    void clearStartPlaying() { startPlaying_ = false; }
    // An item ended and the clock moved on to the next-track step.
    void trackPlayed() { ++tracksPlayed_; }
    void playlistFinished() { playlistFinished_ = true; }
    bool waitsForPlaylistEnd() const { return running_ && trigger_ == Trigger::PlaylistFinished; }
    qint64 tracksPlayed() const { return tracksPlayed_; }

private:
    bool fired();

    Clock clock_;
    std::function<bool()> playlistIdle_;
    bool running_ = false;
    Action action_ = Action::None;
    Trigger trigger_ = Trigger::None;
    qint64 startMs_ = 0;
    qint64 countdownSeconds_ = 0;
    QDateTime alarm_;
    qint64 tracksWanted_ = 1;
    qint64 tracksPlayed_ = 0;
    bool playlistFinished_ = false;
    bool startPlaying_ = false;
};

}  // namespace kvl
