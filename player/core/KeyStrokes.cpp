/*
 * Reduces a toolkit key event to its modifiers and one keysym, trying the native virtual key
 * first, then the scan code, then the toolkit's key code.
 */
#include "player/core/KeyStrokes.h"

#include <QKeyEvent>

#include "platform/shell/KeyboardMap.h"

namespace kvl::keys {

unsigned modifiersOf(Qt::KeyboardModifiers held) {
    unsigned modifiers = 0;
    if (held & Qt::ShiftModifier) modifiers |= Shift;
    if (held & Qt::ControlModifier) modifiers |= Ctrl;
    if (held & Qt::AltModifier) modifiers |= Alt;
    return modifiers;
}

KeyStroke strokeOf(const QKeyEvent& event) {
    KeyStroke stroke;
    const Qt::KeyboardModifiers held = event.modifiers();
    stroke.modifiers = modifiersOf(held);
    const quint32 sent = event.nativeVirtualKey();
    // A key that is not named may send a keysym already changed by Shift, so it is looked up by
    // scan code instead.
    if (sent != 0 && isNamedKey(sent)) {
        stroke.keysym = normalisedKeysym(sent);
    } else if (event.nativeScanCode() != 0) {
        stroke.keysym = shell::keyboard::unshiftedKeysym(event.nativeScanCode());
    }
    // Also reached when the keyboard map gave 0 for a scan code.
    if (stroke.keysym == 0) stroke.keysym = keysymOfQtKey(event.key(), held & Qt::KeypadModifier);
    return stroke;
}

}  // namespace kvl::keys
