#include "platform/audio/PeakingFilter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvl::audio {

void PeakingFilter::configure(double rate, double centreHz, double bandwidthSemitones,
                              double gainDb) {
    const bool wasFlat = flat_;
    flat_ = std::abs(gainDb) < 1e-6 || rate <= 0;
    if (flat_) {
        // A band that comes back later starts from silence, not from what it held back then.
        reset();
        return;
    }
    if (wasFlat) reset();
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
    a2_ = (1.0 - alpha / A) / a0;
}

namespace {

// Samples per block: the block is held as doubles while every band runs over it.
constexpr int kBlockFrames = 256;
// Bands run together over a block; their state stays in registers meanwhile.
constexpr int kGroupBands = 6;

// A decaying tail must not sink into subnormal numbers, which x86 processors compute many times
// slower: while a chain runs, they count as zero. Both paths do this, so they still agree.
class FlushSubnormals {
public:
#if defined(__SSE2__)
    FlushSubnormals() : saved_(_mm_getcsr()) {
        _mm_setcsr(saved_ | 0x8040);
    }
    ~FlushSubnormals() {
        _mm_setcsr(saved_);
    }

private:
    unsigned saved_;
#else
    FlushSubnormals() = default;
#endif
};

struct Coefficients {
    double b0, b1, b2, a2;
};

// Collects the bands that change the sound, `kGroupBands` at a time.
template <typename Visit>
void forEachGroup(PeakingFilter* const* filters, int count, Visit visit) {
    PeakingFilter* group[kGroupBands];
    int n = 0;
    for (int k = 0; k < count; ++k) {
        if (filters[k]->isFlat()) continue;
        group[n++] = filters[k];
        if (n == kGroupBands) {
            visit(group, n);
            n = 0;
        }
    }
    if (n > 0) visit(group, n);
}

}  // namespace

void PeakingFilter::processChainPlain(PeakingFilter* const* filters, int count, float* samples,
                                      int frames, int channels) {
    FlushSubnormals flush;
    const int n = std::min(channels, kMaxChannels);
    double block[kBlockFrames];
    for (int c = 0; c < n; ++c) {
        const size_t lane = static_cast<size_t>(c);
        for (int at = 0; at < frames; at += kBlockFrames) {
            const int m = std::min(kBlockFrames, frames - at);
            float* first = samples + static_cast<std::ptrdiff_t>(at) * channels + c;
            float* p = first;
            for (int i = 0; i < m; ++i, p += channels) block[i] = *p;
            forEachGroup(filters, count, [&](PeakingFilter** group, int size) {
                Coefficients co[kGroupBands];
                double z1[kGroupBands], z2[kGroupBands];
                for (int k = 0; k < size; ++k) {
                    const PeakingFilter& f = *group[k];
                    co[k] = {f.b0_, f.b1_, f.b2_, f.a2_};
                    z1[k] = f.state_[lane][0];
                    z2[k] = f.state_[lane][1];
                }
                for (int i = 0; i < m; ++i) {
                    double x = block[i];
                    for (int k = 0; k < size; ++k) {
                        const double y = co[k].b0 * x + z1[k];
                        z1[k] = co[k].b1 * (x - y) + z2[k];
                        z2[k] = co[k].b2 * x - co[k].a2 * y;
                        x = y;
                    }
                    block[i] = x;
                }
                for (int k = 0; k < size; ++k) group[k]->state_[lane] = {z1[k], z2[k]};
            });
            p = first;
            for (int i = 0; i < m; ++i, p += channels) *p = static_cast<float>(block[i]);
        }
    }
}

#if defined(__SSE2__)
namespace {

// Two channels of a block (lane 0 and lane 1) through a group of bands. With one channel, lane 1
// carries zeros and its state is thrown away.
template <int G>
void runGroup(Coefficients const* co, __m128d* z1s, __m128d* z2s, __m128d* block, int frames) {
    __m128d b0[G], b1[G], b2[G], a2[G], z1[G], z2[G];
    for (int k = 0; k < G; ++k) {
        b0[k] = _mm_set1_pd(co[k].b0);
        b1[k] = _mm_set1_pd(co[k].b1);
        b2[k] = _mm_set1_pd(co[k].b2);
        a2[k] = _mm_set1_pd(co[k].a2);
        z1[k] = z1s[k];
        z2[k] = z2s[k];
    }
    for (int i = 0; i < frames; ++i) {
        __m128d x = block[i];
#pragma GCC unroll 8
        for (int k = 0; k < G; ++k) {
            const __m128d y = _mm_add_pd(_mm_mul_pd(b0[k], x), z1[k]);
            z1[k] = _mm_add_pd(_mm_mul_pd(b1[k], _mm_sub_pd(x, y)), z2[k]);
            z2[k] = _mm_sub_pd(_mm_mul_pd(b2[k], x), _mm_mul_pd(a2[k], y));
            x = y;
        }
        block[i] = x;
    }
    for (int k = 0; k < G; ++k) {
        z1s[k] = z1[k];
        z2s[k] = z2[k];
    }
}

using GroupRunner = void (*)(Coefficients const*, __m128d*, __m128d*, __m128d*, int);
constexpr GroupRunner kRunners[kGroupBands + 1] = {
    nullptr, runGroup<1>, runGroup<2>, runGroup<3>, runGroup<4>, runGroup<5>, runGroup<6>};

}  // namespace

void PeakingFilter::processChain(PeakingFilter* const* filters, int count, float* samples,
                                 int frames, int channels) {
    FlushSubnormals flush;
    const int n = std::min(channels, kMaxChannels);
    alignas(16) __m128d block[kBlockFrames];
    for (int c = 0; c < n; c += 2) {
        const bool pair = c + 1 < n;
        const size_t l = static_cast<size_t>(c), r = static_cast<size_t>(pair ? c + 1 : c);
        for (int at = 0; at < frames; at += kBlockFrames) {
            const int m = std::min(kBlockFrames, frames - at);
            float* first = samples + static_cast<std::ptrdiff_t>(at) * channels + c;
            float* p = first;
            for (int i = 0; i < m; ++i, p += channels) {
                block[i] = pair ? _mm_cvtps_pd(_mm_castsi128_ps(
                                      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))))
                                : _mm_set_sd(*p);
            }
            forEachGroup(filters, count, [&](PeakingFilter** group, int size) {
                Coefficients co[kGroupBands];
                __m128d z1[kGroupBands], z2[kGroupBands];
                for (int k = 0; k < size; ++k) {
                    const PeakingFilter& f = *group[k];
                    co[k] = {f.b0_, f.b1_, f.b2_, f.a2_};
                    z1[k] = _mm_set_pd(pair ? f.state_[r][0] : 0.0, f.state_[l][0]);
                    z2[k] = _mm_set_pd(pair ? f.state_[r][1] : 0.0, f.state_[l][1]);
                }
                kRunners[size](co, z1, z2, block, m);
                for (int k = 0; k < size; ++k) {
                    PeakingFilter& f = *group[k];
                    f.state_[l] = {_mm_cvtsd_f64(z1[k]), _mm_cvtsd_f64(z2[k])};
                    if (pair)
                        f.state_[r] = {_mm_cvtsd_f64(_mm_unpackhi_pd(z1[k], z1[k])),
                                       _mm_cvtsd_f64(_mm_unpackhi_pd(z2[k], z2[k]))};
                }
            });
            p = first;
            for (int i = 0; i < m; ++i, p += channels) {
                if (pair) {
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(p),
                                     _mm_castps_si128(_mm_cvtpd_ps(block[i])));
                } else {
                    *p = static_cast<float>(_mm_cvtsd_f64(block[i]));
                }
            }
        }
    }
}
#else
void PeakingFilter::processChain(PeakingFilter* const* filters, int count, float* samples,
                                 int frames, int channels) {
    processChainPlain(filters, count, samples, frames, channels);
}
#endif

}  // namespace kvl::audio
