#pragma once
// The X server's own screen saver and monitor power-down, suspended while the player asks: the
// screen-saver extension's suspend, held by an X connection of our own (the server ends it by
// itself when that connection closes). Used when the desktop offers no inhibit service; without an
// X display or the extension it does nothing and says so.

namespace kvl::power {

// true suspends, false resumes; returns whether the server now does as asked.
bool suspendX11ScreenSaver(bool on);

}  // namespace kvl::power
