// The main window's menus and bars: every item in its place and connected, the enabling rules
// following the player's state, the control panel's arithmetic and the smallest window, the
// forwarders reaching the same commands as the items they stand for, opening files into the
// playlist the command made, favorites that keep their paths, and the About box's links.
#include <gtest/gtest.h>

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QUrl>
#include <functional>

#include "AudioPathFixture.h"
#include "TestSupport.h"
#include "platform/core/Paths.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/shell/Eject.h"
#include "player/core/PlayerContext.h"
#include "player/core/PlaylistTabs.h"
#include "player/playback/ImageAdjust.h"
#include "player/playback/SeekBar.h"
#include "player/playback/SleepTimerWindow.h"
#include "player/playlists/AdvancedSearch.h"
#include "player/playlists/Bookmarks.h"
#include "player/playlists/Favorites.h"
#include "player/playlists/PlayQueueWindow.h"
#include "player/playlists/PlaylistEditor.h"
#include "player/settings/ToolbarCustomize.h"
#include "player/shell/About.h"
#include "player/shell/BuildSettings.h"
#include "player/shell/FileCommands.h"
#include "player/shell/Forms.h"
#include "player/shell/LibraryTools.h"
#include "player/shell/MenuRules.h"
#include "player/shell/MenusArea.h"
#include "player/shell/SeekArea.h"
#include "player/shell/StatusArea.h"
#include "player/shell/VideoArea.h"

using namespace kvl;
using namespace kvl::menus;

// Stands in for the desktop's URL opener.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Addresses in the order they were opened, which the About test compares with the order of its
    // clicks.
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by the name given at registration, so it has to remain a slot
    // and the string "open" must change with it.
    void open(const QUrl& url) { urls.append(url); }
};

namespace {

// The language files' [MENU] keys: every menu item of the main window, in the window's order
// (the context menus, then the menu bar's menus from the right), each submenu followed by its
// items.
const char* const kMenuItems[] = {
    "PlayFile4",
    "OpenDVD2",
    "FromDriver1",
    "FromFolder2",
    "N37",
    "Fullscreen1",
    "FullSize2",
    "Screenshot1",
    "Bookmark1",
    "AddBookMark1",
    "BookmarkViewer1",
    "N52",
    "FileInfo2",
    "N22",
    "NoVisualization1",
    "ShowVisualization1",
    "N2",
    "Cut1",
    "Copy1",
    "Paste1",
    "N11",
    "DeleteSelected3",
    "DeleteSelected2",
    "DeleteAll1",
    "ClearListBeforeSelected1",
    "RemoveDeadItems2",
    "RemoveDuplicates1",
    "FileOperations1",
    "Moveto1",
    "Copyto1",
    "Delete3",
    "Copytoclipboard1",
    "N10",
    "Convert1",
    "ConvertSelected1",
    "N17",
    "Playinexternalplayer1",
    "OpeninanexternalApp2",
    "N15",
    "SendtoNewplaylist1",
    "Newplaylist4",
    "N48",
    "Addto1",
    "AddtoQ1",
    "AddtoFavorites3",
    "Menageplaylistentries1",
    "CopyEntry",
    "ReplaceitemwithFile1",
    "EditplaylistEntry1",
    "RescanTags1",
    "GetCoverArt1",
    "GetLyrics1",
    "Opencontainerfolder1",
    "N16",
    "Proportis1",
    "N21",
    "OpenFiles2",
    "AddFiles2",
    "AddFolder2",
    "Customize1",
    "N9",
    "ToolbarVisible1",
    "PlayFile3",
    "Favorites1",
    "Playlist2",
    "N38",
    "Mute1",
    "TrayVol",
    "N28",
    "Play3",
    "Stop2",
    "Pause2",
    "Previous2",
    "Next2",
    "N13",
    "Show3",
    "Restore1",
    "Exit2",
    "Expand1",
    "N23",
    "Play5",
    "Copy2",
    "AddtoNewplaylist1",
    "NewPlaylist5",
    "AddtoFavorites2",
    "N30",
    "N26",
    "Cut2",
    "Copy3",
    "Paste2",
    "Delete1",
    "Rename1",
    "NewFolder1",
    "N24",
    "N41",
    "FileOperations2",
    "Copytoclipboard2",
    "OpeninanexternalApp3",
    "OpeninanexternalApp1",
    "ManageFolders1",
    "ShowAllFolders1",
    "ShowFilteredFoldersOnly",
    "DShowFilteredFolders",
    "N5",
    "AddtoFilterList1",
    "ChooseFilteredFolders1",
    "SingleClick1",
    "N25",
    "OpenContainingFolder1",
    "Properties1",
    "Nowplaying1",
    "Stopaftercurrent1",
    "FollowsCursor2",
    "N8",
    "AlwaysonTop2",
    "MainMenu1",
    "ShowVolume1",
    "N7",
    "oolBarMode2",
    "Hide2",
    "N6",
    "Exit3",
    "RenamePlaylist2",
    "Delete2",
    "NewPlaylist2",
    "LoadPlaylist3",
    "SavePlaylist2",
    "N18",
    "ShowCurrent1",
    "SortTabs2",
    "MoveLeft1",
    "MoveRight1",
    "ConvertPlaylist1",
    "N27",
    "BlockPlaylist",
    "Excludefromshuffle1",
    "Delete4",
    "Paste3",
    "N12",
    "NewPlaylist3",
    "DeletePlaylist4",
    "LoadPlaylist2",
    "N3",
    "OpenFiles3",
    "AddFiles3",
    "AddFolder4",
    "N33",
    "itle1",
    "ItemIndex1",
    "Artist1",
    "Album1",
    "rack1",
    "Year1",
    "Duration1",
    "Genre1",
    "Bitrate1",
    "FileName1",
    "FilePath1",
    "Extension1",
    "RootMenu1",
    "itleMenu1",
    "SubtitleMenu1",
    "AudioMenu1",
    "AngleMenu1",
    "ChapterMenu1",
    "Resume1",
    "N14",
    "PreviousChapter1",
    "NextChapter1",
    "N47",
    "Checkfornewversion2",
    "N31",
    "AboutKelvoMediaPlayer1",
    "Settings2",
    "N36",
    "AdvancedSearch1",
    "Queue2",
    "imer2",
    "ImageAdjustment2",
    "Openanewplayer",
    "Equalizer2",
    "FileInfo3",
    "Bookmarks2",
    "Snapshot1",
    "IMDbSearch",
    "needlegauge1",
    "AudioConverter2",
    "VideoConverter2",
    "AddtoFavorites4",
    "OrganizeFavorites2",
    "N50",
    "NewPlaylist6",
    "DeletePlaylist2",
    "RenamePlaylist3",
    "N53",
    "LoadPlaylist4",
    "SavePlaylist3",
    "N54",
    "NextPlaylist2",
    "PreviousPlaylist2",
    "N55",
    "Cut4",
    "Copy5",
    "Paste5",
    "DeleteSelected4",
    "ClearAll2",
    "N56",
    "SelectAll2",
    "InvertSelection2",
    "SelectNone2",
    "N57",
    "Sort2",
    "byTitle2",
    "byArtist2",
    "byAlbum2",
    "byTrack1",
    "byYear2",
    "byDuration2",
    "byGenre2",
    "byFileName2",
    "byFilePath1",
    "byExt1",
    "N58",
    "Miscellaneous1",
    "PlaylistEditor2",
    "RemoveDeadItems3",
    "RemoveDuplicates2",
    "Randomize2",
    "RescanTags2",
    "SavePlaylistas2",
    "HTML1",
    "CSV2",
    "ShowFileswithMissingTags1",
    "OnTop1",
    "Allways1",
    "Whileplaying2",
    "Never2",
    "SmallPanel1",
    "Hide3",
    "N59",
    "VideoMode1",
    "Fullscreen3",
    "N19",
    "WindowSize2",
    "MiniSize11",
    "N03X21",
    "N03X22",
    "N03X23",
    "N03X24",
    "N03X25",
    "N03X26",
    "N03X27",
    "Window3",
    "Window4",
    "VideoFrame2",
    "NormalSize2",
    "IncreaseSize2",
    "DecreaseSize2",
    "N69",
    "MoveRight3",
    "MoveLeft2",
    "MoveUp2",
    "MoveDown2",
    "MoveCenter1",
    "AspectRatio1",
    "SourceAspectRatio1",
    "DisplayAspectRatio1",
    "N13343TV1",
    "N1781169HDTV1",
    "N1851WideScreen1",
    "N2351CinemaScope1",
    "N60",
    "Show2",
    "oolbar1",
    "StatusBar1",
    "Border2",
    "Explorer2",
    "Playlist1",
    "Controls1",
    "Layout2",
    "Single2",
    "LDual2",
    "RDual2",
    "Left2",
    "Right2",
    "VDual2",
    "PlaylistViewStyle1",
    "Report1",
    "List1",
    "N61",
    "imeRemaining1",
    "imeElapsed1",
    "Next3",
    "Previous3",
    "Stop3",
    "Play4",
    "Pause3",
    "N62",
    "RepeatTrack3",
    "RepeatAll3",
    "N1",
    "ShuffleTracks1",
    "ShufflePlaylists2",
    "ShuffleAlbums1",
    "ShuffleFolders1",
    "N63",
    "Miscellaneous2",
    "AfterPlayback2",
    "Close2",
    "Hibernate2",
    "Shutdown2",
    "LogOff2",
    "Lock2",
    "urnofftheMonitor1",
    "DoNothing1",
    "DemoMode1",
    "Play5Seconds2",
    "Play5Seconds3",
    "Play5Seconds4",
    "Play5Seconds5",
    "Play1Minute2",
    "Play1Minute3",
    "Play1Minute4",
    "AddSilence2",
    "RepeatAB2",
    "PlaybackFollowsCursor2",
    "Speed2",
    "Increase2",
    "Decrease2",
    "Reset2",
    "Jumpto1",
    "Jumptotrack2",
    "Jump10tracksback2",
    "Jump10tracksfwd2",
    "Startoflist2",
    "Endoflist2",
    "N64",
    "N5secondsBack2",
    "N5secondsFwd2",
    "N65",
    "Volume3",
    "Up1",
    "Down1",
    "Mute2",
    "PlayFile5",
    "OpenFiles1",
    "OpenBD1",
    "FromFolder1",
    "FromFile1",
    "OpenDVD3",
    "FromDrive2",
    "FromFolder3",
    "OpenCD2",
    "N4",
    "OpenURL2",
    "StreamingURL1",
    "N66",
    "AddFiles4",
    "AddFolder3",
    "AddandPlay3",
    "Search2",
    "N67",
    "Subtitles1",
    "LoadSubtitles3",
    "ShowSubtitles2",
    "N68",
    "Exit4",
};

// The menus that hold them, in that order.
const char* const kMenus[] = {
    "PopupMenu1", "PopupMenu3",  "PopupMenu4", "PopupMenu5",  "PopupMenu7", "PopupMenu8",
    "PopupMenu9", "PopupMenu12", "PopupMenu2", "PopupMenu11", "Help",       "Tools",
    "Favorites",  "Playlist",    "View",       "Play",        "File",
};

// Goes depth first: a submenu's own item is added before the items inside it, and separators are
// added too. The name table above is written in this same order, so a change to the walk would put
// every nested menu out of step with it.
void walk(const QMenu* menu, QList<QAction*>& out) {
    for (QAction* a : menu->actions()) {
        out.append(a);
        if (a->menu()) walk(a->menu(), out);
    }
}

// How many slots an item's click reaches (its trigger or its check-mark change).
int clickReceivers(const QAction* item) {
    // QObject::receivers is protected. The using declaration makes it reachable through Peek, yet
    // the pointer taken from it still has the type of a QObject member, so it can be called on an
    // ordinary QAction without a cast.
    struct Peek : QObject {
        using QObject::receivers;
    };
    int (QObject::*receivers)(const char*) const = &Peek::receivers;
    // Both signals are counted because a plain command is usually connected to triggered, while a
    // checkable item may do its work on toggled. A sum of 0 means that a click has no effect.
    return (item->*receivers)(SIGNAL(triggered(bool))) + (item->*receivers)(SIGNAL(toggled(bool)));
}

// The context is declared before the window, so the window is destroyed first and its reference to
// the context stays valid. The window is built but not shown; a test that asks whether something
// is visible calls show() itself.
class MenusTest : public ::testing::Test {
protected:
    kvl::PlayerContext ctx;
    void SetUp() override {
        QDir(dataFolder()).removeRecursively();
        form = std::make_unique<TForm1>(ctx);
        // Keeps the tabs a test makes from being stored at exit and restored by a later window.
        form->AutosavePlaylists = false;
    }
    QMenu* menu(const char* name) const {
        // Gives null when no menu has this name, so callers check the result before they use it.
        return form->findChild<QMenu*>(QString::fromLatin1(name));
    }
    QAction* item(const char* name) const { return form->menuItem(QString::fromLatin1(name)); }
    std::unique_ptr<TForm1> form;
};

TEST_F(MenusTest, EveryItemStandsInItsPlaceAndIsConnected) {
    QList<QAction*> walked;
    // The menus are walked in table order into one list, so an item's place depends on its menu's
    // place in kMenus as well as on its place inside the menu.
    for (const char* name : kMenus) {
        const QMenu* m = menu(name);
        ASSERT_NE(m, nullptr) << name;
        walk(m, walked);
    }
    QStringList names;
    for (QAction* a : walked) names.append(a->objectName());
    QStringList expected;
    for (const char* name : kMenuItems) expected.append(QString::fromLatin1(name));
    // Comparing the complete lists finds a missing, extra, renamed or moved item at once. A new
    // menu item therefore needs its name in kMenuItems at the exact place where the walk meets it.
    // The assertion ends the test on a difference, before the checks of single items.
    ASSERT_EQ(names, expected);
    for (QAction* a : walked) {
        // A separator has a name and a place but neither text nor command. An item that opens a
        // submenu needs a text only, since its click just opens the menu; the remaining items must
        // reach at least one receiver.
        if (a->isSeparator()) continue;
        if (a->menu()) {
            EXPECT_FALSE(a->text().isEmpty()) << a->objectName().toStdString();
            continue;
        }
        EXPECT_FALSE(a->text().isEmpty()) << a->objectName().toStdString();
        EXPECT_GT(clickReceivers(a), 0) << a->objectName().toStdString() << " reaches nothing";
    }
    // The menu bar: nine buttons in order, "Filters" and "Navigate" hidden until they serve.
    QStringList bar;
    // The visible flag belongs to the action, not to a widget on the screen, so it can be read
    // although the window has not been shown.
    for (QAction* a : form->ToolBar3->actions())
        bar.append(a->objectName() + (a->isVisible() ? "" : " (hidden)"));
    EXPECT_EQ(bar, (QStringList{"ToolButton26", "ToolButton27", "ToolButton28", "ToolButton29",
                                "ToolButton30", "ToolButton31", "ToolButton32 (hidden)",
                                "ToolButton2 (hidden)", "ToolButton33"}));
    EXPECT_EQ(item("ShowCurrent1")->text(), QStringLiteral("Show Current"));
    // A shared action group is what lets checking one list style uncheck the other.
    EXPECT_EQ(item("Report1")->actionGroup(), item("List1")->actionGroup());
}

TEST_F(MenusTest, ListStyleItemsSwitchTheView) {
    form->show();
    item("List1")->trigger();
    EXPECT_TRUE(form->playlistView().List1->isChecked());
    EXPECT_FALSE(form->playlistView().Report1->isChecked());
    // ListView1 serves the Report style, so choosing List hides it. isHidden() asks for the view's
    // own state and does not depend on whether its parents are visible.
    EXPECT_TRUE(form->playlistView().ListView1->isHidden());
    item("Report1")->trigger();
    EXPECT_TRUE(form->playlistView().Report1->isChecked());
    EXPECT_FALSE(form->playlistView().ListView1->isHidden());
}

TEST(MenuRules, EnablingFollowsTheState) {
    // Each row gives a state and the flags expected for it, in the order of the fields below. The
    // fourth number of the state is what jumpTo and fullscreen follow: 2 and 1 enable both, 0
    // disables both even when the video flag is set, as in the stopped DVD row. videoInfo follows
    // the video flag alone.
    struct Row {
        const char* state;
        MenuState s;
        // next and previous depend on the neighbours of the current tab. With three tabs and
        // current 1 both are true; with current 2 there is no tab to the right, so next is false.
        // With no tabs the current index is -1 and both are false.
        bool addFiles, jumpTo, save, next, previous, paste, videoInfo, fullscreen;
    } rows[] = {
        // state                 tabs cur video st entries clip
        {"nothing open",
         {0, -1, false, 0, 0, false},
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         false},
        {"audio playing",
         {2, 0, false, 0, 5, false},
         true,
         false,
         true,
         true,
         false,
         false,
         false,
         false},
        {"video playing", {3, 1, true, 2, 5, true}, true, true, true, true, true, true, true, true},
        {"video paused on the last tab",
         {3, 2, true, 1, 5, false},
         true,
         true,
         true,
         false,
         true,
         false,
         true,
         true},
        {"DVD, stopped",
         {1, 0, true, 0, 0, false},
         true,
         false,
         true,
         false,
         false,
         false,
         true,
         false},
        {"empty playlist",
         {1, 0, false, 0, 0, false},
         true,
         false,
         true,
         false,
         false,
         false,
         false,
         false},
        // A blocked playlist refuses changes in its commands; its menus open as any other's.
        {"blocked playlist",
         {2, 1, false, 0, 3, true},
         true,
         false,
         true,
         false,
         true,
         true,
         false,
         false},
    };
    // menuEnabling is a function of the state alone, so the rows need no window. Several results
    // share one expectation: adding a folder and the two empty-area commands need a tab just as
    // adding files does, and renaming follows the same rule as saving.
    for (const Row& r : rows) {
        const MenuEnabling e = menuEnabling(r.s);
        EXPECT_EQ(e.addFiles, r.addFiles) << r.state;
        EXPECT_EQ(e.addFolder, r.addFiles) << r.state;
        EXPECT_EQ(e.emptyAreaAddFiles, r.addFiles) << r.state;
        EXPECT_EQ(e.emptyAreaDeletePlaylist, r.addFiles) << r.state;
        EXPECT_EQ(e.jumpTo, r.jumpTo) << r.state;
        EXPECT_EQ(e.savePlaylist, r.save) << r.state;
        EXPECT_EQ(e.renamePlaylist, r.save) << r.state;
        EXPECT_EQ(e.nextPlaylist, r.next) << r.state;
        EXPECT_EQ(e.previousPlaylist, r.previous) << r.state;
        EXPECT_EQ(e.paste, r.paste) << r.state;
        EXPECT_EQ(e.videoFileInfo, r.videoInfo) << r.state;
        EXPECT_EQ(e.videoFullscreen, r.fullscreen) << r.state;
    }
}

// The items follow the tabs and the track clipboard as they change, whatever changes them; no menu
// has to open first.
TEST_F(MenusTest, ItemsFollowThePlayersStateWithoutAMenuOpening) {
    // A fresh window has no tabs, an empty track clipboard and nothing playing, so the commands
    // that need one of these start out disabled.
    EXPECT_FALSE(form->AddFiles4->isEnabled());
    EXPECT_FALSE(form->AddFolder3->isEnabled());
    EXPECT_FALSE(form->playlistView().SavePlaylist3->isEnabled());
    EXPECT_FALSE(form->NextPlaylist2->isEnabled());
    EXPECT_FALSE(form->DeletePlaylist4->isEnabled());
    EXPECT_FALSE(form->Paste3->isEnabled());
    EXPECT_FALSE(form->video().Fullscreen1->isEnabled());
    EXPECT_FALSE(form->FileInfo2->isEnabled());

    form->playlistView().NewPlaylist6Click();
    form->playlistView().NewPlaylist6Click();
    // Creating a playlist makes it current, so the second of the two is current until this line
    // selects the first. From tab 0 of two there is a next playlist and no previous one.
    form->TabControl1->setCurrentIndex(0);
    EXPECT_TRUE(form->AddFiles4->isEnabled());
    EXPECT_TRUE(form->DeletePlaylist4->isEnabled());
    EXPECT_TRUE(form->NextPlaylist2->isEnabled());
    EXPECT_FALSE(form->PreviousPlaylist2->isEnabled());
    EXPECT_FALSE(form->menus().Jumpto1->isEnabled());  // nothing open
    // "Next Playlist" has a caller now: it moves to the next tab.
    form->NextPlaylist2->trigger();
    EXPECT_EQ(form->currentTab(), 1);
    // Tab 1 is the last of the two, so the pair of items swaps its state when the tab changes.
    EXPECT_FALSE(form->NextPlaylist2->isEnabled());
    EXPECT_TRUE(form->PreviousPlaylist2->isEnabled());
    form->PreviousPlaylist2->trigger();
    EXPECT_EQ(form->currentTab(), 0);
    // The tabs change in the core, as the tab bar's drag or a second instance changes them.
    form->playlistTabs().reorder({1, 0});
    // The current playlist stays the same one and its index follows it from 0 to 1. It is now the
    // last tab, so there is no next playlist although no other tab was chosen.
    EXPECT_EQ(form->currentTab(), 1);
    EXPECT_FALSE(form->NextPlaylist2->isEnabled());
    form->playlistTabs().remove(1);
    // With one tab left there is no neighbour on either side; after the next removal there is no
    // tab at all, and saving and adding files are switched off too.
    EXPECT_FALSE(form->PreviousPlaylist2->isEnabled());
    form->playlistTabs().remove(0);
    EXPECT_FALSE(form->playlistView().SavePlaylist3->isEnabled());
    EXPECT_FALSE(form->AddFiles3->isEnabled());

    // Copy fills the track clipboard: both "Paste" items follow it.
    PlaylistEntry entry;
    entry.Path = QStringLiteral("/music/a.mp3");
    // The new playlist becomes the current one, so the list view shows the appended entry and
    // selectAll() has a row to select for the copy.
    form->playlistView().createPlaylist(QStringLiteral("One"))->append(entry);
    form->playlistView().ListView1->selectAll();
    form->playlistView().Copy1Click();
    EXPECT_TRUE(form->Paste1->isEnabled());
    EXPECT_TRUE(form->Paste3->isEnabled());
    // The playlist that was copied from goes first, so the cut below finds no current playlist.
    form->playlistTabs().remove(0);
    form->playlistView().Cut1Click();  // nothing to cut from: the clipboard empties
    EXPECT_FALSE(form->Paste1->isEnabled());
    EXPECT_FALSE(form->Paste3->isEnabled());
}

TEST(MenuRules, ControlPanelArithmeticAndSmallestWindow) {
    // Three parts keep a fixed distance to the width: the seek bar is 87 narrower, the time label
    // starts 62 and the picture 14 before the right edge. For 800 that gives 713, 738 and 786. The
    // indent is half the width less 126, rounded down: 800 gives 400 - 126 = 274, and 1001 gives
    // 500 - 126 = 374.
    struct {
        int width;
        ControlPanelLayout l;
    } layouts[] = {
        {550, {149, 463, 488, 536}},
        {800, {274, 713, 738, 786}},
        {1001, {374, 914, 939, 987}},
    };
    for (const auto& c : layouts) {
        const ControlPanelLayout l = controlPanelLayout(c.width);
        EXPECT_EQ(l.toolbarIndent, c.l.toolbarIndent) << c.width;
        EXPECT_EQ(l.seekBarWidth, c.l.seekBarWidth) << c.width;
        EXPECT_EQ(l.timeLabelLeft, c.l.timeLabelLeft) << c.width;
        EXPECT_EQ(l.pictureLeft, c.l.pictureLeft) << c.width;
    }
    // With a border, 550 by 98 is the smallest size and is itself allowed; one pixel less in
    // either direction is refused. Without a border both limits fall away, so 549 by 97 and even
    // 100 by 20 pass.
    struct {
        int w, h;
        bool bordered, allowed;
    } sizes[] = {
        {550, 98, true, true},  {549, 400, true, false}, {800, 97, true, false},
        {549, 97, false, true}, {100, 20, false, true},  {1200, 900, true, true},
    };
    for (const auto& c : sizes)
        EXPECT_EQ(canResize(c.w, c.h, c.bordered), c.allowed) << c.w << "x" << c.h << c.bordered;
}

TEST_F(MenusTest, TheWindowKeepsItsSmallestSizeWhileItHasABorder) {
    EXPECT_EQ(form->minimumSize(), QSize(550, 98));
    // One pixel below the smallest width is refused even though the height is ample.
    EXPECT_FALSE(form->menus().FormCanResize(549, 300));
    form->video().Border2->trigger();  // off: no border
    // A minimum of 0 by 0 is Qt's way of having none. It has to be lifted along with the border,
    // or Qt would hold the window at 550 by 98 whatever FormCanResize answers.
    EXPECT_EQ(form->minimumSize(), QSize(0, 0));
    EXPECT_TRUE(form->menus().FormCanResize(549, 50));
    form->video().Border2->trigger();
    EXPECT_EQ(form->minimumSize(), QSize(550, 98));
    // The control panel places its parts for its width.
    form->resize(800, 500);
    // The window is not shown, so Qt delivers no resize event yet. The panel gets its width by
    // hand and its handler is called directly; the three positions below are those of the 800 row
    // of the arithmetic test.
    form->Panel4->resize(800, form->Panel4->height());
    form->menus().Panel4Resize();
    EXPECT_EQ(form->seek().Panel5->width(), 713);
    EXPECT_EQ(form->seek().Label1->x(), 738);
    EXPECT_EQ(form->seek().Image2->x(), 786);
}

// Each forwarder shows the same window as the item it stands for, and the remote command or key
// row of that item.
TEST_F(MenusTest, ForwardersReachTheSameWindowsAsTheirItems) {
    // Reports a missing name and returns null instead of stopping, so the window loop below can go
    // on with the remaining items.
    auto byName = [this](const char* name) -> QAction* {
        QAction* a = form->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    };
    TForm2 about(ctx);
    TForm4 adjust(ctx);
    TForm10 favorites(ctx);
    TForm11* eq = new TForm11(ctx);
    TForm12 timer(ctx);
    TForm19 search(ctx);
    TForm21 queue(ctx);
    TForm25 editor(ctx);
    TForm35 bookmarks(ctx);
    TForm40 customize(ctx);
    // The commands find their windows through these global pointers, so they are set to the test's
    // own windows before any item is triggered.
    Form2 = &about;
    Form4 = &adjust;
    Form10 = &favorites;
    Form11 = eq;
    Form12 = &timer;
    Form19 = &search;
    Form21 = &queue;
    Form25 = &editor;
    Form35 = &bookmarks;
    Form40 = &customize;
    // The first name in a row is mostly a toolbar button and the others are menu items; whichever
    // is used, the same window must appear.
    const struct {
        QWidget* window;
        std::vector<const char*> items;
    } rows[] = {
        {eq, {"ToolButton16", "Equalizer2", "Equalizer1"}},
        {&timer, {"ToolButton17", "imer2"}},
        {&search, {"ToolButton11", "AdvancedSearch1"}},
        {&queue, {"ToolButton13", "Queue2"}},
        {&bookmarks, {"ToolButton19", "Bookmarks2", "BookmarkViewer1"}},
        {&favorites, {"ToolButton22", "OrganizeFavorites2"}},
        {&adjust, {"ToolButton36", "ImageAdjustment2"}},
        {&editor, {"ToolButton25", "PlaylistEditor2"}},
        {&customize, {"Customize1"}},
        {&about, {"AboutKelvoMediaPlayer1"}},
    };
    for (const auto& r : rows) {
        for (const char* name : r.items) {
            // Hiding the window before each trigger makes the check speak for this item alone;
            // otherwise a window left open by the item before would let a dead one pass.
            r.window->hide();
            if (QAction* a = byName(name)) a->trigger();
            EXPECT_TRUE(r.window->isVisible()) << name;
        }
    }
    // The tab commands and their forwarders act on the same tabs.
    const std::vector<const char*> newPlaylist = {"ToolButton7", "NewPlaylist2", "NewPlaylist3",
                                                  "NewPlaylist6"};
    // Each of the four commands adds one tab to a window that starts with none, so after index i
    // there are i + 1 tabs.
    for (size_t i = 0; i < newPlaylist.size(); ++i) {
        byName(newPlaylist[i])->trigger();
        EXPECT_EQ(form->TabControl1->count(), static_cast<int>(i) + 1) << newPlaylist[i];
    }
    for (const char* name : {"ToolButton8", "Delete2", "DeletePlaylist4", "DeletePlaylist2"}) {
        // The four tabs made above are used up here, one for each delete command, so both lists
        // need the same length.
        const int before = form->TabControl1->count();
        byName(name)->trigger();
        EXPECT_EQ(form->TabControl1->count(), before - 1) << name;
    }
    // The windows are locals and end with this function, while the main window lives on in the
    // fixture. Clearing the pointers first keeps it from reaching a window that no longer exists.
    Form2 = nullptr;
    Form4 = nullptr;
    Form10 = nullptr;
    Form11 = nullptr;
    // This window is on the heap, so it has to be deleted by hand, after its global pointer has
    // been cleared.
    delete eq;
    Form12 = nullptr;
    Form19 = nullptr;
    Form21 = nullptr;
    Form25 = nullptr;
    Form35 = nullptr;
    Form40 = nullptr;
}

TEST_F(MenusTest, BarTogglesShowAndHideTheirBars) {
    // isVisible() is false for any child of a window that is not shown, so without this line the
    // checks for a visible bar would fail.
    form->show();
    form->oolbar1->trigger();
    EXPECT_FALSE(form->ToolBar2->isVisible());
    // The second item undoes what the first one did and moves the first one's check mark, so both
    // work on one state instead of keeping their own.
    form->menuItem(QStringLiteral("ToolbarVisible1"))->trigger();
    EXPECT_TRUE(form->ToolBar2->isVisible());
    EXPECT_TRUE(form->oolbar1->isChecked());
    form->MainMenu1->trigger();
    EXPECT_FALSE(form->ToolBar3->isVisible());
    form->MainMenu1->trigger();
    EXPECT_TRUE(form->ToolBar3->isVisible());
    form->StatusBar1->trigger();
    EXPECT_FALSE(form->status().StatusBar->isVisible());
    // "Always on Top" of the bar menu goes through View's "On Top" items.
    form->AlwaysonTop2->trigger();
    // Switching it on selects "Allways1" and switching it off selects "Never2", not
    // "Whileplaying2". The item's own check mark has to agree with that choice.
    EXPECT_TRUE(form->video().Allways1->isChecked());
    EXPECT_TRUE(form->AlwaysonTop2->isChecked());
    form->AlwaysonTop2->trigger();
    EXPECT_TRUE(form->video().Never2->isChecked());
    EXPECT_FALSE(form->AlwaysonTop2->isChecked());
}

TEST(AboutBox, LinksOpenThroughTheDesktop) {
    kvl::PlayerContext ctx;
    UrlRecorder recorder;
    // The recorder takes over each scheme the three links may use, so the clicks below start no
    // browser or mail program.
    for (const char* scheme : {"file", "mailto", "https", "http"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    TForm2 about(ctx);
    EXPECT_EQ(about.size(), QSize(470, 192));
    EXPECT_EQ(about.Label4->text(), QStringLiteral("License"));
    // The order of the clicks matters: web address, mail address, then license, as in the list
    // compared below.
    about.Label3Click();
    about.Label1Click();
    about.Label4Click();
    // The handlers apply to the whole process and refer to the local recorder, so they are removed
    // as soon as the clicks are done.
    for (const char* scheme : {"file", "mailto", "https", "http"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    const QString license = executableFolder() + QStringLiteral("/license.txt");
    EXPECT_EQ(recorder.urls, (QList<QUrl>{QUrl(build::webAddress()),
                                          QUrl(QStringLiteral("mailto:") + build::mailAddress()),
                                          QUrl::fromLocalFile(license)}));
    EXPECT_TRUE(QFile::exists(license)) << "license.txt ships beside the programs";
    // value(2) gives an empty address when fewer than three were recorded, so a lost click fails
    // this check and does not read past the end of the list.
    EXPECT_TRUE(recorder.urls.value(2).isLocalFile());
    // A folder with a blank stays one path.
    EXPECT_EQ(QUrl::fromLocalFile(QStringLiteral("/opt/my player/license.txt")).toLocalFile(),
              QStringLiteral("/opt/my player/license.txt"));
    // The hover colours: blue under the mouse, the highlight colour outside.
    about.linkHovered(about.Label3, true);
    EXPECT_EQ(about.Label3->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    about.linkHovered(about.Label3, false);
    EXPECT_EQ(about.Label3->palette().color(QPalette::WindowText),
              about.palette().color(QPalette::Highlight));
}

}  // namespace

namespace {

// The file dialog answers with these files; a cancel when empty.
struct ChosenFiles {
    // The handler keeps its own copies of the list and the callback, so both may be temporaries at
    // the call.
    explicit ChosenFiles(QStringList files, std::function<void()> whileOpen = {}) {
        setFileDialogHandler([files, whileOpen](FileDialog& d) {
            if (files.isEmpty()) return false;
            d.Files = files;
            d.FileName = files.first();
            // Runs after the choice has been filled in but before the dialog returns, which lets a
            // test queue something that happens while the command is still working on the files.
            if (whileOpen) whileOpen();
            return true;
        });
    }
    // Leaves no handler at all instead of putting back an earlier one, so two of these must not
    // overlap: the end of the inner one would disarm the outer one.
    ~ChosenFiles() { setFileDialogHandler(nullptr); }
};

TEST_F(AudioPathTest, OpenFilesFillsThePlaylistItMadeWhateverTabTheUserPicks) {
    const QString a = file(QStringLiteral("a.wav")), b = file(QStringLiteral("b.wav"));
    ASSERT_TRUE(kvltest::makeTone(a, 1.0, 440));
    ASSERT_TRUE(kvltest::makeTone(b, 1.0, 660));
    form->playlistView().createPlaylist(QStringLiteral("Mine"));
    // While the files are added the user clicks the first tab.
    ChosenFiles chosen({a, b}, [this] {
        // A zero timer fires when events are next processed, so the tab switch comes after the
        // dialog has returned. Using the window as context drops the call if the window is gone by
        // then.
        QTimer::singleShot(0, form.get(), [this] { form->TabControl1->setCurrentIndex(0); });
    });
    form->menus().files().OpenFiles1Click();
    // The command makes a second playlist and must keep adding to that one. If it added to
    // whichever tab is current, files could land in "Mine" once the timer has switched to tab 0,
    // which is why that playlist is checked to be empty.
    ASSERT_EQ(form->TabControl1->count(), 2);
    EXPECT_EQ(form->playlistTabs().playlist(0)->count(), 0);
    const Playlist* made = form->playlistTabs().playlist(1);
    ASSERT_EQ(made->count(), 2);
    EXPECT_EQ(made->at(0).path(), a);
    EXPECT_EQ(made->at(1).path(), b);
    EXPECT_EQ(transport().currentFile(), a);  // the first of the chosen files plays
}

TEST_F(AudioPathTest, AddAndPlayStartsTheFirstAddedFileAndNothingWhenAllAreRefused) {
    const QString a = file(QStringLiteral("a.wav")), b = file(QStringLiteral("b.wav"));
    ASSERT_TRUE(kvltest::makeTone(a, 1.0, 440));
    ASSERT_TRUE(kvltest::makeTone(b, 1.0, 660));
    {
        // No tab: nothing is asked, nothing made.
        ChosenFiles chosen({a});
        form->menus().files().AddandPlay3Click();
        // Unlike opening files, adding needs a playlist to add to, so the count stays at 0.
        EXPECT_EQ(form->TabControl1->count(), 0);
    }
    playlistOf({a});
    {
        // This file is never created, so it is refused: the playlist keeps its one entry, and that
        // entry must not start playing in its place.
        ChosenFiles chosen({file(QStringLiteral("missing.wav"))});
        form->menus().files().AddandPlay3Click();
        EXPECT_EQ(form->currentPlaylist()->count(), 1);
        EXPECT_FALSE(transport().isOpen());
    }
    ChosenFiles chosen({b});
    form->menus().files().AddandPlay3Click();
    ASSERT_EQ(form->currentPlaylist()->count(), 2);
    // The added file lands in row 1, behind the one already there. Selection and playback both go
    // to that row, not to the first of the playlist.
    EXPECT_EQ(form->playlistView().selectedRows(), QList<int>{1});
    EXPECT_EQ(transport().currentFile(), b);
}

TEST_F(AudioPathTest, AFavoriteKeepsItsPathWhateverHappensToTheMenu) {
    const QString a = file(QStringLiteral("a.wav")), b = file(QStringLiteral("b.wav"));
    ASSERT_TRUE(kvltest::makeTone(a, 1.0, 440));
    ASSERT_TRUE(kvltest::makeTone(b, 1.0, 660));
    Playlist* p = form->playlistView().createPlaylist(QStringLiteral("P"));
    // The second entry has no title on purpose, so its menu text has to come from the file name.
    for (const auto& [path, title] :
         {std::pair{a, QStringLiteral("First")}, std::pair{b, QString()}}) {
        PlaylistEntry e;
        e.Path = path;
        e.Title = title;
        e.FileName = QFileInfo(path).fileName();
        p->append(e);
    }
    // The menu follows the organizer's list of favorites.
    Form10 = new TForm10(ctx);
    // The organizer was created after the main window, so this call is needed to connect the two
    // before a favorite is added.
    kvl::connectAutoForms(ctx);
    form->playlistView().ListView1->selectAll();
    form->menus().library().AddtoFavorites4Click();
    // The first three entries of the menu are fixed; the favorites begin behind them.
    QList<QAction*> items = form->Favorites->actions().mid(3);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("First"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("b.wav"));  // no title: the file name
    // The first favorite goes; the second still plays its own file.
    form->Favorites->removeAction(items[0]);
    items[1]->trigger();
    EXPECT_EQ(transport().currentFile(), b);
    // The organizer does not belong to the fixture, so the test deletes it and clears the global
    // pointer while the main window still exists.
    delete Form10;
    Form10 = nullptr;
}

}  // namespace

#include "MenusTest.moc"
