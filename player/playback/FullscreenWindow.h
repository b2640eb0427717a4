#pragma once
// The full-screen video window (`TForm8`): the video over the whole screen, with a control panel at
// the bottom (`Panel1`: the seek bar, the transport and volume buttons and the time) that hides
// itself while the mouse rests, an optional top bar with the track information (`Panel4`), a
// context menu whose stream items are rebuilt each time it opens, and a button at the right edge
// that docks the playlist panel. While it shows it keeps the display awake (when the settings ask)
// through the desktop's screen-saver inhibit, released when it closes or goes.
//
// The window knows no other window: the commands it offers go out as signals, and the main window
// runs them; the clock's position comes in through follow().
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QToolBar;
class SeekBar;

namespace kvl {
class Transport;
}

namespace kvl {
class PlayerContext;
}

class TForm8 : public QWidget {
    Q_OBJECT
public:
    explicit TForm8(kvl::PlayerContext& context, QWidget* parent = nullptr);
    ~TForm8() override;

    QWidget* Panel1 = nullptr;  // the control panel
    QToolBar* ToolBar1 = nullptr;
    QAction *ToolButton1 = nullptr, *ToolButton5 = nullptr, *ToolButton4 = nullptr,
            *ToolButton3 = nullptr, *ToolButton7 = nullptr, *ToolButton9 = nullptr,
            *ToolButton6 = nullptr;
    QLabel* Label1 = nullptr;        // the time
    SeekBar* Panel2 = nullptr;       // the seek bar (fill Panel3, thumb Button1)
    QLabel* Panel4 = nullptr;        // the top bar
    QPushButton* Button2 = nullptr;  // "<": docks the playlist panel
    QMenu* PopupMenu1 = nullptr;
    static constexpr int kFixedItems = 11;
    QTimer* Timer1 = nullptr;  // auto-hide of the controls, 4 s

    // The clock's position and time text come from the transport, whose seeks the bar makes.
    void follow(kvl::Transport& transport);
    // Whether a dialog of the player is open (the controls then stay).
    void setDialogOpen(std::function<bool()> open) { dialogOpen_ = std::move(open); }
    // The widget that now sits docked at the right edge (the playlist panel), or nullptr.
    void setDocked(QWidget* panel);
    QWidget* docked() const { return docked_; }
    bool controlsShown() const;
    bool cursorHidden() const { return cursorHidden_; }
    // The main window's control pictures (previous, play, pause, stop, next, mute, muted,
    // volume up, volume down).
    void setControlImages(const QList<QIcon>& images);
    void setMutePicture(bool muted);

    void Timer1Timer();
    void Panel1Resize();
    void PopupMenu1Popup();
    void Fullscreen1Click();
    void Label1Click();
    void showControls();

signals:
    void closed();
    // The commands of the buttons and of the context menu.
    void playFileRequested();
    void pauseRequested();  // "Play/Pause" and the play/pause button
    void stopRequested();
    void nextRequested();
    void previousRequested();
    void snapshotRequested();
    void imageAdjustmentRequested();
    void volumeStepRequested(bool up);
    void muteRequested();
    void dockRequested();
    // The context menu is opening: the stream items go after the fixed ones.
    void streamItemsWanted(QMenu* menu);
    // The mouse over the picture (this window's coordinates): a DVD's menu buttons follow it.
    void pictureMouseMoved(const QPoint& pos);
    void pictureClicked(const QPoint& pos);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mouseMoved(const QPoint& pos);
    void setCursorHidden(bool hidden);
    void hideControls();
    void applyKeepAwake();
    void layoutChildren();

    kvl::Transport* transport_ = nullptr;
    std::function<bool()> dialogOpen_;
    QPointer<QWidget> docked_;
    QPoint lastMouse_{-100, -100};  // where the controls were last shown by the mouse
    bool cursorHidden_ = false;
    bool keepingAwake_ = false;
    QList<QIcon> images_;

private:
    kvl::PlayerContext& ctx_;
};
