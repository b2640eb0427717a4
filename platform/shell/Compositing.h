#pragma once
// Whether the desktop blends windows with what lies under them. On X11 a window's opacity
// (_NET_WM_WINDOW_OPACITY, which QWidget::setWindowOpacity sets) is applied by a compositing
// manager, the owner of the _NET_WM_CM_S<screen> selection; while none runs, a translucent window
// shows opaque. Other platforms (Wayland) always compose; the offscreen platform is taken to.
namespace kvl::shell {

bool desktopBlendsWindows();

}  // namespace kvl::shell
