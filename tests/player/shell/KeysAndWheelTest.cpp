// The main window's keys, wheel and dropped files, driven through real events on the offscreen
// platform: the shortcut table as stored, keys of other windows left alone, the wheel's settings
// and the tabs, and a file dropped on the video panel or the playlist.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>
#include <memory>

#include "PrivateBus.h"
#include "TestSupport.h"
#include "platform/core/Paths.h"
#include "platform/messaging/WindowMessages.h"
#include "platform/shell/MprisService.h"
#include "player/core/GlobalHotkeyTable.h"
#include "player/core/HotkeyActions.h"
#include "player/core/KeyAndWheelActions.h"
#include "player/core/Options.h"
#include "player/core/Transport.h"
#include "player/playback/SeekBar.h"
#include "player/playlists/SearchFiles.h"
#include "player/settings/Settings.h"
#include "player/shell/Commands.h"
#include "player/shell/InputArea.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaylistTabsArea.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/SeekArea.h"
#include "player/shell/Startup.h"
#include "player/shell/VideoArea.h"
#include "tests/player/settings/SettingsWindowFixture.h"
#include "tests/player/shell/OwnWindow.h"

using namespace kvl;

namespace {

class KeysAndWheelTest : public SettingsWindowTest {
protected:
    void SetUp() override {
        SettingsWindowTest::SetUp();
        form = std::make_unique<TForm1>(ctx);
        form->AutosavePlaylists = false;
        form->setGeometry(50, 50, 900, 600);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // The playlist side shows, with the tabs and the view.
        form->video().applyVideoMode(false);
        form->video().applyLayout(0);
        ASSERT_TRUE(form->video().Panel3->isVisible()) << form->video().VideoMode1->isChecked();
    }
    void TearDown() override {
        form.reset();
        SettingsWindowTest::TearDown();
    }
    // The settings window exists, as it does once the player has started; it stays hidden.
    void makeSettingsWindow() {
        open();
        form_->hide();
    }
    void storeDefaultKeys() {
        for (int i = 0; i < hotkeys::kActionCount; ++i)
            ctx.options().setHotkey(i, hotkeys::defaultKey(i));
    }
    void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        target->activateWindow();
        target->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return target->hasFocus(); }, 2000));
        QTest::keyClick(target, key, modifiers);
    }
    // A wheel turn over a widget of the main window, as the window system hands it to the window.
    void wheel(QWidget* over, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The layout has placed the widget.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QWidget* hit = form->childAt(over->mapTo(form.get(), over->rect().center()));
                return hit && (hit == over || over->isAncestorOf(hit));
            },
            2000));
        const QPoint at = over->mapTo(form.get(), over->rect().center());
        QWheelEvent event(at, form->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form->windowHandle(), &event);
    }
    QString temp(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;
};

TEST_F(KeysAndWheelTest, StoredKeysRunTheirRowsActions) {
    storeDefaultKeys();
    form->playlistView().createPlaylist(QStringLiteral("One"));
    QSignalSpy remaining(form->imeRemaining1, &QAction::triggered);
    QSignalSpy elapsed(form->imeElapsed1, &QAction::triggered);
    // Row 44 "Time Remaining" (Alt+R) shows the remaining time, row 43 "Time Elapsed" (Alt+T) the
    // elapsed time.
    press(form->playlistView().ListView1, Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(remaining.count(), 1);
    EXPECT_TRUE(form->transport().showRemaining());
    press(form->playlistView().ListView1, Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(elapsed.count(), 1);
    EXPECT_FALSE(form->transport().showRemaining());
    // "Ctrl+N" makes a playlist.
    const int tabs = form->TabControl1->count();
    press(form->playlistView().ListView1, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(form->TabControl1->count(), tabs + 1);
    // While the settings window shows, the table is silent.
    makeSettingsWindow();
    form_->show();
    press(form->playlistView().ListView1, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(form->TabControl1->count(), tabs + 1);
}

TEST_F(KeysAndWheelTest, RowsWithoutAKeyLeaveTheMinusKeyAlone) {
    // A first start: every row holds "-", which is also the minus key's name.
    QSignalSpy about(form->AboutKelvoMediaPlayer1, &QAction::triggered);
    press(form->playlistView().ListView1, Qt::Key_Minus);
    EXPECT_EQ(about.count(), 0);
}

TEST_F(KeysAndWheelTest, KeysOfOtherWindowsReachNoCommand) {
    storeDefaultKeys();
    form->playlistView().createPlaylist(QStringLiteral("One"));
    QSignalSpy deleted(form->playlistView().DeleteSelected4, &QAction::triggered);
    const QSize size = form->size();
    // Another window of the player with a text box: digits and Del are typing there.
    QLineEdit other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    press(&other, Qt::Key_1);
    press(&other, Qt::Key_Delete);
    EXPECT_EQ(other.text(), QStringLiteral("1"));
    EXPECT_EQ(form->size(), size);
    EXPECT_EQ(deleted.count(), 0);
    // The same keys in the main window: "1" is the "Mini Size" preset, Del runs its row.
    press(form->playlistView().ListView1, Qt::Key_Delete);
    EXPECT_EQ(deleted.count(), 1);
    press(form->playlistView().ListView1, Qt::Key_1);
    EXPECT_NE(form->size(), size);
}

// The Playlist menu, opened once on the last tab, greys "Next Playlist"; the keys, the global
// hotkeys and a second instance that changes the tabs still see the tabs as they are now.
TEST_F(KeysAndWheelTest, PlaylistKeysFollowTheTabsAfterTheMenuOpened) {
    ctx.options().setHotkey(50, QStringLiteral("F6"));  // "Next Playlist"
    ctx.options().setHotkey(51, QStringLiteral("F7"));  // "Previous Playlist"
    form->playlistView().createPlaylist(QStringLiteral("A"));
    form->playlistView().createPlaylist(QStringLiteral("B"));
    ASSERT_EQ(form->currentTab(), 1);
    QMenu* menu = form->commands().menu(QStringLiteral("Playlist"));
    menu->popup(form->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
    menu->close();
    EXPECT_FALSE(form->NextPlaylist2->isEnabled());

    press(form->playlistView().ListView1, Qt::Key_F7);
    EXPECT_EQ(form->currentTab(), 0);
    press(form->playlistView().ListView1, Qt::Key_F6);
    EXPECT_EQ(form->currentTab(), 1);
    // The same rows through the global hotkeys.
    emit ctx.hotkeys().activated(51, 0);
    EXPECT_EQ(form->currentTab(), 0);
    emit ctx.hotkeys().activated(50, 0);
    EXPECT_EQ(form->currentTab(), 1);

    // A second instance hands a file to a named playlist that does not exist yet: the new tab is
    // the last one, so "Next Playlist" is refused by key and by hotkey, and "Previous" is not.
    ctx.options().setSendToNamedPlaylist(true);
    ctx.options().setNamedPlaylist(QStringLiteral("C"));
    WindowMessage copy;
    copy.message = WM_COPYDATA;
    copy.dataWord = CopyDataFile;
    form->Dispatch(copy);
    ASSERT_EQ(form->TabControl1->count(), 3);
    ASSERT_EQ(form->currentTab(), 2);
    EXPECT_FALSE(form->NextPlaylist2->isEnabled());
    press(form->playlistView().ListView1, Qt::Key_F6);
    emit ctx.hotkeys().activated(50, 0);
    EXPECT_EQ(form->currentTab(), 2);
    press(form->playlistView().ListView1, Qt::Key_F7);
    EXPECT_EQ(form->currentTab(), 1);
}

QStringList gEditorWarnings;

void collectEditorWarnings(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.contains(QStringLiteral("commitData")) ||
        message.contains(QStringLiteral("closeEditor")))
        gEditorWarnings << message;
}

// Tab and Shift+Tab move the focus on from the playlist, once its rows have been painted (the row
// painter then listens to the view), and say nothing of editors on the way.
TEST_F(KeysAndWheelTest, TabAndBacktabLeaveThePlaylist) {
    kvl::Playlist* playlist = form->playlistView().createPlaylist(QStringLiteral("One"));
    kvl::PlaylistEntry entry;
    entry.Title = QStringLiteral("Row");
    playlist->append(entry);
    QTreeView* view = form->playlistView().ListView1;
    view->viewport()->repaint();
    gEditorWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectEditorWarnings);
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        press(view, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && focus != view && !view->isAncestorOf(focus)) << key;
    }
    // Escape and a loss of focus leave the view alone too.
    press(view, Qt::Key_Escape);
    form->TabControl1->setFocus();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(gEditorWarnings.isEmpty()) << gEditorWarnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(KeysAndWheelTest, TheWheelOverTheTabsSwitchesPlaylists) {
    form->playlistView().createPlaylist(QStringLiteral("A"));
    form->playlistView().createPlaylist(QStringLiteral("B"));
    form->playlistView().createPlaylist(QStringLiteral("C"));
    form->TabControl1->setCurrentIndex(1);
    // Before the settings window exists the wheel does nothing of the player's.
    makeSettingsWindow();
    wheel(form->TabControl1, 120);
    EXPECT_EQ(form->currentTab(), 2);
    wheel(form->TabControl1, -120);
    wheel(form->TabControl1, -120);
    EXPECT_EQ(form->currentTab(), 0);
    // "Invert" leaves the tabs alone.
    ctx.options().setInvertWheel(true);
    wheel(form->TabControl1, 120);
    EXPECT_EQ(form->currentTab(), 1);
}

TEST_F(KeysAndWheelTest, ADoubleClickOnATabRenamesOrClosesIt) {
    form->playlistView().createPlaylist(QStringLiteral("A"));
    form->playlistView().createPlaylist(QStringLiteral("B"));
    QTabBar* tabs = form->TabControl1;
    QTest::mouseDClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_TRUE(form->tabsArea().Edit2->isVisible());
    form->tabsArea().Edit2->setText(QStringLiteral("Renamed"));
    // A click anywhere else ends the rename with the box's text.
    QTest::mouseClick(form->playlistView().ListView1->viewport(), Qt::LeftButton);
    EXPECT_FALSE(form->tabsArea().Edit2->isVisible());
    EXPECT_EQ(form->playlistView().tabCaption(1), QStringLiteral("Renamed"));
    // "Close playlist by double click at the tab".
    ctx.options().setCloseTabOnDoubleClick(true);
    tabs->setCurrentIndex(0);
    QTest::mouseDClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(form->playlistView().tabCaption(0), QStringLiteral("Renamed"));
}

TEST_F(KeysAndWheelTest, TheWheelRunsTheSettingOfItsModifier) {
    makeSettingsWindow();
    const QString tone = temp("wheel.wav");
    ASSERT_TRUE(kvltest::makeTone(tone, 30.0, 440, {}, 8000, 1));
    ASSERT_TRUE(form->transport().start(tone, false));
    // Somewhere over the window that is neither the playlist, the tree nor the tabs.
    QWidget* over = form->seek().Panel5;
    ASSERT_TRUE(over->isVisible());
    // Alt+wheel changes the window's size, the plain wheel (seek) is left to its own setting.
    ctx.options().setAltWheelAction(input::WheelWindowSize);
    QSize size = form->size();
    wheel(over, 120, Qt::AltModifier);
    EXPECT_EQ(form->size(), size + QSize(5, 5));
    ctx.options().setInvertWheel(true);
    wheel(over, 120, Qt::AltModifier);
    EXPECT_EQ(form->size(), size);
    // Ctrl+wheel changes the volume; Shift is set to nothing, so with Shift held the wheel does
    // nothing, though the plain wheel seeks.
    ctx.options().setAltWheelAction(input::WheelNothing);
    ctx.options().setCtrlWheelAction(input::WheelVolume);
    ctx.options().setInvertWheel(false);
    const int level = form->transport().volumeLevel();
    wheel(over, -120, Qt::ControlModifier);
    EXPECT_LT(form->transport().volumeLevel(), level);
    wheel(over, 120, Qt::ShiftModifier);
    EXPECT_EQ(form->size(), size);
    form->transport().stop();
}

TEST_F(KeysAndWheelTest, DroppedFilesPlayOrJoinThePlaylist) {
    const QString folder = temp("dropped");
    QDir().mkpath(folder + QStringLiteral("/inner"));
    const QString song = folder + QStringLiteral("/a b é.flac");
    ASSERT_TRUE(kvltest::makeTone(song, 2.0, 440, {}, 8000, 1));
    ASSERT_TRUE(kvltest::makeTone(folder + QStringLiteral("/inner/x.mp3"), 2.0, 440, {}, 8000, 1));
    OwnWindow<TForm7> scan{ctx, Form7};  // the folder-scan window, made at start-up in the player
    // On the video panel a file plays at once and joins no playlist; with no tab none is made.
    ASSERT_EQ(form->TabControl1->count(), 0);
    form->input().FormDropFiles({song}, true);
    EXPECT_EQ(form->transport().currentFile(), song);
    EXPECT_EQ(form->TabControl1->count(), 0);
    form->transport().stop();
    // On the playlist with no tab: a playlist is made, the file added and the folder scanned in.
    form->input().FormDropFiles({song, folder + QStringLiteral("/inner")}, false);
    ASSERT_EQ(form->TabControl1->count(), 1);
    ASSERT_EQ(form->currentPlaylist()->count(), 2);
    EXPECT_EQ(form->currentPlaylist()->at(0).path(), song);
}

}  // namespace

namespace {

TEST_F(KeysAndWheelTest, MediaKeysReachThePlayerThroughMpris) {
    kvltest::PrivateBus bus;
    if (!bus.ok()) GTEST_SKIP() << "needs dbus-daemon";
    shell::MprisService* service = form->input().mediaKeysService();
    service->stop();
    ASSERT_TRUE(service->start(bus.connect(QStringLiteral("player"))));
    const QString name = service->serviceName();
    const auto call = [&](const char* method) {
        return bus.send({QStringLiteral("--dest=") + name,
                         QStringLiteral("/org/mpris/MediaPlayer2"),
                         QStringLiteral("org.mpris.MediaPlayer2.Player.") + QLatin1String(method)});
    };
    const auto status = [&] {
        return bus.send({QStringLiteral("--dest=") + name,
                         QStringLiteral("/org/mpris/MediaPlayer2"),
                         QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                         QStringLiteral("string:org.mpris.MediaPlayer2.Player"),
                         QStringLiteral("string:PlaybackStatus")});
    };
    QSignalSpy playPause(form->ToolButton3, &QAction::triggered);
    QSignalSpy next(form->menus().ToolButton5, &QAction::triggered);
    call("PlayPause");
    call("Next");
    EXPECT_EQ(playPause.count(), 1);
    EXPECT_EQ(next.count(), 1);

    // The status follows what plays.
    const QString tone = temp("mpris.wav");
    ASSERT_TRUE(kvltest::makeTone(tone, 30.0, 440, {}, 8000, 1));
    ASSERT_TRUE(form->transport().start(tone, false));
    EXPECT_TRUE(status().contains(QLatin1String("\"Playing\"")));
    form->transport().togglePause();
    EXPECT_TRUE(status().contains(QLatin1String("\"Paused\"")));
    form->transport().stop();
    EXPECT_TRUE(status().contains(QLatin1String("\"Stopped\"")));
    // Offered only while "Support multimedia keyboard" is ticked.
    ctx.options().setMultimediaKeys(false);
    EXPECT_FALSE(service->isOffered());
}

}  // namespace
