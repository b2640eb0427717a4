// The settings window's ties to the desktop (login start, folder verb, associations), the skins
// page and its restart, the stored skin at start-up, and the battery monitor on a made-up charge.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>

#include "platform/dialogs/MainWindow.h"
#include "platform/ini/IniFile.h"
#include "platform/shell/DesktopEntries.h"
#include "player/core/Skin.h"
#include "tests/player/settings/SettingsWindowFixture.h"
#include "tests/support/TestSupport.h"

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

// Splits the file into whole lines, so contains() on the result matches a complete line and not a
// fragment of one. Blank lines are dropped.
QStringList lines(const QString& path) {
    return QString::fromUtf8(kvltest::readFile(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Counts only boxes on screen: a message box that was closed but not yet deleted is still a
// top-level widget, and the isVisible() test leaves it out.
int visibleMessageBoxes() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += qobject_cast<QMessageBox*>(w) && w->isVisible() ? 1 : 0;
    return n;
}

}  // namespace

TEST_F(SettingsWindowTest, LoginStartAndFolderVerbComeAndGoWithTheirBoxes) {
    TForm3& f = open();
    // The expected line goes through the same quoting helper as the entry, so a program path with
    // spaces or special characters still compares equal.
    const QString exec =
        S("Exec=") + kvl::shell::desktopExecArgument(QCoreApplication::applicationFilePath());
    f.CheckBox62->setChecked(true);
    EXPECT_TRUE(lines(kvl::shell::autostartEntryPath()).contains(exec));
    f.CheckBox78->setChecked(true);
    // The folder verb runs the same command with two more arguments: %f, the desktop entry code
    // for the one chosen path, and the /F switch.
    EXPECT_TRUE(lines(kvl::shell::folderVerbEntryPath()).contains(exec + S(" %f /F")));
    f.CheckBox62->setChecked(false);
    f.CheckBox78->setChecked(false);
    // Clearing a box has to delete its file, not just empty it.
    EXPECT_FALSE(QFileInfo::exists(kvl::shell::autostartEntryPath()));
    EXPECT_FALSE(QFileInfo::exists(kvl::shell::folderVerbEntryPath()));
    EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(SettingsWindowTest, StoredBoxesWriteTheirEntriesAgainAtStart) {
    // The keys must be in the file before open(), because no box is touched in this test: the
    // entries have to follow from the stored values alone.
    kvltest::writeFile(path(), "[System]\nStartup=1\n[Associations]\nAddDirTo=1\nRegFormats=1\n");
    open();
    EXPECT_TRUE(QFileInfo::exists(kvl::shell::autostartEntryPath()));
    EXPECT_TRUE(QFileInfo::exists(kvl::shell::folderVerbEntryPath()));
    EXPECT_TRUE(
        lines(kvl::shell::mimeAppsListPath()).contains(S("audio/mpeg=kelvomediaplayer.desktop;")));
    close();
    // remove() on a missing file only returns false, so the loop needs no check of which of the
    // four were written.
    for (const QString& file : {kvl::shell::autostartEntryPath(), kvl::shell::folderVerbEntryPath(),
                                kvl::shell::applicationEntryPath(), kvl::shell::mimeAppsListPath()})
        QFile::remove(file);
}

TEST_F(SettingsWindowTest, RegisterFormatsWritesTheEntryAndDefaultsForTheMasks) {
    TForm3& f = open();
    // The masks change after the window is open, so the click has to read the current options and
    // not a copy taken at the start.
    ctx.options().setVideoMasks(S("*.ts; *.dat; *.mkv"));
    ctx.options().setAudioMasks(S("*.mp3"));
    f.Button26->click();
    const QStringList entry = lines(kvl::shell::applicationEntryPath());
    const auto mime = std::find_if(entry.begin(), entry.end(),
                                   [](const QString& l) { return l.startsWith(S("MimeType=")); });
    // Fatal on failure, because the iterator is dereferenced in the next lines.
    ASSERT_NE(mime, entry.end());
    EXPECT_TRUE(mime->contains(S("video/mp2t;")));
    EXPECT_TRUE(mime->contains(S("audio/mpeg;")));
    EXPECT_TRUE(mime->contains(S("audio/x-scpls;")));  // the playlist files
    // The extension .ts is shared with Qt Linguist translation files, and .dat says nothing about
    // its content. Neither general type may reach the entry, or the player would register itself
    // for files that are not video.
    EXPECT_FALSE(mime->contains(S("linguist")));
    EXPECT_FALSE(mime->contains(S("octet-stream")));
    const QStringList list = lines(kvl::shell::mimeAppsListPath());
    EXPECT_TRUE(list.contains(S("video/x-matroska=kelvomediaplayer.desktop;")));
    QFile::remove(kvl::shell::mimeAppsListPath());
    QFile::remove(kvl::shell::applicationEntryPath());
}

// Replaces process start and style sheet with recorders, so a restart or a skin change shows up as
// text in started_ and sheets_ while the test program itself stays as it is.
class SkinsTest : public SettingsWindowTest {
protected:
    void SetUp() override {
        SettingsWindowTest::SetUp();
        // Each start is recorded as one string, program and arguments joined by spaces, before the
        // result is returned. A failed start therefore leaves its record too.
        TForm3::services().startProgram = [this](const QString& program, const QStringList& args) {
            started_.append(program + S(" ") + args.join(S(" ")));
            return startWorks_;
        };
        TForm3::services().applyStyleSheet = [this](const QString& sheet) {
            sheets_.append(sheet);
        };
        // Stands in for the player's window. It is shown so that a test can tell a restart that
        // closed it from one that left it open.
        kvl::setMainWindow(&main_);
        main_.show();
    }
    void TearDown() override {
        // main_ dies with the fixture, so the global pointer is cleared first and cannot outlive
        // it.
        kvl::setMainWindow(nullptr);
        SettingsWindowTest::TearDown();
    }
    QString skinsFolder() const { return kvl::executableFolder() + S("/Skins"); }

    QWidget main_;
    QStringList started_;
    QStringList sheets_;
    // Read at the moment of the start, so a test can set it to false after the window is open.
    bool startWorks_ = true;
};

TEST_F(SkinsTest, ApplyWritesEverythingThenRestartsWithReload) {
    TForm3& f = open();
    f.FormShow();
    // Fatal on failure, because row 1 is selected and read below and needs at least two entries.
    ASSERT_GE(f.ListBox4->count(), 2) << "the build puts the shipped skins beside the programs";
    EXPECT_EQ(f.ListBox4->currentRow(), -1);  // the default look
    EXPECT_TRUE(f.ListBox4->item(0)->text().startsWith(skinsFolder() + S("/")));
    f.Button22Click();  // nothing chosen: nothing happens
    EXPECT_TRUE(started_.isEmpty());

    f.CheckBox7->setChecked(false);  // a setting changed during the run
    f.ListBox4->setCurrentRow(1);
    const QString chosen = f.ListBox4->item(1)->text();
    f.Button22Click();
    EXPECT_EQ(started_, QStringList{QCoreApplication::applicationFilePath() + S(" RELOAD")});
    EXPECT_FALSE(main_.isVisible());  // the running player closes
    // Read afresh from disk: the restarted player is another process and knows only what was
    // saved.
    const kvl::IniFile ini(path());
    EXPECT_EQ(ini.readString(S("Interface"), S("Skin")), chosen);
    EXPECT_EQ(ini.readString(S("Interface"), S("Hint")), S("0"));  // written before the start
}

TEST_F(SkinsTest, DefaultThemeRestartsWithoutASkinAndAFailedStartKeepsThePlayer) {
    kvltest::writeFile(path(),
                       "[Interface]\nSkin=" + (skinsFolder() + S("/Midnight.vsf")).toUtf8() + "\n");
    TForm3& f = open();
    f.FormShow();
    ASSERT_GE(f.ListBox4->currentRow(), 0);
    EXPECT_EQ(f.ListBox4->currentItem()->text(), skinsFolder() + S("/Midnight.vsf"));
    // Still one sheet after both open() and FormShow(): showing the page selects the stored skin
    // in the list but does not apply it again.
    ASSERT_EQ(sheets_.size(), 1);  // applied at start
    EXPECT_TRUE(sheets_[0].contains(S("QWidget")));

    startWorks_ = false;
    f.Button34Click();
    EXPECT_EQ(started_.size(), 1);
    EXPECT_TRUE(main_.isVisible());
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].startsWith(S("Cannot start ")));
    // The skin key is emptied although the start failed: the choice is saved and not rolled back,
    // so it counts at the next start.
    EXPECT_EQ(kvl::IniFile(path()).readString(S("Interface"), S("Skin")), QString());
}

TEST_F(SkinsTest, AnInvalidSkinAtStartGivesTheMessageAndTheDefaultLook) {
    const QString bad = kvl::dataFile(S("bad.vsf"));
    // Plain text, and a header comment that never closes however long its blanks run.
    const QByteArray files[] = {"just some text, not a skin\n",
                                "/* KelvoMediaPlayer skin: " + QByteArray(3000, ' ')};
    for (const QByteArray& bytes : files) {
        // The first 26 bytes are enough to name the case: the whole sentence for the first file,
        // and the header up to its blanks for the second, without the 3000 spaces.
        SCOPED_TRACE(bytes.left(26).toStdString());
        // Cleared in each pass so that exactly one message is expected per file. sheets_ is not
        // cleared, since it has to stay empty throughout.
        boxes_.clear();
        kvltest::writeFile(bad, bytes);
        kvltest::writeFile(path(), "[Interface]\nSkin=" + bad.toUtf8() + "\n");
        open();
        EXPECT_EQ(boxes_, QStringList{S("the Style is not valid")});
        EXPECT_TRUE(sheets_.isEmpty());
        EXPECT_EQ(ctx.options().skinFile(), bad);  // the setting stays as stored
        close();
    }
}

// A skin far larger than any real one would keep the toolkit busy for minutes: it is refused.
TEST_F(SkinsTest, AnOversizeSkinAtStartIsRefusedWithAMessage) {
    const QString big = kvl::dataFile(S("big.vsf"));
    // Header and rules are well formed, so size is the only ground for refusal. The loop adds 24
    // bytes at a time and stops at the first size above the limit, at most 24 bytes over it.
    QByteArray bytes = "/* KelvoMediaPlayer skin: Big */\nQWidget { color: red; }\n";
    while (bytes.size() <= kvl::kMaxSkinBytes) bytes += "QLabel { color: blue; }\n";
    kvltest::writeFile(big, bytes);
    kvltest::writeFile(path(), "[Interface]\nSkin=" + big.toUtf8() + "\n");
    open();
    EXPECT_EQ(boxes_,
              QStringList{S("The skin file %1 is larger than 64 KB; it is not loaded.").arg(big)});
    EXPECT_TRUE(sheets_.isEmpty());
    close();
}

// The services read status_ and videoOpen_ at every call, so a test changes a member and calls
// Timer1Timer() to play the next tick without waiting for the timer.
class BatteryMonitorTest : public SettingsWindowTest {
protected:
    void SetUp() override {
        SettingsWindowTest::SetUp();
        TForm3::services().powerStatus = [this] { return status_; };
        TForm3::services().videoItemOpen = [this] { return videoOpen_; };
    }
    kvl::power::PowerStatus status_;
    bool videoOpen_ = true;
};

TEST_F(BatteryMonitorTest, EnableStartsTheTickAndTheSliderKeepsItsLimit) {
    TForm3& f = open();
    EXPECT_FALSE(f.Timer1->isActive());
    EXPECT_FALSE(f.TrackBar8->isEnabled());
    f.CheckBox41->setChecked(true);
    EXPECT_TRUE(f.Timer1->isActive());
    EXPECT_EQ(f.Timer1->interval(), 4000);
    EXPECT_TRUE(f.TrackBar8->isEnabled() && f.CheckBox42->isEnabled() && f.Label34->isEnabled());
    // Asking for 27 leaves the slider at 25, and its label shows the corrected value, not the
    // requested one.
    f.TrackBar8->setValue(27);
    EXPECT_EQ(f.TrackBar8->value(), 25);
    EXPECT_EQ(f.StaticText5->text(), S("25 %"));
    EXPECT_EQ(f.StaticText4->text(), S("30 %"));
    f.CheckBox41->setChecked(false);
    EXPECT_FALSE(f.Timer1->isActive());
    EXPECT_FALSE(f.TrackBar8->isEnabled());
}

TEST_F(BatteryMonitorTest, SevenPercentWarnsAndTwoPercentStopsTheVideo) {
    TForm3& f = open();
    f.CheckBox41->setChecked(true);
    f.CheckBox42->setChecked(true);
    // The count adds up over the whole test, so a value that stays at 1 means that the later ticks
    // sent no further stop.
    QSignalSpy stop(&f, &TForm3::videoStopRequested);
    status_.batteryLifePercent = 7;
    f.Timer1Timer();
    EXPECT_EQ(boxes_, QStringList{S("The battery capacity is less than 8 percent")});
    EXPECT_EQ(stop.count(), 0);
    status_.batteryLifePercent = 2;
    f.Timer1Timer();
    EXPECT_EQ(boxes_.size(), 2);
    EXPECT_EQ(stop.count(), 1);
    // On mains the battery charges: the video goes on.
    status_.acOnline = true;
    f.Timer1Timer();
    EXPECT_EQ(stop.count(), 1);
    // No battery: nothing at all.
    status_ = {};
    f.Timer1Timer();
    // One box each at 7 percent, at 2 percent, and at 2 percent on mains. Mains power holds back
    // only the stop, not the warning, and the tick without a battery adds none.
    EXPECT_EQ(boxes_.size(), 3);
    EXPECT_EQ(stop.count(), 1);
}

TEST_F(BatteryMonitorTest, TheWarningIsOneBoxThatDoesNotWaitAndIsReused) {
    TForm3& f = open();
    f.CheckBox41->setChecked(true);
    f.CheckBox42->setChecked(true);
    // Without a handler the messages are no longer collected in boxes_ but appear as real widgets,
    // which is why the test counts windows from here on.
    kvl::setMessageBoxHandler(nullptr);  // the real box
    status_.batteryLifePercent = 5;
    for (int tick = 0; tick < 3; ++tick) f.Timer1Timer();  // returns: the box does not block
    EXPECT_EQ(visibleMessageBoxes(), 1);
    // topLevelWidgets() returns a list of its own, so closing a box inside the loop does not
    // disturb the iteration.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
            EXPECT_EQ(box->text(), S("The battery capacity is less than 8 percent"));
            box->close();
        }
    }
    // Deferred deletes normally wait for an event loop, and none runs here. Sending them by hand
    // lets a closed box really go before the next tick looks for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f.Timer1Timer();  // closed by the user: the next tick shows it again
    EXPECT_EQ(visibleMessageBoxes(), 1);
}
