/*
 * Turns clicks, holds and menu commands for volume into calls on the transport, and shows the
 * level and mute state that the transport signals back. No handler changes the label's text
 * itself: a step reaches it through volumeChanged and showVolume. The toolbar buttons get their
 * input twice, as mouse events through an event filter that drives the hold-to-repeat timer, and
 * as the action's triggered signal that makes the single step. A button handler has to create the
 * hint window before the step, because showVolume fills a hint only if one exists. build() must
 * run before the buttons, commands and transport signals have any effect.
 */
#include "player/shell/VolumeArea.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include "player/core/Options.h"
#include "player/core/Transport.h"
#include "player/core/VideoMasksAndWindowSizes.h"
#include "player/playback/VolumePopup.h"
#include "player/shell/Commands.h"
#include "player/shell/IconLists.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/StatusArea.h"
#include "player/shell/VideoArea.h"

namespace kvl::shell {

namespace {

// Mouse presses, releases, entering and leaving on the two volume buttons, and clicks on the label.
class VolumeButtonFilter : public QObject {
public:
    VolumeButtonFilter(VolumeArea* area, TForm1* form, int button)
        : QObject(area), area_(area), form_(form), button_(button) {}

protected:
    // The base class's filter returns false, so the watched widget still gets the event. The
    // button's own click, and with it the action's triggered signal, depends on that.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool leftPress = event->type() == QEvent::MouseButtonPress &&
                               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        // The label reacts to the press itself; its other events pass through without touching the
        // repeat timer.
        if (button_ == kLabel) {
            if (leftPress) area_->Label5Click();
            return QObject::eventFilter(watched, event);
        }
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                area_->VolumeButtonMouseDown(
                    button_ == kUp, static_cast<QMouseEvent*>(event)->button() == Qt::RightButton);
                break;
            case QEvent::MouseButtonRelease:
            // Leaving counts as a release, so a repeat cannot go on once the pointer is off the
            // button. It also arrives when nothing was pressed, which only stops an idle timer and
            // resets the count.
            case QEvent::Leave:
                area_->VolumeButtonMouseUp();
                break;
            case QEvent::Enter:
                if (form_->context().options().popupVolume() && form_->windows().volumePopup())
                    form_->windows().volumePopup()->showAt(
                        form_, form_->ToolBar1->widgetForAction(form_->ToolButton21), false);
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

public:
    static constexpr int kDown = 0, kUp = 1, kLabel = 2;

private:
    VolumeArea* area_;
    TForm1* form_;
    int button_;
};

}  // namespace

VolumeArea::VolumeArea(PlayerContext& context, TForm1& form)
    : QObject(&form), ctx_(context), form_(form), windows_(form.windows()) {
    setObjectName(QStringLiteral("VolumeArea"));
    Label5 = new QLabel(QStringLiteral("100%"), &form);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setCursor(Qt::PointingHandCursor);
    // The form owns the timers. They repeat and are not started here: a button press starts
    // Timer3, a shown hint starts Timer8.
    auto makeTimer = [&form](const char* name, int interval) {
        auto* t = new QTimer(&form);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(interval);
        return t;
    };
    Timer3 = makeTimer("Timer3", 40);
    Timer8 = makeTimer("Timer8", 1000);
    connect(Timer3, &QTimer::timeout, this, &VolumeArea::Timer3Timer);
    connect(Timer8, &QTimer::timeout, this, &VolumeArea::Timer8Timer);
}

Options& VolumeArea::options() const {
    return ctx_.options();
}

Transport& VolumeArea::transport() const {
    return ctx_.transport();
}

void VolumeArea::build() {
    menus::Commands& commands = form_.commands();
    // Must come before the connections and the loop below, which use ToolButton20; it is null
    // until now.
    ToolButton20 = commands.item(QStringLiteral("ToolButton20"));
    connect(form_.ToolButton21, &QAction::triggered, this, &VolumeArea::ToolButton21Click);
    connect(ToolButton20, &QAction::triggered, this, &VolumeArea::ToolButton20Click);
    using Filter = VolumeButtonFilter;
    for (auto [action, button] :
         {std::pair{form_.ToolButton21, Filter::kUp}, std::pair{ToolButton20, Filter::kDown}}) {
        // An action that is not on the toolbar has no widget there and gets no filter.
        if (QWidget* widget = form_.ToolBar1->widgetForAction(action))
            widget->installEventFilter(new Filter(this, &form_, button));
    }
    Label5->installEventFilter(new Filter(this, &form_, Filter::kLabel));

    const std::pair<const char*, menus::Commands::Handler> handlers[] = {
        {"Mute1", [this] { Mute2Click(); }},     {"ShowVolume1", [this] { ShowVolume1Click(); }},
        {"Up1", [this] { Up1Click(); }},         {"Down1", [this] { Down1Click(); }},
        {"Mute2", [this] { Mute2Click(); }},     {"ToolButton6", [this] { Mute2Click(); }},
        {"TrayVol", [this] { TrayVolClick(); }},
    };
    for (const auto& [name, handler] : handlers) commands.bind(QLatin1String(name), this, handler);

    Transport& t = transport();
    connect(&t, &Transport::volumeChanged, this, &VolumeArea::showVolume);
    connect(&t, &Transport::muteChanged, this, &VolumeArea::showMute);
    // The level and mute state the transport took from the settings.
    showVolume();
    showMute(t.isMuted());
}

// Starts each button action with a fresh, still hidden label that has no parent, so this class
// must delete it. Deleting null on the first use is harmless.
void VolumeArea::replaceHintWindow() {
    delete HintWindow;
    HintWindow = new QLabel(nullptr, Qt::ToolTip);
    QFont font = HintWindow->font();
    font.setPointSize(12);
    HintWindow->setFont(font);
}

void VolumeArea::showVolume() {
    const QString text = transport().volumeText();
    Label5->setText(text);
    // The label's text is set before this test, so it is current even while hidden. The hint is
    // skipped when ShowVolume1 is checked, since the label is then visible. The menu's Up and Down
    // create no hint, so they only refresh one that is still up.
    if (form_.ShowVolume1->isChecked() || !options().showHints() || !HintWindow) return;
    HintWindow->setText(text);
    HintWindow->adjustSize();
    const QRect screen =
        QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    // Over a video window the hint shows in the middle of the screen.
    const QPoint at =
        form_.video().videoWindowMode != 0
            ? QPoint(screen.width() / 2 - 30, screen.height() / 2)
            : QPoint(form_.x() + form_.width() / 2 - 30, form_.y() + form_.height() / 2);
    // This places the hint's top left corner: on a 1920 by 1080 screen the video case gives (930,
    // 540).
    HintWindow->move(at);
    HintWindow->show();
    // Each further step restarts the full second, so the hint stays up during a repeat.
    Timer8->stop();
    Timer8->start();
}

void VolumeArea::showMute(bool muted) {
    form_.Mute2->setChecked(muted);
    form_.Mute1->setChecked(muted);
    setButtonImage(form_.ToolButton6, muted ? 6 : 5, form_.ImageList1);
}

void VolumeArea::Mute2Click() {
    transport().toggleMute();
    // A click on a checkable item turns its check; the transport's state decides it.
    showMute(transport().isMuted());
}

// The direction is state kept in the transport and shared with the repeat timer, so it is set
// before each step.
void VolumeArea::Up1Click() {
    transport().setVolumeDirection(true);
    transport().stepVolume();
}

void VolumeArea::Down1Click() {
    transport().setVolumeDirection(false);
    transport().stepVolume();
}

void VolumeArea::ToolButton21Click() {
    replaceHintWindow();
    Up1Click();
}

void VolumeArea::ToolButton20Click() {
    replaceHintWindow();
    Down1Click();
}

// Makes no step itself: it sets the direction and starts the repeat, and the click on release adds
// the single step. Timer4 rests while the button is down and is started again by
// VolumeButtonMouseUp if titles scroll.
void VolumeArea::VolumeButtonMouseDown(bool up, bool rightButton) {
    replaceHintWindow();
    form_.status().Timer4->stop();
    transport().setVolumeDirection(up);
    Timer3->start();
    // Pressing a volume button ends a mute: the level is heard again.
    transport().setMuted(false);
    if (rightButton && windows_.volumePopup())
        windows_.volumePopup()->showAt(&form_, form_.ToolBar1->widgetForAction(form_.ToolButton21),
                                       true);
}

void VolumeArea::VolumeButtonMouseUp() {
    Timer3->stop();
    // Without the reset the next press would repeat at once instead of waiting.
    volumeRepeatTicks = 0;
    if (options().scrollTitles()) form_.status().Timer4->start();
}

void VolumeArea::Timer3Timer() {
    // The first five ticks pass unused, so a short click steps once. Held for about 400 ms, a left
    // press gets ten ticks, of which the sixth to tenth step, and the release adds one more: six
    // steps.
    if (++volumeRepeatTicks > 5) transport().stepVolume();
}

void VolumeArea::Timer8Timer() {
    delete HintWindow;
    // showVolume and replaceHintWindow both test or delete this pointer, so it must not keep the
    // old address.
    HintWindow = nullptr;
    // The timer repeats by default; stopping it here makes it fire once per hint.
    Timer8->stop();
}

void VolumeArea::ShowVolume1Click() {
    // A widget on a toolbar shows and hides through the toolbar's action for it.
    for (QAction* a : form_.ToolBar1->actions()) {
        // Relies on ShowVolume1 already having its new check state when this runs.
        if (form_.ToolBar1->widgetForAction(a) == Label5)
            a->setVisible(form_.ShowVolume1->isChecked());
    }
}

void VolumeArea::Label5Click() {
    // Over the label, with a frame, as a right press on a volume button opens it.
    if (windows_.volumePopup()) windows_.volumePopup()->showAt(&form_, Label5, true);
}

// The popup must exist; both callers check that first.
void VolumeArea::showPopupAtCursor(int shiftX, int above) {
    const QPoint cursor = QCursor::pos();
    QScreen* s = QGuiApplication::screenAt(cursor);
    if (!s) s = QGuiApplication::primaryScreen();
    // Shown before it is measured, because the frame geometry includes decorations only once the
    // window is on screen. With no screen at all it stays where it opened.
    windows_.volumePopup()->show();
    if (!s) return;
    const QRect area = s->availableGeometry();
    // The frame, the window manager's decorations included, stays inside the work area.
    QRect frame = windows_.volumePopup()->frameGeometry();
    // QRect's bottom() is the last row inside, hence the + 1. With a work area of rows 0 to 1039,
    // a frame 300 high and `above` 5, the top is 1040 - 300 - 5 = 735 and rows 1035 to 1039 stay
    // free.
    frame.moveTo(cursor.x() + shiftX, area.bottom() + 1 - frame.height() - above);
    windows_.volumePopup()->move(keepInsideWorkArea(frame, area).topLeft());
}

void VolumeArea::TrayVolClick() {
    if (windows_.volumePopup()) showPopupAtCursor(0, 0);
}

void VolumeArea::toggleTrayPopup() {
    if (!windows_.volumePopup()) return;
    if (windows_.volumePopup()->isVisible()) {
        windows_.volumePopup()->close();
        return;
    }
    showPopupAtCursor(-15, 5);
}

}  // namespace kvl::shell
