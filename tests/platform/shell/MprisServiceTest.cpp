// The MPRIS service on a private session bus: commands from outside reach the callbacks, the
// playback status and the track are readable and announced, and a second player takes a name of
// its own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QSignalSpy>

#include "PrivateBus.h"
#include "platform/shell/MprisService.h"

using kvl::shell::MprisService;

namespace {

const QString kName = QString::fromLatin1(MprisService::kServiceName);

// Arguments for a method call on the player interface: the bus name to reach, the fixed MPRIS
// object path, and the interface joined with the method.
QStringList call(const QString& name, const char* method) {
    return {QStringLiteral("--dest=") + name, QStringLiteral("/org/mpris/MediaPlayer2"),
            QStringLiteral("org.mpris.MediaPlayer2.Player.") + QString::fromLatin1(method)};
}

// Reads go through the standard Properties interface, whose Get takes two strings: the interface
// that owns the property, then the property's name.
QStringList property(const QString& name, const char* which) {
    return {QStringLiteral("--dest=") + name, QStringLiteral("/org/mpris/MediaPlayer2"),
            QStringLiteral("org.freedesktop.DBus.Properties.Get"),
            QStringLiteral("string:org.mpris.MediaPlayer2.Player"),
            QStringLiteral("string:") + QString::fromLatin1(which)};
}

TEST(MprisService, CommandsArriveAndTheStatusIsRead) {
    // A bus of its own keeps the test away from players running in the user's session, which could
    // already hold the name.
    kvltest::PrivateBus bus;
    if (!bus.ok()) GTEST_SKIP() << "needs dbus-daemon";
    QStringList ran;
    MprisService::Commands commands;
    commands.playPause = [&] { ran << QStringLiteral("PlayPause"); };
    commands.next = [&] { ran << QStringLiteral("Next"); };
    commands.previous = [&] { ran << QStringLiteral("Previous"); };
    commands.stop = [&] { ran << QStringLiteral("Stop"); };
    MprisService service(commands);
    ASSERT_TRUE(service.start(bus.connect(QStringLiteral("player"))));
    EXPECT_EQ(service.serviceName(), kName);

    // Play gets a reply like the others, but it adds nothing to the list checked next: none of the
    // four callbacks runs for it here.
    for (const char* method : {"PlayPause", "Next", "Previous", "Stop", "Play"})
        EXPECT_FALSE(bus.send(call(kName, method)).isNull()) << method;
    EXPECT_EQ(ran, (QStringList{"PlayPause", "Next", "Previous", "Stop"}));

    // Read before any status is set, so this is the service's starting value.
    EXPECT_TRUE(bus.send(property(kName, "PlaybackStatus")).contains("\"Stopped\""));
    service.setPlaybackStatus(QStringLiteral("Playing"));
    EXPECT_TRUE(bus.send(property(kName, "PlaybackStatus")).contains("\"Playing\""));
    service.setTrack(QStringLiteral("Song"), QStringLiteral("Band"), QString(), 0,
                     QStringLiteral("/music/a b.flac"));
    const QString metadata = bus.send(property(kName, "Metadata"));
    EXPECT_TRUE(metadata.contains("\"Song\"")) << metadata.toStdString();
    // The local path is published as a file URL, with its blank written as %20.
    EXPECT_TRUE(metadata.contains("file:///music/a%20b.flac")) << metadata.toStdString();

    service.stop();
    // After the stop the name no longer answers, and the count below shows that the late command
    // reached no callback.
    EXPECT_TRUE(bus.send(call(kName, "Next")).isNull());
    EXPECT_EQ(ran.size(), 4);
}

TEST(MprisService, ASecondPlayerTakesANameOfItsOwn) {
    kvltest::PrivateBus bus;
    if (!bus.ok()) GTEST_SKIP() << "needs dbus-daemon";
    int first = 0;
    int second = 0;
    MprisService::Commands a, b;
    a.next = [&] { ++first; };
    b.next = [&] { ++second; };
    MprisService one(a);
    MprisService two(b);
    // The order matters: the first to start gets the plain name, and the second finds it taken.
    // Each has its own connection, so they meet on the bus as two separate players would.
    ASSERT_TRUE(one.start(bus.connect(QStringLiteral("one"))));
    ASSERT_TRUE(two.start(bus.connect(QStringLiteral("two"))));
    // The process id makes the fallback name differ between running players.
    EXPECT_EQ(two.serviceName(), kName + QStringLiteral(".instance") +
                                     QString::number(QCoreApplication::applicationPid()));
    // The command goes to the second name, so just the second counter may move.
    bus.send(call(two.serviceName(), "Next"));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

}  // namespace
