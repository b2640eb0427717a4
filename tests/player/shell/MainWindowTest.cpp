/*
 * Builds the main window against a data folder that is emptied before each test, then compares
 * what its widgets, options.ini and the autosave store hold. The ini tests follow one path:
 * construct TForm1, with or without a seeded file, show and close it, let it go out of scope, and
 * read the file again. Restart tests build a second window on a fresh PlayerContext, so what it
 * shows has come through the disk. Dialog and message box handlers outlive a window, so a test
 * that installs one takes it out before its own locals end.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <cstdlib>
#include <memory>

#include "TestSupport.h"
#include "platform/core/Paths.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/ini/IniFile.h"
#include "player/core/AutosaveStore.h"
#include "player/core/OpenFileTypes.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/SettingsConversions.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/shell/FileCommands.h"
#include "player/shell/IconLists.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/Startup.h"
#include "player/shell/StatusArea.h"
#include "player/shell/VideoArea.h"

namespace {

// The context is a member of the fixture and the windows built on it are locals of the test
// bodies, so a window is destroyed while its context still exists.
class MainWindowTest : public ::testing::Test {
protected:
    kvl::PlayerContext ctx;
    // Removing the whole folder takes away the options.ini and autosave store left by the test
    // before. It is made again at once because tests write seed files into it before a window
    // exists.
    void SetUp() override {
        QDir(kvl::dataFolder()).removeRecursively();
        QDir().mkpath(kvl::dataFolder());
    }
    static QString options() { return kvl::dataFile(QStringLiteral("options.ini")); }
};

TEST_F(MainWindowTest, FirstExitWritesItsKeysInOrder) {
    {
        // Both close() and the destructor have run before the file is read, so the checks see what
        // a complete exit leaves behind.
        TForm1 form(ctx);
        form.show();
        form.close();
    }
    const kvl::IniFile ini(options());
    EXPECT_EQ(ini.readSections(),
              (QStringList{"Video", "Toolbar", "Positions", "Options", "Columns", "View"}));
    EXPECT_EQ(ini.readSection("Positions"),
              (QStringList{"Top", "Left", "Width", "Height", "Volume", "P1", "P2"}));
    EXPECT_EQ(ini.readSection("Options"),
              (QStringList{"Mute", "ShowSubtitles", "RepeatTrack", "RepeatAll", "Random",
                           "ShufflePlaylists", "SingleClick"}));
    const QStringList columns = ini.readSection("Columns");
    // Twelve column widths come first, then thirteen positions, then twelve check marks: 37 keys.
    // There is one more position because PIndex, at index 12, has no width or check mark here.
    ASSERT_EQ(columns.size(), 12 + 13 + 12);
    EXPECT_EQ(columns.first(), QStringLiteral("Title"));
    EXPECT_EQ(columns[12], QStringLiteral("PIndex"));
    EXPECT_EQ(columns.last(), QStringLiteral("ExH"));
    EXPECT_EQ(ini.readSection("View"),
              (QStringList{"FullSize", "PanelH", "PanelW", "Lay", "StatusBar", "Volume", "Menu"}));
    EXPECT_EQ(ini.readString("Toolbar", "Bar"), QStringLiteral("1"));
    // PIndex holds position 0, so the ordinary columns start at 1. That is why an ExtIndex of 1 in
    // the next test means the front.
    EXPECT_EQ(ini.readString("Columns", "PIndex"), QStringLiteral("0"));
    EXPECT_EQ(ini.readString("Columns", "TitleIndex"), QStringLiteral("1"));
    EXPECT_EQ(ini.readString("View", "FullSize"),
              QStringLiteral("1"));  // the first show runs Video Mode
    EXPECT_FALSE(ini.sectionExists("PlaybackPos"));
}

TEST_F(MainWindowTest, StoredKeysAreAppliedAndWrittenBackUnchanged) {
    kvl::IniFile seed(options());
    seed.writeInteger("Positions", "Top", 40);
    seed.writeInteger("Positions", "Left", 50);
    seed.writeInteger("Positions", "Width", 800);
    seed.writeInteger("Positions", "Height", 500);
    seed.writeBool("Options", "RepeatAll", true);
    seed.writeBool("Options", "SingleClick", true);
    seed.writeBool("Columns", "ArH", false);  // unchecked, yet its width shows it
    seed.writeInteger("Columns", "Artist", 120);
    seed.writeInteger("Columns", "Album", 0);  // hidden column: width 0
    seed.writeInteger("Columns", "Year", 77);
    seed.writeInteger("Columns", "ExtIndex", 1);  // "Ext" moves to the front
    seed.writeBool("View", "FullSize", false);
    seed.writeInteger("View", "Lay", 2);
    seed.writeBool("View", "Menu", false);
    // The window reads the file when it is constructed, so the seed has to be on disk by then.
    // Without it the checks below would only compare defaults.
    ASSERT_TRUE(seed.flush());
    {
        TForm1 form(ctx);
        EXPECT_TRUE(form.RepeatAll3->isChecked());
        EXPECT_FALSE(form.RepeatTrack3->isChecked());
        EXPECT_TRUE(form.SingleClick1->isChecked());
        EXPECT_FALSE(form.playlistView().ColumnItems[2]->isChecked());
        EXPECT_FALSE(form.MainMenu1->isChecked());
        form.show();
        // Ext moves from 12 to 1 and pushes the others one place right: Title goes from 1 to 2, so
        // the widths of Artist, Album and Year are found at sections 3, 4 and 6.
        EXPECT_EQ(form.playlistView().ColumnIndexByTag(12), 1);
        EXPECT_EQ(form.playlistView().ColumnIndexByTag(1), 2);
        EXPECT_EQ(form.playlistView().ListView1->header()->sectionSize(6), 77);
        EXPECT_FALSE(form.playlistView().ListView1->header()->isSectionHidden(3));
        EXPECT_EQ(form.playlistView().ListView1->header()->sectionSize(3), 120);
        EXPECT_TRUE(form.playlistView().ListView1->header()->isSectionHidden(4));
        EXPECT_EQ(form.video().chosenLayout, 2);
        form.close();
    }
    const kvl::IniFile ini(options());
    // Each fallback value differs from the expected one, so a key that was not written fails the
    // check instead of passing by its default.
    EXPECT_EQ(ini.readInteger("Positions", "Width", 0), 800);
    EXPECT_EQ(ini.readInteger("Positions", "Height", 0), 500);
    EXPECT_EQ(ini.readInteger("Options", "RepeatAll", 0), 1);
    EXPECT_EQ(ini.readInteger("Columns", "ArH", 1), 0);
    EXPECT_EQ(ini.readInteger("Columns", "Artist", 0), 120);
    EXPECT_EQ(ini.readInteger("Columns", "Album", 1), 0);
    EXPECT_EQ(ini.readInteger("Columns", "Year", 0), 77);
    EXPECT_EQ(ini.readInteger("Columns", "ExtIndex", 0), 1);
    // TitleIndex was not seeded; 2 is the place Title got when Ext moved in front of it.
    EXPECT_EQ(ini.readInteger("Columns", "TitleIndex", 0), 2);
    EXPECT_EQ(ini.readInteger("View", "Lay", 0), 2);
    EXPECT_EQ(ini.readInteger("View", "Menu", 1), 0);
    // A full set of stored positions comes back as it was.
    kvl::PlayerContext nextStart;
    TForm1 again(nextStart);
    again.show();
    EXPECT_EQ(again.playlistView().ColumnIndexByTag(12), 1);
    EXPECT_EQ(again.playlistView().ColumnIndexByTag(1), 2);
    // Tag 11 ends at 12, the place Ext left. The file now gives the positions written at exit, not
    // just that of Ext, and applying them must not shift the columns a second time.
    EXPECT_EQ(again.playlistView().ColumnIndexByTag(11), 12);
}

// A damaged or hand-edited file: every size and position is held to what a desktop can show, so
// neither the start nor the layout's arithmetic overflows, and the exit writes sane values back.
TEST_F(MainWindowTest, SizesAndPositionsFromTheFileAreHeldInRange) {
    // Apart from Height, the seeds lie at or next to the ends of a 32-bit int, where adding a
    // width to a left edge would overflow.
    kvl::IniFile seed(options());
    seed.writeString("Positions", "Top", "2147483647");
    seed.writeString("Positions", "Left", "-2147483648");
    seed.writeInteger("Positions", "Width", -2147483647);
    seed.writeInteger("Positions", "Height", -5);
    seed.writeString("Positions", "P1", "2147483647");
    seed.writeString("Positions", "P2", "2147483647");
    seed.writeString("Columns", "Title", "2147483647");
    seed.writeString("View", "PanelH", "-2147483648");
    seed.writeString("View", "PanelW", "2147483647");
    ASSERT_TRUE(seed.flush());
    {
        TForm1 form(ctx);
        form.show();
        EXPECT_TRUE(form.video().VideoMode1->isChecked());
        form.video().VideoMode1Click();  // leaving Video Mode restores the stored panel sizes
        form.video().VideoMode1Click();
        const QRect g = form.geometry();
        // The negative width and height must still give a window of at least 200 by 150. Left was
        // seeded with the lowest int, so it is held between -16384 and 0.
        EXPECT_GE(g.width(), 200);
        EXPECT_GE(g.height(), 150);
        EXPECT_LE(g.left(), 0);
        EXPECT_GE(g.left(), -16384);
        EXPECT_LE(g.top(), 16384);
        form.close();
    }
    const kvl::IniFile ini(options());
    for (const char* key : {"Top", "Left", "Width", "Height", "P1", "P2"}) {
        const int value = ini.readInteger("Positions", key, 0);
        EXPECT_LE(std::abs(value), 16384) << key;
    }
    EXPECT_LE(ini.readInteger("Columns", "Title", 0), 16384);
    EXPECT_LE(std::abs(ini.readInteger("View", "PanelH", 0)), 16384);
    EXPECT_LE(std::abs(ini.readInteger("View", "PanelW", 0)), 16384);
}

// Every button of the control toolbar shows its image of the control images, the volume buttons
// among them, and as an image alone, not as a text among the images.
TEST_F(MainWindowTest, ControlButtonsShowTheirImages) {
    TForm1 form(ctx);
    form.show();
    for (const kvl::ButtonImage& b : kvl::kControlButtonImages) {
        const auto* button = form.findChild<QAction*>(QString::fromLatin1(b.button));
        ASSERT_NE(button, nullptr) << b.button;
        // Equal cache keys mean that both icons share the same data, so this tells one image of
        // the list from another without comparing pixels.
        EXPECT_EQ(button->icon().cacheKey(), form.ImageList1.value(b.image).cacheKey()) << b.button;
        const QToolButton* shown = nullptr;
        // An action is associated with the toolbar as well as with the button the toolbar made for
        // it; the cast picks out the button, whose style decides between image and text.
        for (QObject* o : button->associatedObjects()) {
            if (auto* tool = qobject_cast<QToolButton*>(o)) shown = tool;
        }
        ASSERT_NE(shown, nullptr) << b.button;
        EXPECT_EQ(shown->toolButtonStyle(), Qt::ToolButtonIconOnly) << b.button;
    }
}

// The open-files dialog offers the mask lists the settings window last confirmed.
TEST_F(MainWindowTest, TheOpenDialogOffersTheConfirmedMaskLists) {
    const kvl::OpenFileTypes before = ctx.openFileTypes();
    ctx.openFileTypes().setVideoMasks(QStringLiteral("*.webm"));
    ctx.openFileTypes().setAudioMasks(QStringLiteral("*.opus"));
    QString offered;
    // Returning false answers the dialog as a cancel, so the filter is recorded and no file is
    // opened.
    kvl::setFileDialogHandler([&offered](kvl::FileDialog& d) {
        offered = d.Filter;
        return false;
    });
    {
        TForm1 form(ctx);
        form.menus().files().OpenFiles1Click();
    }
    // The handler holds a reference to the local string, so it must be gone before the test
    // returns.
    kvl::setFileDialogHandler(nullptr);
    ctx.openFileTypes() = before;
    // The combined entry joins the video masks before the audio masks, while the separate entries
    // list audio first.
    EXPECT_EQ(offered, QStringLiteral("All Supported Types|*.webm;*.opus|Audio files|*.opus|"
                                      "Video files|*.webm|All files|*"));
}

TEST_F(MainWindowTest, PlaylistsSurviveARestart) {
    {
        TForm1 form(ctx);
        form.playlistView().createPlaylist("First");
        form.playlistView().AppendTrack("One", "A", "B", "1", "2000", 75, "Pop", 192, "one.mp3",
                                        "/m/one.mp3", "mp3");
        form.playlistView().AppendTrack("Two", "A", "B", "2", "2000", 0, "Pop", 0, "two.mp3",
                                        "/m/two.mp3", "mp3");
        form.playlistView().createPlaylist("Empty");
        form.playlistView().createPlaylist("Third");
        form.playlistView().AppendTrack("Three", "", "", "", "", 5, "", 0, "3.wav", "/m/3.wav",
                                        "wav");
        EXPECT_EQ(form.playlistView().ListModel->rowCount(), 1);
    }
    kvl::PlayerContext nextStart;
    TForm1 again(nextStart);
    // Three playlists were made and two come back: the one without entries is not restored.
    // "Third" therefore moves from tab 2 to tab 1, and the selection has to move with it.
    ASSERT_EQ(again.Playlists.size(), 2u);
    EXPECT_EQ(again.TabControl1->tabText(1), QStringLiteral("Third"));
    EXPECT_EQ(again.currentTab(), 1);  // the selected tab, counted as restored
    const kvl::Playlist& first = *again.Playlists[0];
    ASSERT_EQ(first.count(), 2);
    EXPECT_EQ(first.at(1).number(), QStringLiteral("2"));
    // 75 seconds read as 1 minute and 15 seconds; below, a bitrate of 0 is shown as a dash instead
    // of "0 kbps".
    EXPECT_EQ(first.at(0).duration(), QStringLiteral("01:15"));
    EXPECT_EQ(first.at(0).bitrate(), QStringLiteral("192 kbps"));
    EXPECT_EQ(first.at(1).bitrate(), QStringLiteral("-"));
    EXPECT_EQ(first.currentIndex(), -1);
    EXPECT_EQ(again.playlistView().ListModel->rowCount(), 1);
}

// A full disk at exit: the playlists of the previous exit stay, and the user is told by a message
// box naming the store, as for the settings file.
TEST_F(MainWindowTest, AnAutosaveThatCannotBeWrittenIsShownInAMessageBox) {
    {
        TForm1 form(ctx);
        form.playlistView().createPlaylist("Kept");
        form.playlistView().AppendTrack("One", "", "", "", "", 1, "", 0, "one.mp3", "/m/one.mp3",
                                        "mp3");
    }
    QStringList boxes;
    const kvl::MessageBoxHandler previous =
        kvl::setMessageBoxHandler([&boxes](const kvl::MessageBoxCall& call) {
            boxes.append(call.text);
            return kvl::IDOK;
        });
    kvl::PlayerContext nextStart;
    // The window is on the heap so that its destruction, which writes the store, can be placed
    // inside the file size limit.
    auto form = std::make_unique<TForm1>(nextStart);
    form->playlistView().AppendTrack("Two", "", "", "", "", 1, "", 0, "two.mp3", "/m/two.mp3",
                                     "mp3");
    kvltest::withFileSizeLimit(16, [&form] { form.reset(); });
    // The old handler returns only after the window is gone, because the message box comes up
    // during its destruction.
    kvl::setMessageBoxHandler(previous);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Cannot write ") + kvl::autosaveFolder()});
    const kvl::AutosaveContents store = kvl::loadAutosaveStore(kvl::autosaveFolder());
    ASSERT_EQ(store.playlists.size(), 1u);
    // In memory "Kept" had two entries by then; one on disk shows that the failed write left the
    // earlier store in place.
    EXPECT_EQ(store.playlists[0].playlist->count(), 1);
}

TEST_F(MainWindowTest, NumberIsTheCountBeforeTheAppendPlusOne) {
    TForm1 form(ctx);
    form.playlistView().createPlaylist("P");
    for (const char* t : {"a", "b", "c"})
        form.playlistView().AppendTrack(t, "", "", "", "", 0, "", 0, "", "", "");
    // Two entries remain after the removal, so "d" gets 2 + 1 = 3, although "c" already has that
    // number. Numbers are not reassigned when an entry goes.
    form.currentPlaylist()->removeAt(0);
    form.playlistView().AppendTrack("d", "", "", "", "", 0, "", 0, "", "", "");
    EXPECT_EQ(form.currentPlaylist()->at(2).number(), QStringLiteral("3"));
    // Three entries give 36 lines, twelve for each.
    EXPECT_EQ(form.currentPlaylist()->lineCount(), 36);
    form.AutosavePlaylists = false;  // exit empties the store
}

TEST_F(MainWindowTest, PlayerMessageWithoutTabsMakesTheFirstPlaylist) {
    const QString file = kvl::dataFile(QStringLiteral("song.dsf"));
    kvltest::writeFile(file, "RIFF");
    TForm1 form(ctx);
    // The path arrives in quotes and ends at the zero byte; the bytes after it must not become
    // part of the name. The explicit length 5 is needed because the literal begins with that zero.
    form.WMCopyData(kvl::CopyDataFile, ("\"" + file + "\"").toUtf8() + QByteArray("\0junk", 5));
    ASSERT_EQ(form.Playlists.size(), 1u);
    EXPECT_EQ(form.TabControl1->tabText(0), QStringLiteral("Playlist 1"));
    ASSERT_EQ(form.currentPlaylist()->count(), 1);
    EXPECT_EQ(form.currentPlaylist()->at(0).path(), file);
    form.WMCopyData(kvl::CopyDataClear, QByteArray("\0", 1));
    EXPECT_EQ(form.currentPlaylist()->count(), 0);
    form.AutosavePlaylists = false;
}

// A first start, with no options.ini: the status text stands on the button face, not black on
// black, and the logo that ships beside the player fills the video panel, which Video Mode gives
// the whole window.
TEST_F(MainWindowTest, AFirstStartShowsTheStatusTextAndTheShippedLogo) {
    ctx.options().resetAll();
    TForm1 form(ctx);
    form.show();
    // Showing the window only queues part of the layout and painting; the queue is run so that
    // sizes and pictures are final before they are measured.
    QApplication::processEvents();
    const QPalette status = form.status().Panel7->palette();
    EXPECT_EQ(status.color(QPalette::Window), kvl::settings::colourFromValue(-16777201));
    EXPECT_NE(status.color(QPalette::Window), status.color(QPalette::WindowText));

    EXPECT_EQ(ctx.options().logoFile(), kvl::executableFolder() + QStringLiteral("/logo.png"));
    ASSERT_TRUE(QImage(ctx.options().logoFile()).width() > 0);
    ASSERT_TRUE(form.video().VideoMode1->isChecked());
    // The picture fills the panel one way and fits it the other.
    const auto fillsThePanel = [&form] {
        // Scaling the shown size into the panel must change nothing. In a panel of 800 by 500, a
        // picture of 500 by 500 stays as it is, while one of 400 by 400 would grow and fail.
        const QSize shown = form.status().Image1->pixmap().size();
        return form.status().Image1->geometry() == form.video().Panel2->rect() &&
               !shown.isEmpty() && shown == shown.scaled(form.video().Panel2->size(), Qt::KeepAspectRatio);
    };
    EXPECT_TRUE(fillsThePanel());
    const QImage panel = form.video().Panel2->grab().toImage();
    int lit = 0;
    // Every fourth pixel of every fourth row is enough to tell a picture from a dark panel; more
    // than 20 of these samples must be brighter than the middle grey.
    for (int y = 0; y < panel.height(); y += 4) {
        for (int x = 0; x < panel.width(); x += 4) lit += qGray(panel.pixel(x, y)) > 128;
    }
    EXPECT_GT(lit, 20) << "the video panel is dark";
    // The picture follows the panel's size.
    form.resize(form.width() + 120, form.height() + 80);
    QApplication::processEvents();
    EXPECT_TRUE(fillsThePanel());
}

}  // namespace
