#pragma once
// The folder tree beside the playlist (`TreeView1`): mounted file systems, "/", the home folder
// and the special folders as roots; expanding a node lists its subfolders and media files by the
// folder filter mode of its menu `PopupMenu7`; the menu plays, sends to playlists, filters folders
// and runs the file operations of the tree (cut, copy, paste, delete, rename, new folder). Each
// node keeps its path as data, so names that repeat or look alike never mislead. The playlist's
// "File Operations" (Move to, Copy to, Delete) live here too. The area binds its items by name in
// the window's registry.
#include <QObject>
#include <QPointer>
#include <QString>

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TForm1;

namespace kvl {
class Options;
class PlayerContext;
class Transport;
namespace menus {
class Commands;
}
}  // namespace kvl

namespace kvl::shell {

class Windows;

class FolderTreeArea : public QObject {
    Q_OBJECT
public:
    // Makes the tree in `treeArea`, takes its menu and items from `commands` and binds its
    // commands there. `form` is the main window whose playlists and menus the commands that send
    // to a playlist, the playlist's file operations and the eject item reach; a tree made without
    // one (nullptr) browses and runs its file operations, and those commands do nothing.
    FolderTreeArea(PlayerContext& context, TForm1* form, QWidget* treeArea,
                   menus::Commands& commands);

    QTreeWidget* TreeView1 = nullptr;  // each node keeps its path as data
    QMenu* PopupMenu7 = nullptr;       // the tree's menu
    QString TreeClipboardPath;         // the item last copied or cut in the tree
    bool TreeClipboardIsCut = false;

    // The roots, listed anew.
    void BuildFolderTree();
    void rebuildFolderTree();
    QString TreeNodePath(const QTreeWidgetItem* node) const;
    // Lists the node's subfolders and media files under it, by the chosen filter mode.
    void ExpandFolderNode(QTreeWidgetItem* node);
    // The selected file, or the media of the selected folder, onto the current playlist.
    void SendTreeSelectionToPlaylist();
    // Plays the selected file; a folder opens or closes on a single click.
    void openTreeSelection();
    void runTreeMiddleButtonAction();
    // The in-place edit of a node's text renames its item.
    void TreeView1Edited(QTreeWidgetItem* node, const QString& newName);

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
    void OpeninanexternalApp3Click();
    void OpeninanexternalApp1Click();
    // The playlist's "File Operations" on its selected entries.
    void Moveto1Click();
    void Copyto1Click();
    void Delete3Click();

    // Follows the floating "Explorer" window and the filter list once they exist (the auto-created
    // windows are made after the main window); a window already followed is not followed twice.
    void followFilterWindows();

private:
    void buildTreeView(QWidget* treeArea);
    void bindCommands(menus::Commands& commands);
    void transferSelected(bool move);
    bool itemChecked(const char* name) const;
    Options& options() const;
    Transport& transport() const;

    PlayerContext& ctx_;
    TForm1* form_;
    const Windows& windows_;  // the other windows, as the main window reaches them
    menus::Commands& commands_;
    QPointer<QWidget> followedExplorer_;
    QPointer<QWidget> followedFilterList_;
};

}  // namespace kvl::shell
