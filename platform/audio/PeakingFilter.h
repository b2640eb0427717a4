#pragma once
// A peaking equalizer band per audio channel, with the audio-EQ cookbook's peaking response, its
// width given in semitones and its gain in decibels. The centre is kept below 0.45 of the
// sample rate, so a 16 kHz band still works at 44.1 kHz.
//
// Both engines equalize through these bands: the audio engine's effects and the video engine's
// pipeline element run the same chain, so one setting gives one curve on either path.
//
// The coefficients are worked out in double precision once, when a band is configured (a gain, the
// rate or the centre changes), and kept in single precision; the samples run in single precision.
// A band at 0 dB is flat and costs nothing: a chain skips it and leaves the samples bit for bit as
// they were.
//
// How a chain runs: the bands of one channel sit side by side in the lanes of SIMD registers, band
// k in lane k. At each step every band works on its own sample at once: band 0 takes frame n while
// band k takes what band k-1 gave one step before (frame n-k), so the bands, which follow each
// other for one sample, run in parallel across samples. A call fills this pipeline at its start and
// empties it at its end, so nothing is delayed from one call to the next. The register width is
// chosen at run time: AVX2 (eight lanes) where the processor has it, else SSE2 (four lanes); other
// processors take the plain path, one band after the other. Every path does the same arithmetic in
// the same order for each sample of each band (no fused multiply-adds), so all give the same
// samples, bit for bit. While a chain runs, subnormal numbers count as zero, so a decaying tail in
// silence stays cheap.
//
// Threads: a filter has no lock. configure(), reset() and processing of one filter must not run at
// the same time; its owner's lock sees to that (the audio engine's channel lock, the pipeline
// element's band lock).
#include <array>
#include <cstddef>

namespace kvl::audio {

class PeakingFilter {
public:
    static constexpr int kMaxChannels = 8;

    // The ways a chain can run; Best is the fastest this processor has.
    enum class Path { Best, Plain, Sse2, Avx2 };
    static bool pathAvailable(Path path);
    static Path bestPath();

    void configure(double rate, double centreHz, double bandwidthSemitones, double gainDb);
    bool isFlat() const { return flat_; }
    // Forgets the samples seen so far (after a seek, or a new format).
    void reset() { state_ = {}; }

    // Runs interleaved frames of 1 .. kMaxChannels channels through the bands in order, in place.
    // Flat bands are skipped; channels beyond kMaxChannels pass unchanged.
    static void processChain(PeakingFilter* const* filters, int count, float* samples, int frames,
                             int channels, Path path = Path::Best);
    // One band alone.
    void process(float* samples, int frames, int channels) {
        PeakingFilter* self = this;
        processChain(&self, 1, samples, frames, channels);
    }

    // What a chain runs on: the coefficients of one band (see co_) and its memory of one channel.
    struct Coefficients {
        float c0 = 1, c1 = 0, c2 = 0, a1 = 0, a2 = 0, g2 = 0;
    };
    struct State {
        float s1 = 0, s2 = 0;
    };
    const Coefficients& coefficients() const { return co_; }
    State& state(int channel) { return state_[static_cast<size_t>(channel)]; }

private:
    // The band as a state-variable filter integrated by the trapezoidal rule: the same response as
    // the cookbook's peaking biquad (both are the bilinear transform of one analogue band, warped
    // at the centre), but its two memories stay accurate in single precision even for a low band
    // at a high rate, where a biquad's poles crowd the unit circle. With g = tan(w0 / 2),
    // k = 1 / (Q A), a1 = 1 / (1 + g (g + k)), a2 = g a1, m1 = k (A^2 - 1), one sample is
    //   y = c0 x + (c1 s1 - c2 s2), v1 = a1 s1 + a2 (x - s2), s1 = 2 v1 - s1, s2 = s2 + g2 v1
    // with c0 = 1 + m1 a2, c1 = m1 a1, c2 = m1 a2, g2 = 2 g: y waits on x through one
    // multiplication and one addition only.
    Coefficients co_;
    bool flat_ = true;
    std::array<State, kMaxChannels> state_{};
};

}  // namespace kvl::audio
