/*
 * A frameless window that draws its own picture, stays above the program's other windows and
 * closes after a single timer shot. While it lives it also filters the events of the whole
 * application, and raises itself again when another top-level window is shown. Closing deletes the
 * object, and Qt drops the event filter with it.
 */
#include "player/settings/SplashScreen.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {

// The splash picture: the player's name on a dark gradient.
QPixmap splashPicture(QSize size) {
    QPixmap picture(size);
    QPainter p(&picture);
    // The gradient runs straight down, since both ends have x = 0.
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0x20, 0x30, 0x50));
    g.setColorAt(1, Qt::black);
    p.fillRect(picture.rect(), g);
    QFont f = p.font();
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x9c, 0xd0, 0xff));
    p.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Kelvo\nMediaPlayer"));
    return picture;
}

}  // namespace

TForm30::TForm30(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Form30"));
    // Makes close() in Timer1Timer free the window, its child widgets and the timer.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(243, 120);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(splashPicture(size()));

    auto* year = new QLabel(QStringLiteral("2014"), this);
    year->setObjectName(QStringLiteral("Label1"));
    QPalette grey = year->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    year->setPalette(grey);
    // The label needs its final size first, because the next line places it by its width: 30
    // pixels wide, it would start at x = 243 - 30 - 6 = 207.
    year->adjustSize();
    year->move(width() - year->width() - 6, height() - year->height() - 4);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TForm30::Timer1Timer);
    Timer1->start();
}

bool TForm30::eventFilter(QObject* watched, QEvent* event) {
    // The isWidgetType test must come before the cast, as the filter sees events of every QObject.
    // The raise is queued because the filter runs before the other window has handled its show
    // event.
    if (event->type() == QEvent::Show && watched != this && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow())
        QTimer::singleShot(0, this, &QWidget::raise);
    return QWidget::eventFilter(watched, event);
}

void TForm30::Timer1Timer() {
    close();
}

// The caller must not keep the returned pointer past the closing of the window.
TForm30* TForm30::showSplash() {
    auto* splash = new TForm30;
    // On a free area of 1920 x 1080 at the origin the centres are (959, 539) and (121, 59), so the
    // window goes to (838, 480).
    if (QScreen* screen = QApplication::primaryScreen())
        splash->move(screen->availableGeometry().center() - splash->rect().center());
    qApp->installEventFilter(splash);
    splash->show();
    return splash;
}
