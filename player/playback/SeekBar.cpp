/*
 * Draws playback progress as a coloured fill with a thumb over it, and turns mouse input into
 * signals. The width of the fill is the shared state: clock updates, clicks and both kinds of drag
 * set it, and the thumb is placed to match. While dragging_ is set, showPosition does nothing, so
 * the clock cannot pull the fill away from the pointer. A press on the bar becomes a drag only if
 * the owner calls placeAt while handling pressed().
 */
#include "player/playback/SeekBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "player/core/PlaybackArithmetic.h"
#include "player/core/SeekBarArithmetic.h"

namespace {
// The played part of the bar, in one colour of its own.
class SeekFill : public QWidget {
public:
    SeekFill(QWidget* parent, const QColor& colour) : QWidget(parent), colour_(colour) {}
    QColor colour() const { return colour_; }
    void setColour(const QColor& colour) {
        if (colour_ == colour) return;
        colour_ = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

private:
    QColor colour_;
};
}  // namespace

SeekBar::SeekBar(QWidget* parent, const QString& barName, const QString& fillName,
                 const QString& thumbName, int thumbShift, const QColor& fillColour)
    : QFrame(parent), thumbShift_(thumbShift) {
    setObjectName(barName);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    fill_ = new SeekFill(this, fillColour);
    fill_->setObjectName(fillName);
    fill_->setAttribute(Qt::WA_TransparentForMouseEvents);  // the bar takes the fill's mouse
    fill_->resize(0, height());
    // The thumb is the parent's child, so it can stand over the bar's edges.
    thumb_ = new QPushButton(parent);
    thumb_->setObjectName(thumbName);
    thumb_->setFixedSize(22, 11);
    thumb_->setCursor(Qt::PointingHandCursor);
    thumb_->setFocusPolicy(Qt::NoFocus);
    thumb_->setMouseTracking(true);
    thumb_->hide();
    thumb_->installEventFilter(this);
}

void SeekBar::setFillColour(const QColor& colour) {
    // The cast holds because the constructor puts nothing but a SeekFill into fill_.
    static_cast<SeekFill*>(fill_)->setColour(colour);
}

QColor SeekBar::fillColour() const {
    return static_cast<SeekFill*>(fill_)->colour();
}

int SeekBar::fillWidth() const {
    return fill_->width();
}

void SeekBar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // Only the height follows the bar; the width stays until the next position or drag sets it.
    fill_->resize(fill_->width(), height());
}

int SeekBar::thumbLeftFor(int fill) const {
    // At least 1, so the division is defined while the bar has no width. With a width of 220 and a
    // shift of 2, a fill of 110 gives 110 + 2 - 11 = 101, and a full bar gives 220 + 2 - 22 = 200.
    const int w = std::max(width(), 1);
    return fill + thumbShift_ - static_cast<int>(22.0 / w * fill);
}

void SeekBar::setThumbLeft(int leftInBar) {
    // The thumb is a sibling of the bar, so the bar's own position is added; the thumb is centred
    // on the bar's height.
    thumb_->move(x() + leftInBar, y() + (height() - thumb_->height()) / 2);
}

void SeekBar::showPosition(qint64 position, qint64 duration) {
    if (dragging_) return;
    if (position == 0 && duration == 0) {  // nothing open: the fill goes
        fill_->resize(0, height());
        return;
    }
    const auto f = kvl::fillWidth(position, duration, width());
    // No width could be worked out, so the fill and the thumb stay where they were.
    if (!f) return;
    fill_->resize(*f, height());
    setThumbLeft(thumbLeftFor(*f));
}

void SeekBar::placeAt(int x) {
    // Tells mousePressEvent, which is still waiting in its emit, that the owner took the press.
    placed_ = true;
    x = std::clamp(x, 0, width());
    fill_->resize(x, height());
    setThumbLeft(thumbLeftFor(x));
}

void SeekBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Cleared before the emit, because the owner's slot has to run inside it; a queued connection
    // would set the flag too late and the press would count as refused.
    placed_ = false;
    emit pressed(event->position().toPoint().x());
    // A press that the owner took (it placed the fill there) goes on as a drag, as a press on the
    // thumb does; a refused press (a paused channel, nothing open) moves nothing.
    barDragging_ = placed_;
    barMoved_ = false;
    if (barDragging_) dragging_ = true;
}

void SeekBar::mouseMoveEvent(QMouseEvent* event) {
    // Mouse tracking delivers moves without a button too, so the button is tested as well as the
    // flag.
    if (barDragging_ && (event->buttons() & Qt::LeftButton)) {
        // The bar keeps the mouse from the press on: the fill follows the pointer to either end.
        placeAt(event->position().toPoint().x());
        barMoved_ = true;
        emit dragMoved(fill_->width());
    } else if (fill_->geometry().contains(event->position().toPoint())) {
        showThumb();
    }
    emit hovered(event->position().toPoint().x(), event->globalPosition().toPoint());
}

void SeekBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !barDragging_) return;
    // Both flags fall before the signal, so a showPosition call from the owner's handler already
    // takes effect.
    barDragging_ = false;
    dragging_ = false;
    // A click without a move has seeked with its press already.
    if (barMoved_) emit dragReleased(fill_->width());
}

void SeekBar::enterEvent(QEnterEvent* event) {
    QFrame::enterEvent(event);
    showThumb();
    emit entered();
}

void SeekBar::leaveEvent(QEvent* event) {
    QFrame::leaveEvent(event);
    hideThumbUnlessUnderCursor();
    emit left();
}

void SeekBar::showThumb() {
    if (thumbAllowed_ && thumbAllowed_()) {
        thumb_->show();
        thumb_->raise();
    }
}

void SeekBar::hideThumbUnlessUnderCursor() {
    if (dragging_) return;
    const int cx = parentWidget()->mapFromGlobal(QCursor::pos()).x();
    // Moving onto the thumb leaves the bar, since the thumb is not its child; hiding it then would
    // take it from under the pointer.
    if (cx >= thumb_->x() && cx <= thumb_->x() + thumb_->width()) return;
    thumb_->hide();
}

bool SeekBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == thumb_ && thumbEvent(event)) return true;
    return QFrame::eventFilter(watched, event);
}

bool SeekBar::thumbEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
            dragging_ = true;
            return true;
        case QEvent::MouseMove: {
            if (!dragging_) return false;
            auto* e = static_cast<QMouseEvent*>(event);
            // The cursor in the parent's coordinates must stay over the bar.
            const int cx = parentWidget()->mapFromGlobal(e->globalPosition().toPoint()).x();
            // Outside this range the move is swallowed and the thumb stands still, but the drag
            // goes on.
            if (!(x() + 4 < cx && cx - 12 < width())) return true;
            // Keeps the pointer 9 pixels from the thumb's left edge: with the thumb at 100 and the
            // pointer 14 into it, the new left is 105.
            const int newLeft = thumb_->x() + e->position().toPoint().x() - 9;
            const int fill = std::clamp(
                kvl::draggedFill(fill_->width(), width(), newLeft - x(), thumbShift_), 0, width());
            thumb_->move(newLeft, thumb_->y());
            fill_->resize(fill, height());
            emit dragMoved(fill);
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (!dragging_) return false;
            dragging_ = false;
            emit dragReleased(fill_->width());
            return true;
        case QEvent::Leave:
            // Leaving the bar for the thumb kept it visible, so the thumb has to hide itself here.
            if (!dragging_) thumb_->hide();
            return false;
        default:
            return false;
    }
}
