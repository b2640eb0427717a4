// The page "HotKeys": capturing a combination for the selected row, "Clear", the warning on a key
// another row has, and the "Global Hotkey" box with a recording grabber.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "player/core/GlobalHotkeyTable.h"
#include "player/settings/Settings.h"
#include "tests/player/settings/SettingsWindowFixture.h"
#include "tests/support/GrabRecorder.h"

namespace {

class HotkeyEditorTest : public SettingsWindowTest {
protected:
    void SetUp() override {
        SettingsWindowTest::SetUp();
        recorder_ = kvltest::GrabRecorder::install(&grabbed_);
    }
    void TearDown() override {
        ctx.hotkeys().unregisterAll();
        kvltest::GrabRecorder::restore();
        SettingsWindowTest::TearDown();
    }
    // The window with row `row` selected and the key edit focused, as a click on the row leaves it.
    TForm3& editRow(int row) {
        TForm3& f = open();
        f.show();
        f.PageControl1->setCurrentIndex(7);
        f.ListView1->setCurrentItem(f.ListView1->topLevelItem(row));
        f.ListView1Click();
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.Edit4->hasFocus(); }, 2000));
        return f;
    }
    QString key(TForm3& f, int row) const { return f.ListView1->topLevelItem(row)->text(1); }

    std::set<kvltest::GrabRecorder::Combo> grabbed_;
    kvltest::GrabRecorder* recorder_ = nullptr;
};

TEST_F(HotkeyEditorTest, APressedCombinationBecomesTheRowsKey) {
    TForm3& f = editRow(20);
    EXPECT_EQ(f.Edit4->text(), QStringLiteral("-"));
    QTest::keyClick(f.Edit4, Qt::Key_Exclam, Qt::ShiftModifier);
    EXPECT_EQ(key(f, 20), QStringLiteral("Shift+1"));
    EXPECT_EQ(ctx.options().hotkey(20), QStringLiteral("Shift+1"));
    // A modifier alone changes nothing.
    QTest::keyClick(f.Edit4, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(key(f, 20), QStringLiteral("Shift+1"));
    QTest::keyClick(f.Edit4, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(key(f, 20), QStringLiteral("Shift+Enter"));
    // Tab is captured too, not used to leave the box.
    QTest::keyClick(f.Edit4, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(key(f, 20), QStringLiteral("Ctrl+Tab"));
    EXPECT_TRUE(f.Edit4->hasFocus());
    // The left Windows key sets the empty text.
    QTest::keyClick(f.Edit4, Qt::Key_Super_L);
    EXPECT_EQ(key(f, 20), QString());
    QTest::keyClick(f.Edit4, Qt::Key_F5);
    EXPECT_EQ(key(f, 20), QStringLiteral("F5"));
    // The list's "Clear" empties the row and the edit.
    f.Clear1->trigger();
    EXPECT_EQ(key(f, 20), QString());
    EXPECT_EQ(f.Edit4->text(), QString());
    EXPECT_EQ(ctx.options().hotkey(20), QString());
}

TEST_F(HotkeyEditorTest, AKeyAnotherRowHasIsTakenWithAWarning) {
    TForm3& f = editRow(5);
    // The store has read the (empty) options file and the window set no language yet.
    ctx.options().setMessage(8, QStringLiteral("This key is already used"));
    ctx.options().setHotkey(3, QStringLiteral("Ctrl+K"));
    QTest::keyClick(f.Edit4, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(f.StaticText6->text(), QStringLiteral("This key is already used"));
    EXPECT_EQ(key(f, 5), QStringLiteral("Ctrl+K"));
    // The row matches itself: pressing its own key again warns as well.
    QTest::keyClick(f.Edit4, Qt::Key_K, Qt::ControlModifier);
    EXPECT_FALSE(f.StaticText6->text().isEmpty());
    QTest::keyClick(f.Edit4, Qt::Key_J, Qt::ControlModifier);
    EXPECT_TRUE(f.StaticText6->text().isEmpty());
}

TEST_F(HotkeyEditorTest, TheGlobalBoxShowsWhatTheSystemAnswered) {
    TForm3& f = editRow(17);
    ctx.options().setHotkey(17, QStringLiteral("Ctrl+Alt+P"));
    ctx.options().setHotkey(16, QStringLiteral("Ctrl+Alt+S"));
    recorder_->taken.insert({'p', kvl::shell::MOD_CONTROL | kvl::shell::MOD_ALT});
    // Refused: the row and the box both say no.
    QTest::mouseClick(f.CheckBox1, Qt::LeftButton);
    EXPECT_FALSE(f.CheckBox1->isChecked());
    EXPECT_EQ(f.ListView1->topLevelItem(17)->text(2), QStringLiteral("no"));

    f.ListView1->setCurrentItem(f.ListView1->topLevelItem(16));
    QTest::mouseClick(f.CheckBox1, Qt::LeftButton);
    EXPECT_TRUE(f.CheckBox1->isChecked());
    EXPECT_EQ(f.ListView1->topLevelItem(16)->text(2), QStringLiteral("yes"));
    EXPECT_EQ(grabbed_.size(), 1u);
    // A new key for the registered row moves the grab to it.
    f.ListView1Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.Edit4->hasFocus(); }, 2000));
    QTest::keyClick(f.Edit4, Qt::Key_F8, Qt::AltModifier);
    EXPECT_EQ(grabbed_, (std::set<kvltest::GrabRecorder::Combo>{{0xffc5, kvl::shell::MOD_ALT}}));
    // Clearing it releases the grab, and the box follows.
    f.Clear1->trigger();
    EXPECT_TRUE(grabbed_.empty());
    EXPECT_FALSE(f.CheckBox1->isChecked());
    EXPECT_EQ(f.ListView1->topLevelItem(16)->text(2), QStringLiteral("no"));
}

}  // namespace
