// What the main window hands its menus' command groups of its other areas: the playlist view's
// selection, cursor and playlist services, and the tab strip's tab-change handling.
#include <QItemSelectionModel>
#include <QLabel>
#include <QTabBar>
#include <QTreeView>
#include <QTreeWidget>

#include "player/playlists/PlaylistViewModel.h"
#include "player/shell/AudioTools.h"
#include "player/shell/FolderTreeArea.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenuLinks.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaylistTabsArea.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/StatusArea.h"
#include "player/shell/VideoArea.h"

namespace {

kvl::shell::PlaylistViewLink playlistViewLink(kvl::shell::PlaylistViewArea* view) {
    kvl::shell::PlaylistViewLink link;
    link.selectedRows = [view] { return view->selectedRows(); };
    link.clearSelection = [view] { view->ListView1->clearSelection(); };
    link.selectRow = [view](int row) {
        view->ListView1->selectionModel()->select(
            view->ListModel->index(row, 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    link.setCursorRow = [view](int row) {
        view->ListView1->setCurrentIndex(view->ListModel->index(row, 0));
    };
    link.scrollToRow = [view](int row) {
        view->ListView1->scrollTo(view->ListModel->index(row, 0));
    };
    link.focus = [view] {
        if (view->ListView1->isVisible() && view->ListView1->isEnabled())
            view->ListView1->setFocus();
    };
    link.addFile = [view](const QString& path) { view->AddFileToPlaylist(path); };
    link.showEntryCount = [view] { view->ListView1Change(); };
    link.startTotals = [view] { view->startSizeCalculator(); };
    link.createPlaylist = [view](const QString& name) { return view->createPlaylist(name); };
    link.loadCueSheet = [view](const QString& cueFile) { view->LoadCueSheet(cueFile); };
    return link;
}

// The tab area is made after the menus: it is looked up when a command runs.
kvl::shell::PlaylistTabsLink playlistTabsLink(const TForm1* form) {
    kvl::shell::PlaylistTabsLink link;
    link.activate = [form](int tab) { form->tabsArea().activateTab(tab); };
    link.withoutTabChange = [form](const std::function<void()>& change) {
        form->tabsArea().withoutTabChange(change);
    };
    link.showStrip = [form] {
        if (form->TabControl1) form->TabControl1->setVisible(true);
    };
    return link;
}

}  // namespace

kvl::shell::MenuGroupLinks TForm1::menuGroupLinks() const {
    kvl::shell::MenuGroupLinks links;
    links.view = playlistViewLink(playlistView_);
    links.tabs = playlistTabsLink(this);
    kvl::shell::VideoArea* video = video_;
    links.videoHost = [video] { return video->videoHost(); };
    const TForm1* form = this;
    links.treeSelectedFile = [form]() -> QString {
        // The tree's selected node is its current one; a node that can expand is a folder.
        const kvl::shell::FolderTreeArea& tree = form->folderTree();
        const QTreeWidgetItem* node = tree.TreeView1 ? tree.TreeView1->currentItem() : nullptr;
        if (!node || node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator) return {};
        return tree.TreeNodePath(node);
    };
    return links;
}

void TForm1::followMenuGroups() {
    // A visualisation takes the cover's place in the video panel while it runs.
    connect(&menus_->audioTools(), &kvl::shell::AudioTools::visualizationShown, this,
            [this](bool shown) {
                if (shown) {
                    status_->Image1->hide();
                    return;
                }
                video_->Panel2CanResize();
                if (QWidget* panel = video_->Panel2) panel->update();
            });
}
