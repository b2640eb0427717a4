/*
 * Shows drives, the user's folders and their media files as a tree, and runs the commands that
 * play, queue, copy, move, rename or delete what the current node stands for. Each node carries
 * its path and kind as item data, and the handlers work from those rather than from the visible
 * text. BuildFolderTree makes the roots; children are listed by ExpandFolderNode each time a
 * branch opens, so reopening a folder picks up changes on disk. Copy, Cut and Paste share one
 * remembered path and a cut flag. The last group of methods works on the files of the selected
 * playlist rows instead of the tree.
 */
#include "player/shell/FolderTreeArea.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/core/Drives.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/shell/FileClipboard.h"
#include "platform/shell/FileManager.h"
#include "player/core/CompanionLaunch.h"
#include "player/core/EntryFileOperations.h"
#include "player/core/FileOperations.h"
#include "player/core/FolderListing.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/Playlist.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/Transport.h"
#include "player/playlists/FilteredFolders.h"
#include "player/playlists/FolderNamePrompt.h"
#include "player/playlists/FolderTreeWindow.h"
#include "player/playlists/SearchFiles.h"
#include "player/settings/Settings.h"
#include "player/shell/Commands.h"
#include "player/shell/FileCommands.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/LibraryTools.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/VideoArea.h"

namespace kvl::shell {

namespace {

// Qt leaves roles from UserRole upward to applications, so these two do not collide with the text,
// icon or tooltip kept in the same column.
constexpr int PathRole = Qt::UserRole;
constexpr int KindRole = Qt::UserRole + 1;
// The kind decides what a node allows: roots are never renamed, deleted or put on the filter list,
// and only file nodes are played.
enum NodeKind { RootNode, FolderNode, FileNode };

// Desktops without the named theme icon get the style's standard one, so a node is not left
// without a picture.
QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(QString::fromLatin1(name), qApp->style()->standardIcon(fallback));
}

// The node has no owner yet; the caller must put it into the tree or under a parent, which then
// deletes it.
QTreeWidgetItem* makeNode(const QString& text, const QString& path, NodeKind kind,
                          const QIcon& icon) {
    auto* node = new QTreeWidgetItem(QStringList{text});
    node->setData(0, PathRole, path);
    node->setData(0, KindRole, kind);
    node->setIcon(0, icon);
    node->setToolTip(0, path);
    // A folder starts with no children, and by default Qt draws no expand arrow for such an item.
    // Forcing the arrow is what lets the user open a folder that has not been listed yet.
    node->setChildIndicatorPolicy(kind == FileNode ? QTreeWidgetItem::DontShowIndicator
                                                   : QTreeWidgetItem::ShowIndicator);
    // Without this flag editItem in Rename1Click would open no editor. Roots go without it because
    // their text is a caption such as "data (/mnt/data)", not a file name.
    if (kind != RootNode) node->setFlags(node->flags() | Qt::ItemIsEditable);
    return node;
}

// An empty tree, or one just rebuilt, may have no current node, so callers must expect null.
QTreeWidgetItem* selectedNode(const QTreeWidget* tree) {
    return tree ? tree->currentItem() : nullptr;
}

void reportLine(TForm39* messages, const QString& line) {
    if (!messages) return;
    messages->addLine(line);
    messages->show();
}

// An empty list of lines leaves the message window as it is, so an operation without reports does
// not pop it up.
void reportLines(TForm39* messages, const QStringList& lines) {
    for (const QString& l : lines) reportLine(messages, l);
}

// The conflict question: a file of the same name stands where the item goes.
kvl::ConflictQuestion askReplace(QWidget* parent) {
    return [parent](const QString& existing) {
        // No is the default button, and anything but Yes counts as a refusal, so pressing Enter by
        // habit keeps the existing file.
        return QMessageBox::question(
                   parent, QStringLiteral("Kelvo Media Player"),
                   QStringLiteral("\"%1\" exists already. Replace it?").arg(existing),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
}

// Deletion goes to the Trash; with Shift held the user asks for deletion outright.
bool confirmDeletion(QWidget* parent, const QStringList& paths, bool* outright) {
    *outright = QApplication::keyboardModifiers() & Qt::ShiftModifier;
    // One path is quoted in full; three paths become "these 3 items".
    const QString what = paths.size() == 1 ? QStringLiteral("\"%1\"").arg(paths.first())
                                           : QStringLiteral("these %1 items").arg(paths.size());
    const QString text =
        *outright ? QStringLiteral("Delete %1 for good? This cannot be undone.").arg(what)
                  : QStringLiteral("Move %1 to the Trash?").arg(what);
    // `outright` was settled before the box opens, so releasing Shift while it shows cannot make
    // the deletion differ from the question asked. No is the default button here too.
    return kvl::showMessageBox(parent, text, QStringLiteral("Kelvo Media Player"),
                               kvl::MB_YESNO | kvl::MB_ICONWARNING | kvl::MB_DEFBUTTON2) ==
           kvl::IDYES;
}

// One filter object watches both the tree, which receives the keys, and its viewport, which
// receives the mouse. Returning true keeps an event from the tree's own handling.
class TreeEvents : public QObject {
public:
    explicit TreeEvents(FolderTreeArea* area) : QObject(area), area_(area) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // An open in-place editor takes its own keys: only the tree's reach here.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (QTreeWidgetItem* node = area_->TreeView1->currentItem())
                    node->setExpanded(!node->isExpanded());
                area_->openTreeSelection();
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton || mouse->button() == Qt::MiddleButton) {
                // A right or middle press first makes the node under the pointer current, because
                // the popup and the middle-button actions work on the current node and not on a
                // position.
                if (QTreeWidgetItem* node = area_->TreeView1->itemAt(mouse->position().toPoint()))
                    area_->TreeView1->setCurrentItem(node);
                if (mouse->button() == Qt::MiddleButton) {
                    area_->runTreeMiddleButtonAction();
                    return true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    FolderTreeArea* area_;
};

// The windows the main window reaches; a tree made without one reaches those a test put in place.
const Windows& windowsOf(const TForm1* form) {
    // The function returns a reference, so the empty set must be static to live on after the call.
    static const Windows none;
    return form ? form->windows() : none;
}

}  // namespace

// The view must exist before BuildFolderTree adds roots to it. The tree area is the parent, so
// this object goes when that widget goes. `form` may be null, and commands that need the main
// window test for it.
FolderTreeArea::FolderTreeArea(PlayerContext& context, TForm1* form, QWidget* treeArea,
                               menus::Commands& commands)
    : QObject(treeArea),
      ctx_(context),
      form_(form),
      windows_(windowsOf(form)),
      commands_(commands) {
    setObjectName(QStringLiteral("FolderTreeArea"));
    PopupMenu7 = commands.menu(QStringLiteral("PopupMenu7"));
    buildTreeView(treeArea);
    bindCommands(commands);
    followFilterWindows();
    BuildFolderTree();
}

Options& FolderTreeArea::options() const {
    return ctx_.options();
}
Transport& FolderTreeArea::transport() const {
    return ctx_.transport();
}

// An item missing from the registry counts as unticked.
bool FolderTreeArea::itemChecked(const char* name) const {
    const QAction* item = commands_.item(QLatin1String(name));
    return item && item->isChecked();
}

void FolderTreeArea::buildTreeView(QWidget* treeArea) {
    TreeView1 = new QTreeWidget(treeArea);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setIndentation(19);
    // Editing starts only from Rename1Click through editItem, which this setting does not prevent.
    // With Qt's default triggers a double click would open the editor while it is also meant to
    // open the file.
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setDragEnabled(true);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // A widget can hold only one layout, so an existing one is reused.
    auto* layout = treeArea->layout() ? treeArea->layout() : new QVBoxLayout(treeArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TreeView1);
    auto* events = new TreeEvents(this);
    TreeView1->installEventFilter(events);
    TreeView1->viewport()->installEventFilter(events);

    connect(TreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
        // Any expansion drops the old children and reads the folder again. takeChildren detaches
        // them from the node, which leaves this code to delete them. Painting is off meanwhile so
        // that the emptied branch does not flash on screen.
        TreeView1->setUpdatesEnabled(false);
        qDeleteAll(node->takeChildren());
        ExpandFolderNode(node);
        TreeView1->setUpdatesEnabled(true);
    });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { openTreeSelection(); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] {
        // The tick is read at each click, so a change of the setting works at once without
        // reconnecting.
        if (itemChecked("SingleClick1")) openTreeSelection();
    });
    connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (!selectedNode(TreeView1) || !PopupMenu7) return;
        // The signal gives the point in the viewport's coordinates, so the viewport has to do the
        // mapping.
        PopupMenu7->popup(TreeView1->viewport()->mapToGlobal(at));
    });
    // The in-place edit of a node's text renames the item; the tree's own signal tells its end.
    connect(TreeView1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        // closeEditor also comes after a cancelled edit. The node's path still holds the old name
        // at this point, so comparing the two tells them apart: with path "/music/a.mp3", the text
        // "a.mp3" means no change and "b.mp3" asks for a rename.
        QTreeWidgetItem* node = selectedNode(TreeView1);
        if (!node) return;
        const QString old = QFileInfo(TreeNodePath(node)).fileName();
        if (node->text(0) != old) TreeView1Edited(node, node->text(0));
    });
}

void FolderTreeArea::bindCommands(menus::Commands& commands) {
    const std::pair<const char*, menus::Commands::Handler> handlers[] = {
        {"Moveto1", [this] { Moveto1Click(); }},
        {"Copyto1", [this] { Copyto1Click(); }},
        {"Delete3", [this] { Delete3Click(); }},
        {"Expand1", [this] { Expand1Click(); }},
        {"Play5", [this] { Play5Click(); }},
        {"Copy2", [this] { Copy2Click(); }},
        {"NewPlaylist5", [this] { NewPlaylist5Click(); }},
        {"Cut2", [this] { Cut2Click(); }},
        {"Copy3", [this] { Copy3Click(); }},
        {"Paste2", [this] { Paste2Click(); }},
        {"Delete1", [this] { Delete1Click(); }},
        {"Rename1", [this] { Rename1Click(); }},
        {"NewFolder1", [this] { NewFolder1Click(); }},
        {"Copytoclipboard2", [this] { Copytoclipboard2Click(); }},
        {"OpeninanexternalApp3", [this] { OpeninanexternalApp3Click(); }},
        {"OpeninanexternalApp1", [this] { OpeninanexternalApp1Click(); }},
        {"ShowAllFolders1", [this] { ShowAllFolders1Click(); }},
        {"ShowFilteredFoldersOnly", [this] { ShowFilteredFoldersOnlyClick(); }},
        {"DShowFilteredFolders", [this] { DShowFilteredFoldersClick(); }},
        {"AddtoFilterList1", [this] { AddtoFilterList1Click(); }},
        {"ChooseFilteredFolders1", [this] { ChooseFilteredFolders1Click(); }},
        {"OpenContainingFolder1", [this] { OpenContainingFolder1Click(); }},
        {"Properties1", [this] { Properties1Click(); }},
    };
    for (const auto& [name, handler] : handlers) commands.bind(QLatin1String(name), this, handler);
    // What runs before the tree's menu and its "Add to" submenu show.
    commands.bindOpener(QStringLiteral("PopupMenu7"), this, [this] { PopupMenu7Popup(); });
    // The "Add to" submenu is filled with the playlists' names just before it opens, so it matches
    // the tabs of that moment.
    commands.bindOpener(QStringLiteral("AddtoNewplaylist1"), this,
                        [this] { AddtoNewplaylist1Click(); });
}

void FolderTreeArea::followFilterWindows() {
    // Closing the floating "Explorer" window, however it is closed, brings the tree back beside
    // the playlist and unticks its item.
    if (windows_.folderTreeWindow() && form_ && followedExplorer_ != windows_.folderTreeWindow()) {
        // The followed window is remembered, so calling this method again does not connect the
        // same signal twice and run the handler twice.
        followedExplorer_ = windows_.folderTreeWindow();
        connect(windows_.folderTreeWindow(), &TForm36::closed, this, [this] {
            QAction* explorer = form_->video().Explorer2;
            // When the item is already unticked, the tree has been or is being moved back by the
            // item itself, and running its handler again would be one time too many.
            if (!explorer || !explorer->isChecked()) return;
            // setChecked does not send the action's triggered signal, so the handler is called by
            // hand, and after the untick so that it sees the new state.
            explorer->setChecked(false);
            form_->video().Explorer2Click();
        });
    }
    if (windows_.filteredFolders() && followedFilterList_ != windows_.filteredFolders()) {
        followedFilterList_ = windows_.filteredFolders();
        if (form_) windows_.filteredFolders()->FolderDialog = &form_->FileOpenDialog2;
        // A change of the list rebuilds the whole tree, because branches already open were listed
        // under the old list.
        connect(windows_.filteredFolders(), &TForm9::listChanged, this,
                &FolderTreeArea::rebuildFolderTree);
    }
}

void FolderTreeArea::BuildFolderTree() {
    const QIcon drive = themeIcon("drive-harddisk", QStyle::SP_DriveHDIcon);
    const QIcon optical = themeIcon("media-optical", QStyle::SP_DriveCDIcon);
    QStringList seen;
    auto addRoot = [&](const QString& text, const QString& path, const QIcon& icon) {
        // The first root with a given path wins. A home folder on its own partition therefore
        // appears once, as the drive, and the later home entry is skipped.
        if (path.isEmpty() || seen.contains(path)) return;
        seen << path;
        TreeView1->addTopLevelItem(makeNode(text, path, RootNode, icon));
    };
    // "/" goes in first, so the mount table's own entry for it is then skipped as a duplicate.
    addRoot(QStringLiteral("/"), QStringLiteral("/"), drive);
    for (const kvl::MountEntry& m : kvl::readMounts()) {
        // Drives are file systems on a device; proc, sysfs, cgroups, tmpfs and the like are not.
        if (!m.device.startsWith(QLatin1String("/dev/")) && !kvl::isOpticalMount(m)) continue;
        const QString label = QStorageInfo(m.mountPoint).displayName();
        // displayName gives back the mount point when the volume has no label. A volume without
        // one at "/mnt/data" then shows as "data (/mnt/data)"; one labelled "Films" shows as
        // "Films (/mnt/data)".
        const QString name =
            label.isEmpty() || label == m.mountPoint ? QFileInfo(m.mountPoint).fileName() : label;
        addRoot(QStringLiteral("%1 (%2)").arg(name, m.mountPoint), m.mountPoint,
                kvl::isOpticalMount(m) ? optical : drive);
    }
    addRoot(QDir::homePath(), QDir::homePath(), themeIcon("user-home", QStyle::SP_DirHomeIcon));
    struct Special {
        QStandardPaths::StandardLocation where;
        const char* icon;
    };
    for (const Special& s : {Special{QStandardPaths::DesktopLocation, "user-desktop"},
                             Special{QStandardPaths::DocumentsLocation, "folder-documents"},
                             Special{QStandardPaths::MusicLocation, "folder-music"},
                             Special{QStandardPaths::MoviesLocation, "folder-videos"}}) {
        const QString path = QStandardPaths::writableLocation(s.where);
        // Folders that do not exist are left out, and one that equals an earlier root is dropped
        // by addRoot.
        if (QFileInfo(path).isDir())
            addRoot(QStandardPaths::displayName(s.where), path,
                    themeIcon(s.icon, QStyle::SP_DirIcon));
    }
}

// Clearing deletes all the nodes: what was expanded or current is lost, and node pointers held
// from before must not be used afterwards.
void FolderTreeArea::rebuildFolderTree() {
    TreeView1->clear();
    BuildFolderTree();
}

// A null node gives an empty path, so callers can test the path alone to learn that nothing is
// selected.
QString FolderTreeArea::TreeNodePath(const QTreeWidgetItem* node) const {
    return node ? node->data(0, PathRole).toString() : QString();
}

// Only adds children, so the caller must have emptied the node first or the entries would appear
// twice.
void FolderTreeArea::ExpandFolderNode(QTreeWidgetItem* node) {
    const QString folder = TreeNodePath(node);
    // The filter mode comes from the menu ticks at the time of listing. Were both items ticked,
    // showing only the filtered folders would win.
    kvl::FolderFilterMode mode = kvl::FolderFilterMode::ShowAll;
    if (itemChecked("ShowFilteredFoldersOnly"))
        mode = kvl::FolderFilterMode::OnlyFiltered;
    else if (itemChecked("DShowFilteredFolders"))
        mode = kvl::FolderFilterMode::HideFiltered;
    const auto entries = kvl::listFolder(
        folder, options().audioMasks(), options().videoMasks(), mode,
        windows_.filteredFolders() ? windows_.filteredFolders()->list().folders() : QStringList());
    // No result means the folder could not be listed, which differs from an empty list. A folder
    // then loses its arrow, while a root keeps it so that the user can try the drive again later.
    if (!entries) {
        if (node->data(0, KindRole).toInt() != RootNode)
            node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
        return;
    }
    const QIcon folderIcon = themeIcon("folder", QStyle::SP_DirIcon);
    const QIcon audio = themeIcon("audio-x-generic", QStyle::SP_MediaVolume);
    const QIcon video = themeIcon("video-x-generic", QStyle::SP_MediaPlay);
    QList<QTreeWidgetItem*> children;
    for (const kvl::FolderEntry& e : *entries) {
        const bool isFolder = e.kind == kvl::FolderEntry::Kind::Folder;
        children << makeNode(e.name, kvl::joinPath(folder, e.name),
                             isFolder ? FolderNode : FileNode,
                             isFolder                                  ? folderIcon
                             : e.kind == kvl::FolderEntry::Kind::Audio ? audio
                                                                       : video);
    }
    // The children are added in one step, so the view updates once instead of once per file, and
    // the node becomes their owner.
    node->addChildren(children);
}

void FolderTreeArea::openTreeSelection() {
    QTreeWidgetItem* node = selectedNode(TreeView1);
    if (!node) return;
    const QString path = TreeNodePath(node);
    // Both tests are needed: a folder that has vanished from disk is no longer a directory either,
    // but its kind keeps it from being played as a file.
    if (!QFileInfo(path).isDir() && node->data(0, KindRole).toInt() == FileNode) {
        // The position of what plays now has to be saved before start() replaces it.
        if (options().resumeInterrupted()) transport().setResumePoint(transport().position());
        transport().start(path, false);
        return;
    }
    // With single-click opening, the click itself must toggle the folder. Without it nothing is
    // done here, because QTreeWidget by default expands a folder on a double click by itself.
    if (itemChecked("SingleClick1")) node->setExpanded(!node->isExpanded());
}

// Adds to the shown playlist, so callers that want another one must bring its tab to the front
// first.
void FolderTreeArea::SendTreeSelectionToPlaylist() {
    const QString path = TreeNodePath(selectedNode(TreeView1));
    if (path.isEmpty() || !form_ || !form_->currentPlaylist()) return;
    if (!QFileInfo(path).isDir()) {
        form_->playlistView().AddFileToPlaylist(path);
    } else if (windows_.folderScan() && !windows_.folderScan()->isVisible()) {
        windows_.folderScan()->show();
        windows_.folderScan()->ScanFolder(path, -1, 0, QString());
        windows_.folderScan()->hide();
    }
}

void FolderTreeArea::runTreeMiddleButtonAction() {
    // The setting is a number from 1 to 8 in the order of the cases; any other value leaves the
    // middle button without an action.
    switch (options().explorerMiddleButtonAction()) {
        case 1:
            Copy2Click();
            break;
        case 2:
            NewPlaylist5Click();
            break;
        case 3:
            if (form_) form_->menus().library().AddtoFavorites2Click();
            break;
        case 4:
            Properties1Click();
            break;
        case 5:
            OpenContainingFolder1Click();
            break;
        case 6:
            Copytoclipboard2Click();
            break;
        case 7:
            OpeninanexternalApp3Click();
            break;
        case 8:
            OpeninanexternalApp1Click();
            break;
        default:
            break;
    }
}

// --- The popup ---

void FolderTreeArea::PopupMenu7Popup() {
    QTreeWidgetItem* node = selectedNode(TreeView1);
    if (!node || !PopupMenu7) return;
    // The captions come from the settings window when it holds them, with the English words as
    // fallback.
    const QString expand = windows_.settings() && !windows_.settings()->ExpandText.isEmpty()
                               ? windows_.settings()->ExpandText
                               : QStringLiteral("Expand");
    const QString collapse = windows_.settings() && !windows_.settings()->CollapseText.isEmpty()
                                 ? windows_.settings()->CollapseText
                                 : QStringLiteral("Collapse");
    // The same item toggles both ways, so its caption is set from the node's state each time the
    // menu opens.
    if (QAction* item = commands_.item(QStringLiteral("Expand1")))
        item->setText(node->isExpanded() ? collapse : expand);
    // The eject item: offered once, on an optical drive's root, where the spare separator stood.
    const QList<QAction*> items = PopupMenu7->actions();
    // An eject item left from the last opening goes first, or they would pile up. `items` is a
    // copy of the menu's list, so removing actions does not disturb the loop.
    for (QAction* a : items)
        if (a->objectName() == QLatin1String("EjectTreeItem"))
            PopupMenu7->removeAction(a), a->deleteLater();
    const QString path = TreeNodePath(node);
    if (form_ && node->data(0, KindRole).toInt() == RootNode && kvl::isCdRomDriveRoot(path)) {
        const QString eject = windows_.settings() && !windows_.settings()->EjectText.isEmpty()
                                  ? windows_.settings()->EjectText
                                  : QStringLiteral("Eject");
        auto* item = new QAction(eject + QLatin1Char(' ') + node->text(0), PopupMenu7);
        item->setObjectName(QStringLiteral("EjectTreeItem"));
        // Eject1Click reads this path before it looks at the caption, so the volume's name in the
        // text cannot mislead it.
        item->setData(path);
        connect(item, &QAction::triggered, this,
                [this, item] { form_->menus().files().Eject1Click(item); });
        // The item goes just before FileOperations2. If that item is missing, Qt appends to the
        // end of the menu when given a null position.
        PopupMenu7->insertAction(commands_.item(QStringLiteral("FileOperations2")), item);
    }
}

void FolderTreeArea::Expand1Click() {
    if (QTreeWidgetItem* node = selectedNode(TreeView1)) node->setExpanded(!node->isExpanded());
}

void FolderTreeArea::Play5Click() {
    openTreeSelection();
}

void FolderTreeArea::Copy2Click() {
    // With no playlist open, the user is asked to make one first; declining adds nothing.
    if (!form_ || (ctx_.tabs().count() == 0 && !form_->playlistView().newPlaylistPrompted()))
        return;
    SendTreeSelectionToPlaylist();
}

void FolderTreeArea::AddtoNewplaylist1Click() {
    QAction* addTo = commands_.item(QStringLiteral("AddtoNewplaylist1"));
    QMenu* menu = addTo ? addTo->menu() : nullptr;
    if (!menu || !form_) return;
    const QList<QAction*> items = menu->actions();
    // The first three entries are fixed and everything after them was added by an earlier opening.
    // With two playlists listed, indexes 4 and 3 are removed and 0 to 2 stay.
    for (int i = static_cast<int>(items.size()) - 1; i >= 3; --i) {
        menu->removeAction(items[i]);
        items[i]->deleteLater();
    }
    for (int tab = 0; tab < ctx_.tabs().count(); ++tab) {
        QAction* item = menu->addAction(form_->playlistView().tabCaption(tab));
        connect(item, &QAction::triggered, this, [this, tab] {
            // The item keeps the tab's index from when the menu was filled, so it is checked again
            // in case tabs were closed since.
            if (tab >= ctx_.tabs().count()) return;
            // The chosen tab must come to the front first, because the next call adds to the shown
            // playlist.
            form_->SwitcherClick(tab, false);
            SendTreeSelectionToPlaylist();
        });
    }
}

void FolderTreeArea::NewPlaylist5Click() {
    // Without a name for the new playlist nothing is added, not even to the shown one.
    if (!form_ || !form_->playlistView().newPlaylistPrompted()) return;
    SendTreeSelectionToPlaylist();
}

// No mode is passed on: ExpandFolderNode reads the ticks when a branch opens. The rebuild only
// discards branches that were listed under the previous mode; the next two handlers work the same
// way.
void FolderTreeArea::ShowAllFolders1Click() {
    rebuildFolderTree();
}
void FolderTreeArea::ShowFilteredFoldersOnlyClick() {
    rebuildFolderTree();
}
void FolderTreeArea::DShowFilteredFoldersClick() {
    rebuildFolderTree();
}

void FolderTreeArea::AddtoFilterList1Click() {
    QTreeWidgetItem* node = selectedNode(TreeView1);
    if (!node || node->data(0, KindRole).toInt() == RootNode || !windows_.filteredFolders()) return;
    // The path is copied out of the node because a change of the filter list rebuilds the tree and
    // deletes the node, so nothing may touch `node` after addFolder.
    const QString path = TreeNodePath(node);
    if (QFileInfo(path).isDir()) windows_.filteredFolders()->addFolder(path);
}

void FolderTreeArea::ChooseFilteredFolders1Click() {
    if (!windows_.filteredFolders()) return;
    windows_.filteredFolders()->show();
    windows_.filteredFolders()->raise();
}

// --- File operations of the tree ---

void FolderTreeArea::Copy3Click() {
    // Only the path is noted and the disk is not touched until Paste2Click. This is separate from
    // the system clipboard, which Copytoclipboard2Click fills.
    if (QTreeWidgetItem* node = selectedNode(TreeView1)) {
        TreeClipboardPath = TreeNodePath(node);
        TreeClipboardIsCut = false;
    }
}

void FolderTreeArea::Cut2Click() {
    QTreeWidgetItem* node = selectedNode(TreeView1);
    if (!node) return;
    // Refused at the cut rather than at the paste, so a protected path never enters the clipboard
    // marked for moving.
    if (kvl::isProtectedPath(TreeNodePath(node))) {
        reportLine(windows_.messages(), QStringLiteral("Cannot cut a drive or a special folder"));
        return;
    }
    // Copy3Click clears the cut flag, so the flag has to be set after it.
    Copy3Click();
    TreeClipboardIsCut = true;
}

void FolderTreeArea::Paste2Click() {
    QTreeWidgetItem* target = selectedNode(TreeView1);
    if (!target || TreeClipboardPath.isEmpty()) return;
    const QString folder = TreeNodePath(target);
    // Only a folder can take the item; with a file as the current node nothing is pasted.
    if (!QFileInfo(folder).isDir()) return;
    const kvl::FileOpResult r =
        kvl::copyOrMoveInto(TreeClipboardPath, folder, TreeClipboardIsCut, askReplace(TreeView1));
    // After a failure or a refused replacement the tree is left as it was, since nothing needs
    // listing again.
    if (!r.ok) {
        reportLine(windows_.messages(), r.message);
        return;
    }
    // The tree follows: the target and (after a move) the source's folder list themselves again.
    const QString sourceFolder = QFileInfo(TreeClipboardPath).absolutePath();
    QList<QTreeWidgetItem*> refresh{target};
    // The whole tree is searched because one folder can appear under several roots, for example
    // below "/" and again below the home folder. The nodes are gathered before any is refreshed,
    // since refreshing deletes items the iterator would still visit.
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        if (TreeClipboardIsCut && TreeNodePath(*it) == sourceFolder && (*it)->isExpanded())
            refresh << *it;
    }
    for (QTreeWidgetItem* node : refresh) {
        // A folder that could not be listed earlier has lost its arrow, so it is given back now
        // that the contents may have changed. Collapsed nodes need no more than this, as they are
        // listed on opening.
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        if (node->isExpanded()) {
            qDeleteAll(node->takeChildren());
            ExpandFolderNode(node);
        }
    }
    // The clipboard keeps naming the old place: a second paste after a move finds nothing there.
}

void FolderTreeArea::Delete1Click() {
    QTreeWidgetItem* node = selectedNode(TreeView1);
    if (!node) return;
    const QString path = TreeNodePath(node);
    // The kind alone is not enough: a protected folder can also be reached as an ordinary node
    // below another root, so its path is checked too.
    if (node->data(0, KindRole).toInt() == RootNode || kvl::isProtectedPath(path)) {
        reportLine(windows_.messages(),
                   QStringLiteral("Cannot delete a drive or a special folder"));
        return;
    }
    bool outright = false;
    if (!confirmDeletion(TreeView1, {path}, &outright)) return;
    const kvl::FileOpResult r = outright ? kvl::deleteOutright(path) : kvl::moveToTrash(path);
    if (!r.ok) {
        reportLine(windows_.messages(), r.message);
        return;
    }
    // Deleting an item takes it out of the tree together with its children. It is done only after
    // the file operation succeeded, so a failed deletion keeps the node.
    delete node;
}

void FolderTreeArea::Rename1Click() {
    QTreeWidgetItem* node = selectedNode(TreeView1);
    if (!node || node->data(0, KindRole).toInt() == RootNode) return;
    if (kvl::isProtectedPath(TreeNodePath(node))) {
        reportLine(windows_.messages(), QStringLiteral("Cannot rename a file"));
        return;
    }
    // This only opens the editor. The rename happens when the delegate reports the editor closed,
    // which leads to TreeView1Edited if the text has changed.
    TreeView1->editItem(node);
}

void FolderTreeArea::TreeView1Edited(QTreeWidgetItem* node, const QString& newName) {
    const QString old = TreeNodePath(node);
    // The protection is checked again at this point, and a refusal takes the form of a failed
    // result so that the error path below restores the text for both cases.
    const kvl::FileOpResult r =
        kvl::isProtectedPath(old)
            ? kvl::FileOpResult{false, {}, QStringLiteral("Cannot rename a file")}
            : kvl::renameItem(old, newName);
    // Changing the item's text or data would make the tree send change signals; they are held back
    // until this method returns.
    const QSignalBlocker quiet(TreeView1);
    if (!r.ok) {
        // The node already shows the typed name, so after a failure the old one is taken back from
        // the path, which has not changed yet.
        node->setText(0, QFileInfo(old).fileName());
        reportLine(windows_.messages(), r.message);
        return;
    }
    // The path must be replaced before the branch is listed again, because ExpandFolderNode builds
    // the children's paths from it.
    node->setData(0, PathRole, r.path);
    node->setToolTip(0, r.path);
    // The children's paths start with the old one: they list themselves again on expanding.
    qDeleteAll(node->takeChildren());
    if (node->isExpanded()) ExpandFolderNode(node);
}

void FolderTreeArea::NewFolder1Click() {
    QTreeWidgetItem* node = selectedNode(TreeView1);
    if (!node || !windows_.folderNamePrompt()) return;
    QString parent = TreeNodePath(node);
    // With a file selected, the new folder goes beside it, in the folder that holds it. The node
    // moves up to match, and a root that is no longer a directory has no parent, so nothing is
    // made.
    if (!QFileInfo(parent).isDir()) {
        parent = QFileInfo(parent).absolutePath();
        node = node->parent();
        if (!node) return;
    }
    const QString name = windows_.folderNamePrompt()->askName();
    if (name.isEmpty()) return;
    const kvl::FileOpResult r = kvl::createFolder(parent, name);
    if (!r.ok) return;
    TreeView1->setCurrentItem(node);
    // If the node is already open, this inserted entry is what the user sees, at the top. If it is
    // closed, setExpanded below fires itemExpanded, which discards the entry and lists the folder
    // from disk, the new one included.
    node->insertChild(0,
                      makeNode(name, r.path, FolderNode, themeIcon("folder", QStyle::SP_DirIcon)));
    node->setExpanded(true);
}

void FolderTreeArea::Copytoclipboard2Click() {
    const QString path = TreeNodePath(selectedNode(TreeView1));
    if (path.isEmpty()) return;
    // Puts the file on the system clipboard, where other programs can paste it; the tree's own
    // Paste uses TreeClipboardPath instead.
    kvl::shell::copyFilesToClipboard({path});
}

void FolderTreeArea::OpenContainingFolder1Click() {
    const QString path = TreeNodePath(selectedNode(TreeView1));
    if (!path.isEmpty()) kvl::shell::showItemInFolder(path);
}

void FolderTreeArea::Properties1Click() {
    const QString path = TreeNodePath(selectedNode(TreeView1));
    if (path.isEmpty()) return;
    // Folders go to the desktop's properties window and files to the player's own information
    // window. The -1 says that the file is no entry of the current playlist.
    if (QFileInfo(path).isDir())
        kvl::shell::showItemProperties(path);
    else if (form_)
        form_->menus().files().showFileInformation(path, -1);
}

// The numbers in the names do not match: this handler starts the program set as externalApp1,
// while OpeninanexternalApp1Click starts externalApp2.
void FolderTreeArea::OpeninanexternalApp3Click() {
    const QString path = TreeNodePath(selectedNode(TreeView1));
    if (!path.isEmpty()) kvl::startExternalApp(options().externalApp1(), path);
}

void FolderTreeArea::OpeninanexternalApp1Click() {
    const QString path = TreeNodePath(selectedNode(TreeView1));
    if (!path.isEmpty()) kvl::startExternalApp(options().externalApp2(), path);
}

// --- The playlist's "File Operations" ---

void FolderTreeArea::transferSelected(bool move) {
    if (!form_) return;
    TForm1& form = *form_;
    kvl::Playlist* playlist = form.currentPlaylist();
    const QList<int> rows = form.playlistView().selectedRows();
    if (!playlist || rows.isEmpty()) return;
    // Only a move is refused on a blocked playlist; copying is let through.
    if (move && ctx_.tabs().isBlocked(form.currentTab())) {
        form.playlistView().blockedRefusal();
        return;
    }
    // A dialog of its own, so the folder last chosen in the form's shared picker is not changed by
    // a move or copy.
    kvl::FileDialog picker{kvl::FileDialog::Folder};
    if (!picker.execute(&form)) return;
    reportLines(windows_.messages(),
                kvl::transferEntryFiles(*playlist, rows, picker.FileName, move, askReplace(&form)));
}

void FolderTreeArea::Moveto1Click() {
    transferSelected(true);
}
void FolderTreeArea::Copyto1Click() {
    transferSelected(false);
}

void FolderTreeArea::Delete3Click() {
    if (!form_) return;
    TForm1& form = *form_;
    kvl::Playlist* playlist = form.currentPlaylist();
    if (!playlist || playlist->count() == 0) return;
    // A blocked playlist refuses before any file is touched.
    if (ctx_.tabs().isBlocked(form.currentTab())) {
        form.playlistView().blockedRefusal();
        return;
    }
    // The rows are turned into paths for the question only, skipping rows past the end; the
    // deletion itself receives the row numbers.
    const QList<int> rows = form.playlistView().selectedRows();
    QStringList paths;
    for (int row : rows)
        if (row < playlist->count()) paths << playlist->at(row).path();
    if (paths.isEmpty()) return;
    // The entries leave by the rules of Delete Selected; its question comes first, so that "No"
    // keeps the files as well as the entries.
    if (!form.playlistView().confirmEntryRemoval()) return;
    bool outright = false;
    if (!confirmDeletion(&form, paths, &outright)) return;
    // deleteEntryFiles reports through this flag whether the entry that plays was among those
    // removed, and entriesRemoved needs that answer to finish the removal. It starts as false for
    // the case where nothing sets it.
    bool playingWent = false;
    reportLines(windows_.messages(),
                kvl::deleteEntryFiles(*playlist, rows, outright, &playingWent));
    form.playlistView().entriesRemoved(*playlist, playingWent);
}

}  // namespace kvl::shell
