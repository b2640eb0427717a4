#pragma once
// The main window's side of the advanced search, the playlist editor, the favorites and the
// bookmarks: the services those windows ask of it, the "Favorites" menu following the favorites
// list, the commands that add favorites and bookmarks and play a favorite, and the commands that
// open those windows. Made on the player's context and the window's command registry (the
// playlist commands it hands on run by name); the window hands in the playlist view's services,
// the tab strip, the open dialog of media files and the folder tree's selected file.
#include <QObject>
#include <QStringList>
#include <functional>

#include "player/shell/MenuLinks.h"

class QAction;
class QMenu;
class QWidget;

namespace kvl {
class PlayerContext;
namespace menus {
class Commands;
}
}  // namespace kvl

namespace kvl::shell {

class LibraryTools : public QObject {
    Q_OBJECT
public:
    // `chooseMediaFile` asks for one media file over the given window (empty when cancelled);
    // `treeSelectedFile` is the file of the folder tree's selected node (empty for none or a
    // folder).
    LibraryTools(PlayerContext& context, QObject* parent, menus::Commands& commands,
                 PlaylistViewLink view, PlaylistTabsLink tabs,
                 std::function<QString(QWidget* owner)> chooseMediaFile,
                 std::function<QString()> treeSelectedFile);

    // Hands those windows, once they exist, the main window's commands.
    void connectLibraryTools();
    // A new playlist made current without the tab-change handling, its labels cleared (New
    // Playlist after its name prompt, the search's "Send to New").
    void addPlaylistQuietly(const QString& name);
    // AddFileToPlaylist, and the entry count shown again.
    void addFileAndCount(const QString& path);
    // Tab `tab` made current with the tab-change handling (the editor's "Activate").
    void activatePlaylist(int tab);
    // Tab `tab` made current without it, then "Delete Playlist" (which may refuse).
    void deletePlaylistAt(int tab);
    // The "Favorites" menu's items after its fixed three, one per favorite, in order.
    void showFavorites();
    // A favorite added from the menus goes into the favorites list (the organizer's rows, the
    // menu, favorites.ini at exit).
    void favoriteAdded(const QString& caption, const QString& path);
    void AddtoFavorites2Click();
    void AddtoFavorites4Click();
    void AddBookMark1Click();
    // A favorite of the Favorites menu, or of the tray menu's copy: its action holds the path.
    void FavoritesClick(QAction* item);
    void Favorites1Click(QAction* item);
    void AdvancedSearch1Click();
    void Bookmarks2Click();
    void OrganizeFavorites2Click();
    void PlaylistEditor2Click();

private:
    void playFile(const QString& path);
    // The playlist commands the windows ask for, run by name.
    void newPlaylist();
    void savePlaylist();
    void showEntryCount();

    PlayerContext& ctx_;
    menus::Commands& commands_;
    PlaylistViewLink view_;
    PlaylistTabsLink tabs_;
    std::function<QString(QWidget* owner)> chooseMediaFile_;
    std::function<QString()> treeSelectedFile_;
    QMenu* Favorites = nullptr;  // the favorites follow its first three items
};

}  // namespace kvl::shell
