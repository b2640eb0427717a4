/*
 * Power actions are sent to a recording handler, so running the tests never shuts down or locks
 * the machine. Each power test installs its recorder, performs actions, puts the earlier handler
 * back and then compares what was recorded. The priority test instead changes the nice value of
 * the test process itself and reads it back from the system.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QList>

#include "platform/power/Power.h"
#include "platform/power/ProcessPriority.h"

using kvl::power::Action;

TEST(Power, RecorderTakesEveryActionInPlaceOfTheSystem) {
    QList<Action> seen;
    auto previous = kvl::power::setPowerHandler([&seen](Action a) {
        seen.append(a);
        // One refusal among the four shows that perform returns the handler's own answer.
        return a != Action::Hibernate;
    });
    EXPECT_TRUE(kvl::power::perform(Action::Shutdown));
    EXPECT_FALSE(kvl::power::perform(Action::Hibernate));
    EXPECT_TRUE(kvl::power::perform(Action::Lock));
    EXPECT_TRUE(kvl::power::perform(Action::LogOff));
    // The recorder holds a reference to the local list, so it must be replaced before the test
    // returns.
    kvl::power::setPowerHandler(previous);
    EXPECT_EQ(seen,
              (QList<Action>{Action::Shutdown, Action::Hibernate, Action::Lock, Action::LogOff}));
    EXPECT_EQ(kvl::power::actionName(Action::Shutdown), QStringLiteral("Shutdown"));
}

TEST(Power, MonitorOffGoesThroughTheSameRecorder) {
    QList<Action> seen;
    auto previous = kvl::power::setPowerHandler([&seen](Action a) {
        seen.append(a);
        return true;
    });
    EXPECT_TRUE(kvl::power::perform(Action::MonitorOff));
    kvl::power::setPowerHandler(previous);
    EXPECT_EQ(seen, QList<Action>{Action::MonitorOff});
    EXPECT_EQ(kvl::power::actionName(Action::MonitorOff), QStringLiteral("MonitorOff"));
}

TEST(ProcessPriority, ANiceValueReachesTheProcess) {
    const int before = getpriority(PRIO_PROCESS, 0);
    if (!kvl::power::setProcessNice(5)) GTEST_SKIP() << "the system refuses a lower priority";
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), 5);
    // Raising it again needs the right to do so; without it the process stays lower.
    if (kvl::power::setProcessNice(before)) {
        EXPECT_EQ(getpriority(PRIO_PROCESS, 0), before);
    }
}
