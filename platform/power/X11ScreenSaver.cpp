// Kept apart from the Qt code: the X11 headers define names (Bool, Status) that Qt's headers use.
#include "platform/power/X11ScreenSaver.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace kvl::power {

// Without the desktop's service: the X server's own screen saver and its monitor power-down are
// suspended for as long as a connection of ours asks (the server ends the suspension by itself
// when the connection closes).
bool suspendX11ScreenSaver(bool on) {
    static Display* display = nullptr;
    if (on == (display != nullptr)) return true;
    if (!on) {
        XScreenSaverSuspend(display, False);
        XCloseDisplay(display);
        display = nullptr;
        return true;
    }
    display = XOpenDisplay(nullptr);
    if (!display) return false;
    int event = 0, error = 0;
    if (!XScreenSaverQueryExtension(display, &event, &error)) {
        XCloseDisplay(display);
        display = nullptr;
        return false;
    }
    XResetScreenSaver(display);
    XScreenSaverSuspend(display, True);
    XFlush(display);
    return true;
}

}  // namespace kvl::power
