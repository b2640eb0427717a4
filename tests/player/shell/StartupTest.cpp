#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

#include "TestSupport.h"
#include "platform/core/Paths.h"
#include "platform/messaging/NamedMutex.h"
#include "platform/messaging/WindowMessages.h"
#include "player/core/AutosaveStore.h"
#include "player/core/Playlist.h"
#include "player/shell/Startup.h"
#include "tests/player/core/plugins/PluginFixture.h"

using namespace kvl;

namespace {

TEST(Startup, MessageCodeAndSecondStartRules) {
    const auto cdrom = [](const QString& p) { return p == QLatin1String("/media/cdrom"); };
    struct Case {
        QStringList args;
        bool own;
        quint64 code;
    } cases[] = {
        {{"/music/My Album", "/F"}, false, CopyDataFolder},
        {{"/music/a.mp3"}, false, CopyDataFile},
        {{"/media/cdrom", "/CD"}, false, CopyDataAudioCd},
        {{"/media/cdrom", "/MF"}, false, CopyDataAudioCd},  // "/MF" only counts at a full start
        {{"/media/usb", "/MF"}, false, CopyDataFile},
        {{"/media/usb", "/MF"}, true, CopyDataMusicFiles},
        {{"/media/cdrom", "/F"}, true, CopyDataFolder},
        {{"/music", "/f"}, false, CopyDataFile},  // switches compare with case
        {{"RELOAD"}, true, CopyDataFile},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseMessageCode(c.args, c.own, cdrom), c.code)
            << c.args.join(' ').toStdString();

    EXPECT_TRUE(isSecondStart(true, {"/a"}));
    EXPECT_TRUE(isSecondStart(true, {}));
    EXPECT_TRUE(isSecondStart(true, {"reload"}));
    EXPECT_FALSE(isSecondStart(true, {"RELOAD"}));
    EXPECT_FALSE(isSecondStart(true, {"/N", "/a"}));
    EXPECT_FALSE(isSecondStart(false, {"/a"}));
    // The byte count is the text's length plus one.
    EXPECT_EQ(handOverData({"/a b", "/F"}), QByteArray("\"/a b\" /F\0", 10));
    EXPECT_EQ(handOverData({}), QByteArray(1, '\0'));
}

// Runs the built player as its own process with the test's private folders.
class PlayerProcess {
public:
    explicit PlayerProcess(const QStringList& args, const QString& workingDirectory = {}) {
        process.setProgram(kvltest::binDir() + QStringLiteral("/KelvoMediaPlayer"));
        process.setArguments(args);
        if (!workingDirectory.isEmpty()) process.setWorkingDirectory(workingDirectory);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start();
    }
    ~PlayerProcess() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    // Keeps the event loop running (the test may host the window it talks to) until the end.
    bool finished(int ms = 120000) {
        return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, ms);
    }
    QProcess process;
};

std::optional<WindowRef> waitForPlayerWindow(int ms = 120000) {
    std::optional<WindowRef> found;
    (void)QTest::qWaitFor(
        [&] {
            found = findWindow(QStringLiteral("TForm1"), QStringLiteral("Kelvo Media Player"));
            return found && found->local == nullptr;
        },
        ms);
    return (found && found->local == nullptr) ? found : std::nullopt;
}

void closePlayer(const WindowRef& w) {
    WindowMessage m;
    m.message = WM_CLOSE;
    sendMessage(w, m);
}

// The test stands in for a running player: it holds the instance lock and the main window's
// address, and records what further starts send it.
TEST(StartupProcess, SecondStartHandsItsCommandLineOver) {
    NamedMutex mutex(QString::fromLatin1(kInstanceMutexName));
    ASSERT_FALSE(mutex.alreadyExisted());
    QList<WindowMessage> received;
    MessageWindow running(QStringLiteral("TForm1"), QStringLiteral("Kelvo Media Player"),
                          [&](const WindowMessage& m) {
                              received.append(m);
                              return 0;
                          });
    // The arguments go to the program as bytes: a file name need not be UTF-8.
    struct Case {
        QList<QByteArray> args;
        quint64 code;  // 0: nothing is sent
        QByteArray text;
    } cases[] = {
        {{}, 0, {}},
        {{"/music/My Album", "/F"}, 25, R"("/music/My Album" /F)"},
        {{"/music/a.mp3"}, 26, R"("/music/a.mp3")"},
        {{"/music/drive", "/MF"}, 26, R"("/music/drive" /MF)"},
        {{"reload"}, 26, R"("reload")"},
        {{"/music/caf\xC3\xA9.flac"}, 26, "\"/music/caf\xC3\xA9.flac\""},
        {{"/m/say \"hi\".wav"}, 26, R"("/m/say \"hi\".wav")"},
        {{"/m/a\\\"b\\c.wav"}, 26, R"("/m/a\\\"b\c.wav")"},
        {{"/m/Album\\", "/F"}, 25, R"("/m/Album\\" /F)"},
        {{"/m/\xFF\xFE.wav"}, 26, "\"/m/\xFF\xFE.wav\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        received.clear();
        EXPECT_EQ(kvltest::runWithByteArguments(kvltest::binDir() + "/KelvoMediaPlayer", c.args),
                  0);
        if (c.code == 0) {
            EXPECT_TRUE(received.isEmpty());
            continue;
        }
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received[0].message, WM_COPYDATA);
        EXPECT_EQ(received[0].dataWord, c.code);
        EXPECT_EQ(received[0].data, c.text + QByteArray(1, '\0'));
    }
}

// A second start that hands nothing over says so in its exit code: without a running window, and
// with more arguments than a window message takes (which the window would drop).
TEST(StartupProcess, SecondStartThatHandsNothingOverEndsWithOne) {
    NamedMutex mutex(QString::fromLatin1(kInstanceMutexName));
    const QString player = kvltest::binDir() + "/KelvoMediaPlayer";
    EXPECT_EQ(kvltest::runWithByteArguments(player, {"/music/a.mp3"}), 1);

    QList<WindowMessage> received;
    MessageWindow running(QStringLiteral("TForm1"), QStringLiteral("Kelvo Media Player"),
                          [&](const WindowMessage& m) {
                              received.append(m);
                              return 0;
                          });
    // Ten arguments of 120 KiB each: a command line may hold them, a window message not.
    QList<QByteArray> many;
    for (int k = 0; k < 10; ++k) many << "/music/" + QByteArray(120 * 1024, 'a' + k);
    EXPECT_EQ(kvltest::runWithByteArguments(player, many), 1);
    EXPECT_TRUE(received.isEmpty());
    EXPECT_EQ(kvltest::runWithByteArguments(player, many.mid(0, 8)), 0);
    EXPECT_EQ(received.size(), 1);
}

TEST(StartupProcess, FullStartAddsItsOwnFileAndKeepsItAfterExit) {
    QDir(dataFolder()).removeRecursively();
    const QString file = dataFile(QStringLiteral("media/Song One.dsf"));
    ASSERT_TRUE(kvltest::writeFile(file, "RIFF"));
    PlayerProcess player({file});
    const auto window = waitForPlayerWindow();
    ASSERT_TRUE(window);
    // A further start without arguments changes nothing and ends.
    PlayerProcess idle({});
    ASSERT_TRUE(idle.finished());
    closePlayer(*window);
    ASSERT_TRUE(player.finished());
    EXPECT_EQ(player.process.exitCode(), 0);
    const AutosaveContents store = loadAutosaveStore(dataFile(QStringLiteral("Playlistsdata")));
    ASSERT_EQ(store.playlists.size(), 1u);
    EXPECT_EQ(store.playlists[0].caption, QStringLiteral("Playlist 1"));
    ASSERT_EQ(store.playlists[0].playlist->count(), 1);
    EXPECT_EQ(store.playlists[0].playlist->at(0).path(), file);
}

// A general-purpose plug-in in the data folder is initialised at start and told to quit at exit;
// one without the entry point and one planted where the player is started are not listed, and
// the latter never runs.
TEST(StartupProcess, GeneralPluginsInitialiseAtStartAndQuitAtExit) {
    QDir(dataFolder()).removeRecursively();
    PluginLogFixture log;
    const QString general = dataFile(QStringLiteral("WinAmp/General"));
    ASSERT_TRUE(PluginLogFixture::install(QStringLiteral("general_recorder"), general,
                                          QStringLiteral("recorder.so")));
    ASSERT_TRUE(PluginLogFixture::install(QStringLiteral("no_entry_point"), general,
                                          QStringLiteral("other.so")));
    QTemporaryDir current;
    ASSERT_TRUE(PluginLogFixture::install(QStringLiteral("general_recorder"),
                                          current.filePath(QStringLiteral("WinAmp/General")),
                                          QStringLiteral("planted.so")));
    PlayerProcess player({}, current.path());
    const auto window = waitForPlayerWindow();
    ASSERT_TRUE(window);
    // The window answers from its creation on; the plug-ins come a little later in the start.
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.lines().contains("general init"); }, 60000));
    EXPECT_EQ(log.lines().filter(QStringLiteral("general")),
              (QStringList{"general loaded", "general init"}));
    closePlayer(*window);
    ASSERT_TRUE(player.finished());
    // In name order: "other.so" is opened (and refused) first.
    EXPECT_EQ(log.lines(),
              (QStringList{"noentry loaded", "general loaded", "general init", "general quit"}));
}

TEST(StartupProcess, NewPlayerIgnoresItsArgumentsAndRunsBesideTheFirst) {
    QDir(dataFolder()).removeRecursively();
    NamedMutex mutex(QString::fromLatin1(kInstanceMutexName));  // another player runs
    const QString file = dataFile(QStringLiteral("x.dsf"));
    ASSERT_TRUE(kvltest::writeFile(file, "RIFF"));
    PlayerProcess player({"/N", file});
    const auto window = waitForPlayerWindow();
    ASSERT_TRUE(window);
    closePlayer(*window);
    ASSERT_TRUE(player.finished());
    EXPECT_TRUE(loadAutosaveStore(dataFile(QStringLiteral("Playlistsdata"))).playlists.empty());
}

TEST(StartupProcess, ReloadWaitsForTheOldInstanceToFinish) {
    QDir(dataFolder()).removeRecursively();
    auto old = std::make_unique<NamedMutex>(QString::fromLatin1(kInstanceMutexName));
    PlayerProcess player({"RELOAD"});
    // While the old instance still holds the lock, the new one has no window yet.
    EXPECT_FALSE(waitForPlayerWindow(1500));
    old.reset();
    const auto window = waitForPlayerWindow();
    ASSERT_TRUE(window);
    closePlayer(*window);
    ASSERT_TRUE(player.finished());
    EXPECT_EQ(player.process.exitCode(), 0);
    // "RELOAD" names no file: nothing was added, but the message made the first tab.
    const AutosaveContents store = loadAutosaveStore(dataFile(QStringLiteral("Playlistsdata")));
    EXPECT_TRUE(store.playlists.empty());
}

// Under a file-size limit (ulimit -f) a write past it fails as on a full disk: the exit tells
// the user (the message box, answered here on the X server) and ends normally, and the store of
// the last exit stays as it was.
TEST(StartupProcess, AnExitUnderAFileSizeLimitTellsTheUserAndKeepsTheOldStore) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !kvltest::haveProgram("xdotool"))
        GTEST_SKIP() << "needs an X server and xdotool";
    constexpr rlim_t kLimit = 64 * 1024;
    QDir(dataFolder()).removeRecursively();
    Playlist big;
    for (int i = 0; i < 2000; ++i)
        big.append(makeTrackEntry("Title", "Artist", "Album", "1", "2001", 61, "Rock", 128,
                                  "a.flac", "/music/album/" + QString::number(i) + ".flac", "flac",
                                  i + 1));
    ASSERT_TRUE(writeAutosaveStore(autosaveFolder(), {{"Big", &big}}, 0, true));
    const QByteArray stored = kvltest::readFile(autosaveFolder() + "/Big.kvl");
    ASSERT_GT(stored.size(), qsizetype(kLimit));
    // The run adds a file to the stored playlist, which the exit then writes again.
    const QString file = dataFile(QStringLiteral("media/Song.dsf"));
    ASSERT_TRUE(kvltest::writeFile(file, "RIFF"));

    QProcess player;
    player.setProgram(kvltest::binDir() + QStringLiteral("/KelvoMediaPlayer"));
    player.setArguments({file});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    player.setProcessEnvironment(env);
    player.setProcessChannelMode(QProcess::ForwardedChannels);
    player.setChildProcessModifier([] { ::signal(SIGXFSZ, SIG_DFL); });  // as a shell leaves it
    player.start();
    const auto window = waitForPlayerWindow();
    ASSERT_TRUE(window);
    const rlimit limit{kLimit, kLimit};
    ASSERT_EQ(::prlimit(pid_t(player.processId()), RLIMIT_FSIZE, &limit, nullptr), 0);
    closePlayer(*window);
    // Every box the exit shows is answered with Return, until the player has ended.
    QSet<QString> boxes;
    const QString pid = QString::number(player.processId());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (player.state() == QProcess::NotRunning) return true;
            QByteArray ids;
            if (kvltest::run("xdotool", {"search", "--onlyvisible", "--pid", pid}, &ids) != 0)
                return false;
            const QString box = QString::fromLatin1(ids.split('\n').first().trimmed());
            QByteArray name;
            if (box.isEmpty() || kvltest::run("xdotool", {"getwindowname", box}, &name) != 0 ||
                name.trimmed() == "Kelvo Media Player")  // the main window, not hidden yet
                return false;
            boxes.insert(box);
            kvltest::run("xdotool", {"windowfocus", "--sync", box});
            kvltest::run("xdotool", {"key", "--window", box, "Return"});
            return false;
        },
        120000));
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit) << "ended by a signal";
    EXPECT_EQ(player.exitCode(), 0);
    EXPECT_FALSE(boxes.isEmpty()) << "the user was not told";
    EXPECT_EQ(kvltest::readFile(autosaveFolder() + "/Big.kvl"), stored);
    const AutosaveContents store = loadAutosaveStore(autosaveFolder());
    ASSERT_EQ(store.playlists.size(), 1u);
    EXPECT_EQ(store.playlists[0].playlist->count(), big.count());
}

}  // namespace
