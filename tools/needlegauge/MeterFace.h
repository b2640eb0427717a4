#pragma once
// The look of one meter, 380 x 240 in its own coordinates: a face drawn once (scale, marks, the
// red zone) and a needle for each of the 193 frames, drawn over it. A window scales both to its
// size.
#include <QImage>

class QPainter;

namespace needlegauge {

inline constexpr int kMeterWidth = 380;
inline constexpr int kMeterHeight = 240;

// The face without a needle.
QImage meterFace();
// Draws the needle of a frame (0 rest .. 192 full scale) in meter coordinates.
void drawNeedle(QPainter& painter, int frame);

}  // namespace needlegauge
