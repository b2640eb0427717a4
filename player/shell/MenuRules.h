#pragma once
// The rules of the main window's menus and bars that need no window to decide: which items the
// menu openers enable, where the control panel's parts go for a window width, the smallest size
// the window takes, which file "File Info" shows, and which drive an eject item names.
#include <QString>
#include <optional>

namespace kvl::menus {

// What the openers look at when a menu opens.
struct MenuState {
    int tabCount = 0;
    int currentTab = -1;
    bool videoOpen = false;  // a video-engine item (file, stream or DVD) is open
    int videoState = 0;      // its state: 0 stopped, 1 paused, 2 running
    int playingEntries = 0;  // entries of the playing playlist
    bool clipboardHoldsLines = false;
};

struct MenuEnabling {
    // File menu
    bool addFiles = false, addFolder = false;
    // Play menu
    bool jumpTo = false;
    // Playlist menu
    bool savePlaylist = false, renamePlaylist = false, nextPlaylist = false,
         previousPlaylist = false;
    // The playlist view's menu without a selection
    bool emptyAreaAddFiles = false, emptyAreaAddFolder = false, emptyAreaDeletePlaylist = false,
         paste = false;
    // The video panel's menu
    bool videoFileInfo = false, videoFullscreen = false;
};

MenuEnabling menuEnabling(const MenuState& state);

// Where the control panel's parts go for the main window's client width.
struct ControlPanelLayout {
    int toolbarIndent;  // the control toolbar's buttons start here
    int seekBarWidth;   // Panel5
    int timeLabelLeft;  // Label1
    int pictureLeft;    // Image2
};
ControlPanelLayout controlPanelLayout(int clientWidth);

// A window with a border is not made narrower than 550 or lower than 98 pixels; a borderless one
// takes any size.
constexpr int kMinimumWidth = 550;
constexpr int kMinimumHeight = 98;
bool canResize(int newWidth, int newHeight, bool bordered);

// What "File Info" hands to the file-information window.
struct FileInfoTarget {
    QString path;
    int entryIndex = -1;  // -1: no entry of the current playlist ("Previous" and "Next" idle)
};
struct FileInfoState {
    bool videoOpen = false;  // a video-engine item is open
    bool videoMode = false;  // "Video Mode" is checked
    QString currentFile;     // the path now playing
    int selectedRow = -1;    // the first selected entry, -1 for none
    QString selectedPath;    // its path
};
// Tools "File Info" and the entry menu's "Properties".
FileInfoTarget fileInfoTarget(const FileInfoState& state);

// The drive an eject item names: the text before the first ":" with the ":" ("E:" from
// "Eject E:"), or, for a caption holding a mount point after "Eject ", that folder. Nothing when
// the caption names no drive.
std::optional<QString> ejectTarget(const QString& caption);

}  // namespace kvl::menus
