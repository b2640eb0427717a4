// The folder tree on a real main window: what an expanded node lists under each filter mode,
// refusals on protected folders, and the playlist's Delete on a blocked playlist.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>
#include <memory>

#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/Playlist.h"
#include "player/playlists/FilteredFolders.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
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
        form->TreeView1->addTopLevelItem(node);
        form->TreeView1->setCurrentItem(node);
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
    ASSERT_TRUE(form->TreeView1);
    EXPECT_GT(form->TreeView1->topLevelItemCount(), 0);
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
        EXPECT_EQ(form->TreeView1->currentItem(), node);
        EXPECT_FALSE(form->TreeClipboardIsCut);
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

}  // namespace
