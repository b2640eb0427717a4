// The equalizer's chain of peaking bands on its own: its single-precision response against a
// double-precision reference, the paths for each register width against each other, and the bands
// at 0 dB that must leave the sound alone.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/audio/PeakingFilter.h"

using kvl::audio::PeakingFilter;
using Path = PeakingFilter::Path;

namespace {

constexpr std::array<int, 18> kCentres = {80,   125,  220,  310,  370,  500,   750,   1000,  1500,
                                          2000, 3000, 4000, 6000, 8000, 10000, 12000, 14000, 16000};

// Noise with a loud low tone in it, different in every channel, the same in every run.
std::vector<float> testSignal(int frames, int channels) {
    std::vector<float> s(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    uint32_t x = 2463534242u;
    for (size_t i = 0; i < s.size(); ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        const double noise = (x & 0xffff) / 65536.0 - 0.5;
        const double tone = std::sin(static_cast<double>(i / static_cast<size_t>(channels)) *
                                     (0.01 + 0.003 * static_cast<double>(i % channels)));
        s[i] = static_cast<float>(0.3 * noise + 0.5 * tone);
    }
    return s;
}

struct Chain {
    std::array<PeakingFilter, 18> filters;
    std::array<PeakingFilter*, 18> order{};
    explicit Chain(const std::array<double, 18>& gains, double rate = 44100) {
        for (size_t b = 0; b < filters.size(); ++b) {
            filters[b].configure(rate, kCentres[b], 12.0, gains[b]);
            order[b] = &filters[b];
        }
    }
    // Runs the signal through in blocks of the given size, as a player hands them over.
    void run(std::vector<float>& s, int channels, int block, Path path) {
        const int frames = static_cast<int>(s.size()) / channels;
        for (int at = 0; at < frames; at += block) {
            float* p = s.data() + static_cast<size_t>(at) * static_cast<size_t>(channels);
            const int n = std::min(block, frames - at);
            PeakingFilter::processChain(order.data(), 18, p, n, channels, path);
        }
    }
};

// Every band set, some cut, some lifted, two left at 0 dB.
constexpr std::array<double, 18> kCurve = {9,  -6, 4.5, 0,  -15, 15, 3,  -3, 1.5,
                                           -9, 12, 0,   -2, 6,   -4, 10, 7,  -12};

// The audio-EQ cookbook's peaking band in double precision, direct form I: the reference.
std::vector<double> referenceBand(const std::vector<float>& in, double rate, double centre,
                                  double gainDb) {
    const double A = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * std::numbers::pi * std::min(centre, rate * 0.45) / rate;
    const double alpha = std::sin(w0) * std::sinh(std::log(2.0) / 2.0 * w0 / std::sin(w0));
    const double a0 = 1.0 + alpha / A;
    const double b0 = (1.0 + alpha * A) / a0, b1 = -2.0 * std::cos(w0) / a0,
                 b2 = (1.0 - alpha * A) / a0, a2 = (1.0 - alpha / A) / a0;
    std::vector<double> out(in.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        const double y = b0 * in[i] + b1 * x1 + b2 * x2 - b1 * y1 - a2 * y2;
        x2 = x1;
        x1 = in[i];
        y2 = y1;
        y1 = y;
        out[i] = y;
    }
    return out;
}

}  // namespace

TEST(PeakingFilterTest, SinglePrecisionFollowsTheDoublePrecisionBand) {
    // The lowest band at the highest rate is the hard case for single precision: its poles sit
    // closest to the unit circle.
    for (double rate : {22050.0, 44100.0, 48000.0, 96000.0, 192000.0}) {
        for (double centre : {80.0, 1000.0, 16000.0}) {
            for (double gain : {-15.0, -3.5, 0.1, 6.0, 15.0}) {
                SCOPED_TRACE(testing::Message()
                             << rate << " Hz, band " << centre << ", " << gain << " dB");
                // Noise and a tone at the centre, one second.
                const size_t n = static_cast<size_t>(rate);
                std::vector<float> in = testSignal(static_cast<int>(n), 1);
                const double w = 2.0 * std::numbers::pi * std::min(centre, rate * 0.45) / rate;
                for (size_t i = 0; i < n; ++i)
                    in[i] = static_cast<float>(0.5 * in[i] + 0.4 * std::sin(w * double(i)));
                const std::vector<double> reference = referenceBand(in, rate, centre, gain);
                PeakingFilter band;
                band.configure(rate, centre, 12.0, gain);
                std::vector<float> out = in;
                for (size_t at = 0; at < n; at += 1024)
                    band.process(out.data() + at, static_cast<int>(std::min<size_t>(1024, n - at)),
                                 1);
                double error = 0, level = 0;
                for (size_t i = 0; i < n; ++i) {
                    error += (out[i] - reference[i]) * (out[i] - reference[i]);
                    level += reference[i] * reference[i];
                }
                // The difference stays 85 dB below the sound (a single-precision biquad gets
                // no further than 35 dB below it for the lowest band at 192 kHz).
                EXPECT_LT(10.0 * std::log10(error / level), -85.0);
            }
        }
    }
}

TEST(PeakingFilterTest, EveryPathGivesTheSameSamples) {
    const std::vector<Path> paths = {Path::Plain, Path::Sse2, Path::Avx2};
    for (Path path : paths) {
        if (!PeakingFilter::pathAvailable(path))
            std::printf("This processor cannot run path %d: it is left out.\n", int(path));
    }
    struct Case {
        int channels, block;
    };
    // Odd channel counts, blocks shorter than the chain, blocks that cross the chain's own block
    // size; channels past the eighth pass unchanged.
    for (const Case c : {Case{1, 1024}, Case{2, 1024}, Case{2, 7}, Case{2, 1}, Case{2, 700},
                         Case{3, 300}, Case{6, 1000}, Case{8, 256}, Case{10, 512}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, blocks of " << c.block);
        const std::vector<float> input = testSignal(3000, c.channels);
        std::vector<float> plain = input;
        Chain(kCurve).run(plain, c.channels, c.block, Path::Plain);
        for (Path path : paths) {
            if (!PeakingFilter::pathAvailable(path)) continue;
            std::vector<float> s = input;
            Chain(kCurve).run(s, c.channels, c.block, path);
            ASSERT_EQ(std::memcmp(s.data(), plain.data(), s.size() * sizeof(float)), 0)
                << "path " << int(path);
        }
        // The chain did change the sound, except in channels past the eighth.
        for (int ch = 0; ch < c.channels; ++ch) {
            const size_t at = 2500 * static_cast<size_t>(c.channels) + static_cast<size_t>(ch);
            if (ch < PeakingFilter::kMaxChannels)
                EXPECT_NE(plain[at], input[at]) << "channel " << ch;
            else
                EXPECT_EQ(plain[at], input[at]) << "channel " << ch;
        }
    }
    // A chain longer than one pass of lanes, with a flat band in it, gives what two chains give.
    std::array<double, 18> second = kCurve;
    std::reverse(second.begin(), second.end());
    const std::vector<float> one = testSignal(2000, 2);
    for (Path path : paths) {
        if (!PeakingFilter::pathAvailable(path)) continue;
        std::vector<float> s = one;
        Chain x(kCurve), y(second);
        std::vector<PeakingFilter*> chain(x.order.begin(), x.order.end());
        chain.insert(chain.end(), y.order.begin(), y.order.end());
        PeakingFilter::processChain(chain.data(), 36, s.data(), 2000, 2, path);
        std::vector<float> t = one;
        Chain(kCurve).run(t, 2, 2000, Path::Plain);
        Chain(second).run(t, 2, 2000, Path::Plain);
        EXPECT_EQ(std::memcmp(s.data(), t.data(), s.size() * sizeof(float)), 0) << int(path);
    }
}

TEST(PeakingFilterTest, ABandAtZeroDecibelsChangesNothing) {
    const std::vector<float> input = testSignal(4000, 2);
    // All bands flat: not one bit changes, on any path.
    for (Path path : {Path::Plain, Path::Sse2, Path::Avx2}) {
        std::vector<float> s = input;
        Chain(std::array<double, 18>{}).run(s, 2, 512, path);
        EXPECT_EQ(std::memcmp(s.data(), input.data(), s.size() * sizeof(float)), 0) << int(path);
    }
    // Flat bands among others: the same as the others alone.
    std::array<double, 18> some{}, only{};
    some[3] = only[3] = 6.0;
    some[11] = only[11] = -4.0;
    some[7] = 1e-9;  // as good as nothing
    std::vector<float> a = input, b = input;
    Chain(some).run(a, 2, 512, Path::Best);
    Chain(only).run(b, 2, 512, Path::Best);
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);

    // A band lifted and then set back to 0 dB passes the sound through again.
    PeakingFilter band;
    band.configure(44100, 1000, 12, 15);
    std::vector<float> s = input;
    band.process(s.data(), 2000, 2);
    band.configure(44100, 1000, 12, 0);
    std::vector<float> rest(input.begin() + 4000, input.end()), after = rest;
    band.process(after.data(), 2000, 2);
    EXPECT_EQ(after, rest);
}
