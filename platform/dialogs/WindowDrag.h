#pragma once
// Moving a window by a part of it other than its title bar (the picture, the status panel), as by
// its caption. The move starts only once the pointer has gone the drag distance with the left
// button down: a press alone stays a click, so that a double click still reaches the window (a
// window manager asked to move the window at the press would hold the pointer and keep the second
// click for itself).
//
// The window follows the pointer by the program's own moves of its frame, with or without a
// window manager. The window manager's move (_NET_WM_MOVERESIZE, QWindow::startSystemMove) is not
// used: the toolkit hands it the pointer's place from the last event of the top-level window,
// which is stale when the press lands in a native child window such as the video panel, and the
// window then jumps away from the pointer.
#include <QPoint>
#include <QPointer>
#include <optional>

class QWidget;

namespace kvl {

class WindowDrag {
public:
    // A left press at a point of the screen, on a part of `window`.
    void press(QWidget* window, QPoint at);
    // The pointer is at a point of the screen, with the left button down or not. Once it is the
    // drag distance away from the press, the window follows it. True while the window is moved.
    bool move(QPoint at, bool leftButtonDown);
    // The button came up, or a double click took the press.
    void release();

private:
    QPointer<QWidget> window_;
    std::optional<QPoint> pressedAt_;
    QPoint frameAtPress_;
    bool moving_ = false;
};

}  // namespace kvl
