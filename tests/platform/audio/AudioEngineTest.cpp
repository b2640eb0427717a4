/*
 * Opens generated and hand-made files in the audio engine and compares the samples, positions and
 * error codes that come out with a reference decode or with computed figures. The fixture's tests
 * either pull a decoding channel directly or play to a capture device, whose output moves on only
 * when a test calls render, so positions can be checked to the frame. The tests of the output
 * thread near the end use the "No sound" device in real time and poll the position instead. Byte
 * positions depend on how a channel was opened: a stereo frame is 4 bytes by default and 8 with
 * SAMPLE_FLOAT.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

#include "HostileFiles.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/Decoder.h"
#include "platform/audio/LadspaEffect.h"
#include "platform/audio/OutputDevices.h"
#include "tests/platform/audio/AudioTestSupport.h"

using namespace kvl::audio;
using namespace audiotest;

namespace {

// Every test runs on the capture device: the default device of both roles records what plays.
class AudioEngineTest : public ::testing::Test {
protected:
    // The capture device has to be in place before Init, which opens the default device (-1).
    void SetUp() override {
        capture = installCaptureDevice(true);
        ASSERT_TRUE(Init(-1, 44100, 0));
    }
    // The reverse of SetUp: the separate output closes first, as its callback may pull from the
    // engine's channels, then the engine, and the capture device goes last because both play to
    // it. OutputFree also runs after tests that never opened that output.
    void TearDown() override {
        OutputFree();
        Free();
        installCaptureDevice(false);
    }
    QString file(const QString& name) { return dir.filePath(name); }

    // Deleted with its files when the fixture is destroyed, which is after TearDown, so the engine
    // has closed them by then.
    QTemporaryDir dir;
    CaptureDevice* capture = nullptr;
};

// Waits until the engine reports the end of one channel (others may end in between).
bool waitForEnd(QSignalSpy& spy, Handle handle) {
    // Looks through all recorded signals, not just the newest, because the wanted one may have
    // arrived before the call or between two others. The spy must therefore exist before playback
    // starts.
    auto seen = [&] {
        return std::any_of(spy.begin(), spy.end(), [handle](const QList<QVariant>& args) {
            return args.first().toUInt() == handle;
        });
    };
    // The five seconds count afresh after each signal, so they limit the silence between two ends
    // and not the whole wait. The wait also runs the event loop, through which signals from other
    // threads arrive.
    while (!seen()) {
        if (!spy.wait(5000)) return false;
    }
    return true;
}

// The options go to ffmpeg when the tone is written; lossless selects the tolerance and the exact
// length checks.
struct FormatCase {
    const char* name;
    QStringList options;
    bool lossless;
};

TEST_F(AudioEngineTest, DecodesEveryFormatFfmpegWritesAsItsReferenceDecodeDoes) {
    // Opus is written at 48 kHz, the rate it decodes at, and Speex as 16 kHz mono. The others keep
    // makeTone's defaults.
    const std::vector<FormatCase> cases = {
        {"tone.wav", {}, true},
        {"tone.aiff", {}, true},
        {"tone.flac", {}, true},
        {"tone.wv", {}, true},
        {"tone.tta", {}, true},
        {"tone.m4a", {"-c:a", "alac"}, true},
        {"tone.mp3", {"-c:a", "libmp3lame"}, false},
        {"tone.mp2", {}, false},
        {"tone.ogg", {"-c:a", "libvorbis"}, false},
        {"tone.opus", {"-c:a", "libopus", "-ar", "48000"}, false},
        {"tone.wma", {"-c:a", "wmav2"}, false},
        {"tone.aac", {}, false},
        {"tone.ac3", {}, false},
        {"tone.spx", {"-c:a", "libspeex", "-ar", "16000", "-ac", "1"}, false},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QString::fromLatin1(c.name));
        ASSERT_TRUE(kvltest::makeTone(path, 1.0, 1000, c.options));
        const Handle h = StreamCreateFile(path, 0, 0, STREAM_DECODE | SAMPLE_FLOAT);
        ASSERT_NE(h, 0u) << ErrorGetCode();
        const std::vector<float> ours = drain(h);
        const std::vector<float> reference = referenceDecode(path);
        ASSERT_FALSE(reference.empty());
        // One percent leaves room for the different amounts of padding that lossy decoders drop.
        // For one second of 44.1 kHz stereo, 88200 samples, that is 882.
        EXPECT_NEAR(double(ours.size()), double(reference.size()), reference.size() * 0.01);
        // Only the common length is compared, as the two may differ in size. One step of 16-bit
        // sound is 1/32768, about 3e-5, so the lossless limit of 1e-6 fails on a sample that is
        // off by a single step.
        EXPECT_LT(maxDifference(ours, reference, std::min(ours.size(), reference.size())),
                  c.lossless ? 1e-6f : 1e-3f);
        if (c.lossless) {
            EXPECT_EQ(ours.size(), reference.size());
            ChannelInfo info;
            ASSERT_TRUE(ChannelGetInfo(h, &info));
            // The length is in bytes of whole frames: 44100 frames * 2 channels * 4 bytes = 352800
            // for the one-second stereo tone. Dividing and multiplying by the channel count drops
            // a partial frame.
            EXPECT_EQ(ChannelGetLength(h), qint64(ours.size() / info.chans) * info.chans * 4);
        }
        EXPECT_EQ(ChannelIsActive(h), ACTIVE_STOPPED);
        StreamFree(h);
    }
}

TEST_F(AudioEngineTest, PlayedSamplesReachTheOutputAndTheEndIsReported) {
    const QString path = file(QStringLiteral("play.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 0.5, 440));
    const std::vector<float> reference = referenceDecode(path);
    const Handle h = StreamCreateFile(path, 0, 0, 0);
    ASSERT_NE(h, 0u);
    // Made before playback starts so that an early end is not missed.
    QSignalSpy ended(Engine::instance(), &Engine::itemEnded);
    ASSERT_TRUE(ChannelPlay(h, false));
    EXPECT_EQ(ChannelIsActive(h), ACTIVE_PLAYING);
    // Half a second is 22050 frames; the 4096 beyond it let the device ask for more after the last
    // sample, which is how the channel comes to its end. The comparison below covers the
    // reference's length only.
    capture->render(22050 + 4096);
    const std::vector<float> captured = capture->takeRecording();
    EXPECT_LT(maxDifference(captured, reference, reference.size()), 1e-6f);
    EXPECT_EQ(ChannelIsActive(h), ACTIVE_STOPPED);
    // The state is already stopped when render returns, but the signal may still be on its way
    // through the event loop, so this one is waited for.
    EXPECT_TRUE(waitForEnd(ended, h));
    // 16-bit byte positions: 22050 frames of two channels.
    EXPECT_EQ(ChannelGetPosition(h), 22050 * 4);
    EXPECT_DOUBLE_EQ(ChannelBytes2Seconds(h, ChannelGetPosition(h)), 0.5);
}

TEST_F(AudioEngineTest, SeeksLandExactlyInWavAndFlac) {
    for (const char* name : {"seek.wav", "seek.flac"}) {
        SCOPED_TRACE(name);
        const QString path = file(QString::fromLatin1(name));
        // A sweep, so that every position has its own samples.
        ASSERT_EQ(
            kvltest::run(
                QStringLiteral("ffmpeg"),
                {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                 "aevalsrc=sin(2*PI*(100+400*t)*t)|cos(2*PI*(300+100*t)*t):s=44100:d=3", path}),
            0);
        const std::vector<float> reference = referenceDecode(path);
        const Handle h = StreamCreateFile(path, 0, 0, STREAM_DECODE | SAMPLE_FLOAT);
        ASSERT_NE(h, 0u);
        // The order gives jumps forward and back and ends at the very start. Each target leaves
        // well over the 1000 frames read below before the file's three seconds are up.
        for (double seconds : {1.5, 0.25, 2.0, 0.0}) {
            // With 8 bytes a frame, 1.5 seconds is 66150 frames or 529200 bytes.
            const qint64 bytes = ChannelSeconds2Bytes(h, seconds);
            ASSERT_TRUE(ChannelSetPosition(h, bytes));
            EXPECT_EQ(ChannelGetPosition(h), bytes);
            // 2000 floats are 8000 bytes, or 1000 stereo frames.
            std::vector<float> block(2000);
            ASSERT_EQ(ChannelGetData(h, block.data(), 8000), 8000);
            // An index into interleaved samples, hence twice the frame number: 1.5 seconds gives
            // 132300. The wrong frame would show, as the sweep differs everywhere.
            const size_t at = static_cast<size_t>(seconds * 44100) * 2;
            std::vector<float> expected(reference.begin() + at, reference.begin() + at + 2000);
            EXPECT_LT(maxDifference(block, expected, 2000), 1e-6f) << seconds;
        }
        // The conversion does not check against the file's length, so ten seconds of a
        // three-second file becomes a position, and it is the seek that refuses it.
        EXPECT_FALSE(ChannelSetPosition(h, ChannelSeconds2Bytes(h, 10.0)));
        EXPECT_EQ(ErrorGetCode(), ERROR_POSITION);
        StreamFree(h);
    }
}

// Any time reaches the conversion (a stored bookmark, the remote control): one that is not a
// number or is negative has no position; one past 64 bits of bytes gives the last whole frame they
// hold, and seeking there fails as any seek past the end does, leaving the channel where it was.
TEST_F(AudioEngineTest, SecondsToBytesTakesAnyTime) {
    const QString path = file(QStringLiteral("tone.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 1.0, 440));
    const Handle h = StreamCreateFile(path, 0, 0, STREAM_DECODE | SAMPLE_FLOAT);
    ASSERT_NE(h, 0u);
    const qint64 frameBytes = 2 * 4;
    // Integer division rounds down to a frame boundary: 9223372036854775807 / 8 * 8 =
    // 9223372036854775800. At 352800 bytes a second this is reached after about 2.6e13 seconds, so
    // the 3e14 below is already past it.
    const qint64 lastFrame = std::numeric_limits<qint64>::max() / frameBytes * frameBytes;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const struct {
        double seconds;
        qint64 bytes;
    } cases[] = {
        {0.5, 22050 * frameBytes},
        {std::numeric_limits<double>::quiet_NaN(), -1},
        {-1.0, -1},
        {-kInf, -1},
        {3e14, lastFrame},
        {1e300, lastFrame},
        {std::numeric_limits<double>::max(), lastFrame},
        {kInf, lastFrame},
    };
    // Parks the channel at frame 11025, which is neither the start nor a tested time, so a failed
    // seek that moved it would be noticed.
    ASSERT_TRUE(ChannelSetPosition(h, ChannelSeconds2Bytes(h, 0.25)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        const qint64 bytes = ChannelSeconds2Bytes(h, c.seconds);
        EXPECT_EQ(bytes, c.bytes);
        // Read directly after the conversion, since the seek below sets a code of its own. A
        // successful conversion has to leave OK, even after the failure of the case before it.
        EXPECT_EQ(ErrorGetCode(), c.bytes < 0 ? ERROR_ILLPARAM : OK);
        // Skips the negative results and the valid half second, a seek to which would succeed and
        // move the channel from its parked place.
        if (bytes > 22050 * frameBytes) {
            EXPECT_FALSE(ChannelSetPosition(h, bytes));
            EXPECT_EQ(ChannelGetPosition(h), 11025 * frameBytes);
        }
    }
    StreamFree(h);
}

TEST_F(AudioEngineTest, EqualizerBandLiftsItsCentreByItsGain) {
    // A 1 kHz sine through the 1 kHz band at +15 dB; and the 16 kHz band at 44.1 kHz.
    for (int centre : {1000, 16000}) {
        SCOPED_TRACE(centre);
        const QString path = file(QStringLiteral("eq%1.wav").arg(centre));
        ASSERT_TRUE(kvltest::makeTone(path, 1.0, centre));
        // The same file is opened twice so that the untouched channel gives the level to compare
        // with, whatever the tone's own level is.
        const Handle plain = StreamCreateFile(path, 0, 0, STREAM_DECODE | SAMPLE_FLOAT);
        const Handle lifted = StreamCreateFile(path, 0, 0, STREAM_DECODE | SAMPLE_FLOAT);
        const Handle fx = ChannelSetFX(lifted, FX_PARAMEQ, 0);
        ASSERT_NE(fx, 0u);
        ParamEq p;
        // Reading the parameters first fills p with the defaults, so that only centre and gain
        // change and the bandwidth of 12 is passed back as it was.
        ASSERT_TRUE(FXGetParameters(fx, &p));
        EXPECT_FLOAT_EQ(p.fBandwidth, 12.0f);
        p.fCenter = float(centre);
        p.fGain = 15.0f;
        ASSERT_TRUE(FXSetParameters(fx, p));
        // The level is taken from sample 8820 on, which is 4410 stereo frames or a tenth of a
        // second. A gain of 15 dB is a factor of 10^(15/20), about 5.6.
        const std::vector<float> a = drain(plain), b = drain(lifted);
        // Measured after the filter has settled.
        EXPECT_NEAR(decibels(rms(b, 8820) / rms(a, 8820)), 15.0, 1.5);
        // Removing the effect ends its handle, so the next read of its parameters has to fail.
        ASSERT_TRUE(ChannelRemoveFX(lifted, fx));
        EXPECT_FALSE(FXGetParameters(fx, &p));
        StreamFree(plain);
        StreamFree(lifted);
    }
}

TEST_F(AudioEngineTest, VolumeAndBalanceScaleTheChannels) {
    const QString path = file(QStringLiteral("vol.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 0.5, 1000));
    const std::vector<float> reference = referenceDecode(path);
    struct Case {
        float volume, pan, left, right;
    };
    // Balance only lowers the side it moves away from: at 0.5 the left is scaled by 1 - 0.5 and
    // the right stays at 1; at -1 the right is silent. Volume scales both sides.
    for (const Case c : {Case{0.5f, 0.0f, 0.5f, 0.5f}, Case{1.0f, 0.5f, 0.5f, 1.0f},
                         Case{1.0f, -1.0f, 1.0f, 0.0f}, Case{0.0f, 0.0f, 0.0f, 0.0f}}) {
        const Handle h = StreamCreateFile(path, 0, 0, STREAM_DECODE | SAMPLE_FLOAT);
        ASSERT_TRUE(ChannelSetAttribute(h, ATTRIB_VOL, c.volume));
        ASSERT_TRUE(ChannelSetAttribute(h, ATTRIB_PAN, c.pan));
        const std::vector<float> out = drain(h);
        // Each side is measured by itself, every second sample from 0 for the left and from 1 for
        // the right, against the same side of the reference.
        EXPECT_NEAR(rms(out, 0, 2, 0), c.left * rms(reference, 0, 2, 0), 1e-4);
        EXPECT_NEAR(rms(out, 0, 2, 1), c.right * rms(reference, 0, 2, 1), 1e-4);
        StreamFree(h);
    }
}

TEST_F(AudioEngineTest, MixerSumsItsSourcesAndMarksADrySourceEnded) {
    const QString shortTone = file(QStringLiteral("a.wav")),
                  longTone = file(QStringLiteral("b.flac"));
    ASSERT_TRUE(kvltest::makeTone(shortTone, 0.2, 500, {}, 22050, 1));  // converted by the mixer
    ASSERT_TRUE(kvltest::makeTone(longTone, 1.0, 700));
    // The mixer and its sources are decoding channels: none plays by itself, and samples move only
    // when the output's callback asks the mixer for them.
    const Handle mixer = MixerStreamCreate(44100, 2, STREAM_DECODE | SAMPLE_FLOAT);
    const Handle a = StreamCreateFile(shortTone, 0, 0, STREAM_DECODE | SAMPLE_FLOAT);
    const Handle b = StreamCreateFile(longTone, 0, 0, STREAM_DECODE | SAMPLE_FLOAT);
    ASSERT_TRUE(MixerStreamAddChannel(mixer, a, MIXER_CHAN_DOWNMIX));
    ASSERT_TRUE(MixerStreamAddChannel(mixer, b, MIXER_CHAN_DOWNMIX));
    QSignalSpy ended(Engine::instance(), &Engine::itemEnded);
    // The WASAPI-style output pulls the mixer through its callback.
    auto proc = [](void* buffer, int length, void* user) {
        // An error comes back as a negative count; the output is told of zero bytes instead.
        const int got = ChannelGetData(*static_cast<Handle*>(user), buffer, length);
        return got < 0 ? 0 : got;
    };
    // The callback receives the address of this local, so it has to live for as long as the output
    // pulls, which is until OutputStop below.
    Handle mixerHandle = mixer;
    ASSERT_TRUE(
        OutputInit(-1, 0, 0, OUTPUT_AUTOFORMAT | OUTPUT_BUFFER, 0.4f, 0.05f, proc, &mixerHandle));
    OutputInfo info;
    ASSERT_TRUE(OutputGetInfo(&info));
    EXPECT_EQ(info.freq, 44100);
    ASSERT_TRUE(OutputStart());
    EXPECT_TRUE(OutputIsStarted());
    // Renders 22050 frames. The short source lasts 0.2 seconds, 8820 frames at the mixer's rate,
    // and so ends within them, while the long one goes on.
    capture->render(44100 / 2);
    const std::vector<float> mixed = capture->takeRecording();
    const std::vector<float> bOnly = referenceDecode(longTone);
    // After the short source ends the mix is the long one alone.
    EXPECT_LT(maxDifference(std::vector<float>(mixed.begin() + 2 * 12000, mixed.end()),
                            std::vector<float>(bOnly.begin() + 2 * 12000, bOnly.end()), 2 * 10000),
              1e-6f);
    // The first 8000 frames lie inside the short tone, so both sources sound there. Two unrelated
    // tones of equal level have about 1.41 times the level of one; 1.1 is enough to show that the
    // first was mixed in.
    EXPECT_GT(rms(std::vector<float>(mixed.begin(), mixed.begin() + 2 * 8000)),
              rms(std::vector<float>(bOnly.begin(), bOnly.begin() + 2 * 8000)) * 1.1);
    EXPECT_EQ(ChannelIsActive(a), ACTIVE_STOPPED);
    EXPECT_EQ(ChannelIsActive(b), ACTIVE_PLAYING);
    // The short source is never played directly, so its end can only be reported from within the
    // mixer.
    EXPECT_TRUE(waitForEnd(ended, a));
    ASSERT_TRUE(OutputStop(false));
    EXPECT_FALSE(OutputIsStarted());
    // The source is freed while it is still in the mixer, after the output has stopped pulling.
    EXPECT_TRUE(StreamFree(b));
    EXPECT_TRUE(StreamFree(mixer));
}

TEST_F(AudioEngineTest, FilesThatCannotBeReadFailWithTheirCode) {
    QByteArray noise(64 * 1024, '\0');
    // A fixed seed gives the same noise on each run, so the result does not change from one run to
    // the next.
    QRandomGenerator generator(1234);
    for (char& c : noise) c = static_cast<char>(generator.bounded(256));
    const QString random = file(QStringLiteral("random.mp3"));
    ASSERT_TRUE(kvltest::writeFile(random, noise));
    // The name promises MP3, but the content decides: the file opens and no format is found in it.
    // A missing file gets the other code, ERROR_FILEOPEN.
    EXPECT_EQ(StreamCreateFile(random, 0, 0, 0), 0u);
    EXPECT_EQ(ErrorGetCode(), ERROR_FILEFORM);
    EXPECT_EQ(StreamCreateFile(file(QStringLiteral("missing.flac")), 0, 0, 0), 0u);
    EXPECT_EQ(ErrorGetCode(), ERROR_FILEOPEN);
    // OptimFROG has no decoder here: it fails like any unreadable file.
    ASSERT_TRUE(
        kvltest::writeFile(file(QStringLiteral("x.ofr")), QByteArray("OFR ") + noise.left(1000)));
    EXPECT_EQ(StreamCreateFile(file(QStringLiteral("x.ofr")), 0, 0, 0), 0u);
    // A number that no create call returned.
    EXPECT_FALSE(ChannelPlay(12345678, false));
    EXPECT_EQ(ErrorGetCode(), ERROR_HANDLE);
}

// Names that promise a file of sound and are something else fail at once, and a manifest fetches
// nothing it names; a link to a real file plays as the file does.
TEST_F(AudioEngineTest, OnlyRegularFilesOpenAndALocalFileOpensNothingElse) {
    kvltest::HostileFiles hostile(dir.path());
    const struct {
        kvltest::HostileFiles::Kind kind;
        const char* name;
        int error;
    } cases[] = {
        {kvltest::HostileFiles::Kind::Fifo, "fifo.mp3", ERROR_FILEOPEN},
        {kvltest::HostileFiles::Kind::Fifo, "fifo.mid", ERROR_FILEOPEN},
        {kvltest::HostileFiles::Kind::ZeroLink, "zero.mp3", ERROR_FILEOPEN},
        {kvltest::HostileFiles::Kind::ZeroLink, "zero.mid", ERROR_FILEOPEN},
        {kvltest::HostileFiles::Kind::Manifest, "manifest.mp3", ERROR_FILEFORM},
        {kvltest::HostileFiles::Kind::Manifest, "manifest.flac", ERROR_FILEFORM},
    };
    // All files are made before the watchdog is, since it is given the list of FIFOs when it is
    // constructed.
    for (const auto& c : cases) hostile.make(c.kind, QString::fromLatin1(c.name));
    // Opening a FIFO for reading normally blocks until a writer comes. The watchdog has to be
    // running before the first open below, and its firing after three seconds means that an open
    // did wait.
    kvltest::FifoWatchdog watchdog(hostile.fifos(), 3000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StreamCreateFile(file(QString::fromLatin1(c.name)), 0, 0, STREAM_DECODE), 0u);
        EXPECT_EQ(ErrorGetCode(), c.error);
    }
    EXPECT_FALSE(watchdog.fired()) << "an open waited on a FIFO";
    // Zero requests show that the manifests were turned down without fetching the addresses in
    // them.
    EXPECT_EQ(hostile.serverRequests(), 0);

    const QString real = file(QStringLiteral("real.wav"));
    ASSERT_TRUE(kvltest::makeTone(real, 0.5, 440));
    // The link is called mp3 but leads to WAV data, so this also shows that the name does not
    // choose the decoder. Without SAMPLE_FLOAT a stereo frame counts 4 bytes.
    const QString linked = file(QStringLiteral("linked.mp3"));
    ASSERT_TRUE(QFile::link(real, linked));
    const Handle h = StreamCreateFile(linked, 0, 0, STREAM_DECODE);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(ChannelGetLength(h), 22050 * 4);
    StreamFree(h);
}

TEST_F(AudioEngineTest, PauseHoldsThePositionAndStopSilencesTheChannel) {
    const QString path = file(QStringLiteral("pause.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 1.0, 440));
    const Handle h = StreamCreateFile(path, 0, 0, SAMPLE_FLOAT);
    ASSERT_TRUE(ChannelPlay(h, false));
    capture->render(1000);
    ASSERT_TRUE(ChannelPause(h));
    EXPECT_EQ(ChannelIsActive(h), ACTIVE_PAUSED);
    // The device keeps running while the channel is paused: these 1000 frames are recorded but do
    // not move the position, which stays at 8000 bytes.
    capture->render(1000);
    EXPECT_EQ(ChannelGetPosition(h), 1000 * 8);
    const std::vector<float> rec = capture->takeRecording();
    // Skips the 2000 samples (1000 stereo frames) played before the pause. The rest must be
    // exactly zero, so no fade may run on past it.
    EXPECT_EQ(rms(std::vector<float>(rec.begin() + 2000, rec.end())), 0.0);
    ASSERT_TRUE(ChannelPlay(h, false));
    capture->render(1000);
    EXPECT_EQ(ChannelGetPosition(h), 2000 * 8);
    // The second argument restarts from the beginning; with false, as above, playback resumes
    // where it was paused.
    ASSERT_TRUE(ChannelPlay(h, true));
    EXPECT_EQ(ChannelGetPosition(h), 0);
}

TEST_F(AudioEngineTest, MidiFilesPlayThroughTheSoundFont) {
    if (soundFontPath().isEmpty()) GTEST_SKIP() << "no General MIDI sound font";
    // One track, 96 ticks per quarter note: a middle C held for two quarters at 120 bpm.
    const QByteArray track = QByteArray::fromHex(
        "00903C64"
        "8140803C00"
        "00FF2F00");
    // The header ends with the track chunk's name, so the four length bytes, highest first, and
    // then the track itself must follow in this order.
    QByteArray midi = QByteArray::fromHex("4D546864000000060000000100604D54726B");
    const quint32 size = static_cast<quint32>(track.size());
    midi.append(char(size >> 24))
        .append(char(size >> 16))
        .append(char(size >> 8))
        .append(char(size));
    midi.append(track);
    const QString path = file(QStringLiteral("c.mid"));
    ASSERT_TRUE(kvltest::writeFile(path, midi));
    const Handle h = StreamCreateFile(path, 0, 0, STREAM_DECODE | SAMPLE_FLOAT);
    ASSERT_NE(h, 0u) << ErrorGetCode();
    // The note lasts 2 * 96 = 192 ticks. The file sets no tempo, so the MIDI default of 120 beats
    // a minute holds and a quarter takes half a second, which gives one second in all.
    const double seconds = ChannelBytes2Seconds(h, ChannelGetLength(h));
    EXPECT_NEAR(seconds, 1.0, 0.05);
    const std::vector<float> out = drain(h);
    EXPECT_GT(rms(out), 0.001);
    // More than 88200 samples means more than one full second of 44.1 kHz stereo.
    EXPECT_GT(out.size(), size_t(44100 * 2));
}

TEST_F(AudioEngineTest, LadspaEffectRunsOnTheChannelWithItsParameters) {
    const QString amp = QStringLiteral("/usr/lib/ladspa/amp.so");
    if (!QFileInfo::exists(amp)) GTEST_SKIP() << "ladspa-sdk not installed";
    const QString path = file(QStringLiteral("amp.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 0.5, 1000));
    const Handle h = StreamCreateFile(path, 0, 0, STREAM_DECODE | SAMPLE_FLOAT);
    std::shared_ptr<LadspaEffect> effect;
    // The channel runs the effect that is handed back here, so the parameter set below acts on the
    // sound that drain then reads.
    ASSERT_NE(ChannelSetLadspaEffect(h, amp, 0, &effect), 0u);
    ASSERT_TRUE(effect->hasEditor());
    ASSERT_FALSE(effect->parameters().empty());
    effect->setParameter(0, 0.25f);
    EXPECT_FLOAT_EQ(effect->parameters()[0].value, 0.25f);
    const std::vector<float> out = drain(h);
    // With its gain at 0.25 the output has a quarter of the level of the reference decode.
    EXPECT_NEAR(rms(out) / rms(referenceDecode(path)), 0.25, 1e-3);
    EXPECT_EQ(ChannelSetLadspaEffect(h, file(QStringLiteral("none.so")), 0), 0u);
    // An effect file that others may change is never loaded; a private copy of it is.
    const QString copy = file(QStringLiteral("amp.so"));
    ASSERT_TRUE(QFile::copy(amp, copy));
    const auto owner = QFile::ReadOwner | QFile::WriteOwner;
    // The same copy at the same path is tried twice with only the permissions changed, so the
    // first refusal can have no other cause.
    ASSERT_TRUE(QFile::setPermissions(copy, owner | QFile::WriteOther));
    EXPECT_EQ(ChannelSetLadspaEffect(h, copy, 0), 0u);
    ASSERT_TRUE(QFile::setPermissions(copy, owner));
    EXPECT_NE(ChannelSetLadspaEffect(h, copy, 0), 0u);
}

// A decoder whose seeks wait until the test lets them go, as a slow disk or a far server would.
class SlowSeekDecoder final : public Decoder {
public:
    // Shared by the test and the decoder; the mutex guards all three flags. The seek sets entered
    // when it arrives and finished when it is done, and the test sets open to let it go.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false, open = false, finished = false;
    };
    // Takes over the real decoder but only borrows the gate, which the test has to keep alive for
    // as long as the channel exists.
    SlowSeekDecoder(std::unique_ptr<Decoder> inner, Gate* gate)
        : inner_(std::move(inner)), gate_(gate) {}
    int read(float* out, int frames) override { return inner_->read(out, frames); }
    bool seek(qint64 frame) override {
        // The lock is given up only inside wait_for, so the test can read the flags while the seek
        // waits. After ten seconds without open the seek goes ahead all the same, and finished is
        // then set under the lock.
        std::unique_lock lock(gate_->mutex);
        gate_->entered = true;
        gate_->changed.notify_all();
        // Waits for the test, but never for ever: a test that fails must still end.
        gate_->changed.wait_for(lock, std::chrono::seconds(10), [this] { return gate_->open; });
        const bool ok = inner_->seek(frame);
        gate_->finished = true;
        return ok;
    }
    qint64 lengthFrames() const override { return inner_->lengthFrames(); }
    int rate() const override { return inner_->rate(); }
    int channels() const override { return inner_->channels(); }
    QString codec() const override { return inner_->codec(); }

private:
    std::unique_ptr<Decoder> inner_;
    Gate* gate_;
};

TEST_F(AudioEngineTest, ASlowSeekHoldsUpNoOtherChannelAndLandsWhereAsked) {
    const QString sweep = file(QStringLiteral("sweep.wav")), tone = file(QStringLiteral("t.wav"));
    ASSERT_EQ(kvltest::run(QStringLiteral("ffmpeg"),
                           {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                            "aevalsrc=0.4*sin(2*PI*(100+400*t)*t)|0.4*cos(2*PI*(300+100*t)*t):"
                            "s=44100:d=3",
                            sweep}),
              0);
    ASSERT_TRUE(kvltest::makeTone(tone, 3.0, 700));
    const std::vector<float> sweepRef = referenceDecode(sweep), toneRef = referenceDecode(tone);
    SlowSeekDecoder::Gate gate;
    // The wrapper applies to streams created while it is set. It is cleared right after the first
    // one, so the second channel has a plain decoder whose seeks do not wait.
    setDecoderWrapperForTests([&gate](std::unique_ptr<Decoder> d) -> std::unique_ptr<Decoder> {
        return std::make_unique<SlowSeekDecoder>(std::move(d), &gate);
    });
    const Handle slow = StreamCreateFile(sweep, 0, 0, SAMPLE_FLOAT);
    setDecoderWrapperForTests({});
    const Handle other = StreamCreateFile(tone, 0, 0, SAMPLE_FLOAT);
    ASSERT_NE(slow, 0u);
    ASSERT_NE(other, 0u);
    ASSERT_TRUE(ChannelPlay(slow, false));
    ASSERT_TRUE(ChannelPlay(other, false));
    // Both channels advance by 4096 frames, and that recording is thrown away so that the next one
    // starts at a known frame.
    capture->render(4096);
    capture->takeRecording();
    // While the seek waits, the slow channel is muted, so the output is the other one alone.
    ASSERT_TRUE(ChannelSetAttribute(slow, ATTRIB_VOL, 0.0f));
    // The seek blocks its caller, so it runs on a thread of its own while this one keeps the
    // output going.
    std::atomic<bool> seeked = false;
    std::thread seeker([&] { seeked = ChannelSetPosition(slow, ChannelSeconds2Bytes(slow, 2.0)); });
    {
        std::unique_lock lock(gate.mutex);
        ASSERT_TRUE(
            gate.changed.wait_for(lock, std::chrono::seconds(10), [&] { return gate.entered; }));
    }
    // If the output needed something the seek holds, this call could only return once the gate's
    // ten seconds had run out, and finished would then be true.
    capture->render(8192);
    bool finishedMeanwhile;
    {
        // The flag is read before the gate opens and under the same lock; read afterwards, it
        // could be true only because the seek had just been let go.
        std::lock_guard lock(gate.mutex);
        finishedMeanwhile = gate.finished;
        gate.open = true;
    }
    gate.changed.notify_all();
    seeker.join();
    EXPECT_FALSE(finishedMeanwhile) << "the output waited for the seek";
    const std::vector<float> during = capture->takeRecording();
    // The other channel had played 4096 frames before this recording, so its 8192 frames are
    // compared from there, at two samples a frame.
    const std::vector<float> expected(toneRef.begin() + 2 * 4096,
                                      toneRef.begin() + 2 * (4096 + 8192));
    EXPECT_LT(maxDifference(during, expected, expected.size()), 1e-6f);
    EXPECT_EQ(ChannelGetPosition(other), (4096 + 8192) * 8);

    // The seek landed: the slow channel goes on from two seconds exactly.
    ASSERT_TRUE(seeked);
    // Two seconds are 88200 frames of 8 bytes. Nothing has been rendered since the seek landed, so
    // the position is the target itself.
    EXPECT_EQ(ChannelGetPosition(slow), 88200 * 8);
    ASSERT_TRUE(ChannelSetAttribute(slow, ATTRIB_VOL, 1.0f));
    capture->render(4096);
    const std::vector<float> after = capture->takeRecording();
    std::vector<float> sum(2 * 4096);
    // Each channel continues from its own frame: the sweep from 88200, where the seek put it, and
    // the tone from 4096 + 8192 = 12288. The limit below is wider than before because two sources
    // are added.
    for (size_t i = 0; i < sum.size(); ++i)
        sum[i] = sweepRef[2 * 88200 + i] + toneRef[2 * (4096 + 8192) + i];
    EXPECT_LT(maxDifference(after, sum, sum.size()), 1e-5f);
    EXPECT_EQ(ChannelGetPosition(slow), (88200 + 4096) * 8);
    StreamFree(slow);
    StreamFree(other);
}

}  // namespace

namespace {

// The threads of this process named `name` (their /proc comm) and how often they have been switched
// in: each wake of a sleeping thread is one switch.
struct ThreadWakes {
    // The switches are totals since each thread began, so only the difference between two readings
    // says anything.
    int threads = 0;
    qint64 switches = 0;
};
ThreadWakes wakesOf(const QByteArray& name) {
    ThreadWakes w;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A thread can end after the folder was listed; its files then fail to open and it is
        // passed over. The kernel puts a line break behind the name, hence the trimming.
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name) continue;
        ++w.threads;
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly)) continue;
        // Both counters are added up, so a switch counts whether the thread went to sleep or was
        // pushed off the processor.
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:") ||
                line.startsWith("nonvoluntary_ctxt_switches:"))
                w.switches += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
    }
    return w;
}

// A channel's feeder sleeps until the output has taken half of its ring (about a sixth of a second
// of a 44.1 kHz file): a few wakes a second of playback, where a feeder on a 20 ms tick would wake
// fifty times. Played through the "No sound" device, at real time.
TEST(AudioEngineOutputThread, AFeederWakesWhenItsRingHasRoomNotOnATick) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 4.0, 440));
    // Device 0 plays in real time, unlike the capture device, so the counts below relate to real
    // seconds.
    ASSERT_TRUE(Init(0, 44100, 0));
    const Handle h = StreamCreateFile(path, 0, 0, 0);
    ASSERT_TRUE(ChannelPlay(h, false));
    // Polls the position while the event loop runs and gives up after ten seconds.
    auto playedPast = [h](double seconds) {
        return QTest::qWaitFor(
            [&] { return ChannelBytes2Seconds(h, ChannelGetPosition(h)) > seconds; }, 10000);
    };
    // The first half second is left out, because the feeder fills its empty ring at the start.
    ASSERT_TRUE(playedPast(0.5));
    const ThreadWakes before = wakesOf("kvl-feeder");
    ASSERT_TRUE(playedPast(2.5));
    const ThreadWakes after = wakesOf("kvl-feeder");
    Free();
    // Exactly one feeder must be found. With a wrong thread name both readings would be zero and
    // the limit below would hold without testing anything.
    EXPECT_EQ(before.threads, 1);
    // Half a ring every sixth of a second makes about 12 wakes in two seconds, and a 20 ms tick
    // would make 100. The limit of 40 lies between them, with room for switches the system adds.
    EXPECT_LT(after.switches - before.switches, 40) << "in two seconds of playback";
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's allocator calls these on every allocation of every thread.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            size_t),
                                                         void (*freeHook)(const volatile void*));

namespace {

// Both are atomic because the allocation hook runs on whichever thread allocates. The flag limits
// counting to the part of the test where playback has settled.
std::atomic<bool> gCountAllocations = false;
std::atomic<int> gOutputThreadAllocations = 0;

// Runs inside the allocator, so it must not allocate anything itself. Allocations of other
// threads, such as the test's own, are not counted.
void countAllocation(const volatile void*, size_t) {
    if (gCountAllocations && kvl::audio::onOutputThread()) ++gOutputThreadAllocations;
}
// Frees are not counted; the function only fills the second place in the hook pair.
void ignoreFree(const volatile void*) {}

// The real output thread of the "No sound" device, which plays at real time.
TEST(AudioEngineOutputThread, PlaysAndSeeksWithoutAllocatingPerBlock) {
    // Static, so that repeated runs in one process install the hooks once. They are not taken out
    // again, which is why counting has a switch of its own.
    static const bool hooked =
        __sanitizer_install_malloc_and_free_hooks(countAllocation, ignoreFree);
    ASSERT_TRUE(hooked);
    QTemporaryDir dir;
    const QString stereo = dir.filePath(QStringLiteral("s.wav")),
                  mono = dir.filePath(QStringLiteral("m.flac"));
    ASSERT_TRUE(kvltest::makeTone(stereo, 3.0, 1000));
    ASSERT_TRUE(kvltest::makeTone(mono, 3.0, 440, {}, 22050, 1));  // converted on its way out
    ASSERT_TRUE(Init(0, 44100, 0));
    const Handle a = StreamCreateFile(stereo, 0, 0, SAMPLE_FLOAT);
    const Handle b = StreamCreateFile(mono, 0, 0, 0);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    // Centres run from 80 Hz to 80 + 900 * 17 = 15380 Hz, below half of the 44.1 kHz rate, and the
    // gains alternate in sign, so each of the 18 filters has work to do.
    for (int band = 0; band < 18; ++band) {
        const Handle fx = ChannelSetFX(a, FX_PARAMEQ, 0);
        ParamEq p;
        FXGetParameters(fx, &p);
        p.fCenter = 80.0f + 900.0f * band;
        p.fGain = band % 2 ? 4.0f : -4.0f;
        ASSERT_TRUE(FXSetParameters(fx, p));
    }
    ChannelSetAttribute(a, ATTRIB_PAN, 0.3f);
    ChannelSetAttribute(b, ATTRIB_VOL, 0.5f);
    ASSERT_TRUE(ChannelPlay(a, false));
    ASSERT_TRUE(ChannelPlay(b, false));
    auto playedPast = [](Handle h, double seconds) {
        return QTest::qWaitFor(
            [&] { return ChannelBytes2Seconds(h, ChannelGetPosition(h)) > seconds; }, 10000);
    };
    // The converter sizes its buffers in its first blocks; from then on nothing is allocated.
    ASSERT_TRUE(playedPast(a, 0.2));
    gCountAllocations = true;
    ASSERT_TRUE(playedPast(a, 0.6));
    // The seek falls inside the counted stretch, so the output thread's handling of it is covered
    // as well. It lands at two seconds of three, which leaves room to play past 2.4 before the
    // file ends.
    ASSERT_TRUE(ChannelSetPosition(a, ChannelSeconds2Bytes(a, 2.0)));
    ASSERT_TRUE(playedPast(a, 2.4));
    // Counting stops before the channels are freed and the engine is closed.
    gCountAllocations = false;
    EXPECT_EQ(gOutputThreadAllocations, 0);
    // The first channel has played about a second in all, its seek aside. The converted mono
    // channel must have kept moving too, or its part in the zero count would mean nothing.
    EXPECT_GT(ChannelBytes2Seconds(b, ChannelGetPosition(b)), 0.6);
    StreamFree(a);
    StreamFree(b);
    Free();
}

}  // namespace
#endif
