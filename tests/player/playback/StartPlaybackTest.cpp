/*
 * Checks the way from a path to sound, first in pieces that need no window (format index, cue
 * times, output choice) and then through StartPlayback on the main form. The form tests fill a
 * playlist, open a file and compare what the capture device recorded with a separate decode of the
 * same file. A failed open is reported in Form39 or, with skipping on, leads to another open from
 * the event loop, so those tests have to wait for the result. options() and audioOutput() are
 * shared state, which a test sets before it opens anything.
 */
#include <QAction>
#include <QRandomGenerator>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "player/playback/StartPlayback.h"
#include "tests/player/playback/AudioPathFixture.h"

using namespace audiotest;
namespace audio = kvl::audio;

namespace {

// The seed is fixed, so every run writes the same bytes and a file that can't be opened stays that
// way. A shorter result is the beginning of a longer one.
QByteArray randomBytes(int size) {
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(99);
    for (char& c : bytes) c = static_cast<char>(generator.bounded(256));
    return bytes;
}

// "MP3" gets the same index as "mkv" and not that of "mp3": the look-up itself is case-sensitive,
// so callers must pass the lower-case form that GetFileExtension returns.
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
    // Start and length are whole seconds. Track 02 starts at its INDEX 01, not INDEX 00: 03:30:10
    // is 3 * 60 + 30 = 210, with the frames dropped. Minutes may have three digits, so 105:10
    // gives 6310 and a length of 101:05 gives 6065. A track without an index and a duration that
    // isn't a time both give 0.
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
    kvl::AudioOutputSetup setup;
    // One DirectSound device, no shared or exclusive ones: four entries.
    setup.Entries = {"DirectSound: Default Device", "DirectSound: Speakers",
                     "WASAPI: Default Device", "WASAPI Exclusive: Default Device"};
    // The counts include each group's default entry, while DirectSoundDevices lists only the real
    // devices. Indexes 0 and 1 are therefore DirectSound, 2 shared and 3 exclusive, and index 1
    // takes its device number from the list. An index outside the entries, -1 or 4 here, falls
    // back to the DirectSound default.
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

TEST_F(AudioPathTest, AFilePlaysWithItsLengthClockAndButtonImage) {
    const QString path = file(QStringLiteral("a.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 2.0, 440));
    playlistOf({path});
    ASSERT_TRUE(form->StartPlayback(path, false));
    EXPECT_EQ(form->FormatIndex, 7);
    EXPECT_EQ(form->Duration, 2);
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_EQ(form->ToolButton3->property("ImageIndex").toInt(), 2);
    const std::vector<float> heard = play(44100);
    const std::vector<float> reference = referenceDecode(path);
    // Only as many samples as were heard are compared, since the reference holds the whole file.
    EXPECT_LT(maxDifference(heard, reference, heard.size()), 1e-4f);
    // The next open releases the channel first.
    const quint32 first = form->AudioStream;
    ASSERT_TRUE(form->StartPlayback(path, false));
    EXPECT_NE(form->AudioStream, first);
    // Asking about the old handle gives "stopped", which a channel that merely ended would give
    // too. The error code read straight afterwards tells that the handle no longer exists.
    EXPECT_EQ(audio::ChannelIsActive(first), audio::ACTIVE_STOPPED);
    EXPECT_EQ(audio::ErrorGetCode(), audio::ERROR_HANDLE);
}

TEST_F(AudioPathTest, SharedOutputPlaysThroughTheMixer) {
    const int shared = kvl::audioOutput().Entries.indexOf(QStringLiteral("WASAPI: Default Device"));
    // indexOf gives -1 when the entry is missing, so the test stops here before it passes that on
    // as a device.
    ASSERT_GE(shared, 0);
    ASSERT_TRUE(kvl::audioOutput().changeDevice(shared));
    EXPECT_FALSE(kvl::audioOutput().UseDirectSound);
    EXPECT_NE(kvl::audioOutput().MixerStream.load(), 0u);
    EXPECT_EQ(kvl::audioOutput().storedDeviceIndex(), shared);
    const QString path = file(QStringLiteral("m.flac"));
    ASSERT_TRUE(kvltest::makeTone(path, 1.0, 660));
    ASSERT_TRUE(form->StartPlayback(path, false));
    const std::vector<float> heard = play(22050);
    EXPECT_LT(maxDifference(heard, referenceDecode(path), heard.size()), 1e-4f);
}

TEST_F(AudioPathTest, UnreadableFileIsReportedWithPathAndCode) {
    const QString bad = file(QStringLiteral("noise.mp3"));
    ASSERT_TRUE(kvltest::writeFile(bad, randomBytes(50000)));
    playlistOf({bad});
    EXPECT_FALSE(form->StartPlayback(bad, false));
    EXPECT_EQ(form->AudioStream, 0u);
    // The button shows image 1 after the failure, where a playing file gives it image 2.
    EXPECT_EQ(form->ToolButton3->property("ImageIndex").toInt(), 1);
    EXPECT_TRUE(Form39->isVisible());
    EXPECT_EQ(Form39->lines(), (QStringList{QStringLiteral("File:") + bad,
                                            QStringLiteral("41 can't open the file")}));
}

TEST_F(AudioPathTest, WithSkipOnAFailedFileMovesToTheNextEntry) {
    kvl::options().setSkipFailed(true);
    const QString bad = file(QStringLiteral("noise.mp3")), good = file(QStringLiteral("good.wav"));
    ASSERT_TRUE(kvltest::writeFile(bad, randomBytes(50000)));
    ASSERT_TRUE(kvltest::makeTone(good, 1.0, 440));
    kvl::Playlist* p = playlistOf({bad, good});
    // The result is about this file only: it is false even though the next entry will play.
    EXPECT_FALSE(form->StartPlayback(bad, false));
    // The next entry opens from the event loop, after the failing open has returned.
    EXPECT_EQ(form->AudioStream, 0u);
    // qWaitFor runs the event loop, and that is where the queued open takes place.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->AudioStream != 0; }, 10000));
    EXPECT_EQ(p->CurrentIndex, 1);
    EXPECT_NE(form->AudioStream, 0u);
    EXPECT_TRUE(Form39->lines().isEmpty());
    // An open channel could still be silent, so the level of the rendered sound is checked as
    // well.
    EXPECT_GT(rms(play(4410)), 0.01);
}

TEST_F(AudioPathTest, SkippingAPlaylistOfFailuresEndsAfterOneRound) {
    kvl::options().setSkipFailed(true);
    // With Repeat All the last entry leads back to the first, so the skipping would go round for
    // ever without a limit of its own.
    form->RepeatAll3->setChecked(true);
    QStringList bad;
    for (int i = 0; i < 3; ++i) {
        bad << file(QStringLiteral("bad%1.mp3").arg(i));
        ASSERT_TRUE(kvltest::writeFile(bad.last(), randomBytes(2000 + i)));
    }
    playlistOf(bad);
    EXPECT_FALSE(form->StartPlayback(bad[0], false));
    // The round ends with a report instead of a skip.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Form39->lines().isEmpty(); }, 10000));
    QTest::qWait(200);  // no further skip is queued
    EXPECT_EQ(form->AudioStream, 0u);
}

TEST_F(AudioPathTest, CueTrackStartsAtItsIndexAndTakesItsEntrysLength) {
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
    // The playlist's current entry is track 01, which would give start 0 and length 1. The
    // expected 1 and 2 can only come from the entry passed to StartPlayback.
    kvl::Playlist* p = form->createPlaylist(QStringLiteral("P"));
    p->append(playing);
    p->CurrentIndex = 0;
    ASSERT_TRUE(form->StartPlayback(sheet, false, &track2));
    EXPECT_TRUE(form->IsCueTrack);
    EXPECT_EQ(form->CueStart, 1);
    EXPECT_EQ(form->Duration, 2);
    EXPECT_EQ(form->FormatIndex, 20);
    const std::vector<float> heard = play(4410);
    const std::vector<float> reference = referenceDecode(audioFile);
    // 88200 samples are one second of two channels at 44.1 kHz, the point where the tone changes
    // to 900 Hz and track 02 begins.
    EXPECT_LT(maxDifference(heard, std::vector<float>(reference.begin() + 88200, reference.end()),
                            heard.size()),
              1e-4f);
}

TEST_F(AudioPathTest, WithTheEngineOffEveryFileGoesToTheVideoPath) {
    kvl::options().setUseEngine(false);
    const QString path = file(QStringLiteral("a.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 0.2, 440));
    // A value that a wav file would not get (it has index 7) serves as a marker: if it is still
    // there afterwards, the engine's path didn't set the format.
    form->FormatIndex = 5;
    form->StartPlayback(path, false);
    EXPECT_EQ(form->AudioStream, 0u);
    EXPECT_EQ(form->FormatIndex, 5);
}

TEST_F(AudioPathTest, FailedInitialisationLeavesTheEngineOff) {
    // The output is switched off before its capture device is taken away, and the pointer is
    // cleared because it would no longer refer to an installed device.
    kvl::audioOutput().switchOff();
    kvl::audio::installCaptureDevice(false);
    capture = nullptr;
    // No sound server runs in this process: the default device cannot be opened.
    if (kvl::audio::Init(-1, 44100, 0)) {
        kvl::audio::Free();
        GTEST_SKIP() << "a sound server answers";
    }
    EXPECT_FALSE(kvl::audioOutput().switchOn(0));
    EXPECT_FALSE(kvl::audioOutput().running());
    EXPECT_EQ(kvl::audio::GetDevice(), -1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Can't initialize device"));
    // The message is the box's text, and the engine's error code is its caption, as a number.
    EXPECT_EQ(boxes[0].caption, QString::number(kvl::audio::ERROR_DEVICE));
    EXPECT_EQ(boxes[0].flags, unsigned(kvl::MB_ICONERROR));
    // The capture device is put back so that the fixture has one again after the test.
    capture = kvl::audio::installCaptureDevice(true);
}

}  // namespace
