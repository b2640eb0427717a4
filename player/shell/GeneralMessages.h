#pragma once
// The general message window (`TForm39`): a list of message lines (`Memo1`) that refused commands
// and failures add to. Hiding it empties the list. Its skip timer (`Timer1`) fires once, two
// seconds after it was first started, and then moves playback on to the next item.
#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace kvl {
class PlayerContext;
}

class TForm39 : public QWidget {
    Q_OBJECT
public:
    explicit TForm39(kvl::PlayerContext& context, QWidget* parent = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;  // "OK"
    QTimer* Timer1 = nullptr;        // the two-second skip

    // Appends a line to the list and shows the window (bringing it forward when shown already).
    void addLine(const QString& line);
    QStringList lines() const;
    // Starts the skip; a skip already on its way is left to fire at its own time.
    void startSkipTimer();

    void Button1Click();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    kvl::PlayerContext& ctx_;
};

namespace kvl {
class Transport;
// What both message windows' skip timers do: the failed entry (the one the transport's last choice
// opened) becomes the playing playlist's current entry and the Next command runs from it.
void skipFailedEntry(Transport& transport);
}  // namespace kvl
