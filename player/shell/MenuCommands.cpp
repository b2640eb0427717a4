// The commands of the main window's menus that hold their own logic: the bars' switches, the
// window commands (small panel, restore, exit), opening and adding files, "File Info", favorites
// from the menus, eject, and the window openers.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QToolBar>
#include <QTreeView>

#include "platform/dialogs/MainWindow.h"
#include "player/core/Options.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/Transport.h"
#include "player/playback/AudioCdDialog.h"
#include "player/playback/Eq.h"
#include "player/playback/FullscreenWindow.h"
#include "player/playback/MovieSearch.h"
#include "player/playback/OpenUrl.h"
#include "player/playback/SleepTimerWindow.h"
#include "player/playlists/PlayQueueWindow.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/settings/Settings.h"
#include "player/settings/ToolbarCustomize.h"
#include "player/shell/About.h"
#include "player/shell/Commands.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenuRules.h"
#include "player/shell/MenusArea.h"
#include "player/shell/MiniPlayer.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/StatusArea.h"
#include "player/shell/VideoArea.h"

using kvl::shell::MenusArea;

namespace {

// A dialog that opens over the middle of the main window, at the size its contents gave it.
void showCentred(QWidget* window) {
    if (!window) return;
    window->show();
    kvl::centreOnMainWindow(window);
    window->raise();
    window->activateWindow();
}

}  // namespace

// --- Bars ---

void MenusArea::oolbar1Click() {
    // The tab row sits inside the playlist side, under the toolbar whether it shows or not.
    form_.ToolBar2->setVisible(form_.oolbar1->isChecked());
}

void MenusArea::ToolbarVisible1Click() {
    form_.oolbar1->trigger();
}

void MenusArea::MainMenu1Click() {
    form_.ToolBar3->setVisible(form_.MainMenu1->isChecked());
}

void MenusArea::StatusBar1Click() {
    // The status panel is the window's status bar: it always stays under the control panel.
    form_.status().StatusBar->setVisible(form_.StatusBar1->isChecked());
}

// --- Window commands ---

void MenusArea::AlwaysonTop2Click() {
    commands_->item(QLatin1String(form_.AlwaysonTop2->isChecked() ? "Never2" : "Allways1"))
        ->trigger();
}

void MenusArea::oolBarMode2Click() {
    commands_->run(QStringLiteral("SmallPanel1"));
}

void MenusArea::Show3Click() {
    if (form_.Show3->isChecked()) {
        commands_->run(QStringLiteral("SmallPanel1"));
    } else if (Form32) {
        Form32->hide();
    }
}

void MenusArea::Restore1Click() {
    form_.WindowRestored = true;
    if (!options().trayIconAlwaysShown()) {
        if (auto* tray = form_.findChild<QSystemTrayIcon*>(QStringLiteral("TrayIcon1")))
            tray->hide();
    }
    if (Form32) Form32->hide();
    form_.show();
    form_.showNormal();
    form_.raise();
    form_.activateWindow();
}

void MenusArea::Exit4Click() {
    form_.close();
}

// --- Playlist and time display ---

void MenusArea::imeRemaining1Click() {
    form_.imeRemaining1->setChecked(true);
    transport().setShowRemaining(true);
}

void MenusArea::imeElapsed1Click() {
    form_.imeElapsed1->setChecked(true);
    transport().setShowRemaining(false);
}

// --- Window openers ---

void MenusArea::Settings2Click() {
    view_.focus();
    showAndRaise(Form3);
}

void MenusArea::Equalizer2Click() {
    showAndRaise(Form11);
}

void MenusArea::Equalizer1Click() {
    showAndRaise(Form11);
}

void MenusArea::AboutKelvoMediaPlayer1Click() {
    if (Form2) Form2->showOver(&form_);
}

// The tool windows: each command shows its window over the others.
void MenusArea::imer2Click() {
    showAndRaise(Form12);
}

void MenusArea::Queue2Click() {
    showAndRaise(Form21);
}

void MenusArea::OpenCD2Click() {
    showCentred(Form16);
}

void MenusArea::StreamingURL1Click() {
    showCentred(Form33);
}

void MenusArea::IMDbSearchClick() {
    showCentred(Form24);
}

void MenusArea::Customize1Click() {
    showAndRaise(Form40);
}
