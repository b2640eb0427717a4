#pragma once
// The add-silence window (`TForm22`, "Add Silense"): the seconds of silence held before each track
// the next-track step starts; 0 is off. The number takes effect as soon as it changes (the
// transport reads it at each hold and each second of a pause); an emptied box counts as 0.
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace kvl {
class Transport;
}

namespace kvl {
class PlayerContext;
}

class TForm22 : public QWidget {
    Q_OBJECT
public:
    explicit TForm22(kvl::PlayerContext& context, QWidget* parent = nullptr);

    QLineEdit* Edit1;
    QPushButton* Button1;

    void Edit1Change();
    void Button1Click();

private:
    kvl::Transport* transport_ = nullptr;

private:
    kvl::PlayerContext& ctx_;
};
