#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QTabBar>
#include <QTreeView>

#include "TestSupport.h"
#include "platform/core/Paths.h"
#include "platform/ini/IniFile.h"
#include "player/core/AutosaveStore.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/Startup.h"

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir(kvl::dataFolder()).removeRecursively();
        QDir().mkpath(kvl::dataFolder());
    }
    static QString options() { return kvl::dataFile(QStringLiteral("options.ini")); }
};

TEST_F(MainWindowTest, FirstExitWritesItsKeysInOrder) {
    {
        TForm1 form;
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
    ASSERT_EQ(columns.size(), 12 + 13 + 12);
    EXPECT_EQ(columns.first(), QStringLiteral("Title"));
    EXPECT_EQ(columns[12], QStringLiteral("PIndex"));
    EXPECT_EQ(columns.last(), QStringLiteral("ExH"));
    EXPECT_EQ(ini.readSection("View"),
              (QStringList{"FullSize", "PanelH", "PanelW", "Lay", "StatusBar", "Volume", "Menu"}));
    EXPECT_EQ(ini.readString("Toolbar", "Bar"), QStringLiteral("1"));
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
    ASSERT_TRUE(seed.flush());
    {
        TForm1 form;
        EXPECT_TRUE(form.RepeatAll3->isChecked());
        EXPECT_FALSE(form.RepeatTrack3->isChecked());
        EXPECT_TRUE(form.SingleClick1->isChecked());
        EXPECT_FALSE(form.ColumnItems[2]->isChecked());
        EXPECT_FALSE(form.MainMenu1->isChecked());
        form.show();
        EXPECT_EQ(form.ColumnIndexByTag(12), 1);
        EXPECT_EQ(form.ColumnIndexByTag(1), 2);
        EXPECT_EQ(form.ListView1->header()->sectionSize(6), 77);
        EXPECT_FALSE(form.ListView1->header()->isSectionHidden(3));
        EXPECT_EQ(form.ListView1->header()->sectionSize(3), 120);
        EXPECT_TRUE(form.ListView1->header()->isSectionHidden(4));
        EXPECT_EQ(form.chosenLayout, 2);
        form.close();
    }
    const kvl::IniFile ini(options());
    EXPECT_EQ(ini.readInteger("Positions", "Width", 0), 800);
    EXPECT_EQ(ini.readInteger("Positions", "Height", 0), 500);
    EXPECT_EQ(ini.readInteger("Options", "RepeatAll", 0), 1);
    EXPECT_EQ(ini.readInteger("Columns", "ArH", 1), 0);
    EXPECT_EQ(ini.readInteger("Columns", "Artist", 0), 120);
    EXPECT_EQ(ini.readInteger("Columns", "Album", 1), 0);
    EXPECT_EQ(ini.readInteger("Columns", "Year", 0), 77);
    EXPECT_EQ(ini.readInteger("Columns", "ExtIndex", 0), 1);
    EXPECT_EQ(ini.readInteger("Columns", "TitleIndex", 0), 2);
    EXPECT_EQ(ini.readInteger("View", "Lay", 0), 2);
    EXPECT_EQ(ini.readInteger("View", "Menu", 1), 0);
    // A full set of stored positions comes back as it was.
    TForm1 again;
    again.show();
    EXPECT_EQ(again.ColumnIndexByTag(12), 1);
    EXPECT_EQ(again.ColumnIndexByTag(1), 2);
    EXPECT_EQ(again.ColumnIndexByTag(11), 12);
}

TEST_F(MainWindowTest, PlaylistsSurviveARestart) {
    {
        TForm1 form;
        form.createPlaylist("First");
        form.AppendTrack("One", "A", "B", "1", "2000", 75, "Pop", 192, "one.mp3", "/m/one.mp3",
                         "mp3");
        form.AppendTrack("Two", "A", "B", "2", "2000", 0, "Pop", 0, "two.mp3", "/m/two.mp3", "mp3");
        form.createPlaylist("Empty");
        form.createPlaylist("Third");
        form.AppendTrack("Three", "", "", "", "", 5, "", 0, "3.wav", "/m/3.wav", "wav");
        EXPECT_EQ(form.ListModel->rowCount(), 1);
    }
    TForm1 again;
    ASSERT_EQ(again.Playlists.size(), 2u);
    EXPECT_EQ(again.TabControl1->tabText(1), QStringLiteral("Third"));
    EXPECT_EQ(again.currentTab(), 1);  // the selected tab, counted as restored
    const kvl::Playlist& first = *again.Playlists[0];
    ASSERT_EQ(first.count(), 2);
    EXPECT_EQ(first.at(1).number(), QStringLiteral("2"));
    EXPECT_EQ(first.at(0).duration(), QStringLiteral("01:15"));
    EXPECT_EQ(first.at(0).bitrate(), QStringLiteral("192 kbps"));
    EXPECT_EQ(first.at(1).bitrate(), QStringLiteral("-"));
    EXPECT_EQ(first.currentIndex(), -1);
    EXPECT_EQ(again.ListModel->rowCount(), 1);
}

TEST_F(MainWindowTest, NumberIsTheCountBeforeTheAppendPlusOne) {
    TForm1 form;
    form.createPlaylist("P");
    for (const char* t : {"a", "b", "c"}) form.AppendTrack(t, "", "", "", "", 0, "", 0, "", "", "");
    form.currentPlaylist()->removeAt(0);
    form.AppendTrack("d", "", "", "", "", 0, "", 0, "", "", "");
    EXPECT_EQ(form.currentPlaylist()->at(2).number(), QStringLiteral("3"));
    EXPECT_EQ(form.currentPlaylist()->lineCount(), 36);
    form.AutosavePlaylists = false;  // exit empties the store
}

TEST_F(MainWindowTest, PlayerMessageWithoutTabsMakesTheFirstPlaylist) {
    const QString file = kvl::dataFile(QStringLiteral("song.dsf"));
    kvltest::writeFile(file, "RIFF");
    TForm1 form;
    form.WMCopyData(kvl::CopyDataFile, ("\"" + file + "\"").toUtf8() + QByteArray("\0junk", 5));
    ASSERT_EQ(form.Playlists.size(), 1u);
    EXPECT_EQ(form.TabControl1->tabText(0), QStringLiteral("Playlist 1"));
    ASSERT_EQ(form.currentPlaylist()->count(), 1);
    EXPECT_EQ(form.currentPlaylist()->at(0).path(), file);
    form.WMCopyData(kvl::CopyDataClear, QByteArray("\0", 1));
    EXPECT_EQ(form.currentPlaylist()->count(), 0);
    form.AutosavePlaylists = false;
}

}  // namespace
