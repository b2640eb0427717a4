#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "HostileFiles.h"
#include "StubPrograms.h"
#include "TestSupport.h"
#include "platform/core/Paths.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/ini/IniFile.h"
#include "platform/messaging/WindowMessages.h"
#include "player/core/AutosaveStore.h"
#include "player/core/PlayerContext.h"
#include "player/shell/Commands.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/RemoteControl.h"
#include "player/shell/Startup.h"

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

// The menu item each command runs, by objectName.
const struct {
    qint64 id;
    const char* item;
} kCommandItems[] = {
    {40012, "Settings2"},
    {40019, "Allways1"},
    {40022, "RepeatTrack3"},
    {40023, "ShuffleTracks1"},
    {40029, "PlayFile5"},
    {40036, "Equalizer1"},
    {40037, "imeElapsed1"},
    {40038, "imeRemaining1"},
    {40040, "PlaylistEditor2"},
    {40041, "AboutKelvoMediaPlayer1"},
    {40044, "Previous3"},
    {40046, "Pause3"},
    {40047, "Stop3"},
    {40048, "Next3"},
    {40058, "Up1"},
    {40059, "Down1"},
    {40144, "N5secondsBack2"},
    {40148, "N5secondsFwd2"},
    {40155, "OpenURL2"},
    {40188, "FileInfo3"},
    {40192, "ShowVisualization1"},
};

// The main window with the general message window beside it, as a full start makes them.
struct FormWithMessages {
    FormWithMessages() {
        QDir(dataFolder()).removeRecursively();
        form.AutosavePlaylists = false;
        Form39 = &messages;
    }
    ~FormWithMessages() { Form39 = nullptr; }
    qint64 send(quint32 message, qint64 wParam, qint64 lParam) {
        WindowMessage m;
        m.message = message;
        m.wParam = wParam;
        m.lParam = lParam;
        return form.Dispatch(m);
    }
    kvl::PlayerContext ctx;
    TForm1 form{ctx};
    TForm39 messages{ctx};
};

// Whether the item can be reached by a user: it stands in a menu or on a toolbar of the window.
bool standsInAMenu(QAction* item) {
    for (QObject* o : item->associatedObjects()) {
        if (qobject_cast<QMenu*>(o) || qobject_cast<QToolBar*>(o)) return true;
    }
    return false;
}

TEST(RemoteControl, EveryCommandRunsItsMenuItemOnTheRealWindow) {
    FormWithMessages w;
    // "Play File" asks for a file: the user cancels.
    setFileDialogHandler([](FileDialog&) { return false; });
    struct Restore {
        ~Restore() { setFileDialogHandler(nullptr); }
    } restore;
    // "Open URL" starts the radio: an empty stub folder stands in for the player's, so no real
    // companion starts and outlives the test.
    kvltest::StubPrograms noCompanions;
    const auto remoteRows =
        std::count_if(remote::commandBindings().begin(), remote::commandBindings().end(),
                      [](const remote::CommandBinding& c) { return c.id != 0; });
    ASSERT_EQ(static_cast<size_t>(remoteRows), std::size(kCommandItems));
    for (const auto& expected : kCommandItems) {
        const remote::CommandBinding* c = remote::commandBinding(expected.id);
        ASSERT_NE(c, nullptr) << expected.id;
        QAction* item = w.form.commands().item(QLatin1String(c->item));
        ASSERT_NE(item, nullptr) << expected.id << " " << expected.item;
        EXPECT_EQ(item->objectName(), QString::fromLatin1(expected.item));
        // The equalizer command has no item of its own; every other one is in a menu.
        if (expected.id != 40036) {
            EXPECT_TRUE(standsInAMenu(item)) << expected.item;
        }
        w.messages.hide();  // empties the list
        int runs = 0;
        const auto connection = QObject::connect(item, &QAction::triggered, [&] { ++runs; });
        EXPECT_EQ(w.send(WM_COMMAND, expected.id, 0), 0);
        EXPECT_EQ(runs, 1) << expected.id << " " << expected.item;
        EXPECT_TRUE(w.messages.lines().isEmpty()) << expected.id;
        QObject::disconnect(connection);
    }
    EXPECT_EQ(remote::commandBinding(12345), nullptr);
    EXPECT_EQ(remote::commandBinding(0), nullptr);
    w.messages.hide();
    EXPECT_EQ(w.send(WM_COMMAND, 12345, 0), 0);
    EXPECT_TRUE(w.messages.lines().isEmpty());
}

TEST(RemoteControl, EveryHotkeyActionAndRemoteCommandShareOneItem) {
    FormWithMessages w;
    // Each of the 77 key actions has a row, and its row's item exists in a menu of the window.
    for (int action = 0; action < remote::kHotkeyActionCount; ++action) {
        const remote::CommandBinding* c = remote::hotkeyBinding(action);
        ASSERT_NE(c, nullptr) << action;
        QAction* item = w.form.commands().item(QLatin1String(c->item));
        ASSERT_NE(item, nullptr) << action << " " << c->caption;
        EXPECT_TRUE(standsInAMenu(item)) << action << " " << c->caption;
    }
    EXPECT_EQ(remote::hotkeyBinding(-1), nullptr);
    EXPECT_EQ(remote::hotkeyBinding(remote::kHotkeyActionCount), nullptr);
    // A key and the remote command of the same row reach one item.
    for (const remote::CommandBinding& c : remote::commandBindings()) {
        if (c.id == 0 || c.hotkey < 0) continue;
        EXPECT_EQ(remote::hotkeyBinding(c.hotkey), remote::commandBinding(c.id)) << c.caption;
    }
}

TEST(RemoteControl, QueriesThroughTheWindow) {
    FormWithMessages w;
    TForm1& form = w.form;
    WindowMessage q;
    q.message = WM_USER;
    EXPECT_EQ(form.Dispatch(q), 20496);
    q.lParam = 104;
    EXPECT_EQ(form.Dispatch(q), 0);
    q.lParam = 105;
    EXPECT_EQ(form.Dispatch(q), -1);
    form.playlistView().createPlaylist("P");
    form.playlistView().AppendTrack("a", "", "", "", "", 1, "", 0, "a", "/a", "");
    q.lParam = 101;  // "Clear All"
    EXPECT_EQ(form.Dispatch(q), 0);
    EXPECT_EQ(form.currentPlaylist()->count(), 0);
    // "About" runs its menu item.
    ASSERT_NE(form.AboutKelvoMediaPlayer1, nullptr);
    int about = 0;
    QObject::connect(form.AboutKelvoMediaPlayer1, &QAction::triggered, [&] { ++about; });
    w.messages.hide();
    EXPECT_EQ(w.send(WM_USER, 0, 770), 0);
    EXPECT_EQ(about, 1);
    EXPECT_TRUE(w.messages.lines().isEmpty());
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
    int secondStart(const QStringList& args, int timeoutMs = 120000) {
        QProcess p;
        p.setProcessEnvironment(process.processEnvironment());
        p.start(process.program(), args);
        if (p.waitForFinished(timeoutMs)) return p.exitCode();
        p.kill();
        p.waitForFinished();
        return -1;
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
    WindowMessage cut{WM_COPYDATA, 0, 0, CopyDataFile, QByteArray(2 * 1024 * 1024, 'x')};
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
    // The sound server may still play out what it holds on a busy machine: wait for the clock
    // to stand, then it must keep standing.
    qint64 paused = -1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const qint64 before = query(105);
            QTest::qWait(200);
            paused = query(105);
            return paused == before;
        },
        10000));
    QTest::qWait(400);
    EXPECT_EQ(query(105), paused);
    EXPECT_EQ(query(104), 1);
}

// The shared objects mapped into a process whose file names contain one of the given texts.
QStringList mappedLibraries(qint64 pid, const QStringList& names) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly)) return {QStringLiteral("unreadable")};
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        for (const QString& name : names) {
            if (line.contains(name.toUtf8()) && !found.contains(name)) found << name;
        }
    }
    return found;
}

// FluidSynth and MediaInfo (with the shared objects they bring) are opened at their first call;
// the engines' and readers' tests call them through the same forwarders. FFmpeg is not linked
// either (LateLibraries.ThePlayerDoesNotLinkThem), but its load starts on a worker once the window
// is up, so that the first add does not wait for it: it may be mapped by the time of the answer.
TEST(RemoteProcess, StartsWithoutTheSynthesiserAndMediaInfoLibraries) {
    QDir(dataFolder()).removeRecursively();
    RunningPlayer player;
    ASSERT_TRUE(player.window);
    EXPECT_EQ(sendMessage(*player.window, {WM_USER, 0, 0, 0, {}}), 20496);
    EXPECT_EQ(mappedLibraries(player.process.processId(), {QStringLiteral("libfluidsynth.so"),
                                                           QStringLiteral("libmediainfo.so")}),
              QStringList());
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

// A second start of the real program hands any path to the running one as it stands: quotes,
// backslashes (a trailing one too), blanks and letters beyond ASCII.
TEST(RemoteProcess, HandedOverPathsArriveAsTheyStand) {
    QDir(dataFolder()).removeRecursively();
    const QString tone = dataFile("tone.wav");
    ASSERT_TRUE(kvltest::makeTone(tone, 0.2) && QDir().mkpath(dataFile("media")));
    const QStringList names = {"say \"hi\".wav",     "\"quoted\".wav",
                               "back\\slash.wav",    "a\\\"b.wav",
                               "  two  blanks .wav", "caf\u00e9 \u266b \u00fc.wav"};
    QStringList files;
    for (const QString& name : names) {
        files << dataFile("media/" + name);
        ASSERT_TRUE(QFile::copy(tone, files.last())) << name.toStdString();
    }
    const QString folder = dataFile("media/Album \\");  // the folder verb's "/F" after it
    ASSERT_TRUE(QDir().mkpath(folder) && QFile::copy(tone, folder + "/01.wav"));
    // A name that is no UTF-8 arrives byte for byte, but Qt, which the player opens files
    // through, cannot name such a file: nothing is added (the player says so), and it runs on.
    const QByteArray notUtf8 = QFile::encodeName(dataFile("media/")) + "\xFF\xFE.wav";
    std::error_code error;
    const bool fileSystemTakesIt = std::filesystem::copy_file(QFile::encodeName(tone).toStdString(),
                                                              notUtf8.toStdString(), error);
    {
        RunningPlayer player;
        ASSERT_TRUE(player.window);
        for (const QString& file : files) EXPECT_EQ(player.secondStart({file}), 0);
        if (fileSystemTakesIt) {
            EXPECT_EQ(kvltest::runWithByteArguments(player.process.program(), {notUtf8}), 0);
        }
        EXPECT_EQ(player.secondStart({folder, "/F"}), 0);
    }
    const AutosaveContents store = storeAfterExit();
    ASSERT_EQ(store.playlists.size(), 2u);
    QStringList added;
    for (int i = 0; i < store.playlists[0].playlist->count(); ++i)
        added << store.playlists[0].playlist->at(i).path();
    EXPECT_EQ(added, files);
    ASSERT_EQ(store.playlists[1].playlist->count(), 1);
    EXPECT_EQ(store.playlists[1].playlist->at(0).path(), folder + "/01.wav");
}

// A hand-over that fails shows its box once the second start has had its answer: the boxes
// never hold up a later start, however many fail.
TEST(RemoteProcess, FailedHandOversAreAnsweredAndSaidAfterwards) {
    QDir(dataFolder()).removeRecursively();
    RunningPlayer player;
    ASSERT_TRUE(player.window);
    for (const char* track : {"Track01.cda", "Track02.cda", "Track01.cda", "Track03.cda"})
        EXPECT_EQ(player.secondStart({dataFile(QStringLiteral("gone/") + track)}, 60000), 0)
            << track;
    EXPECT_EQ(sendMessage(*player.window, {WM_USER, 0, 0, 0, {}}), 20496);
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

// Sends a message on a thread of its own and waits for the answer at most ms: true when it came.
// A message never answered leaves its thread waiting until the player goes.
bool answeredWithin(const WindowRef& window, const WindowMessage& message, int ms) {
    struct Answer {
        std::mutex lock;
        std::condition_variable done;
        bool answered = false;
    };
    const auto answer = std::make_shared<Answer>();
    std::thread([answer, window, message] {
        sendMessage(window, message);
        std::lock_guard guard(answer->lock);
        answer->answered = true;
        answer->done.notify_all();
    }).detach();
    std::unique_lock guard(answer->lock);
    return answer->done.wait_for(guard, std::chrono::milliseconds(ms),
                                 [&] { return answer->answered; });
}

// Files that are not what their names say, handed over and played on both engines (.ogg plays
// through the audio engine, .mkv through the video engine), one after the other: each hand-over
// and each Play is answered, and after each the window answers a query within a second. Nothing
// is fetched from the server a manifest names.
TEST(RemoteProcess, HostileFilesHandedOverAndPlayedNeverHoldUpTheWindow) {
    QDir(dataFolder()).removeRecursively();
    const QString media = dataFile("media");
    kvltest::HostileFiles hostile(media);
    QStringList files;
    for (const char* ext : {"mp3", "ogg", "mkv"}) {
        files << hostile.fifo(QStringLiteral("fifo.%1").arg(ext))
              << hostile.zeroLink(QStringLiteral("zero.%1").arg(ext))
              << hostile.manifest(QStringLiteral("manifest.%1").arg(ext));
    }
    ASSERT_TRUE(kvltest::writeFile(media + "/list.m3u", "fifo.ogg\nzero.mkv\nmanifest.mp3\n"));
    files << media + "/list.m3u" << hostile.fifo(QStringLiteral("fifo.m3u"));
    // A real file whose folder holds a FIFO named as its cover.
    const QString album = dataFile("album");
    ASSERT_TRUE(kvltest::makeTone(album + "/t.wav", 5.0));
    kvltest::HostileFiles(album).fifo(QStringLiteral("cover.jpg"));
    files << album + "/t.wav";
    IniFile ini(dataFile(QStringLiteral("options.ini")));
    ini.writeBool("Playlist", "SCover1", true);
    ASSERT_TRUE(ini.flush());

    RunningPlayer player;
    ASSERT_TRUE(player.window);
    const WindowRef window = *player.window;
    const auto release = [&] {  // a player that hangs is ended here, not waited for
        player.process.kill();
        player.process.waitForFinished();
        player.window.reset();
        for (const QString& fifo : hostile.fifos()) QFile::remove(fifo);
    };
    const WindowMessage query{WM_USER, 0, 0, 0, {}};
    // The hand-over the way a second start sends it.
    EXPECT_EQ(player.secondStart({files.first()}), 0);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const bool cleared = answeredWithin(window, {WM_USER, 0, 101, 0, {}}, 10000);
        const bool handedOver = cleared && answeredWithin(window,
                                                          {WM_COPYDATA, 0, 0, CopyDataFile,
                                                           "\"" + file.toUtf8() + "\"" + '\0'},
                                                          10000);
        const bool answeredAfterAdding = handedOver && answeredWithin(window, query, 1000);
        const bool played =
            answeredAfterAdding && answeredWithin(window, {WM_COMMAND, 40045, 0, 0, {}}, 10000);
        const bool answeredAfterPlaying = played && answeredWithin(window, query, 1000);
        EXPECT_TRUE(handedOver);
        EXPECT_TRUE(answeredAfterAdding);
        EXPECT_TRUE(played);
        EXPECT_TRUE(answeredAfterPlaying);
        if (!answeredAfterPlaying) return release();
        answeredWithin(window, {WM_COMMAND, 40047, 0, 0, {}}, 10000);  // Stop
    }
    EXPECT_EQ(hostile.serverRequests(), 0);
}

}  // namespace
