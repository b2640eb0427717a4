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

class MenusArea : public QObject {
    Q_OBJECT
public:
    // Builds every menu and its registry, binds the menus' own commands and follows the state the
    // enabling rules read.
    MenusArea(PlayerContext& context, TForm1& form);

    menus::Commands& commands() const { return *commands_; }

    // Items and menus that the menus' own commands name.
    QAction* Equalizer1 = nullptr;  // the equalizer command without a menu item of its own
    QAction* ShuffleAlbums1 = nullptr;
    QAction* ShuffleFolders1 = nullptr;
    QAction* PlaybackFollowsCursor2 = nullptr;  // "Miscellaneous" copy
    QAction* FollowsCursor2 = nullptr;          // status-panel menu copy
    QAction* Pause2 = nullptr;                  // the tray menu's "Pause"; checked while paused
    QAction* Stopaftercurrent1 = nullptr;
    QAction* Increase2 = nullptr;
    QAction* Decrease2 = nullptr;
    QAction* Reset2 = nullptr;
    QAction* Play5Seconds2 = nullptr;
    QAction* Jumpto1 = nullptr;
    QAction* Nowplaying1 = nullptr;
    QMenu* PopupMenu4 = nullptr;   // the playlist toolbar's menu
    QMenu* PopupMenu8 = nullptr;   // the control panel's, control toolbar's and status panel's menu
    QMenu* PopupMenu11 = nullptr;  // the "Navigate" menu (DVD)
    QAction* ToolButton1 = nullptr;              // "Previous"
    QAction* ToolButton4 = nullptr;              // "Stop"
    QAction* ToolButton5 = nullptr;              // "Next"
    std::array<QWidget*, 100> VstEditorForms{};  // effect editors, by the effect file's place
    QTimer* Timer2 = nullptr;                    // the visualisation's 20 ms step
    VisualizationView* Visualization = nullptr;  // null while no visualisation runs
    // The open dialog of the File menu's files.
    FileDialog OpenDialog1{FileDialog::Open};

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

    // --- The transport commands and what the window shows of playback (PlaybackMenu.cpp) ---
    void buildTransportControls();
    void Play4Click();
    void Pause3Click();
    void Stop3Click();
    void Next3Click();
    void Previous3Click();
    void ToolButton3Click();
    void SeekBySeconds(int seconds, bool backward);
    void Jump10tracksback2Click();
    void Jump10tracksfwd2Click();
    void Startoflist2Click();
    void Endoflist2Click();
    void PlaybackFollowsCursor2Click();
    void Increase2Click();
    void Decrease2Click();
    void Reset2Click();
    // The window follows the transport: the play state, failed items, effect editors, the choices
    // the transport changes itself.
    void followTransport();
    void showPlayState(int state);
    // The menus' choices go to the transport as they change.
    void sendPlayMode();
    // "Demo Mode" and "After Playback", which the clock applies at the end of an item.
    std::array<QAction*, 7> DemoModeItems{};       // "Play 5 Seconds" ... "Play 3 Minute"
    std::array<QAction*, 7> AfterPlaybackItems{};  // "Log Off" ... "Do Nothing", in test order
    void sendDemoSeconds();
    void sendAfterPlayback();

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
    void PlayFile5Click();
    void OpenFiles1Click();
    void AddFiles4Click();
    void AddandPlay3Click();
    void AddFolder3Click();
    void Search2Click();
    void FileInfo3Click();
    void FileInfo2Click();
    void AddtoFavorites4Click();
    // A favorite of the Favorites menu, or of the tray menu's copy: its action holds the path.
    void FavoritesClick(QAction* item);
    void Favorites1Click(QAction* item);
    // The folder tree's eject items: the drive is named in the item's caption ("E:" or a mount).
    void Eject1Click(QAction* item);
    void Opencontainerfolder1Click();
    // The open dialog for media files, owned by `owner` (the main window's choice when none), for
    // several files or one; the chosen files (none when cancelled).
    QStringList askMediaFiles(QWidget* owner, bool several = true);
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
    void AdvancedSearch1Click();
    void Queue2Click();
    void Bookmarks2Click();
    void OrganizeFavorites2Click();
    void PlaylistEditor2Click();
    void Customize1Click();

    // --- Sleep timer, add silence, repeat A-B and visualisation (AudioTools.cpp) ---
    // Hands the tool windows the main window's commands.
    void connectAudioTools();
    void AddSilence2Click();
    void RepeatAB2Click();
    void ShowVisualization1Click();
    void NoVisualization1Click();
    void Timer2Timer();

    // --- Advanced search, playlist editor, favorites and bookmarks (LibraryTools.cpp) ---
    // Hands those windows the main window's commands.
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
    void AddBookMark1Click();

    // --- Companion and outside programs (CompanionCommands.cpp) ---
    void Convert1Click();
    void ConvertSelected1Click();
    void ConvertPlaylist1Click();
    void AudioConverter2Click();
    void VideoConverter2Click();
    void OpenURL2Click();
    void GetCoverArt1Click();
    void GetLyrics1Click();
    void OpenanewplayerClick();
    void needlegauge1Click();
    void Playinexternalplayer1Click();
    void OpeninanexternalApp2Click();
    void Checkfornewversion2Click();

    // --- The audio CD dialog's playlist work (AudioCdCommands.cpp) and the file information
    // (FileInformation.cpp) ---
    void connectAudioCdDialog();
    // The file-information window takes the path and the entry's index (-1: no entry of the
    // current playlist) and shows.
    void showFileInformation(const QString& path, int entryIndex);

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
    Playlist* cdPlaylist_ = nullptr;  // the playlist the CD dialog's "Play" made, until it plays
    int cdPreviousTab_ = -1;          // the tab shown before "Play" made it
};

}  // namespace shell
}  // namespace kvl
