/*
 * Writes a window's size limits and aspect ratio into its X11 size hints. It does nothing when the
 * platform is not X11 or the window has no native handle yet, so call it once the window has been
 * created.
 */
#include "tools/needlegauge/AspectHints.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <array>

namespace needlegauge {

namespace {
// Flags of WM_SIZE_HINTS.
constexpr uint32_t kMinSize = 1u << 4;
constexpr uint32_t kMaxSize = 1u << 5;
constexpr uint32_t kAspect = 1u << 7;
}  // namespace

void setAspectHints(QWidget* window, int aspectWidth, int aspectHeight) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !window->windowHandle()) return;
    xcb_connection_t* connection = x11->connection();
    if (!connection) return;
    const QSize minimum = window->minimumSize();
    const QSize maximum = window->maximumSize();
    // flags, x, y, width, height, min w/h, max w/h, increment w/h, min aspect, max aspect,
    // base w/h, gravity: 18 32-bit words.
    std::array<uint32_t, 18> hints{};
    // The property is replaced as a whole, so the size limits are written again along with the
    // ratio; without them they would be lost.
    hints[0] = kMinSize | kMaxSize | kAspect;
    hints[5] = uint32_t(minimum.width());
    hints[6] = uint32_t(minimum.height());
    hints[7] = uint32_t(maximum.width());
    hints[8] = uint32_t(maximum.height());
    // The lowest and highest allowed ratio are equal, which leaves one shape.
    hints[11] = hints[13] = uint32_t(aspectWidth);
    hints[12] = hints[14] = uint32_t(aspectHeight);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()),
                        XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                        uint32_t(hints.size()), hints.data());
    // xcb queues requests; the flush sends this one now.
    xcb_flush(connection);
}

}  // namespace needlegauge
