// The main window's sleep timer, add-silence, repeat A-B and visualisation commands
// (AudioTools.h).
#include "player/shell/AudioTools.h"

#include <QAction>
#include <QTimer>
#include <QWidget>

#include "platform/dialogs/FileDialog.h"
#include "platform/dialogs/MainWindow.h"
#include "player/core/PlayerContext.h"
#include "player/core/Playercore.h"
#include "player/core/Transport.h"
#include "player/playback/AddSilence.h"
#include "player/playback/RepeatAB.h"
#include "player/playback/SleepTimerWindow.h"
#include "player/playback/Visualization.h"
#include "player/shell/Commands.h"
#include "player/shell/Forms.h"
#include "player/shell/GeneralMessages.h"

namespace kvl::shell {

AudioTools::AudioTools(PlayerContext& context, QWidget& window, menus::Commands& commands,
                       FileDialog& openDialog, std::function<QWidget*()> videoHost)
    : QObject(&window),
      ctx_(context),
      window_(window),
      commands_(commands),
      openDialog_(openDialog),
      videoHost_(std::move(videoHost)) {
    setObjectName(QStringLiteral("AudioTools"));
    // Both items are looked up once, here, and used later without a null test, so they must be
    // registered before this object is made.
    ShowVisualization1 = commands.item(QStringLiteral("ShowVisualization1"));
    NoVisualization1 = commands.item(QStringLiteral("NoVisualization1"));
    const std::pair<const char*, menus::Commands::Handler> handlers[] = {
        {"AddSilence2", [this] { AddSilence2Click(); }},
        {"RepeatAB2", [this] { RepeatAB2Click(); }},
        {"NoVisualization1", [this] { NoVisualization1Click(); }},
        {"ShowVisualization1", [this] { ShowVisualization1Click(); }},
        {"ToolButton34", [this] { RepeatAB2Click(); }},
    };
    // The menu item and the toolbar button for repeat A-B share one handler. A name missing from
    // the registry is only warned about, and the rest are still bound.
    for (const auto& [name, handler] : handlers) commands.bind(QLatin1String(name), this, handler);
}

void AudioTools::connectAudioTools() {
    if (Form12) {
        TForm12::Services services;
        services.startPlayback = [this](const QString& path) {
            ctx_.transport().start(path, false);
        };
        services.stopPlayback = [this] { commands_.run(QStringLiteral("Stop3")); };
        services.closeProgram = [this] { window_.close(); };
        services.chooseFile = [this](QWidget* owner) {
            // A cancelled dialog gives an empty string, so the caller can tell it from a chosen
            // file.
            return openDialog_.execute(owner) ? openDialog_.FileName : QString();
        };
        Form12->setServices(std::move(services));
    }
    if (Form23) {
        Form23->reportMessage = [](const QString& line) {
            if (Form39) Form39->addLine(line);
        };
    }
}

void AudioTools::AddSilence2Click() {
    kvl::showAndRaise(Form22);
}

void AudioTools::RepeatAB2Click() {
    kvl::showAndRaise(Form23);
}

void AudioTools::ShowVisualization1Click() {
    // The menu group has already moved the check here; a refusal moves it back.
    const Playercore* player = ctx_.transport().player();
    // A video needs the host itself, so the visualisation is refused. setChecked does not emit
    // triggered, so moving the check does not run NoVisualization1Click.
    if (player && player->hasVideo()) {
        NoVisualization1->setChecked(true);
        return;
    }
    // A repeated click keeps the running view, and the signal goes out only when one is made.
    if (!Visualization) {
        Visualization = new VisualizationView(videoHost_());
        emit visualizationShown(true);
    }
    // Placed and stepped once at once, so the first picture does not wait for the timer.
    Visualization->follow(videoHost_());
    Visualization->step();
    // The timer is made on first use and kept for later runs; at 20 ms it asks for up to 50 steps
    // a second.
    if (!Timer2) {
        Timer2 = new QTimer(&window_);
        Timer2->setObjectName(QStringLiteral("Timer2"));
        Timer2->setInterval(20);
        connect(Timer2, &QTimer::timeout, this, &AudioTools::Timer2Timer);
    }
    Timer2->start();
    ShowVisualization1->setChecked(true);
}

void AudioTools::Timer2Timer() {
    // Guards against a tick, or a direct call, when no view exists.
    if (!Visualization) return;
    Visualization->follow(videoHost_());  // the host may have changed (full screen, free window)
    Visualization->step();
}

void AudioTools::NoVisualization1Click() {
    NoVisualization1->setChecked(true);
    if (!Visualization) return;
    // The timer needs no null test: ShowVisualization1Click makes it in the same run as the view.
    // It stops before the view is deleted.
    Timer2->stop();
    delete Visualization;
    // Cleared before the signal, so that a listener already finds no visualisation running.
    Visualization = nullptr;
    emit visualizationShown(false);
}

}  // namespace kvl::shell
