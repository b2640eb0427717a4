/*
 * Smooths a level step by step and picks the needle frame for it; from 0 towards a peak of 1.0 the
 * level goes 0.2, then 0.36.
 */
#include "tools/needlegauge/Ballistics.h"

#include <cmath>
#include <cstdint>

namespace needlegauge {

float stepLevel(float level, float peak) {
    if (level < peak) return level + (peak - level) / 5.0f;
    level -= 0.008f;
    return level < peak ? peak : level;
}

int needleFrame(float level) {
    if (!(level > 0.0f)) return 0;  // rest, and not-a-number
    const double frame = std::trunc(double(level) * 192.0);
    return frame >= 192.0 ? 192 : int(frame);
}

}  // namespace needlegauge
