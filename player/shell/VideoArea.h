#pragma once
// The main window's video side: the video panel `Panel2` (which also holds the cover) inside the
// left column under the folder tree, the five layouts, Video Mode, full screen and the free video
// window, the hand-over to the mini player, the window-size presets, the on-top modes, the "Show"
// switches, the zoom and pan of the picture, the aspect-ratio choice, the Filters menu, the video
// panel's context menu `PopupMenu1` with its stream items, the subtitles (loading and display) and
// the snapshots. The area binds its items by name in the window's registry and follows the
// transport for what the video engine opens.
#include <QList>
#include <QObject>

#include "platform/dialogs/FileDialog.h"
#include "player/core/SubRip.h"

class QAction;
class QMenu;
class QSplitter;
class QWidget;
class TForm1;

namespace kvl {
class Options;
class PlayerContext;
class Transport;
class VideoPlacement;
namespace menus {
class Commands;
}
}  // namespace kvl

namespace kvl::shell {

class Windows;

class VideoArea : public QObject {
    Q_OBJECT
public:
    // Makes the video panel in the window's upper splitter; the rest is made by build(), once the
    // menus exist.
    VideoArea(PlayerContext& context, TForm1& form);

    // Builds the left column around the video panel, takes the area's items from the registry and
    // binds their handlers.
    void build(menus::Commands& commands);
    // The main window's steps around the video engine's item: Video Mode, the picture's host, the
    // filters; and the subtitles' clock.
    void followVideoEngine();

    // --- Controls ---
    QWidget* Panel2 = nullptr;         // the video and cover panel
    QSplitter* UpSplitter2 = nullptr;  // the tree area over the video panel, inside Panel1
    QWidget* TreeArea = nullptr;       // where the folder tree sits, above the video panel
    QWidget* Panel3 = nullptr;         // the playlist side (tabs and ListView1)
    QMenu* View = nullptr;             // the View menu
    QMenu* PopupMenu1 = nullptr;       // the video panel's context menu
    int PopupMenu1FixedItems = 0;      // its items before the stream items
    QMenu* Filters = nullptr;          // the pipeline's elements
    QMenu* Layout2 = nullptr;
    QAction* ToolButton32 = nullptr;  // the "Filters" menu-bar button
    QAction* Fullscreen1 = nullptr;   // popup "Fullscreen"
    QAction* FullSize2 = nullptr;     // popup "Video Mode"
    QAction* Fullscreen3 = nullptr;   // View "Fullscreen"
    QAction* VideoMode1 = nullptr;
    QAction *NoVisualization1 = nullptr, *ImageAdjustment2 = nullptr, *Snapshot1 = nullptr;
    QAction *Allways1 = nullptr, *Whileplaying2 = nullptr, *Never2 = nullptr;
    QAction *Border2 = nullptr, *Explorer2 = nullptr, *Playlist1 = nullptr, *Controls1 = nullptr;
    QAction *SmallPanel1 = nullptr, *Hide3 = nullptr, *Single2 = nullptr, *LDual2 = nullptr,
            *RDual2 = nullptr, *Left2 = nullptr, *Right2 = nullptr, *VDual2 = nullptr,
            *Window3 = nullptr, *Window4 = nullptr;
    QAction *NormalSize2 = nullptr, *IncreaseSize2 = nullptr, *DecreaseSize2 = nullptr,
            *MoveRight3 = nullptr, *MoveLeft2 = nullptr, *MoveUp2 = nullptr, *MoveDown2 = nullptr,
            *MoveCenter1 = nullptr;
    QAction *SourceAspectRatio1 = nullptr, *DisplayAspectRatio1 = nullptr, *N13343TV1 = nullptr,
            *N1781169HDTV1 = nullptr, *N1851WideScreen1 = nullptr, *N2351CinemaScope1 = nullptr;
    QAction *LoadSubtitles3 = nullptr, *ShowSubtitles2 = nullptr;

    // Where the video shows: 0 the video panel, 1 the full-screen window, 2 the free video window.
    int videoWindowMode = 0;  // was Fullscreen1's Tag
    int chosenLayout = 4;     // was Layout2's Tag: 0 Single .. 4 T-Left
    // The panel sizes that leaving Video Mode restores.
    int SavedPanelWidth = 100;
    int SavedPanelHeight = 100;
    bool FullscreenActive = false;

    // --- Layouts, Video Mode and the window's arrangement ---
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
    // The hand-over to the mini player, and "Hide" to the tray.
    void SmallPanel1Click();
    void Hide3Click();
    void ImageAdjustment2Click();

    // --- Zoom and pan ---
    void NormalSize2Click();
    void IncreaseSize2Click();
    void DecreaseSize2Click();
    void MoveRight3Click();
    void MoveLeft2Click();
    void MoveUp2Click();
    void MoveDown2Click();
    void MoveCenter1Click();

    // --- The video panel, its menu and the Filters menu ---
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
    VideoPlacement& videoPlacement() const { return *videoPlacement_; }

    // --- Full screen (player/shell/FullscreenArea.cpp) ---
    void Fullscreen3Click();
    void connectFullscreenWindow();
    void FullscreenWindowClosed();
    void fullscreenDockClick();
    void fillFullscreenStreamItems(QMenu* menu);

    // --- Snapshots (player/shell/Snapshots.cpp) ---
    // The save dialog of the "Ask user" file type.
    FileDialog SnapshotDialog{FileDialog::Save, QStringLiteral("JPG|*.jpg|PNG|*.png")};
    void Screenshot2Click();
    void Snapshot1Click();

    // --- Subtitles (player/shell/Subtitles.cpp) ---
    FileDialog OpenDialog2{FileDialog::Open, QStringLiteral("Subtitles|*.srt; *.txt")};
    bool SubtitlesLoaded = false;       // a subtitle file has been loaded
    bool SubtitleWindowPlaced = false;  // centred on the main window once
    QList<SubtitleCue> SubtitleCues;    // its cues, in file order
    void LoadSubtitles3Click();
    void ShowSubtitles2Click();
    // Puts the cue of the current position (with the settings' offset) into the subtitle window.
    void showSubtitleAt();

private:
    void takeItems(menus::Commands& commands);
    void bindCommands(menus::Commands& commands);
    void setupSubtitles();
    // Puts the left column on one side of the playlist, with or without the video panel.
    void arrangeColumn(bool right, bool withVideo);
    // One "Video Frame" command: nothing without a player; otherwise the value moves by the step
    // (a step of 0 resets it) and the picture is fitted again.
    void videoFrameStep(std::initializer_list<std::pair<int VideoPlacement::*, int>> steps);
    // The placement with the full-screen state and the "Aspect Ratio" choice of the View menu.
    VideoPlacement& placementChoices();
    void appendStreamItems(QMenu* menu);
    void fillFiltersMenu();
    Options& options() const;
    Transport& transport() const;

    PlayerContext& ctx_;
    TForm1& form_;
    const Windows& windows_;  // the other windows, as the main window reaches them
    VideoPlacement* videoPlacement_ = nullptr;
    bool fullscreenConnected_ = false;
    bool playlistShownBeforeDocking_ = false;  // was the full-screen Button2's Tag
};

}  // namespace kvl::shell
