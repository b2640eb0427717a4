#pragma once
// Plain rules of the video windows: which files count as video by the settings' masks, and the
// main window's size presets and its snapping to the desktop's edges.
#include <QRect>
#include <QSize>
#include <QString>

namespace kvl {

// True when the extension (without its dot) is one of the masks, a list like "*.avi; *.mkv".
// Whole "*.ext" tokens are compared without case; an empty extension matches nothing.
bool maskMatches(const QString& extension, const QString& masks);

// The "Window Size" presets of the View menu, in menu order.
enum class SizePreset { Mini, X03, X04, X05, X06, X07, X08, X09, Grow, Shrink };

// The window's new geometry for a preset. The work area's size is used as if it began at 0, 0;
// every preset but Mini keeps the window inside it.
QRect windowSizePreset(SizePreset preset, QRect window, QSize workArea);

// A window's frame (the window manager's decorations included) moved inside the work area, keeping
// its size; a frame larger than the area keeps its left and top edges on the area's.
QRect keepInsideWorkArea(QRect frame, const QRect& workArea);

// Where a size preset puts a window whose frame is `frame` around an inner area `inner`: the new
// inner size (the preset's, at least `least`) and the frame's new top-left corner, so that the
// whole frame stays inside the work area, wherever that area begins. Mini keeps the place.
struct PlacedWindow {
    QSize inner;
    QPoint frameTopLeft;
};
PlacedWindow placeSizePreset(SizePreset preset, const QRect& frame, QSize inner, QSize least,
                             const QRect& workArea);

// How near an edge of the work area a moved window's edge must come to snap to it, in pixels.
inline constexpr int kSnapDistance = 10;

// "Snap to desktop edges": the window's rectangle (its frame) moved, keeping its size, so that an
// edge within distance of the same edge of the work area lies on it; left before right, top
// before bottom.
QRect snapToEdges(QRect window, const QRect& workArea, int distance);

}  // namespace kvl
