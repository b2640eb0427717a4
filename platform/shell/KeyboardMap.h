#pragma once
// The X server's keyboard map, which the key names need: the keysym a key code has without any
// modifier (so that Shift+1 is named by "1", not by the "!" it types) and the key codes that send
// a keysym (so that a global hotkey can be grabbed). It is the core protocol's GetKeyboardMapping
// on the toolkit's own X connection, read when first needed and again after a MappingNotify.
// Without an X11 display (the offscreen platform, Wayland) the map is empty: unshiftedKeysym()
// gives 0 and keycodesOf() nothing, and callers fall back to the toolkit's key codes.
#include <QList>
#include <QtGlobal>

namespace kvl::shell::keyboard {

// Whether the toolkit runs on an X11 display.
bool haveX11();
// The first keysym of the key code (the key unshifted, first group); 0 when unknown.
quint32 unshiftedKeysym(quint32 keycode);
// The key codes whose unshifted keysym is `keysym`, else those that send it at any level,
// in key-code order.
QList<quint32> keycodesOf(quint32 keysym);
// Reads the map again on the next use (the X server announced a change).
void invalidate();

}  // namespace kvl::shell::keyboard
