#pragma once
// How the needles follow the sound: each step (about every 16 ms) a level moves towards the
// channel's peak, quickly upwards (a fifth of the gap) and slowly downwards (at most 0.008, never
// below the peak), all in 32-bit floats. A level maps to one of 193 needle frames.
namespace needlegauge {

inline constexpr int kNeedleFrames = 193;  // 0 rest .. 192 full scale

float stepLevel(float level, float peak);

// trunc(level x 192), levels past full scale standing at 192 and below rest at 0.
int needleFrame(float level);

}  // namespace needlegauge
