#pragma once
// The playlist view of the main window: the list `ListView1` with its model and its List style
// `ListStyleView`, the column menu `PopupMenu2`, the entry menus `PopupMenu3` and `PopupMenu12`,
// sorting and the columns, and the labels of the playlist toolbar (`Label2` the entry count,
// `Label3` the time and size total, `Label4` the size of the selection), which follow the shown
// playlist's entries. It also holds the commands on the shown playlist: the editing commands
// (player/shell/PlaylistEditingCommands.cpp), the playlist's small windows (PlaylistDialogs.cpp),
// the playlist files and Rescan Tags (PlaylistMenu.cpp), and the playlist services the rest of
// the player calls: a new playlist, appending entries, New Playlist with its name prompt
// (NewPlaylistPrompt.cpp).
#include <QList>
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <array>

#include "platform/dialogs/FileDialog.h"
#include "player/core/PlaylistPaths.h"

class QAction;
class QLabel;
class QListView;
class QMenu;
class QTreeView;
class QWidget;
class PlaylistViewModel;
class TForm1;

namespace kvl {
class Options;
class Playlist;
class PlayerContext;
class PlaylistTabs;
class Transport;
namespace menus {
class Commands;
}
}  // namespace kvl

namespace kvl::shell {

class Windows;

class PlaylistViewArea : public QObject {
    Q_OBJECT
public:
    static constexpr int kColumnCount = 13;  // tags 0 ("P") to 12 ("Ext")

    // Makes the list and its model in the list side of the window (under the tab strip); the
    // rest is made by build(), once the menus and the toolbars exist.
    PlaylistViewArea(PlayerContext& context, TForm1& form, QWidget* listSide);

    // Takes the area's menus, items and labels from the window's commands, binds its commands
    // there, and follows the shown playlist.
    void build(menus::Commands& commands);

    // --- The view ---
    QTreeView* const ListView1;
    PlaylistViewModel* const ListModel;
    QListView* ListStyleView = nullptr;  // the List style, on the same model
    QLabel* Label2 = nullptr;            // entry count of the current playlist
    QLabel* Label3 = nullptr;            // time and size total of the current playlist
    QLabel* Label4 = nullptr;            // size of the selected entries
    QMenu* PopupMenu2 = nullptr;         // column menu
    QMenu* PopupMenu3 = nullptr;         // entry menu
    QMenu* PopupMenu12 = nullptr;        // empty-area menu
    QAction* Report1 = nullptr;
    QAction* List1 = nullptr;
    std::array<QAction*, 12> ColumnItems{};  // "Title" (itle1) ... "Extension" (Extension1)
    int SortColumn = 0;
    bool SortToggle = false;
    int SortDirection = 1;  // 1 ascending, 0 descending

    // Sorts the current playlist by the column with this tag, switching the direction.
    void ListView1ColumnClick(int tag);
    // The "Sort by ..." items: the column at this position of the column list, which is the
    // column of that tag while the columns stand in design order.
    void sortByMenuItem(int position);
    void PopupMenu2Popup();
    void ColumnMenuItemClick(int tag, bool checked);
    // Where the column of this tag stands now (kColumnCount for no such tag).
    int ColumnIndexByTag(int tag) const;
    void Report1Click();
    void List1Click();
    void ListView1DblClick();
    // Enter and Return on the list run Play.
    void ListView1KeyDown(int key);
    // The middle-button action for the row under pos, by the modifier keys held.
    void ListView1MiddleButton(const QPoint& pos, Qt::KeyboardModifiers modifiers);
    // Runs the middle-button action of the settings' list (its item index) on the selected row.
    void runMiddleButtonAction(int action, int row);
    void ListView1SelectItem();
    void ListView1Change();  // the entry-count label
    QList<int> selectedRows() const;
    // Starts a totals worker on the current playlist (Label3); empties it for no entries.
    void startSizeCalculator();

    // --- Playlist services ---
    // A new empty playlist with its tab, appended and selected.
    Playlist* createPlaylist(const QString& name);
    QString tabCaption(int index) const;
    void AppendTrack(const QString& title, const QString& artist, const QString& album,
                     const QString& track, const QString& year, qint64 seconds,
                     const QString& genre, int bitrate, const QString& fileName,
                     const QString& path, const QString& extension);
    // Appends the entry of one file to the current playlist.
    void AddFileToPlaylist(const QString& path);
    // The same for a file handed over by a window message: a failure is shown once the message
    // has been answered, in its turn after the boxes before it.
    void addHandedOverFile(const QString& path);
    // Appends the entries of a list read beforehand, as one add (ownFile: a kvl file).
    void addListed(kvl::ListedPaths list, bool ownFile);
    // Refuses a command on a blocked playlist: adds the line to the message window.
    void blockedRefusal();
    // New Playlist with the name prompt when the settings ask for it: the new playlist, now
    // current, or nullptr when the prompt was closed without a name. A command that fills a new
    // playlist stops on nullptr.
    Playlist* newPlaylistPrompted();
    void NewPlaylist6Click();
    void Newplaylist4Click();
    // The handler of the "Send to" submenu's per-tab items.
    void SendSelectionToTab(int tab);
    void SendtoNewplaylist1Click();

    // --- Playlist files (PlaylistMenu.cpp) ---
    QAction* LoadPlaylist4 = nullptr;  // "Load Playlist"
    bool playlistLoadRunning = false;  // was LoadPlaylist4's Tag: a load runs
    QAction* SavePlaylist3 = nullptr;  // "Save Playlist"
    QAction* HTML1 = nullptr;          // "Save Playlist as..." > "HTML"
    QAction* CSV2 = nullptr;           // "Save Playlist as..." > "CSV"
    FileDialog OpenDialog3{FileDialog::Open,
                           QStringLiteral("KVL|*.kvl|M3U|*.m3u; *.m3u8|PLS|*.pls|CUE|*.cue"), 2};
    FileDialog SaveDialog2{FileDialog::Save, QStringLiteral("KVL|*.kvl|M3U|*.m3u|PLS|*.pls")};
    FileDialog SaveDialog1{FileDialog::Save, QStringLiteral("HTML|*.html|CSV|*.csv")};
    void LoadPlaylist4Click();
    void SavePlaylist3Click();
    // The HTML and CSV export; sender CSV2 preselects the CSV filter.
    void HTML1Click(QObject* sender);
    void CSV2Click();
    // Appends the tracks of a CUE sheet to the current playlist (creating one when there is none).
    void LoadCueSheet(const QString& cueFile);
    QAction* RescanTags1 = nullptr;  // entry menu > "Menage Entries" > "Rescan Tags": the selection
    QAction* RescanTags2 = nullptr;  // "Miscellaneous" > "Rescan Tags": the whole playlist
    void RescanTags1Click();
    void RescanTags2Click();

    // --- Editing commands (PlaylistEditingCommands.cpp) ---
    QAction *Cut4 = nullptr, *Copy5 = nullptr, *Paste5 = nullptr, *DeleteSelected4 = nullptr,
            *SelectAll2 = nullptr, *InvertSelection2 = nullptr, *SelectNone2 = nullptr,
            *RemoveDeadItems3 = nullptr, *RemoveDuplicates2 = nullptr, *Randomize2 = nullptr;
    // While a long playlist command runs: its controls are disabled.
    bool playlistCommandRunning = false;
    QWidget* DropMark = nullptr;  // the line that marks where dragged entries will go
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void DeleteSelected4Click();
    // The rules every removal of selected entries keeps: the "Do You really want..." question
    // when the settings ask for it, and "Stop playback when current file is deleted".
    bool confirmEntryRemoval();
    void entriesRemoved(const Playlist& playlist, bool playingWent);
    void ClearAll2Click();
    void ClearListBeforeSelected1Click();
    void RemoveDeadItems3Click();
    void RemoveDuplicates2Click();
    void Randomize2Click();
    void ShowFileswithMissingTags1Click();
    void SelectAll2Click();
    void InvertSelection2Click();
    void SelectNone2Click();
    void Copytoclipboard1Click();
    void CopyEntryClick();
    bool CopyFilesToClipboard(const QStringList& paths);
    // Drags over and drops on the playlist view: the view's own rows and the folder tree's items.
    bool ListView1DragOver(QObject* source, const QPoint& viewportPos);
    void ListView1DragDrop(QObject* source, const QPoint& viewportPos);
    void ListView1DragLeave();

    // --- The playlist's small windows (PlaylistDialogs.cpp): the queue and jump windows, the
    //     entry editor and the floating playlist; connected once they exist ---
    void connectPlaylistDialogs();
    void AddtoQ1Click();
    void Jumptotrack2Click();
    void jumpToTrack(int number);
    void EditplaylistEntry1Click();
    void applyEntryEdit(Playlist* target, const QStringList& values);
    void ReplaceitemwithFile1Click();
    void FloatingPlaylistClosed();

private:
    Options& options() const;
    PlaylistTabs& playlistTabs() const;
    Transport& transport() const;
    Playlist* currentPlaylist() const;
    int currentTab() const;
    void takeItems(menus::Commands& commands);
    void bindCommands(menus::Commands& commands);
    void buildStyles();
    // The entry count and the size total follow the shown playlist's entries.
    void followEntryTotals();
    void buildListDropTarget();

    PlayerContext& ctx_;
    TForm1& form_;
    const Windows& windows_;  // the other windows, as the main window reaches them
    quint64 sizeRequest_ = 0;
    quint64 selectionRequest_ = 0;
    bool playlistDialogsConnected_ = false;
};

}  // namespace kvl::shell
