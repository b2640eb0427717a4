#pragma once
// The splash screen (`TForm30`): a borderless black window with the player's picture that closes
// itself two seconds after it is made. The settings window shows it at start-up when "Show splash
// screen at startup" is on.
#include <QWidget>

class QLabel;
class QTimer;

class TForm30 : public QWidget {
    Q_OBJECT
public:
    explicit TForm30(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QTimer* Timer1 = nullptr;  // 2000 ms, running from creation

    void Timer1Timer();

    // Makes a splash screen centred on the screen and shows it; it deletes itself when it closes.
    static TForm30* showSplash();

protected:
    // A window shown while the splash screen is up (the main window at start-up) does not cover it.
    bool eventFilter(QObject* watched, QEvent* event) override;
};
