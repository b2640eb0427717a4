#pragma once
// The new folder name prompt (`TForm26`): one name box and "OK"; closing it any way ends it.
#include <QDialog>

class QLineEdit;

namespace kvl {
class PlayerContext;
}

class TForm26 : public QDialog {
    Q_OBJECT
public:
    explicit TForm26(kvl::PlayerContext& context, QWidget* parent = nullptr);
    // Empties the name box, shows the prompt modally and returns what was typed.
    QString askName();

    QLineEdit* Edit1 = nullptr;
    void Button1Click();

private:
    kvl::PlayerContext& ctx_;
};
