#pragma once
// The free video window (`TForm13`, layout "V-Dual"): a black, sizeable window that hosts the
// video away from the main window (the picture follows its size by itself). Its context menu
// offers "Border", "Fullscreen" and "Close"; closing it tells the main window, which takes the
// video back into its video panel.
#include <QWidget>

class QAction;
class QMenu;

namespace kvl {
class PlayerContext;
}

class TForm13 : public QWidget {
    Q_OBJECT
public:
    explicit TForm13(kvl::PlayerContext& context, QWidget* parent = nullptr);

    QMenu* PopupMenu1 = nullptr;
    QAction* Border1 = nullptr;
    QAction* Fullscreen1 = nullptr;
    QAction* Close1 = nullptr;

    void FormClose();
    void FormMouseDown();
    void Border1Click();
    void Fullscreen1Click();
    void Close1Click();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void putOnTop();

private:
    kvl::PlayerContext& ctx_;
};

namespace kvl {
// Sets or clears a window flag (on top, frameless); a shown window is not hidden and shown again
// for it, so that its show handlers do not run a second time.
void changeWindowFlag(QWidget* window, Qt::WindowType flag, bool on);
}  // namespace kvl
