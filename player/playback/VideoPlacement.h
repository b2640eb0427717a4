#pragma once
// Where the video engine's picture goes: a native child window (the video surface) that the sink
// draws into, moved into whichever window hosts the video (the main window's video panel, the
// free video window or the full-screen window) and placed there by the zoom and pan of the
// "Video Frame" menu, or, in the full-screen window, by the aspect-ratio choice. The engine only
// gets the surface's native handle and size; the placement follows its host's size by itself.
#include <QObject>
#include <QPointer>

#include "platform/video/VideoRules.h"

class QWidget;
class Playercore;

namespace kvl {

class VideoPlacement : public QObject {
    Q_OBJECT
public:
    explicit VideoPlacement(QObject* parent = nullptr);
    ~VideoPlacement() override;

    // The engine whose picture is placed; nullptr (or the engine's end) hides the surface.
    void setPlayer(Playercore* player);
    // Makes the surface a child of host (creating it on first use, hidden) and gives its native
    // handle, for an engine about to open.
    quintptr prepare(QWidget* host);
    // Shows the picture in host and fits it to the given size (fullscreen: by the aspect ratio).
    void attach(QWidget* host, int width, int height);
    void attach(QWidget* host);
    // Fits the picture again in its host.
    void refit();
    // Places the picture in a host of the given size by the zoom and pan values.
    void fit(int width, int height, int shrink, int offsetX, int offsetY);
    // Places the picture by the aspect-ratio choice, as the full-screen window shows it.
    void placeByAspect();
    void hide();

    QWidget* surface() const { return surface_; }
    QWidget* host() const { return host_; }

    // The "Video Frame" values: the shrink (negative enlarges) and the offsets, in pixels.
    int shrink = 0;   // was IncreaseSize2's Tag
    int offsetX = 0;  // was MoveRight3's Tag
    int offsetY = 0;  // was MoveUp2's Tag
    video::Aspect aspect = video::Aspect::Source;
    // The host that is the full-screen window while it shows (the aspect choice applies there).
    QPointer<QWidget> fullscreenHost;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moveInto(QWidget* host);

    QPointer<Playercore> player_;
    QPointer<QWidget> surface_;
    QPointer<QWidget> host_;
};

}  // namespace kvl
