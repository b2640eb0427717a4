#include "player/core/KeyStrokes.h"

#include <QKeyEvent>

#include "platform/shell/KeyboardMap.h"

namespace kvl::keys {

KeyStroke strokeOf(const QKeyEvent& event) {
    KeyStroke stroke;
    const Qt::KeyboardModifiers held = event.modifiers();
    if (held & Qt::ShiftModifier) stroke.modifiers |= Shift;
    if (held & Qt::ControlModifier) stroke.modifiers |= Ctrl;
    if (held & Qt::AltModifier) stroke.modifiers |= Alt;
    const quint32 sent = event.nativeVirtualKey();
    if (sent != 0 && isNamedKey(sent)) {
        stroke.keysym = normalisedKeysym(sent);
    } else if (event.nativeScanCode() != 0) {
        stroke.keysym = shell::keyboard::unshiftedKeysym(event.nativeScanCode());
    }
    if (stroke.keysym == 0) stroke.keysym = keysymOfQtKey(event.key(), held & Qt::KeypadModifier);
    return stroke;
}

}  // namespace kvl::keys
