#pragma once
// The volume popup (`TForm20`): a vertical slider (`TrackBar1`) that sets the transport's volume
// level directly. Its top is the slider's minimum, so the position is the maximum level minus the
// level. It closes as soon as another window becomes active.
#include <QPointer>
#include <QWidget>

class QSlider;

namespace kvl {
class PlayerContext;
}

class TForm20 : public QWidget {
    Q_OBJECT
public:
    explicit TForm20(kvl::PlayerContext& context, QWidget* parent = nullptr);

    QSlider* TrackBar1 = nullptr;
    bool Active = false;

    // Shows the popup above `button` (the volume button) of `owner`; `toolWindow` gives it a
    // frame. The owner is raised again when the popup hides.
    void showAt(QWidget* owner, QWidget* button, bool toolWindow);

    void FormShow();
    void FormActivate();
    void FormHide();
    void TrackBar1Change();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    QPointer<QWidget> owner_;

private:
    kvl::PlayerContext& ctx_;
};
