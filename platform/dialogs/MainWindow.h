#pragma once
// The program's main window, as the class library's application object knows it: the window that
// dialogs and small windows centre on and that owns message boxes raised by code without a window
// of its own. The main window registers itself when it is made; the pointer clears by itself when
// that window goes, so a window made later, or in a test without a main window, finds none.
class QWidget;

namespace kvl {

void setMainWindow(QWidget* window);
// nullptr while there is none.
QWidget* mainWindow();

// Moves window so that its centre is the main window's centre; nothing without a main window.
void centreOnMainWindow(QWidget* window);

}  // namespace kvl
