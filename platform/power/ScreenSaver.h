#pragma once
// Keeping the screen awake: org.freedesktop.ScreenSaver Inhibit on the session bus while it is on,
// UnInhibit with the cookie Inhibit gave when it is switched off. The desktop then neither starts
// its screen saver nor powers the monitor down. The inhibit belongs to this process's bus
// connection, so the desktop drops it by itself when the player ends.
//
// Without a session bus or a desktop that offers the service, an X11 display's own screen saver
// and monitor power-down are suspended instead (the screen-saver extension's suspend, held by a
// connection of our own); elsewhere nothing happens. A second "on" or an "off" without an inhibit
// changes nothing. Tests put a recorder in place of the real calls
// with setScreenSaverHandler().
#include <functional>

namespace kvl::power {

void keepScreenAwake(bool on);

using ScreenSaverHandler = std::function<void(bool on)>;
// Replaces the real calls (nullptr restores them); returns the previous handler.
ScreenSaverHandler setScreenSaverHandler(ScreenSaverHandler handler);

}  // namespace kvl::power
