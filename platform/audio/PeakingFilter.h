#pragma once
// A peaking equalizer band: one biquad per audio channel (the audio-EQ cookbook's peaking filter),
// with its width given in semitones and its gain in decibels. The centre is kept below 0.45 of the
// sample rate, so a 16 kHz band still works at 44.1 kHz.
//
// Both engines equalize through these bands: the audio engine's effects and the video engine's
// pipeline element run the same chain, so one setting gives one curve on either path.
//
// The coefficients are worked out once, when a band is configured. A band at 0 dB is flat and
// costs nothing: a chain skips it. A chain runs every band for one frame before the next, in
// double precision, with two channels side by side in one SSE2 register; the plain path does the
// same arithmetic without SIMD registers and gives the same samples, bit for bit. While a chain
// runs, subnormal numbers count as zero, so a decaying tail in silence stays cheap.
#include <array>

namespace kvl::audio {

class PeakingFilter {
public:
    static constexpr int kMaxChannels = 8;

    void configure(double rate, double centreHz, double bandwidthSemitones, double gainDb);
    bool isFlat() const { return flat_; }
    // Forgets the samples seen so far (after a seek, or a new format).
    void reset() { state_ = {}; }

    // Runs interleaved frames of 1 .. kMaxChannels channels through the bands in order, in place.
    // Flat bands are skipped; channels beyond kMaxChannels pass unchanged.
    static void processChain(PeakingFilter* const* filters, int count, float* samples, int frames,
                             int channels);
    // The same chain without SIMD registers: the reference the fast path is held to, and the path
    // of machines without SSE2.
    static void processChainPlain(PeakingFilter* const* filters, int count, float* samples,
                                  int frames, int channels);
    // One band alone.
    void process(float* samples, int frames, int channels) {
        PeakingFilter* self = this;
        processChain(&self, 1, samples, frames, channels);
    }

private:
    // Transposed direct form II. For a peaking band the two cosine terms are equal (b1 == a1), so
    // z1 = b1 * (x - y) + z2 saves a multiplication.
    double b0_ = 1, b1_ = 0, b2_ = 0, a2_ = 0;
    bool flat_ = true;
    std::array<std::array<double, 2>, kMaxChannels> state_{};  // z1, z2 per channel
};

}  // namespace kvl::audio
