#pragma once
// The main window (`TForm1`): shows the tabs' playlists (the core's PlaylistTabs, which also reads
// and writes the autosave store) and what the transport reports (the core's Transport: what plays,
// the clock, volume and mute), both of the player's context, which the window is made on; it keeps
// its own keys of options.ini and the resume record.
#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dialogs/FileDialog.h"
#include "platform/messaging/WindowMessages.h"
#include "player/core/PlayerContext.h"
#include "player/core/Playlist.h"
#include "player/core/PlaylistTabs.h"
#include "player/shell/Forms.h"

class QAction;
class QMenu;
class QMenuBar;
class QSplitter;
class QTabBar;
class QToolBar;

namespace kvl {
class IniFile;
class Options;
class Transport;
enum class OptionId : std::uint16_t;
namespace menus {
class Commands;
}
namespace shell {
struct MenuGroupLinks;
class DvdArea;
class FolderTreeArea;
class InputArea;
class MenusArea;
class PlaylistTabsArea;
class PlaylistViewArea;
class SeekArea;
class StatusArea;
class TrayArea;
class VideoArea;
class VolumeArea;
}  // namespace shell
}  // namespace kvl

class TForm1 : public QMainWindow {
    Q_OBJECT
    // The player's shared objects; declared first, so that the names below can be bound to them.
    kvl::PlayerContext& ctx_;

public:
    static constexpr const char* kCaption = "Kelvo Media Player";

    explicit TForm1(kvl::PlayerContext& context, QWidget* parent = nullptr);
    ~TForm1() override;

    kvl::PlayerContext& context() const { return ctx_; }
    // The other windows, as their owner made them or a test put them in place.
    const kvl::shell::Windows& windows() const { return windows_; }
    // The window's commands by name: every menu, item and button (player/shell/Commands.h).
    kvl::menus::Commands& commands() const { return *commands_; }
    // The registered item of this name (nullptr when there is none).
    QAction* menuItem(const QString& name) const;

    // --- The window's areas (player/shell/<Area>.h), each with its controls and commands ---
    kvl::shell::MenusArea& menus() const { return *menus_; }  // menus, toolbars, transport
    kvl::shell::InputArea& input() const { return *input_; }  // keys, wheel, drops, hotkeys
    kvl::shell::PlaylistTabsArea& tabsArea() const { return *tabsArea_; }
    kvl::shell::PlaylistViewArea& playlistView() const { return *playlistView_; }
    kvl::shell::FolderTreeArea& folderTree() const { return *folderTree_; }
    kvl::shell::VideoArea& video() const { return *video_; }  // video panel, layouts, full screen
    kvl::shell::DvdArea& dvdArea() const { return *dvdArea_; }
    kvl::shell::StatusArea& status() const { return *status_; }  // now playing and the cover
    kvl::shell::SeekArea& seek() const { return *seek_; }        // seek bar and clock
    kvl::shell::VolumeArea& volume() const { return *volume_; }
    kvl::shell::TrayArea& tray() const { return *tray_; }

    // --- Playlists: the names under which the rest of the player finds the tabs' playlists ---
    kvl::PlaylistTabs& playlistTabs() const { return ctx_.tabs(); }
    const kvl::TabPlaylists Playlists;  // in tab order, each read before it is handed out
    int& PlayingPlaylist;               // the playing playlist's tab number
    // The whole entries cut or copied from a playlist; the "Paste" items follow it.
    const QStringList& trackClipboard() const { return TrackClipboard; }
    void setTrackClipboard(QStringList lines) {
        TrackClipboard = std::move(lines);
        emit trackClipboardChanged();
    }

    // --- What plays: the transport, which the windows follow ---
    kvl::Transport& transport() const { return ctx_.transport(); }
    bool AutosavePlaylists = true;
    bool WindowRestored = false;

    // --- Controls ---
    QWidget* Panel1 = nullptr;  // folder tree and cover
    QTabBar* TabControl1 = nullptr;
    QToolBar* ToolBar1 = nullptr;     // bottom control bar
    QToolBar* ToolBar2 = nullptr;     // control toolbar
    QMenuBar* ToolBar3 = nullptr;     // the menu bar
    QSplitter* Splitter1 = nullptr;   // Panel1 | playlist side
    QSplitter* Splitter2 = nullptr;   // Panel2 over the playlist
    QList<QIcon> ImageList1;          // control icons (controls.dat)
    QList<QIcon> ImageList3;          // playlist toolbar icons (toolbar.dat)
    QAction* ToolButton3 = nullptr;   // play / pause
    QAction* ToolButton6 = nullptr;   // mute
    QAction* ToolButton21 = nullptr;  // "Volume Up"

    // Menu items whose state options.ini keeps.
    QAction *RepeatTrack3 = nullptr, *RepeatAll3 = nullptr, *ShuffleTracks1 = nullptr,
            *ShufflePlaylists2 = nullptr, *SingleClick1 = nullptr, *Mute2 = nullptr;
    QAction *oolbar1 = nullptr, *ShowVolume1 = nullptr, *MainMenu1 = nullptr, *StatusBar1 = nullptr;

    // --- Settings the main window applies to itself (player/shell/AppliedSettings.cpp): the
    //     colours and fonts at creation, and each of them whenever the options store
    //     changes it (the transparency, "Tool window", the splitters, the caption, the tray icon,
    //     autosave, the stored volume and mute) ---
    void applySetting(kvl::OptionId id);

    // --- Life cycle ---
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();

    // --- The shown playlist (the playlist services are the playlist view's) ---
    kvl::Playlist* currentPlaylist() const;
    int currentTab() const;
    // The folder picker of Add Folder and the search dialog's "...": it keeps the last choice.
    kvl::FileDialog FileOpenDialog2{kvl::FileDialog::Folder};

    // --- Messages ---
    // (player/shell/MessageMap.cpp)
    qint64 Dispatch(const kvl::WindowMessage& m);
    qint64 WMCopyData(quint64 code, const QByteArray& data);
    qint64 HandleRemoteCommand(qint64 id);
    qint64 HandleRemoteQuery(qint64 wParam, qint64 lParam);
    // Runs the command of a menu item; false when the item does not exist or is disabled.
    static bool runMenuCommand(QAction* item);
    // Menu items that the remote commands and queries name (the rest are found by name).
    QAction *imeElapsed1 = nullptr, *imeRemaining1 = nullptr, *AboutKelvoMediaPlayer1 = nullptr,
            *ShowVisualization1 = nullptr, *N5secondsBack2 = nullptr, *N5secondsFwd2 = nullptr;
    void WMActivate(bool active);
    void WMBringToFrontIfHovered();
    void WMSysCommand(bool minimised);
    void ClampToWorkArea();
    void bringToFront();
    QWidget* Panel4 = nullptr;  // the bar above the control toolbar: drags the window
    QPoint WindowDragStart;
    bool windowDragging = false;   // was Panel4's Tag: a press on the bar drags the window
    QMenu* PopupMenu10 = nullptr;  // the playlist switcher
    void SwitcherClick(int index, bool fromTray);
    kvl::MessageWindow* messageWindow() const { return messageWindow_; }

    // --- The transport commands and what the main window shows of playback
    //     (player/shell/PlaybackMenu.cpp) ---
    QAction *Play4 = nullptr, *Pause3 = nullptr;
    QAction* Mute1 = nullptr;  // the tray menu's "Mute"

    // --- Menus and controls of the menus and toolbars that other areas name (the menus, the
    //     toolbars and their commands are MenusArea's; the table of every item in MenuTable.cpp)
    //     ---
    QMenu* PopupMenu5 = nullptr;  // the tray icon's menu
    QMenu* Favorites = nullptr;   // the favorites follow its first three items
    // Items that the command table, the enabling rules or the handlers name.
    QAction *AddFiles4 = nullptr, *AddFolder3 = nullptr, *AddFiles3 = nullptr, *FileInfo2 = nullptr,
            *NextPlaylist2 = nullptr, *PreviousPlaylist2 = nullptr;
    QAction *Paste1 = nullptr, *Paste3 = nullptr, *DeletePlaylist4 = nullptr,
            *AlwaysonTop2 = nullptr, *Show3 = nullptr;

signals:
    void trackClipboardChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    kvl::Options& options() const { return ctx_.options(); }
    // The menus and items the window's own code names, found in the registry by their names.
    void takeMenuItems();
    // What the menus' command groups are handed of the other areas (player/shell/WindowLinks.cpp).
    kvl::shell::MenuGroupLinks menuGroupLinks() const;
    // The window follows what the groups report of its other areas' panels.
    void followMenuGroups();
    void buildControls();
    void loadImageLists();
    void readOwnKeys(const kvl::IniFile& ini);
    void writeOwnKeys(kvl::IniFile& ini);
    void restoreAutosavedPlaylists();
    void saveAutosavedPlaylists();
    void buildMessageHandling();
    void followSettings();
    void applyToolWindow();
    void applyCaption();
    void applyPlaylistLook();
    void applyTreeLook();
    void applyColours();
    void applyToolbarColours();
    void applySplitterColour();
    void applyFonts();
    kvl::shell::PlaylistTabsArea* tabsArea_ = nullptr;
    kvl::shell::PlaylistViewArea* playlistView_ = nullptr;

    // [Positions] P1 and P2 as read: written back while the layout hides the panel they size.
    int storedTreeWidth_ = 100;
    int storedVideoPanelHeight_ = 100;
    // Where the player itself last put the window (its inner area): a report of that place is no
    // move by the user, so the placement rules leave it alone.
    QPoint placedAt_;

    kvl::menus::Commands* commands_ = nullptr;
    QStringList TrackClipboard;
    kvl::MessageWindow* messageWindow_ = nullptr;
    kvl::shell::InputArea* input_ = nullptr;
    kvl::shell::MenusArea* menus_ = nullptr;
    kvl::shell::DvdArea* dvdArea_ = nullptr;
    kvl::shell::FolderTreeArea* folderTree_ = nullptr;
    kvl::shell::VolumeArea* volume_ = nullptr;
    kvl::shell::TrayArea* tray_ = nullptr;
    kvl::shell::StatusArea* status_ = nullptr;
    kvl::shell::SeekArea* seek_ = nullptr;
    kvl::shell::VideoArea* video_ = nullptr;
    kvl::shell::Windows windows_;  // reaches the other windows; owns none of them
    bool closed_ = false;
};
