#pragma once
// What the menus' command groups ask of the rest of the main window, as plain functions the
// window hands them when it makes them: the playlist view's selection and cursor and its playlist
// services, and the tab strip's tab-change handling. A group names no other area; a test hands in
// functions of its own.
#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace kvl {
class Playlist;
}

namespace kvl::shell {

// The playlist view of the shown playlist.
struct PlaylistViewLink {
    // The selected rows, in ascending order.
    std::function<QList<int>()> selectedRows = [] { return QList<int>(); };
    std::function<void()> clearSelection = [] {};
    // Adds the row to the selection.
    std::function<void(int row)> selectRow = [](int) {};
    // Puts the cursor on the row (the view selects it as a click would).
    std::function<void(int row)> setCursorRow = [](int) {};
    std::function<void(int row)> scrollToRow = [](int) {};
    // Gives the list the keyboard focus when it shows and is enabled.
    std::function<void()> focus = [] {};
    // Appends the entry of one file to the shown playlist.
    std::function<void(const QString& path)> addFile = [](const QString&) {};
    // Shows the entry count again, and the size total of the entries.
    std::function<void()> showEntryCount = [] {};
    std::function<void()> startTotals = [] {};
    // A new empty playlist with its tab, appended and made current without the tab-change
    // handling.
    std::function<Playlist*(const QString& name)> createPlaylist = [](const QString&) {
        return static_cast<Playlist*>(nullptr);
    };
    // Appends the tracks of a CUE sheet to the shown playlist.
    std::function<void(const QString& cueFile)> loadCueSheet = [](const QString&) {};
};

// The tab strip.
struct PlaylistTabsLink {
    // Makes the tab current and runs the tab-change handling once.
    std::function<void(int tab)> activate = [](int) {};
    // Runs the change while the current tab follows the core without the tab-change handling.
    std::function<void(const std::function<void()>& change)> withoutTabChange =
        [](const std::function<void()>& change) { change(); };
    // Shows the tab strip (a playlist made for a disc).
    std::function<void()> showStrip = [] {};
};

// Everything the window hands its menus' command groups.
struct MenuGroupLinks {
    PlaylistViewLink view;
    PlaylistTabsLink tabs;
    // The widget the picture fills now (the video panel, the full-screen or a free window).
    std::function<QWidget*()> videoHost = [] { return static_cast<QWidget*>(nullptr); };
    // The file of the folder tree's selected node; empty for none or a folder.
    std::function<QString()> treeSelectedFile = [] { return QString(); };
};

}  // namespace kvl::shell
