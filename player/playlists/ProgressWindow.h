#pragma once
// The small progress window with "Abort" (`TForm17`) that long playlist commands show. The form's
// own Tag is the abort mark: "Abort" sets it to 1 and the running command stops at its next test.
// A command that shows it: set the Tag to 0 (begin), show the window, set the bar's maximum to the
// number of steps, and after each step set the position, let the event loop run and stop when the
// Tag is 1 (step); close the window at the end (finish).
#include <QWidget>

class QProgressBar;
class QPushButton;

class TForm17 : public QWidget {
    Q_OBJECT
public:
    explicit TForm17(QWidget* parent = nullptr);

    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* Button1 = nullptr;  // "Abort"

    // "Abort": sets the form's Tag to 1, nothing else.
    void Button1Click();

    // The protocol of a command that shows the window.
    void begin(int steps);
    // Sets the bar to position and lets the event loop run; false once "Abort" was pressed.
    bool step(int position);
    void finish();
    bool abortRequested() const;
};

extern TForm17* Form17;
