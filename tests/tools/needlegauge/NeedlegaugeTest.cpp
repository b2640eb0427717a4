#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "platform/ini/IniFile.h"
#include "tests/support/PulseServer.h"
#include "tests/support/TestSupport.h"
#include "tools/needlegauge/Ballistics.h"
#include "tools/needlegauge/MeterSettings.h"
#include "tools/needlegauge/Needlegauge.h"

using namespace needlegauge;

TEST(Ballistics, AttackReleaseAndFrames) {
    // A steady peak of 0.5: a fifth of the gap per step, settling just under it.
    float level = 0.0f;
    const float climb[] = {0.1f, 0.18f, 0.244f};
    for (float expected : climb) {
        level = stepLevel(level, 0.5f);
        EXPECT_FLOAT_EQ(level, expected);
    }
    for (int i = 0; i < 200; ++i) level = stepLevel(level, 0.5f);
    EXPECT_EQ(level, 0.49999994f);
    EXPECT_EQ(needleFrame(level), 95);
    // Silence: at most 0.008 per step, at rest after 63 steps.
    int steps = 0;
    while (level > 0.0f) {
        const float before = level;
        level = stepLevel(level, 0.0f);
        EXPECT_LE(before - level, 0.0080001f);
        ++steps;
    }
    EXPECT_EQ(steps, 63);

    level = 0.0f;
    for (int i = 0; i < 300; ++i) level = stepLevel(level, 1.0f);
    EXPECT_EQ(level, 0.99999988f);
    EXPECT_EQ(needleFrame(level), 191);

    struct Case {
        float level;
        int frame;
    } cases[] = {{0.0f, 0},    {-0.5f, 0},  {NAN, 0},   {1.0f / 192, 1},
                 {0.75f, 144}, {1.0f, 192}, {1.5f, 192}};
    for (const Case& c : cases) EXPECT_EQ(needleFrame(c.level), c.frame) << c.level;
}

TEST(MeterSettings, DefaultsRoundTripAndHeights) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("needlegauge.ini"));
    const MeterSettings defaults = LoadSettings(path);
    EXPECT_EQ(defaults.xpos, kSystemChoosesPosition);
    EXPECT_EQ(defaults.width, 760);
    EXPECT_FALSE(defaults.topmost);
    EXPECT_TRUE(defaults.device.isEmpty());

    MeterSettings s;
    s.xpos = -20;
    s.ypos = 30;
    s.width = 1520;
    s.topmost = true;
    s.device = QStringLiteral("alsa_input.usb-Mic_1234-00.analog-stereo");
    ASSERT_TRUE(SaveSettings(s, path));
    const MeterSettings back = LoadSettings(path);
    EXPECT_EQ(back.xpos, -20);
    EXPECT_EQ(back.ypos, 30);
    EXPECT_EQ(back.width, 1520);
    EXPECT_TRUE(back.topmost);
    EXPECT_EQ(back.device, s.device);
    // The untouched sentinel survives as written.
    ASSERT_TRUE(SaveSettings(MeterSettings{}, path));
    EXPECT_EQ(LoadSettings(path).xpos, kSystemChoosesPosition);

    EXPECT_EQ(meterHeightForWidth(760), 240);
    EXPECT_EQ(meterHeightForWidth(570), 180);
    EXPECT_EQ(meterHeightForWidth(1000), 315);
}

namespace {

// Loads a module into the private sound server.
bool pactl(const QStringList& args) {
    return kvltest::run(QStringLiteral("pactl"), args, nullptr, 10000) == 0;
}

}  // namespace

TEST(MeterWindow, NeedlesFollowTheDefaultSinkNotTheDefaultSource) {
    kvltest::PulseServer server;
    if (!server.running()) GTEST_SKIP() << "no pulseaudio";
    // A silent source made the default, as a microphone is on a desktop.
    ASSERT_TRUE(pactl({QStringLiteral("load-module"), QStringLiteral("module-null-source"),
                       QStringLiteral("source_name=quiet")}));
    ASSERT_TRUE(pactl({QStringLiteral("set-default-source"), QStringLiteral("quiet")}));
    ASSERT_TRUE(pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                       QStringLiteral("sink_name=mono"), QStringLiteral("channels=1")}));
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(
        kvltest::makeTone(tone, 30, 440, {QStringLiteral("-af"), QStringLiteral("volume=7")}));
    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=null"), tone});
    ASSERT_TRUE(player.waitForStarted());

    MeterWindow window{MeterSettings{}};
    window.show();
    EXPECT_EQ(window.OpenDeviceId, kvltest::PulseServer::monitorName());
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("needlegauge - ")))
        << window.windowTitle().toStdString();
    EXPECT_EQ(window.ChannelCount, 2);
    // A loud sine: the needles rise past the middle of the scale.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window.appliedFrame(0) > 100 && window.appliedFrame(1) > 100; }, 8000));

    // The silent source as a recording device: command 200 is the first of them.
    ASSERT_EQ(window.RecordingDevices.size(), 1);
    EXPECT_EQ(window.RecordingDevices[0].id, QStringLiteral("quiet"));
    ASSERT_TRUE(window.MenuCommand(CmdFirstDevice));
    EXPECT_EQ(window.Settings.device, QStringLiteral("quiet"));
    EXPECT_EQ(window.OpenDeviceId, QStringLiteral("quiet"));
    {
        // The next start opens the saved device; a saved device that is gone gives the default
        // playback device and stays saved until another is chosen.
        const MeterWindow restarted{window.Settings};
        EXPECT_EQ(restarted.OpenDeviceId, QStringLiteral("quiet"));
        MeterSettings gone;
        gone.device = QStringLiteral("unplugged.source");
        const MeterWindow fallback{gone};
        EXPECT_EQ(fallback.OpenDeviceId, kvltest::PulseServer::monitorName());
        EXPECT_EQ(fallback.Settings.device, QStringLiteral("unplugged.source"));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.LevelLeft.load() == 0.0f; }, 3000));
    // The playback device after the recording ones: the null sink again.
    ASSERT_TRUE(window.MenuCommand(CmdFirstDevice + 1));
    EXPECT_EQ(window.Settings.device, kvltest::PulseServer::monitorName());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.LevelLeft.load() > 0.5f; }, 5000));
    EXPECT_FALSE(window.MenuCommand(CmdFirstDevice + 3));

    // Switching back and forth while the level thread reads: no stream is read while freed.
    for (int i = 0; i < 20; ++i) window.MenuCommand(CmdFirstDevice + (i % 2));
    player.kill();
    player.waitForFinished();

    // A mono device: both needles move together.
    ASSERT_TRUE(window.MenuCommand(CmdFirstDevice + 2));
    EXPECT_EQ(window.ChannelCount, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.LevelLeft.load() == 0.0f; }, 3000));
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=mono"), tone});
    ASSERT_TRUE(player.waitForStarted());
    ASSERT_EQ(window.PlaybackDevices.size(), 2);
    EXPECT_EQ(window.PlaybackDevices[1].id, QStringLiteral("mono.monitor"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.LevelLeft.load() > 0.5f; }, 8000));
    EXPECT_EQ(window.LevelLeft.load(), window.LevelRight.load());
    player.kill();
    player.waitForFinished();
}

TEST(MeterWindow, SizesAspectAndTheirReturnAtTheNextStart) {
    QFile::remove(settingsPath());
    {
        MeterWindow window(LoadSettings());
        window.show();
        EXPECT_EQ(window.size(), QSize(760, 240));
        struct Case {
            int command;
            QSize size;
        } cases[] = {{CmdSize50, {380, 120}}, {CmdSize200, {1520, 480}}, {CmdSize100, {760, 240}}};
        for (const Case& c : cases) {
            ASSERT_TRUE(window.MenuCommand(c.command));
            EXPECT_TRUE(QTest::qWaitFor([&] { return window.size() == c.size; }, 5000));
            EXPECT_EQ(window.Settings.width, c.size.width());
            EXPECT_EQ(window.meterArea(), QRect(QPoint(0, 0), c.size));
        }
        // Where the window manager leaves another shape, the meters keep theirs, centred.
        window.resize(1000, 240);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.width() == 1000; }, 5000));
        EXPECT_EQ(window.meterArea(), QRect(120, 0, 760, 240));
        window.resize(760, 400);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.height() == 400; }, 5000));
        EXPECT_EQ(window.meterArea(), QRect(0, 80, 760, 240));

        ASSERT_TRUE(window.MenuCommand(CmdSize200));
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.width() == 1520; }, 5000));
        ASSERT_TRUE(window.MenuCommand(CmdTopmost));
        EXPECT_TRUE(window.Settings.topmost);
        EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
        window.StopThreads();
        ASSERT_TRUE(SaveSettings(window.Settings));
    }
    const kvl::IniFile ini(settingsPath());
    EXPECT_EQ(ini.readInteger(QStringLiteral("needlegauge3"), QStringLiteral("width"), 0), 1520);
    MeterWindow again(LoadSettings());
    again.show();
    EXPECT_EQ(again.size(), QSize(1520, 480));
    EXPECT_TRUE(again.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(MeterWindow, ASecondStartBringsTheRunningWindowBack) {
    MeterWindow window{MeterSettings{}};
    window.show();
    window.showMinimized();
    QProcess second;
    second.start(kvltest::binDir() + QStringLiteral("/needlegauge"), {});
    ASSERT_TRUE(second.waitForStarted());
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(window.isMinimized());
}

// A position saved on a larger screen, or one the window system picks at the screen's edge: the
// window shows inside the work area, against the edge it crossed, and one inside stays where it is.
// (A frame not known before the window shows may shift it by the frame's width.)
TEST(MeterWindow, OpensInsideTheWorkArea) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect work = screen->availableGeometry();
    const auto near = [](int a, int b) { return std::abs(a - b) <= 8; };
    struct Case {
        QPoint saved;
        std::function<bool(const QRect&)> placed;
    } cases[] = {
        {{work.left() + 30, work.bottom() - 100},
         [&](const QRect& f) { return f.bottom() == work.bottom() && near(f.left(), 30); }},
        {{work.right() - 10, work.top() - 50},
         [&](const QRect& f) { return f.right() == work.right() && f.top() == work.top(); }},
        {{work.left() + 10, work.top() + 20},
         [&](const QRect& f) { return f.topLeft() == work.topLeft() + QPoint(10, 20); }},
    };
    for (const Case& c : cases) {
        MeterSettings settings;
        settings.xpos = c.saved.x();
        settings.ypos = c.saved.y();
        MeterWindow window(settings);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return work.contains(window.frameGeometry()) && c.placed(window.frameGeometry());
            },
            5000))
            << "saved at " << c.saved.x() << "," << c.saved.y() << ", placed at "
            << window.frameGeometry().x() << "," << window.frameGeometry().y();
    }
}
