#include "player/playback/VolumePopup.h"

#include <QAction>
#include <QEvent>
#include <QSlider>
#include <QToolBar>
#include <QVBoxLayout>

#include "player/core/Options.h"
#include "player/playback/StartPlayback.h"
#include "player/shell/Kelvoplayer.h"

TForm20* Form20 = nullptr;

TForm20::TForm20(QWidget* parent) : QWidget(parent, Qt::Tool) {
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

void TForm20::showAt(TForm1* form, bool toolWindow) {
    setWindowFlags(toolWindow ? Qt::Tool : (Qt::Tool | Qt::FramelessWindowHint));
    show();
    const int buttonLeft = form->ToolBar2->widgetForAction(form->ToolButton21)
                               ? form->ToolBar2->widgetForAction(form->ToolButton21)->x()
                               : 0;
    move(form->x() + buttonLeft - (toolWindow ? 10 : 5),
         form->y() + form->height() - height() - 30);
}

void TForm20::FormShow() {
    if (!Form1) return;
    const int maximum = 100 * std::clamp(kvl::options().volumeSensitivity(), 1, 10);
    const bool wasActive = Active;
    Active = false;  // moving the slider here is no change of the user's
    TrackBar1->setMaximum(maximum);
    TrackBar1->setValue(maximum - Form1->volumeLevel());
    Active = wasActive;
}

void TForm20::FormActivate() {
    Active = true;
}

void TForm20::FormHide() {
    if (Form1) {
        Form1->raise();
        Form1->activateWindow();
    }
    Active = false;
}

void TForm20::TrackBar1Change() {
    if (!Active || !Form1) return;
    // The slider sets the level it shows, without the extra step of the volume buttons.
    Form1->SetVolumeLevel(TrackBar1->maximum() - TrackBar1->value());
    Form1->Mute2->setChecked(false);
    setTag(Form1->ToolButton6, 0);
    kvl::setButtonImage(Form1->ToolButton6, 5);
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
    if (event->type() == QEvent::WindowDeactivate && isVisible()) close();
    return QWidget::event(event);
}
