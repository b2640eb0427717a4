// The transport on the audio engine without a window: opening files (their length, the clock, a
// CUE track, failures and the skip after them), the volume level and mute with their two keys of
// options.ini, and the balance and equalizer that each new item takes.
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include "TransportFixture.h"
#include "platform/ini/IniFile.h"
#include "platform/video/VideoPipeline.h"
#include "player/core/ItemOpening.h"
#include "player/core/OptionsFile.h"
#include "tests/support/TestSupport.h"

using namespace audiotest;
namespace audio = kvl::audio;

namespace {

QByteArray randomBytes(int size) {
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(99);
    for (char& c : bytes) c = static_cast<char>(generator.bounded(256));
    return bytes;
}

TEST(EngineFormats, ExtensionsMapToTheirIndex) {
    const std::vector<std::pair<QString, int>> cases = {{"aiff", 0}, {"mp3", 2},   {"flac", 13},
                                                        {"cue", 20}, {"midi", 24}, {"kar", 30},
                                                        {"", 31},    {"mkv", 33},  {"MP3", 33}};
    for (const auto& [ext, index] : cases)
        EXPECT_EQ(kvl::engineFormatIndex(ext), index) << ext.toStdString();
    // The extension is lower-cased before the look-up.
    EXPECT_EQ(kvl::engineFormatIndex(kvl::GetFileExtension(QStringLiteral("/m/TRACK.MP3"))), 2);
}

TEST(CueTimes, TrackStartAndLengthReadAtAnyLength) {
    const QStringList sheet = {
        "FILE \"a.wav\" WAVE", "  TRACK 01 AUDIO",       "    INDEX 01 00:00:00",
        "  TRACK 02 AUDIO",    "    INDEX 00 03:28:50",  "    INDEX 01 03:30:10",
        "  TRACK 03 AUDIO",    "    INDEX 01 105:10:00", "  TRACK 04 AUDIO"};
    struct Case {
        const char* track;
        const char* duration;
        int start, length;
    };
    for (const Case c :
         {Case{"01 ", "03:30", 0, 210}, Case{"02 ", "4:12", 210, 252},
          Case{"03 ", "101:05", 6310, 6065}, Case{"04 ", "-", 0, 0}, Case{"", "03:30", 0, 210}}) {
        const kvl::CueTrackTimes t = kvl::cueTrackTimes(sheet, QString::fromLatin1(c.track),
                                                        QString::fromLatin1(c.duration));
        EXPECT_EQ(t.start, c.start) << c.track;
        EXPECT_EQ(t.length, c.length) << c.track;
    }
}

TEST(OutputChoice, IndexSelectsRoleAndDevice) {
    kvl::Options options;
    kvl::AudioOutputSetup setup(options);
    // One DirectSound device, no shared or exclusive ones: four entries.
    setup.Entries = {"DirectSound: Default Device", "DirectSound: Speakers",
                     "WASAPI: Default Device", "WASAPI Exclusive: Default Device"};
    setup.DirectSoundDeviceCount = 2;
    setup.DirectSoundDevices = {1};
    setup.WasapiDeviceCount = 1;
    setup.WasapiExclusiveDeviceCount = 1;
    using Role = kvl::AudioOutputSetup::Role;
    struct Case {
        int index;
        Role role;
        int device;
    };
    for (const Case c : {Case{-1, Role::DirectSound, -1}, Case{0, Role::DirectSound, -1},
                         Case{1, Role::DirectSound, 1}, Case{2, Role::Shared, -1},
                         Case{3, Role::Exclusive, -1}, Case{4, Role::DirectSound, -1}}) {
        const auto choice = setup.choose(c.index);
        EXPECT_EQ(choice.role, c.role) << c.index;
        EXPECT_EQ(choice.device, c.device) << c.index;
    }
}

TEST_F(TransportTest, AFilePlaysWithItsLengthAndClock) {
    const QString path = file(QStringLiteral("a.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 2.0, 440));
    playlistOf({path});
    QSignalSpy started(transport, &kvl::Transport::itemStarted);
    ASSERT_TRUE(transport->start(path, false));
    EXPECT_EQ(transport->formatIndex(), 7);
    EXPECT_EQ(transport->duration(), 2);
    EXPECT_TRUE(transport->clockRunning());
    EXPECT_EQ(transport->currentFile(), path);
    EXPECT_EQ(transport->state(), kvl::Transport::State::Playing);
    ASSERT_EQ(started.size(), 1);
    const std::vector<float> heard = play(44100);
    const std::vector<float> reference = referenceDecode(path);
    EXPECT_LT(maxDifference(heard, reference, heard.size()), 1e-4f);
    // The next open releases the channel first.
    const quint32 first = transport->audioStream();
    ASSERT_TRUE(transport->start(path, false));
    EXPECT_NE(transport->audioStream(), first);
    EXPECT_EQ(audio::ChannelIsActive(first), audio::ACTIVE_STOPPED);
    EXPECT_EQ(audio::ErrorGetCode(), audio::ERROR_HANDLE);
}

TEST_F(TransportTest, SharedOutputPlaysThroughTheMixer) {
    const int shared = ctx.audioOutput().Entries.indexOf(QStringLiteral("WASAPI: Default Device"));
    ASSERT_GE(shared, 0);
    ASSERT_TRUE(ctx.audioOutput().changeDevice(shared));
    EXPECT_FALSE(ctx.audioOutput().UseDirectSound);
    EXPECT_NE(ctx.audioOutput().MixerStream.load(), 0u);
    EXPECT_EQ(ctx.audioOutput().storedDeviceIndex(), shared);
    const QString path = file(QStringLiteral("m.flac"));
    ASSERT_TRUE(kvltest::makeTone(path, 1.0, 660));
    ASSERT_TRUE(transport->start(path, false));
    const std::vector<float> heard = play(22050);
    EXPECT_LT(maxDifference(heard, referenceDecode(path), heard.size()), 1e-4f);
    // Changing the device again stops what plays on the old one.
    ASSERT_TRUE(ctx.audioOutput().changeDevice(0));
    EXPECT_EQ(transport->audioStream(), 0u);
    EXPECT_EQ(transport->state(), kvl::Transport::State::Stopped);
}

TEST_F(TransportTest, UnreadableFileIsReportedWithPathAndCode) {
    const QString bad = file(QStringLiteral("noise.mp3"));
    ASSERT_TRUE(kvltest::writeFile(bad, randomBytes(50000)));
    playlistOf({bad});
    EXPECT_FALSE(transport->start(bad, false));
    EXPECT_EQ(transport->audioStream(), 0u);
    EXPECT_EQ(transport->state(), kvl::Transport::State::Stopped);
    EXPECT_EQ(openFailures, QStringList{bad + QStringLiteral(" 41")});
}

TEST_F(TransportTest, WithSkipOnAFailedFileMovesToTheNextEntry) {
    ctx.options().setSkipFailed(true);
    const QString bad = file(QStringLiteral("noise.mp3")), good = file(QStringLiteral("good.wav"));
    ASSERT_TRUE(kvltest::writeFile(bad, randomBytes(50000)));
    ASSERT_TRUE(kvltest::makeTone(good, 1.0, 440));
    kvl::Playlist* p = playlistOf({bad, good});
    EXPECT_FALSE(transport->start(bad, false));
    // The next entry opens from the event loop, after the failing open has returned.
    EXPECT_EQ(transport->audioStream(), 0u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return transport->audioStream() != 0; }, 10000));
    EXPECT_EQ(p->currentIndex(), 1);
    EXPECT_NE(transport->audioStream(), 0u);
    EXPECT_TRUE(openFailures.isEmpty());
    EXPECT_GT(rms(play(4410)), 0.01);
}

TEST_F(TransportTest, SkippingAPlaylistOfFailuresEndsAfterOneRound) {
    ctx.options().setSkipFailed(true);
    transport->setPlayMode(kvl::PlayMode::RepeatAll);
    QStringList bad;
    for (int i = 0; i < 3; ++i) {
        bad << file(QStringLiteral("bad%1.mp3").arg(i));
        ASSERT_TRUE(kvltest::writeFile(bad.last(), randomBytes(2000 + i)));
    }
    playlistOf(bad);
    EXPECT_FALSE(transport->start(bad[0], false));
    // The round ends with a report instead of a skip.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !openFailures.isEmpty(); }, 10000));
    QTest::qWait(200);  // no further skip is queued
    EXPECT_EQ(transport->audioStream(), 0u);
    EXPECT_EQ(openFailures.size(), 1);
}

TEST_F(TransportTest, CueTrackStartsAtItsIndexAndTakesItsEntrysLength) {
    const QString audioFile = file(QStringLiteral("album.wav"));
    // One second of 300 Hz, then two of 900 Hz.
    ASSERT_EQ(
        kvltest::run(QStringLiteral("ffmpeg"),
                     {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                      "aevalsrc=if(lt(t\\,1)\\,sin(2*PI*300*t)\\,sin(2*PI*900*t)):s=44100:d=3",
                      "-ac", "2", audioFile}),
        0);
    const QString sheet = file(QStringLiteral("album.cue"));
    ASSERT_TRUE(kvltest::writeFile(
        sheet,
        "FILE \"album.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
        "  TRACK 02 AUDIO\r\n    INDEX 01 00:01:00\r\n"));
    kvl::PlaylistEntry track2;
    track2.Path = sheet;
    track2.Track = QStringLiteral("02 ");
    track2.Duration = QStringLiteral("00:02");
    // The entry is opened from elsewhere (not the playing entry): its own track and length count.
    kvl::PlaylistEntry playing = track2;
    playing.Track = QStringLiteral("01 ");
    playing.Duration = QStringLiteral("00:01");
    kvl::Playlist* p = tabs->add(QStringLiteral("P"));
    p->append(playing);
    p->setCurrentIndex(0);
    ASSERT_TRUE(transport->start(sheet, false, &track2));
    EXPECT_TRUE(transport->isCueTrack());
    EXPECT_EQ(transport->cueStart(), 1);
    EXPECT_EQ(transport->duration(), 2);
    EXPECT_EQ(transport->formatIndex(), 20);
    EXPECT_EQ(transport->currentFile(), audioFile);
    const std::vector<float> heard = play(4410);
    const std::vector<float> reference = referenceDecode(audioFile);
    EXPECT_LT(maxDifference(heard, std::vector<float>(reference.begin() + 88200, reference.end()),
                            heard.size()),
              1e-4f);
}

TEST_F(TransportTest, WithTheEngineOffEveryFileGoesToTheVideoPath) {
    kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink sync=false"),
                                         QStringLiteral("fakesink sync=false"));
    ctx.options().setUseEngine(false);
    const QString path = file(QStringLiteral("a.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 0.2, 440));
    QSignalSpy players(transport, &kvl::Transport::playerChanged);
    EXPECT_TRUE(transport->start(path, false));
    EXPECT_EQ(transport->audioStream(), 0u);
    EXPECT_NE(transport->player(), nullptr);
    EXPECT_EQ(transport->formatIndex(), 32);  // not looked up
    EXPECT_EQ(players.size(), 1);
    transport->stop();
    EXPECT_EQ(transport->player(), nullptr);
    EXPECT_EQ(players.size(), 2);
    kvl::VideoPipeline::setSinkOverrides({}, {});
}

// --- Volume and mute ---

TEST_F(TransportTest, VolumeStepsApplyToThePlayingChannel) {
    const QString path = file(QStringLiteral("v.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 1.0, 1000));
    transport->setVolumeLevel(100);
    ASSERT_TRUE(transport->start(path, false));
    const double full = rms(play(4410));
    ctx.options().setVolumeStep(10);
    QSignalSpy changes(transport, &kvl::Transport::volumeChanged);
    transport->setVolumeDirection(false);
    for (int i = 0; i < 5; ++i) transport->stepVolume();  // down five steps of 10
    EXPECT_EQ(transport->volumeLevel(), 50);
    EXPECT_EQ(transport->volumeText(), QStringLiteral("50.00%"));
    EXPECT_EQ(transport->playerVolume(), -2500);
    EXPECT_EQ(changes.size(), 5);
    EXPECT_NEAR(rms(play(4410)) / full, 0.5, 1e-3);
    // A level set directly takes no step and stays in range.
    transport->setVolumeLevel(37);
    EXPECT_EQ(transport->volumeLevel(), 37);
    transport->setVolumeLevel(500);
    EXPECT_EQ(transport->volumeLevel(), 100);
    // Mute starts a new channel silent.
    transport->setMuted(true);
    EXPECT_EQ(transport->playerVolume(), -10000);
    ASSERT_TRUE(transport->start(path, false));
    EXPECT_EQ(rms(play(4410)), 0.0);
}

TEST_F(TransportTest, UnmuteRestoresTheLevelUnchangedAndAStepEndsAMute) {
    const QString path = file(QStringLiteral("u.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 2.0, 1000));
    ASSERT_TRUE(transport->start(path, false));
    transport->setVolumeDirection(false);
    transport->stepVolume();
    const float before = channelVolume();
    QSignalSpy mutes(transport, &kvl::Transport::muteChanged);
    transport->toggleMute();
    EXPECT_FLOAT_EQ(channelVolume(), 0.0f);
    transport->toggleMute();
    EXPECT_FLOAT_EQ(channelVolume(), before);
    EXPECT_FALSE(transport->isMuted());
    // A volume step while muted is heard at once, and the mute is over.
    transport->toggleMute();
    transport->stepVolume();
    EXPECT_FALSE(transport->isMuted());
    EXPECT_GT(channelVolume(), 0.0f);
    EXPECT_EQ(mutes.size(), 4);
}

TEST_F(TransportTest, TheLevelWrittenAtExitIsReadBackAtTheNextStart) {
    const QString ini = kvl::OptionsFile::defaultPath();
    transport->setVolumeLevel(37);
    transport->setMuted(true);
    {
        kvl::IniFile file(ini);
        file.writeInteger(QStringLiteral("Positions"), QStringLiteral("Volume"), 80);
        transport->writeVolumeKeys(file);
        ASSERT_TRUE(file.flush());
    }
    const kvl::IniFile written(ini);
    EXPECT_EQ(written.readInteger(QStringLiteral("Positions"), QStringLiteral("Volume"), 0), 37);
    EXPECT_TRUE(written.readBool(QStringLiteral("Options"), QStringLiteral("Mute"), false));

    // The next start: a store read from the file, a transport made over it.
    kvl::PlayerContext nextStart;
    kvl::Options& stored = nextStart.options();
    stored.load(kvl::OptionsFile(ini), kvl::optiontable::Start);
    kvl::Transport next(nextStart);
    EXPECT_EQ(next.volumeLevel(), 37);
    EXPECT_EQ(next.volumeText(), QStringLiteral("37.00%"));
    EXPECT_TRUE(next.isMuted());
    // A store that reads the file after the transport was made (the settings window does so at
    // start-up) reaches it too; a level past the maximum is taken at the maximum.
    kvl::PlayerContext lateStart;
    kvl::Options& late = lateStart.options();
    kvl::Transport& early = lateStart.transport();
    QSignalSpy shown(&early, &kvl::Transport::volumeChanged);
    late.load(kvl::OptionsFile(ini), kvl::optiontable::Start);
    EXPECT_EQ(early.volumeLevel(), 37);
    EXPECT_EQ(shown.size(), 1);
    late.setVolume(900);
    EXPECT_EQ(early.volumeLevel(), 100);
    EXPECT_EQ(late.volume(), 100);
}

TEST_F(TransportTest, BalanceAndEqualizerReachTheChannelAndEachNewOne) {
    const QString path = file(QStringLiteral("e.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 2.0, 1000));
    transport->setBalance(5000);
    transport->setEqualizerGain(7, 15.0);
    transport->setEqualizerOn(true);
    ASSERT_TRUE(transport->start(path, false));
    float pan = 0;
    ASSERT_TRUE(audio::ChannelGetAttribute(transport->audioStream(), audio::ATTRIB_PAN, &pan));
    EXPECT_FLOAT_EQ(pan, 0.5f);
    audio::ParamEq params;
    ASSERT_TRUE(audio::FXGetParameters(transport->equalizerFx(7), &params));
    EXPECT_FLOAT_EQ(params.fCenter, 1000.0f);
    EXPECT_FLOAT_EQ(params.fGain, 15.0f);
    // Switching on twice adds no second set of bands; off removes them.
    const quint32 fx = transport->equalizerFx(7);
    transport->setEqualizerOn(true);
    EXPECT_EQ(transport->equalizerFx(7), fx);
    transport->setEqualizerOn(false);
    EXPECT_FALSE(audio::FXGetParameters(fx, &params));
}

}  // namespace

// A CUE track counts its bar and its skips from its start in the file: track 02 of a 60-second
// file starts at 10 s and lasts 40 s.
TEST_F(TransportTest, SeekBarAndSkipsStayInsideACueTrack) {
    const QString audioFile = file(QStringLiteral("album.wav"));
    ASSERT_TRUE(kvltest::makeTone(audioFile, 60, 440));
    const QString sheet = file(QStringLiteral("album.cue"));
    ASSERT_TRUE(kvltest::writeFile(
        sheet,
        "FILE \"album.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
        "  TRACK 02 AUDIO\r\n    INDEX 01 00:10:00\r\n"));
    kvl::PlaylistEntry track2;
    track2.Path = sheet;
    track2.Track = QStringLiteral("02 ");
    track2.Duration = QStringLiteral("00:40");
    kvl::Playlist* p = tabs->add(QStringLiteral("P"));
    p->append(track2);
    p->setCurrentIndex(0);
    ASSERT_TRUE(transport->start(sheet, false, &track2));
    ASSERT_EQ(transport->cueStart(), 10);
    const quint32 stream = transport->audioStream();
    auto fileSeconds = [stream] {
        return qRound(
            kvl::audio::ChannelBytes2Seconds(stream, kvl::audio::ChannelGetPosition(stream)));
    };
    transport->seekToBar(100, 200);  // the middle of the track
    EXPECT_EQ(fileSeconds(), 30);
    transport->seekBy(15, false);  // 20 s into the track, 15 more stay before its end - 15
    EXPECT_EQ(fileSeconds(), 45);
    transport->seekBy(20, false);  // 35 s in: no room for 20 more
    EXPECT_EQ(fileSeconds(), 45);
    transport->seekBy(40, true);  // back past the track's start stops at its start
    EXPECT_EQ(fileSeconds(), 10);

    // A paused channel is not moved by the bar.
    transport->togglePause();
    transport->seekToBar(150, 200);
    EXPECT_EQ(fileSeconds(), 10);
}
