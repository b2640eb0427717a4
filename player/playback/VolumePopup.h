#pragma once
// The volume popup (`TForm20`): a vertical slider (`TrackBar1`) that sets the volume level
// directly. Its top is the slider's minimum, so the position is the maximum level minus the level.
// It closes as soon as another window becomes active.
#include <QWidget>

class QSlider;
class TForm1;

class TForm20 : public QWidget {
    Q_OBJECT
public:
    explicit TForm20(QWidget* parent = nullptr);

    QSlider* TrackBar1 = nullptr;
    bool Active = false;

    // Shows the popup above the volume buttons of the main window; `toolWindow` gives it a frame.
    void showAt(TForm1* form, bool toolWindow);

    void FormShow();
    void FormActivate();
    void FormHide();
    void TrackBar1Change();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
};

extern TForm20* Form20;
