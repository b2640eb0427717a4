/*
 * Moves a window along with the pointer between press() and release(), with moving_ recording that
 * the drag distance was once passed, so that coming back near the press does not stop the move.
 */
#include "platform/dialogs/WindowDrag.h"

#include <QApplication>
#include <QWidget>

namespace kvl {

void WindowDrag::press(QWidget* window, QPoint at) {
    window_ = window;
    pressedAt_ = at;
    frameAtPress_ = window ? window->frameGeometry().topLeft() : QPoint();
    moving_ = false;
}

bool WindowDrag::move(QPoint at, bool leftButtonDown) {
    if (!window_ || !pressedAt_ || !leftButtonDown) {
        release();
        return false;
    }
    const QPoint travelled = at - *pressedAt_;
    if (!moving_ && travelled.manhattanLength() < QApplication::startDragDistance()) return false;
    moving_ = true;
    // The place is worked out from the press each time, not from the last move, so rounding or
    // skipped events add up to no drift.
    window_->move(frameAtPress_ + travelled);
    return true;
}

void WindowDrag::release() {
    window_.clear();
    pressedAt_.reset();
    moving_ = false;
}

}  // namespace kvl
