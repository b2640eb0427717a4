// The volume controls of the main window: the two volume buttons (a click steps once; held down
// they repeat after five ticks of Timer3), the "Volume" menu's Up and Down, Mute, the volume
// label of the status panel and the hint that shows the level for a second. The transport owns
// the level and the mute state; the window shows what it reports.
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include "player/core/Options.h"
#include "player/core/Transport.h"
#include "player/playback/VolumePopup.h"
#include "player/shell/IconLists.h"
#include "player/shell/Kelvoplayer.h"

namespace {

// Mouse presses, releases, entering and leaving on the two volume buttons.
class VolumeButtonFilter : public QObject {
public:
    VolumeButtonFilter(TForm1* form, bool up) : QObject(form), form_(form), up_(up) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                form_->VolumeButtonMouseDown(
                    up_, static_cast<QMouseEvent*>(event)->button() == Qt::RightButton);
                break;
            case QEvent::MouseButtonRelease:
            case QEvent::Leave:
                form_->VolumeButtonMouseUp();
                break;
            case QEvent::Enter:
                if (form_->context().options().popupVolume() && Form20)
                    Form20->showAt(form_, form_->ToolBar1->widgetForAction(form_->ToolButton21),
                                   false);
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TForm1* form_;
    bool up_;
};

void replaceHintWindow(TForm1* form) {
    delete form->HintWindow;
    form->HintWindow = new QLabel(nullptr, Qt::ToolTip);
    QFont font = form->HintWindow->font();
    font.setPointSize(12);
    form->HintWindow->setFont(font);
}

}  // namespace

void TForm1::buildVolumeControls() {
    auto makeTimer = [this](const char* name, int interval) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(interval);
        return t;
    };
    Timer3 = makeTimer("Timer3", 40);
    Timer8 = makeTimer("Timer8", 1000);
    connect(Timer3, &QTimer::timeout, this, &TForm1::Timer3Timer);
    connect(Timer8, &QTimer::timeout, this, &TForm1::Timer8Timer);

    connect(ToolButton21, &QAction::triggered, this, &TForm1::ToolButton21Click);
    connect(ToolButton20, &QAction::triggered, this, &TForm1::ToolButton20Click);
    for (auto [action, up] : {std::pair{ToolButton21, true}, std::pair{ToolButton20, false}}) {
        if (QWidget* button = ToolBar1->widgetForAction(action))
            button->installEventFilter(new VolumeButtonFilter(this, up));
    }
}

void TForm1::showVolume() {
    const kvl::Transport& t = transport();
    const QString text = t.volumeText();
    Label5->setText(text);
    if (ShowVolume1->isChecked() || !options().showHints() || !HintWindow) return;
    HintWindow->setText(text);
    HintWindow->adjustSize();
    const QRect screen =
        QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    // Over a video window the hint shows in the middle of the screen.
    const QPoint at = videoWindowMode != 0 ? QPoint(screen.width() / 2 - 30, screen.height() / 2)
                                           : QPoint(x() + width() / 2 - 30, y() + height() / 2);
    HintWindow->move(at);
    HintWindow->show();
    Timer8->stop();
    Timer8->start();
}

void TForm1::showMute(bool muted) {
    Mute2->setChecked(muted);
    Mute1->setChecked(muted);
    kvl::setButtonImage(ToolButton6, muted ? 6 : 5, ImageList1);
}

void TForm1::Mute2Click() {
    transport().toggleMute();
    // A click on a checkable item turns its check; the transport's state decides it.
    showMute(transport().isMuted());
}

void TForm1::Up1Click() {
    transport().setVolumeDirection(true);
    transport().stepVolume();
}

void TForm1::Down1Click() {
    transport().setVolumeDirection(false);
    transport().stepVolume();
}

void TForm1::ToolButton21Click() {
    replaceHintWindow(this);
    Up1Click();
}

void TForm1::ToolButton20Click() {
    replaceHintWindow(this);
    Down1Click();
}

void TForm1::VolumeButtonMouseDown(bool up, bool rightButton) {
    replaceHintWindow(this);
    Timer4->stop();
    transport().setVolumeDirection(up);
    Timer3->start();
    // Pressing a volume button ends a mute: the level is heard again.
    transport().setMuted(false);
    if (rightButton && Form20) Form20->showAt(this, ToolBar1->widgetForAction(ToolButton21), true);
}

void TForm1::VolumeButtonMouseUp() {
    Timer3->stop();
    volumeRepeatTicks = 0;
    if (options().scrollTitles()) Timer4->start();
}

void TForm1::Timer3Timer() {
    if (++volumeRepeatTicks > 5) transport().stepVolume();
}

void TForm1::Timer8Timer() {
    delete HintWindow;
    HintWindow = nullptr;
    Timer8->stop();
}

void TForm1::ShowVolume1Click() {
    // A widget on a toolbar shows and hides through the toolbar's action for it.
    for (QAction* a : ToolBar1->actions()) {
        if (ToolBar1->widgetForAction(a) == Label5) a->setVisible(ShowVolume1->isChecked());
    }
}
