#include "platform/audio/PeakingFilter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#define KVL_X86 1
#endif

namespace kvl::audio {

void PeakingFilter::configure(double rate, double centreHz, double bandwidthSemitones,
                              double gainDb) {
    const bool wasFlat = flat_;
    flat_ = std::abs(gainDb) < 1e-6 || rate <= 0;
    if (flat_) {
        // A band that comes back later starts from silence, not from what it held back then.
        reset();
        co_ = {};
        return;
    }
    if (wasFlat) reset();
    const double centre = std::clamp(centreHz, 20.0, rate * 0.45);
    const double octaves = std::clamp(bandwidthSemitones, 1.0, 36.0) / 12.0;
    const double A = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * std::numbers::pi * centre / rate;
    // The cookbook's bandwidth in octaves, as the quality of the same analogue band.
    const double alpha =
        std::sin(w0) * std::sinh(std::log(2.0) / 2.0 * octaves * w0 / std::sin(w0));
    const double q = std::sin(w0) / (2.0 * alpha);
    const double g = std::tan(w0 / 2.0);
    const double k = 1.0 / (q * A);
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double m1 = k * (A * A - 1.0);
    co_.c0 = static_cast<float>(1.0 + m1 * a2);
    co_.c1 = static_cast<float>(m1 * a1);
    co_.c2 = static_cast<float>(m1 * a2);
    co_.a1 = static_cast<float>(a1);
    co_.a2 = static_cast<float>(a2);
    co_.g2 = static_cast<float>(2.0 * g);
}

namespace {

// Frames of one channel taken apart from the interleaved samples at a time.
constexpr int kBlockFrames = 512;

// A decaying tail must not sink into subnormal numbers, which x86 processors compute many times
// slower: while a chain runs, they count as zero. Every path does this, so they still agree.
class FlushSubnormals {
public:
#if defined(KVL_X86)
    FlushSubnormals() : saved_(_mm_getcsr()) {
        _mm_setcsr(saved_ | 0x8040);
    }
    ~FlushSubnormals() {
        _mm_setcsr(saved_);
    }

private:
    unsigned saved_;
#endif
};

// The bands that change the sound, in chain order.
struct Active {
    PeakingFilter* bands[64];
    int count = 0;
};

// The plain path: for each channel and each frame, one band after the other.
void runPlain(PeakingFilter* const* bands, int count, float* samples, int frames, int channels,
              int filtered) {
    for (int c = 0; c < filtered; ++c) {
        for (int k = 0; k < count; ++k) {
            const PeakingFilter::Coefficients co = bands[k]->coefficients();
            PeakingFilter::State& st = bands[k]->state(c);
            float s1 = st.s1, s2 = st.s2;
            float* p = samples + c;
            for (int i = 0; i < frames; ++i, p += channels) {
                const float x = *p;
                *p = co.c0 * x + (co.c1 * s1 - co.c2 * s2);
                const float v1 = co.a1 * s1 + co.a2 * (x - s2);
                s1 = (v1 + v1) - s1;
                s2 = s2 + co.g2 * v1;
            }
            st.s1 = s1;
            st.s2 = s2;
        }
    }
}

// --- The lane paths ---
// Written with the compiler's vector types, so one text serves every register width: the code
// takes the width of the function it is inlined into (SSE2, or AVX2 through a target attribute).

template <int W>
struct Lanes;
template <>
struct Lanes<4> {
    typedef float F __attribute__((vector_size(16)));
    typedef int I __attribute__((vector_size(16)));
};
template <>
struct Lanes<8> {
    typedef float F __attribute__((vector_size(32)));
    typedef int I __attribute__((vector_size(32)));
};

// Lane l of `out` becomes lane l-1 of `now`; lane 0 the last lane of `before`. (Returned through a
// reference: a wide vector returned by value would change the calling convention.)
template <int W>
[[gnu::always_inline]] inline void shiftIn(typename Lanes<W>::F& out,
                                           const typename Lanes<W>::F& before,
                                           const typename Lanes<W>::F& now) {
#if defined(__clang__)
    if constexpr (W == 4) {
        out = __builtin_shufflevector(before, now, 3, 4, 5, 6);
    } else {
        out = __builtin_shufflevector(before, now, 7, 8, 9, 10, 11, 12, 13, 14);
    }
#else
    using I = typename Lanes<W>::I;
    if constexpr (W == 4) {
        out = __builtin_shuffle(before, now, I{3, 4, 5, 6});
    } else {
        out = __builtin_shuffle(before, now, I{7, 8, 9, 10, 11, 12, 13, 14});
    }
#endif
}

// One pass of up to W * G bands over one block of C channels (C = 0: any number, known at run
// time). The memory of the bands and what each gave at the last step stay in registers as far as
// they go.
template <int W, int G, int C>
struct Pass {
    using F = typename Lanes<W>::F;
    using I = typename Lanes<W>::I;
    static constexpr int kChannels = C > 0 ? C : PeakingFilter::kMaxChannels;

    static constexpr int kLast = W * G - 1;  // the lane the chain's output leaves from

    F c0[G], c1[G], c2[G], a1[G], a2[G], g2[G];
    I lane[G];
    F s1[kChannels][G], s2[kChannels][G], y[kChannels][G];
    int count;     // bands in this pass
    int channels;  // channels filtered

    [[gnu::always_inline]] void load(PeakingFilter* const* bands, int n, int c) {
        count = n;
        channels = C > 0 ? C : c;
        // The bands take the last lanes, so the chain's output always leaves from the very last
        // one; the lanes before them pass their input on unchanged and remember nothing.
        const int pad = W * G - n;
        alignas(32) float v[8][W * G];
        for (int l = 0; l < W * G; ++l) {
            const PeakingFilter::Coefficients co =
                l >= pad ? bands[l - pad]->coefficients() : PeakingFilter::Coefficients{};
            v[0][l] = co.c0;
            v[1][l] = co.c1;
            v[2][l] = co.c2;
            v[3][l] = co.a1;
            v[4][l] = co.a2;
            v[5][l] = co.g2;
        }
        for (int g = 0; g < G; ++g) {
            std::memcpy(&c0[g], &v[0][g * W], sizeof(F));
            std::memcpy(&c1[g], &v[1][g * W], sizeof(F));
            std::memcpy(&c2[g], &v[2][g * W], sizeof(F));
            std::memcpy(&a1[g], &v[3][g * W], sizeof(F));
            std::memcpy(&a2[g], &v[4][g * W], sizeof(F));
            std::memcpy(&g2[g], &v[5][g * W], sizeof(F));
            for (int l = 0; l < W; ++l) lane[g][l] = g * W + l;
        }
        for (int ch = 0; ch < channels; ++ch) {
            for (int l = 0; l < W * G; ++l) {
                const PeakingFilter::State st =
                    l >= pad ? bands[l - pad]->state(ch) : PeakingFilter::State{};
                v[6][l] = st.s1;
                v[7][l] = st.s2;
            }
            for (int g = 0; g < G; ++g) {
                std::memcpy(&s1[ch][g], &v[6][g * W], sizeof(F));
                std::memcpy(&s2[ch][g], &v[7][g * W], sizeof(F));
                y[ch][g] = F{};
            }
        }
    }

    [[gnu::always_inline]] void store(PeakingFilter* const* bands) {
        const int pad = W * G - count;
        alignas(32) float v[2][W * G];
        for (int ch = 0; ch < channels; ++ch) {
            for (int g = 0; g < G; ++g) {
                std::memcpy(&v[0][g * W], &s1[ch][g], sizeof(F));
                std::memcpy(&v[1][g * W], &s2[ch][g], sizeof(F));
            }
            for (int l = pad; l < W * G; ++l) bands[l - pad]->state(ch) = {v[0][l], v[1][l]};
        }
    }

    // Step s of a block of m frames for one channel: lane j works on frame s - j. While the
    // pipeline fills or empties (Masked), a lane whose frame lies outside the block keeps its
    // memory.
    template <bool Masked>
    [[gnu::always_inline]] void step(float* buffer, int ch, int s, int m) {
        const F input = F{} + (s < m ? buffer[s] : 0.0f);
#pragma GCC unroll 8
        for (int g = G - 1; g >= 0; --g) {
            F x;
            shiftIn<W>(x, g > 0 ? y[ch][g - 1] : input, y[ch][g]);
            const F out = c0[g] * x + (c1[g] * s1[ch][g] - c2[g] * s2[ch][g]);
            const F v1 = a1[g] * s1[ch][g] + a2[g] * (x - s2[ch][g]);
            const F n1 = (v1 + v1) - s1[ch][g];
            const F n2 = s2[ch][g] + g2[g] * v1;
            if constexpr (Masked) {
                const I lag = s - lane[g];
                const I on = (lag >= 0) & (lag < m);
                s1[ch][g] = on ? n1 : s1[ch][g];
                s2[ch][g] = on ? n2 : s2[ch][g];
            } else {
                s1[ch][g] = n1;
                s2[ch][g] = n2;
            }
            y[ch][g] = out;
        }
        if (!Masked || s >= kLast) buffer[s - kLast] = y[ch][G - 1][W - 1];
    }

    template <bool Masked>
    [[gnu::always_inline]] void steps(float* const* buffers, int from, int to, int m) {
        for (int s = from; s < to; ++s) {
            if constexpr (C > 0) {
#pragma GCC unroll 8
                for (int ch = 0; ch < C; ++ch) step<Masked>(buffers[ch], ch, s, m);
            } else {
                for (int ch = 0; ch < channels; ++ch) step<Masked>(buffers[ch], ch, s, m);
            }
        }
    }

    [[gnu::always_inline]] void run(float* const* buffers, int m) {
        steps<true>(buffers, 0, kLast, m);
        steps<false>(buffers, kLast, m, m);
        steps<true>(buffers, std::max(kLast, m), m + kLast, m);
    }
};

template <int W, int G, int C>
[[gnu::always_inline]] inline void runPass(PeakingFilter* const* bands, int n,
                                           float* const* buffers, int m, int channels) {
    Pass<W, G, C> pass;
    pass.load(bands, n, channels);
    pass.run(buffers, m);
    pass.store(bands);
}

// Runs `count` bands over blocks of one channel each, in passes of at most W * G bands.
template <int W, int G>
[[gnu::always_inline]] inline void runPasses(PeakingFilter* const* bands, int count,
                                             float* const* buffers, int m, int channels) {
    for (int first = 0; first < count; first += W * G) {
        const int n = std::min(W * G, count - first);
        // Mono and stereo, the usual cases, with the channels known to the compiler.
        if (channels == 2) {
            runPass<W, G, 2>(bands + first, n, buffers, m, channels);
        } else if (channels == 1) {
            runPass<W, G, 1>(bands + first, n, buffers, m, channels);
        } else {
            runPass<W, G, 0>(bands + first, n, buffers, m, channels);
        }
    }
}

// Fewer bands need fewer registers: as many groups of W lanes as the bands fill, up to G.
template <int W, int G>
[[gnu::always_inline]] inline void runFitted(PeakingFilter* const* bands, int count,
                                             float* const* buffers, int m, int channels) {
    if constexpr (G > 1) {
        if (count <= W * (G - 1)) return runFitted<W, G - 1>(bands, count, buffers, m, channels);
    }
    runPasses<W, G>(bands, count, buffers, m, channels);
}

template <int W, int G>
[[gnu::always_inline]] inline void runLanes(PeakingFilter* const* bands, int count, float* samples,
                                            int frames, int channels, int filtered) {
    alignas(32) float block[PeakingFilter::kMaxChannels][kBlockFrames];
    float* buffers[PeakingFilter::kMaxChannels];
    for (int c = 0; c < filtered; ++c) buffers[c] = block[c];
    for (int at = 0; at < frames; at += kBlockFrames) {
        const int m = std::min(kBlockFrames, frames - at);
        float* first = samples + static_cast<std::ptrdiff_t>(at) * channels;
        for (int i = 0; i < m; ++i) {
            for (int c = 0; c < filtered; ++c) block[c][i] = first[i * channels + c];
        }
        runFitted<W, G>(bands, count, buffers, m, filtered);
        for (int i = 0; i < m; ++i) {
            for (int c = 0; c < filtered; ++c) first[i * channels + c] = block[c][i];
        }
    }
}

#if defined(KVL_X86)
// Eighteen bands fill five groups of four lanes, or three groups of eight.
void runSse2(PeakingFilter* const* bands, int count, float* samples, int frames, int channels,
             int filtered) {
    runLanes<4, 5>(bands, count, samples, frames, channels, filtered);
}

__attribute__((target("avx2"))) void runAvx2(PeakingFilter* const* bands, int count, float* samples,
                                             int frames, int channels, int filtered) {
    runLanes<8, 3>(bands, count, samples, frames, channels, filtered);
}
#endif

}  // namespace

bool PeakingFilter::pathAvailable(Path path) {
    switch (path) {
        case Path::Best:
        case Path::Plain:
            return true;
#if defined(KVL_X86)
        case Path::Sse2:
            return __builtin_cpu_supports("sse2");
        case Path::Avx2:
            return __builtin_cpu_supports("avx2");
#else
        default:
            return false;
#endif
    }
    return false;
}

PeakingFilter::Path PeakingFilter::bestPath() {
    static const Path best = pathAvailable(Path::Avx2)   ? Path::Avx2
                             : pathAvailable(Path::Sse2) ? Path::Sse2
                                                         : Path::Plain;
    return best;
}

void PeakingFilter::processChain(PeakingFilter* const* filters, int count, float* samples,
                                 int frames, int channels, Path path) {
    if (frames <= 0 || channels <= 0) return;
    const int filtered = std::min(channels, kMaxChannels);
    if (path == Path::Best || !pathAvailable(path)) path = bestPath();
    FlushSubnormals flush;
    // At most 64 bands at a time; a longer chain runs in turns.
    for (int from = 0; from < count;) {
        Active active;
        for (; from < count && active.count < 64; ++from) {
            if (!filters[from]->isFlat()) active.bands[active.count++] = filters[from];
        }
        if (active.count == 0) continue;
        switch (path) {
#if defined(KVL_X86)
            case Path::Avx2:
                runAvx2(active.bands, active.count, samples, frames, channels, filtered);
                break;
            case Path::Sse2:
                runSse2(active.bands, active.count, samples, frames, channels, filtered);
                break;
#endif
            default:
                runPlain(active.bands, active.count, samples, frames, channels, filtered);
                break;
        }
    }
}

}  // namespace kvl::audio
