// Global hotkeys and key names on a real X server (run under Xvfb with QT_QPA_PLATFORM=xcb;
// skipped on the offscreen platform): xdotool presses keys while another program's window has the
// focus, and the hotkey editor names keys from the server's keyboard map.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include "TestSupport.h"
#include "player/core/GlobalHotkeyTable.h"
#include "player/core/Options.h"
#include "player/core/Transport.h"
#include "player/settings/Settings.h"
#include "player/shell/Kelvoplayer.h"
#include "tests/player/settings/SettingsWindowFixture.h"

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

// True only when the exit status is 0. A search that finds no window therefore counts as false,
// which lets focusAnotherProgram poll with it.
bool xdotool(const QStringList& args, QByteArray* output = nullptr) {
    return kvltest::run(S("xdotool"), args, output, 20000) == 0;
}

class OnX11Keys : public SettingsWindowTest {
protected:
    void SetUp() override {
        // The checks come before the base SetUp, so a skipped run builds nothing of the settings
        // window.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X11 display";
        if (!kvltest::haveProgram(S("xdotool")) || !kvltest::haveProgram(S("xmessage")))
            GTEST_SKIP() << "needs xdotool and xmessage";
        SettingsWindowTest::SetUp();
    }
    void TearDown() override {
        // The table is one instance for the whole process, so a combination left registered would
        // outlast this test.
        kvl::GlobalHotkeyTable::instance().unregisterAll();
        // TearDown also runs after a skip or an early failure, when the process may never have
        // been started.
        if (other_.state() != QProcess::NotRunning) {
            other_.kill();
            other_.waitForFinished();
        }
        SettingsWindowTest::TearDown();
    }
    // Another program's window, which takes the keyboard focus.
    void focusAnotherProgram() {
        other_.start(S("xmessage"),
                     {S("-geometry"), S("+700+700"), S("-title"), title(), S("another program")});
        ASSERT_TRUE(other_.waitForStarted());
        QByteArray id;
        // A started process has not necessarily mapped its window yet, so the search repeats for
        // up to 10 s. The id is cleared each round, leaving only the last attempt's output.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                id.clear();
                return xdotool({S("search"), S("--name"), title()}, &id);
            },
            10000));
        // The search prints one window id per line; the first is taken.
        const QString window = QString::fromLatin1(id.split('\n').first().trimmed());
        ASSERT_TRUE(xdotool({S("windowfocus"), S("--sync"), window}));
        // The null focus window proves that no window of this application holds the keyboard. Keys
        // pressed from here on can reach it only as global hotkeys, not as ordinary shortcuts.
        ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::focusWindow() == nullptr; }, 5000));
    }
    static QString title() {
        // The process id keeps the search from matching the window of another test run on the same
        // display.
        return S("other-program-") + QString::number(QCoreApplication::applicationPid());
    }
    QProcess other_;
};

TEST_F(OnX11Keys, AGlobalHotkeyFiresForAnotherProgramUntilItsRowIsCleared) {
    TForm1 form;
    form.AutosavePlaylists = false;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    kvl::options().setHotkey(44, S("Ctrl+Alt+K"));  // "Time Remaining"
    kvl::options().setHotkey(43, S("Ctrl+Alt+J"));  // "Time Elapsed"
    ASSERT_TRUE(kvl::GlobalHotkeyTable::instance().toggle(44));
    ASSERT_TRUE(kvl::GlobalHotkeyTable::instance().toggle(43));
    // The spies watch the menu actions themselves, so a count rises only when the hotkey has run
    // its command.
    QSignalSpy remaining(form.imeRemaining1, &QAction::triggered);
    QSignalSpy elapsed(form.imeElapsed1, &QAction::triggered);
    focusAnotherProgram();

    ASSERT_TRUE(xdotool({S("key"), S("ctrl+alt+k")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return remaining.count() == 1; }, 5000));
    EXPECT_TRUE(form.transport().showRemaining());
    // Num Lock does not hide the hotkey.
    ASSERT_TRUE(xdotool({S("key"), S("Num_Lock"), S("ctrl+alt+j"), S("Num_Lock")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return elapsed.count() == 1; }, 5000));

    // Cleared, the row's combination is released: pressed before a live one, it runs nothing.
    kvl::options().setHotkey(44, QString());
    EXPECT_FALSE(kvl::GlobalHotkeyTable::instance().isGlobal(44));
    ASSERT_TRUE(xdotool({S("key"), S("ctrl+alt+k"), S("ctrl+alt+j")}));
    // The released combination was pressed first, so once elapsed goes from 1 to 2 its press has
    // had its turn. If it were still held, remaining would stand at 2 by then, and no fixed delay
    // is needed to show that nothing ran.
    ASSERT_TRUE(QTest::qWaitFor([&] { return elapsed.count() == 2; }, 5000));
    EXPECT_EQ(remaining.count(), 1);
}

TEST_F(OnX11Keys, TheEditorNamesKeysFromTheServersKeyboardMap) {
    TForm3& f = open();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.PageControl1->setCurrentIndex(7);
    f.ListView1->setCurrentItem(f.ListView1->topLevelItem(12));
    // A widget has the focus only in the active window, so this must precede the wait on Edit4.
    f.activateWindow();
    f.ListView1Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.Edit4->hasFocus(); }, 5000));
    struct Case {
        const char* keys;
        const char* text;
    };
    // On the left are X key names as xdotool takes them, on the right the row's expected text:
    // "Next" is the X name of Page Down and gives "PgDn".
    const Case cases[] = {
        {"shift+1", "Shift+1"},      {"ctrl+alt+equal", "Ctrl+Alt+="}, {"KP_Add", "Num +"},
        {"shift+Tab", "Shift+Tab"},  {"alt+F4", "Alt+F4"},             {"Next", "PgDn"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(xdotool({S("key"), S(c.keys)}));
        // Every case rewrites the same row. No two expected texts are equal, so the text left by
        // the case before cannot satisfy this wait.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return f.ListView1->topLevelItem(12)->text(1) == S(c.text); }, 5000))
            << c.keys << " gave " << f.ListView1->topLevelItem(12)->text(1).toStdString();
    }
}

}  // namespace
