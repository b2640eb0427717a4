// The main window's side of the advanced search, the playlist editor, the favorites and the
// bookmarks (LibraryTools.h).
#include "player/shell/LibraryTools.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "platform/dialogs/MainWindow.h"
#include "player/core/PlayerContext.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/Transport.h"
#include "player/playlists/AdvancedSearch.h"
#include "player/playlists/Bookmarks.h"
#include "player/playlists/Favorites.h"
#include "player/playlists/PlaylistEditor.h"
#include "player/shell/Commands.h"
#include "player/shell/Forms.h"

namespace kvl::shell {

namespace {

// The "Favorites" menu's fixed items before the favorites: "Add to Favorites", "Organize
// Favorites" and a separator.
constexpr int kFixedFavoriteItems = 3;

}  // namespace

// Looks up the Favorites menu and binds the menu and toolbar commands, but touches none of the
// windows. Their signals are wired later by connectLibraryTools. The context and the command
// registry are kept by reference, so both must outlive this object, while the view, tab and file
// functions are moved in and owned here.
LibraryTools::LibraryTools(PlayerContext& context, QObject* parent, menus::Commands& commands,
                           PlaylistViewLink view, PlaylistTabsLink tabs,
                           std::function<QString(QWidget* owner)> chooseMediaFile,
                           std::function<QString()> treeSelectedFile)
    : QObject(parent),
      ctx_(context),
      commands_(commands),
      view_(std::move(view)),
      tabs_(std::move(tabs)),
      chooseMediaFile_(std::move(chooseMediaFile)),
      treeSelectedFile_(std::move(treeSelectedFile)) {
    setObjectName(QStringLiteral("LibraryTools"));
    Favorites = commands.menu(QStringLiteral("Favorites"));
    // Several commands share one handler, so a menu item and its toolbar button behave alike.
    // AddtoFavorites2 takes the folder tree's file, while AddtoFavorites3 and AddtoFavorites4 both
    // take the selected playlist rows.
    const std::pair<const char*, menus::Commands::Handler> handlers[] = {
        {"AddBookMark1", [this] { AddBookMark1Click(); }},
        {"BookmarkViewer1", [this] { Bookmarks2Click(); }},
        {"Bookmarks2", [this] { Bookmarks2Click(); }},
        {"AddtoFavorites2", [this] { AddtoFavorites2Click(); }},
        {"AddtoFavorites3", [this] { AddtoFavorites4Click(); }},
        {"AddtoFavorites4", [this] { AddtoFavorites4Click(); }},
        {"OrganizeFavorites2", [this] { OrganizeFavorites2Click(); }},
        {"AdvancedSearch1", [this] { AdvancedSearch1Click(); }},
        {"PlaylistEditor2", [this] { PlaylistEditor2Click(); }},
        // The playlist toolbar
        {"ToolButton11", [this] { AdvancedSearch1Click(); }},
        {"ToolButton25", [this] { PlaylistEditor2Click(); }},
        {"ToolButton19", [this] { Bookmarks2Click(); }},
        {"ToolButton22", [this] { OrganizeFavorites2Click(); }},
    };
    for (const auto& [name, handler] : handlers) commands.bind(QLatin1String(name), this, handler);
}

void LibraryTools::connectLibraryTools() {
    // Keeps a repeated call from connecting a signal twice. Qt honours this flag only for member
    // function slots, so a lambda could not be used in these connections.
    constexpr auto once = Qt::UniqueConnection;
    if (Form19) {
        connect(Form19, &TForm19::playRequested, this, &LibraryTools::playFile, once);
        connect(Form19, &TForm19::addFileRequested, this, &LibraryTools::addFileAndCount, once);
        connect(Form19, &TForm19::newPlaylistRequested, this, &LibraryTools::addPlaylistQuietly,
                once);
    }
    if (Form25) {
        connect(Form25, &TForm25::activateRequested, this, &LibraryTools::activatePlaylist, once);
        // Carries no name, unlike the search's request above, so it runs the menu's own command
        // instead of creating the playlist directly.
        connect(Form25, &TForm25::newPlaylistRequested, this, &LibraryTools::newPlaylist, once);
        connect(Form25, &TForm25::deletePlaylistRequested, this, &LibraryTools::deletePlaylistAt,
                once);
        connect(Form25, &TForm25::savePlaylistRequested, this, &LibraryTools::savePlaylist, once);
        connect(Form25, &TForm25::entryCountChanged, this, &LibraryTools::showEntryCount, once);
    }
    if (Form10) {
        TForm10::Services services;
        services.startPlayback = [this](const QString& path) { playFile(path); };
        services.addFileToPlaylist = [this](const QString& path) { addFileAndCount(path); };
        services.chooseFile = [this](QWidget* owner) { return chooseMediaFile_(owner); };
        Form10->setServices(std::move(services));
        connect(&Form10->list(), &FavoriteList::changed, this, &LibraryTools::showFavorites, once);
        // Favorites already in the list before the connection was made announce no change any
        // more, so the menu is filled once here.
        showFavorites();
    }
}

void LibraryTools::playFile(const QString& path) {
    ctx_.transport().start(path, false);
}

void LibraryTools::newPlaylist() {
    commands_.run(QStringLiteral("NewPlaylist6"));
}

void LibraryTools::savePlaylist() {
    commands_.run(QStringLiteral("SavePlaylist3"));
}

void LibraryTools::showEntryCount() {
    view_.showEntryCount();
}

void LibraryTools::addPlaylistQuietly(const QString& name) {
    view_.createPlaylist(name);
}

// The count is refreshed after the append, so that it includes the new file.
void LibraryTools::addFileAndCount(const QString& path) {
    view_.addFile(path);
    view_.showEntryCount();
}

void LibraryTools::activatePlaylist(int tab) {
    // With three tabs, 0 to 2 pass; -1 and 3 are ignored.
    if (tab < 0 || tab >= ctx_.tabs().count()) return;
    tabs_.activate(tab);
}

void LibraryTools::deletePlaylistAt(int tab) {
    PlaylistTabs& tabs = ctx_.tabs();
    if (tab < 0 || tab >= tabs.count()) return;
    // The delete command is given no tab number, so the wanted tab has to be current before it
    // runs. Nothing here switches back afterwards, even if the command refuses.
    tabs_.withoutTabChange([&tabs, tab] { tabs.setCurrentTab(tab); });
    commands_.run(QStringLiteral("DeletePlaylist2"));
}

// --- Favorites ---

void LibraryTools::showFavorites() {
    if (!Favorites || !Form10) return;
    // A copy of the action list, so removing actions from the menu does not shift the indexes.
    // With five actions, indexes 3 and 4 go and the first three stay.
    const QList<QAction*> items = Favorites->actions();
    for (qsizetype i = kFixedFavoriteItems; i < items.size(); ++i) {
        Favorites->removeAction(items[i]);
        // removeAction only detaches the action from the menu. Deletion waits for the event loop,
        // because the list may change while one of these actions is still delivering its triggered
        // signal.
        items[i]->deleteLater();
    }
    // Item k + 3 plays favorite k; the item keeps its path for the tray menu's copy.
    for (const Favorite& f : Form10->list().items()) {
        QAction* item = Favorites->addAction(f.name);
        item->setData(f.path);
        // The action is the sender, so the connection ends with it and the captured pointer is not
        // used after its deletion.
        connect(item, &QAction::triggered, this, [this, item] { FavoritesClick(item); });
    }
}

// Leaves the menu alone: it is rebuilt through the list's changed signal. Without Form10 the
// favorite is dropped.
void LibraryTools::favoriteAdded(const QString& caption, const QString& path) {
    if (Form10) Form10->list().add(caption, path);
}

void LibraryTools::AddtoFavorites2Click() {
    const QString path = treeSelectedFile_();
    if (path.isEmpty() || QFileInfo(path).isDir()) return;
    // The caption keeps the extension: "music/song.mp3" becomes "song.mp3".
    favoriteAdded(QFileInfo(path).fileName(), path);
}

void LibraryTools::AddtoFavorites4Click() {
    const Playlist* playlist = ctx_.tabs().current();
    if (!playlist) return;
    for (int row : view_.selectedRows()) {
        // Rows come from the view and entries from the playlist, so a row past the end is skipped:
        // with five entries, row 5 is.
        if (row >= playlist->count()) continue;
        const EntryRef entry = playlist->at(row);
        const QString title = entry.title();
        // An entry without a title is listed under its file name.
        favoriteAdded(title.isEmpty() ? entry.fileName() : title, entry.path());
    }
}

void LibraryTools::FavoritesClick(QAction* item) {
    // A null action or one without a stored path gives an empty string, and nothing is played.
    const QString path = item ? item->data().toString() : QString();
    if (!path.isEmpty()) playFile(path);
}

void LibraryTools::Favorites1Click(QAction* item) {
    FavoritesClick(item);
}

// --- Bookmarks ---

void LibraryTools::AddBookMark1Click() {
    // The bookmark names what plays, whether it came from a playlist, the queue, the tree or the
    // search.
    if (Form35) Form35->AddAndStore();
}

// --- The windows ---

void LibraryTools::AdvancedSearch1Click() {
    showAndRaise(Form19);
}

void LibraryTools::Bookmarks2Click() {
    showAndRaise(Form35);
}

void LibraryTools::OrganizeFavorites2Click() {
    showAndRaise(Form10);
}

void LibraryTools::PlaylistEditor2Click() {
    // Only shows the window. Its requests reach this object only if connectLibraryTools ran after
    // Form25 was made.
    showAndRaise(Form25);
}

}  // namespace kvl::shell
