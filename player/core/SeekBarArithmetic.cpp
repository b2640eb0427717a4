/*
 * Turns a mouse X into a share of the duration, which both time texts build on, and places the
 * thumb's fill and the thumbnail window in pixels.
 */
#include "player/core/SeekBarArithmetic.h"

#include "player/core/PlaybackArithmetic.h"

namespace kvl {

namespace {
constexpr qint64 kUnitsPerSecond = 10000000;
}

qint64 positionAtBar(qint64 duration, int x, int width) {
    if (width <= 0) return 0;
    // Multiplied before dividing, since x / width alone would truncate to 0: 200 x 50 / 400 gives
    // 25.
    return duration * x / width;
}

QString seekTimeText(qint64 duration, int x, int width, bool videoUnits) {
    qint64 s = positionAtBar(duration, x, width);
    if (videoUnits) s /= kUnitsPerSecond;
    return clockText(s);
}

QString seekHintText(qint64 duration, int x, int width, bool videoUnits) {
    qint64 s = positionAtBar(duration, x, width);
    qint64 total = duration;
    if (videoUnits) {
        s /= kUnitsPerSecond;
        total /= kUnitsPerSecond;
    }
    // Both values are whole seconds by now, so the two times shown add up to the total.
    return clockText(s) + QStringLiteral(" (-") + clockText(total - s) + QLatin1Char(')');
}

int draggedFill(int fillBefore, int bar, int thumbLeft, int thumbShift) {
    const int correction = bar > 0 ? static_cast<int>(22.0 / bar * fillBefore) : 0;
    return correction + thumbLeft - thumbShift;
}

int thumbnailLeft(int cursorX, int windowLeft, int windowWidth, int thumbnailWidth) {
    const int half = thumbnailWidth / 2;
    // Tested first, so a window too narrow for both margins keeps the left one.
    if (cursorX < windowLeft + half + 12) return windowLeft + 12;
    if (cursorX > windowLeft + windowWidth - half - 12)
        return windowLeft + windowWidth - thumbnailWidth - 12;
    return cursorX - half;
}

}  // namespace kvl
