/*
 * Shows the playing track in a small translucent strip that goes away by itself. The constructor
 * builds the labels and a repeating three-second timer; showEntry fills the labels, shows the
 * strip and starts the timer. The timer's tick and the mouse entering the strip both stop the
 * timer and hide it.
 */
#include "player/shell/TrayPopup.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include "player/core/Playlist.h"

namespace {

QLabel* makeLabel(QWidget* parent, const char* name, int top, const QString& family, int pixels) {
    auto* label = new QLabel(QStringLiteral("-"), parent);
    label->setObjectName(QLatin1String(name));
    // Tags come from files and streams: never rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    QFont font(family);
    font.setPixelSize(pixels);
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(p);
    // Each row is 6 pixels taller than its font, which keeps the rows apart: the first spans 8 to
    // 29 and the next starts at 30. The last, 17 high from 77, ends at 94 inside the 95-pixel
    // strip.
    label->setGeometry(8, top, 371 - 16, pixels + 6);
    return label;
}

}  // namespace

TForm38::TForm38(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      ctx_(context) {
    setObjectName(QStringLiteral("Form38"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(371, 95);
    // The divisor must be a floating-point number: 220 / 255 in integers would be 0 and make the
    // popup invisible.
    setWindowOpacity(220 / 255.0);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0, 0, 128));  // navy
    setPalette(p);
    setAutoFillBackground(true);
    Label1 = makeLabel(this, "Label1", 8, QStringLiteral("Impact"), 15);
    Label2 = makeLabel(this, "Label2", 30, QStringLiteral("Impact"), 15);
    Label3 = makeLabel(this, "Label3", 52, QStringLiteral("Impact"), 15);
    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setGeometry(4, 74, 363, 2);
    Label4 = makeLabel(this, "Label4", 77, QStringLiteral("Arial"), 11);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(3000);
    connect(Timer1, &QTimer::timeout, this, &TForm38::Timer1Timer);
}

void TForm38::showEntry(const kvl::PlaylistEntry& entry) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect work = screen->availableGeometry();
        move(work.width() - width(), work.height() - height());
    }
    Label1->setText(entry.Title);
    Label2->setText(entry.Artist);
    Label3->setText(entry.Album);
    Label4->setText(entry.Duration + QStringLiteral(", ") + entry.Bitrate + QStringLiteral(", ") +
                    entry.Extension);
    show();
    // Starting a running timer restarts it, so a new entry gets a full three seconds even if an
    // earlier count was under way.
    Timer1->start();
}

// The timer is not single-shot, so it must be stopped here or it would go on firing every three
// seconds. A tick after the popup was hidden elsewhere merely stops it.
void TForm38::Timer1Timer() {
    Timer1->stop();
    hide();
}

void TForm38::FormMouseEnter() {
    Timer1->stop();
    hide();
}

void TForm38::enterEvent(QEnterEvent*) {
    FormMouseEnter();
}
