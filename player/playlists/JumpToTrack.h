#pragma once
// The jump window (`TForm18`, "Jump to"): a label, a box for the number of an entry (digits only)
// and "Jump to track". The main window fills the label and the box when it opens the window and
// performs the jump that the button (or Enter in the box) asks for.
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kvl {
class PlayerContext;
}

class TForm18 : public QWidget {
    Q_OBJECT
public:
    explicit TForm18(kvl::PlayerContext& context, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;  // "Jump to track"

    // The number in the box (0 when it is empty).
    int number() const;
    void Button1Click();

signals:
    void jumpRequested(int number);

protected:
    void showEvent(QShowEvent* event) override;

private:
    kvl::PlayerContext& ctx_;
};
