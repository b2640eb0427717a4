#pragma once
// The main window's menus and toolbars (MenusArea): every menu item made from the menu table and
// registered by name (player/shell/Commands.h), the menu bar, the bars' context menus, the two
// toolbars and the control panel, the menu enabling rules applied whenever one of their inputs
// changes, and the commands the menus own: the transport commands, the File and Tools commands
// and the window openers, the audio tools, the library windows, the companion programs, the audio
// CD dialog's playlist and the file information. Made on the player's context and the main
// window, whose controls it reaches through the window's accessors.
#include <QObject>
#include <QStringList>
#include <array>

#include "platform/dialogs/FileDialog.h"
#include "player/shell/MenuLinks.h"

class QAction;
class QMenu;
class QTimer;
class QWidget;
class TForm1;

namespace kvl {
class Options;
class Playlist;
class PlayerContext;
class PlaylistTabs;
class Transport;
class VisualizationView;
namespace menus {
class Commands;
}
namespace shell {

class AudioCdCommands;
class AudioTools;
class CompanionCommands;
class FileCommands;
class LibraryTools;
class PlaybackCommands;

class MenusArea : public QObject {
    Q_OBJECT
public:
    // Builds every menu and its registry, binds the menus' own commands and follows the state the
    // enabling rules read.
    MenusArea(PlayerContext& context, TForm1& form);

    menus::Commands& commands() const { return *commands_; }

    // Items and menus that the menus' own commands name.
    QAction* Equalizer1 = nullptr;  // the equalizer command without a menu item of its own
    QAction* Jumpto1 = nullptr;
    QMenu* PopupMenu4 = nullptr;   // the playlist toolbar's menu
    QMenu* PopupMenu8 = nullptr;   // the control panel's, control toolbar's and status panel's menu
    QMenu* PopupMenu11 = nullptr;  // the "Navigate" menu (DVD)
    QAction* ToolButton1 = nullptr;  // "Previous"
    QAction* ToolButton4 = nullptr;  // "Stop"
    QAction* ToolButton5 = nullptr;  // "Next"

    // --- Menus and their registry (MainMenus.cpp) ---
    // Builds every menu item from the table, the menu bar and the context menus, and registers
    // them by name.
    void buildMenus();
    // The context menus of the bars.
    void buildBarMenus();
    // The menu enabling rules, applied whenever one of their inputs changes.
    void followMenuState();
    void applyMenuEnabling();
    // Menu openers: the menu bar's menus give the playlist view the focus. The items' enabled state
    // follows the player's state by itself (followMenuState).
    void FilePopup();
    void PlayPopup();
    void ViewPopup();
    void PlaylistPopup();
    void FavoritesPopup();
    void ToolsPopup();
    void HelpPopup();

    // --- The toolbars and the control panel (Toolbars.cpp) ---
    // The two toolbars and the control panel.
    void buildToolbars();
    // The handlers of the toolbars' buttons, bound by name.
    void bindToolbarCommands();
    // The 22 buttons of the playlist toolbar (ToolBar2), left to right.
    QList<QAction*> playlistToolbarButtons() const;
    void Panel4Resize();
    // Whether the window may take this size now (the border decides).
    bool FormCanResize(int newWidth, int newHeight) const;
    void applyMinimumSize();

    // --- The command groups, each with its own items, made once the toolbars exist: the
    //     transport (PlaybackMenu.h), the File commands (FileCommands.h), the audio tools
    //     (AudioTools.h), the library windows (LibraryTools.h), the companion programs
    //     (CompanionCommands.h) and the audio CD dialog's playlist (AudioCdCommands.h) ---
    void buildCommandGroups(MenuGroupLinks links);
    PlaybackCommands& playback() const { return *playback_; }
    FileCommands& files() const { return *files_; }
    AudioTools& audioTools() const { return *audioTools_; }
    LibraryTools& library() const { return *library_; }
    CompanionCommands& companions() const { return *companions_; }
    AudioCdCommands& audioCd() const { return *audioCd_; }

    // --- Bars, layout, window, File and Tools commands and window openers (MenuCommands.cpp) ---
    void oolbar1Click();
    void ToolbarVisible1Click();
    void MainMenu1Click();
    void StatusBar1Click();
    void AlwaysonTop2Click();
    void oolBarMode2Click();
    void Show3Click();
    void Restore1Click();
    void Exit4Click();
    void imeRemaining1Click();
    void imeElapsed1Click();
    void Settings2Click();
    void Equalizer2Click();
    void Equalizer1Click();
    void AboutKelvoMediaPlayer1Click();
    void OpenCD2Click();
    void StreamingURL1Click();
    void IMDbSearchClick();
    void imer2Click();
    void Queue2Click();
    void Customize1Click();

private:
    // The menus' own items, found by name, and the handlers of their clicks.
    void takeMenuItems();
    void bindCommands();
    Options& options() const;
    Transport& transport() const;
    PlaylistTabs& playlistTabs() const;

    PlayerContext& ctx_;
    TForm1& form_;
    menus::Commands* commands_ = nullptr;
    // The menu bar's menus give the playlist view the focus.
    PlaylistViewLink view_;
    PlaybackCommands* playback_ = nullptr;
    FileCommands* files_ = nullptr;
    AudioTools* audioTools_ = nullptr;
    LibraryTools* library_ = nullptr;
    CompanionCommands* companions_ = nullptr;
    AudioCdCommands* audioCd_ = nullptr;
};

}  // namespace shell
}  // namespace kvl
