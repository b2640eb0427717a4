// The main window's side of the advanced search, the playlist editor, the favorites and the
// bookmarks: the services those windows ask of it, the "Favorites" menu following the favorites
// list, and the commands that add favorites and bookmarks.
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>

#include "player/core/PlaylistTabs.h"
#include "player/core/Transport.h"
#include "player/playlists/AdvancedSearch.h"
#include "player/playlists/Bookmarks.h"
#include "player/playlists/Favorites.h"
#include "player/playlists/PlaylistEditor.h"
#include "player/shell/FolderTreeArea.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaylistTabsArea.h"
#include "player/shell/PlaylistViewArea.h"

using kvl::shell::MenusArea;
using kvl::shell::PlaylistViewArea;

namespace {
// The "Favorites" menu's fixed items before the favorites: "Add to Favorites", "Organize
// Favorites" and a separator.
constexpr int kFixedFavoriteItems = 3;
}  // namespace

void MenusArea::connectLibraryTools() {
    constexpr auto once = Qt::UniqueConnection;
    if (Form19) {
        connect(
            Form19, &TForm19::playRequested, this,
            [this](const QString& path) { transport().start(path, false); }, Qt::AutoConnection);
        connect(Form19, &TForm19::addFileRequested, this, &MenusArea::addFileAndCount, once);
        connect(Form19, &TForm19::newPlaylistRequested, this, &MenusArea::addPlaylistQuietly, once);
    }
    if (Form25) {
        connect(Form25, &TForm25::activateRequested, this, &MenusArea::activatePlaylist, once);
        connect(Form25, &TForm25::newPlaylistRequested, &form_.playlistView(),
                &PlaylistViewArea::NewPlaylist6Click, once);
        connect(Form25, &TForm25::deletePlaylistRequested, this, &MenusArea::deletePlaylistAt,
                once);
        connect(Form25, &TForm25::savePlaylistRequested, &form_.playlistView(),
                &PlaylistViewArea::SavePlaylist3Click, once);
        connect(Form25, &TForm25::entryCountChanged, &form_.playlistView(),
                &PlaylistViewArea::ListView1Change, once);
    }
    if (Form10) {
        TForm10::Services services;
        services.startPlayback = [this](const QString& path) { transport().start(path, false); };
        services.addFileToPlaylist = [this](const QString& path) { addFileAndCount(path); };
        services.chooseFile = [this](QWidget* owner) {
            const QStringList files = askMediaFiles(owner);
            return files.isEmpty() ? QString() : files.first();
        };
        Form10->setServices(std::move(services));
        connect(&Form10->list(), &kvl::FavoriteList::changed, this, &MenusArea::showFavorites,
                once);
        showFavorites();
    }
}

void MenusArea::addPlaylistQuietly(const QString& name) {
    form_.playlistView().createPlaylist(name);
}

void MenusArea::addFileAndCount(const QString& path) {
    form_.playlistView().AddFileToPlaylist(path);
    form_.playlistView().ListView1Change();
}

void MenusArea::activatePlaylist(int tab) {
    if (tab < 0 || tab >= playlistTabs().count()) return;
    form_.tabsArea().activateTab(tab);
}

void MenusArea::deletePlaylistAt(int tab) {
    if (tab < 0 || tab >= playlistTabs().count()) return;
    form_.tabsArea().withoutTabChange([this, tab] { playlistTabs().setCurrentTab(tab); });
    form_.tabsArea().DeletePlaylist2Click();
}

// --- Favorites ---

void MenusArea::showFavorites() {
    if (!form_.Favorites || !Form10) return;
    const QList<QAction*> items = form_.Favorites->actions();
    for (qsizetype i = kFixedFavoriteItems; i < items.size(); ++i) {
        form_.Favorites->removeAction(items[i]);
        items[i]->deleteLater();
    }
    // Item k + 3 plays favorite k; the item keeps its path for the tray menu's copy.
    for (const kvl::Favorite& f : Form10->list().items()) {
        QAction* item = form_.Favorites->addAction(f.name);
        item->setData(f.path);
        connect(item, &QAction::triggered, this, [this, item] { FavoritesClick(item); });
    }
}

void MenusArea::favoriteAdded(const QString& caption, const QString& path) {
    if (Form10) Form10->list().add(caption, path);
}

void MenusArea::AddtoFavorites2Click() {
    // The tree's selected node is its current one; a node that can expand is a folder.
    const QTreeWidget* tree = form_.folderTree().TreeView1;
    const QTreeWidgetItem* node = tree ? tree->currentItem() : nullptr;
    if (!node || node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator) return;
    const QString path = form_.folderTree().TreeNodePath(node);
    if (path.isEmpty() || QFileInfo(path).isDir()) return;
    favoriteAdded(QFileInfo(path).fileName(), path);
}

// --- Bookmarks ---

void MenusArea::AddBookMark1Click() {
    // The bookmark names what plays, whether it came from a playlist, the queue, the tree or the
    // search.
    if (Form35) Form35->AddAndStore();
}
