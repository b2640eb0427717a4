#pragma once
// A peaking equalizer band: one biquad per audio channel (the audio-EQ cookbook's peaking filter),
// with its width given in semitones and its gain in decibels. The centre is kept below 0.45 of the
// sample rate, so a 16 kHz band still works at 44.1 kHz.
#include <array>

namespace kvl::audio {

class PeakingFilter {
public:
    static constexpr int kMaxChannels = 8;

    void configure(double rate, double centreHz, double bandwidthSemitones, double gainDb);
    // Filters interleaved frames in place.
    void process(float* samples, int frames, int channels);
    bool isFlat() const { return flat_; }
    // Runs interleaved stereo frames through a chain of filters, all bands for one frame before
    // the next, both channels side by side: much faster than one pass per filter, whose feedback
    // makes each pass wait on its previous sample.
    static void processStereoChain(PeakingFilter* const* filters, int count, float* samples,
                                   int frames);

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    bool flat_ = true;
    std::array<std::array<double, 2>, kMaxChannels> state_{};  // transposed direct form II
};

}  // namespace kvl::audio
