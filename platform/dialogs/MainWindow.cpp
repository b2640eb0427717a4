#include "platform/dialogs/MainWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>

namespace kvl {

namespace {

QPointer<QWidget>& registered() {
    static QPointer<QWidget> window;
    return window;
}

// One coordinate of a span `length` long moved inside [low, low + room).
int inside(int at, int length, int low, int room) {
    return length >= room ? low : std::clamp(at, low, low + room - length);
}

QPoint movedInside(QPoint at, const QSize& frame, const QRect& work) {
    return {inside(at.x(), frame.width(), work.left(), work.width()),
            inside(at.y(), frame.height(), work.top(), work.height())};
}

// The work area of the screen that shows the window (the primary screen's without one).
QRect workAreaOf(const QWidget* window) {
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
}

bool shows(const QWidget* window) {
    return window && window->isVisible() && !window->isMinimized();
}

// What a window's frame adds around it: the offset of the window in its frame and the frame's
// extra size. Before a window has been framed, a frame as thick as the main window's (none for a
// window without decorations).
struct Decoration {
    QPoint inset;
    QSize extra;
};

Decoration decorationOf(const QWidget* window) {
    const auto of = [](const QWidget* w) {
        const QRect frame = w->frameGeometry();
        return Decoration{w->geometry().topLeft() - frame.topLeft(), frame.size() - w->size()};
    };
    const Decoration own = of(window);
    if (own.extra != QSize(0, 0) || window->windowFlags() & Qt::FramelessWindowHint) return own;
    const QWidget* main = mainWindow();
    return main && main != window ? of(main) : own;
}

QSize frameSizeOf(const QWidget* window) {
    return window->size() + decorationOf(window).extra;
}

// Puts the window's frame at a point. The window itself is placed (its geometry), which means the
// same whether or not the toolkit knows its frame yet.
void placeFrame(QWidget* window, QPoint frameTopLeft) {
    window->setGeometry(QRect(frameTopLeft + decorationOf(window).inset, window->size()));
}

// Centres the window it watches when the program shows it.
class CentreWhenShown : public QObject {
public:
    explicit CentreWhenShown(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show && !event->spontaneous())
            centreOnMainWindow(window_);
        return false;
    }

private:
    QWidget* window_;
};

// Keeps the window it watches inside the work area when the program shows it, and once more when
// the window manager has framed it: its frame is not known before, and a window manager that
// takes the position asked for as it stands leaves the frame's edges outside. The toolkit learns
// the frame from the window manager without telling the window, so it is looked for a while.
class KeepInsideWhenShown : public QObject {
public:
    explicit KeepInsideWhenShown(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
        look_.setInterval(50);
        connect(&look_, &QTimer::timeout, this, [this] {
            if (++looks_ * look_.interval() >= 3000) look_.stop();
            if (window_->frameGeometry().size() == window_->size()) return;
            look_.stop();
            keepInsideWorkArea(window_);
        });
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show && !event->spontaneous()) {
            keepInsideWorkArea(window_);
            looks_ = 0;
            look_.start();
        }
        return false;
    }

private:
    QWidget* window_;
    QTimer look_;
    int looks_ = 0;
};

}  // namespace

void setMainWindow(QWidget* window) {
    registered() = window;
}

QWidget* mainWindow() {
    return registered().data();
}

QPoint centredWithin(const QRect& over, const QSize& frame, const QRect& work) {
    const QPoint centre = over.topLeft() + QPoint(over.width() / 2, over.height() / 2);
    return movedInside(centre - QPoint(frame.width() / 2, frame.height() / 2), frame, work);
}

QPoint besideWithin(const QRect& beside, const QSize& frame, const QRect& work) {
    // Right, left, below, above; each moved inside the work area, which may slide it along the side
    // it lies on.
    const std::array<QPoint, 4> sides = {
        QPoint(beside.right() + 1, beside.top()),
        QPoint(beside.left() - frame.width(), beside.top()),
        QPoint(beside.left(), beside.bottom() + 1),
        QPoint(beside.left(), beside.top() - frame.height()),
    };
    QPoint best;
    qint64 leastCovered = -1;
    for (const QPoint& side : sides) {
        const QPoint at = movedInside(side, frame, work);
        const QRect covered = QRect(at, frame) & beside;
        const qint64 area = covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
        if (area == 0) return at;
        if (leastCovered < 0 || area < leastCovered) {
            leastCovered = area;
            best = at;
        }
    }
    return best;
}

void centreOn(QWidget* window, const QWidget* over) {
    if (!over || !window || over == window) return;
    placeFrame(window, centredWithin(over->frameGeometry(), frameSizeOf(window), workAreaOf(over)));
}

void centreOnMainWindow(QWidget* window) {
    centreOn(window, mainWindow());
}

void centreOnMainWindowWhenShown(QWidget* window) {
    if (window) new CentreWhenShown(window);
}

void placeBeside(QWidget* window, const QWidget* beside) {
    if (!beside || !window || beside == window) return;
    placeFrame(window,
               besideWithin(beside->frameGeometry(), frameSizeOf(window), workAreaOf(beside)));
}

void keepInsideWorkArea(QWidget* window) {
    if (!window) return;
    const QPoint frameAt = window->geometry().topLeft() - decorationOf(window).inset;
    const QPoint inside = movedInside(frameAt, frameSizeOf(window), workAreaOf(window));
    if (inside != frameAt) placeFrame(window, inside);
}

void keepInsideWorkAreaWhenShown(QWidget* window) {
    if (window) new KeepInsideWhenShown(window);
}

QWidget* shownOwner(QWidget* owner) {
    QWidget* window = owner ? owner->window() : nullptr;
    if (shows(window)) return window;
    QWidget* main = mainWindow();
    return shows(main) ? main : nullptr;
}

void showAndRaise(QWidget* window) {
    if (!window) return;
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace kvl
