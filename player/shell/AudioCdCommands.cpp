// The open audio CD dialog's playlist work (AudioCdCommands.h).
#include "player/shell/AudioCdCommands.h"

#include "player/core/PlayerContext.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/TabNamesAndOrder.h"
#include "player/playback/AudioCdDialog.h"
#include "player/shell/Commands.h"
#include "player/shell/Forms.h"
#include "player/shell/GeneralMessages.h"

namespace kvl::shell {

AudioCdCommands::AudioCdCommands(PlayerContext& context, QObject* parent, menus::Commands& commands,
                                 PlaylistViewLink view, PlaylistTabsLink tabs)
    : QObject(parent),
      ctx_(context),
      commands_(commands),
      view_(std::move(view)),
      tabs_(std::move(tabs)) {
    setObjectName(QStringLiteral("AudioCdCommands"));
}

// Each action is stored in the dialog as a closure over this object and the tab list, so both must
// outlive the dialog's use of them. Without a dialog nothing is set.
void AudioCdCommands::connectAudioCdDialog() {
    if (!Form16) return;
    TForm16::Actions& a = Form16->actions;
    PlaylistTabs& tabs = ctx_.tabs();
    a.hasCurrentTab = [&tabs] { return tabs.currentTab() >= 0; };
    a.addFile = [this](const QString& track) { view_.addFile(track); };
    a.newPlaylist = [this, &tabs] {
        // Read before the new playlist is made, so that it still names the tab shown until now.
        // With three tabs open the new one is named from number 4.
        cdPreviousTab_ = tabs.currentTab();
        cdPlaylist_ = view_.createPlaylist(kvl::tabs::defaultName(tabs.count() + 1));
        tabs_.showStrip();
    };
    // A disc without tracks: its tab goes again and the tab shown before it comes back.
    a.dropNewPlaylist = [this, &tabs] {
        // The index is looked up afresh, as the tabs may have changed since the playlist was made;
        // a negative one means it is no longer among them.
        const int tab = tabs.indexOf(cdPlaylist_);
        cdPlaylist_ = nullptr;
        if (tab < 0) return;
        tabs_.withoutTabChange([this, &tabs, tab] {
            tabs.remove(tab);
            // The index is checked against the count after the removal; -1 means there is no tab
            // to go back to.
            if (cdPreviousTab_ >= 0 && cdPreviousTab_ < tabs.count())
                tabs.setCurrentTab(cdPreviousTab_);
        });
    };
    a.play = [this] {
        // Once played, the playlist is no longer remembered, so a later drop cannot take it for a
        // fresh one.
        cdPlaylist_ = nullptr;
        commands_.run(QStringLiteral("Play4"));
    };
    a.report = [](const QString& line) {
        if (Form39) Form39->addLine(line);
    };
}

}  // namespace kvl::shell
