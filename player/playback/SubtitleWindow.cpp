/*
 * Builds the subtitle window from a text label and a resize grip and keeps its outline in step
 * with them. Cue text comes in through showCue(); font and colour come in through
 * applyTextStyle(), first from the constructor and later from the options' changed signal. A
 * change of text, font or size, or a show, leads to fitShape(), which reads the label's current
 * state and so has to run after the change.
 */
#include "player/playback/SubtitleWindow.h"

#include <QLabel>
#include <QMouseEvent>
#include <QRegion>
#include <QWindow>

#include "platform/shell/Compositing.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/SettingsConversions.h"

// The window's slot among the auto-created windows, which it empties itself when it goes (its
// parent may delete it first).
TForm6* Form6 = nullptr;

namespace {
constexpr int kGrip = 17;
// About 0.69 on the 0 to 1 scale of setWindowOpacity(), which fades the text as well as the
// background.
constexpr double kOpacity = 175.0 / 255.0;
}  // namespace

TForm6::TForm6(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      ctx_(context) {
    setObjectName(QStringLiteral("Form6"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setMinimumSize(400, 80);
    resize(840, 122);

    Label1 = new QLabel(QStringLiteral("..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    Label1->setWordWrap(true);
    Label1->setCursor(Qt::SizeAllCursor);
    Label1->installEventFilter(this);

    Image1 = new QWidget(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(kGrip, kGrip);
    Image1->setCursor(Qt::SizeFDiagCursor);
    Image1->setAutoFillBackground(true);
    QPalette grip = Image1->palette();
    grip.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
    Image1->setPalette(grip);
    Image1->installEventFilter(this);

    applyTextStyle();
    // With this window as the context object, the connection ends when the window is destroyed.
    connect(&ctx_.options(), &kvl::Options::changed, this, [this](kvl::OptionId id) {
        if (id == kvl::OptionId::subtitleFont || id == kvl::OptionId::subtitleColour)
            applyTextStyle();
    });
}

TForm6::~TForm6() {
    // The full-screen window may own it and delete it first.
    if (Form6 == this) Form6 = nullptr;
}

void TForm6::setOwner(QWidget* owner) {
    if (parentWidget() == owner) return;
    const bool shown = isVisible();
    // setParent() hides the window and can lose its place, so both are read first and restored
    // afterwards. The flags are passed again because the one-argument form would clear them and
    // embed the window in its owner.
    const QPoint at = pos();
    setParent(owner, windowFlags());
    move(at);
    if (shown) show();
}

void TForm6::applyTextStyle() {
    const kvl::Options& o = ctx_.options();
    Label1->setFont(kvl::settings::labelFont(o.text(kvl::OptionId::subtitleFont),
                                             kvl::settings::subtitleDesignFont()));
    fitShape();
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::WindowText,
                 kvl::settings::colourFromValue(o.text(kvl::OptionId::subtitleColour).toInt()));
    Label1->setPalette(pal);
}

void TForm6::showCue(const QString& text) {
    if (Label1->text() == text) return;
    Label1->setText(text);
    fitShape();
}

void TForm6::fitShape() {
    if (kvl::shell::desktopBlendsWindows()) {
        // Drops a mask left from a time when the desktop did not blend.
        clearMask();
        return;
    }
    // The lines as the label lays them out (centred, at the bottom, wrapped), with the margin the
    // label keeps around them.
    QRegion shape(Image1->geometry());
    const QString text = Label1->text();
    if (!text.isEmpty()) {
        const QRect lines = Label1->fontMetrics().boundingRect(
            Label1->contentsRect(), int(Label1->alignment()) | Qt::TextWordWrap, text);
        // From label to window coordinates. At 840 x 122 the label is 116 high at y = 3, so text
        // ending on its row 115 lands on row 118 and the margin takes it to 121, the last row.
        shape += lines.translated(Label1->pos()).adjusted(-3, -3, 3, 3) & rect();
    }
    setMask(shape);
}

void TForm6::showEvent(QShowEvent* event) {
    setWindowOpacity(kOpacity);
    fitShape();
    QWidget::showEvent(event);
}

void TForm6::resizeEvent(QResizeEvent* event) {
    Label1->setGeometry(rect().adjusted(3, 3, -3, -3));
    // The label overlaps this corner, so the grip must stay above it to receive presses.
    Image1->move(width() - kGrip, height() - kGrip);
    Image1->raise();
    fitShape();
    QWidget::resizeEvent(event);
}

// Dragging the text moves the window and dragging the grip resizes it, through the window
// system's own move and resize.
bool TForm6::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && windowHandle()) {
        // A refused system move returns false, and the press then goes on to the label.
        if (watched == Label1) return windowHandle()->startSystemMove();
        if (watched == Image1)
            return windowHandle()->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
    }
    return QWidget::eventFilter(watched, event);
}
