#pragma once
// The playlist tabs of the main window: the tab strip `TabControl1`, which follows the core's
// PlaylistTabs, its menu `PopupMenu9`, the rename box `Edit2`, dragging tabs with the insertion
// marker, and the tab commands (delete, rename, next and previous, move, sort, block and exclude
// from the shuffle). A tab the user selects runs the tab-change handling (`TabControl1Change`,
// which may start playback); a tab a command selects for itself (a new playlist, a restore, a
// deletion) does not.
#include <QObject>
#include <QPoint>
#include <functional>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;
class QTabBar;
class TForm1;

namespace kvl {
class PlayerContext;
class PlaylistTabs;
namespace menus {
class Commands;
}
}  // namespace kvl

namespace kvl::shell {

class Windows;

class PlaylistTabsArea : public QObject {
    Q_OBJECT
public:
    // The area on the window's tab strip: it takes its menu and items from the window's
    // commands and binds its commands there.
    PlaylistTabsArea(kvl::PlayerContext& context, TForm1& form, QTabBar* tabStrip,
                     kvl::menus::Commands& commands);

    QTabBar* const TabControl1;
    QMenu* PopupMenu9 = nullptr;  // tab menu
    QLineEdit* Edit2 = nullptr;   // the rename box
    QPoint TabPopupPoint;         // where the tab menu opened, in the tab strip's coordinates
    QAction* MoveLeft1 = nullptr;
    QAction* MoveRight1 = nullptr;
    QAction* BlockPlaylist = nullptr;
    QAction* Excludefromshuffle1 = nullptr;

    void DeletePlaylist2Click();
    void Delete4Click();
    void RenamePlaylist3Click();
    void Edit2KeyEnter();
    void NextPlaylist2Click();
    void PreviousPlaylist2Click();
    void MoveLeft1Click();
    void MoveRight1Click();
    void SortTabs2Click();
    void BlockPlaylistClick();
    void Excludefromshuffle1Click();
    void PopupMenu9Popup(const QPoint& tabBarPos);
    void TabControl1Changing();
    void TabControl1Change();
    // Drops the selected tab at pos (tab-strip coordinates).
    void dropTab(const QPoint& pos);
    // Puts the tabs in a new order (order[i] = the tab that comes to place i); the playing
    // playlist and the selection follow their playlists.
    void applyTabOrder(const std::vector<int>& order);
    // True while a folder scan or a playlist load runs (tab deletion waits).
    bool longCommandRunning() const;

    // Makes tab `tab` current and runs the tab-change handling once (the switcher, the playlist
    // editor's "Activate", a file sent to a named playlist).
    void activateTab(int tab);
    // Runs change while the current tab follows the core without the tab-change handling.
    void withoutTabChange(const std::function<void()>& change);

private:
    kvl::PlaylistTabs& tabs() const;
    void bindCommands(kvl::menus::Commands& commands);
    void followPlaylistTabs();
    void onCurrentTabChanged(int index);
    void buildRenameBox();

    kvl::PlayerContext& ctx_;
    TForm1& form_;
    const Windows& windows_;  // the other windows, as the main window reaches them
    bool switchingTabs_ = false;
};

}  // namespace kvl::shell
