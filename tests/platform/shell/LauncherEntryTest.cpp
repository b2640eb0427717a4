/*
 * Builds launcher progress messages and inspects them directly, without sending them on a bus. The
 * first argument names the application and the second is a map of properties, from which the
 * checks read the fraction and its visibility.
 */
#include <gtest/gtest.h>

#include <QVariantMap>

#include "platform/shell/LauncherEntry.h"

TEST(LauncherEntry, ProgressSignalCarriesTheFractionAndHidesWithoutDuration) {
    const QDBusMessage shown = kvl::shell::launcherProgressMessage(30, 120);
    EXPECT_EQ(shown.type(), QDBusMessage::SignalMessage);
    EXPECT_EQ(shown.interface(), QStringLiteral("com.canonical.Unity.LauncherEntry"));
    EXPECT_EQ(shown.member(), QStringLiteral("Update"));
    ASSERT_EQ(shown.arguments().size(), 2);
    EXPECT_EQ(shown.arguments()[0].toString(),
              QStringLiteral("application://kelvomediaplayer.desktop"));
    const QVariantMap props = shown.arguments()[1].toMap();
    // 30 of 120 gives 0.25.
    EXPECT_DOUBLE_EQ(props.value(QStringLiteral("progress")).toDouble(), 0.25);
    EXPECT_TRUE(props.value(QStringLiteral("progress-visible")).toBool());

    // A position past the end is held at 1.0, where 200 / 120 would give about 1.67.
    const QVariantMap past = kvl::shell::launcherProgressMessage(200, 120).arguments()[1].toMap();
    EXPECT_DOUBLE_EQ(past.value(QStringLiteral("progress")).toDouble(), 1.0);
    // A duration of zero allows no division, so the fraction is left out of the map altogether.
    const QVariantMap hidden = kvl::shell::launcherProgressMessage(5, 0).arguments()[1].toMap();
    EXPECT_FALSE(hidden.value(QStringLiteral("progress-visible")).toBool());
    EXPECT_FALSE(hidden.contains(QStringLiteral("progress")));
}
