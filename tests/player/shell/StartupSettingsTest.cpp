// options.ini applied at start: the settings window reads the file, then the start-up steps act on
// the main window made before it: colours and volume as stored, the last item resumed at its
// position through the engine that plays it, the current playlist started, "DSP" effect plug-ins
// changing what is heard.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <memory>

#include "platform/audio/AudioEngine.h"
#include "platform/core/Paths.h"
#include "platform/video/VideoPipeline.h"
#include "player/core/AudioOutput.h"
#include "player/core/Options.h"
#include "player/core/SettingsConversions.h"
#include "player/core/Transport.h"
#include "player/core/WinampPlugins.h"
#include "player/settings/Settings.h"
#include "player/shell/AudioOutputBinding.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaybackMenu.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/StartupSettings.h"
#include "player/shell/StatusArea.h"
#include "player/shell/VolumeArea.h"
#include "tests/player/core/EntryForFile.h"
#include "tests/player/core/plugins/PluginFixture.h"
#include "tests/player/settings/SettingsWindowFixture.h"
#include "tests/player/shell/AudioPathFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// The main window, then the settings window on the test's options.ini, then the start-up steps.
class StartupSettingsTest : public SettingsWindowTest {
protected:
    static void SetUpTestSuite() {
        media_ = new QTemporaryDir();
        tone_ = media_->filePath(QStringLiteral("minute.wav"));
        clip_ = media_->filePath(QStringLiteral("clip.mkv"));
        // A minute of audio, and 40 seconds of video with sound, both small.
        ASSERT_TRUE(kvltest::makeTone(tone_, 60.0, 440, {}, 8000, 1));
        ASSERT_EQ(kvltest::run(QStringLiteral("ffmpeg"),
                               {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                "testsrc=size=64x48:rate=5:duration=40", "-f", "lavfi", "-i",
                                "sine=frequency=440:sample_rate=8000:duration=40", "-c:v", "mpeg4",
                                "-c:a", "pcm_s16le", clip_}),
                  0);
    }
    static void TearDownTestSuite() {
        delete media_;
        media_ = nullptr;
    }
    void SetUp() override {
        SettingsWindowTest::SetUp();
        // What the audio engine plays is recorded, never heard; nothing plays but what a test
        // renders.
        kvl::audio::installCaptureDevice(true);
        kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink"),
                                             QStringLiteral("fakesink"));
    }
    void TearDown() override {
        if (main_) main_->transport().stop();
        ctx.audioOutput().switchOff();
        SettingsWindowTest::TearDown();
        main_.reset();
        kvl::audio::installCaptureDevice(false);
        kvl::VideoPipeline::setSinkOverrides({}, {});
    }
    // Starts as the player does, with the file holding `ini` and the first tab holding `entries`.
    TForm3& start(const QByteArray& ini, const QStringList& entries = {}) {
        kvltest::writeFile(path(), ini);
        main_ = std::make_unique<TForm1>(ctx);
        kvl::Playlist* playlist =
            main_->playlistView().createPlaylist(QStringLiteral("Playlist 1"));
        for (const QString& file : entries) playlist->append(kvltest::entryForFile(file));
        playingBefore_ = main_->PlayingPlaylist;
        TForm3& settings = open();
        kvl::runStartupSteps(ctx, *main_, settings);
        return settings;
    }
    kvl::Transport& transport() const { return main_->transport(); }
    static QByteArray resumeRecord(const QString& file, int seconds, int pl, int plPos) {
        return QStringLiteral(
                   "[Video]\nResume=1\n[PlaybackPos]\nTime=%1\nFile=%2\nPl=%3\nPlPos=%4\n")
            .arg(seconds)
            .arg(file)
            .arg(pl)
            .arg(plPos)
            .toUtf8();
    }

    std::unique_ptr<TForm1> main_;
    int playingBefore_ = -1;
    static inline QTemporaryDir* media_ = nullptr;
    static inline QString tone_, clip_;
};

}  // namespace

TEST_F(StartupSettingsTest, StoredColoursAndVolumeReachTheMainWindow) {
    // A colour in hexadecimal, and one that is not a number at all, which keeps its default.
    start("[Interface]\nPlaylistBc=$0000FF\nVb=banana\n");
    EXPECT_TRUE(main_->playlistView().ListView1->styleSheet().contains("#ff0000"))
        << main_->playlistView().ListView1->styleSheet().toStdString();
    const kvl::Options defaults;
    EXPECT_EQ(ctx.options().statusBarColour(), defaults.statusBarColour());
    EXPECT_EQ(main_->status().Panel7->palette().color(QPalette::Window),
              kvl::settings::colourFromValue(defaults.statusBarColour()));
}

TEST_F(StartupSettingsTest, StoredVolumeIsTheLevelWhateverTheSensitivity) {
    struct Case {
        const char* ini;
        int level;
        const char* text;
    };
    const Case cases[] = {
        {"[Positions]\nVolume=0\n", 0, "0.00%"},
        {"[Positions]\nVolume=37\n", 37, "37.00%"},
        // Above 100 with sensitivity 3: the sensitivity is read before the level is taken.
        {"[Positions]\nVolume=250\n[System]\nVolSens=3\nVolStep=5\n", 250, "83.33%"},
        {"[System]\nVolSens=3\n[Positions]\nVolume=250\n", 250, "83.33%"},
        // Past the maximum of the sensitivity: the maximum.
        {"[Positions]\nVolume=250\n", 100, "100.00%"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        start(c.ini);
        EXPECT_EQ(transport().volumeLevel(), c.level) << c.ini;
        EXPECT_EQ(main_->volume().Label5->text(), c.text) << c.ini;
    }
}

TEST_F(StartupSettingsTest, ResumesAnAudioFileAtItsPositionAndMarksItsEntry) {
    TForm3& settings =
        start("[Audio]\nUseBASS=1\n" + resumeRecord(tone_, 30, 0, 1), {clip_, tone_});
    ASSERT_NE(transport().audioStream(), 0u);
    EXPECT_EQ(transport().currentFile(), tone_);
    EXPECT_EQ(transport().wholeSecondsPlayed().value_or(-1), 30);
    EXPECT_EQ(main_->PlayingPlaylist, 0);
    EXPECT_EQ(main_->Playlists[0]->currentIndex(), 1);
    EXPECT_TRUE(settings.CheckBox23->isChecked());
}

// The item the record names is a video: it opens on the video engine and resumes there at 30 s,
// although the audio engine is switched on.
TEST_F(StartupSettingsTest, ResumesAVideoThroughTheVideoEngine) {
    start("[Audio]\nUseBASS=1\n" + resumeRecord(clip_, 30, 0, 0), {clip_});
    ASSERT_NE(transport().player(), nullptr);
    EXPECT_EQ(transport().audioStream(), 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return transport().positionMs() >= 29000; }, 20000))
        << transport().positionMs();
    EXPECT_LT(transport().positionMs(), 39000);
}

TEST_F(StartupSettingsTest, StaleResumeRecordsOpenNothingTheyShouldNot) {
    struct Case {
        const char* what;
        int pl, plPos;
        bool missingFile;
        bool plays;
    };
    const Case cases[] = {
        {"playlist past the tabs", 5, 0, false, true},
        {"entry past the end", 0, 2, false, true},
        {"negative indexes", -1, -1, false, true},
        {"file gone", 0, 0, true, false},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        const QString file = c.missingFile ? media_->filePath("gone.wav") : tone_;
        start("[Audio]\nUseBASS=1\n" + resumeRecord(file, 12, c.pl, c.plPos), {tone_, tone_});
        EXPECT_EQ(transport().isOpen(), c.plays) << c.what;
        if (c.plays) {
            EXPECT_EQ(transport().wholeSecondsPlayed().value_or(-1), 12) << c.what;
        }
        EXPECT_EQ(main_->PlayingPlaylist, playingBefore_) << c.what;
        EXPECT_EQ(main_->Playlists[0]->currentIndex(), -1) << c.what;
    }
}

TEST_F(StartupSettingsTest, NoResumeWithoutTheBoxOrARecord) {
    for (const QByteArray& ini :
         {QByteArray("[Video]\nResume=0\n[PlaybackPos]\nFile=") + tone_.toUtf8() + "\n",
          QByteArray("[Video]\nResume=1\n[PlaybackPos]\n")}) {
        TearDown();
        SetUp();
        start("[Audio]\nUseBASS=1\n" + ini, {tone_});
        EXPECT_FALSE(transport().isOpen()) << ini.toStdString();
    }
}

// Play on start: after the resumed item, the current playlist's first entry starts in its place;
// the window keeps its size.
TEST_F(StartupSettingsTest, PlayOnStartStartsTheCurrentPlaylistAndKeepsTheWindowSize) {
    kvltest::writeFile(path(), "");
    const QSize designed = [] {
        kvl::PlayerContext own;
        return TForm1(own).size();
    }();
    TForm3& settings =
        start("[Audio]\nUseBASS=1\n[Playback]\nPlayOnS=1\n" + resumeRecord(clip_, 5, 0, 0),
              {tone_, clip_});
    EXPECT_TRUE(settings.CheckBox92->isChecked());
    EXPECT_EQ(transport().currentFile(), tone_);
    EXPECT_EQ(main_->Playlists[0]->currentIndex(), 0);
    EXPECT_EQ(main_->size(), designed);
    EXPECT_TRUE(kvl::mainWindowShowsAtStart());
}

// "Minimize to tray at startup" where no tray is there to bring the window back: it shows.
TEST_F(StartupSettingsTest, ToTrayWithoutATrayStillShowsTheWindow) {
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    start("[Tray]\nToTray=1\n");
    EXPECT_TRUE(kvl::mainWindowShowsAtStart());
}

// The effect plug-in from the data folder, listed in the settings window, changes what is played
// while "DSP" is ticked there, and no longer once it is unticked.
TEST_F(AudioPathTest, DspPluginChangesWhatIsPlayed) {
    PluginLogFixture log;
    const QString dsp = kvl::dataFile(QStringLiteral("WinAmp/DSP"));
    ASSERT_TRUE(PluginLogFixture::install(QStringLiteral("level_dsp"), dsp, "level.so"));
    ASSERT_TRUE(kvltest::makeTone(file("tone.wav"), 3.0));
    auto settings = std::make_unique<TForm3>(ctx);
    setTestOptions();
    // The settings window's binding switches the output on as stored (on the capture device).
    ctx.audioOutput().switchOff();
    kvl::attachAudioOutput(ctx, settings.get());
    settings->makePages();  // the plug-ins loaded at start-up are listed on the page made later
    ASSERT_EQ(settings->ListBox2->count(), 1);
    EXPECT_EQ(settings->ListBox2->item(0)->text(), "Quarter level plug-in");

    // Its configuration opens by a double-click on its line while "DSP" is on.
    settings->ListBox2->setCurrentRow(0);
    settings->ListBox2DblClick();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Turn on Audio->DSP");

    ASSERT_TRUE(transport().start(file("tone.wav"), false));
    const auto quarter = [](const std::vector<float>& samples) {
        return !samples.empty() && std::all_of(samples.begin(), samples.end(),
                                               [](float s) { return std::abs(s - 0.25f) < 0.01f; });
    };
    EXPECT_FALSE(quarter(play(4410)));
    settings->CheckBox85->setChecked(true);
    EXPECT_TRUE(quarter(play(4410)));
    settings->ListBox2DblClick();
    settings->CheckBox85->setChecked(false);
    EXPECT_FALSE(quarter(play(4410)));
    // A channel opened while "DSP" is on takes the module from the start.
    settings->CheckBox85->setChecked(true);
    form->menus().playback().Stop3Click();
    ASSERT_TRUE(transport().start(file("tone.wav"), false));
    EXPECT_TRUE(quarter(play(4410)));
    settings.reset();
    EXPECT_EQ(
        log.lines().filter(QRegularExpression(" (init|config|quit)$")),
        (QStringList{"level init", "level config", "level quit", "level init", "level quit"}));
}
