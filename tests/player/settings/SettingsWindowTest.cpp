// The settings window: its controls found by name, the first exit against a fixture made from the
// tables, stored values carried through the controls and back, bad values, and the handlers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "platform/core/Paths.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/ini/IniFile.h"
#include "platform/power/ProcessPriority.h"
#include "platform/power/ScreenSaver.h"
#include "platform/shell/Programs.h"
#include "player/core/OpenFileTypes.h"
#include "player/core/Options.h"
#include "player/core/OptionsFile.h"
#include "player/core/SettingsConversions.h"
#include "player/core/WinampPlugins.h"
#include "player/settings/Settings.h"
#include "tests/player/core/plugins/PluginFixture.h"
#include "tests/player/settings/SettingsWindowFixture.h"
#include "tests/support/TestSupport.h"

using kvl::OptionsFile;
using kvl::optiontable::Option;
using kvl::optiontable::Widget;

namespace {

// Takes the settings window through its life in the player, with options.ini at both ends. A test
// may write the file first, then makes the window with start(), without pages, or open(), with
// them; it works on controls or the store, and close() destroys the window, which writes the file
// that is read back. That order matters, since the file is read while the window is made and
// written when it goes. Dialogs and the renderer list are replaced through TForm3::services(), and
// message boxes, priorities and screen saver requests collect in the fixture's lists.
QString S(const char* text) {
    return QString::fromUtf8(text);
}

// Makes files comparable whatever their line ends and however many empty lines close them:
// "a\r\nb\r\n" gives just "a" and "b". The line ends themselves need a check on the raw bytes.
QStringList fileLines(const QString& path) {
    QString text = QString::fromUtf8(kvltest::readFile(path));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace

TEST_F(SettingsWindowTest, EveryControlOfTheTableIsFoundByItsName) {
    TForm3& f = open();
    ASSERT_EQ(f.PageControl1->count(), 16);
    // The position in kPages is also the tab's index, and row.page below uses the same numbering.
    for (size_t p = 0; p < kvl::optiontable::kPages.size(); ++p) {
        EXPECT_EQ(f.PageControl1->widget(static_cast<int>(p))->objectName(),
                  S(kvl::optiontable::kPages[p].name));
        EXPECT_EQ(f.PageControl1->tabText(static_cast<int>(p)),
                  S(kvl::optiontable::kPages[p].caption));
    }
    for (const Option& row : kvl::optiontable::kOptions) {
        // A member is a value without a control, so there is no widget to find.
        if (row.widget == Widget::Member) continue;
        QWidget* control = f.findChild<QWidget*>(S(row.name));
        // Stops the test here, because the branches below call methods on the control.
        ASSERT_NE(control, nullptr) << row.name;
        // On its page.
        EXPECT_TRUE(f.PageControl1->widget(row.page)->isAncestorOf(control)) << row.name;
        switch (row.widget) {
            case Widget::CheckBox:
                // qobject_cast gives null for a widget of another class, so this checks the kind
                // that code elsewhere takes for granted with static_cast.
                ASSERT_NE(qobject_cast<QCheckBox*>(control), nullptr) << row.name;
                EXPECT_EQ(qobject_cast<QCheckBox*>(control)->text(), S(row.caption)) << row.name;
                break;
            case Widget::UpDown:
                EXPECT_EQ(qobject_cast<QSpinBox*>(control)->minimum(), row.min) << row.name;
                EXPECT_EQ(qobject_cast<QSpinBox*>(control)->maximum(), row.max) << row.name;
                // Only some spin boxes are paired with a separate edit; the others have a null
                // buddy.
                if (row.buddy) {
                    EXPECT_NE(f.findChild<QLineEdit*>(S(row.buddy)), nullptr) << row.buddy;
                }
                break;
            case Widget::TrackBar:
                EXPECT_NE(qobject_cast<QSlider*>(control), nullptr) << row.name;
                break;
            case Widget::ComboBox:
                ASSERT_NE(qobject_cast<QComboBox*>(control), nullptr) << row.name;
                // A null items text means the table does not fix the list's lines, so there is
                // nothing to count. Otherwise the lines are split at "|": "a|b|c" stands for
                // three.
                if (row.items) {
                    EXPECT_EQ(qobject_cast<QComboBox*>(control)->count(),
                              S(row.items).split('|').size())
                        << row.name;
                }
                break;
            case Widget::RadioGroup:
                ASSERT_NE(qobject_cast<kvl::RadioGroup*>(control), nullptr) << row.name;
                EXPECT_EQ(qobject_cast<kvl::RadioGroup*>(control)->items(), S(row.items).split('|'))
                    << row.name;
                break;
            case Widget::Swatch:
                EXPECT_NE(qobject_cast<kvl::ColorSwatch*>(control), nullptr) << row.name;
                break;
            case Widget::FontSample:
                EXPECT_NE(qobject_cast<kvl::FontSample*>(control), nullptr) << row.name;
                break;
            case Widget::Edit:
            case Widget::ReadOnlyEdit:
                ASSERT_NE(qobject_cast<QLineEdit*>(control), nullptr) << row.name;
                // Both edit kinds are a QLineEdit and differ only in the read-only flag, which has
                // to agree with the table.
                EXPECT_EQ(qobject_cast<QLineEdit*>(control)->isReadOnly(),
                          row.widget == Widget::ReadOnlyEdit);
                break;
            case Widget::Button:
                EXPECT_EQ(qobject_cast<QPushButton*>(control)->text(), S(row.caption)) << row.name;
                break;
            default:
                break;
        }
    }
    // Rows count from 0, so 76 below is the last of the 77 hotkeys.
    ASSERT_EQ(f.ListView1->topLevelItemCount(), 77);
    // Compared letter for letter with the list's own spelling.
    EXPECT_EQ(f.ListView1->topLevelItem(18)->text(0), "Add Silense");
    EXPECT_EQ(f.ListView1->topLevelItem(76)->text(2), "no");
    for (const char* name : {"Button1", "Button2", "Button4"})
        EXPECT_NE(f.findChild<QPushButton*>(name), nullptr);
    // The members the rest of the player reads.
    EXPECT_EQ(f.CheckBox23->objectName(), "CheckBox23");
    // Twenty message slots exist before a language file is read, each test starting with "-" in
    // the first.
    EXPECT_EQ(ctx.options().messages().size(), 20);
    EXPECT_EQ(ctx.options().messages().first(), "-");
}

TEST_F(SettingsWindowTest, FirstExitWritesTheDocumentedFile) {
    QStringList expected =
        fileLines(S(KVL_SOURCE_DIR) + "/tests/player/settings/fixtures/first-exit-options.ini");
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Qt gives an empty path when the platform has no pictures folder, and the home folder is then
    // expected in its place.
    if (pictures.isEmpty()) pictures = QDir::homePath();
    // The fixture cannot hold paths of the machine that runs the test, so two markers are filled
    // in before comparing.
    expected.replaceInStrings("@EXEDIR@", kvl::executableFolder());
    expected.replaceInStrings("@PICTURES@", pictures);
    // The same whether the pages were never made or made after start-up.
    for (const bool pages : {false, true}) {
        // The first pass leaves an options.ini and a filled store behind; both are cleared so that
        // the second pass is a first exit too.
        QDir(kvl::dataFolder()).removeRecursively();
        QDir().mkpath(kvl::dataFolder());
        ctx.options().resetAll();
        TForm3& f = pages ? open() : start();
        if (pages) {
            // The short default, not the window's own list.
            EXPECT_EQ(f.Edit5->text(), "*.avi; *.mkv");
            EXPECT_TRUE(f.CheckBox31->isChecked());
            EXPECT_EQ(f.RadioGroup3->itemIndex(), 0);
            EXPECT_EQ(f.ComboBox6->currentIndex(), 1);
        }
        close();
        EXPECT_TRUE(boxes_.isEmpty());
        EXPECT_TRUE(QDir(kvl::dataFile("Playlistsdata")).exists());
        const QStringList written = fileLines(path());
        EXPECT_EQ(written, expected) << "pages made: " << pages;
        // Read again as raw bytes, because fileLines has already turned "\r\n" into "\n".
        EXPECT_TRUE(kvltest::readFile(path()).contains("\r\n"));
    }
}

// A file with a value away from its default under every key, in another order than the exit order,
// with keys of other windows between them: the exit rewrites it to exactly the bytes it wrote
// before the settings moved into the options store.
TEST_F(SettingsWindowTest, ExitWritesTheSameBytesForTheSameSettings) {
    const QString fixtures = S(KVL_SOURCE_DIR) + "/tests/player/core/fixtures/";
    // A fixed list, so the result does not depend on the sound devices of the machine.
    TForm3::services().audioRenderers = [] {
        return QStringList{"Default DirectSound Device", "Speakers (USB)"};
    };
    // The same whether the pages were never made or made after start-up.
    for (const bool pages : {false, true}) {
        // Put back in each pass, since the exit of the pass before has overwritten it.
        ASSERT_TRUE(
            kvltest::writeFile(path(), kvltest::readFile(fixtures + "golden-start-options.ini")));
        // Each start adds its own warning, and the check below expects exactly one.
        boxes_.clear();
        pages ? open() : start();
        close();
        // The stored skin names no file here: the start says so, and the key stays.
        EXPECT_EQ(boxes_, QStringList{"the Style is not valid"}) << boxes_.join('|').toStdString();
        // Compared as bytes without fileLines, so order, spacing and line ends count as well.
        EXPECT_EQ(kvltest::readFile(path()),
                  kvltest::readFile(fixtures + "golden-exit-options.ini"))
            << "pages made: " << pages;
    }
}

// Values a control cannot take (beyond a slider's range, a line a list lacks, no font size):
// without the pages the store keeps what the controls would have taken, and the controls made
// later, page by page, take exactly that; a value set in the store before a page exists shows in
// its control, and a change there reaches the store and the file.
TEST_F(SettingsWindowTest, PagesMadeAfterStartShowTheStoreAndFeedIt) {
    // Nearly every key here lies outside what its control accepts. Numbers with a range are pulled
    // to its end, while a line that a list lacks becomes no choice at all.
    kvltest::writeFile(path(),
                       "[Tray]\nIcon=99\nDelay=-3\n[Audio]\nBuf=99999\n[Interface]\n"
                       "szPlaylist=-4\nsPlaylist=259\nTransparency=300\n[Video]\nType=9\n"
                       "[Playlist]\nxMMB=42\n[System]\nB=7\n[InfoBar]\ntAlign=-2\n");
    TForm3& f = start();
    EXPECT_FALSE(f.pagesMade());
    EXPECT_EQ(f.TrackBar1, nullptr);
    kvl::Options& o = ctx.options();
    // The icons run from 0 to 5, so 99 becomes 5. In the same way 99999 becomes the buffer's 5000
    // and 300 becomes 255.
    EXPECT_EQ(o.trayIcon(), 5);
    EXPECT_EQ(o.bufferLength(), 5000);
    EXPECT_EQ(o.transparency(), 255);
    // B=7 names none of the priority lines, so the index is -1.
    EXPECT_EQ(o.processPriority(), -1);
    o.setSubtitleOffset(12);
    o.setTrayBalloon(true);
    // Two snapshots are needed: the values the exit writes, and the text of every option in the
    // store. Making the pages below must change neither.
    const kvl::OptionValues kept = o.exitValues();
    std::vector<QString> runOnly;
    for (int i = 0; i < kvl::kOptionCount; ++i) runOnly.push_back(o.text(kvl::OptionId(i)));

    // Shown, the window makes the page that shows; the others are made as they are chosen.
    f.show();
    // TrackBar1 is on the page that shows first, TrackBar3 on one not chosen yet, whose pointer is
    // still null.
    EXPECT_NE(f.TrackBar1, nullptr);
    EXPECT_EQ(f.TrackBar3, nullptr);
    // Goes from the last tab down to 1; page 0 needs no visit because show() has made it.
    for (int p = f.PageControl1->count() - 1; p > 0; --p) f.PageControl1->setCurrentIndex(p);
    EXPECT_NE(f.TrackBar3, nullptr);
    // Filling a new control can fire its change handler, and this proves that no such echo alters
    // what the exit would write.
    EXPECT_EQ(o.exitValues(), kept);
    for (int i = 0; i < kvl::kOptionCount; ++i)
        EXPECT_EQ(o.text(kvl::OptionId(i)), runOnly[size_t(i)]) << i;
    EXPECT_EQ(f.TrackBar5->value(), 5);
    EXPECT_EQ(f.TrackBar3->value(), 5000);
    EXPECT_EQ(f.RadioGroup5->itemIndex(), -1);
    // 12 went into the store before this page existed, so the control took it while it was made.
    EXPECT_EQ(f.TrackBar4->value(), 12);
    EXPECT_EQ(f.Label14->text(), kvl::settings::subtitleOffsetText(12));
    EXPECT_TRUE(f.CheckBox8->isChecked());

    // From here the path runs the other way: a control's change is in the store at once, and in
    // the file after close().
    f.CheckBox8->setChecked(false);
    f.TrackBar1->setValue(128);
    EXPECT_FALSE(o.trayBalloon());
    EXPECT_EQ(o.transparency(), 128);
    close();
    const kvl::IniFile file(path());
    EXPECT_EQ(file.readString("Tray", "ShowBalloon"), "0");
    EXPECT_EQ(file.readString("Interface", "Transparency"), "128");
    // The file gets the clamped value and not the 99999 it was read with.
    EXPECT_EQ(file.readString("Audio", "Buf"), "5000");
}

// What the controls' handlers do beyond the window when the stored values are put in happens at
// start-up with no page made.
TEST_F(SettingsWindowTest, StartUpActsOnStoredValuesWithoutThePages) {
    // One stored file and what must have happened by the time the window exists. The check runs
    // before close(), while the window can still be asked.
    struct Case {
        const char* stored;
        std::function<void(TForm3&)> check;
    };
    kvl::Options& o = ctx.options();
    const Case cases[] = {
        {"",
         [&](TForm3& f) {
             EXPECT_TRUE(nices_.isEmpty());
             EXPECT_TRUE(awake_.isEmpty());
             EXPECT_FALSE(f.Timer1->isActive());
         }},
        // DSP needs the audio engine: it is switched on with it, and written so.
        {"[Audio]\nDSP=1\nUseBASS=0\n", [&](TForm3&) { EXPECT_TRUE(o.useEngine()); }},
        {"[System]\nB=0\n", [&](TForm3&) { EXPECT_EQ(nices_, QList<int>{-10}); }},
        {"[System]\nA=1\n", [&](TForm3&) { EXPECT_EQ(awake_, QList<bool>{true}); }},
        {"[System]\nPmE=1\n", [&](TForm3& f) { EXPECT_TRUE(f.Timer1->isActive()); }},
    };
    for (const Case& c : cases) {
        kvltest::writeFile(path(), c.stored);
        // Cleared before start(), because the handlers already record while the window is being
        // made.
        nices_.clear();
        awake_.clear();
        TForm3& f = start();
        c.check(f);
        EXPECT_FALSE(f.pagesMade()) << c.stored;
        close();
    }
    // The DSP case had left the engine on in the store, yet the last case's file lacks the key and
    // the exit writes "0": a missing key takes its default and not the value of the run before.
    EXPECT_EQ(kvl::IniFile(path()).readString("Audio", "UseBASS"), "0");  // the last case's
    kvltest::writeFile(path(), "[Audio]\nDSP=1\n");
    start();
    close();
    // The file asked only for DSP, so the "1" shows that the engine switched on with it is written
    // too.
    EXPECT_EQ(kvl::IniFile(path()).readString("Audio", "UseBASS"), "1");

    // The battery monitor's limit is kept below the warning level also without its slider.
    o.setBatteryStopLevel(27);
    start();
    EXPECT_EQ(o.batteryStopLevel(), 25);
}

namespace {
// One key with the text put in the file and the text expected after the exit. Several spellings
// are read but one is written, so hexadecimal comes back as signed decimal: 0x10 as 16, and
// $FF00001C, which is 4278190108 unsigned, as -16777188. A checkbox comes back as 0 or 1, so 5
// returns as 1.
struct StoredValue {
    const char* section;
    const char* key;
    const char* stored;
    const char* writtenBack;  // nullptr: as stored
};
// Every kind of value, each one away from its default.
constexpr StoredValue kStored[] = {
    {"Tray", "ShowBalloon", "1", nullptr},
    {"Tray", "Format", "T% by a%  (live)", nullptr},
    {"Tray", "Delay", "0x10", "16"},
    {"Tray", "SClick", "8", nullptr},
    {"Tray", "DClick", "0", nullptr},
    {"Tray", "Icon", "4", nullptr},
    {"DefaultRenderer", "Renderer", "Speakers (USB)", nullptr},
    {"Interface", "Transparency", "128", nullptr},
    {"Interface", "Snap", "0", nullptr},
    {"Interface", "Hint", "5", "1"},
    {"Interface", "fPlaylist", "DejaVu Serif", nullptr},
    {"Interface", "cPlaylist", "255", nullptr},
    {"Interface", "szPlaylist", "12", nullptr},
    {"Interface", "sPlaylist", "259", "3"},  // the low 8 bits are the styles
    {"Interface", "szTabcontrol", "10", nullptr},
    {"Interface", "sStatusbar", "15", nullptr},
    {"Interface", "PlaylistBc", "0xFF00", "65280"},
    {"Interface", "CbS", "-16777201", nullptr},
    {"Interface", "SeekBar", "$FF00001C", "-16777188"},
    {"Interface", "Logo", "/home/u/Pictures/my logo.png", nullptr},
    {"Interface", "Language", "Deutsch.lng", nullptr},
    {"InfoBar", "Height", "100", nullptr},
    {"InfoBar", "Trans", "255", nullptr},
    {"InfoBar", "tAlign", "2", nullptr},
    {"InfoBar", "sAlign", "0", nullptr},
    {"Associations", "aExt", "*.mp3; *.ogg", nullptr},
    {"Associations", "SendTo", "1", nullptr},
    {"Associations", "PListName", "Shell files", nullptr},
    {"Video", "PowerDown", "0", nullptr},
    {"Video", "VideoRender", "2", nullptr},
    {"Video", "Deinterlacing", "4", nullptr},
    {"Video", "Type", "3", nullptr},
    {"Video", "Folder", "/srv/shots/Снимки", nullptr},
    {"Video", "mPause", "1", nullptr},
    {"Video", "rPlay", "1", nullptr},
    {"Playlist", "Autosave", "0", nullptr},
    {"Playlist", "SCover1", "1", nullptr},
    {"Playlist", "SCover2", "1", nullptr},
    {"Playlist", "xMMB", "8", nullptr},
    {"Playback", "PlayedTime", "3000000000123", nullptr},
    {"Playback", "ffrewb", "600", nullptr},
    {"Playback", "cmoAction", "1", nullptr},
    {"Playback", "ExtAPP1", "/usr/bin/vlc", nullptr},
    {"Playback", "JT2", "20000", nullptr},
    {"Playback", "PlayOnS", "1", nullptr},
    {"System", "B", "4", nullptr},
    {"System", "VolSens", "10", nullptr},
    {"System", "gMLPd", "0", nullptr},
    {"DVD", "DvdResume", "2", nullptr},
    {"DVD", "Subtitles", "98", nullptr},
    {"Audio", "SWM", "1", nullptr},
    {"Audio", "Buf", "5000", nullptr},
    {"Audio", "DSDoP", "1", nullptr},
};
}  // namespace

TEST_F(SettingsWindowTest, StoredValuesGoThroughTheControlsAndBackUnchanged) {
    TForm3::services().audioRenderers = [] {
        return QStringList{"Default DirectSound Device", "Speakers (USB)"};
    };
    {
        // Lives in its own block, so this object is gone before the window reads and later
        // rewrites the same file.
        kvl::IniFile file(path());
        for (const StoredValue& v : kStored) file.writeString(v.section, v.key, S(v.stored));
        for (int n = 0; n < 77; ++n) {
            // Every hotkey gets a key text of its own, so a mix-up of two rows would show; number
            // 3 is stored empty, which means no key and must not turn into the default.
            file.writeString("HotKeys", QString::number(n),
                             n == 3 ? QString() : QStringLiteral("Ctrl+Shift+%1").arg(n));
        }
        ASSERT_TRUE(file.flush());
    }
    TForm3& f = open();
    f.ensureAudioRenderers();  // the renderer list is made when first needed
    EXPECT_TRUE(f.CheckBox8->isChecked());
    EXPECT_EQ(f.Edit2->text(), "T% by a%  (live)");
    // The renderer is stored by name, and the index is its place in the list given above.
    EXPECT_EQ(f.AudioRendererIndex, 1);
    EXPECT_EQ(f.TrackBar1->value(), 128);
    EXPECT_EQ(f.Panel2->colorValue(), 65280);
    // 65280 is 0xFF00. Red is the low byte and green the next, so this is pure green.
    EXPECT_EQ(f.Panel2->color(), QColor(0, 255, 0));
    EXPECT_EQ(f.Panel11->sampleFont().pointSize(), 12);
    // 259 is 0x103, and its low 8 bits are 3: bold is 1 and italic is 2.
    EXPECT_TRUE(f.Panel11->sampleFont().bold() && f.Panel11->sampleFont().italic());
    EXPECT_EQ(f.RadioGroup4->itemIndex(), 2);
    EXPECT_TRUE(f.RadioGroup7->isEnabled());
    EXPECT_TRUE(f.CheckBox18->isEnabled());
    EXPECT_TRUE(f.CheckBox46->isChecked());
    // Far beyond 32 bits, so the played time has to be carried as a 64-bit number all the way.
    EXPECT_EQ(ctx.options().playedTimeMs(), 3000000000123LL);
    EXPECT_EQ(ctx.options().dvdSubtitleLanguage(), 98);
    EXPECT_TRUE(f.CheckBox92->isChecked());
    EXPECT_EQ(f.ListView1->topLevelItem(3)->text(1), "");
    EXPECT_EQ(f.ListView1->topLevelItem(76)->text(1), "Ctrl+Shift+76");
    close();
    // Asked after close(), so it covers warnings from the start as well as from the exit.
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join('|').toStdString();

    const kvl::IniFile file(path());
    for (const StoredValue& v : kStored) {
        EXPECT_EQ(file.readString(v.section, v.key), S(v.writtenBack ? v.writtenBack : v.stored))
            << v.key;
    }
    // The fallback "absent" tells a key written with an empty value from a key that was left out.
    EXPECT_EQ(file.readString("HotKeys", "3", "absent"), "");
    EXPECT_EQ(file.readString("HotKeys", "40"), "Ctrl+Shift+40");
}

TEST_F(SettingsWindowTest, RenderersAreListedWhenFirstNeededNotWhileTheWindowIsMade) {
    int lists = 0;
    // Counts its calls, so the test can tell when the list was asked for and how often.
    TForm3::services().audioRenderers = [&lists] {
        ++lists;
        return QStringList{"Default DirectSound Device", "Speakers (USB)"};
    };
    {
        kvl::IniFile file(path());
        file.writeString("DefaultRenderer", "Renderer", "Speakers (USB)");
        ASSERT_TRUE(file.flush());
    }
    // Closed without ever showing: nothing listed, the stored renderer written back as it was.
    open();
    close();
    EXPECT_EQ(lists, 0);
    // With no list there is no index to turn into a name, so the exit has to write the stored text
    // itself.
    EXPECT_EQ(kvl::IniFile(path()).readString("DefaultRenderer", "Renderer"), "Speakers (USB)");

    TForm3& f = open();
    EXPECT_EQ(f.ListBox1->count(), 0);
    // Showing is what first needs the list. The handler is called directly, so no window has to
    // appear.
    f.FormShow();
    EXPECT_EQ(lists, 1);
    // The stored name is looked up in the new list: "Speakers (USB)" is its second line, index 1.
    EXPECT_EQ(f.AudioRendererIndex, 1);
    EXPECT_EQ(f.ListBox1->currentRow(), 1);
    EXPECT_EQ(f.StaticText2->text(), "Speakers (USB)");
    f.ensureAudioRenderers();  // listed once
    EXPECT_EQ(lists, 1);
    close();
    EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(SettingsWindowTest, ExitKeepsWhatOtherWindowsWroteDuringTheRun) {
    kvltest::writeFile(path(), "[Interface]\nSkin=/old.vsf\nHint=0\n");
    TForm3& f = open();
    EXPECT_FALSE(f.CheckBox7->isChecked());
    f.CheckBox7->setChecked(true);
    {
        // Written at once by their owners while the settings window lives.
        kvl::IniFile other(path());
        // The window read /old.vsf at its start. If the exit wrote back that copy, the new skin
        // would be lost.
        other.writeString("Interface", "Skin", "/new.vsf");
        other.writeInteger("DefaultRenderer", "AudioDevice", 2);
        other.writeBool("Video", "Resume", true);
        other.writeString("PlaybackPos", "File", "/music/a.flac");
        ASSERT_TRUE(other.flush());
    }
    close();
    const kvl::IniFile file(path());
    EXPECT_EQ(file.readString("Interface", "Skin"), "/new.vsf");
    // The other three keys were not in the file when the window read it, and the exit must not
    // drop them.
    EXPECT_EQ(file.readString("DefaultRenderer", "AudioDevice"), "2");
    EXPECT_EQ(file.readString("Video", "Resume"), "1");
    EXPECT_EQ(file.readString("PlaybackPos", "File"), "/music/a.flac");
    // The window's own change still goes into the same file, beside the keys it left alone.
    EXPECT_EQ(file.readString("Interface", "Hint"), "1");
}

TEST_F(SettingsWindowTest, KeysHeldTwiceAreWrittenWithTheLaterValue) {
    // Each pair starts with two different values. ShowInFS=1 loses to A=0 in [Lst], so both are
    // written as 0; E=0 loses to B=1, so both are written as 1.
    kvltest::writeFile(path(), "[InfoBar]\nShowInFS=1\n[Lst]\nA=0\nB=1\n[Playlist]\nE=0\n");
    TForm3& f = open();
    EXPECT_FALSE(f.CheckBox35->isChecked());
    EXPECT_EQ(f.RadioGroup1->itemIndex(), 1);
    close();
    const kvl::IniFile file(path());
    EXPECT_EQ(file.readString("InfoBar", "ShowInFS"), "0");
    EXPECT_EQ(file.readString("Lst", "A"), "0");
    EXPECT_EQ(file.readString("Playlist", "E"), "1");
    EXPECT_EQ(file.readString("Lst", "B"), "1");
}

TEST_F(SettingsWindowTest, BadValuesFallBackToTheDefaultsWithoutAnError) {
    // Too many digits for a number and too long for a text, so one line serves for both kinds of
    // bad value.
    const QByteArray longLine(5000, '7');
    kvltest::writeFile(
        path(),
        "[System]\nVolStep=abc\nVolSens=\nB=" + longLine + "\n[Tray]\nFormat=" + longLine +
            "\nIcon=99\n[Interface]\nCbE=not a colour\nszPlaylist=-4\n[Playback]\nPlayedTime=abc\n"
            "[Video]\nType=9\n[DefaultRenderer]\nRenderer=" +
            longLine + "\n");
    TForm3& f = open();
    f.ensureAudioRenderers();  // the renderer list is made when first needed
    EXPECT_EQ(f.UpDown7->value(), 1);
    EXPECT_EQ(f.UpDown1->value(), 1);
    EXPECT_EQ(f.RadioGroup5->itemIndex(), 2);
    // The long text is cut to 2047 characters and not thrown away.
    EXPECT_EQ(f.Edit2->text().size(), 2047);
    EXPECT_EQ(f.TrackBar5->value(), 5);  // clamped to the last icon
    // The default colour, because the text is no number; 14079702 is 0xD6D6D6, a light grey.
    EXPECT_EQ(f.Panel17->colorValue(), 14079702);
    EXPECT_EQ(f.Panel11->sampleFont().pointSize(), 8);
    EXPECT_EQ(ctx.options().playedTimeMs(), 0);
    // Type=9 is a readable number, so no default steps in; the group has no such line and shows
    // nothing chosen.
    EXPECT_EQ(f.RadioGroup3->itemIndex(), -1);
    // A renderer that is not there: the warning, then the first renderer.
    ASSERT_EQ(boxes_, QStringList{"No Default DirectSound Device renderer found!"});
    EXPECT_EQ(f.AudioRendererIndex, 0);
    EXPECT_EQ(f.StaticText2->text(), "Default DirectSound Device");
}

TEST_F(SettingsWindowTest, AFailedWriteIsShownAndKeepsTheOldFile) {
    TForm3& f = open();
    f.CheckBox8->setChecked(true);
    // The window has already read its settings, so taking the folder away now affects only the
    // exit.
    QDir(kvl::dataFolder()).removeRecursively();
    QDir().mkpath(path());  // a folder in the file's place
    close();
    // The window is being destroyed while it writes, so a message box is how the failure gets out.
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_.first().startsWith("Cannot write ")) << boxes_.first().toStdString();
}

TEST_F(SettingsWindowTest, PageButtonsAndDialogs) {
    TForm3& f = open();
    f.show();
    EXPECT_EQ(f.StaticText3->text(), "0 00:00:00");
    f.hide();
    // A day has 86400000 ms. The LL keeps the product, 8640000000, from overflowing an int.
    ctx.options().setPlayedTimeMs(100LL * 86400000);
    // The label is brought up to date when the window is shown, hence the hide() before and the
    // show() here.
    f.show();
    EXPECT_EQ(f.StaticText3->text(), "100 00:00:00");
    f.Button31->click();
    EXPECT_EQ(f.StaticText3->text(), "0 00:00:00");
    EXPECT_EQ(ctx.options().playedTimeMs(), 0);
    f.Button1->click();
    EXPECT_FALSE(f.isVisible());

    // The two "D" buttons: the tray format is emptied, the info-bar format put back.
    f.Edit3->setText("x");
    f.SpeedButton2->click();
    f.SpeedButton1->click();
    EXPECT_EQ(f.Edit2->text(), "");
    EXPECT_EQ(f.Edit3->text(), "a% :: T% :: A%");

    // The mask "Add" buttons wait for a key in their edit, and give the list to the open-files
    // dialog's type; a list changed without "Add" does not reach the dialog.
    EXPECT_FALSE(f.Button19->isEnabled());
    EXPECT_EQ(ctx.openFileTypes().videoMasks(), f.Edit5->text());
    // Setting the text from code is not typing, so "Add" is still waiting after this line.
    f.Edit5->setText("*.avi; *.webm");
    f.Edit6->setText("*.opus");
    // Sent straight to the edit, so the window needs no focus. The key can also type its letter,
    // which is why the checks below compare with the edit's text and not with a literal.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(f.Edit5, &key);
    EXPECT_TRUE(f.Button19->isEnabled());
    f.Button19->click();
    EXPECT_FALSE(f.Button19->isEnabled());
    EXPECT_EQ(ctx.openFileTypes().videoMasks(), f.Edit5->text());
    // Edit6 was changed too, but its "Add" has not been pressed.
    EXPECT_NE(ctx.openFileTypes().audioMasks(), "*.opus");
    QApplication::sendEvent(f.Edit6, &key);
    f.Button20->click();
    EXPECT_FALSE(f.Button20->isEnabled());
    // %1 is the video masks and %2 the audio masks. The combined type puts video first, while the
    // single types start with audio.
    EXPECT_EQ(ctx.openFileTypes().filter(),
              QStringLiteral("All Supported Types|%1;%2|Audio files|%2|Video files|%1")
                  .arg(f.Edit5->text(), f.Edit6->text()));

    f.CheckBox44->setChecked(true);
    f.CheckBox46->setChecked(true);
    f.CheckBox44->setChecked(false);
    // CheckBox46 depends on CheckBox44: switching the second off clears the first and also
    // disables it.
    EXPECT_FALSE(f.CheckBox46->isChecked());
    EXPECT_FALSE(f.CheckBox46->isEnabled());

    f.RadioGroup7->setItemIndex(3);
    f.RadioGroup4->setItemIndex(2);
    EXPECT_TRUE(f.RadioGroup7->isEnabled());
    f.RadioGroup4->setItemIndex(1);
    EXPECT_FALSE(f.RadioGroup7->isEnabled());
    EXPECT_EQ(f.RadioGroup7->itemIndex(), 3);

    // Positive offsets carry a plus sign, zero has no sign, and negative ones bring their own.
    for (auto [offset, text] : {std::pair{0, "0"}, {-5, "-5"}, {5, "+5"}}) {
        f.TrackBar4->setValue(offset);
        EXPECT_EQ(f.Label14->text(), text);
    }
    f.Button10->click();
    EXPECT_EQ(f.TrackBar4->value(), 0);

    f.RadioButton3->setChecked(true);
    EXPECT_TRUE(f.Edit14->isEnabled() && f.Button29->isEnabled());
    // Stands in for the folder dialog, which would otherwise wait for a user.
    TForm3::services().chooseFolder = [](QWidget*, const QString&) {
        return QStringLiteral("/media/dvd");
    };
    f.Button29->click();
    EXPECT_EQ(f.Edit14->text(), "/media/dvd");
    f.RadioButton1->setChecked(true);
    EXPECT_FALSE(f.Edit14->isEnabled());

    f.Button4->click();
    // No language file has been read here, so the box shows the "-" that the messages start with.
    // The fixture answers OK, so this press does reset the pages.
    EXPECT_EQ(boxes_, QStringList{"-"});  // "Reset All" asks with the language's message 6
    // Set after the first press, to show that the text is looked up each time the box is shown.
    ctx.options().setMessage(6, "Reset every page?");
    f.Button4->click();
    EXPECT_EQ(boxes_.last(), "Reset every page?");
}

TEST_F(SettingsWindowTest, CustomTrayIconIsReplacedOnlyByAnIconThatLoads) {
    const QString good1 = kvl::dataFile("one.png"), good2 = kvl::dataFile("two.png"),
                  bad = kvl::dataFile("bad.ico");
    QPixmap pm(16, 16);
    pm.fill(Qt::red);
    ASSERT_TRUE(pm.save(good1));
    pm.fill(Qt::blue);
    ASSERT_TRUE(pm.save(good2));
    kvltest::writeFile(bad, "not an icon");
    TForm3& f = open();
    // Six icons come with the window, indexes 0 to 5, so a custom one gets index 6.
    ASSERT_EQ(f.ImageList1.size(), 6);
    QString next;
    // Reads next at the time of the call, so the test can pick another file before each click.
    TForm3::services().chooseFile = [&next](QWidget*, const QString&) { return next; };

    next = good1;
    f.Button8->click();
    EXPECT_EQ(f.ImageList1.size(), 7);
    // The slider has to reach the new icon: its maximum grows from 5 to 6 before 6 can be chosen.
    EXPECT_EQ(f.TrackBar5->maximum(), 6);
    EXPECT_EQ(f.TrackBar5->value(), 6);
    next = good2;
    f.Button8->click();
    // There is one custom place. A second icon replaces the first at index 6, and the list does
    // not grow to eight.
    EXPECT_EQ(f.ImageList1.size(), 7);
    EXPECT_EQ(f.Edit15->text(), good2);
    next = bad;
    f.Button8->click();
    EXPECT_EQ(f.ImageList1.size(), 7);  // the previous custom icon stays
    // The path belongs to the icon in the list, so a file that fails to load changes neither.
    EXPECT_EQ(f.Edit15->text(), good2);
    EXPECT_EQ(boxes_.size(), 1);
}

TEST_F(SettingsWindowTest, StoredCustomIconIsLoadedAtStartOnlyWhenChosen) {
    const QString icon = kvl::dataFile("tray.png");
    QPixmap pm(16, 16);
    pm.fill(Qt::green);
    ASSERT_TRUE(pm.save(icon));
    kvltest::writeFile(path(), "[Tray]\ncstIcon=1\ncstIconPath=" + icon.toUtf8() + "\nIcon=6\n");
    {
        TForm3& f = open();
        EXPECT_EQ(f.ImageList1.size(), 7);
        // Icon=6 is valid only once the custom icon is in the list, so the icon is loaded before
        // the slider takes its value; otherwise it would be clamped to 5.
        EXPECT_EQ(f.TrackBar5->value(), 6);
    }
    // Written while the first window still lives. start() makes the new window before the
    // assignment destroys the old one, so this text is read before the old window's exit writes
    // the file.
    kvltest::writeFile(path(), "[Tray]\ncstIcon=1\ncstIconPath=\nIcon=6\n");
    TForm3& f = open();
    EXPECT_EQ(f.TrackBar5->maximum(), 5);
    EXPECT_EQ(f.TrackBar5->value(), 5);
}

TEST_F(SettingsWindowTest, ProcessPriorityAndHistory) {
    QStringList opened;
    TForm3::services().openDocument = [&opened](const QString& p) { opened.append(p); };
    TForm3& f = open();
    for (int i : {0, 1, 3, 4, 2}) f.RadioGroup5->setItemIndex(i);
    // The five lines in the order chosen above: 0 is -10, 1 is -5, 3 is 5, 4 is 19 and 2 is 0.
    EXPECT_EQ(nices_, (QList<int>{-10, -5, 5, 19, 0}));

    f.Button30->click();
    // Without a history file the button opens nothing.
    EXPECT_TRUE(opened.isEmpty());
    kvltest::writeFile(kvl::dataFile("playbackhistory.txt"), "a\n");
    f.Button30->click();
    EXPECT_EQ(opened, QStringList{kvl::dataFile("playbackhistory.txt")});
}

TEST_F(SettingsWindowTest, WhatTheUserChangesReachesTheStoreAndTheFile) {
    // A dialog's answer is an optional: a value means accepted, an empty one cancelled.
    TForm3::services().chooseColor = [](QWidget*, const QColor&) {
        return std::optional<QColor>(QColor(10, 20, 30));
    };
    TForm3::services().chooseFont = [](QWidget*, const QFont&) {
        QFont font(QStringLiteral("DejaVu Serif"), 13);
        font.setItalic(true);
        return std::optional<QFont>(font);
    };
    TForm3& f = open();
    kvl::Options& o = ctx.options();
    f.CheckBox27->click();  // "Ask name of playlist on its creation"
    EXPECT_TRUE(o.askPlaylistName());
    // Typing in the middle of a text: the store's echo leaves the cursor where it is.
    f.Edit2->setText("ad");
    f.Edit2->setCursorPosition(1);
    // The keys go in between "a" and "d". If the store's echo set the text again after "b", the
    // cursor would jump to the end and "c" would make "abdc".
    QTest::keyClicks(f.Edit2, "bc");
    EXPECT_EQ(f.Edit2->text(), "abcd");
    EXPECT_EQ(o.trayFormat(), "abcd");
    // Moves the slider the way a user's page step does. The size of the step is the slider's own,
    // so the store is compared with the slider and not with a number.
    f.TrackBar2->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(o.infoBarTransparency(), f.TrackBar2->value());
    QTest::keyClick(f.ComboBox2, Qt::Key_Down);
    EXPECT_EQ(o.wheelAction(), 1);
    // Emits the swatch's signal directly in place of a mouse click.
    f.Panel3->clicked();
    // QColor(10, 20, 30) packed with red in the low byte: 1966080 + 5120 + 10 = 1971210.
    EXPECT_EQ(o.explorerBackground(), 30 << 16 | 20 << 8 | 10);
    f.Panel12->clicked();
    EXPECT_EQ(o.tabFontName(), "DejaVu Serif");
    EXPECT_EQ(o.tabFontSize(), 13);
    // Only italic is set in the chosen font, and its bit is 2.
    EXPECT_EQ(o.tabFontStyle(), 2);
    close();

    const kvl::IniFile file(path());
    EXPECT_EQ(file.readString("Playlist", "A"), "1");
    EXPECT_EQ(file.readString("Tray", "Format"), "abcd");
    EXPECT_EQ(file.readString("InfoBar", "Trans"), QString::number(o.infoBarTransparency()));
    EXPECT_EQ(file.readString("Playback", "moAction"), "1");
    EXPECT_EQ(file.readString("Interface", "ExplorerBc"), QString::number(30 << 16 | 20 << 8 | 10));
    EXPECT_EQ(file.readString("Interface", "fTabcontrol"), "DejaVu Serif");
    EXPECT_EQ(file.readString("Interface", "szTabcontrol"), "13");
    EXPECT_EQ(file.readString("Interface", "sTabcontrol"), "2");
}

// What shows in other windows leaves this one as store values or as signals; the window itself
// names no other window.
TEST_F(SettingsWindowTest, OtherWindowsGetValuesInTheStoreAndSignals) {
    TForm3& f = open();
    QSignalSpy filters(&f, &TForm3::filtersDialogRequested);
    QSignalSpy preview(&f, &TForm3::infoBarPreviewRequested);
    QSignalSpy logo(&f, &TForm3::logoChosen);
    // click() on a disabled button does nothing, so the handler is called itself.
    f.Button33Click();  // "Show External Filters" starts disabled
    f.Button28->click();
    EXPECT_EQ(filters.size(), 1);
    EXPECT_EQ(preview.size(), 1);

    const QString good = kvl::dataFile("logo.png"), bad = kvl::dataFile("bad.png");
    QPixmap pm(4, 4);
    pm.fill(Qt::blue);
    ASSERT_TRUE(pm.save(good));
    kvltest::writeFile(bad, "no picture");
    QString next = bad;
    TForm3::services().chooseFile = [&next](QWidget*, const QString&) { return next; };
    f.Button32->click();
    // The bad picture goes first, so a signal sent before the file had loaded would be counted
    // here.
    EXPECT_EQ(logo.size(), 0);  // refused: the logo stays
    EXPECT_EQ(boxes_.size(), 1);
    next = good;
    f.Button32->click();
    ASSERT_EQ(logo.size(), 1);
    // The signal carries the loaded picture itself, so a receiver need not read the file again.
    EXPECT_EQ(logo.at(0).at(0).value<QPixmap>().size(), QSize(4, 4));
    EXPECT_EQ(ctx.options().logoFile(), good);

    // The subtitle text's font and colour: the dialogs start on the window's own look.
    QFont offeredFont;
    QColor offeredColour;
    // Keeps the font the dialog was offered, and answers with a different one, so both directions
    // can be checked.
    TForm3::services().chooseFont = [&offeredFont](QWidget*, const QFont& initial) {
        offeredFont = initial;
        return std::optional<QFont>(QFont(QStringLiteral("DejaVu Sans"), 30));
    };
    TForm3::services().chooseColor = [&offeredColour](QWidget*, const QColor& initial) {
        offeredColour = initial;
        return std::optional<QColor>();  // cancelled
    };
    f.Button6->click();
    EXPECT_EQ(offeredFont.family(), "Tahoma");
    EXPECT_EQ(offeredFont.pixelSize(), 24);
    // The store holds the font as text; labelFont turns it back into a font, and 30 is the size
    // chosen above.
    EXPECT_EQ(kvl::settings::labelFont(ctx.options().subtitleFont(), QFont()).pointSize(), 30);
    f.Button18->click();
    EXPECT_EQ(offeredColour, QColor(Qt::green));
    // The colour dialog was cancelled, so the store keeps green, 0xFF00.
    EXPECT_EQ(ctx.options().subtitleColour(), 65280);
}

// Pictures of the sixteen pages for a look by eye: run with KVL_SCREENSHOT_DIR set (under Xvfb).
TEST_F(SettingsWindowTest, Screenshots) {
    const QString folder = qEnvironmentVariable("KVL_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "KVL_SCREENSHOT_DIR not set";
    TForm3& f = open();
    f.show();
    for (int p = 0; p < f.PageControl1->count(); ++p) {
        f.PageControl1->setCurrentIndex(p);
        // Lets the newly chosen page lay itself out and paint before its picture is taken.
        QApplication::processEvents();
        // The number is padded to two digits so that the files sort in tab order: page 3 becomes
        // "page03-" and its caption without spaces.
        ASSERT_TRUE(f.grab().save(QStringLiteral("%1/page%2-%3.png")
                                      .arg(folder)
                                      .arg(p, 2, 10, QLatin1Char('0'))
                                      .arg(f.PageControl1->tabText(p).remove(' '))));
    }
}

// The buffer length follows the slider while the audio engine is on, and "D" puts it back.
TEST_F(SettingsWindowTest, BufferLabelFollowsTheSliderWhileTheEngineIsOn) {
    TForm3& f = open();
    EXPECT_EQ(f.Label30->text(), "500 ms");
    EXPECT_EQ(f.Button21->text(), "D");
    f.TrackBar3->setValue(1200);
    EXPECT_EQ(f.Label30->text(), "500 ms");  // the engine is off: the slider moves alone
    f.UseBASS->setChecked(true);
    // Has to differ from 1200, or the slider would report no change and the label would stay as it
    // was.
    f.TrackBar3->setValue(2000);
    EXPECT_EQ(f.Label30->text(), "2000 ms");
    // One click has to reach three places: the slider, the label and the store.
    f.Button21->click();
    EXPECT_EQ(f.TrackBar3->value(), 500);
    EXPECT_EQ(f.Label30->text(), "500 ms");
    EXPECT_EQ(ctx.options().bufferLength(), 500);
}

// "Configure" runs the configuration of the plug-in selected in the list above it: an effect
// plug-in's only while "DSP" is on, nothing without a selection.
TEST_F(SettingsWindowTest, ConfigureButtonsConfigureTheSelectedPlugin) {
    PluginLogFixture log;
    ASSERT_TRUE(PluginLogFixture::install(QStringLiteral("level_dsp"),
                                          kvl::dataFile(QStringLiteral("WinAmp/DSP")),
                                          QStringLiteral("level.so")));
    ASSERT_TRUE(PluginLogFixture::install(QStringLiteral("general_recorder"),
                                          kvl::dataFile(QStringLiteral("WinAmp/General")),
                                          QStringLiteral("recorder.so")));
    TForm3& f = open();
    // The context loads the general plug-ins and the window only lists them, so loading comes
    // before showGeneralPlugins.
    ctx.winampPlugins().loadGeneralPlugins(kvl::WinampPlugins::folders(QStringLiteral("General")),
                                           nullptr);
    f.showGeneralPlugins();
    ASSERT_EQ(f.ListBox2->count(), 1);
    ASSERT_EQ(f.ListBox5->count(), 1);
    // Reads the log anew at each call and keeps the lines that record a configuration.
    const auto configured = [&] { return log.lines().filter(QStringLiteral(" config")); };
    for (QPushButton* b : {f.Button23, f.Button27}) EXPECT_EQ(b->text(), "Configure");
    const QGroupBox* dsp = f.findChild<QGroupBox*>(QStringLiteral("GroupBox18"));
    const QGroupBox* general = f.findChild<QGroupBox*>(QStringLiteral("GroupBox24"));
    ASSERT_TRUE(dsp && general);
    EXPECT_EQ(dsp->title(), "Winamp DSP Plug-ins");
    EXPECT_EQ(general->title(), "General purpose Plug-ins (Not yet fully implemented)");
    EXPECT_TRUE(dsp->isAncestorOf(f.ListBox2) && dsp->isAncestorOf(f.Button23));
    EXPECT_TRUE(general->isAncestorOf(f.ListBox5) && general->isAncestorOf(f.Button27));

    f.Button27->click();  // no line selected
    f.ListBox2->setCurrentRow(0);
    f.Button23->click();  // "DSP" is off
    // A single box for two clicks: the effect button says why it does nothing, and the general one
    // without a selection stays silent.
    EXPECT_EQ(boxes_, QStringList{"Turn on Audio->DSP"});
    EXPECT_TRUE(configured().isEmpty());

    f.CheckBox85->setChecked(true);
    f.Button23->click();
    f.ListBox5->setCurrentRow(0);
    f.Button27->click();
    // In the order of the clicks, one line for each plug-in.
    EXPECT_EQ(configured(), (QStringList{"level config", "general config"}));
    // The log is a local and the context belongs to the fixture, which outlives it, so the
    // plug-ins are ended while the log still exists.
    ctx.winampPlugins().quitGeneralPlugins();
}

// "..." starts the desktop's sound settings, pavucontrol first; with none found it says so.
TEST_F(SettingsWindowTest, SoundSettingsButtonStartsPavucontrolOrSaysNoneWasFound) {
    TForm3& f = open();
    EXPECT_EQ(f.Button35->text(), "...");
    QTemporaryDir programs;
    const QByteArray path = qgetenv("PATH");
    // With an empty folder as the whole search path, no sound program installed on the machine can
    // be found.
    qputenv("PATH", programs.path().toLocal8Bit());
    kvl::shell::setProgramFolder(programs.path());
    // A destructor puts the path and the program folder back even when an ASSERT leaves the test
    // early. It is declared after the temporary folder, so it runs before that folder is deleted.
    struct Restore {
        QByteArray path;
        ~Restore() {
            qputenv("PATH", path);
            kvl::shell::setProgramFolder({});
        }
    } restore{path};

    f.Button35->click();
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].contains("pavucontrol")) << boxes_[0].toStdString();

    const QString started = programs.filePath(QStringLiteral("started"));
    const QString stub = programs.filePath(QStringLiteral("pavucontrol"));
    // The stub leaves a file behind as proof that it ran. It names its shell by full path, because
    // PATH now holds nothing but this folder.
    ASSERT_TRUE(kvltest::writeFile(stub, "#!/bin/sh\necho \"$@\" > '" + started.toUtf8() + "'\n"));
    // A written file is not executable by itself, and without this permission the stub could not
    // be started.
    QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    f.Button35->click();
    // Still the one box of the first click, so the second found the program.
    EXPECT_EQ(boxes_.size(), 1);
    // The program runs as a process of its own, so its file may appear after click() returns; the
    // wait ends as soon as it does, or fails after ten seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(started); }, 10000));
}
