#pragma once
// The main window (`TForm1`): shows the tabs' playlists (the core's PlaylistTabs, which also reads
// and writes the autosave store) and what the transport reports (the core's Transport: what plays,
// the clock, volume and mute), both of the player's context, which the window is made on; it keeps
// its own keys of options.ini and the resume record.
#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dialogs/FileDialog.h"
#include "platform/messaging/WindowMessages.h"
#include "player/core/PlayerContext.h"
#include "player/core/Playlist.h"
#include "player/core/SubRip.h"

class QAction;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QMenuBar;
class QSplitter;
class QSystemTrayIcon;
class QStatusBar;
class QTabBar;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QToolBar;
class QTreeView;
class PlaylistViewModel;
class SeekBar;

namespace kvl {
class IniFile;
class Options;
class PlaylistTabs;
class Transport;
class VideoPlacement;
class VisualizationView;
enum class OptionId : std::uint16_t;
namespace menus {
class Commands;
}
namespace shell {
class DvdArea;
class InputArea;
class MenusArea;
class PlaylistTabsArea;
class PlaylistViewArea;
class TrayArea;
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
    // The window's areas (player/shell/<Area>.h).
    kvl::shell::VolumeArea& volume() const { return *volume_; }
    kvl::shell::TrayArea& tray() const { return *tray_; }
    // The window's commands by name: every menu, item and button (player/shell/Commands.h).
    kvl::menus::Commands& commands() const { return *commands_; }
    // The window's areas.
    kvl::shell::DvdArea& dvdArea() const { return *dvdArea_; }
    // The playlist view, its labels and menus, and the commands on the shown playlist.
    kvl::shell::PlaylistViewArea& playlistView() const { return *playlistView_; }

    // --- Playlists: the names under which the rest of the player finds the tabs' playlists ---
    kvl::PlaylistTabs& playlistTabs() const { return ctx_.tabs(); }
    const std::vector<std::unique_ptr<kvl::Playlist>>& Playlists;  // in tab order
    int& PlayingPlaylist;  // the playing playlist's tab number
    // The whole entries cut or copied from a playlist; the "Paste" items follow it.
    const QStringList& trackClipboard() const { return TrackClipboard; }
    void setTrackClipboard(QStringList lines) {
        TrackClipboard = std::move(lines);
        emit trackClipboardChanged();
    }

    // --- What plays: the transport, which the windows follow ---
    kvl::Transport& transport() const { return ctx_.transport(); }
    int SavedPanelWidth = 100;
    int SavedPanelHeight = 100;
    bool FullscreenActive = false;
    bool AutosavePlaylists = true;
    bool WindowRestored = false;

    // --- Controls ---
    QWidget* Panel1 = nullptr;  // folder tree and cover
    QWidget* Panel2 = nullptr;  // video and cover panel
    QTabBar* TabControl1 = nullptr;
    QToolBar* ToolBar1 = nullptr;  // bottom control bar
    QToolBar* ToolBar2 = nullptr;  // control toolbar
    QMenuBar* ToolBar3 = nullptr;  // the menu bar
    QStatusBar* StatusBar = nullptr;
    QSplitter* Splitter1 = nullptr;   // Panel1 | playlist side
    QSplitter* Splitter2 = nullptr;   // Panel2 over the playlist
    QList<QIcon> ImageList1;          // control icons (controls.dat)
    QList<QIcon> ImageList3;          // playlist toolbar icons (toolbar.dat)
    QAction* ToolButton3 = nullptr;   // play / pause
    QAction* ToolButton6 = nullptr;   // mute
    QAction* ToolButton21 = nullptr;  // "Volume Up"

    // Menu items whose state options.ini keeps.
    QAction* ShowSubtitles2 = nullptr;
    QAction* RepeatTrack3 = nullptr;
    QAction* RepeatAll3 = nullptr;
    QAction* ShuffleTracks1 = nullptr;
    QAction* ShufflePlaylists2 = nullptr;
    QAction* SingleClick1 = nullptr;
    QAction* Mute2 = nullptr;
    QAction* oolbar1 = nullptr;
    QAction* ShowVolume1 = nullptr;
    QAction* MainMenu1 = nullptr;
    QAction* StatusBar1 = nullptr;
    QAction* VideoMode1 = nullptr;
    QMenu* Layout2 = nullptr;

    // --- Settings the main window applies to itself (player/shell/AppliedSettings.cpp): the
    //     colours, fonts and logo at creation, and each of them whenever the options store
    //     changes it (the transparency, "Tool window", the splitters, the caption, the marquee,
    //     the status alignment, the tray icon, autosave, the stored volume and mute) ---
    void applySetting(kvl::OptionId id);
    // A logo picture just chosen in the settings, shown at once.
    void showLogo(const QPixmap& picture);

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

    // --- Playlist tabs (player/shell/PlaylistTabsArea.h): the tab strip, its menu, the rename box
    //     and the tab commands ---
    kvl::shell::PlaylistTabsArea& tabsArea() const { return *tabsArea_; }

    // --- Messages ---
    // (player/shell/MessageMap.cpp)
    qint64 Dispatch(const kvl::WindowMessage& m);
    qint64 WMCopyData(quint64 code, const QByteArray& data);
    qint64 HandleRemoteCommand(qint64 id);
    qint64 HandleRemoteQuery(qint64 wParam, qint64 lParam);
    // Runs the command of a menu item; false when the item does not exist or is disabled.
    static bool runMenuCommand(QAction* item);
    // Menu items that the remote commands and queries reach (kvl::remote binds the commands to
    // them).
    QAction* Settings2 = nullptr;
    QAction* PlayFile5 = nullptr;
    QAction* imeElapsed1 = nullptr;
    QAction* imeRemaining1 = nullptr;
    QAction* PlaylistEditor2 = nullptr;
    QAction* AboutKelvoMediaPlayer1 = nullptr;
    QAction* OpenURL2 = nullptr;
    QAction* FileInfo3 = nullptr;
    QAction* ShowVisualization1 = nullptr;
    QAction* ClearAll2 = nullptr;
    QAction* Up1 = nullptr;
    QAction* Down1 = nullptr;
    QAction* N5secondsBack2 = nullptr;
    QAction* N5secondsFwd2 = nullptr;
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

    // --- Video windows, layouts and the video menus (player/shell/VideoMenu.cpp) ---
    QSplitter* UpSplitter2 = nullptr;  // the tree area over the video panel, inside Panel1
    QWidget* TreeArea = nullptr;       // where the folder tree sits, above the video panel
    QWidget* Panel3 = nullptr;         // the playlist side (tabs and ListView1)
    QMenu* View = nullptr;             // the View menu
    QMenu* PopupMenu1 = nullptr;       // the video panel's context menu
    int PopupMenu1FixedItems = 0;      // its items before the stream items
    QMenu* Filters = nullptr;          // the pipeline's elements
    QAction* ToolButton32 = nullptr;   // the "Filters" menu-bar button
    QAction* Fullscreen1 = nullptr;    // popup "Fullscreen"
    // Where the video shows: 0 the video panel, 1 the full-screen window, 2 the free video window.
    int videoWindowMode = 0;         // was Fullscreen1's Tag
    int chosenLayout = 4;            // was Layout2's Tag: 0 Single .. 4 T-Left
    QAction* FullSize2 = nullptr;    // popup "Video Mode"
    QAction* Fullscreen3 = nullptr;  // View "Fullscreen"
    QAction* NoVisualization1 = nullptr;
    QAction* ImageAdjustment2 = nullptr;
    QAction* Allways1 = nullptr;
    QAction* Whileplaying2 = nullptr;
    QAction* Never2 = nullptr;
    QAction* Border2 = nullptr;
    QAction* Explorer2 = nullptr;
    QAction* Playlist1 = nullptr;
    QAction* Controls1 = nullptr;
    QAction* IncreaseSize2 = nullptr;
    QAction* MoveRight3 = nullptr;
    QAction* MoveUp2 = nullptr;
    QAction* SourceAspectRatio1 = nullptr;
    QAction* DisplayAspectRatio1 = nullptr;
    QAction* N13343TV1 = nullptr;
    QAction* N1781169HDTV1 = nullptr;
    QAction* N1851WideScreen1 = nullptr;
    QAction* N2351CinemaScope1 = nullptr;

    void buildVideoControls();
    void VideoMode1Click();  // a click: toggles the check and applies it
    void applyVideoMode(bool on);
    void applyLayout(int layout);
    void Single2Click();
    void LDual2Click();
    void RDual2Click();
    void Left2Click();   // T-Left
    void Right2Click();  // T-Right
    void VDual2Click();
    void applySizePreset(int preset);  // "Mini Size" .. "Window   -" in menu order
    void Allways1Click();
    void Whileplaying2Click();
    void Never2Click();
    void Border2Click();
    void Explorer2Click();
    void Playlist1Click();
    void Controls1Click();
    // Paints the whole window anew after a command rearranged it.
    void repaintAfterRearranging();
    void SmallPanel1Click();
    void Hide3Click();
    void NormalSize2Click();
    void IncreaseSize2Click();
    void DecreaseSize2Click();
    void MoveRight3Click();
    void MoveLeft2Click();
    void MoveUp2Click();
    void MoveDown2Click();
    void MoveCenter1Click();
    // The cover shows while the video panel has room for it and no visualisation runs.
    void Panel2CanResize();
    void Panel2DblClick();
    void Fullscreen1Click();
    void PopupMenu1Popup();
    void FilterMenuItemClick(QAction* item);
    void StreamMenuItemClick(QAction* item);
    // The free video window closed: the video and the T layouts' panel come back.
    void FreeVideoWindowClosed();
    // The window that hosts the video now: the full-screen window, the free video window or Panel2.
    QWidget* videoHost() const;
    // Moves a playing video to another host, pausing around the move unless paused already.
    void moveVideoTo(QWidget* host);
    // Fits the video into its host with the zoom and pan values.
    void refitVideo();
    // The video surface and its placement in the host.
    kvl::VideoPlacement& videoPlacement() const { return *videoPlacement_; }

    // --- Now playing: the status panel's text and the cover (player/shell/NowPlaying.cpp) ---
    QTimer* Timer4 = nullptr;  // the status panel's marquee (250 ms)
    QLabel* Panel7 = nullptr;  // the status panel with the now-playing text
    QLabel* Image1 = nullptr;  // the cover picture beside the playlist
    int NowPlayingTextWidth = 0;

    void buildNowPlayingControls();
    void UpdateTrackInfo();
    void ShowNowPlayingText();
    void Timer4Timer();
    void ShowCoverArt(int mode);
    // The logo file named in the settings, in Image1.
    void showLogoFile();
    // Shows a picture in Image1, fitted anew whenever the video panel's size changes.
    void showPanelPicture(const QPixmap& picture);
    const QPixmap& panelPicture() const { return panelPicture_; }
    // The entry of the item that plays, or nothing.
    std::optional<kvl::PlaylistEntry> playingEntry() const;

    // --- The transport commands and what the main window shows of playback
    //     (player/shell/PlaybackMenu.cpp and PlaybackClock.cpp) ---
    QAction* Play4 = nullptr;
    QAction* Pause3 = nullptr;
    QAction* Stop3 = nullptr;
    QAction* Next3 = nullptr;
    QAction* Previous3 = nullptr;
    QAction* Mute1 = nullptr;   // the tray menu's "Mute"
    std::array<QAction*, 7> DemoModeItems{};       // "Play 5 Seconds" ... "Play 3 Minute"
    std::array<QAction*, 7> AfterPlaybackItems{};  // "Log Off" ... "Do Nothing", in test order

    void showClockText(const QString& text);
    void sendDemoSeconds();
    void sendAfterPlayback();

    // --- Menus and controls of the menus and toolbars that other areas name (the menus, the
    //     toolbars and their commands are MenusArea's; the table of every item in MenuTable.cpp) ---
    QMenu* PopupMenu5 = nullptr;   // the tray icon's menu
    QMenu* PopupMenu7 = nullptr;   // the folder tree's menu
    QMenu* Favorites = nullptr;    // the favorites follow its first three items
    QWidget* Panel5 = nullptr;       // the seek bar's place in the control panel
    QLabel* Label1 = nullptr;        // the time
    QLabel* Image2 = nullptr;        // the small picture at the control panel's right end
    // Items that the command table, the enabling rules or the handlers name.
    QAction *OpenFiles1 = nullptr, *OpenCD2 = nullptr, *AddFiles4 = nullptr, *AddFolder3 = nullptr,
            *AddandPlay3 = nullptr, *LoadSubtitles3 = nullptr, *Exit4 = nullptr;
    QAction *RepeatAB2 = nullptr, *AddSilence2 = nullptr, *Jumptotrack2 = nullptr;
    QAction *SmallPanel1 = nullptr, *Hide3 = nullptr, *Single2 = nullptr, *LDual2 = nullptr,
            *RDual2 = nullptr, *Left2 = nullptr, *Right2 = nullptr, *VDual2 = nullptr,
            *Window3 = nullptr, *Window4 = nullptr;
    QAction *NormalSize2 = nullptr, *DecreaseSize2 = nullptr, *MoveLeft2 = nullptr,
            *MoveDown2 = nullptr, *MoveCenter1 = nullptr;
    QAction *IMDbSearch = nullptr, *Equalizer2 = nullptr, *imer2 = nullptr,
            *AdvancedSearch1 = nullptr, *Queue2 = nullptr, *Snapshot1 = nullptr,
            *FileInfo2 = nullptr;
    QAction *NewPlaylist6 = nullptr, *DeletePlaylist2 = nullptr, *RenamePlaylist3 = nullptr,
            *NextPlaylist2 = nullptr, *PreviousPlaylist2 = nullptr;
    QAction *Paste1 = nullptr, *Paste3 = nullptr, *DeletePlaylist4 = nullptr, *AddFiles3 = nullptr,
            *AddFolder4 = nullptr;
    QAction *AlwaysonTop2 = nullptr, *Show3 = nullptr;

    void ImageAdjustment2Click();

    // --- Snapshots (player/shell/Snapshots.cpp): the save dialog of the "Ask user" file type ---
    kvl::FileDialog SnapshotDialog{kvl::FileDialog::Save, QStringLiteral("JPG|*.jpg|PNG|*.png")};

    // --- Subtitles (player/shell/Subtitles.cpp) ---
    kvl::FileDialog OpenDialog2{kvl::FileDialog::Open, QStringLiteral("Subtitles|*.srt; *.txt")};
    bool SubtitlesLoaded = false;          // a subtitle file has been loaded
    bool SubtitleWindowPlaced = false;     // centred on the main window once
    QList<kvl::SubtitleCue> SubtitleCues;  // its cues, in file order
    void setupSubtitles();
    // Puts the cue of the current position (with the settings' offset) into the subtitle window.
    void showSubtitleAt();

    // --- Commands of the snapshot, subtitle, audio-tool and library areas; each is defined in its
    //     area's file ---
    void Screenshot2Click();
    void Snapshot1Click();
    void LoadSubtitles3Click();
    void ShowSubtitles2Click();
    void PopupMenu7Popup();
    void Expand1Click();
    void Play5Click();
    void Copy2Click();
    void AddtoNewplaylist1Click();
    void NewPlaylist5Click();
    void Cut2Click();
    void Copy3Click();
    void Paste2Click();
    void Delete1Click();
    void Rename1Click();
    void NewFolder1Click();
    void Copytoclipboard2Click();
    void ShowAllFolders1Click();
    void ShowFilteredFoldersOnlyClick();
    void DShowFilteredFoldersClick();
    void AddtoFilterList1Click();
    void ChooseFilteredFolders1Click();
    void OpenContainingFolder1Click();
    void Properties1Click();
    void Moveto1Click();
    void Copyto1Click();
    void Delete3Click();
    void OpeninanexternalApp3Click();
    void OpeninanexternalApp1Click();

    // --- Seek bar, time display and full-screen window (player/shell/SeekBarArea.cpp,
    //     player/shell/FullscreenArea.cpp) ---
    void buildSeekBar();
    SeekBar* seekBar() const;
    QLabel* Image3 = nullptr;  // skip back, at the control panel's left end (Image2 skips forward)
    void Panel5MouseDown(int x);
    void Panel5MouseMove(int x, const QPoint& global);
    void Panel5MouseEnter();
    void Panel5MouseLeave();
    void Button2MouseMove(int fill);
    void Button2MouseUp(int fill);
    void Label1Click();
    void Image3Click();
    void Image2Click();
    void Panel7DblClick();
    void Panel7MouseDown();
    void Fullscreen3Click();
    void connectFullscreenWindow();
    void FullscreenWindowClosed();
    void fullscreenDockClick();
    void fillFullscreenStreamItems(QMenu* menu);
    bool fullscreenConnected_ = false;
    bool playlistShownBeforeDocking_ = false;  // was the full-screen Button2's Tag

    // --- Folder tree, folder filter list and file operations (player/shell/FolderTree.cpp) ---
    QTreeWidget* TreeView1 = nullptr;  // each node keeps its path as data
    QString TreeClipboardPath;         // the item last copied or cut in the tree
    bool TreeClipboardIsCut = false;
    void buildFolderTreeView();
    void BuildFolderTree();
    void rebuildFolderTree();
    QString TreeNodePath(const QTreeWidgetItem* node) const;
    void ExpandFolderNode(QTreeWidgetItem* node);
    void SendTreeSelectionToPlaylist();
    void openTreeSelection();
    void runTreeMiddleButtonAction();
    void TreeView1Edited(QTreeWidgetItem* node, const QString& newName);

    // --- Menus, toolbars and the commands they own (player/shell/MenusArea.h) ---
    kvl::shell::MenusArea& menus() const { return *menus_; }
    // The registered item of this name (nullptr when there is none).
    QAction* menuItem(const QString& name) const;
    // --- Keys, wheel, drops, global hotkeys and media keys (player/shell/InputArea.h) ---
    kvl::shell::InputArea& input() const { return *input_; }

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
    // The handlers and openers of the menus' items, bound by name.
    void bindMenuCommands();
    void buildControls();
    void loadImageLists();
    void readOwnKeys(const kvl::IniFile& ini);
    void writeOwnKeys(kvl::IniFile& ini);
    void restoreAutosavedPlaylists();
    void saveAutosavedPlaylists();
    void buildMessageHandling();
    // The main window's steps around the video engine's item (player/shell/VideoMenu.cpp).
    void followVideoEngine();
    void followSettings();
    void applyToolWindow();
    void applyCaption();
    void applyPlaylistLook();
    void applyColours();
    void applyToolbarColours();
    void applySplitterColour();
    void applyFonts();
    kvl::shell::PlaylistTabsArea* tabsArea_ = nullptr;
    kvl::shell::PlaylistViewArea* playlistView_ = nullptr;

    QPixmap panelPicture_;  // what Image1 shows, at its own size
    // [Positions] P1 and P2 as read: written back while the layout hides the panel they size.
    int storedTreeWidth_ = 100;
    int storedVideoPanelHeight_ = 100;
    // Where the player itself last put the window (its inner area): a report of that place is no
    // move by the user, so the placement rules leave it alone.
    QPoint placedAt_;

    kvl::menus::Commands* commands_ = nullptr;
    QStringList TrackClipboard;
    kvl::MessageWindow* messageWindow_ = nullptr;
    kvl::VideoPlacement* videoPlacement_ = nullptr;
    kvl::shell::InputArea* input_ = nullptr;
    kvl::shell::MenusArea* menus_ = nullptr;
    kvl::shell::DvdArea* dvdArea_ = nullptr;
    kvl::shell::VolumeArea* volume_ = nullptr;
    kvl::shell::TrayArea* tray_ = nullptr;
    bool closed_ = false;
};

extern TForm1* Form1;
