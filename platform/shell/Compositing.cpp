/*
 * Tells whether a compositing manager runs by asking the X server who owns the selection named
 * after the screen. It borrows the toolkit's own connection, which therefore must not be closed
 * here, and waits for two replies in turn. Without an application object or an X11 connection the
 * answer is true.
 */
#include "platform/shell/Compositing.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QGuiApplication>
#include <cstdlib>

namespace kvl::shell {

namespace {

// The screen number of the display the toolkit opened ("host:display.screen", 0 when not given).
int screenNumber() {
    const QByteArray display = qgetenv("DISPLAY");
    const int colon = display.lastIndexOf(':');
    // The search starts at the colon because a host name may hold dots: "my.host:0.1" gives 1, and
    // "my.host:0" gives 0.
    const int dot = display.indexOf('.', colon < 0 ? 0 : colon);
    return dot < 0 ? 0 : std::atoi(display.constData() + dot + 1);
}

}  // namespace

bool desktopBlendsWindows() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return true;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber());
    // The 0 asks the server to create the atom if it does not exist yet, so a missing manager
    // shows up as a selection without an owner.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
    if (!atom) return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
    const bool composited = owner && owner->owner != XCB_NONE;
    std::free(owner);
    std::free(atom);
    return composited;
}

}  // namespace kvl::shell
