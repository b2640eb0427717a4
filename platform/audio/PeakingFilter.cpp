#include "platform/audio/PeakingFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kvl::audio {

void PeakingFilter::configure(double rate, double centreHz, double bandwidthSemitones,
                              double gainDb) {
    flat_ = std::abs(gainDb) < 1e-6 || rate <= 0;
    if (flat_) return;
    const double centre = std::clamp(centreHz, 20.0, rate * 0.45);
    const double octaves = std::clamp(bandwidthSemitones, 1.0, 36.0) / 12.0;
    const double A = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * std::numbers::pi * centre / rate;
    const double alpha =
        std::sin(w0) * std::sinh(std::log(2.0) / 2.0 * octaves * w0 / std::sin(w0));
    const double a0 = 1.0 + alpha / A;
    b0_ = (1.0 + alpha * A) / a0;
    b1_ = -2.0 * std::cos(w0) / a0;
    b2_ = (1.0 - alpha * A) / a0;
    a1_ = -2.0 * std::cos(w0) / a0;
    a2_ = (1.0 - alpha / A) / a0;
}

void PeakingFilter::process(float* samples, int frames, int channels) {
    if (flat_) return;
    const int n = std::min(channels, kMaxChannels);
    for (int c = 0; c < n; ++c) {
        double z1 = state_[static_cast<size_t>(c)][0], z2 = state_[static_cast<size_t>(c)][1];
        float* p = samples + c;
        for (int i = 0; i < frames; ++i, p += channels) {
            const double x = *p;
            const double y = b0_ * x + z1;
            z1 = b1_ * x - a1_ * y + z2;
            z2 = b2_ * x - a2_ * y;
            *p = static_cast<float>(y);
        }
        state_[static_cast<size_t>(c)] = {z1, z2};
    }
}

void PeakingFilter::processStereoChain(PeakingFilter* const* filters, int count, float* samples,
                                       int frames) {
    using Pair = double __attribute__((vector_size(16)));
    constexpr int kMax = 64;
    struct Stage {
        Pair b0, b1, b2, a1, a2, z1, z2;
    };
    Stage stages[kMax];
    int n = 0;
    for (int k = 0; k < count && n < kMax; ++k) {
        const PeakingFilter& f = *filters[k];
        if (f.flat_) continue;
        Stage& s = stages[n++];
        s.b0 = Pair{f.b0_, f.b0_};
        s.b1 = Pair{f.b1_, f.b1_};
        s.b2 = Pair{f.b2_, f.b2_};
        s.a1 = Pair{f.a1_, f.a1_};
        s.a2 = Pair{f.a2_, f.a2_};
        s.z1 = Pair{f.state_[0][0], f.state_[1][0]};
        s.z2 = Pair{f.state_[0][1], f.state_[1][1]};
    }
    if (n == 0) return;
    for (int i = 0; i < frames; ++i) {
        Pair x = {samples[2 * i], samples[2 * i + 1]};
        for (int k = 0; k < n; ++k) {
            Stage& s = stages[k];
            const Pair y = s.b0 * x + s.z1;
            s.z1 = s.b1 * x - s.a1 * y + s.z2;
            s.z2 = s.b2 * x - s.a2 * y;
            x = y;
        }
        samples[2 * i] = static_cast<float>(x[0]);
        samples[2 * i + 1] = static_cast<float>(x[1]);
    }
    n = 0;
    for (int k = 0; k < count && n < kMax; ++k) {
        PeakingFilter& f = *filters[k];
        if (f.flat_) continue;
        const Stage& s = stages[n++];
        f.state_[0] = {s.z1[0], s.z2[0]};
        f.state_[1] = {s.z1[1], s.z2[1]};
    }
}

}  // namespace kvl::audio
