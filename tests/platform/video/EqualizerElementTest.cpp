// One equalizer for both engines: the same setting measured through the audio engine's effects
// and through the video engine's pipeline, on tones made with ffmpeg.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/audio/AudioEngine.h"
#include "platform/video/VideoPipeline.h"
#include "tests/platform/audio/AudioTestSupport.h"

namespace audio = kvl::audio;
using Gains = std::array<double, 18>;

namespace {

constexpr int kRate = 44100;
// The filters settle within this many frames; levels are measured after it.
constexpr size_t kSettle = 4410;

class EqualizerEnginesTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio::installCaptureDevice(true);
        ASSERT_TRUE(audio::Init(-1, kRate, 0));
    }
    void TearDown() override {
        audio::Free();
        audio::installCaptureDevice(false);
        kvl::VideoPipeline::setSinkOverrides({}, {});
    }
    QString file(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

// Interleaved stereo floats as the audio engine gives them with the 18 bands set.
std::vector<float> throughAudioEngine(const QString& path, const Gains& gains) {
    const audio::Handle h =
        audio::StreamCreateFile(path, 0, 0, audio::STREAM_DECODE | audio::SAMPLE_FLOAT);
    if (h == 0) return {};
    for (size_t b = 0; b < gains.size(); ++b) {
        const audio::Handle fx = audio::ChannelSetFX(h, audio::FX_PARAMEQ, 0);
        audio::ParamEq p;
        audio::FXGetParameters(fx, &p);
        p.fCenter = static_cast<float>(kvl::kEqualizerBands[b]);
        p.fGain = static_cast<float>(gains[b]);
        audio::FXSetParameters(fx, p);
    }
    std::vector<float> out = audiotest::drain(h);
    audio::StreamFree(h);
    return out;
}

// Interleaved stereo floats as the pipeline hands them to its audio sink, played to the end.
std::vector<float> throughPipeline(const QString& path, const Gains& gains) {
    kvl::VideoPipeline::setSinkOverrides(
        QStringLiteral("fakesink sync=false"),
        QStringLiteral("appsink name=tap sync=false wait-on-eos=false "
                       "caps=audio/x-raw,format=F32LE,channels=2"));
    kvl::VideoPipeline p;
    QSignalSpy ended(&p, &kvl::VideoPipeline::ended);
    kvl::VideoPipeline::Options options;
    options.equalizerGains = gains;
    if (!p.open(path, options)) return {};
    if (!ended.wait(30000)) return {};
    GstElement* tap = p.element(QStringLiteral("tap"));
    if (!tap) return {};
    std::vector<float> out;
    while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(tap), 0)) {
        GstMapInfo map;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const float* f = reinterpret_cast<const float*>(map.data);
            out.insert(out.end(), f, f + map.size / sizeof(float));
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    gst_object_unref(tap);
    return out;
}

// The level of one frequency in the left channel (Goertzel), after the filters settled.
double levelAt(const std::vector<float>& s, double frequency) {
    const double w = 2.0 * std::numbers::pi * frequency / kRate;
    double re = 0, im = 0;
    size_t n = 0;
    for (size_t i = kSettle; 2 * i < s.size(); ++i, ++n) {
        re += s[2 * i] * std::cos(w * static_cast<double>(i));
        im += s[2 * i] * std::sin(w * static_cast<double>(i));
    }
    return n ? 2.0 * std::hypot(re, im) / static_cast<double>(n) : 0.0;
}

}  // namespace

TEST_F(EqualizerEnginesTest, AFifteenDecibelBandMeasuresFifteenThroughBothEngines) {
    // The band of 1 kHz, and the 16 kHz band, which sits high at 44.1 kHz.
    for (size_t band : {size_t{7}, size_t{17}}) {
        const int centre = kvl::kEqualizerBands[band];
        SCOPED_TRACE(centre);
        const QString path = file(QStringLiteral("tone%1.wav").arg(centre));
        ASSERT_TRUE(kvltest::makeTone(path, 2.0, centre));
        Gains gains{};
        gains[band] = 15.0;
        const std::vector<float> plain = throughAudioEngine(path, Gains{});
        const std::vector<float> engine = throughAudioEngine(path, gains);
        const std::vector<float> pipeline = throughPipeline(path, gains);
        ASSERT_GT(pipeline.size(), plain.size() / 2);
        const double reference = audiotest::rms(plain, 2 * kSettle);
        EXPECT_NEAR(audiotest::decibels(audiotest::rms(engine, 2 * kSettle) / reference), 15.0,
                    1.5);
        EXPECT_NEAR(audiotest::decibels(audiotest::rms(pipeline, 2 * kSettle) / reference), 15.0,
                    1.5);
    }
}

TEST_F(EqualizerEnginesTest, BothEnginesGiveTheSameGainAtEveryFrequency) {
    // Tones between and on the band centres, through one uneven setting.
    constexpr std::array<double, 7> kTones = {100, 290, 800, 1800, 4500, 9000, 15000};
    QString expression;
    for (double f : kTones) {
        if (!expression.isEmpty()) expression += QLatin1Char('+');
        expression += QStringLiteral("0.1*sin(2*PI*%1*t)").arg(f);
    }
    const QString path = file(QStringLiteral("tones.wav"));
    ASSERT_EQ(kvltest::run(QStringLiteral("ffmpeg"),
                           {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                            QStringLiteral("aevalsrc=%1|%1:s=%2:d=2").arg(expression).arg(kRate),
                            "-c:a", "pcm_f32le", path}),
              0);
    const Gains gains = {6, -4, 0, 9, 0, -8, 3, 12, -12, 0, 5, -6, 0, 10, -3, 0, 7, -10};
    const std::vector<float> plain = throughAudioEngine(path, Gains{});
    const std::vector<float> engine = throughAudioEngine(path, gains);
    const std::vector<float> pipeline = throughPipeline(path, gains);
    ASSERT_GT(pipeline.size(), plain.size() / 2);
    double largest = 0;
    for (double f : kTones) {
        SCOPED_TRACE(f);
        const double reference = levelAt(plain, f);
        const double byEngine = audiotest::decibels(levelAt(engine, f) / reference);
        const double byPipeline = audiotest::decibels(levelAt(pipeline, f) / reference);
        EXPECT_NEAR(byPipeline, byEngine, 0.05);
        largest = std::max(largest, std::abs(byEngine));
    }
    EXPECT_GT(largest, 6.0);  // the setting did shape the sound
}

TEST_F(EqualizerEnginesTest, APipelineWithEveryBandAtZeroDecibelsChangesNothing) {
    const QString path = file(QStringLiteral("flat.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 1.0, 1000));
    const std::vector<float> plain = throughAudioEngine(path, Gains{});
    const std::vector<float> pipeline = throughPipeline(path, Gains{});
    ASSERT_EQ(pipeline.size(), plain.size());
    EXPECT_EQ(pipeline, plain);
}

TEST_F(EqualizerEnginesTest, GainsSetWhilePlayingReachTheSoundAndComeOffAgain) {
    const QString path = file(QStringLiteral("long.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 20.0, 1000));
    // The sink holds two buffers and waits: the pipeline runs only as fast as it is read.
    kvl::VideoPipeline::setSinkOverrides(
        QStringLiteral("fakesink sync=false"),
        QStringLiteral("appsink name=tap sync=false max-buffers=2 "
                       "caps=audio/x-raw,format=F32LE,channels=2"));
    kvl::VideoPipeline p;
    QSignalSpy opened(&p, &kvl::VideoPipeline::opened);
    ASSERT_TRUE(p.open(path, {}));
    ASSERT_TRUE(opened.count() > 0 || opened.wait(20000));
    GstElement* tap = p.element(QStringLiteral("tap"));
    ASSERT_NE(tap, nullptr);
    // The level of the buffers that follow the ones already on their way to the sink (a queue
    // of up to a second sits between the equalizer and the sink).
    auto level = [&] {
        std::vector<float> s;
        for (int i = 0; i < 80; ++i) {
            GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(tap), 5 * GST_SECOND);
            if (!sample) break;
            GstBuffer* buffer = gst_sample_get_buffer(sample);
            GstMapInfo map;
            if (i >= 60 && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                const float* f = reinterpret_cast<const float*>(map.data);
                s.insert(s.end(), f, f + map.size / sizeof(float));
                gst_buffer_unmap(buffer, &map);
            }
            gst_sample_unref(sample);
        }
        return audiotest::rms(s, 0);
    };
    const double flat = level();
    ASSERT_GT(flat, 0.0);
    Gains gains{};
    gains[7] = 15.0;
    p.setEqualizerGains(gains);
    EXPECT_NEAR(audiotest::decibels(level() / flat), 15.0, 1.5);
    p.setEqualizerGains(Gains{});
    EXPECT_NEAR(audiotest::decibels(level() / flat), 0.0, 0.1);
    gst_object_unref(tap);
}
