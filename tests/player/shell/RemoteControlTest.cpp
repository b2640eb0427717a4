#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTabBar>
#include <QTest>

#include "TestSupport.h"
#include "platform/core/Paths.h"
#include "platform/ini/IniFile.h"
#include "platform/messaging/WindowMessages.h"
#include "player/core/AutosaveStore.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/RemoteControl.h"

using namespace kvl;

namespace {

TEST(RemoteControl, Queries) {
    const remote::PlayerState idle{false, -1};
    const remote::PlayerState playing{true, 12345};
    struct Case {
        qint64 lParam, wParam;
        remote::PlayerState state;
        qint64 answer;
        remote::QueryAction action;
    } cases[] = {
        {0, 7, idle, 20496, remote::QueryAction::None},
        {104, 0, idle, 0, remote::QueryAction::None},
        {104, 0, playing, 1, remote::QueryAction::None},
        {105, 0, idle, -1, remote::QueryAction::None},
        {105, 0, playing, 12345, remote::QueryAction::None},
        {105, 1, playing, 0, remote::QueryAction::None},
        {105, 2, idle, 0, remote::QueryAction::None},
        {101, 0, idle, 0, remote::QueryAction::ClearAll},
        {102, 0, idle, 0, remote::QueryAction::Play},
        {770, 0, idle, 0, remote::QueryAction::About},
        {999, 0, playing, 0, remote::QueryAction::None},
    };
    for (const Case& c : cases) {
        const remote::QueryResult r = remote::answerQuery(c.lParam, c.wParam, c.state);
        EXPECT_EQ(r.answer, c.answer) << c.lParam << "/" << c.wParam;
        EXPECT_EQ(r.action, c.action) << c.lParam;
    }
}

TEST(RemoteControl, WorkAreaAndPanelDrag) {
    const QRect area(0, 0, 1000, 800);
    EXPECT_EQ(remote::clampToWorkArea(QRect(-50, -20, 300, 200), area), QRect(0, 0, 300, 200));
    EXPECT_EQ(remote::clampToWorkArea(QRect(900, 700, 300, 200), area), QRect(700, 600, 300, 200));
    EXPECT_EQ(remote::clampToWorkArea(QRect(10, 10, 300, 200), area), QRect(10, 10, 300, 200));
    // Without the border rule every step moves; with it, a step toward an edge the window
    // already reached does not, and the step that crosses may overshoot by its own size.
    EXPECT_EQ(remote::panelDragStep(QRect(5, 5, 100, 100), {-10, 0}, area, false), QPoint(-5, 5));
    EXPECT_EQ(remote::panelDragStep(QRect(5, 5, 100, 100), {-10, 0}, area, true), QPoint(-5, 5));
    EXPECT_EQ(remote::panelDragStep(QRect(-5, 5, 100, 100), {-10, 0}, area, true), QPoint(-5, 5));
    EXPECT_EQ(remote::panelDragStep(QRect(0, 0, 100, 100), {3, -4}, area, true), QPoint(3, 0));
    EXPECT_EQ(remote::panelDragStep(QRect(900, 0, 100, 100), {5, 0}, area, true), QPoint(900, 0));
}

TEST(RemoteControl, EachCommandRunsItsMenuItem) {
    QDir(dataFolder()).removeRecursively();
    TForm1 form;
    form.AutosavePlaylists = false;
    const qint64 ids[] = {40012, 40019, 40022, 40023, 40029, 40036, 40037,
                          40038, 40040, 40041, 40044, 40046, 40047, 40048,
                          40058, 40059, 40144, 40148, 40155, 40188, 40192};
    for (qint64 id : ids) {
        const QString name = QString::fromLatin1(remote::menuItemForCommand(id));
        ASSERT_FALSE(name.isEmpty()) << id;
        QAction* item = form.findChild<QAction*>(name);
        std::unique_ptr<QAction> made;
        if (!item) {
            made = std::make_unique<QAction>(&form);
            made->setObjectName(name);
            item = made.get();
        }
        int runs = 0;
        const auto c = QObject::connect(item, &QAction::triggered, [&] { ++runs; });
        WindowMessage m;
        m.message = WM_COMMAND;
        m.wParam = id;
        EXPECT_EQ(form.Dispatch(m), 0);
        EXPECT_EQ(runs, 1) << id << " " << name.toStdString();
        QObject::disconnect(c);
    }
    EXPECT_EQ(remote::menuItemForCommand(12345), nullptr);
}

TEST(RemoteControl, QueriesThroughTheWindow) {
    QDir(dataFolder()).removeRecursively();
    TForm1 form;
    form.AutosavePlaylists = false;
    WindowMessage q;
    q.message = WM_USER;
    EXPECT_EQ(form.Dispatch(q), 20496);
    q.lParam = 104;
    EXPECT_EQ(form.Dispatch(q), 0);
    q.lParam = 105;
    EXPECT_EQ(form.Dispatch(q), -1);
    form.createPlaylist("P");
    form.AppendTrack("a", "", "", "", "", 1, "", 0, "a", "/a", "");
    q.lParam = 101;  // "Clear All"
    EXPECT_EQ(form.Dispatch(q), 0);
    EXPECT_EQ(form.currentPlaylist()->count(), 0);
}

// A running player on the offscreen platform, reached through its socket.
class RunningPlayer {
public:
    RunningPlayer() {
        process.setProgram(kvltest::binDir() + QStringLiteral("/KelvoMediaPlayer"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start();
        (void)QTest::qWaitFor(
            [&] {
                window = findWindow(QStringLiteral("TForm1"), QStringLiteral("Kelvo Media Player"));
                return window && !window->local;
            },
            120000);
    }
    ~RunningPlayer() {
        if (window) sendMessage(*window, {WM_CLOSE, 0, 0, 0, {}});
        if (!process.waitForFinished(120000)) process.kill();
    }
    int secondStart(const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(process.processEnvironment());
        p.start(process.program(), args);
        return p.waitForFinished(120000) ? p.exitCode() : -1;
    }
    std::optional<WindowRef> window;
    QProcess process;
};

AutosaveContents storeAfterExit() {
    return loadAutosaveStore(dataFile(QStringLiteral("Playlistsdata")));
}

TEST(RemoteProcess, QueriesCommandsAndMalformedRequests) {
    QDir(dataFolder()).removeRecursively();
    RunningPlayer player;
    ASSERT_TRUE(player.window);
    EXPECT_EQ(sendMessage(*player.window, {WM_USER, 0, 0, 0, {}}), 20496);
    EXPECT_EQ(sendMessage(*player.window, {WM_USER, 0, 104, 0, {}}), 0);
    EXPECT_EQ(sendMessage(*player.window, {WM_USER, 0, 105, 0, {}}), -1);
    EXPECT_EQ(sendMessage(*player.window, {WM_USER, 1, 105, 0, {}}), 0);
    // Garbage is dropped and the player keeps answering.
    QByteArray bad = encodeRequest({WM_USER, 0, 0, 0, {}});
    bad[0] = 'X';
    WindowMessage cut{WM_COPYDATA, 0, 0, 26, QByteArray(2 * 1024 * 1024, 'x')};
    EXPECT_EQ(sendMessage(*player.window, cut), 0);
    EXPECT_EQ(sendMessage(*player.window, {WM_USER, 0, 0, 0, {}}), 20496);
}

TEST(RemoteProcess, PositionQueriesWhileAFilePlaysAndPauses) {
    QDir(dataFolder()).removeRecursively();
    const QString file = dataFile("media/long.wav");
    ASSERT_TRUE(kvltest::makeTone(file, 60.0, 440, {}, 8000, 1));
    RunningPlayer player;
    ASSERT_TRUE(player.window);
    EXPECT_EQ(player.secondStart({file}), 0);
    const auto query = [&](qint64 lParam, qint64 wParam = 0) {
        return sendMessage(*player.window, {WM_USER, wParam, lParam, 0, {}});
    };
    EXPECT_EQ(query(104), 0);
    EXPECT_EQ(query(105), -1);
    sendMessage(*player.window, {WM_COMMAND, 40045, 0, 0, {}});  // nothing open: Play
    ASSERT_TRUE(QTest::qWaitFor([&] { return query(104) == 1; }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return query(105) > 200; }, 60000));
    const qint64 playing = query(105);
    EXPECT_GE(playing, 0);
    EXPECT_LE(playing, 60000);
    EXPECT_EQ(query(105, 1), 0);
    sendMessage(*player.window, {WM_COMMAND, 40045, 0, 0, {}});  // an item is open: Pause
    const qint64 paused = query(105);
    QTest::qWait(400);
    EXPECT_EQ(query(105), paused);
    EXPECT_EQ(query(104), 1);
}

TEST(RemoteProcess, SendToPlaylistCreatesTheNamedTabOnce) {
    QDir(dataFolder()).removeRecursively();
    IniFile ini(dataFile(QStringLiteral("options.ini")));
    ini.writeBool("Associations", "SendTo", true);
    ini.writeString("Associations", "PListName", "Sent");
    ASSERT_TRUE(ini.flush());
    const QString a = dataFile("media/a.wav"), b = dataFile("media/b.wav");
    ASSERT_TRUE(kvltest::makeTone(a, 0.2) && kvltest::makeTone(b, 0.2));
    {
        RunningPlayer player;
        ASSERT_TRUE(player.window);
        EXPECT_EQ(player.secondStart({a}), 0);
        EXPECT_EQ(player.secondStart({b}), 0);
    }
    const AutosaveContents store = storeAfterExit();
    ASSERT_EQ(store.playlists.size(), 1u);  // "Playlist 1" stayed empty and was not kept
    EXPECT_EQ(store.playlists[0].caption, QStringLiteral("Sent"));
    ASSERT_EQ(store.playlists[0].playlist->count(), 2);
    EXPECT_EQ(store.playlists[0].playlist->at(1).path(), b);
}

TEST(RemoteProcess, FolderHandOverBecomesANewTab) {
    QDir(dataFolder()).removeRecursively();
    const QString folder = dataFile("My Album");
    ASSERT_TRUE(kvltest::makeTone(folder + "/01.wav", 0.2) &&
                kvltest::makeTone(folder + "/02.flac", 0.2));
    {
        RunningPlayer player;
        ASSERT_TRUE(player.window);
        EXPECT_EQ(player.secondStart({folder, "/F"}), 0);
    }
    const AutosaveContents store = storeAfterExit();
    ASSERT_EQ(store.playlists.size(), 1u);
    EXPECT_EQ(store.playlists[0].caption, QStringLiteral("Playlist 2"));
    EXPECT_EQ(store.selected, 0);
    ASSERT_EQ(store.playlists[0].playlist->count(), 2);
    EXPECT_EQ(store.playlists[0].playlist->at(0).path(), folder + "/01.wav");
}

}  // namespace
