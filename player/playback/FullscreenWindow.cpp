/*
 * Runs the borderless window that covers the primary screen during playback, with controls that
 * appear on mouse movement and go away when the mouse rests. An event filter on the application,
 * installed while the window shows, feeds mouse moves to mouseMoved, which reveals the controls
 * and restarts Timer1; the timer's handler hides them again. Most commands leave as signals, while
 * seeking and the time display go straight to the transport given to follow. The hidden cursor and
 * the keep-awake request reach beyond this window, so flags record them and both closing and
 * destruction undo them.
 */
#include "player/playback/FullscreenWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include "platform/power/ScreenSaver.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/SeekBarArithmetic.h"
#include "player/core/Transport.h"
#include "player/playback/SeekBar.h"

// The window's slot among the auto-created windows, which it empties itself when it goes (its
// parent may delete it first).
TForm8* Form8 = nullptr;

namespace {

// The panel's 45 pixels hold the seek bar at 6 to 15 and the 25-pixel tool bar at 20 to 45.
constexpr int kPanelHeight = 45;
constexpr int kTopBarHeight = 25;
constexpr int kToolbarHeight = 25;
// Kept free on both sides of the seek bar, not only on the left.
constexpr int kBarLeft = 12;

void paintBlack(QWidget* w) {
    // A child widget normally lets its parent show through, so the palette's black would not be
    // painted without this.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::ButtonText, Qt::white);
    w->setPalette(p);
}

}  // namespace

TForm8::TForm8(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), ctx_(context) {
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Fullscreen"));
    paintBlack(this);
    setWindowFlag(Qt::WindowStaysOnTopHint, ctx_.options().fullscreenOnTop());
    if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->geometry());

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    paintBlack(Panel1);
    Panel2 = new SeekBar(Panel1, QStringLiteral("Panel2"), QStringLiteral("Panel3"),
                         QStringLiteral("Button1"), -1, QColor(0x00, 0x35, 0x6A));
    // The bar's empty part stands out from the black panel.
    Panel2->setAutoFillBackground(true);
    QPalette barPalette = Panel2->palette();
    barPalette.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
    Panel2->setPalette(barPalette);
    ToolBar1 = new QToolBar(Panel1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(16, 16));
    paintBlack(ToolBar1);
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: black; border: 0; }"));
    // An empty widget in front of the buttons; Panel1Resize sets its width to move the buttons
    // towards the middle.
    auto* indent = new QWidget(ToolBar1);
    indent->setObjectName(QStringLiteral("ToolBar1Indent"));
    ToolBar1->addWidget(indent);
    auto button = [this](const char* name, const char* hint, int image) {
        QAction* a = ToolBar1->addAction(QString::fromLatin1(hint));
        a->setObjectName(QString::fromLatin1(name));
        // The index is kept on the action because the pictures arrive later, through
        // setControlImages.
        a->setProperty("imageIndex", image);
        return a;
    };
    ToolButton1 = button("ToolButton1", "Previous", 0);
    ToolButton5 = button("ToolButton5", "Next", 4);
    ToolButton4 = button("ToolButton4", "Stop", 3);
    ToolButton3 = button("ToolButton3", "Play/Pause", 2);
    ToolButton7 = button("ToolButton7", "Volume Down", 8);
    ToolButton9 = button("ToolButton9", "Volume Up", 7);
    ToolButton6 = button("ToolButton6", "Mute", 5);
    Label1 = new QLabel(QStringLiteral("00:00:00"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so eventFilter turns a press on it into Label1Click.
    Label1->installEventFilter(this);

    Panel4 = new QLabel(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    paintBlack(Panel4);
    QFont bold = Panel4->font();
    bold.setBold(true);
    Panel4->setFont(bold);
    Panel4->setAlignment(Qt::AlignCenter);

    Button2 = new QPushButton(QStringLiteral("<"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Without focus the button cannot be triggered by the space bar.
    Button2->setFocusPolicy(Qt::NoFocus);
    // Hidden explicitly so that it does not appear together with the window; mouseMoved shows it
    // when the mouse reaches the right edge.
    Button2->hide();
    Button2->installEventFilter(this);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [this](const char* name, const char* caption, void (TForm8::*signal)()) {
        QAction* a = PopupMenu1->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        // A null signal leaves the action unconnected, as for Fullscreen1, which is looked up by
        // name and connected to a method below.
        if (signal) connect(a, &QAction::triggered, this, signal);
    };
    item("PlayFile1", "Play File", &TForm8::playFileRequested);
    item("Play1", "Play/Pause", &TForm8::pauseRequested);
    item("Stop1", "Stop", &TForm8::stopRequested);
    item("Next1", "Next", &TForm8::nextRequested);
    item("Previous1", "Previous", &TForm8::previousRequested);
    PopupMenu1->addSeparator();
    item("Snapshot1", "Snapshot", &TForm8::snapshotRequested);
    item("ImageAdjustment1", "Image Adjustment", &TForm8::imageAdjustmentRequested);
    PopupMenu1->addSeparator();
    item("Fullscreen1", "Exit Fullscreen", nullptr);
    PopupMenu1->addSeparator();
    connect(findChild<QAction*>(QStringLiteral("Fullscreen1")), &QAction::triggered, this,
            &TForm8::Fullscreen1Click);
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TForm8::PopupMenu1Popup);

    connect(ToolButton1, &QAction::triggered, this, &TForm8::previousRequested);
    connect(ToolButton5, &QAction::triggered, this, &TForm8::nextRequested);
    connect(ToolButton4, &QAction::triggered, this, &TForm8::stopRequested);
    connect(ToolButton3, &QAction::triggered, this, &TForm8::pauseRequested);
    connect(ToolButton7, &QAction::triggered, this, [this] { emit volumeStepRequested(false); });
    connect(ToolButton9, &QAction::triggered, this, [this] { emit volumeStepRequested(true); });
    connect(ToolButton6, &QAction::triggered, this, &TForm8::muteRequested);
    connect(Button2, &QPushButton::clicked, this, &TForm8::dockRequested);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(4000);
    connect(Timer1, &QTimer::timeout, this, &TForm8::Timer1Timer);

    // "Keep on top in Full screen" applies at once; the keep-awake setting too while it shows.
    connect(&ctx_.options(), &kvl::Options::changed, this, [this](kvl::OptionId id) {
        if (id == kvl::OptionId::fullscreenOnTop) {
            // Changing a window flag hides a visible window, so its state is noted first and the
            // window is shown again. That runs showEvent once more.
            const bool visible = isVisible();
            setWindowFlag(Qt::WindowStaysOnTopHint, ctx_.options().fullscreenOnTop());
            if (visible) show();
        }
        if (id == kvl::OptionId::keepAwakeInFullscreen) applyKeepAwake();
    });
    // The video draws into a native child window, which stands above plain child widgets: the
    // panels and the dock button are native windows of their own, so raising them works.
    for (QWidget* w : {Panel1, static_cast<QWidget*>(Panel4), static_cast<QWidget*>(Button2)})
        w->setAttribute(Qt::WA_NativeWindow);
    layoutChildren();
}

// Covers deletion without a close: the cursor override and the keep-awake request would otherwise
// outlast the window. Form8 is emptied only if it still points to this window.
TForm8::~TForm8() {
    qApp->removeEventFilter(this);
    setCursorHidden(false);
    if (keepingAwake_) kvl::power::keepScreenAwake(false);
    if (Form8 == this) Form8 = nullptr;
}

// Only the pointer is kept, so the transport has to outlive this window's use of it. Call this
// once: each call adds connections and removes none, so after a second call one press on the bar
// would seek twice.
void TForm8::follow(kvl::Transport& transport) {
    transport_ = &transport;
    connect(&transport, &kvl::Transport::positionChanged, Panel2, &SeekBar::showPosition);
    connect(&transport, &kvl::Transport::positionChanged, this,
            [this] { Label1->setText(transport_->positionText()); });
    Panel2->setThumbAllowed([this] { return transport_->player() != nullptr; });
    auto seek = [this](int x) {
        // With no player a press neither moves the fill nor seeks.
        if (!transport_->player()) return;
        Panel2->placeAt(x);
        transport_->seekToBar(x, Panel2->width());
    };
    connect(Panel2, &SeekBar::pressed, this, seek);
    // Dragging shows the time only; the seek comes with the release.
    connect(Panel2, &SeekBar::dragMoved, this, [this](int fill) {
        transport_->setSeekThumbDragged(true);
        Label1->setText(kvl::seekTimeText(transport_->duration(), fill, Panel2->width(),
                                          transport_->player() != nullptr));
    });
    connect(Panel2, &SeekBar::dragReleased, this, [this, seek](int fill) {
        // The seek comes before the flag is cleared, so the transport still counts the thumb as
        // dragged while it handles the seek. The flag is cleared even when there is no player.
        seek(fill);
        transport_->setSeekThumbDragged(false);
    });
}

// On a 1920 by 1080 window the panel starts at y 1035, the dock button is the strip from x 1910,
// and a docked panel 300 wide starts at x 1610. A docked panel keeps its own width and gets the
// full height. Panel1Resize comes last because it reads the new width of Panel1.
void TForm8::layoutChildren() {
    const int w = width(), h = height();
    Panel1->setGeometry(0, h - kPanelHeight, w, kPanelHeight);
    Panel4->setGeometry(0, 0, w, kTopBarHeight);
    Button2->setGeometry(w - 10, 0, 10, h);
    if (docked_) docked_->setGeometry(w - 10 - docked_->width(), 0, docked_->width(), h);
    Panel1Resize();
}

void TForm8::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

// At a width of 1920 the seek bar is 1896 wide, the indent is 960 - 181 = 779 and the time label
// starts at x 1855. Below a width of 362 the indent stays 0.
void TForm8::Panel1Resize() {
    const int w = Panel1->width();
    Panel2->setGeometry(kBarLeft, 6, std::max(w - 2 * kBarLeft, 0), 9);
    ToolBar1->setGeometry(0, kPanelHeight - kToolbarHeight, w, kToolbarHeight);
    if (auto* indent = ToolBar1->findChild<QWidget*>(QStringLiteral("ToolBar1Indent")))
        indent->setFixedWidth(std::max(w / 2 - 181, 0));
    Label1->setGeometry(w - 65, kPanelHeight - kToolbarHeight, 60, kToolbarHeight);
    // The tool bar spans the whole width and would cover the label.
    Label1->raise();
}

void TForm8::setControlImages(const QList<QIcon>& images) {
    images_ = images;
    for (QAction* a : ToolBar1->actions()) {
        const int index = a->property("imageIndex").toInt();
        // The indent's action carries no index, and toInt() gives 0 for it; the validity test
        // keeps it from getting the first picture.
        if (a->property("imageIndex").isValid() && index < images_.size())
            a->setIcon(images_[index]);
    }
}

void TForm8::setMutePicture(bool muted) {
    // Does nothing until setControlImages has supplied at least seven pictures. That method sets
    // picture 5 on this button again, so the mute state has to be applied after it.
    if (images_.size() > 6) ToolButton6->setIcon(images_[muted ? 6 : 5]);
}

bool TForm8::controlsShown() const {
    // Panel1 alone decides, since the top bar may be switched off in the options.
    return Panel1->isVisible();
}

void TForm8::showControls() {
    Panel1->show();
    Panel1->raise();
    // The option is read at each call, so a change shows the next time the controls appear.
    Panel4->setVisible(ctx_.options().fullscreenTopBar());
    Panel4->raise();
}

void TForm8::hideControls() {
    Panel1->hide();
    Panel4->hide();
}

void TForm8::setCursorHidden(bool hidden) {
    // Qt keeps override cursors on a stack. This test makes each push match one pop, however often
    // the same state is asked for.
    if (hidden == cursorHidden_) return;
    cursorHidden_ = hidden;
    if (hidden) {
        QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

void TForm8::applyKeepAwake() {
    const bool want = isVisible() && ctx_.options().keepAwakeInFullscreen();
    // Passes on changes only, so repeated calls with the same outcome do not reach the power code.
    if (want == keepingAwake_) return;
    keepingAwake_ = want;
    kvl::power::keepScreenAwake(want);
}

void TForm8::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // On the application rather than on this window, because mouse moves over child widgets such
    // as the video surface are delivered to those children.
    qApp->installEventFilter(this);
    // Far enough outside the window that the first move inside it passes the distance test in
    // mouseMoved.
    lastMouse_ = QPoint(-100, -100);
    showControls();
    Button2->raise();
    Timer1->start();
    applyKeepAwake();
}

void TForm8::closeEvent(QCloseEvent* event) {
    // A close while Alt is held (Alt+F4) is refused.
    if (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) {
        event->ignore();
        return;
    }
    Timer1->stop();
    qApp->removeEventFilter(this);
    setCursorHidden(false);
    QWidget::closeEvent(event);
    // applyKeepAwake would not do here: the window still counts as visible during its close event,
    // so the request is ended directly.
    if (keepingAwake_) {
        keepingAwake_ = false;
        kvl::power::keepScreenAwake(false);
    }
    emit closed();
}

// The way out for the menu entry, a double click and Escape. It goes through close(), so
// closeEvent does the cleanup and emits closed.
void TForm8::Fullscreen1Click() {
    Timer1->stop();
    close();
}

// Qt sends a normal press first, so a double click with the left button on the picture has already
// emitted pictureClicked once.
void TForm8::mouseDoubleClickEvent(QMouseEvent*) {
    Fullscreen1Click();
}

void TForm8::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Fullscreen1Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TForm8::contextMenuEvent(QContextMenuEvent* event) {
    // Only above the control panel.
    if (event->pos().y() >= height() - Panel1->height()) return;
    PopupMenu1->popup(event->globalPos());
}

void TForm8::PopupMenu1Popup() {
    setCursorHidden(false);
    const QList<QAction*> items = PopupMenu1->actions();
    // Removes what earlier popups added, so stream entries do not pile up. The constructor adds
    // eleven entries, separators included, and kFixedItems has to match that number. Actions added
    // by a receiver of streamItemsWanted are deleted here at the next popup, so the receiver must
    // not keep pointers to them.
    for (int i = kFixedItems; i < items.size(); ++i) {
        PopupMenu1->removeAction(items[i]);
        delete items[i];
    }
    emit streamItemsWanted(PopupMenu1);
}

void TForm8::Label1Click() {
    // There is no transport before follow has been called.
    if (transport_) transport_->setShowRemaining(!transport_->showRemaining());
}

// The timer repeats, so each early return only puts off hiding until the next check, four seconds
// later. A modal widget, or dialogOpen_ answering true, holds everything as it is.
void TForm8::Timer1Timer() {
    if (!ctx_.options().autohideControls() || QApplication::activeModalWidget() ||
        (dialogOpen_ && dialogOpen_()))
        return;
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    // At a height of 1080 a cursor below y 1042 keeps the controls up, even if it does not move.
    if (cursor.y() > height() - 38) {
        setCursorHidden(false);
        showControls();
        return;
    }
    // An open menu, a button, a slider or another window of the player under the cursor keeps
    // the controls.
    if (QApplication::activePopupWidget()) return;
    QWidget* under = QApplication::widgetAt(QCursor::pos());
    if (under && (under->window() != this || qobject_cast<QPushButton*>(under) ||
                  under->inherits("QAbstractSlider") || under->inherits("QToolButton")))
        return;
    // The cursor goes only if the option asks for it, but the controls are hidden either way.
    if (ctx_.options().hideMouseCursor()) setCursorHidden(true);
    hideControls();
}

void TForm8::mousePressEvent(QMouseEvent* event) {
    // A click on the picture (not on the controls, which take their own).
    if (event->button() == Qt::LeftButton) emit pictureClicked(event->position().toPoint());
    QWidget::mousePressEvent(event);
}

void TForm8::mouseMoved(const QPoint& pos) {
    // Distance is measured from the last accepted position, not from the previous event. From x
    // 100 a move to 103 is ignored as jitter and one to 104 counts, and a slow drift adds up until
    // it passes 3 pixels.
    if ((pos - lastMouse_).manhattanLength() > 0 &&
        (std::abs(pos.x() - lastMouse_.x()) > 3 || std::abs(pos.y() - lastMouse_.y()) > 3)) {
        showControls();
        lastMouse_ = pos;
        // Starting a running timer begins its interval anew, so the controls stay until four
        // seconds after the last accepted move. While a panel is docked, a stopped timer stays
        // stopped.
        if (Timer1->isActive() || !docked_) Timer1->start();
        setCursorHidden(false);
    }
    // In the bottom strip even a move too small for the test above brings the controls back.
    if (pos.y() > height() - 28) {
        setCursorHidden(false);
        showControls();
    }
    if (pos.x() > width() - Button2->width()) {
        setCursorHidden(false);
        Button2->show();
        Button2->raise();
    }
}

// The panel becomes a child of this window and would be deleted with it, so the caller has to give
// it another parent before then. Passing null only forgets the panel and lets the controls hide
// again; it does not move the panel elsewhere.
void TForm8::setDocked(QWidget* panel) {
    docked_ = panel;
    if (panel) {
        panel->setParent(this);
        // setParent hides the widget, so it has to be shown again.
        panel->show();
        Timer1->stop();  // no auto-hide while the playlist is docked
        setCursorHidden(false);
        layoutChildren();
        panel->raise();
        // Raised after the panel so that the button stays on top and can be used to undock.
        Button2->raise();
    } else if (isVisible()) {
        Timer1->start();
    }
}

// Sees events of the whole application while the window shows, so each branch first checks whose
// event it is. Only a press on the time label is consumed. The label also carries this filter
// itself, but the application's filters run first, so the time display toggles once per press.
bool TForm8::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label1 && event->type() == QEvent::MouseButtonPress) {
        Label1Click();
        return true;
    }
    if (watched == Button2) {
        if (event->type() == QEvent::Enter) {
            // The controls do not time out while the mouse rests on the button; the next accepted
            // move starts the timer again unless a panel is docked.
            Timer1->stop();
            setCursorHidden(false);
        } else if (event->type() == QEvent::Leave && !docked_) {
            Button2->hide();
        }
        return false;
    }
    // Mouse moves anywhere in this window, the video's surface included.
    if (event->type() == QEvent::MouseMove && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        // The event's local position belongs to the watched child, so the global one is converted
        // to this window's coordinates.
        const QPoint pos =
            mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        emit pictureMouseMoved(pos);
        mouseMoved(pos);
    }
    return false;
}
