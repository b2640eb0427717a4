// The "Global" column: rows registered as system-wide hotkeys through a recording grabber.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/shell/GlobalHotkeys.h"
#include "player/core/GlobalHotkeyTable.h"
#include "player/core/Options.h"
#include "tests/support/GrabRecorder.h"

using namespace kvl;
using kvl::shell::GlobalHotkeys;

namespace {

using Recorder = kvltest::GrabRecorder;

class GlobalHotkeyTableTest : public ::testing::Test {
protected:
    void SetUp() override { recorder_ = Recorder::install(&grabbed); }
    void TearDown() override { Recorder::restore(); }

    std::set<Recorder::Combo> grabbed;
    Recorder* recorder_ = nullptr;
    Options options;
};

const unsigned kCtrlAlt = shell::MOD_CONTROL | shell::MOD_ALT;

TEST_F(GlobalHotkeyTableTest, AChangedKeyReleasesTheOldCombinationAndTakesTheNew) {
    GlobalHotkeyTable table(options);
    QSignalSpy fired(&table, &GlobalHotkeyTable::activated);
    options.setHotkey(13, QStringLiteral("Ctrl+Alt+R"));
    ASSERT_TRUE(table.toggle(13));
    EXPECT_EQ(grabbed, (std::set<Recorder::Combo>{{'r', kCtrlAlt}}));

    options.setHotkey(13, QStringLiteral("Shift+F7"));
    EXPECT_TRUE(table.isGlobal(13));
    EXPECT_EQ(grabbed, (std::set<Recorder::Combo>{{0xffc4, shell::MOD_SHIFT}}));
    GlobalHotkeys::instance().keyPressed('r', kCtrlAlt);  // the old one fires no more
    GlobalHotkeys::instance().keyPressed(0xffc4, shell::MOD_SHIFT);
    ASSERT_EQ(fired.count(), 1);
    EXPECT_EQ(fired.at(0).at(0).toInt(), 13);

    // Clearing the key releases it and the row reads "no".
    options.setHotkey(13, QString());
    EXPECT_FALSE(table.isGlobal(13));
    EXPECT_TRUE(grabbed.empty());
    GlobalHotkeys::instance().keyPressed(0xffc4, shell::MOD_SHIFT);
    EXPECT_EQ(fired.count(), 1);
}

TEST_F(GlobalHotkeyTableTest, RefusedAndKeylessRowsStayAtNo) {
    GlobalHotkeyTable table(options);
    QSignalSpy changed(&table, &GlobalHotkeyTable::globalChanged);
    recorder_->taken.insert({'p', kCtrlAlt});
    options.setHotkey(17, QStringLiteral("Ctrl+Alt+P"));
    EXPECT_FALSE(table.toggle(17));
    EXPECT_FALSE(table.isGlobal(17));
    // A row holding "-" (no key, and the minus key's name) or nothing grabs nothing.
    options.setHotkey(2, QStringLiteral("-"));
    EXPECT_FALSE(table.toggle(2));
    options.setHotkey(3, QString());
    EXPECT_FALSE(table.toggle(3));
    EXPECT_TRUE(grabbed.empty());
    EXPECT_EQ(changed.count(), 0);
    // A combination this process holds under another row is taken too.
    options.setHotkey(4, QStringLiteral("F9"));
    options.setHotkey(5, QStringLiteral("F9"));
    EXPECT_TRUE(table.toggle(4));
    EXPECT_FALSE(table.toggle(5));
    // The box used again on a registered row releases it.
    EXPECT_FALSE(table.toggle(4));
    EXPECT_TRUE(grabbed.empty());
}

TEST_F(GlobalHotkeyTableTest, WholeTableEntryPoints) {
    GlobalHotkeyTable table(options);
    options.setHotkey(8, QStringLiteral("N"));
    options.setHotkey(9, QStringLiteral("B"));
    ASSERT_TRUE(table.toggle(8));
    ASSERT_TRUE(table.toggle(9));
    // registerFromTable takes every "yes" row again with the store's key of now.
    {
        const QSignalBlocker quiet(&options);  // keys changed behind the table's back
        options.setHotkey(8, QStringLiteral("Alt+N"));
    }
    table.registerFromTable();
    EXPECT_EQ(grabbed, (std::set<Recorder::Combo>{{'n', shell::MOD_ALT}, {'b', 0}}));
    table.unregisterAll();
    EXPECT_TRUE(grabbed.empty());
    EXPECT_FALSE(table.isGlobal(8));
    EXPECT_FALSE(table.isGlobal(9));
}

}  // namespace
