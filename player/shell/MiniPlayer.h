#pragma once
// The mini player (`TForm32`): a small bar that stands in for the main window, with the transport
// buttons, a volume slider, the time, a click-to-seek bar and the playing track as its scrolling
// caption. It stays on top where the window manager allows, is moved by dragging its background
// and snaps to the desktop's edges; its context menu is the main window's "Play" menu. The
// transport drives its time, fill and play/pause glyph; its buttons run the main window's
// commands.
#include <QList>
#include <QWidget>

class QLabel;
class QSlider;
class QTimer;
class QToolButton;

// A panel that reports a left-button press at a point.
class MiniSeekPanel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
signals:
    void pressed(int x);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

namespace kvl {
class PlayerContext;
}

class TForm32 : public QWidget {
    Q_OBJECT
public:
    explicit TForm32(kvl::PlayerContext& context, QWidget* parent = nullptr);

    QList<QIcon> ImageList1;  // the window's own 10 by 10 glyphs
    QWidget* ToolBar1 = nullptr;
    QToolButton *ToolButton1 = nullptr, *ToolButton2 = nullptr, *ToolButton3 = nullptr,
                *ToolButton4 = nullptr, *ToolButton5 = nullptr, *ToolButton6 = nullptr,
                *ToolButton7 = nullptr, *ToolButton8 = nullptr;
    QSlider* TrackBar1 = nullptr;     // volume
    QLabel* Label1 = nullptr;         // time
    MiniSeekPanel* Panel1 = nullptr;  // seek bar
    QWidget* Panel2 = nullptr;        // its fill
    QTimer* Timer1 = nullptr;         // caption scroll, every 250 ms

    // Whether the window stays on top (`ToolButton8`'s glyph 9).
    bool onTop() const { return onTop_; }
    // Whether slider moves change the volume: set on activation, cleared on hide.
    bool acceptsVolume() const { return volumeAccepted_; }

    void FormShow();
    void FormHide();
    void FormActivate();
    void Panel1MouseDown(int x);
    void Timer1Timer();
    void TrackBar1Change();
    void Label1Click();
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    void ToolButton4Click();
    void ToolButton5Click();
    void ToolButton6Click();
    void ToolButton7Click();
    void ToolButton8Click();

    // The play state and the clock, as the transport reports them.
    void showPlaying(bool playing);
    void showPosition(qint64 position, qint64 duration);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onTop_ = true;
    bool volumeAccepted_ = false;
    bool centred_ = false;
    bool exiting_ = false;  // "Exit" closes the panel and then the player

private:
    kvl::PlayerContext& ctx_;
};
