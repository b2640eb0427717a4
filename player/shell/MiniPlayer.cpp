/*
 * Drives the small floating player panel: a row of buttons, a volume slider, a time label and a
 * seek bar. Transport signals bring playing state and position in, and the fill, label and play
 * icon are redrawn from them. Seeking and volume go straight back to the transport, while play,
 * stop, skip and time display run the main window's own handlers through Form1, which may be null.
 * Show and hide events start and stop the caption timer and keep the main window's Show3 item in
 * step. Slider changes count only once the panel has been activated after being shown.
 */
#include "player/shell/MiniPlayer.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/Transport.h"
#include "player/core/TrayAndPopupBehaviour.h"
#include "player/core/VideoMasksAndWindowSizes.h"
#include "player/shell/Commands.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaybackMenu.h"
#include "player/shell/TrayArea.h"

void MiniSeekPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit pressed(event->position().toPoint().x());
    // The press is accepted whatever the button. Left unaccepted, it would travel up to the panel
    // window, whose mousePressEvent starts a window move on a left press.
    event->accept();
}

namespace {

// The glyphs by index: 0 next, 1 pause, 2 play, 3 previous, 4 stop, 5 main window, 6 exit,
// 7 tray, 8 not on top, 9 on top.
QList<QIcon> miniGlyphs(const QStyle* style) {
    // The position in this array is the index that the constructor, showPlaying and
    // ToolButton8Click pass to ImageList1, so entries cannot be reordered alone. An index past the
    // end yields an empty icon through QList::value.
    const QStyle::StandardPixmap order[] = {
        QStyle::SP_MediaSkipForward,    QStyle::SP_MediaPause,
        QStyle::SP_MediaPlay,           QStyle::SP_MediaSkipBackward,
        QStyle::SP_MediaStop,           QStyle::SP_TitleBarMaxButton,
        QStyle::SP_TitleBarCloseButton, QStyle::SP_TitleBarMinButton,
        QStyle::SP_ArrowDown,           QStyle::SP_ArrowUp};
    QList<QIcon> icons;
    for (const auto pixmap : order) icons.append(style->standardIcon(pixmap));
    return icons;
}

// An icon object is not enough: it must be showing, and the desktop must have a tray to hold it.
// Without a main window there is no icon, so the answer is false.
bool trayShown() {
    if (!Form1) return false;
    auto* tray = Form1->findChild<QSystemTrayIcon*>(QStringLiteral("TrayIcon1"));
    return tray && tray->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

}  // namespace

TForm32::TForm32(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      ctx_(context) {
    setObjectName(QStringLiteral("Form32"));
    ImageList1 = miniGlyphs(style());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(5, 2, 5, 5);
    column->setSpacing(4);
    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    auto* row = new QHBoxLayout(ToolBar1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    // The pointer comes in by reference, so the call fills the member itself. Each call also
    // appends to the row, which makes the order of calls the order on the panel, left to right.
    const auto button = [this, row](QToolButton*& b, const char* name, int image, const char* tip,
                                    void (TForm32::*handler)()) {
        b = new QToolButton(ToolBar1);
        b->setObjectName(QLatin1String(name));
        b->setIcon(ImageList1.value(image));
        b->setIconSize(QSize(10, 10));
        b->setFixedSize(20, 20);
        b->setAutoRaise(true);
        b->setToolTip(QLatin1String(tip));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, handler);
        row->addWidget(b);
    };
    button(ToolButton1, "ToolButton1", 3, "Previous", &TForm32::ToolButton1Click);
    button(ToolButton2, "ToolButton2", 2, "Play/Pause", &TForm32::ToolButton2Click);
    button(ToolButton3, "ToolButton3", 4, "Stop", &TForm32::ToolButton3Click);
    button(ToolButton4, "ToolButton4", 0, "Next", &TForm32::ToolButton4Click);
    TrackBar1 = new QSlider(Qt::Horizontal, ToolBar1);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setFixedWidth(80);
    TrackBar1->setToolTip(QStringLiteral("Volume"));
    connect(TrackBar1, &QSlider::valueChanged, this, &TForm32::TrackBar1Change);
    row->addWidget(TrackBar1);
    Label1 = new QLabel(QStringLiteral("00:00:00"), ToolBar1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->installEventFilter(this);
    // The only stretching item takes what the fixed ones leave: 340 less the margins is 330, less
    // 160 for eight buttons, 80 for the slider and 9 for the gaps leaves 81 pixels.
    row->addWidget(Label1, 1);
    button(ToolButton5, "ToolButton5", 6, "Exit", &TForm32::ToolButton5Click);
    button(ToolButton6, "ToolButton6", 5, "Main window", &TForm32::ToolButton6Click);
    button(ToolButton7, "ToolButton7", 7, "Hide to tray", &TForm32::ToolButton7Click);
    button(ToolButton8, "ToolButton8", 9, "On top", &TForm32::ToolButton8Click);
    column->addWidget(ToolBar1);

    Panel1 = new MiniSeekPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(9);
    Panel1->setCursor(Qt::PointingHandCursor);
    Panel1->setAutoFillBackground(true);
    QPalette bar = Panel1->palette();
    bar.setColor(QPalette::Window, palette().color(QPalette::Mid));
    Panel1->setPalette(bar);
    connect(Panel1, &MiniSeekPanel::pressed, this, &TForm32::Panel1MouseDown);
    Panel2 = new QWidget(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAttribute(
        Qt::WA_TransparentForMouseEvents);  // a press on the fill is one on the bar
    Panel2->setAutoFillBackground(true);
    QPalette fill = Panel2->palette();
    fill.setColor(QPalette::Window, palette().color(QPalette::Highlight));
    Panel2->setPalette(fill);
    // The fill starts empty, 5 pixels high in the 9-pixel bar, which leaves 2 above and 2 below.
    // Later code changes its width alone.
    Panel2->setGeometry(0, 2, 0, 5);
    column->addWidget(Panel1);
    setFixedSize(340, 42);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(250);
    connect(Timer1, &QTimer::timeout, this, &TForm32::Timer1Timer);

    kvl::Transport* t = &context.transport();
    // With this as the context object, the connection ends when the panel is destroyed. It also
    // runs while the panel is hidden.
    connect(t, &kvl::Transport::stateChanged, this, [this, t] { showPlaying(t->isPlaying()); });
    connect(t, &kvl::Transport::positionChanged, this, &TForm32::showPosition);
}

void TForm32::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Centring happens at the first showing only, so a later one keeps the place the user dragged
    // the panel to. On a 1920 by 1080 area at the origin the sum is (959, 539) - (169, 20) = (790,
    // 519).
    if (!centred_) {
        centred_ = true;
        if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    }
    FormShow();
}

void TForm32::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    FormHide();
}

// Activation opens the slider for volume changes whatever the options say; the opacity changes,
// down to 150 of 255 or about 59 percent when inactive, depend on the transparency option. The
// base class still gets the event, since it dispatches all the other handlers.
bool TForm32::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        FormActivate();
        if (ctx_.options().transparentMiniPlayer()) setWindowOpacity(1.0);
    } else if (event->type() == QEvent::WindowDeactivate) {
        if (ctx_.options().transparentMiniPlayer()) setWindowOpacity(150 / 255.0);
    }
    return QWidget::event(event);
}

void TForm32::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Closed by the window manager while the main window is hidden: the main window comes back,
    // so the player never runs on without a window or an icon.
    if (!exiting_ && Form1 && !Form1->isVisible() && !Form1->tray().trayIconReachable())
        ToolButton6Click();
}

void TForm32::mousePressEvent(QMouseEvent* event) {
    // The background moves the window.
    if (event->button() == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}

void TForm32::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // An edge that comes near the same edge of the desktop's work area lies on it.
    const QScreen* s = screen();
    // Moves made while the panel is hidden are not snapped.
    if (!isVisible() || !s) return;
    const QRect frame = frameGeometry();
    const QRect placed = kvl::snapToEdges(frame, s->availableGeometry(), kvl::kSnapDistance);
    // This move raises another moveEvent. The comparison ends the chain once snapping changes
    // nothing.
    if (placed != frame) move(placed.topLeft());
}

void TForm32::contextMenuEvent(QContextMenuEvent* event) {
    // The panel's menu is the main window's "Play" menu.
    QMenu* play = Form1 ? Form1->commands().menu(QStringLiteral("Play")) : nullptr;
    // Without a main window or that menu, the base class handles the event.
    if (!play) return QWidget::contextMenuEvent(event);
    play->popup(event->globalPos());
    event->accept();
}

// QLabel has no clicked signal, so a mouse release on the label counts as the click.
bool TForm32::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
        Label1Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm32::FormShow() {
    const kvl::Transport& t = ctx_.transport();
    {
        // Moving the slider to the level is no volume change.
        const QSignalBlocker still(TrackBar1);
        // The maximum goes first, because setValue clips to the current range. A sensitivity of 2
        // gives a slider from 0 to 200.
        TrackBar1->setMaximum(ctx_.options().volumeSensitivity() * 100);
        TrackBar1->setValue(t.volumeLevel());
    }
    showPlaying(t.isPlaying());
    Timer1->start();
    if (Form1 && Form1->Show3) Form1->Show3->setChecked(true);
}

void TForm32::FormHide() {
    Timer1->stop();
    if (Form1 && Form1->Show3) Form1->Show3->setChecked(false);
    // The next showing ignores slider changes again until FormActivate runs.
    volumeAccepted_ = false;
}

void TForm32::FormActivate() {
    volumeAccepted_ = true;
}

void TForm32::Panel1MouseDown(int x) {
    // The fill jumps to the press at once, without waiting for the transport to report the new
    // position.
    Panel2->resize(std::clamp(x, 0, Panel1->width()), Panel2->height());
    ctx_.transport().seekToBar(x, Panel1->width());
}

void TForm32::showPosition(qint64 position, qint64 duration) {
    Label1->setText(ctx_.transport().positionText());
    // Multiplying before dividing keeps the fraction: 60000 of 240000 ms on a 330-pixel bar gives
    // 82, where dividing first would give 0. A duration of zero or less, as an unknown length may
    // report, gives an empty bar and no division by zero.
    const qint64 w = duration > 0 ? position * Panel1->width() / duration : 0;
    Panel2->resize(static_cast<int>(std::clamp<qint64>(w, 0, Panel1->width())), Panel2->height());
}

void TForm32::showPlaying(bool playing) {
    // The icon shows what a click would do, so pause appears while playing.
    ToolButton2->setIcon(ImageList1.value(playing ? 1 : 2));
}

void TForm32::Timer1Timer() {
    const QString caption = windowTitle();
    const int textWidth = fontMetrics().horizontalAdvance(caption);
    // The window title is the only state of the scrolling: what one tick writes is what the next
    // one reads.
    const QString next = kvl::popups::rotatedCaption(caption, width(), textWidth);
    if (next != caption) setWindowTitle(next);
}

void TForm32::TrackBar1Change() {
    if (!volumeAccepted_) return;
    kvl::Transport* t = &ctx_.transport();
    // The level is the slider's: set once, never stepped further.
    t->setVolumeLevel(TrackBar1->value());
    // Moving the slider also lifts a mute, so the chosen level is heard.
    t->setMuted(false);
    // Focus goes back to the panel, so later key presses do not step the volume.
    if (TrackBar1->hasFocus()) setFocus();
}

void TForm32::Label1Click() {
    if (!Form1) return;
    // The menu item's check mark is the state, so the panel keeps no copy that could drift from
    // the main window's choice.
    if (Form1->imeRemaining1->isChecked())
        Form1->menus().imeElapsed1Click();
    else
        Form1->menus().imeRemaining1Click();
}

void TForm32::ToolButton1Click() {
    if (Form1) Form1->menus().playback().Previous3Click();
}

void TForm32::ToolButton2Click() {
    if (!Form1) return;
    // The test is for an open item, not a playing one: a paused item is still open and goes to
    // Pause3Click, not to a fresh Play4Click.
    if (Form1->transport().isOpen())
        Form1->menus().playback().Pause3Click();
    else
        Form1->menus().playback().Play4Click();
}

void TForm32::ToolButton3Click() {
    // Cleared before the stop handler runs, so a title set during that handler would remain.
    setWindowTitle(QString());
    if (Form1) Form1->menus().playback().Stop3Click();
}

void TForm32::ToolButton4Click() {
    if (Form1) Form1->menus().playback().Next3Click();
}

void TForm32::ToolButton5Click() {
    // Raised only around close(), which calls closeEvent before it returns. Otherwise closeEvent
    // could bring the main window back just before it is closed below.
    exiting_ = true;
    close();
    exiting_ = false;
    if (Form1) Form1->close();
}

void TForm32::ToolButton6Click() {
    // Hiding comes first and runs FormHide, so the timer is stopped and Show3 unchecked before the
    // main window appears.
    hide();
    if (!Form1) return;
    if (!ctx_.options().trayIconAlwaysShown()) {
        if (auto* tray = Form1->findChild<QSystemTrayIcon*>(QStringLiteral("TrayIcon1")))
            tray->hide();
    }
    // Set before show(), so code that runs during the showing already sees it.
    Form1->WindowRestored = true;
    Form1->show();
    Form1->showNormal();
    Form1->raise();
    Form1->activateWindow();
}

void TForm32::ToolButton7Click() {
    if (Form1) {
        // The icon is shown before trayShown() is asked, because that test requires a visible
        // icon.
        if (auto* tray = Form1->findChild<QSystemTrayIcon*>(QStringLiteral("TrayIcon1")))
            tray->show();
    }
    // Without a tray to come back by, the panel is minimised instead of hidden.
    if (trayShown())
        hide();
    else
        showMinimized();
}

void TForm32::ToolButton8Click() {
    onTop_ = !onTop_;
    // Through the window handle's flags: the window is neither re-created nor hidden.
    if (QWindow* handle = windowHandle()) {
        handle->setFlag(Qt::WindowStaysOnTopHint, onTop_);
    } else {
        // With no native window yet, the flag is kept on the widget and applies when the window is
        // created.
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop_);
    }
    ToolButton8->setIcon(ImageList1.value(onTop_ ? 9 : 8));
}
