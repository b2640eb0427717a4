#pragma once
// The main window's sleep timer, add-silence, repeat A-B and visualisation commands: the tool
// windows get the transport and the commands they run, and the visualisation draws into the
// widget that hosts the picture now, following it when it moves (full screen, a free window).
// Made on the player's context and the window's command registry ("Stop" runs by name); the
// window hands in itself (closed by the sleep timer), the open dialog of media files and the
// picture's host.
#include <QObject>
#include <functional>

class QAction;
class QTimer;
class QWidget;

namespace kvl {
class FileDialog;
class PlayerContext;
class VisualizationView;
namespace menus {
class Commands;
}
}  // namespace kvl

namespace kvl::shell {

class AudioTools : public QObject {
    Q_OBJECT
public:
    AudioTools(PlayerContext& context, QWidget& window, menus::Commands& commands,
               FileDialog& openDialog, std::function<QWidget*()> videoHost);

    // Hands the tool windows, once they exist, the main window's commands.
    void connectAudioTools();
    void AddSilence2Click();
    void RepeatAB2Click();
    void ShowVisualization1Click();
    void NoVisualization1Click();
    void Timer2Timer();

    QTimer* Timer2 = nullptr;                    // the visualisation's 20 ms step
    VisualizationView* Visualization = nullptr;  // null while no visualisation runs

signals:
    // A visualisation took the picture's place (true) or gave it back (false).
    void visualizationShown(bool shown);

private:
    PlayerContext& ctx_;
    QWidget& window_;
    menus::Commands& commands_;
    FileDialog& openDialog_;
    std::function<QWidget*()> videoHost_;
    QAction* ShowVisualization1 = nullptr;
    QAction* NoVisualization1 = nullptr;
};

}  // namespace kvl::shell
