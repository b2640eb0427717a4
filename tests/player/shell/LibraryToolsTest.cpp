// The advanced search, the playlist editor, the favorites and the bookmarks on the main window:
// what each asks of the main window, the editor's rows following the tabs, the favorites menu
// following the organizer, and bookmarks of what plays.
#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include "player/core/PlaylistSearch.h"
#include "player/core/PlaylistTabs.h"
#include "player/playlists/AdvancedSearch.h"
#include "player/playlists/Bookmarks.h"
#include "player/playlists/Favorites.h"
#include "player/playlists/PlaylistEditor.h"
#include "player/shell/FolderTreeArea.h"
#include "player/shell/Forms.h"
#include "player/shell/LibraryTools.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaybackMenu.h"
#include "player/shell/PlaylistTabsArea.h"
#include "player/shell/TrayArea.h"
#include "tests/player/shell/AudioPathFixture.h"

namespace {

class LibraryToolsTest : public AudioPathTest {
protected:
    void SetUp() override {
        AudioPathTest::SetUp();
        form->AutosavePlaylists = false;
        Form19 = new TForm19(ctx);
        Form25 = new TForm25(ctx);
        Form10 = new TForm10(ctx);
        Form35 = new TForm35(ctx);
        kvl::connectAutoForms(ctx);
    }
    void TearDown() override {
        for (QWidget* w : std::initializer_list<QWidget*>{Form19, Form25, Form10, Form35}) delete w;
        Form19 = nullptr;
        Form25 = nullptr;
        Form10 = nullptr;
        Form35 = nullptr;
        AudioPathTest::TearDown();
    }
    kvl::PlaylistTabs& tabs() const { return form->playlistTabs(); }
    QStringList captions() const { return tabs().captions(); }
    // A short tone file named name, made once per test.
    QString tone(const QString& name, double seconds = 0.3) {
        const QString path = file(name);
        if (!QFileInfo::exists(path)) {
            EXPECT_TRUE(kvltest::makeTone(path, seconds, 440));
        }
        return path;
    }
    void addEntry(kvl::Playlist* p, const QString& title, const QString& path) {
        kvl::PlaylistEntry e;
        e.Title = title;
        e.Path = path;
        e.FileName = QFileInfo(path).fileName();
        e.Extension = kvl::GetFileExtension(path);
        p->append(e);
    }
    QStringList editorColumn(int column) const {
        QStringList out;
        const PlaylistEditorModel* m = Form25->model();
        for (int r = 0; r < m->rowCount(); ++r) out.append(m->index(r, column).data().toString());
        return out;
    }
    // The favorites menu's items after its three fixed ones: caption and path.
    QStringList favoriteItems() const {
        QStringList out;
        const QList<QAction*> items = form->Favorites->actions();
        for (qsizetype i = 3; i < items.size(); ++i)
            out.append(items[i]->text() + QLatin1Char('>') + items[i]->data().toString());
        return out;
    }
    void selectAllHits() { Form19->ListView1->selectAll(); }
};

TEST_F(LibraryToolsTest, SendToNewMakesTheNextPlaylistAndHitsOutliveTheirPlaylist) {
    const QString a = tone("alpha.wav"), b = tone("beta.wav"), c = tone("gamma.wav");
    addEntry(form->playlistView().createPlaylist("Playlist 1"), "Alpha", a);
    addEntry(form->playlistView().createPlaylist("Rock"), "Beta", b);
    addEntry(form->playlistView().createPlaylist("Playlist 3"), "Gamma", c);
    addEntry(tabs().playlist(2), "Alphabet", a);

    Form19->show();
    EXPECT_EQ(Form19->ComboBox1->count(), 4);  // "All" and the three playlists
    Form19->Edit1->setText("title:alpha");
    ASSERT_EQ(Form19->SearchResults->rowCount(), 2);
    selectAllHits();
    Form19->SendtoNewplaylist1Click();
    EXPECT_EQ(captions(), (QStringList{"Playlist 1", "Rock", "Playlist 3", "Playlist 4"}));
    EXPECT_EQ(form->currentTab(), 3);
    const kvl::Playlist* made = tabs().playlist(3);
    ASSERT_EQ(made->count(), 2);
    EXPECT_EQ(made->at(0).path(), a);
    EXPECT_EQ(form->playlistView().Label2->text(),
              "2");                        // the entry count shows the new playlist's
    EXPECT_FALSE(transport().isOpen());    // made current without the tab-change handling

    // The hit of the third playlist after that playlist is gone: the right file plays and adds.
    Form19->Edit1->setText("gamma");
    ASSERT_EQ(Form19->SearchResults->rowCount(), 1);
    tabs().remove(2);
    selectAllHits();
    Form19->Play1Click();
    EXPECT_EQ(transport().currentFile(), c);
    Form19->AddtoPlaylist1Click();
    EXPECT_EQ(form->currentPlaylist()->at(form->currentPlaylist()->count() - 1).path(), c);
    EXPECT_EQ(Form19->SearchResults->index(0, 5).data().toString(), "Playlist 3");

    // A new scope empties the query and the hits.
    Form19->ComboBox1->setCurrentIndex(2);
    Form19->ComboBox1Change();
    EXPECT_TRUE(Form19->Edit1->text().isEmpty());
    EXPECT_EQ(Form19->SearchResults->rowCount(), 0);
}

TEST_F(LibraryToolsTest, TheEditorsRowsFollowTheTabs) {
    for (const char* name : {"One", "Two", "Three", "Four"})
        form->playlistView().createPlaylist(name);
    addEntry(tabs().playlist(1), "x", "/x.mp3");
    Form25->show();
    EXPECT_EQ(editorColumn(0), (QStringList{"One", "Two", "Three", "Four"}));
    EXPECT_EQ(editorColumn(1), (QStringList{"0", "1", "0", "0"}));

    // Rename in place (the forbidden characters go), block, and the main window's own rename.
    Form25->model()->setData(Form25->model()->index(0, 0), "a**b:c", Qt::EditRole);
    Form25->selectRow(2);
    Form25->BlockPlaylist1Click();
    tabs().setCaption(3, "Renamed");
    EXPECT_EQ(editorColumn(0), (QStringList{"abc", "Two", "#Three", "Renamed"}));
    EXPECT_EQ(form->TabControl1->tabText(2), "#Three");
    Form25->PopupMenu1Popup();
    EXPECT_TRUE(Form25->BlockPlaylist1->isChecked());

    // Move: the main window moves tab 1 to the right.
    form->tabsArea().applyTabOrder({0, 2, 1, 3});
    EXPECT_EQ(editorColumn(0), (QStringList{"abc", "#Three", "Two", "Renamed"}));
    EXPECT_EQ(editorColumn(1), (QStringList{"0", "0", "1", "0"}));

    // Delete rows 0, 1 (blocked) and 3: the first goes, the block is reported, the rest stay.
    QItemSelectionModel* sel = Form25->ListView1->selectionModel();
    sel->clearSelection();
    for (int r : {0, 1, 3})
        sel->select(Form25->model()->index(r, 0),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Form25->Delete1Click();
    EXPECT_EQ(editorColumn(0), (QStringList{"#Three", "Two", "Renamed"}));
    EXPECT_EQ(captions(), editorColumn(0));
    EXPECT_EQ(Form39->lines().count("Playlist is blocked."), 1);

    // Unblocked, it goes; the current row is the blue one.
    Form25->selectRow(0);
    Form25->BlockPlaylist1Click();
    Form25->Delete1Click();
    EXPECT_EQ(editorColumn(0), (QStringList{"Two", "Renamed"}));
    const int current = form->currentTab();
    EXPECT_EQ(Form25->model()->index(current, 0).data(Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::blue));
    EXPECT_FALSE(Form25->model()->index(1 - current, 0).data(Qt::ForegroundRole).isValid());
}

TEST_F(LibraryToolsTest, CutPasteAndTotalsLandOnTheirOwnRows) {
    for (const char* name : {"A", "B", "C"}) form->playlistView().createPlaylist(name);
    kvl::PlaylistEntry e;
    e.Duration = "01:00";
    tabs().playlist(0)->append(e);
    e.Duration = "02:00";
    for (int i = 0; i < 2; ++i) tabs().playlist(2)->append(e);
    Form25->show();
    const quint64 first = Form25->model()->totalsRun();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editorColumn(2).contains(QString()); }, 10000));
    EXPECT_EQ(editorColumn(2), (QStringList{"0:00:01:00", "0:00:00:00", "0:00:04:00"}));

    // Cut playlist 2 and paste it onto playlist 0; a late total of the first run is dropped.
    Form25->selectRow(2);
    Form25->Cut1Click();
    EXPECT_EQ(editorColumn(0), (QStringList{"A", "B"}));
    Form25->selectRow(0);
    Form25->Paste1Click();
    Form25->model()->takeTotal(first, 0, "9:99:99:99");
    Form25->model()->takeTotal(first, 2, "9:99:99:99");
    EXPECT_EQ(editorColumn(1), (QStringList{"3", "0"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editorColumn(2).first() == "0:00:05:00"; }, 10000));
    EXPECT_EQ(editorColumn(2), (QStringList{"0:00:05:00", "0:00:00:00"}));

    // Closing forgets the clipboard.
    Form25->close();
    Form25->show();
    Form25->selectRow(1);
    Form25->Paste1Click();
    EXPECT_EQ(tabs().playlist(1)->count(), 0);
}

TEST_F(LibraryToolsTest, TheFavoritesMenuFollowsTheOrganizerAndTheFileKeepsEveryFavorite) {
    kvl::Playlist* p = form->playlistView().createPlaylist("Playlist 1");
    addEntry(p, "Same", "/m/1.mp3");
    addEntry(p, "", "/m/named by file.mp3");
    addEntry(p, "a=b", "/m/3.mp3");
    addEntry(p, "same", "/m/4.mp3");
    addEntry(p, "[Live] Song", "/m/5.mp3");
    form->playlistView().ListView1->selectAll();
    form->menus().library().AddtoFavorites4Click();
    EXPECT_EQ(favoriteItems(),
              (QStringList{"Same>/m/1.mp3", "named by file.mp3>/m/named by file.mp3",
                           "a-b>/m/3.mp3", "same>/m/4.mp3", "[Live] Song>/m/5.mp3"}));
    EXPECT_EQ(Form10->ListView1->topLevelItemCount(), 5);

    // Move Down on the first; each item keeps playing its own file.
    Form10->selectRow(0);
    Form10->Button3Click();
    EXPECT_EQ(favoriteItems().mid(0, 2),
              (QStringList{"named by file.mp3>/m/named by file.mp3", "Same>/m/1.mp3"}));
    EXPECT_EQ(Form10->selectedRow(), 1);
    // Renaming the second of two names that differ only in case renames that one.
    Form10->ListView1Edited(3, "Renamed");
    Form10->ListView1Edited(1, "bad=name");  // refused
    EXPECT_EQ(Form10->ListView1->topLevelItem(1)->text(0), "Same");
    EXPECT_EQ(favoriteItems()[3], "Renamed>/m/4.mp3");
    EXPECT_EQ(favoriteItems()[1], "Same>/m/1.mp3");

    // The tray menu lists the same favorites.
    form->tray().PopupMenu5Popup();
    const QMenu* tray = form->PopupMenu5->findChild<QMenu*>("Favorites1");
    ASSERT_TRUE(tray);
    EXPECT_EQ(tray->actions().size(), 5);

    // At exit the file is written; the next start reads every favorite back, then writes the same
    // bytes.
    delete Form10;
    const QByteArray written = kvltest::readFile(TForm10::fileName());
    Form10 = new TForm10(ctx);
    kvl::connectAutoForms(ctx);
    EXPECT_EQ(favoriteItems().size(), 5);
    EXPECT_EQ(favoriteItems()[4], "[Live] Song>/m/5.mp3");
    delete Form10;
    Form10 = nullptr;
    EXPECT_EQ(kvltest::readFile(TForm10::fileName()), written);

    Form10 = new TForm10(ctx);
    kvl::connectAutoForms(ctx);
    Form10->Button5Click();  // Clear All: the fixed three stay
    EXPECT_EQ(form->Favorites->actions().size(), 3);
}

TEST_F(LibraryToolsTest, TheTreeAddsAFileAsFavoriteAndNoFolder) {
    QDir(file("album")).removeRecursively();
    QDir().mkpath(file("album/disc"));
    ASSERT_TRUE(kvltest::writeFile(file("album/x=y.mp3"), "x"));
    auto* folder = new QTreeWidgetItem(QStringList{"album"});
    folder->setData(0, Qt::UserRole, file("album"));
    folder->setData(0, Qt::UserRole + 1, 1);
    form->folderTree().TreeView1->addTopLevelItem(folder);
    form->folderTree().ExpandFolderNode(folder);
    ASSERT_EQ(folder->childCount(), 2);  // the subfolder, then the file

    for (int i = 0; i < folder->childCount(); ++i) {
        form->folderTree().TreeView1->setCurrentItem(folder->child(i));
        form->menus().library().AddtoFavorites2Click();
    }
    form->folderTree().TreeView1->setCurrentItem(folder);
    form->menus().library().AddtoFavorites2Click();
    EXPECT_EQ(favoriteItems(), QStringList{"x-y.mp3>" + file("album/x=y.mp3")});
}

TEST_F(LibraryToolsTest, ABookmarkNamesWhatPlaysAndPlaysFromItsSecond) {
    const QString listed = tone("listed.wav"), other = tone("other.wav", 6.0);
    addEntry(form->playlistView().createPlaylist("Playlist 1"), "Listed", listed);
    tabs().playlist(0)->setCurrentIndex(0);
    kvltest::writeFile(TForm35::fileName(),
                       "[bookmarks]\r\n60=/films/a.mkv\r\n60=/films/b.mkv\r\n");

    // Nothing open: the warning, nothing stored.
    form->menus().library().AddBookMark1Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, ctx.options().message(19));

    // A file that did not come from the playing playlist (as from the search, the queue or the
    // tree) plays; the bookmark names it, and the stored ones stay.
    ASSERT_TRUE(transport().start(other, false));
    transport().seekToSeconds(4);
    form->menus().library().AddBookMark1Click();
    EXPECT_EQ(kvltest::readFile(TForm35::fileName()),
              QByteArray("[bookmarks]\r\n60=/films/a.mkv\r\n60=/films/b.mkv\r\n4=") +
                  other.toUtf8() + "\r\n");

    // Play from the window: the file starts at its second.
    form->menus().playback().Stop3Click();
    Form35->show();
    ASSERT_EQ(Form35->ListView1->topLevelItemCount(), 3);
    Form35->ListView1->setCurrentItem(Form35->ListView1->topLevelItem(2));
    Form35->ListView1DblClick();
    EXPECT_EQ(transport().currentFile(), other);
    EXPECT_EQ(transport().wholeSecondsPlayed(), 4);

    // Delete the first row and close: the file keeps the other two in order.
    Form35->ListView1->setCurrentItem(Form35->ListView1->topLevelItem(0));
    Form35->Button2Click();
    Form35->Button3Click();
    EXPECT_EQ(kvltest::readFile(TForm35::fileName()),
              QByteArray("[bookmarks]\r\n60=/films/b.mkv\r\n4=") + other.toUtf8() + "\r\n");
}

// favorites.ini and bookmarks.ini that cannot be written (a full disk): the old file stays byte for
// byte and the user is told, as for the settings file.
TEST_F(LibraryToolsTest, FavoritesAndBookmarksThatCannotBeWrittenKeepTheOldFileAndSaySo) {
    const QByteArray favorites = "[Favorites]\r\nOld=/m/old.mp3\r\n";
    const QByteArray bookmarks = "[bookmarks]\r\n7=/m/old.mp3\r\n";
    delete Form10;  // writes its empty list
    ASSERT_TRUE(kvltest::writeFile(TForm10::fileName(), favorites));
    ASSERT_TRUE(kvltest::writeFile(TForm35::fileName(), bookmarks));
    Form10 = new TForm10(ctx);
    kvl::connectAutoForms(ctx);
    addEntry(form->playlistView().createPlaylist("Playlist 1"), "New", "/m/new.mp3");
    form->playlistView().ListView1->selectAll();
    form->menus().library().AddtoFavorites4Click();
    ASSERT_EQ(favoriteItems().size(), 2);
    ASSERT_TRUE(transport().start(tone("played.wav", 2.0), false));
    boxes.clear();

    kvltest::withFileSizeLimit(16, [this] {
        form->menus().library().AddBookMark1Click();  // adds and stores a bookmark
        delete Form10;              // the exit writes the favorites
        Form10 = nullptr;
    });
    EXPECT_EQ(kvltest::readFile(TForm10::fileName()), favorites);
    EXPECT_EQ(kvltest::readFile(TForm35::fileName()), bookmarks);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Cannot write ") + TForm35::fileName());
    EXPECT_EQ(boxes[1].text, QStringLiteral("Cannot write ") + TForm10::fileName());
    for (const kvl::MessageBoxCall& box : boxes) EXPECT_EQ(box.flags, unsigned(kvl::MB_ICONERROR));
}

}  // namespace
