#pragma once
// The render-failure window (`TForm31`): tells the user that a file could not be rendered and
// offers the codec page. Its skip timer (`Timer1`) works as the general message window's does.
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace kvl {
class PlayerContext;
}

class TForm31 : public QWidget {
    Q_OBJECT
public:
    explicit TForm31(kvl::PlayerContext& context, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;  // "OK"
    QPushButton* Button2 = nullptr;  // "Download codecs"
    QTimer* Timer1 = nullptr;

    // Starts the skip; a skip already on its way is left to fire at its own time.
    void startSkipTimer();
    // Shows the window for a failed render; the skip starts when the settings ask for it.
    void showFailure();

    void Button1Click();
    void Button2Click();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static constexpr int kWidth = 394;  // the designed client area
    static constexpr int kHeight = 85;
    void fitToText();

private:
    kvl::PlayerContext& ctx_;
};

namespace kvl {
// Where a failed render is reported. The default shows the render-failure window and, when "Play
// the next item when failed to play" is on, starts its skip timer. Tests replace it with a
// recorder; an empty function restores the default.
using RenderFailureReporter = std::function<void(const QString& path, const QString& reason)>;
void setRenderFailureReporter(RenderFailureReporter reporter);
void reportRenderFailure(const QString& path, const QString& reason);
}  // namespace kvl
