// The open audio CD dialog's playlist work, done by the main window.
#include <QTabBar>

#include "player/core/PlaylistTabs.h"
#include "player/core/TabNamesAndOrder.h"
#include "player/playback/AudioCdDialog.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaylistTabsArea.h"
#include "player/shell/PlaylistViewArea.h"

using kvl::shell::MenusArea;

void MenusArea::connectAudioCdDialog() {
    if (!Form16) return;
    TForm16::Actions& a = Form16->actions;
    a.hasCurrentTab = [this] { return form_.currentTab() >= 0; };
    a.addFile = [this](const QString& track) { form_.playlistView().AddFileToPlaylist(track); };
    a.newPlaylist = [this] {
        cdPreviousTab_ = playlistTabs().currentTab();
        cdPlaylist_ =
            form_.playlistView().createPlaylist(kvl::tabs::defaultName(playlistTabs().count() + 1));
        if (form_.TabControl1) form_.TabControl1->setVisible(true);
    };
    // A disc without tracks: its tab goes again and the tab shown before it comes back.
    a.dropNewPlaylist = [this] {
        const int tab = playlistTabs().indexOf(cdPlaylist_);
        cdPlaylist_ = nullptr;
        if (tab < 0) return;
        form_.tabsArea().withoutTabChange([this, tab] {
            playlistTabs().remove(tab);
            if (cdPreviousTab_ >= 0 && cdPreviousTab_ < playlistTabs().count())
                playlistTabs().setCurrentTab(cdPreviousTab_);
        });
    };
    a.play = [this] {
        cdPlaylist_ = nullptr;
        Play4Click();
    };
    a.report = [](const QString& line) {
        if (Form39) Form39->addLine(line);
    };
}
