#pragma once
// Moving a window by a part of it other than its title bar (the picture, the status panel), as by
// its caption: the window manager takes the move over (QWindow::startSystemMove, the
// _NET_WM_MOVERESIZE request on X11). It is asked only once the pointer has gone the drag
// distance with the left button down: a press alone stays a click, so that a double click still
// reaches the window (a window manager that holds the pointer for a move keeps the second click
// for itself). Without a window manager that moves windows nothing moves.
#include <QPoint>
#include <optional>

class QWindow;

namespace kvl {

class WindowDrag {
public:
    // A left press at a point (any coordinates that do not move with the window being dragged:
    // the screen's).
    void press(QPoint at);
    // The pointer moved with the left button down (false when it is not down): once it is the drag
    // distance away from the press, the window manager moves `window`. True when the move starts.
    bool move(QWindow* window, QPoint at, bool leftButtonDown);
    // The button came up, or a double click took the press.
    void release();

private:
    std::optional<QPoint> pressedAt_;
};

}  // namespace kvl
