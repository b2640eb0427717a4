// The main window's sleep timer, add-silence, repeat A-B and visualisation commands: the tool
// windows get the transport and the commands they run, and the visualisation follows the window
// that hosts the picture.
#include <QLabel>
#include <QTimer>

#include "player/core/Playercore.h"
#include "player/core/Transport.h"
#include "player/playback/AddSilence.h"
#include "player/playback/RepeatAB.h"
#include "player/playback/SleepTimerWindow.h"
#include "player/playback/Visualization.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenusArea.h"
#include "player/shell/StatusArea.h"
#include "player/shell/VideoArea.h"

using kvl::shell::MenusArea;

namespace {

void showTool(QWidget* window) {
    if (!window) return;
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

void MenusArea::connectAudioTools() {
    if (Form12) {
        TForm12::Services services;
        services.startPlayback = [this](const QString& path) { transport().start(path, false); };
        services.stopPlayback = [this] { Stop3Click(); };
        services.closeProgram = [this] { form_.close(); };
        services.chooseFile = [this](QWidget* owner) {
            return OpenDialog1.execute(owner) ? OpenDialog1.FileName : QString();
        };
        Form12->setServices(std::move(services));
    }
    if (Form23) {
        Form23->reportMessage = [](const QString& line) {
            if (Form39) Form39->addLine(line);
        };
    }
}

void MenusArea::AddSilence2Click() {
    showTool(Form22);
}

void MenusArea::RepeatAB2Click() {
    showTool(Form23);
}

void MenusArea::ShowVisualization1Click() {
    // The menu group has already moved the check here; a refusal moves it back.
    const Playercore* player = transport().player();
    if (player && player->hasVideo()) {
        form_.video().NoVisualization1->setChecked(true);
        return;
    }
    if (!Visualization) {
        Visualization = new kvl::VisualizationView(form_.video().videoHost());
        form_.status().Image1->hide();
    }
    Visualization->follow(form_.video().videoHost());
    Visualization->step();
    if (!Timer2) {
        Timer2 = new QTimer(&form_);
        Timer2->setObjectName(QStringLiteral("Timer2"));
        Timer2->setInterval(20);
        connect(Timer2, &QTimer::timeout, this, &MenusArea::Timer2Timer);
    }
    Timer2->start();
    form_.ShowVisualization1->setChecked(true);
}

void MenusArea::Timer2Timer() {
    if (!Visualization) return;
    Visualization->follow(
        form_.video().videoHost());  // the host may have changed (full screen, free window)
    Visualization->step();
}

void MenusArea::NoVisualization1Click() {
    form_.video().NoVisualization1->setChecked(true);
    if (!Visualization) return;
    Timer2->stop();
    delete Visualization;
    Visualization = nullptr;
    form_.video().Panel2CanResize();
    if (QWidget* panel = form_.video().Panel2) panel->update();
}
