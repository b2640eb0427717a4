/*
 * Keeps one native surface widget, moves it between host windows and sizes it so that the engine's
 * picture fits the current host. prepare and attach both go through moveInto, which also moves the
 * resize event filter to the new host. Each placement sets the surface's geometry and then tells
 * the engine the same size, so the two stay in step. The player, surface and host are weak
 * pointers, because a host may be destroyed together with its child surface, and the methods test
 * them before use.
 */
#include "player/playback/VideoPlacement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include "player/core/Playercore.h"

namespace {

// The native child window the sink draws into. Qt paints nothing on it.
class VideoSurface : public QWidget {
public:
    explicit VideoSurface(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("VideoSurface"));
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_DontCreateNativeAncestors);
        setAttribute(Qt::WA_PaintOnScreen);  // the sink draws; the backing store keeps off
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);  // clicks go to the host
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::black);
        setPalette(pal);
    }
    // Qt expects a null paint engine from a widget with WA_PaintOnScreen that is drawn by
    // something other than QPainter.
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {}
};

}  // namespace

namespace kvl {

VideoPlacement::VideoPlacement(QObject* parent) : QObject(parent) {}

VideoPlacement::~VideoPlacement() {
    if (host_) host_->removeEventFilter(this);
    delete surface_.data();
}

void VideoPlacement::setPlayer(Playercore* player) {
    // Without this, the end of a replaced engine would still hide the surface that now shows its
    // successor.
    if (player_) disconnect(player_, nullptr, this, nullptr);
    player_ = player;
    if (!player) {
        hide();
        return;
    }
    // The surface hides with the engine whoever deletes it.
    connect(player, &QObject::destroyed, this, &VideoPlacement::hide);
}

// The host must not be null; the callers check that.
void VideoPlacement::moveInto(QWidget* host) {
    if (host_ != host) {
        if (host_) host_->removeEventFilter(this);
        host->installEventFilter(this);
        host_ = host;
    }
    if (!surface_) {
        surface_ = new VideoSurface(host);
        surface_->setGeometry(host->rect());
        // The explicit hide keeps the new surface hidden even when its host is shown later; only
        // attach shows it.
        surface_->hide();
    } else if (surface_->parentWidget() != host) {
        // Reparenting hides a widget and can change its native window, which is why attach asks
        // for the handle and shows the surface after this call.
        surface_->setParent(host);
    }
}

quintptr VideoPlacement::prepare(QWidget* host) {
    if (!host) return 0;
    moveInto(host);
    // winId creates the native window if there is none yet, so the engine gets a usable handle
    // before anything is visible.
    return static_cast<quintptr>(surface_->winId());
}

void VideoPlacement::attach(QWidget* host, int width, int height) {
    if (!host) return;
    moveInto(host);
    if (player_) player_->setWindowHandle(static_cast<quintptr>(surface_->winId()));
    surface_->show();
    surface_->raise();
    if (fullscreenHost && host == fullscreenHost) {
        placeByAspect();
    } else {
        fit(width, height, shrink, offsetX, offsetY);
    }
}

void VideoPlacement::attach(QWidget* host) {
    if (host) attach(host, host->width(), host->height());
}

void VideoPlacement::refit() {
    if (!player_ || !host_) return;
    if (fullscreenHost && host_ == fullscreenHost) {
        placeByAspect();
    } else {
        fit(host_->width(), host_->height(), shrink, offsetX, offsetY);
    }
}

void VideoPlacement::fit(int width, int height, int shrink, int offsetX, int offsetY) {
    if (!surface_ || !player_) return;
    const auto rect =
        video::fitVideo(player_->displaySize(), QSize(width, height), shrink, offsetX, offsetY);
    // Without a rectangle, the last geometry stays in force for both the surface and the engine.
    if (!rect) return;
    surface_->setGeometry(*rect);
    player_->setWindowSize(rect->size());
}

void VideoPlacement::placeByAspect() {
    if (!surface_ || !host_ || !player_) return;
    // The fixed size stands in only when the host has no screen.
    const QSize screen = host_->screen() ? host_->screen()->size() : QSize(1280, 1024);
    const QRect rect =
        video::aspectRectangle(aspect, true, host_->size(), player_->displaySize(), screen);
    if (rect.isEmpty()) return;
    surface_->setGeometry(rect);
    player_->setWindowSize(rect.size());
}

void VideoPlacement::hide() {
    if (surface_) surface_->hide();
}

bool VideoPlacement::eventFilter(QObject* watched, QEvent* event) {
    // The picture follows its host's size while the engine has a picture in it.
    if (watched == host_ && event->type() == QEvent::Resize && surface_ && surface_->isVisible() &&
        player_ && player_->GetState() != 0) {
        refit();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kvl
