#pragma once
// The arithmetic of the seek bars, apart from their windows: the position under the mouse, the
// time hint, the fill while the thumb is dragged and the place of the thumbnail window. Positions
// are in the transport's units (whole seconds for the audio engine, 100-ns units for the video
// engine).
#include <QString>
#include <QtGlobal>

namespace kvl {

// The item position at X of a bar W pixels wide: duration x X / W in 64-bit arithmetic; 0 for a
// bar without width.
qint64 positionAtBar(qint64 duration, int x, int width);

// The time hint over the bar: "hh:mm:ss (-hh:mm:ss)", the time at X and the time left after it.
// `videoUnits`: duration counts 100-ns units, else whole seconds.
QString seekHintText(qint64 duration, int x, int width, bool videoUnits);

// The time at X alone, in the clock's format (the thumbnail window's caption, the drag's label).
QString seekTimeText(qint64 duration, int x, int width, bool videoUnits);

// The fill while the thumb is dragged: trunc(22 x F / W) + the thumb's new left - the thumb's
// shift against the fill, from the fill F before the move and the bar W.
int draggedFill(int fillBefore, int bar, int thumbLeft, int thumbShift);

// The left of the thumbnail window (screen coordinates) for the cursor's X: kept 12 pixels inside
// the main window at both ends, else centred on the cursor.
int thumbnailLeft(int cursorX, int windowLeft, int windowWidth, int thumbnailWidth);

}  // namespace kvl
