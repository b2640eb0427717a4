#pragma once
// The progress window with "Abort" (`TForm17`) that long playlist commands show. A command sets
// the window's Tag to 0, shows it, sets the bar's maximum to its number of steps; after each step
// it sets the bar's position, processes pending events and stops when the Tag is 1; it closes the
// window at the end. "Abort" only sets the Tag to 1; the window never resets it itself.
#include <QWidget>

class QProgressBar;
class QPushButton;

class TForm17 : public QWidget {
    Q_OBJECT
public:
    explicit TForm17(QWidget* parent = nullptr);

    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* Button1 = nullptr;  // "Abort"

    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;
};

extern TForm17* Form17;
