// The sleep timer's triggers on a clock the test sets, its key filter and Apply's refusals; repeat
// A-B's points and the add-silence pause.
#include <gtest/gtest.h>

#include "player/core/ABRepeat.h"
#include "player/core/SleepTimerRules.h"

using kvl::SleepTimer;
using Action = SleepTimer::Action;
using Trigger = SleepTimer::Trigger;
using Field = SleepTimer::TimeField;

namespace {

// Holds both times the timer asks for, a millisecond count and a date with time of day, and moves
// them only when a test says so. A test applies a trigger, advances the clock and calls tick,
// which returns the due action or None.
struct FakeClock {
    qint64 ms = 1'000'000;
    QDateTime now{QDate(2026, 3, 1), QTime(12, 0, 0)};
    // The functions read this object through its address, so it must outlive the timer and must
    // not be moved or copied away. The tests declare it before the timer for that reason.
    // Assigning to a field later is seen at the next tick.
    SleepTimer::Clock clock() {
        return {[this] { return ms; }, [this] { return now; }};
    }
    void advance(int seconds) {
        // The product is computed as an int, which holds up to 2147483 seconds, a little under 25
        // days. The longest step here is 22 hours.
        ms += seconds * 1000;
        now = now.addSecs(seconds);
    }
};

}  // namespace

TEST(SleepTimer, CountdownFiresOnTheFifthSecondAndCountsDown) {
    FakeClock clock;
    SleepTimer timer;
    timer.setClock(clock.clock());
    ASSERT_EQ(timer.apply(Action::StopPlaying, Trigger::TimeElapsed, "00", "00", "05", 1),
              SleepTimer::ApplyResult::Started);
    for (int tick = 1; tick <= 4; ++tick) {
        clock.advance(1);
        EXPECT_EQ(timer.tick(), Action::None) << tick;
        // What is left is correct after each tick: 4, 3, 2 and 1 seconds. The last argument of
        // apply, the track count, plays no part in a countdown.
        EXPECT_EQ(timer.remainingSeconds(), 5 - tick);
    }
    clock.advance(1);
    EXPECT_EQ(timer.tick(), Action::StopPlaying);
    EXPECT_FALSE(timer.running());
    EXPECT_EQ(timer.tick(), Action::None);  // fires once per Apply
}

TEST(SleepTimer, CountdownFollowsTimeNotTicks) {
    // Ticks that come late or are lost do not stretch the countdown.
    FakeClock clock;
    SleepTimer timer;
    timer.setClock(clock.clock());
    timer.apply(Action::CloseProgram, Trigger::TimeElapsed, "00", "01", "05", 1);
    // The countdown is 65 seconds, and this is the first tick after 64 of them, so one second is
    // left. Counting ticks would leave 64. The next tick comes at 67, two seconds late, and still
    // fires.
    clock.advance(64);
    EXPECT_EQ(timer.tick(), Action::None);
    EXPECT_EQ(SleepTimer::splitSeconds(timer.remainingSeconds()), QStringList({"00", "00", "01"}));
    clock.advance(3);
    EXPECT_EQ(timer.tick(), Action::CloseProgram);
}

TEST(SleepTimer, StopKeepsTheRemainingTime) {
    FakeClock clock;
    SleepTimer timer;
    timer.setClock(clock.clock());
    timer.apply(Action::StopPlaying, Trigger::TimeElapsed, "01", "00", "00", 1);
    clock.advance(10);
    // No tick has run since apply, so stop itself must work out the rest from the clock: 3600 - 10
    // = 3590. The figure then stays fixed, and the hour that follows does not fire the stopped
    // timer.
    timer.stop();
    EXPECT_FALSE(timer.running());
    EXPECT_EQ(timer.remainingSeconds(), 3590);
    clock.advance(3600);
    EXPECT_EQ(timer.tick(), Action::None);
}

TEST(SleepTimer, AtGivenTimeFiresOncePassedAcrossMidnight) {
    FakeClock clock;
    // The given time, 00:00:01, is earlier in the day than this, so it has to mean the next day.
    // The late tick comes at 00:00:04; a test for the exact second would miss it.
    clock.now = QDateTime(QDate(2026, 3, 1), QTime(23, 59, 58));
    SleepTimer timer;
    timer.setClock(clock.clock());
    ASSERT_EQ(timer.apply(Action::Shutdown, Trigger::AtTime, "00", "00", "01", 1),
              SleepTimer::ApplyResult::Started);
    clock.advance(1);
    EXPECT_EQ(timer.tick(), Action::None);  // 23:59:59
    clock.advance(5);                       // the tick at 00:00:01 was missed
    EXPECT_EQ(timer.tick(), Action::Shutdown);

    // A time already past today waits for tomorrow.
    clock.now = QDateTime(QDate(2026, 3, 2), QTime(12, 0, 0));
    // The target is 11:00 tomorrow, 23 hours ahead. At 13:00 today the time of day is already past
    // 11:00, so comparing times without the date would fire then. The second step lands exactly on
    // 11:00, which counts as reached.
    timer.apply(Action::Shutdown, Trigger::AtTime, "11", "00", "00", 1);
    clock.advance(3600);
    EXPECT_EQ(timer.tick(), Action::None);
    clock.advance(22 * 3600);
    EXPECT_EQ(timer.tick(), Action::Shutdown);
}

TEST(SleepTimer, TrackCountAndPlaylistEnd) {
    SleepTimer timer;
    // The time fields may be empty here, as they are read only for the triggers that use a time.
    // No clock is set either.
    timer.apply(Action::StopPlaying, Trigger::AfterTracks, "", "", "", 3);
    timer.trackPlayed();
    timer.trackPlayed();
    EXPECT_EQ(timer.tick(), Action::None);
    timer.trackPlayed();
    timer.trackPlayed();  // a tick missed the third start: still fires
    EXPECT_EQ(timer.tick(), Action::StopPlaying);

    bool idle = false;
    timer.setPlaylistIdleSource([&] { return idle; });
    timer.apply(Action::CloseProgram, Trigger::PlaylistFinished, "", "", "", 1);
    timer.playlistFinished();
    EXPECT_EQ(timer.tick(), Action::None);  // something still plays
    idle = true;
    // The end reported earlier is remembered: nothing reports it again, and the action fires as
    // soon as the source says idle.
    EXPECT_EQ(timer.tick(), Action::CloseProgram);
    // A second Apply waits for a new end of the playlist.
    timer.apply(Action::CloseProgram, Trigger::PlaylistFinished, "", "", "", 1);
    // The source still says idle, so being idle is not enough; apply must have forgotten the
    // earlier end.
    EXPECT_EQ(timer.tick(), Action::None);
}

TEST(SleepTimer, ApplyRefusals) {
    SleepTimer timer;
    using R = SleepTimer::ApplyResult;
    struct Case {
        Action action;
        Trigger trigger;
        const char *h, *m, *s;
        R expected;
    };
    // Start playing refuses a track count as if no trigger were chosen, in line with the list
    // tested below. An empty hours field is a bad time and not zero, and a zero countdown has its
    // own result so the two can be told apart.
    const Case cases[] = {
        {Action::None, Trigger::TimeElapsed, "00", "00", "05", R::NoAction},
        {Action::StopPlaying, Trigger::None, "00", "00", "05", R::NoTrigger},
        {Action::StartPlaying, Trigger::AfterTracks, "00", "00", "05", R::NoTrigger},
        {Action::StopPlaying, Trigger::TimeElapsed, "00", "00", "00", R::ZeroCountdown},
        {Action::StopPlaying, Trigger::TimeElapsed, "", "00", "05", R::BadTime},
        {Action::StopPlaying, Trigger::AtTime, "24", "00", "00",
         R::BadTime},  // pasted past the filter
        {Action::StopPlaying, Trigger::AtTime, "10", "60", "00", R::BadTime},
        {Action::StopPlaying, Trigger::AtTime, "1a", "00", "00", R::BadTime},
        {Action::StopPlaying, Trigger::AtTime, "23", "59", "59", R::Started},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timer.apply(c.action, c.trigger, c.h, c.m, c.s, 1), c.expected)
            << c.h << ":" << c.m << ":" << c.s;
        // One timer serves all the cases, so a started one is stopped before the next.
        timer.stop();
    }
}

TEST(SleepTimer, TriggersPerAction) {
    const std::vector<Trigger> all{Trigger::TimeElapsed, Trigger::AtTime, Trigger::PlaylistFinished,
                                   Trigger::AfterTracks};
    // The vectors are compared in order, so the order of the triggers is part of the result.
    for (Action a : {Action::CloseProgram, Action::Shutdown, Action::StopPlaying})
        EXPECT_EQ(SleepTimer::triggersFor(a), all);
    EXPECT_EQ(SleepTimer::triggersFor(Action::StartPlaying),
              (std::vector<Trigger>{Trigger::TimeElapsed, Trigger::AtTime}));
}

TEST(SleepTimer, KeyFilter) {
    struct Case {
        Field field;
        const char* text;
        int caret;
        char key;
        bool accepted;
    };
    // The key replaces the digit at the caret, and the limit depends on the place. Hours take 0 to
    // 2 first; the second digit may be 9 after a 0 or 1 but at most 3 after a 2. Minutes and
    // seconds take up to 5 first. A caret behind both digits has nothing to replace, so the key is
    // refused.
    const Case cases[] = {
        {Field::Hours, "00", 0, '0', true},   {Field::Hours, "00", 0, '2', true},
        {Field::Hours, "00", 0, '3', false},  {Field::Hours, "00", 1, '9', true},
        {Field::Hours, "10", 1, '9', true},   {Field::Hours, "20", 1, '3', true},
        {Field::Hours, "20", 1, '4', false},  {Field::Hours, "20", 1, '5', false},
        {Field::Minutes, "00", 0, '5', true}, {Field::Minutes, "00", 0, '6', false},
        {Field::Minutes, "50", 1, '9', true}, {Field::Seconds, "00", 0, '6', false},
        {Field::Seconds, "00", 1, '9', true}, {Field::Seconds, "00", 0, '\b', false},
        {Field::Hours, "00", 0, 'a', false},  {Field::Minutes, "00", 2, '1', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SleepTimer::acceptsKey(c.field, c.text, c.caret, QChar(c.key)), c.accepted)
            << int(c.field) << " " << c.text << " @" << c.caret << " key " << int(c.key);
}

TEST(ABRepeat, SeeksBackAtTheEndAndRefusesABackwardRange) {
    kvl::ABRepeat ab;
    // A refused range leaves the repeat inactive, so no position asks for a seek, not even one
    // past both points.
    EXPECT_FALSE(ab.start(20, 12));
    EXPECT_FALSE(ab.start(12, 12));  // one second would loop for ever
    EXPECT_FALSE(ab.active());
    EXPECT_EQ(ab.seekFor(30), std::nullopt);
    ASSERT_TRUE(ab.start(12, 20));
    EXPECT_EQ(ab.seekFor(19), std::nullopt);
    // Reaching the end point is enough: 19 plays on, and 20 returns the start to seek to.
    EXPECT_EQ(ab.seekFor(20), 12);
    ab.stop();
    EXPECT_EQ(ab.seekFor(20), std::nullopt);
}

TEST(SilencePause, ReleasesWhenTheTimeIsReached) {
    kvl::SilencePause pause;
    EXPECT_FALSE(pause.hold(0));
    EXPECT_FALSE(pause.tick(0));
    // Each tick counts one second and gets the current setting anew, so a pause of 3 ends at the
    // third tick. A pause of 0 is never held.
    ASSERT_TRUE(pause.hold(3));
    EXPECT_FALSE(pause.tick(3));
    EXPECT_FALSE(pause.tick(3));
    EXPECT_TRUE(pause.tick(3));
    EXPECT_FALSE(pause.holding());

    // Lowered during the pause below what already passed: released at the next tick.
    pause.hold(10);
    pause.tick(10);
    pause.tick(10);
    // Two seconds have passed and this tick makes three, already beyond 1. A test for equality
    // would never release.
    EXPECT_TRUE(pause.tick(1));
    // Cancelled by another item: no late release.
    pause.hold(2);
    pause.cancel();
    EXPECT_FALSE(pause.tick(2));
    EXPECT_FALSE(pause.tick(2));

    EXPECT_EQ(kvl::SilencePause::secondsFromText(""), 0);
    // Text that is not a number gives 0, which hold refuses, so bad input means no pause.
    EXPECT_EQ(kvl::SilencePause::secondsFromText("x"), 0);
    EXPECT_EQ(kvl::SilencePause::secondsFromText("3"), 3);
}
