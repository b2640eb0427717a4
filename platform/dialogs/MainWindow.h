#pragma once
// The program's main window, as the class library's application object knows it: the window that
// dialogs and small windows centre on and that owns message boxes raised by code without a window
// of its own. The main window registers itself when it is made; the pointer clears by itself when
// that window goes, so a window made later, or in a test without a main window, finds none.
//
// Windows are placed by their frames (the window manager's decorations included) and kept inside
// the work area, the screen less the desktop's panels (_NET_WORKAREA on X11). Before a window is
// first shown its frame is not known: it is taken to be as thick as the main window's, so that a
// window placed before it shows lands where it is meant to once framed.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace kvl {

void setMainWindow(QWidget* window);
// nullptr while there is none.
QWidget* mainWindow();

// Where a frame of the given size stands centred on `over`, moved inside `work` as far as it fits
// there (a frame larger than the work area keeps its top-left corner in it).
QPoint centredWithin(const QRect& over, const QSize& frame, const QRect& work);
// Where a frame of the given size stands beside `beside`: to its right, its left, below or above
// it, each moved inside `work` (which may slide it along that side); the first that covers none
// of `beside`, else the one that covers least.
QPoint besideWithin(const QRect& beside, const QSize& frame, const QRect& work);

// Moves window so that its frame is centred on the frame of `over`, inside the work area of the
// screen that shows `over`; nothing without `over`.
void centreOn(QWidget* window, const QWidget* over);
// centreOn the main window; nothing without a main window.
void centreOnMainWindow(QWidget* window);
// Centres window on the main window each time the program shows it (not when the window system
// shows it again, after a minimise or a change of desktop).
void centreOnMainWindowWhenShown(QWidget* window);
// Moves window beside `beside`, inside the work area, covering none of it where there is room;
// nothing without `beside`.
void placeBeside(QWidget* window, const QWidget* beside);
// Moves window the least that puts its frame inside the work area of the screen that shows it
// (its top-left corner, when the frame is larger than the work area).
void keepInsideWorkArea(QWidget* window);
// keepInsideWorkArea each time the program shows window, and again once the window manager has
// framed it.
void keepInsideWorkAreaWhenShown(QWidget* window);
// Shows a tool window and brings it to the front with the focus; nothing for a null window.
void showAndRaise(QWidget* window);

// The window that a message box or a dialog raised for `owner` shows over: owner's window while
// it shows, else the main window while it shows; nullptr when neither shows (the box then takes
// the middle of the screen). A box given a hidden window would be centred on where that window
// last stood, or on the screen's corner.
QWidget* shownOwner(QWidget* owner);

}  // namespace kvl
