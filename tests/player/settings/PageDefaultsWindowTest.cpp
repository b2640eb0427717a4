// "Reset" and "Reset All" in the settings window: each page's controls compared with the defaults
// table after every one of them was moved away from its default, the controls of other pages left
// alone, the handlers run on the way, and the confirmation in the language's texts.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <set>

#include "platform/ini/IniFile.h"
#include "platform/shell/DesktopEntries.h"
#include "player/core/GlobalHotkeyTable.h"
#include "player/core/PageDefaults.h"
#include "tests/player/settings/SettingsWindowFixture.h"
#include "tests/support/GrabRecorder.h"
#include "tests/support/TestSupport.h"

namespace pd = kvl::pagedefaults;
using kvl::optiontable::Widget;

namespace {

// Resets the settings window's pages and compares what the widgets and the options store hold with
// the defaults table. The general tests move values away with moveAway, run a reset, and let
// expectPageAtDefaults read each row twice, through shown and from the store, so a reset that
// reaches one side alone fails. The other tests pin single rules with literal values, signal
// counts or recorded grabs. They share the fixture's context, its window and its recorders, and
// open() comes before a control is touched because it makes the pages.
QString S(const char* text) {
    return QString::fromUtf8(text);
}

// A value of the same kind that differs from the default.
QString otherValue(const kvl::optiontable::Option& row, const QString& value) {
    switch (row.widget) {
        case Widget::CheckBox:
            return value == QLatin1String("1") ? S("0") : S("1");
        case Widget::Edit:
        case Widget::ReadOnlyEdit:
            return value + S(" (changed)");
        case Widget::TrackBar:
        case Widget::UpDown:
            // Stays inside the control's range, so nothing clamps it: the minimum, or one above
            // when the default is the minimum. With min 0, a default of 0 gives 1 and a default of
            // 5 gives 0.
            return QString::number(value.toInt() == row.min ? row.min + 1 : row.min);
        case Widget::ComboBox:
        case Widget::RadioGroup:
            return value == QLatin1String("1") ? S("0") : S("1");
        default:
            return value == QLatin1String("0") ? S("255") : S("0");
    }
}

// What the control itself shows, as the store's text.
QString shown(const kvl::Options& options, TForm3& f, const kvl::optiontable::Option& row) {
    QWidget* c = f.findChild<QWidget*>(S(row.name));
    // The casts below rely on the table's widget kind; EveryControlOfTheTableIsFoundByItsName
    // checks that a control with the row's name exists and has that kind.
    switch (row.widget) {
        case Widget::CheckBox:
            return static_cast<QCheckBox*>(c)->isChecked() ? S("1") : S("0");
        case Widget::Edit:
        case Widget::ReadOnlyEdit:
            return static_cast<QLineEdit*>(c)->text();
        case Widget::TrackBar:
            return QString::number(static_cast<QSlider*>(c)->value());
        case Widget::UpDown:
            return QString::number(static_cast<QSpinBox*>(c)->value());
        case Widget::ComboBox:
            return QString::number(static_cast<QComboBox*>(c)->currentIndex());
        case Widget::RadioGroup:
            return QString::number(static_cast<kvl::RadioGroup*>(c)->itemIndex());
        default:
            return options.text(row.id);  // a member: the store holds it
    }
}

// Moves every value the page's reset sets away from its default.
void moveAway(kvl::Options& options, int page) {
    for (const pd::Default& d : pd::defaultsOf(page)) {
        // A default whose control has no option row is skipped here and in expectPageAtDefaults,
        // so the two helpers cover the same set.
        if (const auto* row = pd::rowOf(d))
            options.setText(row->id, otherValue(*row, pd::valueOf(d)));
    }
    // Hotkeys are kept by number and not as option rows, so the loop above does not reach them.
    if (page == 7) {
        for (int n = 0; n < kvl::optiontable::kHotkeyCount; ++n)
            options.setHotkey(n, S("Shift+F12"));
    }
}

void expectPageAtDefaults(const kvl::Options& options, TForm3& f, int page) {
    for (const pd::Default& d : pd::defaultsOf(page)) {
        const auto* row = pd::rowOf(d);
        if (!row) continue;
        EXPECT_EQ(shown(options, f, *row), pd::valueOf(d)) << "page " << page << ": " << d.control;
        EXPECT_EQ(options.text(row->id), pd::valueOf(d)) << "page " << page << ": " << d.control;
    }
    if (page == 7) {
        for (int n = 0; n < kvl::optiontable::kHotkeyCount; ++n) {
            // Row n of the list is hotkey n, and column 1 holds its key text.
            EXPECT_EQ(f.ListView1->topLevelItem(n)->text(1),
                      S(pd::kDefaultHotkeys[static_cast<size_t>(n)]))
                << n;
        }
    }
}

}  // namespace

TEST_F(SettingsWindowTest, ResetPutsEachPageBackControlByControl) {
    TForm3& f = open();
    for (int page = pd::kFirstPage; page <= pd::kLastPage; ++page) {
        moveAway(ctx.options(), page);
        f.PageControl1->setCurrentIndex(page);
        // The handler resets the page that the tab control shows, so the tab is switched first.
        // The page was moved away through the store just before, so a default found here comes
        // from this reset.
        f.Button2Click();
        expectPageAtDefaults(ctx.options(), f, page);
    }
}

TEST_F(SettingsWindowTest, PagesWithoutDefaultsChangeNothing) {
    TForm3& f = open();
    ctx.options().setPowerManager(true);
    ctx.options().setSkinFile(S("/x.vsf"));
    ctx.options().setTransparency(40);
    // One text line per option, taken before the first reset, so a single comparison covers every
    // option in the store.
    const QString before = [this] {
        QStringList all;
        for (int i = 0; i < kvl::kOptionCount; ++i)
            all.append(ctx.options().text(static_cast<kvl::OptionId>(i)));
        return all.join(QLatin1Char('\n'));
    }();
    for (int page = 11; page <= 15; ++page) {
        f.PageControl1->setCurrentIndex(page);
        f.Button2Click();
    }
    QStringList after;
    for (int i = 0; i < kvl::kOptionCount; ++i)
        after.append(ctx.options().text(static_cast<kvl::OptionId>(i)));
    EXPECT_EQ(after.join(QLatin1Char('\n')), before);
}

TEST_F(SettingsWindowTest, TrackInfoResetsTheInfoBarsDelayNotTheBalloons) {
    TForm3& f = open();
    f.UpDown3->setValue(7000);  // the tray balloon's, on the Tray page
    f.UpDown4->setValue(9000);  // the info bar's own
    f.UpDown9->setValue(60);
    f.CheckBox25->setChecked(true);
    f.ResetPageDefaults(3);
    // UpDown3 and UpDown4 are both delays, and page 3 owns only the second: 7000 stays while 9000
    // goes back to 3000.
    EXPECT_EQ(f.UpDown3->value(), 7000);
    EXPECT_EQ(f.UpDown4->value(), 3000);
    EXPECT_EQ(f.UpDown9->value(), 60);
    EXPECT_FALSE(f.CheckBox25->isChecked());
    // Red is the low byte of a stored colour, so 0x800000 is red 0, green 0, blue 128.
    EXPECT_EQ(ctx.options().infoBarColour(), 0x800000);
    EXPECT_EQ(ctx.options().infoBarTextColour(), 0xFFFFFF);
}

TEST_F(SettingsWindowTest, AudioResetAlsoResetsVideoWithThePerUserSnapshotFolder) {
    TForm3& f = open();
    f.UseBASS->setChecked(false);
    f.Edit1->setText(S("/somewhere/else"));
    f.RadioGroup4->setItemIndex(0);
    // Made after the checkbox is switched off, so the count starts at zero and holds only what the
    // reset causes.
    QSignalSpy output(&f, &TForm3::audioOutputChanged);
    f.ResetPageDefaults(4);
    EXPECT_TRUE(f.UseBASS->isChecked());
    ASSERT_EQ(output.count(), 1);  // the handler ran as for a user's change
    EXPECT_EQ(f.RadioGroup4->itemIndex(), 2);
    // Asked of the options file's own default because the folder depends on the user who runs the
    // tests.
    EXPECT_EQ(f.Edit1->text(), kvl::OptionsFile::defaultValue(
                                   kvl::optiontable::rowOf(kvl::OptionId::snapshotFolder)));
    EXPECT_FALSE(f.Edit1->text().startsWith(kvl::executableFolder()));
    // A control already at its default runs nothing.
    f.ResetPageDefaults(4);
    EXPECT_EQ(output.count(), 1);
}

TEST_F(SettingsWindowTest, HotkeysResetAsksForTheGlobalHotkeysToBeRegisteredAgain) {
    TForm3& f = open();
    f.CheckBox10->setChecked(true);
    QSignalSpy reset(&f, &TForm3::hotkeysReset);
    f.ResetPageDefaults(7);
    // One signal for the whole list, however many keys were put back.
    EXPECT_EQ(reset.count(), 1);
    EXPECT_FALSE(f.CheckBox10->isChecked());
    EXPECT_EQ(ctx.options().hotkey(12), S("Space"));
}

TEST_F(SettingsWindowTest, HotkeysResetGivesUpTheOldGlobalKeysAndTakesTheNewOnes) {
    std::set<kvltest::GrabRecorder::Combo> grabbed;
    // Has to be in place before toggle, so that the grab lands in the local set.
    kvltest::GrabRecorder::install(&grabbed);
    TForm3& f = open();
    ctx.options().setHotkey(12, S("Ctrl+F12"));
    kvl::GlobalHotkeyTable& table = ctx.hotkeys();
    ASSERT_TRUE(table.toggle(12));
    ASSERT_EQ(grabbed.size(), 1u);
    // A copy, because the reset takes this entry out of the set.
    const auto old = *grabbed.begin();
    f.ResetPageDefaults(7);
    EXPECT_TRUE(table.isGlobal(12));  // the "Global" mark stays
    ASSERT_EQ(grabbed.size(), 1u);
    EXPECT_NE(*grabbed.begin(), old);  // "Space" now, "Ctrl+F12" given up
    EXPECT_EQ(*grabbed.begin(), (kvltest::GrabRecorder::Combo{0x20, 0}));
    // The recorder holds the address of a local set, so the keys are given up and the recorder
    // removed before the set goes out of scope.
    table.unregisterAll();
    kvltest::GrabRecorder::restore();
}

TEST_F(SettingsWindowTest, SystemResetRemovesTheLoginStart) {
    TForm3& f = open();
    f.CheckBox62->setChecked(true);
    f.RadioGroup5->setItemIndex(0);
    ASSERT_TRUE(QFileInfo::exists(kvl::shell::autostartEntryPath()));
    f.ResetPageDefaults(9);
    EXPECT_FALSE(f.CheckBox62->isChecked());
    EXPECT_FALSE(QFileInfo::exists(kvl::shell::autostartEntryPath()));
    ASSERT_FALSE(nices_.isEmpty());
    // Index 0 recorded -10 before the reset, so only the last entry tells what the reset applied.
    EXPECT_EQ(nices_.last(), 0);  // "Normal" priority was applied
}

TEST_F(SettingsWindowTest, ResetAllAsksInTheLanguagesTextsAndCancelChangesNothing) {
    TForm3& f = open();
    // The shipped language file gives messages 6 and 7.
    const kvl::IniFile english(kvltest::binDir() + S("/Language/English.lng"));
    const QString text = english.readString(S("MSG"), S("6"));
    const QString caption = english.readString(S("MSG"), S("7"));
    ASSERT_FALSE(text.isEmpty());
    ASSERT_FALSE(caption.isEmpty());
    // Run by hand, since the box below must show the language file's text; without this call
    // message 6 is still "-", as PageButtonsAndDialogs shows.
    f.Timer2Timer();
    QStringList captions;
    // Takes the place of the fixture's handler, which records no caption and no flags, but still
    // feeds boxes_ and returns answer_.
    kvl::setMessageBoxHandler([&](const kvl::MessageBoxCall& call) {
        boxes_.append(call.text);
        captions.append(call.caption);
        EXPECT_EQ(call.flags, kvl::MB_OKCANCEL | kvl::MB_ICONWARNING);
        return answer_;
    });
    for (int page = pd::kFirstPage; page <= pd::kLastPage; ++page) moveAway(ctx.options(), page);
    const QString hotkey = ctx.options().hotkey(0);

    answer_ = kvl::IDCANCEL;
    f.Button4Click();
    EXPECT_EQ(boxes_, QStringList{text});
    EXPECT_EQ(captions, QStringList{caption});
    // Hotkey 0 was moved to "Shift+F12" above, and a cancelled box must leave it so.
    EXPECT_EQ(ctx.options().hotkey(0), hotkey);
    EXPECT_EQ(f.TrackBar1->value(), 1);

    answer_ = kvl::IDOK;
    // All pages were moved away before this one press, and they are compared only after it, so a
    // page whose reset disturbed another would show.
    f.Button4Click();
    for (int page = pd::kFirstPage; page <= pd::kLastPage; ++page)
        expectPageAtDefaults(ctx.options(), f, page);
}
