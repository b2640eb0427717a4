/*
 * Shows a slider whose value is the distance from the maximum level and passes the user's moves to
 * the transport. Active separates those moves from the popup's own: it is false while FormShow
 * loads the current level, becomes true when the window is activated and is cleared on hiding.
 * Showing, activating and hiding reach the Form methods through the overridden event handlers.
 */
#include "player/playback/VolumePopup.h"

#include <QEvent>
#include <QSlider>
#include <QVBoxLayout>

#include "player/core/PlayerContext.h"
#include "player/core/Transport.h"

TForm20::TForm20(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool), ctx_(context) {
    setObjectName(QStringLiteral("Form20"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    TrackBar1 = new QSlider(Qt::Vertical, this);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setRange(0, 100);
    TrackBar1->setTickPosition(QSlider::NoTicks);
    TrackBar1->setInvertedAppearance(true);  // the minimum at the top
    layout->addWidget(TrackBar1);
    resize(30, 120);
    connect(TrackBar1, &QSlider::valueChanged, this, &TForm20::TrackBar1Change);
}

void TForm20::showAt(QWidget* owner, QWidget* button, bool toolWindow) {
    owner_ = owner;
    setWindowFlags(toolWindow ? Qt::Tool : (Qt::Tool | Qt::FramelessWindowHint));
    // setWindowFlags hides the widget, so show must follow it. Showing runs FormShow first, which
    // loads the level before the window is moved into place.
    show();
    const int buttonLeft = button ? button->x() : 0;
    move(owner->x() + buttonLeft - (toolWindow ? 10 : 5),
         owner->y() + owner->height() - height() - 30);
}

void TForm20::FormShow() {
    const kvl::Transport* transport = &ctx_.transport();
    const int maximum = transport->volumeMaximum();
    const bool wasActive = Active;
    Active = false;  // moving the slider here is no change of the user's
    // setMaximum can itself change the value when the range shrinks, so it too must run with
    // Active off. With a maximum of 200 and a level of 150, the slider is set to 50.
    TrackBar1->setMaximum(maximum);
    TrackBar1->setValue(maximum - transport->volumeLevel());
    Active = wasActive;
}

void TForm20::FormActivate() {
    Active = true;
}

void TForm20::FormHide() {
    if (owner_) {
        owner_->raise();
        owner_->activateWindow();
    }
    Active = false;
}

void TForm20::TrackBar1Change() {
    kvl::Transport* transport = &ctx_.transport();
    // Changes made before activation, including those from FormShow, stop here and never reach the
    // transport.
    if (!Active) return;
    // The slider sets the level it shows, without the extra step of the volume buttons; a level
    // set ends a mute.
    transport->setVolumeLevel(TrackBar1->maximum() - TrackBar1->value());
}

void TForm20::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TForm20::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    FormHide();
}

bool TForm20::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) FormActivate();
    // Closing can itself deactivate the window; the visibility test keeps that from closing it a
    // second time.
    if (event->type() == QEvent::WindowDeactivate && isVisible()) close();
    return QWidget::event(event);
}
