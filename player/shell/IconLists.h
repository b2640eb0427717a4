#pragma once
// The main window's two image lists: the control icons (`ImageList1`, controls.dat) and the
// playlist toolbar's icons (`ImageList3`, toolbar.dat), and which button shows which image.
//
// controls.dat is looked for first in the data folder (where a user can save the one glyphbench
// makes), then beside the executable; toolbar.dat beside the executable. A file that is missing
// or cannot be read is passed over without a word; the icons built into the player stand in for
// whatever no file supplies.
#include <QIcon>
#include <QList>
#include <QStringList>
#include <QStyle>
#include <array>
#include <span>

class QAction;

namespace kvl {

struct ButtonImage {
    const char* button;  // objectName of the toolbar button
    int image;           // its index in the image list
};

// The control toolbar: slots of controls.dat (0 previous, 1 play, 2 pause, 3 stop, 4 next, 5 and 6
// the two mute states, 7 volume up, 8 volume down). Play/pause and mute switch their images as
// their state changes; these are the images they start with.
inline constexpr std::array<ButtonImage, 7> kControlButtonImages = {{
    {"ToolButton1", 0},   // Previous
    {"ToolButton3", 1},   // Pause (play/pause)
    {"ToolButton4", 3},   // Stop
    {"ToolButton5", 4},   // Next
    {"ToolButton6", 5},   // Mute
    {"ToolButton20", 8},  // Volume Down
    {"ToolButton21", 7},  // Volume Up
}};

// The playlist toolbar: images of toolbar.dat, one per button, in the order of the icon files
// under resources/icons/toolbar (their names begin with the image index).
inline constexpr std::array<ButtonImage, 22> kPlaylistButtonImages = {{
    {"ToolButton7", 0},    // New Playlist
    {"ToolButton8", 1},    // Delete Playlist
    {"ToolButton9", 2},    // Rename Playlist
    {"ToolButton10", 3},   // Open Files(s)
    {"ToolButton15", 4},   // Add Files
    {"ToolButton12", 5},   // Add Folder
    {"ToolButton16", 6},   // Equalizer
    {"ToolButton17", 7},   // Timer
    {"ToolButton18", 8},   // Snapshot
    {"ToolButton13", 9},   // Queue
    {"ToolButton11", 10},  // Advanced Search
    {"ToolButton25", 11},  // Playlist Editor
    {"ToolButton14", 12},  // Hide to tray
    {"ToolButton24", 13},  // Switcher
    {"ToolButton19", 14},  // Bookmarks
    {"ToolButton22", 15},  // Organize Favorites
    {"ToolButton23", 16},  // Rescan Tags
    {"ToolButton34", 17},  // Repeat A-B
    {"ToolButton35", 18},  // Randomize
    {"ToolButton36", 19},  // Image Adjustment
    {"ToolButton37", 20},  // Audio Converter
    {"ToolButton38", 21},  // Video Converter
}};

// The style the player runs with: the application's own, with the toolbars' extension-button icons
// made only when first drawn (see IconLists.cpp). The caller owns it.
QStyle* deferredIconStyle();

QStringList controlIconFiles();
QStringList toolbarIconFiles();

// The icons built into the player, in image-list order.
QList<QIcon> builtInControlIcons(const QStyle* style);
QList<QIcon> builtInToolbarIcons(const QStyle* style);

// The images of the first candidate file that reads, as icons; images the file lacks (all of
// them when no file reads) come from builtIn.
QList<QIcon> loadIconList(const QStringList& candidates, const QList<QIcon>& builtIn);

// Gives every listed button found under root (an action or a tool button) its image's icon.
void assignButtonIcons(const QObject* root, std::span<const ButtonImage> buttons,
                       const QList<QIcon>& icons);
// Shows image `image` of the icons on a button and keeps its number in the button's "ImageIndex"
// property.
void setButtonImage(QAction* button, int image, const QList<QIcon>& icons);

}  // namespace kvl
