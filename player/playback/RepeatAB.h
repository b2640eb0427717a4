#pragma once
// The repeat A-B window (`TForm23`): "S" takes the start point and "E" the end point, in whole
// seconds of the open item, and starts repeating; the transport's clock seeks back to the start
// whenever the end is reached. An end at or before the start is refused with a message line.
#include <QWidget>
#include <functional>

class QLineEdit;
class QPushButton;

namespace kvl {
class Transport;
}

namespace kvl {
class PlayerContext;
}

class TForm23 : public QWidget {
    Q_OBJECT
public:
    explicit TForm23(kvl::PlayerContext& context, QWidget* parent = nullptr);
    // Adds a line to the general message window and shows it; set by the shell.
    std::function<void(const QString&)> reportMessage;
    // The language's message for an end point before the start point.
    QString EndBeforeStartText = QStringLiteral("The end point must come after the start point.");

    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button1;

    void Button2Click();
    void Button3Click();
    void Button1Click();

private:
    kvl::Transport* transport_ = nullptr;

private:
    kvl::PlayerContext& ctx_;
};
