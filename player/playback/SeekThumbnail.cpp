#include "player/playback/SeekThumbnail.h"

#include <QLabel>
#include <QThread>
#include <QVBoxLayout>
#include <cstdlib>

#include "platform/video/FrameGrabber.h"

// The window's slot among the auto-created windows, which it empties itself when it goes (its
// parent may delete it first).
TForm34* Form34 = nullptr;

TForm34::TForm34(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      ctx_(context) {
    setObjectName(QStringLiteral("Form34"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setFixedSize(kFrameSize);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image1);

    worker_ = new QThread(this);
    worker_->setObjectName(QStringLiteral("GetVideoFrame"));
    grabber_ = new QObject;
    grabber_->moveToThread(worker_);
    connect(worker_, &QThread::finished, grabber_, &QObject::deleteLater);
    worker_->start();
}

TForm34::~TForm34() {
    // The worker finishes its grab (bounded by the grabber's wait) and is joined here.
    worker_->quit();
    worker_->wait();
    if (Form34 == this) Form34 = nullptr;
}

void TForm34::showWithoutActivating() {
    show();
    raise();
}

void TForm34::requestFrame(const QString& path, qint64 position, int x) {
    if (running_ || std::abs(x - lastX_) <= 2 || path.isEmpty()) return;
    lastX_ = x;
    running_ = true;
    QMetaObject::invokeMethod(grabber_, [this, path, position] {
        const QImage image = kvl::video::grabFrame(path, position, kFrameSize);
        // Back on the window's thread; dropped when the window has gone.
        QMetaObject::invokeMethod(
            this, [this, image] { takeFrame(image); }, Qt::QueuedConnection);
    });
}

void TForm34::takeFrame(const QImage& image) {
    running_ = false;
    if (!image.isNull()) Image1->setPixmap(QPixmap::fromImage(image));
    emit frameShown(image);
}
