// The playlist services that the rest of the player calls (a new playlist, appending entries), New
// Playlist with its name prompt, and the commands that send entries into a new playlist or into
// another tab. Every command that fills a new playlist goes through newPlaylistPrompted() and stops
// when the user closed the prompt without a name, so nothing lands in the playlist that was shown
// before.
#include <QAction>
#include <QLabel>
#include <QMenu>

#include "player/core/Options.h"
#include "player/core/PlaylistEditOperations.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/TabNamesAndOrder.h"
#include "player/playlists/AddFiles.h"
#include "player/playlists/PlaylistNamePrompt.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/LibraryTools.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaylistTabsArea.h"
#include "player/shell/PlaylistViewArea.h"

using kvl::shell::PlaylistViewArea;

QString PlaylistViewArea::tabCaption(int index) const {
    return playlistTabs().caption(index);
}

kvl::Playlist* PlaylistViewArea::createPlaylist(const QString& name) {
    // The new tab is selected without the tab-change handling: a load or a hand-over fills it
    // first, so "Start playback when pressing a tab" has nothing to start here.
    kvl::Playlist* playlist = nullptr;
    form_.tabsArea().withoutTabChange([&] { playlist = playlistTabs().add(name); });
    Label4->clear();
    return playlist;
}

void PlaylistViewArea::AppendTrack(const QString& title, const QString& artist,
                                   const QString& album, const QString& track, const QString& year,
                                   qint64 seconds, const QString& genre, int bitrate,
                                   const QString& fileName, const QString& path,
                                   const QString& extension) {
    if (kvl::Playlist* playlist = currentPlaylist()) {
        kvl::appendTrack(*playlist, title, artist, album, track, year, seconds, genre, bitrate,
                         fileName, path, extension);
    }
}

void PlaylistViewArea::AddFileToPlaylist(const QString& path) {
    kvl::addFileToPlaylist(ctx_, &form_, path,
                           [this](const QString& cueFile) { LoadCueSheet(cueFile); });
}

void PlaylistViewArea::addHandedOverFile(const QString& path) {
    kvl::addFileToPlaylist(
        ctx_, &form_, path, [this](const QString& cueFile) { LoadCueSheet(cueFile); }, nullptr,
        kvl::FailureBox::AfterReturn);
}

void PlaylistViewArea::addListed(kvl::ListedPaths list, bool ownFile) {
    kvl::addListedToPlaylist(ctx_, &form_, std::move(list), ownFile,
                             [this](const QString& cueFile) { LoadCueSheet(cueFile); });
}

void PlaylistViewArea::blockedRefusal() {
    if (windows_.messages()) windows_.messages()->addLine(QStringLiteral("Playlist is blocked."));
}

kvl::Playlist* PlaylistViewArea::newPlaylistPrompted() {
    QString name = kvl::tabs::defaultName(playlistTabs().count() + 1);
    if (options().askPlaylistName() && windows_.playlistNamePrompt()) {
        name = windows_.playlistNamePrompt()->askName();
        if (name.isEmpty()) return nullptr;
    }
    form_.menus().library().addPlaylistQuietly(name);
    return playlistTabs().playlist(playlistTabs().count() - 1);
}

void PlaylistViewArea::NewPlaylist6Click() {
    newPlaylistPrompted();
}

void PlaylistViewArea::Newplaylist4Click() {
    Copy1Click();
    if (!newPlaylistPrompted()) return;
    Paste1Click();
}

void PlaylistViewArea::SendSelectionToTab(int tab) {
    if (tab < 0 || tab >= playlistTabs().count()) return;
    Copy1Click();
    form_.tabsArea().TabControl1Changing();
    playlistTabs().setCurrentTab(tab);
    Paste1Click();
}

void PlaylistViewArea::SendtoNewplaylist1Click() {
    QMenu* menu = form_.menuItem(QStringLiteral("SendtoNewplaylist1"))->menu();
    if (!menu) return;
    // "New playlist" and the line below it stay; the tabs follow, each with its number.
    const QList<QAction*> items = menu->actions();
    for (qsizetype i = items.size() - 1; i >= 2; --i) {
        menu->removeAction(items[i]);
        items[i]->deleteLater();
    }
    for (int tab = 0; tab < playlistTabs().count(); ++tab) {
        QAction* item = menu->addAction(tabCaption(tab));
        item->setData(tab);
        connect(item, &QAction::triggered, this, [this, tab] { SendSelectionToTab(tab); });
    }
}
