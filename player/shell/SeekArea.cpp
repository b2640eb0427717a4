/*
 * Connects the seek bar, the time label and the two skip pictures with the transport, in both
 * directions. Position reports from the transport move the bar and set the label, while presses,
 * drags and clicks come back through the handlers here as seeks. makeControls() has to run first,
 * then build(), which connects the controls and adds the last picture; applyLook() also needs the
 * controls to exist. The hover hint is kept in the volume area's HintWindow pointer, so the
 * handlers here create and delete it through that shared pointer.
 */
#include "player/shell/SeekArea.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "player/core/Options.h"
#include "player/core/PlaybackArithmetic.h"
#include "player/core/SeekBarArithmetic.h"
#include "player/core/SettingsConversions.h"
#include "player/core/Transport.h"
#include "player/playback/SeekBar.h"
#include "player/playback/SeekThumbnail.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenusArea.h"
#include "player/shell/VolumeArea.h"
#include "player/shell/WidgetColours.h"

namespace kvl::shell {

namespace {

// From the time label's place to the forward picture's: a smaller font where the time would not
// fit.
constexpr int kTimeWidth = 48;

// The skip pictures: 0 forward lit, 1 back lit, 2 forward, 3 back.
QPixmap skipPicture(int index) {
    QPixmap pixmap(10, 10);
    // A new pixmap has undefined content, so it is cleared before the arrow is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The index holds two choices: below 2 is lit, and even is forward. Adding 2 to a lit index
    // therefore gives the same arrow unlit, which the event filter relies on.
    painter.setBrush(index < 2 ? QColor(0x00, 0x66, 0xcc) : QColor(0x70, 0x70, 0x70));
    const bool forward = index % 2 == 0;
    const QPolygonF arrow =
        forward ? QPolygonF({{1, 1}, {9, 5}, {1, 9}}) : QPolygonF({{9, 1}, {1, 5}, {9, 9}});
    painter.drawPolygon(arrow);
    return pixmap;
}

// Hands the mouse events of the time label and the skip pictures to the area's handlers. Named so
// that the main window removes it before its children go.
class SeekAreaEvents : public QObject {
public:
    SeekAreaEvents(SeekArea* area, QObject* owner) : QObject(owner), area_(area) {
        setObjectName(QStringLiteral("formEventFilter"));
    }
    // Just the left press on the time label is consumed. Events of the pictures are acted on and
    // still passed to the label widget. The casts to QMouseEvent are valid because the event type
    // is tested before them.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (watched == area_->Label1) {
            if (type != QEvent::MouseButtonPress ||
                static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                return false;
            area_->Label1Click();
            return true;
        }
        for (QLabel* image : {area_->Image3, area_->Image2}) {
            if (watched != image) continue;
            // Image3 is the back arrow (lit 1, unlit 3) and Image2 the forward one (lit 0, unlit
            // 2).
            const int lit = image == area_->Image3 ? 1 : 0;
            if (type == QEvent::Enter) image->setPixmap(skipPicture(lit));
            if (type == QEvent::Leave || type == QEvent::MouseButtonPress)
                image->setPixmap(skipPicture(lit + 2));
            // The widget that took the press also gets the release, even with the pointer
            // elsewhere, so the position is checked: dragging off the picture before letting go
            // cancels the click.
            if (type == QEvent::MouseButtonRelease &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                image->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
                image->setPixmap(skipPicture(lit));
                image == area_->Image3 ? area_->Image3Click() : area_->Image2Click();
            }
        }
        return false;
    }

private:
    SeekArea* area_;
};

}  // namespace

SeekArea::SeekArea(PlayerContext& context, TForm1& form)
    : QObject(&form), ctx_(context), form_(form), windows_(form.windows()) {
    setObjectName(QStringLiteral("SeekArea"));
}

Options& SeekArea::options() const {
    return ctx_.options();
}

Transport& SeekArea::transport() const {
    return ctx_.transport();
}

// Asked afresh for each time text, since the transport's player can be there for one file and
// absent for another.
bool SeekArea::videoUnits() const {
    return transport().player() != nullptr;
}

void SeekArea::makeControls(QWidget* panel) {
    // The seek bar with its fill and thumb (the main window's own: clHotLight fill).
    Panel5 = new SeekBar(panel, QStringLiteral("Panel5"), QStringLiteral("Panel6"),
                         QStringLiteral("Button2"), 2, QColor(0x00, 0x66, 0xcc));
    Label1 = new QLabel(QStringLiteral("00:00:00"), panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont timeFont = Label1->font();
    // Shrinks the font by half points until the widest text fits or the size is down to 6. A 9
    // point font takes at most six steps. A font set in pixels reports a point size of -1 and is
    // left as it is.
    while (QFontMetrics(timeFont).horizontalAdvance(QStringLiteral("00:00:00")) > kTimeWidth &&
           timeFont.pointSizeF() > 6) {
        timeFont.setPointSizeF(timeFont.pointSizeF() - 0.5);
    }
    Label1->setFont(timeFont);
    Image2 = new QLabel(panel);
    Image2->setObjectName(QStringLiteral("Image2"));
}

// Meant to run once: a second call would connect every signal again and make another Image3. It
// needs the form's Panel4 as well as the controls from makeControls().
void SeekArea::build() {
    SeekBar* bar = Panel5;
    // The bar gets a function rather than a value, so the answer follows the transport as files
    // open and close.
    bar->setThumbAllowed([this] { return transport().isOpen() && transport().duration() > 0; });
    connect(bar, &SeekBar::pressed, this, &SeekArea::Panel5MouseDown);
    connect(bar, &SeekBar::hovered, this, &SeekArea::Panel5MouseMove);
    connect(bar, &SeekBar::entered, this, &SeekArea::Panel5MouseEnter);
    connect(bar, &SeekBar::left, this, &SeekArea::Panel5MouseLeave);
    connect(bar, &SeekBar::dragMoved, this, &SeekArea::Button2MouseMove);
    connect(bar, &SeekBar::dragReleased, this, &SeekArea::Button2MouseUp);
    connect(&transport(), &Transport::positionChanged, bar, &SeekBar::showPosition);
    // A state change that leaves nothing open sets the bar to 0 of 0; the others leave it alone.
    connect(&transport(), &Transport::stateChanged, bar, [this, bar] {
        if (!transport().isOpen()) bar->showPosition(0, 0);
    });
    connect(&transport(), &Transport::positionChanged, this,
            [this] { showClockText(transport().positionText()); });
    connect(&options(), &Options::changed, this, &SeekArea::applySetting);

    Image3 = new QLabel(form_.Panel4);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(5, 4, 10, 10);
    Image3->setPixmap(skipPicture(3));
    Image2->setPixmap(skipPicture(2));
    auto* events = new SeekAreaEvents(this, &form_);
    for (QLabel* w : {Label1, Image3, Image2}) {
        w->setCursor(Qt::PointingHandCursor);
        w->installEventFilter(events);
    }
}

// Sends the stored colours through the same path as a later change of the settings. A new colour
// handled in applySetting() must be added to this list too, or it would not be applied at the
// start.
void SeekArea::applyLook() {
    for (OptionId id : {OptionId::seekBarColour, OptionId::statusBarFontColour}) applySetting(id);
}

// Called for whichever option changed, so ids without a branch here are ignored.
void SeekArea::applySetting(OptionId id) {
    const Options& o = options();
    if (id == OptionId::seekBarColour) {
        Panel5->setFillColour(settings::colourFromValue(o.seekBarColour()));
    } else if (id == OptionId::statusBarFontColour) {
        // The time takes the status panel's text colour.
        setTextColour(Label1, settings::colourFromValue(o.statusBarFontColour()));
    }
}

void SeekArea::showClockText(const QString& text) {
    Label1->setText(text);
}

void SeekArea::Panel5MouseDown(int x) {
    // Tested before the thumb is placed, so a refused press leaves the bar as it was.
    if (!transport().canSeekByBar()) return;
    Panel5->placeAt(x);
    transport().seekToBar(x, Panel5->width());
}

void SeekArea::Panel5MouseMove(int x, const QPoint& global) {
    Transport& t = transport();
    // Without a length, a place on the bar has no time to show.
    if (!t.isOpen() || t.duration() <= 0) return;
    const int w = Panel5->width();
    // A reference to the pointer itself, so that a label made here is stored in the volume area.
    // The label has no parent and must be deleted explicitly, as the enter and leave handlers do.
    QLabel*& hint = form_.volume().HintWindow;
    if (options().timeInTooltip()) {
        if (!hint) {
            hint = new QLabel(nullptr, Qt::ToolTip);
            hint->setObjectName(QStringLiteral("HintWindow"));
        }
        hint->setText(seekHintText(t.duration(), x, w, videoUnits()));
        hint->adjustSize();
        hint->move(global.x(), global.y() - 25);
        hint->show();
    }
    if (windows_.seekThumbnail() && windows_.seekThumbnail()->isVisible()) {
        // The last argument can be a plain true because Panel5MouseEnter() shows the thumbnail
        // only while the transport has a player.
        windows_.seekThumbnail()->setWindowTitle(seekTimeText(t.duration(), x, w, true));
        // The window's lower edge stays 20 pixels above the pointer: with the pointer at y 700 and
        // a frame 150 high, the top is at 530.
        windows_.seekThumbnail()->move(
            thumbnailLeft(global.x(), form_.x(), form_.frameGeometry().width(),
                          windows_.seekThumbnail()->frameGeometry().width()),
            global.y() - windows_.seekThumbnail()->frameGeometry().height() - 20);
        windows_.seekThumbnail()->requestFrame(t.currentFile(), positionAtBar(t.duration(), x, w),
                                               x);
    }
}

void SeekArea::Panel5MouseEnter() {
    // Deleting a null pointer does nothing, but the reset to null is needed: Panel5MouseMove()
    // makes a new label only when it finds null, and would otherwise use the deleted one.
    delete form_.volume().HintWindow;
    form_.volume().HintWindow = nullptr;
    Transport& t = transport();
    // Only a video file on the video engine has frames to show.
    if (windows_.seekThumbnail() && options().seekBarThumbnails() && t.player() &&
        extensionInMasks(QFileInfo(t.currentFile()).suffix(), options().videoMasks()))
        windows_.seekThumbnail()->showWithoutActivating();
}

void SeekArea::Panel5MouseLeave() {
    delete form_.volume().HintWindow;
    form_.volume().HintWindow = nullptr;
    // Hidden whatever the settings say, so a thumbnail already showing goes even if its option was
    // switched off meanwhile.
    if (windows_.seekThumbnail()) windows_.seekThumbnail()->hide();
}

// The label shows the time under the thumb, even when the seek itself waits for the release.
void SeekArea::Button2MouseMove(int fill) {
    transport().setSeekThumbDragged(true);
    Label1->setText(seekTimeText(transport().duration(), fill, Panel5->width(), videoUnits()));
    if (!options().seekOnRelease()) transport().seekToBar(fill, Panel5->width());
}

void SeekArea::Button2MouseUp(int fill) {
    transport().setSeekThumbDragged(false);
    // Without seekOnRelease the last drag move has already done the seek, so nothing is left to do
    // here.
    if (options().seekOnRelease()) transport().seekToBar(fill, Panel5->width());
}

// Switches between remaining and elapsed time by running the menu handlers, so a click on the
// label and the menu item share one path.
void SeekArea::Label1Click() {
    if (transport().showRemaining()) {
        form_.menus().imeElapsed1Click();
    } else {
        form_.menus().imeRemaining1Click();
    }
}

void SeekArea::Image3Click() {
    // The flag is the direction: true for this back arrow, false for the forward one in
    // Image2Click().
    transport().seekBy(options().seekStep(), true);
}

void SeekArea::Image2Click() {
    transport().seekBy(options().seekStep(), false);
}

}  // namespace kvl::shell
