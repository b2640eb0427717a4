#pragma once
// The render-failure window (`TForm31`): tells the user that a file could not be rendered and
// offers the codec page. Its skip timer (`Timer1`) works as the general message window's does.
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

class TForm31 : public QWidget {
    Q_OBJECT
public:
    explicit TForm31(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;  // "OK"
    QPushButton* Button2 = nullptr;  // "Download codecs"
    QTimer* Timer1 = nullptr;

    // Starts the skip; a skip already on its way is left to fire at its own time.
    void startSkipTimer();

    void Button1Click();
    void Button2Click();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;
};

extern TForm31* Form31;
