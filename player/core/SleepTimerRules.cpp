/*
 * Keeps one armed action with one trigger and decides on each poll whether it is due. apply()
 * checks the input, then records the start time, alarm and counters; playback reports raise the
 * track count or the finished flag; tick() compares these with the trigger and hands out the
 * action once. Nothing fires between polls, so tick() has to be called regularly.
 */
#include "player/core/SleepTimerRules.h"

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <memory>

namespace kvl {

namespace {

int fieldMaximum(SleepTimer::TimeField field) {
    return field == SleepTimer::TimeField::Hours ? 23 : 59;
}

}  // namespace

SleepTimer::SleepTimer() {
    // Shared, because std::function may be copied and every copy must read the same started timer.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    clock_.monotonicMs = [started] { return started->elapsed(); };
    clock_.localNow = [] { return QDateTime::currentDateTime(); };
}

std::vector<SleepTimer::Trigger> SleepTimer::triggersFor(Action action) {
    if (action == Action::StartPlaying) return {Trigger::TimeElapsed, Trigger::AtTime};
    return {Trigger::TimeElapsed, Trigger::AtTime, Trigger::PlaylistFinished, Trigger::AfterTracks};
}

bool SleepTimer::acceptsKey(TimeField field, const QString& text, int caret, QChar key) {
    // isDigit() also accepts digits of other scripts, so the second test keeps only 0 to 9.
    if (!key.isDigit() || key.unicode() > '9') return false;
    if (caret == 0) return key <= (field == TimeField::Hours ? u'2' : u'5');
    // The second hour digit after a "2": 20 to 23 only, a day has no hour 24.
    if (caret == 1 && field == TimeField::Hours && text.startsWith(u'2')) return key <= u'3';
    return caret == 1;
}

bool SleepTimer::validField(TimeField field, const QString& text) {
    if (text.isEmpty() || text.size() > 2) return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    // The loop above has left only ASCII digits, so toInt() can't fail here.
    return text.toInt() <= fieldMaximum(field);
}

SleepTimer::ApplyResult SleepTimer::apply(Action action, Trigger trigger, const QString& hours,
                                          const QString& minutes, const QString& seconds,
                                          qint64 tracks) {
    if (action == Action::None) return ApplyResult::NoAction;
    const auto offered = triggersFor(action);
    // Refuses pairs the lists don't offer, such as StartPlaying with AfterTracks.
    if (std::find(offered.begin(), offered.end(), trigger) == offered.end())
        return ApplyResult::NoTrigger;
    const bool timed = trigger == Trigger::TimeElapsed || trigger == Trigger::AtTime;
    if (timed && !(validField(TimeField::Hours, hours) && validField(TimeField::Minutes, minutes) &&
                   validField(TimeField::Seconds, seconds)))
        return ApplyResult::BadTime;
    if (trigger == Trigger::AfterTracks && tracks < 1) return ApplyResult::BadTime;
    // An empty or unreadable field counts as 0, which the untimed triggers rely on, as their time
    // fields go unchecked.
    const qint64 total = hours.toInt() * 3600LL + minutes.toInt() * 60LL + seconds.toInt();
    if (trigger == Trigger::TimeElapsed && total == 0) return ApplyResult::ZeroCountdown;

    action_ = action;
    trigger_ = trigger;
    startPlaying_ = action == Action::StartPlaying;
    startMs_ = clock_.monotonicMs();
    countdownSeconds_ = total;
    if (trigger == Trigger::AtTime) {
        // The next moment the clock shows that time: today when still to come, else tomorrow.
        const QDateTime now = clock_.localNow();
        alarm_ = QDateTime(now.date(), QTime(0, 0).addSecs(int(total)));
        // An equal time counts as passed, otherwise the next tick would fire at once. At 22:00, an
        // alarm for 07:00 moves to tomorrow.
        if (alarm_ <= now) alarm_ = alarm_.addDays(1);
    }
    // Reports from before this start must not count towards the new trigger.
    playlistFinished_ = false;
    tracksPlayed_ = 0;
    tracksWanted_ = tracks;
    running_ = true;
    return ApplyResult::Started;
}

qint64 SleepTimer::remainingSeconds() const {
    if (!running_) return countdownSeconds_;
    // Elapsed time is cut to whole seconds, so a 10-second countdown still shows 9 after 1,999 ms.
    // fired() divides the same way and so comes true just as this reaches 0.
    return std::max<qint64>(0, countdownSeconds_ - (clock_.monotonicMs() - startMs_) / 1000);
}

QStringList SleepTimer::splitSeconds(qint64 seconds) {
    auto two = [](qint64 v) { return QString::number(v).rightJustified(2, u'0'); };
    return {two(seconds / 3600), two(seconds / 60 % 60), two(seconds % 60)};
}

bool SleepTimer::fired() {
    switch (trigger_) {
        case Trigger::TimeElapsed:
            return (clock_.monotonicMs() - startMs_) / 1000 >= countdownSeconds_;
        case Trigger::AtTime:
            return clock_.localNow() >= alarm_;
        case Trigger::PlaylistFinished:
            // Without an idle source the flag alone decides; with one, a raised flag waits until
            // the source agrees.
            return playlistFinished_ && (!playlistIdle_ || playlistIdle_());
        case Trigger::AfterTracks:
            return tracksPlayed_ >= tracksWanted_;
        case Trigger::None:
            break;
    }
    return false;
}

SleepTimer::Action SleepTimer::tick() {
    if (!running_ || !fired()) return Action::None;
    // Turned off before the action is returned, so later ticks give None until the next successful
    // apply(). The action and trigger stay readable.
    running_ = false;
    countdownSeconds_ = 0;
    return action_;
}

void SleepTimer::stop() {
    // Must come before running_ is cleared, because remainingSeconds() then returns the stored
    // value. This freezes the time left for display.
    if (running_) countdownSeconds_ = remainingSeconds();
    running_ = false;
    action_ = Action::None;
    trigger_ = Trigger::None;
}

}  // namespace kvl
