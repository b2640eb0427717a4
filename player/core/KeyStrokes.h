#pragma once
// A key event as a key stroke of player/core/KeyNames.h: the modifiers Shift, Ctrl and Alt held,
// and the key: the keysym it sent for a special key or a key of the number pad, else the keysym
// its key code has unshifted in the X server's keyboard map. Events without native key data (the
// offscreen platform, synthesised events) are named from the toolkit's key code.
#include <Qt>

#include "player/core/KeyNames.h"

class QKeyEvent;

namespace kvl::keys {

KeyStroke strokeOf(const QKeyEvent& event);
// The Shift, Ctrl and Alt flags of the toolkit's modifiers.
unsigned modifiersOf(Qt::KeyboardModifiers held);

}  // namespace kvl::keys
