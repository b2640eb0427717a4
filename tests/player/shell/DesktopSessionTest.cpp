// The player as a user runs it: its own process on an X server of its own with a window manager,
// so that the main window gets a real frame and is placed by the window manager, as on a desktop.
// Skipped where Xvfb or openbox is missing.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <functional>
#include <optional>

#include "Desktop.h"
#include "TestSupport.h"
#include "platform/core/Paths.h"
#include "platform/ini/IniFile.h"
#include "platform/messaging/WindowMessages.h"

using namespace kvl;

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

using kvltest::Desktop;

std::optional<WindowRef> playerWindow() {
    const auto w = findWindow(S("TForm1"), S("Kelvo Media Player"));
    return (w && w->local == nullptr) ? w : std::nullopt;
}

// Starts the player on the desktop, waits until the window manager has framed its window, runs
// whileShown, and closes the window as the user would. False when any step did not happen.
bool startAndClose(const Desktop& desktop, const std::function<void()>& whileShown = {}) {
    QProcess player;
    player.setProcessEnvironment(Desktop::environment(desktop.display()));
    player.setProcessChannelMode(QProcess::ForwardedChannels);
    player.start(kvltest::binDir() + S("/KelvoMediaPlayer"), {});
    std::optional<WindowRef> window;
    const bool found =
        QTest::qWaitFor([&] { return (window = playerWindow()).has_value(); }, 60000);
    // The window manager sets the frame's extents when it takes the window on.
    const bool framed = found && QTest::qWaitFor(
                                     [&] {
                                         return Desktop::xprop(desktop.display(),
                                                               {S("-name"), S("Kelvo Media Player"),
                                                                S("_NET_FRAME_EXTENTS")});
                                     },
                                     30000);
    // The answers to the placement reach the player within a few turns of its event loop.
    QTest::qWait(500);
    if (framed && whileShown) {
        whileShown();
        QTest::qWait(500);
    }
    if (window) {
        WindowMessage close;
        close.message = WM_CLOSE;
        sendMessage(*window, close);
    }
    const bool ended = player.waitForFinished(60000);
    if (!ended) player.kill();
    player.waitForFinished();
    return found && framed && ended && player.exitCode() == 0;
}

// "[Section] Key: before -> after" for every key of the first file whose value differs in the
// second.
QStringList differences(const IniFile& before, const IniFile& after) {
    QStringList found;
    for (const QString& section : before.readSections()) {
        for (const QString& key : before.readSection(section)) {
            const QString was = before.readString(section, key, S("<none>"));
            const QString now = after.readString(section, key, S("<none>"));
            if (was != now) {
                found.append(S("[%1] %2: %3 -> %4").arg(section, key, was, now));
            }
        }
    }
    return found;
}

// A settings file with a value away from its default in every section, among them "Tool window"
// and "Don't cross the border" with the window partly left of the screen, comes back unchanged
// after three starts and exits with nothing touched: the window neither creeps by its frame nor
// is pushed inside the screen before the user moves it.
TEST(DesktopSession, SettingsComeBackUnchangedAfterThreeStartsAndExits) {
    const Desktop desktop;
    if (desktop.display().isEmpty()) GTEST_SKIP() << "needs Xvfb, openbox and xprop";
    QDir(dataFolder()).removeRecursively();
    QDir().mkpath(dataFolder());
    const QString fixture =
        kvltest::sourceDir() + S("/tests/player/shell/fixtures/round-trip-options.ini");
    const QString path = dataFile(S("options.ini"));
    ASSERT_TRUE(kvltest::writeFile(path, kvltest::readFile(fixture)));
    for (int run = 1; run <= 3; ++run) {
        ASSERT_TRUE(startAndClose(desktop)) << "run " << run;
        const QStringList changed = differences(IniFile(fixture), IniFile(path));
        EXPECT_TRUE(changed.isEmpty()) << "run " << run << ":\n"
                                       << changed.join(QLatin1Char('\n')).toStdString();
    }
}

// "Don't cross the border" and "Snap to desktop edges" answer the user's moves of the window: a
// move past the left edge comes back inside, a move near it snaps onto it, and without either
// rule the window stays where the user put it.
TEST(DesktopSession, TheBorderRulesAnswerTheUsersMoves) {
    const Desktop desktop;
    if (desktop.display().isEmpty()) GTEST_SKIP() << "needs Xvfb, openbox and xprop";
    if (!kvltest::haveProgram(S("xdotool"))) GTEST_SKIP() << "needs xdotool";
    struct Case {
        bool keepInside;
        bool snap;
        int movedTo;  // the left edge the user drags the window to
        int lowest;   // the range its stored Left must fall in
        int highest;
    } const cases[] = {
        {true, false, -100, 0, 2},
        {false, true, 6, 0, 2},
        {false, false, -100, -102, -90},
        {false, true, 40, 38, 42},
    };
    for (const Case& c : cases) {
        QDir(dataFolder()).removeRecursively();
        IniFile ini(dataFile(S("options.ini")));
        ini.writeBool(S("Interface"), S("DacBorder"), c.keepInside);
        ini.writeBool(S("Interface"), S("Snap"), c.snap);
        for (const auto& [key, value] :
             {std::pair{"Left", 300}, {"Top", 200}, {"Width", 600}, {"Height", 400}})
            ini.writeInteger(S("Positions"), S(key), value);
        ASSERT_TRUE(ini.flush());
        const auto drag = [&] {
            kvltest::run(S("env"),
                         {S("DISPLAY=") + desktop.display(), S("xdotool"), S("search"),
                          S("--onlyvisible"), S("--name"), S("^Kelvo Media Player$"),
                          S("windowmove"), S("--"), QString::number(c.movedTo), S("250")});
        };
        ASSERT_TRUE(startAndClose(desktop, drag)) << c.movedTo;
        const int left =
            IniFile(dataFile(S("options.ini"))).readInteger(S("Positions"), S("Left"), 0);
        EXPECT_GE(left, c.lowest) << c.keepInside << c.snap << " " << c.movedTo;
        EXPECT_LE(left, c.highest) << c.keepInside << c.snap << " " << c.movedTo;
    }
}

}  // namespace
