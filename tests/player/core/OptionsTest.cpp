// The options store without any window: its defaults and typed accessors, change announcements,
// reading the file by stages, the exit file, and the resets.
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>

#include "platform/core/Paths.h"
#include "player/core/Options.h"
#include "tests/support/TestSupport.h"

using kvl::OptionId;
using kvl::Options;
using kvl::OptionsFile;
using kvl::optiontable::Option;

namespace {

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir(kvl::dataFolder()).removeRecursively();
        QDir().mkpath(kvl::dataFolder());
    }
    QString path() const { return OptionsFile::defaultPath(); }
    static QString fixture(const char* name) {
        return QStringLiteral(KVL_SOURCE_DIR "/tests/player/core/fixtures/") + QLatin1String(name);
    }
};

}  // namespace

TEST_F(OptionsTest, RowsOfOneOptionAgreeAndEveryOptionStartsAtItsDefault) {
    const Options o;
    for (const Option& row : kvl::optiontable::kOptions) {
        if (row.id == OptionId::None) continue;
        const Option& first = kvl::optiontable::rowOf(row.id);
        // A further key of an option is held by the same control, with the same type.
        EXPECT_STREQ(row.name, first.name);
        EXPECT_EQ(row.kind, first.kind) << row.name;
        EXPECT_NE(row.kind, kvl::optiontable::Kind::None) << row.name;
        EXPECT_EQ(o.text(row.id), OptionsFile::defaultValue(first)) << row.name;
    }
    EXPECT_FALSE(o.folderPlay());
    EXPECT_TRUE(o.splashScreen());
    EXPECT_EQ(o.statusBarAlignment(), 1);
    EXPECT_EQ(o.videoMasks(), "*.avi; *.mkv");
    EXPECT_EQ(o.playlistBackground(), -16777211);
    EXPECT_EQ(o.audioRenderer(), "Default DirectSound Device");
    EXPECT_EQ(o.outputDevice(), -1);  // a run-time value without a key
    EXPECT_EQ(o.dvdLocation(), "G:");
    EXPECT_EQ(o.playedTimeMs(), 0);
    EXPECT_EQ(o.hotkey(76), "-");
    EXPECT_EQ(o.messages().size(), Options::kMessageCount);
    EXPECT_EQ(o.message(0), "-");
    EXPECT_EQ(o.message(Options::kMessageCount), "-");
}

TEST_F(OptionsTest, SettersAnnounceRealChangesOnly) {
    Options o;
    QSignalSpy spy(&o, &Options::changed);
    o.setFolderPlay(true);
    o.setFolderPlay(true);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).value<OptionId>(), OptionId::folderPlay);
    EXPECT_TRUE(o.folderPlay());

    struct Case {
        OptionId id;
        const char* text;
        const char* held;  // as text afterwards
    };
    const Case cases[] = {
        {OptionId::transparency, "abc", "0"},        // not a number: unchanged
        {OptionId::trayBalloonDelay, "0x10", "16"},  // the file's hexadecimal
        {OptionId::selectionColour, "$FF00001C", "-16777188"},
        {OptionId::showHints, "5", "1"},            // any number but 0 is true
        {OptionId::playlistFontStyle, "259", "3"},  // the four style bits
        {OptionId::explorerFontSize, "0", "8"},     // below 1: the default size
        {OptionId::playedTimeMs, "3000000000123", "3000000000123"},
        {OptionId::trayFormat, "  T% by a%  ", "  T% by a%  "},
    };
    for (const Case& c : cases) {
        o.setText(c.id, QString::fromUtf8(c.text));
        EXPECT_EQ(o.text(c.id), QString::fromUtf8(c.held)) << c.text;
    }
    EXPECT_EQ(o.playlistFontStyle(), 3);

    QSignalSpy keys(&o, &Options::hotkeyChanged);
    o.setHotkey(4, "Ctrl+K");
    o.setHotkey(77, "Ctrl+L");  // no such action
    EXPECT_EQ(keys.size(), 1);
    o.setMessage(6, "Reset every page?");
    o.resetAll();
    EXPECT_FALSE(o.folderPlay());
    EXPECT_EQ(o.hotkey(4), "-");
    EXPECT_EQ(o.message(6), "-");
}

TEST_F(OptionsTest, LoadingReadsTheKeysOfItsStageOnly) {
    kvltest::writeFile(path(),
                       "[Tray]\nSClick=8\nDelay=$20\n[Interface]\nSelection=4278190108\n"
                       "[Playback]\nPlayedTime=3000000000123\n[HotKeys]\n4=Ctrl+K\n");
    Options o;
    o.setFolderPlay(true);
    o.setShowFilters(true);
    o.load(OptionsFile(path()), kvl::optiontable::Start);
    EXPECT_FALSE(o.folderPlay());  // the file has no key: the default
    EXPECT_TRUE(o.showFilters());  // no key at all: the run-time value stays
    EXPECT_EQ(o.trayBalloonDelay(), 32);
    EXPECT_EQ(o.selectionColour(), -16777188);
    EXPECT_EQ(o.playedTimeMs(), 3000000000123LL);
    EXPECT_EQ(o.hotkey(4), "Ctrl+K");
    EXPECT_EQ(o.trayLeftButton(), 0);  // a list selection, read with the language
    o.load(OptionsFile(path()), kvl::optiontable::Language);
    EXPECT_EQ(o.trayLeftButton(), 8);
}

// The same settings give the same file as the settings window wrote before it used the store.
TEST_F(OptionsTest, StoreAloneWritesTheGoldenExitFile) {
    kvltest::writeFile(path(), kvltest::readFile(fixture("golden-start-options.ini")));
    Options o;
    o.load(OptionsFile(path()), kvl::optiontable::Start | kvl::optiontable::Language);
    ASSERT_TRUE(o.save(OptionsFile(path())));
    EXPECT_EQ(kvltest::readFile(path()), kvltest::readFile(fixture("golden-exit-options.ini")));
}

TEST_F(OptionsTest, ResetsGiveTheColoursAndFontsTheMainWindowShowsByDefault) {
    Options o;
    for (const Option& row : kvl::optiontable::kOptions) {
        if (row.kind == kvl::optiontable::Kind::Colour) o.setText(row.id, "255");
    }
    o.setPlaylistFontName("DejaVu Serif");
    o.setStatusBarFontSize(14);
    o.setExplorerFontColour(255);
    o.setTransparency(100);
    o.resetColours();
    EXPECT_EQ(o.statusBarColour(), -16777201);  // the button face
    // Every swatch of the colour group goes back to its first-start value; the other windows'
    // colours stay.
    for (const Option& row : kvl::optiontable::kOptions) {
        if (row.kind != kvl::optiontable::Kind::Colour) continue;
        if (row.widget == kvl::optiontable::Widget::Swatch) {
            EXPECT_EQ(o.text(row.id), OptionsFile::defaultValue(row)) << row.name;
        } else {
            EXPECT_EQ(o.text(row.id), "255") << row.name;
        }
    }
    EXPECT_EQ(o.playlistFontName(), "DejaVu Serif");  // fonts have their own reset
    o.resetFonts();
    EXPECT_EQ(o.playlistFontName(), "Segoe UI");
    EXPECT_EQ(o.statusBarFontSize(), 8);
    EXPECT_EQ(o.explorerFontColour(), 0);
    EXPECT_EQ(o.transparency(), 100);
}
