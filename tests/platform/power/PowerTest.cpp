#include <gtest/gtest.h>

#include <QList>

#include "platform/power/Power.h"

using kvl::power::Action;

TEST(Power, RecorderTakesEveryActionInPlaceOfTheSystem) {
    QList<Action> seen;
    auto previous = kvl::power::setPowerHandler([&seen](Action a) {
        seen.append(a);
        return a != Action::Hibernate;
    });
    EXPECT_TRUE(kvl::power::perform(Action::Shutdown));
    EXPECT_FALSE(kvl::power::perform(Action::Hibernate));
    EXPECT_TRUE(kvl::power::perform(Action::Lock));
    EXPECT_TRUE(kvl::power::perform(Action::LogOff));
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
