// The equalizer's chain of peaking bands on its own: the SIMD path against the plain one, and the
// bands at 0 dB that must leave the sound alone.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/audio/PeakingFilter.h"

using kvl::audio::PeakingFilter;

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
    void run(std::vector<float>& s, int channels, int block, bool plain) {
        const int frames = static_cast<int>(s.size()) / channels;
        for (int at = 0; at < frames; at += block) {
            float* p = s.data() + static_cast<size_t>(at) * static_cast<size_t>(channels);
            const int n = std::min(block, frames - at);
            if (plain)
                PeakingFilter::processChainPlain(order.data(), 18, p, n, channels);
            else
                PeakingFilter::processChain(order.data(), 18, p, n, channels);
        }
    }
};

// Every band set, some cut, some lifted, two left at 0 dB.
constexpr std::array<double, 18> kCurve = {9,  -6, 4.5, 0,  -15, 15, 3,  -3, 1.5,
                                           -9, 12, 0,   -2, 6,   -4, 10, 7,  -12};

}  // namespace

TEST(PeakingFilterTest, FastAndPlainPathsGiveTheSameSamples) {
    struct Case {
        int channels, block;
    };
    // Odd channel counts leave one lane alone; odd blocks cross the chain's own block size.
    for (const Case c : {Case{1, 1024}, Case{2, 1024}, Case{2, 7}, Case{2, 257}, Case{3, 300},
                         Case{6, 1000}, Case{8, 256}, Case{10, 512}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, blocks of " << c.block);
        const std::vector<float> input = testSignal(6000, c.channels);
        std::vector<float> fast = input, plain = input;
        Chain(kCurve).run(fast, c.channels, c.block, false);
        Chain(kCurve).run(plain, c.channels, c.block, true);
        ASSERT_EQ(std::memcmp(fast.data(), plain.data(), fast.size() * sizeof(float)), 0);
        // The chain did change the sound, except in channels past the eighth.
        for (int ch = 0; ch < c.channels; ++ch) {
            const size_t at = 5000 * static_cast<size_t>(c.channels) + static_cast<size_t>(ch);
            if (ch < PeakingFilter::kMaxChannels)
                EXPECT_NE(fast[at], input[at]) << "channel " << ch;
            else
                EXPECT_EQ(fast[at], input[at]) << "channel " << ch;
        }
    }
}

TEST(PeakingFilterTest, ABandAtZeroDecibelsChangesNothing) {
    const std::vector<float> input = testSignal(4000, 2);
    // All bands flat: not one bit changes, on either path.
    for (bool plain : {false, true}) {
        std::vector<float> s = input;
        Chain(std::array<double, 18>{}).run(s, 2, 512, plain);
        EXPECT_EQ(std::memcmp(s.data(), input.data(), s.size() * sizeof(float)), 0) << plain;
    }
    // Flat bands among others: the same as the others alone.
    std::array<double, 18> some{}, only{};
    some[3] = only[3] = 6.0;
    some[11] = only[11] = -4.0;
    some[7] = 1e-9;  // as good as nothing
    std::vector<float> a = input, b = input;
    Chain(some).run(a, 2, 512, false);
    Chain(only).run(b, 2, 512, false);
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
