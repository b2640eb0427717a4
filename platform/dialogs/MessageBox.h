#pragma once
// Message boxes with the system's fixed texts, shown through QMessageBox. Every message box of the
// player and its companions goes through showMessageBox(), so that a test can put a recorder in its
// place and answer for the user. A box shows centred over its parent while that window shows, else
// over the main window (a parent that is hidden, or none), inside the screen's work area.
#include <QPointer>
#include <QString>
#include <functional>

class QMessageBox;
class QWidget;

namespace kvl {

// The Windows flag and result values, so callers keep their codes.
enum MessageBoxFlags : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,  // the second button ("No", "Cancel") is the default
};
enum MessageBoxResult : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

struct MessageBoxCall {
    QString text;
    QString caption;
    unsigned flags = MB_OK;
};

using MessageBoxHandler = std::function<int(const MessageBoxCall&)>;

int showMessageBox(QWidget* parent, const QString& text, const QString& caption = {},
                   unsigned flags = MB_OK);

// A box that does not wait for the user: it is shown and the call returns. While the box that
// `box` holds still shows, a further call puts the new text into it instead of opening another,
// so a caller that repeats itself never piles boxes up. A recorder, when set, gets each call.
void showModelessMessageBox(QPointer<QMessageBox>& box, QWidget* parent, const QString& text,
                            const QString& caption = {}, unsigned flags = MB_OK);

// A box that waits its turn: it is shown from the event loop once the caller has returned, so a
// caller that must answer first (a window message, whose sender waits for the reply) never shows
// a box inside itself. Such boxes show one at a time, each as showMessageBox() shows it: the next
// waits until the one before is closed, and a text equal to one that shows or waits is not shown
// again. The boxes' results are not asked for.
void postMessageBox(QWidget* parent, const QString& text, const QString& caption = {},
                    unsigned flags = MB_OK);

// Replaces the real dialog (nullptr restores it); returns the previous handler.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

}  // namespace kvl
