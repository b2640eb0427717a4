#include "platform/dialogs/WindowDrag.h"

#include <QApplication>
#include <QWindow>

namespace kvl {

void WindowDrag::press(QPoint at) {
    pressedAt_ = at;
}

bool WindowDrag::move(QWindow* window, QPoint at, bool leftButtonDown) {
    if (!pressedAt_ || !leftButtonDown) {
        pressedAt_.reset();
        return false;
    }
    if ((at - *pressedAt_).manhattanLength() < QApplication::startDragDistance()) return false;
    pressedAt_.reset();
    return window && window->startSystemMove();
}

void WindowDrag::release() {
    pressedAt_.reset();
}

}  // namespace kvl
