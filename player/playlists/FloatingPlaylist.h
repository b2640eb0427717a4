#pragma once
// The floating playlist window (`TForm37`, "Playlist"): a sizeable tool window, kept on top, into
// which the main window moves its playlist panel. It has no controls of its own. Closing it tells
// the main window to take the panel back, and so does its destruction at exit, so the panel is
// never destroyed with it.
#include <QWidget>

namespace kvl {
class PlayerContext;
}

class TForm37 : public QWidget {
    Q_OBJECT
public:
    explicit TForm37(kvl::PlayerContext& context, QWidget* parent = nullptr);
    ~TForm37() override;

signals:
    void closed();
    void destroying();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    kvl::PlayerContext& ctx_;
};
