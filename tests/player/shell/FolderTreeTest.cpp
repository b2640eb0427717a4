// The folder tree on a real main window: what an expanded node lists under each filter mode,
// refusals on protected folders, and the playlist's Delete on a blocked playlist; and the tree on
// a context and a registry of its own: cut, paste and rename move the files and the nodes follow.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>
#include <memory>

#include "platform/dialogs/MessageBox.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/Playlist.h"
#include "player/playlists/FilteredFolders.h"
#include "player/shell/Commands.h"
#include "player/shell/FolderTreeArea.h"
#include "player/shell/Forms.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenuTable.h"
#include "player/shell/PlaylistViewArea.h"

namespace {

class FolderTreeTest : public ::testing::Test {
protected:
    kvl::PlayerContext ctx;
    void SetUp() override {
        ctx.options().resetAll();
        Form9 = new TForm9(ctx);
        Form39 = new TForm39(ctx);
        form = std::make_unique<TForm1>(ctx);
    }
    void TearDown() override {
        form.reset();
        delete Form39;
        Form39 = nullptr;
        delete Form9;
        Form9 = nullptr;
        ctx.options().resetAll();
    }
    // A node for the folder, as the tree would make it, selected.
    QTreeWidgetItem* nodeFor(const QString& path) {
        auto* node = new QTreeWidgetItem(QStringList{QFileInfo(path).fileName()});
        node->setData(0, Qt::UserRole, path);
        node->setData(0, Qt::UserRole + 1, 1);
        form->folderTree().TreeView1->addTopLevelItem(node);
        form->folderTree().TreeView1->setCurrentItem(node);
        return node;
    }
    QStringList childTexts(QTreeWidgetItem* node) {
        node->setExpanded(false);
        node->setExpanded(true);
        QStringList out;
        for (int i = 0; i < node->childCount(); ++i) out << node->child(i)->text(0);
        return out;
    }
    void touch(const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    std::unique_ptr<TForm1> form;
};

TEST_F(FolderTreeTest, ExpandingListsByTheFilterModeChosenInThePopup) {
    ASSERT_TRUE(form->folderTree().TreeView1);
    EXPECT_GT(form->folderTree().TreeView1->topLevelItemCount(), 0);
    QTemporaryDir dir;
    const QString d = dir.path();
    touch(d + "/Keep/a.mp3");
    touch(d + "/Skip/b.mp3");
    touch(d + "/song.MP3");
    QTreeWidgetItem* node = nodeFor(d);
    EXPECT_EQ(childTexts(node), QStringList({"Keep", "Skip", "song.MP3"}));

    Form9->addFolder(d + "/Keep");
    form->menuItem("ShowFilteredFoldersOnly")->trigger();
    node = nodeFor(d);
    EXPECT_EQ(childTexts(node), QStringList({"Keep", "song.MP3"}));
    form->menuItem("DShowFilteredFolders")->trigger();
    node = nodeFor(d);
    EXPECT_EQ(childTexts(node), QStringList({"Skip", "song.MP3"}));
}

TEST_F(FolderTreeTest, HomeAndRootAreNeitherDeletedNorCut) {
    for (const QString& path : {QDir::homePath(), QStringLiteral("/")}) {
        QTreeWidgetItem* node = nodeFor(path);
        form->menuItem("Delete1")->trigger();  // refused before any question is asked
        form->menuItem("Cut2")->trigger();
        EXPECT_TRUE(QFileInfo(path).isDir());
        EXPECT_EQ(form->folderTree().TreeView1->currentItem(), node);
        EXPECT_FALSE(form->folderTree().TreeClipboardIsCut);
    }
}

TEST_F(FolderTreeTest, DeleteOnABlockedPlaylistTouchesNoFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath("a.mp3");
    touch(file);
    kvl::Playlist* p = form->playlistView().createPlaylist(QStringLiteral("#Blocked"));
    kvl::PlaylistEntry e;
    e.Path = file;
    e.FileName = "a.mp3";
    p->append(e);
    form->playlistView().ListView1->selectionModel()->select(
        form->playlistView().ListView1->model()->index(0, 0),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    form->menuItem("Delete3")->trigger();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(p->count(), 1);
}

// The tree without the main window: a cut file pasted into another folder leaves its old folder's
// listing and joins the new one's; renaming its node renames the file, and a refused rename puts
// the old name back.
TEST(FolderTreeAreaOnItsOwn, CutPasteAndRenameMoveTheFileAndTheNodesFollow) {
    kvl::PlayerContext ctx;
    ctx.options().resetAll();
    QWidget window;
    kvl::menus::Commands commands;
    auto* menu = new QMenu(&window);
    menu->setObjectName(QStringLiteral("PopupMenu7"));
    commands.add(menu);
    // Every item of the window's menu table, each a plain item of that name.
    for (const kvl::menus::Item& row : kvl::menus::items()) {
        auto* item = new QAction(menu);
        item->setObjectName(QLatin1String(row.name));
        commands.add(item);
    }
    kvl::shell::FolderTreeArea area(ctx, nullptr, &window, commands);
    QTreeWidget* tree = area.TreeView1;
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->parentWidget(), &window);
    EXPECT_GT(tree->topLevelItemCount(), 0);

    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("A"));
    QDir().mkpath(dir.filePath("B"));
    QFile song(dir.filePath("A/x.mp3"));
    ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    song.close();
    tree->clear();
    auto* root = new QTreeWidgetItem(QStringList{"top"});
    root->setData(0, Qt::UserRole, dir.path());
    root->setData(0, Qt::UserRole + 1, 0);
    tree->addTopLevelItem(root);
    root->setExpanded(true);
    ASSERT_EQ(root->childCount(), 2);
    QTreeWidgetItem* a = root->child(0);
    QTreeWidgetItem* b = root->child(1);
    a->setExpanded(true);
    b->setExpanded(true);
    ASSERT_EQ(a->childCount(), 1);
    EXPECT_EQ(b->childCount(), 0);

    tree->setCurrentItem(a->child(0));
    ASSERT_TRUE(commands.run(QStringLiteral("Cut2")));
    EXPECT_TRUE(area.TreeClipboardIsCut);
    tree->setCurrentItem(b);
    ASSERT_TRUE(commands.run(QStringLiteral("Paste2")));
    EXPECT_FALSE(QFile::exists(dir.filePath("A/x.mp3")));
    EXPECT_TRUE(QFile::exists(dir.filePath("B/x.mp3")));
    EXPECT_EQ(a->childCount(), 0);
    ASSERT_EQ(b->childCount(), 1);
    QTreeWidgetItem* moved = b->child(0);
    EXPECT_EQ(area.TreeNodePath(moved), dir.filePath("B/x.mp3"));

    // As the in-place editor leaves it: the node shows the new text.
    moved->setText(0, QStringLiteral("y.mp3"));
    area.TreeView1Edited(moved, QStringLiteral("y.mp3"));
    EXPECT_TRUE(QFile::exists(dir.filePath("B/y.mp3")));
    EXPECT_EQ(area.TreeNodePath(moved), dir.filePath("B/y.mp3"));
    moved->setText(0, QStringLiteral("../y.mp3"));
    area.TreeView1Edited(moved, QStringLiteral("../y.mp3"));
    EXPECT_TRUE(QFile::exists(dir.filePath("B/y.mp3")));
    EXPECT_EQ(moved->text(0), QStringLiteral("y.mp3"));
    EXPECT_EQ(area.TreeNodePath(moved), dir.filePath("B/y.mp3"));
}

// The program makes the filter window after the main window: a change of its list still rebuilds
// the tree (its roots listed anew).
TEST(FolderTreeInTheProgram, AChangeOfTheFilterListRebuildsTheTree) {
    kvl::PlayerContext ctx;
    kvl::setMessageBoxHandler([](const kvl::MessageBoxCall&) { return int(kvl::IDOK); });
    auto windows = std::make_unique<kvl::shell::Windows>(ctx);
    QTreeWidget* tree = Form1->folderTree().TreeView1;
    const int roots = tree->topLevelItemCount();
    tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("stray")}));
    QTemporaryDir dir;
    Form9->addFolder(dir.path());
    EXPECT_EQ(tree->topLevelItemCount(), roots);
    windows.reset();
    kvl::setMessageBoxHandler(nullptr);
}

}  // namespace
