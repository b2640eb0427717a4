#pragma once
// The progress window with "Abort" (`TForm17`) that long playlist commands show. A command clears
// Aborted, shows the window, sets the bar's maximum to its number of steps; after each step it sets
// the bar's position, processes pending events and stops once Aborted is set; it closes the window
// at the end. "Abort" only sets Aborted; the window never clears it itself.
#include <QWidget>

class QProgressBar;
class QPushButton;

namespace kvl {
class PlayerContext;
}

class TForm17 : public QWidget {
    Q_OBJECT
public:
    explicit TForm17(kvl::PlayerContext& context, QWidget* parent = nullptr);

    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* Button1 = nullptr;  // "Abort"

    // "Abort" was pressed (the window's Tag in its design: 1 after "Abort").
    bool Aborted = false;

    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    kvl::PlayerContext& ctx_;
};
