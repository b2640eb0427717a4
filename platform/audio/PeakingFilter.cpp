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

}  // namespace kvl::audio
