#pragma once
// A seek bar: the bar itself, its fill (the played part, from the left edge) and a small thumb that
// the user drags. The main window's bar (`Panel5` with the fill `Panel6` and the thumb `Button2`)
// and the full-screen window's (`Panel2`, `Panel3`, `Button1`) are both one of these. The bar only
// reports the mouse; its owner decides what a click, a hover or a drag does and feeds the clock's
// position back through showPosition().
#include <QFrame>
#include <functional>

class QPushButton;

class SeekBar : public QFrame {
    Q_OBJECT
public:
    // `thumbShift`: where the thumb stands against the fill's end, in bar coordinates: its left is
    // F + shift - trunc(22 x F / W) for a fill F of a bar W wide (2 in the main window, whose
    // thumb's right edge runs just past the fill; -1 in the full-screen window).
    SeekBar(QWidget* parent, const QString& barName, const QString& fillName,
            const QString& thumbName, int thumbShift, const QColor& fillColour);

    QWidget* fill() const { return fill_; }
    // The fill's colour: the fill paints it itself, so that no style sheet (a skin's rule for
    // every widget) paints over the played part.
    void setFillColour(const QColor& colour);
    QColor fillColour() const;
    QPushButton* thumb() const { return thumb_; }
    int fillWidth() const;
    // The clock's position: the fill and the thumb follow, unless the thumb is being dragged.
    void showPosition(qint64 position, qint64 duration);
    // Moves the fill to `x` and the thumb after it, as a click does.
    void placeAt(int x);
    bool dragging() const { return dragging_; }
    // Whether the thumb may show (an item with a length is open); asked on entering the bar.
    void setThumbAllowed(std::function<bool()> allowed) { thumbAllowed_ = std::move(allowed); }

signals:
    // A left press on the bar or the fill at x (bar coordinates).
    void pressed(int x);
    // The mouse moved over the bar at x; `global` is the cursor on the screen.
    void hovered(int x, QPoint global);
    void entered();
    void left();
    // The thumb, or the pointer after a press on the bar, moved to make the fill `fill` wide; the
    // button was released with the fill there.
    void dragMoved(int fill);
    void dragReleased(int fill);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The thumb's left in bar coordinates for a fill.
    int thumbLeftFor(int fill) const;
    void setThumbLeft(int leftInBar);
    void showThumb();
    void hideThumbUnlessUnderCursor();
    bool thumbEvent(QEvent* event);

    QWidget* fill_ = nullptr;
    QPushButton* thumb_ = nullptr;
    int thumbShift_ = 2;
    bool dragging_ = false;     // was the thumb's Tag (1 while dragged)
    bool barDragging_ = false;  // a press on the bar itself is being dragged
    bool placed_ = false;       // placeAt() ran since the last press
    bool barMoved_ = false;     // the drag from the bar has moved
    std::function<bool()> thumbAllowed_;
};
