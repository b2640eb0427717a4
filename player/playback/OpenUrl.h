#pragma once
// The open URL dialog (`TForm33`, "Enter URL"): plays a stream address. The dialog closes once the
// address plays; while the engine is still connecting (off the window's thread, on either engine)
// it waits for the engine's answer, and an address that fails keeps the dialog open with its text.
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace kvl {
class PlayerContext;
}

class TForm33 : public QWidget {
    Q_OBJECT
public:
    explicit TForm33(kvl::PlayerContext& context, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;  // "OK"
    QPushButton* Button2 = nullptr;  // "Cancel"

    void Button1Click();
    void Button2Click();

private:
    // Alive while the engine connects; deleting it forgets the answer.
    QPointer<QObject> waiting_;

private:
    kvl::PlayerContext& ctx_;
};
