#pragma once
// The floating folder-tree window (`TForm36`, "Explorer"): the main window moves its tree area
// into it and back; closing it tells the main window to take the tree back.
#include <QWidget>

namespace kvl {
class PlayerContext;
}

class TForm36 : public QWidget {
    Q_OBJECT
public:
    explicit TForm36(kvl::PlayerContext& context, QWidget* parent = nullptr);

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    kvl::PlayerContext& ctx_;
};
