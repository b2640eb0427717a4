// The main window's seek bar, time label, skip buttons and status panel: the bar follows the
// playback clock, a click or a drag of its thumb seeks, the mouse over it shows the time there
// (and asks the thumbnail window for the frame), the label switches between elapsed and
// remaining time, and the status panel brings the playing entry into view or drags the window.
#include <QAbstractItemView>
#include <QAction>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTabBar>
#include <QTreeView>
#include <QWindow>

#include "player/core/Options.h"
#include "player/core/PlaybackArithmetic.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/SeekBarArithmetic.h"
#include "player/core/Transport.h"
#include "player/playback/SeekBar.h"
#include "player/playback/SeekThumbnail.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/VolumeArea.h"

namespace {

// The skip buttons' pictures: 0 forward lit, 1 back lit, 2 forward, 3 back.
QPixmap skipPicture(int index) {
    QPixmap pixmap(10, 10);
    // A new pixmap's contents are undefined, so it is cleared first; the area around the arrow
    // stays see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The index holds two choices: below 2 takes the blue of the lit pictures, and an even number
    // points forward. Index 3 is therefore a grey arrow pointing left.
    painter.setBrush(index < 2 ? QColor(0x00, 0x66, 0xcc) : QColor(0x70, 0x70, 0x70));
    const bool forward = index % 2 == 0;
    const QPolygonF arrow =
        forward ? QPolygonF({{1, 1}, {9, 5}, {1, 9}}) : QPolygonF({{9, 1}, {1, 5}, {9, 9}});
    painter.drawPolygon(arrow);
    return pixmap;
}

// Hands the mouse events of the time label, the skip buttons and the status panel to the main
// window's handlers.
class SeekAreaEvents : public QObject {
public:
    // The form is the parent, so the filter is deleted with the form that form_ points to.
    explicit SeekAreaEvents(TForm1* form) : QObject(form), form_(form) {
        setObjectName(QStringLiteral("formEventFilter"));
    }
    // Returning true ends the event here; returning false lets the widget handle it as well. Only
    // the handled clicks on the label and the status panel's double click are kept from their
    // widgets.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        // The button is read only once the type is known to be a mouse event, since the cast is
        // valid for nothing else. For other types left is false, so the release below checks its
        // button itself.
        const bool left = (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
                              ? static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
                              : false;
        // The second press of a double click arrives as MouseButtonDblClick, which is not matched
        // here, so a double click switches the time display once.
        if (watched == form_->Label1 && type == QEvent::MouseButtonPress && left) {
            form_->Label1Click();
            return true;
        }
        if (watched == form_->Panel7) {
            if (type == QEvent::MouseButtonDblClick && left) {
                form_->Panel7DblClick();
                return true;
            }
            // The first press of a double click comes through here too, so Panel7MouseDown runs
            // before Panel7DblClick.
            if (type == QEvent::MouseButtonPress && left) form_->Panel7MouseDown();
            return false;
        }
        for (QLabel* image : {form_->Image3, form_->Image2}) {
            if (watched != image) continue;
            // The unlit picture lies two places after the lit one: back goes from 1 to 3, forward
            // from 0 to 2.
            const int lit = image == form_->Image3 ? 1 : 0;
            if (type == QEvent::Enter) image->setPixmap(skipPicture(lit));
            if (type == QEvent::Leave || type == QEvent::MouseButtonPress)
                image->setPixmap(skipPicture(lit + 2));
            // The skip happens on release and only inside the picture, so a press can be called
            // off by moving the mouse away before letting go.
            if (type == QEvent::MouseButtonRelease &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                image->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
                image->setPixmap(skipPicture(lit));
                image == form_->Image3 ? form_->Image3Click() : form_->Image2Click();
            }
        }
        return false;
    }

private:
    TForm1* form_;
};

// Tells the time texts which units the duration is in: true while the transport has a video
// player, false without one or without a main window.
bool videoUnits() {
    return Form1 && Form1->transport().player() != nullptr;
}

}  // namespace

// Gives null if Panel5 is not a SeekBar. The callers here use the result unchecked, so Panel5 must
// have been made as one.
SeekBar* TForm1::seekBar() const {
    return qobject_cast<SeekBar*>(Panel5);
}

// Needs Panel5, Label1, Image2, Panel4 and Panel7 to exist already; only Image3 is made here.
void TForm1::buildSeekBar() {
    SeekBar* bar = seekBar();
    // Passed as a function rather than a value, so each call looks at the item open at that
    // moment.
    bar->setThumbAllowed([this] { return transport().isOpen() && transport().duration() > 0; });
    connect(bar, &SeekBar::pressed, this, &TForm1::Panel5MouseDown);
    connect(bar, &SeekBar::hovered, this, &TForm1::Panel5MouseMove);
    connect(bar, &SeekBar::entered, this, &TForm1::Panel5MouseEnter);
    connect(bar, &SeekBar::left, this, &TForm1::Panel5MouseLeave);
    connect(bar, &SeekBar::dragMoved, this, &TForm1::Button2MouseMove);
    connect(bar, &SeekBar::dragReleased, this, &TForm1::Button2MouseUp);
    connect(&transport(), &kvl::Transport::positionChanged, bar, &SeekBar::showPosition);
    // Closing an item empties the bar. The bar is the connection's context object, so the lambda
    // is not called once the bar is gone.
    connect(&transport(), &kvl::Transport::stateChanged, bar, [this, bar] {
        if (!transport().isOpen()) bar->showPosition(0, 0);
    });

    Image3 = new QLabel(Panel4);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(5, 4, 10, 10);
    Image3->setPixmap(skipPicture(3));
    Image2->setPixmap(skipPicture(2));
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Image3),
                       static_cast<QWidget*>(Image2), static_cast<QWidget*>(Panel7)})
        w->setCursor(w == Panel7 ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // One filter serves all four widgets and tells them apart by comparing pointers, so it is
    // installed after Image3 has been made.
    auto* events = new SeekAreaEvents(this);
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Image3),
                       static_cast<QWidget*>(Image2), static_cast<QWidget*>(Panel7)})
        w->installEventFilter(events);
}

// The bar is moved to the click at once, then the transport seeks. x is in the bar's pixels, which
// is why the bar's width goes with it.
void TForm1::Panel5MouseDown(int x) {
    if (!transport().canSeekByBar()) return;
    seekBar()->placeAt(x);
    transport().seekToBar(x, seekBar()->width());
}

void TForm1::Panel5MouseMove(int x, const QPoint& global) {
    kvl::Transport& t = transport();
    if (!t.isOpen() || t.duration() <= 0) return;
    const int w = seekBar()->width();
    // The hint label is made on the first move and reused for later ones. It has no parent, so
    // Panel5MouseEnter and Panel5MouseLeave delete it.
    if (options().timeInTooltip()) {
        if (!volume().HintWindow) {
            volume().HintWindow = new QLabel(nullptr, Qt::ToolTip);
            volume().HintWindow->setObjectName(QStringLiteral("HintWindow"));
        }
        volume().HintWindow->setText(kvl::seekHintText(t.duration(), x, w, videoUnits()));
        // The label is in no layout, so it must be resized by hand whenever its text changes.
        volume().HintWindow->adjustSize();
        volume().HintWindow->move(global.x(), global.y() - 25);
        volume().HintWindow->show();
    }
    if (Form34 && Form34->isVisible()) {
        Form34->setWindowTitle(kvl::seekTimeText(t.duration(), x, w, true));
        // The window's lower edge stays 20 pixels above the mouse: with the mouse at 600 and a
        // frame 150 high, its top is at 430.
        Form34->move(kvl::thumbnailLeft(global.x(), this->x(), frameGeometry().width(),
                                        Form34->frameGeometry().width()),
                     global.y() - Form34->frameGeometry().height() - 20);
        Form34->requestFrame(t.currentFile(), kvl::positionAtBar(t.duration(), x, w), x);
    }
}

// Clearing the pointer after the delete matters, because Panel5MouseMove makes a new hint only
// when it is null.
void TForm1::Panel5MouseEnter() {
    delete volume().HintWindow;
    volume().HintWindow = nullptr;
    kvl::Transport& t = transport();
    // Only a video file on the video engine has frames to show.
    if (Form34 && options().seekBarThumbnails() && t.player() &&
        kvl::extensionInMasks(QFileInfo(t.currentFile()).suffix(), options().videoMasks()))
        Form34->showWithoutActivating();
}

// The hint is deleted, while the thumbnail window is only hidden and can be shown again at the
// next entry.
void TForm1::Panel5MouseLeave() {
    delete volume().HintWindow;
    volume().HintWindow = nullptr;
    if (Form34) Form34->hide();
}

// Runs for each step of a drag; fill is the thumb's place in bar pixels. The label shows the time
// under the thumb even when the seek itself waits for the release.
void TForm1::Button2MouseMove(int fill) {
    transport().setSeekThumbDragged(true);
    Label1->setText(
        kvl::seekTimeText(transport().duration(), fill, seekBar()->width(), videoUnits()));
    if (!options().seekOnRelease()) transport().seekToBar(fill, seekBar()->width());
}

// The drag flag is cleared before the last seek. Without seekOnRelease the moves have already
// sought, so only the flag changes here.
void TForm1::Button2MouseUp(int fill) {
    transport().setSeekThumbDragged(false);
    if (options().seekOnRelease()) transport().seekToBar(fill, seekBar()->width());
}

// Goes through the menu items' handlers, so a click on the label and a menu choice take the same
// path.
void TForm1::Label1Click() {
    if (transport().showRemaining()) {
        menus().imeElapsed1Click();
    } else {
        menus().imeRemaining1Click();
    }
}

// The second argument gives the direction: true seeks back, and Image2Click passes false to go
// forward.
void TForm1::Image3Click() {
    transport().seekBy(options().seekStep(), true);
}

void TForm1::Image2Click() {
    transport().seekBy(options().seekStep(), false);
}

void TForm1::Panel7DblClick() {
    // Only a playing playlist that still exists, with an entry that still exists.
    kvl::Playlist* playing = playlistTabs().playing();
    if (!playing || playing->currentIndex() < 0 || playing->currentIndex() >= playing->count())
        return;
    const int row = playing->currentIndex();
    // The tab is switched before the model index is taken, because the row counts within the
    // playing playlist and the views show the selected tab.
    if (TabControl1->currentIndex() != PlayingPlaylist)
        TabControl1->setCurrentIndex(PlayingPlaylist);
    const QModelIndex index = playlistView().ListModel->index(row, 0);
    // The scroll goes to whichever view is on screen; ListStyleView may be null, and then
    // ListView1 is used.
    if (playlistView().ListStyleView && playlistView().ListStyleView->isVisible()) {
        playlistView().ListStyleView->scrollTo(index);
        playlistView().ListStyleView->viewport()->update();
    } else {
        playlistView().ListView1->scrollTo(index, QAbstractItemView::PositionAtTop);
        playlistView().ListView1->viewport()->update();
    }
}

// windowHandle() is null until the window has a native window, hence the test.
void TForm1::Panel7MouseDown() {
    // The window is dragged by the status panel: the window manager moves it.
    if (QWindow* window = windowHandle()) window->startSystemMove();
}
