#pragma once
// Asks the window manager to keep a window's client area at one aspect ratio while the user
// drags its edges.
// Linux facility: the ICCCM size hints (WM_NORMAL_HINTS, PAspect) of an X11 window, written
// through xcb next to the toolkit's own minimum and maximum sizes. What it cannot do: a window
// manager may ignore the hints, and Wayland has none (the window then draws letterboxed).
class QWidget;

namespace needlegauge {

void setAspectHints(QWidget* window, int aspectWidth, int aspectHeight);

}  // namespace needlegauge
