#pragma once
// Plain rules of the video windows: which files count as video by the settings' masks, and the
// main window's size presets.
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

}  // namespace kvl
