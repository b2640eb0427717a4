/*
 * Paints a frameless strip along the top of the screen with one label in it, fades it in and takes
 * it away again on a timer or under the mouse. The work hangs on Qt's show and hide events:
 * showBar() hides and shows the window, showEvent() runs FormShow(), which starts the fade, and
 * hideEvent() runs FormHide(), which stops the hide delay. Opacity carries the fade from one
 * Timer2 tick to the next. Changed settings arrive one at a time through applySetting(), while the
 * height, delay and final opacity are read from the options when they are needed.
 */
#include "player/shell/InfoBar.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/SettingsConversions.h"
#include "player/core/TrayAndPopupBehaviour.h"

namespace rules = kvl::settings;
using kvl::OptionId;

TForm15::TForm15(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      ctx_(context) {
    setObjectName(QStringLiteral("Form15"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0, 0, 128));  // navy
    setPalette(p);
    setAutoFillBackground(true);
    resize(width(), 80);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(20);
    font.setBold(true);
    Label1->setFont(font);
    QPalette lp = Label1->palette();
    lp.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(lp);
    Label1->setContentsMargins(8, 0, 8, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Label1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // This interval holds only until FormShow() gets one from the delay setting and replaces it.
    Timer1->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, &TForm15::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(20);
    connect(Timer2, &QTimer::timeout, this, &TForm15::Timer2Timer);
    // Each setting shows once it changes; until then the bar keeps its own look.
    connect(&ctx_.options(), &kvl::Options::changed, this, &TForm15::applySetting);
}

void TForm15::applySetting(OptionId id) {
    const kvl::Options& o = ctx_.options();
    switch (id) {
        case OptionId::infoBarFormat:
            Label1->setText(o.infoBarFormat());
            break;
        case OptionId::infoBarAlignment:
            // When the rules give no alignment for the stored value, the label keeps the one it
            // has.
            if (const auto align = rules::infoBarAlignment(o.infoBarAlignment()))
                Label1->setAlignment(*align);
            break;
        case OptionId::infoBarColour: {
            QPalette p = palette();
            const QColor colour = rules::colourFromValue(o.infoBarColour());
            p.setColor(QPalette::Window, colour);
            p.setColor(QPalette::Base, colour);
            setPalette(p);
            setAutoFillBackground(true);
            break;
        }
        case OptionId::infoBarFont:
            Label1->setFont(rules::labelFont(o.infoBarFont(), QFont()));
            break;
        case OptionId::infoBarTextColour: {
            QPalette p = Label1->palette();
            const QColor colour = rules::colourFromValue(o.infoBarTextColour());
            p.setColor(QPalette::WindowText, colour);
            p.setColor(QPalette::Text, colour);
            Label1->setPalette(p);
            break;
        }
        default:
            break;
    }
}

void TForm15::preview() {
    // applySetting() runs only when a setting changes, so the label may still hold other text,
    // such as that of a track; the template is put in here before the bar shows.
    Label1->setText(ctx_.options().infoBarFormat());
    showBar();
}

void TForm15::showBar() {
    // Calling show() on a visible window sends no show event, so without this hide() a bar already
    // on screen would restart neither its fade nor its delay.
    hide();
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        // geometry() is the full screen, including any space that desktop panels reserve, so the
        // bar starts at the very top edge.
        setGeometry(area.left(), area.top(), area.width(), ctx_.options().infoBarHeight());
    }
    show();
}

void TForm15::FormShow() {
    // The fade counts up from 0 on each show. The start alpha set below lasts only until the first
    // Timer2 tick, which sets the window to kInfoBarFadeStep / 255.
    Opacity = 0;
    const kvl::Options& o = ctx_.options();
    resize(width(), o.infoBarHeight());
    setWindowOpacity(kvl::popups::kInfoBarStartAlpha / 255.0);
    // A delay of 0 keeps the bar until the mouse or the next track hides it.
    if (const auto interval = kvl::popups::infoBarHideInterval(o.infoBarDelay())) {
        Timer1->setInterval(*interval);
        Timer1->start();
    } else {
        Timer1->stop();
    }
    Timer2->start();
}

void TForm15::FormHide() {
    Timer1->stop();
}

void TForm15::Timer1Timer() {
    FormHide();
    hide();
}

void TForm15::Timer2Timer() {
    Opacity += kvl::popups::kInfoBarFadeStep;
    // Opacity counts on a scale of 0 to 255 while Qt wants 0.0 to 1.0, so a count of 51 gives 0.2.
    setWindowOpacity(Opacity / 255.0);
    if (kvl::popups::fadeDone(Opacity, ctx_.options().infoBarTransparency())) Timer2->stop();
}

void TForm15::Label1MouseEnter() {
    Timer1->stop();
    hide();
}

void TForm15::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TForm15::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    FormHide();
}

void TForm15::enterEvent(QEnterEvent*) {
    // The label fills the bar: entering the bar is entering the text.
    Label1MouseEnter();
}
