// The settings reach the windows that show them: the main window, the info bar and the full-screen
// window follow the options store, whoever changes it (the settings window, a test, start-up), and
// the settings window's one-shot actions reach their windows through the shell's connections.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <memory>

#include "platform/core/Paths.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/power/ProcessPriority.h"
#include "platform/power/ScreenSaver.h"
#include "player/core/Options.h"
#include "player/core/OptionsFile.h"
#include "player/core/SettingsConversions.h"
#include "player/core/Transport.h"
#include "player/playback/FiltersDialog.h"
#include "player/playback/FullscreenWindow.h"
#include "player/playlists/PlaylistView.h"
#include "player/settings/Settings.h"
#include "player/shell/Forms.h"
#include "player/shell/InfoBar.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/StatusArea.h"
#include "player/shell/VideoArea.h"
#include "player/shell/VolumeArea.h"
#include "tests/player/settings/SettingsWindowFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// The main window first, as at a full start; the settings window when a test opens it.
class SettingsWithMainWindowTest : public SettingsWindowTest {
protected:
    // The base set-up must come first, because the window is built on ctx. Files a test writes
    // later, such as options.ini, are therefore not seen by this constructor.
    void SetUp() override {
        SettingsWindowTest::SetUp();
        main_ = std::make_unique<TForm1>(ctx);
    }
    // The base tear-down runs while the main window still exists; the window is destroyed only
    // afterwards, not left to the fixture's destructor.
    void TearDown() override {
        SettingsWindowTest::TearDown();
        main_.reset();
    }
    std::unique_ptr<TForm1> main_;
};

}  // namespace

// Works the controls as a user would and reads the result from the main window straight after. No
// event loop runs in between, so each handler has to take effect within the call that changes its
// control.
TEST_F(SettingsWithMainWindowTest, HandlersApplyToTheMainWindow) {
    TForm3& f = open();
    EXPECT_TRUE(main_->AutosavePlaylists);
    f.CheckBox47->setChecked(false);
    EXPECT_FALSE(main_->AutosavePlaylists);

    // The slider holds transparency, so opacity is what is left of 255: 128 gives 127/255, about
    // 0.5, and the label shows 128/255 as 50%. At 255 the same sum would give 0, but the window
    // keeps a lower limit above 0.09.
    f.TrackBar1->setValue(128);
    EXPECT_EQ(f.StaticText1->text(), "50%");
    EXPECT_NEAR(main_->windowOpacity(), 127 / 255.0, 0.01);
    f.TrackBar1->setValue(255);
    EXPECT_EQ(f.StaticText1->text(), "100%");
    EXPECT_GT(main_->windowOpacity(), 0.09);  // never invisible

    // Thin splitters are 2 pixels wide and normal ones 7. Each state is read from a different
    // splitter, so both have to follow the box.
    f.CheckBox87->setChecked(true);
    EXPECT_EQ(main_->Splitter1->handleWidth(), 2);
    f.CheckBox87->setChecked(false);
    EXPECT_EQ(main_->Splitter2->handleWidth(), 7);

    // This button resets the fonts; the tab strip's height is derived from its font, so it goes
    // back to 22 as well.
    f.Button17->click();
    EXPECT_EQ(main_->TabControl1->height(), 22);
    EXPECT_EQ(main_->playlistView().ListView1->font().pointSize(), 8);

    // The replaced service answers at once in place of a modal dialog, which would block the test.
    // It stays in force until another is assigned; an empty optional stands for Cancel.
    TForm3::services().chooseColor = [](QWidget*, const QColor&) {
        return std::optional<QColor>(QColor(10, 20, 30));
    };
    f.Panel2->clicked();
    // Colours are stored with red in the lowest byte: (10, 20, 30) becomes 0x1E140A, while the
    // style sheet writes the same colour in red, green, blue order as #0a141e.
    EXPECT_EQ(f.Panel2->colorValue(), 30 << 16 | 20 << 8 | 10);
    EXPECT_TRUE(main_->playlistView().ListView1->styleSheet().contains("#0a141e"));
    TForm3::services().chooseColor = [](QWidget*, const QColor&) {
        return std::optional<QColor>();
    };
    f.Panel2->clicked();  // cancelled: nothing changes
    EXPECT_EQ(f.Panel2->colorValue(), 30 << 16 | 20 << 8 | 10);

    // The colour reset stores negative numbers. -16777211 is 0xFF000005 in 32 bits, so its top
    // byte is set and it cannot be read as a plain blue-green-red value.
    f.Button16->click();
    EXPECT_EQ(f.Panel2->colorValue(), -16777211);
    // The control bar's swatch shows the colour the bottom panel gets, and that is what is saved.
    EXPECT_EQ(f.Panel4->colorValue(), -16777194);
    // Compared through the swatch's resolved colour, since the negative number itself never
    // appears in a style sheet.
    EXPECT_TRUE(main_->ToolBar1->styleSheet().contains(f.Panel4->color().name()));

    f.CheckBox51->setChecked(true);
    EXPECT_EQ(main_->windowTitle(), "Winamp v1.x");
    f.CheckBox51->setChecked(false);
    EXPECT_EQ(main_->windowTitle(), "Kelvo Media Player");
}

// The opposite direction to the test above: the store is written first, and the control and
// whatever its handler does must follow.
TEST_F(SettingsWithMainWindowTest, AnOptionSetInTheStoreShowsInItsControlAndItsHandlerRuns) {
    TForm3& f = open();
    kvl::Options& o = ctx.options();
    o.setFolderPlay(true);
    EXPECT_TRUE(f.CheckBox58->isChecked());
    o.setTransparency(128);
    EXPECT_EQ(f.TrackBar1->value(), 128);
    EXPECT_EQ(f.StaticText1->text(), "50%");
    EXPECT_NEAR(main_->windowOpacity(), 127 / 255.0, 0.01);
    o.setVideoRenderer(2);
    EXPECT_EQ(f.RadioGroup4->itemIndex(), 2);
    // The group becoming enabled shows that the renderer's handler ran; a matching index alone
    // would only show that the control was updated.
    EXPECT_TRUE(f.RadioGroup7->isEnabled());
    o.setTrayMiddleButton(5);
    EXPECT_EQ(f.ComboBox5->currentIndex(), 5);
    o.setVolumeStep(5);
    EXPECT_EQ(f.UpDown7->value(), 5);
    o.setTrayFormat("T%");
    EXPECT_EQ(f.Edit2->text(), "T%");
    o.setPlaylistBackground(255);
    EXPECT_EQ(f.Panel2->colorValue(), 255);
    // Size and style are separate options that meet in one sample font, so the second change must
    // keep the first. Style 1 means bold.
    o.setPlaylistFontSize(14);
    o.setPlaylistFontStyle(1);
    EXPECT_EQ(f.Panel11->sampleFont().pointSize(), 14);
    EXPECT_TRUE(f.Panel11->sampleFont().bold());
    o.setHotkey(3, "Ctrl+Q");
    EXPECT_EQ(f.ListView1->topLevelItem(3)->text(1), "Ctrl+Q");
    o.setShowFilters(true);  // a value kept only while the player runs
    EXPECT_TRUE(f.CheckBox10->isChecked());
    // A control that cannot take the value leaves the store with what it took.
    o.setTrayIcon(99);
    // The control stops at 5 when given 99, and that 5 is written back, so store and control agree
    // again.
    EXPECT_EQ(f.TrackBar5->value(), 5);
    EXPECT_EQ(o.trayIcon(), 5);
}

TEST_F(SettingsWithMainWindowTest, ColourAndFontResetsGoThroughTheStore) {
    TForm3& f = open();
    kvl::Options& o = ctx.options();
    // These values all differ from what the resets give, so a reset that did nothing would be
    // caught. The font name is set too, to show that the colour reset leaves it alone.
    o.setStatusBarColour(255);
    o.setSeekBarColour(255);
    o.setPlaylistFontName("DejaVu Serif");
    o.setStatusBarFontColour(255);
    // Attached after the set-up above, so it records only the changes made by the reset.
    QSignalSpy changes(&o, &kvl::Options::changed);
    f.Button16->click();
    EXPECT_FALSE(changes.isEmpty());
    EXPECT_EQ(o.statusBarColour(), -16777201);
    EXPECT_EQ(f.Panel5->colorValue(), -16777201);
    EXPECT_EQ(o.seekBarColour(), -16777190);
    EXPECT_EQ(f.Panel20->colorValue(), -16777190);
    EXPECT_EQ(o.playlistFontName(), "DejaVu Serif");  // the fonts have their own Reset
    f.Button17->click();
    EXPECT_EQ(o.playlistFontName(), "Segoe UI");
    EXPECT_EQ(f.Panel11->sampleFont().family(), "Segoe UI");
    EXPECT_EQ(o.statusBarFontColour(), 0);
    EXPECT_EQ(f.Panel14->colorValue(), 0);
    EXPECT_EQ(main_->playlistView().ListView1->font().family(), "Segoe UI");
}

TEST_F(SettingsWithMainWindowTest, StartValuesReachTheMainWindow) {
    // The main window already exists when this file is written, so the values can reach it only
    // once open() has run.
    kvltest::writeFile(
        path(),
        "[Positions]\nVolume=37\n[Options]\nMute=1\n[Playlist]\nAutosave=0\n[Interface]\n"
        "szTabcontrol=12\nGrid=1\n");
    TForm3& f = open();
    EXPECT_EQ(main_->transport().volumeLevel(), 37);
    EXPECT_EQ(main_->volume().Label5->text(), "37.00%");
    EXPECT_TRUE(main_->Mute2->isChecked());
    EXPECT_FALSE(main_->AutosavePlaylists);
    // Font size 12 makes the tab strip 26 high, against 22 after a font reset.
    EXPECT_EQ(main_->TabControl1->height(), 26);
    EXPECT_TRUE(qobject_cast<PlaylistView*>(main_->playlistView().ListView1)->gridLines());
    EXPECT_TRUE(f.CheckBox24->isChecked());
}

// No settings window at all: what the store holds reaches the parts of the main window it styles.
TEST_F(SettingsWithMainWindowTest, TheStoreAloneStylesTheMainWindow) {
    kvl::Options& o = ctx.options();
    TForm1& m = *main_;
    // With no settings window there are no handlers of its controls to help: each change below
    // must come from the main window's own link to the store.
    ASSERT_EQ(Form3, nullptr);

    o.setThinSplitters(true);
    EXPECT_EQ(m.Splitter1->handleWidth(), 2);
    EXPECT_EQ(m.Splitter2->handleWidth(), 2);
    o.setTransparency(200);
    // 255 - 200 leaves 55, an opacity of about 0.22.
    EXPECT_NEAR(m.windowOpacity(), 55 / 255.0, 0.01);
    o.setToolWindow(true);
    EXPECT_TRUE(m.windowFlags().testFlag(Qt::Tool));
    o.setToolWindow(false);
    EXPECT_FALSE(m.windowFlags().testFlag(Qt::Tool));
    o.setEmulateWinamp(true);
    EXPECT_EQ(m.windowTitle(), "Winamp v1.x");
    o.setEmulateWinamp(false);
    EXPECT_EQ(m.windowTitle(), "Kelvo Media Player");

    // Colours: the value is 0x00BBGGRR.
    o.setPlaylistBackground(0x00302010);
    // 0x00302010 holds blue 0x30, green 0x20 and red 0x10, hence #102030. The same option also
    // colours the video panel.
    EXPECT_TRUE(m.playlistView().ListView1->styleSheet().contains("#102030"));
    EXPECT_EQ(m.video().Panel3->palette().color(QPalette::Window), QColor(0x10, 0x20, 0x30));
    o.setStatusBarColour(0x000000FF);
    EXPECT_EQ(m.status().Panel7->palette().color(QPalette::Window), QColor(Qt::red));
    o.setSplitterColour(0x0000FF00);
    // Handle 0 of a QSplitter is always hidden; handle 1 is the first one that shows.
    EXPECT_EQ(m.Splitter1->handle(1)->palette().color(QPalette::Window), QColor(Qt::green));
    // With the gradient off the bar has a single flat colour, so the whole style sheet can be
    // compared as one string. 0x00FF0000 is blue in this byte order.
    o.setControlPanelGradient(false);
    o.setControlBarStartColour(0x00FF0000);
    EXPECT_EQ(m.ToolBar1->styleSheet(), "QToolBar#ToolBar1 { border: none; background: #0000ff; }");
    EXPECT_EQ(m.Panel4->palette().color(QPalette::Window), QColor(Qt::blue));

    // Fonts, with a size the file may hold but no font can take.
    o.setStatusBarFontSize(11);
    o.setStatusBarFontStyle(2);
    o.setStatusBarFontColour(0x000000FF);
    EXPECT_EQ(m.status().Panel7->font().pointSize(), 11);
    EXPECT_TRUE(m.status().Panel7->font().italic());
    EXPECT_EQ(m.status().Panel7->palette().color(QPalette::WindowText), QColor(Qt::red));
    // A size of -3 is not passed on to the font: the strip comes out 22 high, as after a reset.
    o.setTabFontSize(-3);
    EXPECT_EQ(m.TabControl1->height(), 22);

    o.setStatusBarAlignment(2);
    EXPECT_EQ(m.status().Panel7->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    o.setScrollTitles(true);
    // The timer runs only while scrolling is on, so its state stands for the option without
    // waiting for the text to move.
    EXPECT_TRUE(m.status().Timer4->isActive());
    o.setScrollTitles(false);
    EXPECT_FALSE(m.status().Timer4->isActive());
}

// A main window made after the store was read shows the stored colours and fonts from the start.
TEST_F(SettingsWithMainWindowTest, ALaterMainWindowStartsWithTheStoredLook) {
    // The options are set before the second window is built, so its constructor has to read them;
    // a window that only listened for changes would miss them.
    kvl::Options& o = ctx.options();
    o.setGridLines(true);
    o.setPlaylistFontSize(13);
    o.setToolWindow(true);
    o.setAutosavePlaylists(false);
    TForm1 later(ctx);
    EXPECT_TRUE(qobject_cast<PlaylistView*>(later.playlistView().ListView1)->gridLines());
    EXPECT_EQ(later.playlistView().ListView1->font().pointSize(), 13);
    EXPECT_TRUE(later.windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(later.AutosavePlaylists);
}

// The status text takes "Statusbar alignment" from the start, the default "Center" included,
// which reading options.ini never announces as a change.
TEST_F(SettingsWithMainWindowTest, TheStatusTextStartsWithItsStoredAlignment) {
    TForm3& f = open();
    EXPECT_EQ(f.ComboBox6->currentText(), "Center");
    EXPECT_EQ(main_->status().Panel7->alignment(), Qt::AlignCenter);
    // Index 0 is left and 2 is right. 7 lies outside the choices and falls back to left.
    const std::pair<int, Qt::Alignment> stored[] = {{0, Qt::AlignLeft | Qt::AlignVCenter},
                                                    {2, Qt::AlignRight | Qt::AlignVCenter},
                                                    {7, Qt::AlignLeft | Qt::AlignVCenter}};
    for (const auto& [index, alignment] : stored) {
        ctx.options().setStatusBarAlignment(index);
        // A new window for each index, because the start value is under test and not the reaction
        // of a window that is already open.
        TForm1 later(ctx);
        later.AutosavePlaylists = false;
        EXPECT_EQ(later.status().Panel7->alignment(), alignment) << index;
    }
}

TEST_F(SettingsWithMainWindowTest, InfoBarFollowsItsSettingsAndTheActionsReachTheirWindows) {
    // These windows are held in global pointers. They and the settings window are made before
    // connectAutoForms(), which links the settings window's actions to them.
    Form14 = new TForm14(ctx);
    Form15 = new TForm15(ctx);
    Form8 = new TForm8(ctx);
    TForm3& f = open();
    kvl::connectAutoForms(ctx);
    // The globals outlive the test, so each window is deleted and its pointer set back to null for
    // whatever runs next.
    const auto drop = [] {
        for (QWidget** w :
             {reinterpret_cast<QWidget**>(&Form14), reinterpret_cast<QWidget**>(&Form15),
              reinterpret_cast<QWidget**>(&Form8)}) {
            delete *w;
            *w = nullptr;
        }
    };

    f.Edit3->setText("T% by A%");
    // The pattern appears as typed, with neither T% nor A% filled in.
    EXPECT_EQ(Form15->Label1->text(), "T% by A%");
    // Index 1 means right here, while the status bar uses 2 for right: the two settings number
    // their choices differently.
    ctx.options().setInfoBarAlignment(1);
    EXPECT_EQ(Form15->Label1->alignment(), Qt::AlignRight | Qt::AlignVCenter);

    // Keeps the colour the dialog would open with, so the second click can show that the first
    // choice was remembered.
    QColor offered;
    TForm3::services().chooseColor = [&offered](QWidget*, const QColor& initial) {
        offered = initial;
        return std::optional<QColor>(QColor(1, 2, 3));
    };
    f.Color->click();
    EXPECT_EQ(Form15->palette().color(QPalette::Window), QColor(1, 2, 3));
    f.Color->click();  // the dialog starts on the colour chosen before
    EXPECT_EQ(offered, QColor(1, 2, 3));
    // The text colour uses the same service, so it too becomes (1, 2, 3).
    f.Button15->click();
    EXPECT_EQ(Form15->Label1->palette().color(QPalette::WindowText), QColor(1, 2, 3));
    TForm3::services().chooseFont = [](QWidget*, const QFont&) {
        return std::optional<QFont>(QFont(QStringLiteral("DejaVu Serif"), 17));
    };
    f.Font->click();
    EXPECT_EQ(Form15->Label1->font().pointSize(), 17);

    f.Button28->click();
    EXPECT_TRUE(Form15->isVisible());
    EXPECT_EQ(Form15->Label1->text(), "T% by A%");

    // Called directly because click() does nothing on a disabled button.
    f.Button33Click();  // "Show External Filters" starts disabled
    EXPECT_TRUE(Form14->isVisible());

    f.CheckBox61->setChecked(true);
    EXPECT_TRUE(Form8->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // The logo has to be a real file, since the main window loads it from the chosen path. One
    // solid colour keeps the check independent of scaling: the middle pixel is yellow at any size.
    const QString logo = kvl::dataFile("logo.png");
    QPixmap pm(8, 8);
    pm.fill(Qt::yellow);
    ASSERT_TRUE(pm.save(logo));
    TForm3::services().chooseFile = [&logo](QWidget*, const QString&) { return logo; };
    f.Button32->click();
    EXPECT_EQ(f.Edit17->text(), logo);
    EXPECT_EQ(ctx.options().logoFile(), logo);
    const QImage shown = main_->status().Image1->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::yellow));
    // Runs before the fixture's tear-down, while the settings window and the main window still
    // exist.
    drop();
}
