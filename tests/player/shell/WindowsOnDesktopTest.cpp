// The player's windows as a window manager places, stacks and closes them: the auto-created
// windows made in the program's order, the main window shown on the X server, the mouse and the
// keys those of the X server (xdotool). These tests run on the display of the test run (no window
// manager) and once more on a desktop of their own with openbox (see tests/CMakeLists.txt); what
// only a window manager does is checked where one runs. Skipped on the offscreen platform.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "Desktop.h"
#include "TestSupport.h"
#include "platform/core/Paths.h"
#include "platform/dialogs/MessageBox.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/Playercore.h"
#include "player/core/Transport.h"
#include "player/playback/Eq.h"
#include "player/playback/FullscreenWindow.h"
#include "player/playback/SleepTimerWindow.h"
#include "player/playback/VideoWindow.h"
#include "player/playlists/FolderTreeWindow.h"
#include "player/shell/Commands.h"
#include "player/shell/Forms.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/RenderFailureWindow.h"
#include "player/shell/StatusArea.h"
#include "player/shell/VideoArea.h"
#include "tests/platform/video/VideoFixtures.h"

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

// xdotool on this process's display, while this thread's event loop goes on.
bool xdo(const QStringList& args) {
    QList<QByteArray> bytes;
    for (const QString& a : args) bytes.append(a.toUtf8());
    static const QString program = QStandardPaths::findExecutable(S("xdotool"));
    return kvltest::runWithByteArguments(program, bytes, 20000) == 0;
}

QString number(int n) {
    return QString::number(n);
}

// Moves the pointer to a point of the screen.
bool pointAt(QPoint at) {
    if (!xdo({S("mousemove"), number(at.x()), number(at.y())})) return false;
    return QTest::qWaitFor([&] { return QCursor::pos() == at; }, 5000);
}

QPoint centreOf(const QWidget* w) {
    return w->mapToGlobal(w->rect().center());
}

// The X window properties of a window, as xprop prints them.
QByteArray xprops(const QWidget* window, const QStringList& names) {
    QByteArray out;
    kvltest::run(S("xprop"),
                 QStringList{S("-id"), number(static_cast<int>(window->winId()))} + names, &out);
    return out;
}

// Waits until the window shows on the X server, framed by the window manager where one runs.
bool shownOnScreen(QWidget* window, bool managed) {
    return QTest::qWaitForWindowExposed(window) &&
           (!managed ||
            QTest::qWaitFor([&] { return window->frameGeometry().size() != window->size(); },
                            5000));
}

// The player made as it starts: the main window first, then the other windows, on a fresh profile;
// the main window shown at the left of the screen with room beside and below it.
class OnX11Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X11 display";
        if (!kvltest::haveProgram(S("xdotool")) || !kvltest::haveProgram(S("xprop")))
            GTEST_SKIP() << "needs xdotool and xprop";
        managed = kvltest::Desktop::windowManagerRuns();
        QDir(kvl::dataFolder()).removeRecursively();
        // What start-up might report goes to a recorder; the tests then see the real boxes.
        kvl::setMessageBoxHandler([](const kvl::MessageBoxCall&) { return int(kvl::IDOK); });
        windows = std::make_unique<kvl::shell::Windows>(ctx);
        kvl::setMessageBoxHandler(nullptr);
        Form1->setGeometry(40, 60, 900, 600);
        Form1->show();
        ASSERT_TRUE(shownOnScreen(Form1, managed));
        if (Form1->video().VideoMode1->isChecked()) run("VideoMode1");
    }
    void TearDown() override {
        kvl::VideoPipeline::setSinkOverrides({}, {});
        if (Form1) Form1->transport().stop();
        windows.reset();
    }

    void run(const char* command) { ASSERT_TRUE(Form1->commands().run(S(command))) << command; }

    // Plays a short video from the first playlist: the picture on the X server, no sound.
    void playVideo() {
        const QString clip = dir.filePath(S("clip.mkv"));
        ASSERT_TRUE(kvltest::makeVideoClip(clip, 30));
        kvl::VideoPipeline::setSinkOverrides({}, S("fakesink"));
        ctx.options().setUseEngine(false);
        Form1->playlistView().createPlaylist(S("Default"));
        Form1->playlistView().AddFileToPlaylist(clip);
        QSignalSpy opened(&Form1->transport(), &kvl::Transport::videoOpened);
        ASSERT_TRUE(Form1->transport().play(0, 0));
        ASSERT_TRUE(opened.count() > 0 || opened.wait(20000));
    }

    kvl::PlayerContext ctx;
    std::unique_ptr<kvl::shell::Windows> windows;
    QTemporaryDir dir;
    bool managed = false;
};

}  // namespace

// View > Layout > V-Dual: the free video window opens beside the main window, inside the work area,
// and a click on the main window's "File" opens its menu. It is not kept above other windows.
TEST_F(OnX11Desktop, TheFreeVideoWindowOpensBesideTheMainWindow) {
    run("VDual2");
    ASSERT_TRUE(shownOnScreen(Form13, managed));
    const QRect work = Form1->screen()->availableGeometry();
    EXPECT_FALSE(Form13->frameGeometry().intersects(Form1->frameGeometry()))
        << "the free window at " << Form13->frameGeometry().x() << ","
        << Form13->frameGeometry().y();
    EXPECT_TRUE(work.contains(Form13->frameGeometry()));
    if (managed) {
        EXPECT_FALSE(xprops(Form13, {S("_NET_WM_STATE")}).contains("ABOVE"));
    }

    QAction* file = nullptr;
    for (QAction* a : Form1->ToolBar3->actions()) {
        if (a->menu() && a->menu()->title() == S("File")) file = a;
    }
    ASSERT_NE(file, nullptr);
    const QRect title = Form1->ToolBar3->actionGeometry(file);
    ASSERT_TRUE(pointAt(Form1->ToolBar3->mapToGlobal(title.center())));
    ASSERT_TRUE(xdo({S("click"), S("1")}));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QApplication::activePopupWidget() == file->menu(); }, 5000));
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

// A double click on the playing video enters full screen, and one on the status panel brings the
// playing playlist forward; a press on the video that is dragged moves the window with the pointer.
TEST_F(OnX11Desktop, DoubleClicksReachTheVideoAndTheStatusPanel) {
    playVideo();
    QWidget* picture = Form1->video().Panel2;
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture->isVisible(); }, 5000));
    ASSERT_TRUE(pointAt(centreOf(picture)));
    ASSERT_TRUE(xdo({S("click"), S("--repeat"), S("2"), S("--delay"), S("80"), S("1")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form8->isVisible(); }, 5000));
    if (Form8->isVisible()) {
        Form8->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Form8->isVisible(); }, 5000));
    }

    // Another playlist in front; the status panel's double click brings the playing one back.
    Form1->playlistView().createPlaylist(S("Other"));
    ASSERT_NE(Form1->TabControl1->currentIndex(), Form1->PlayingPlaylist);
    QLabel* status = Form1->status().Panel7;
    ASSERT_TRUE(pointAt(centreOf(status)));
    ASSERT_TRUE(xdo({S("click"), S("--repeat"), S("2"), S("--delay"), S("80"), S("1")}));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Form1->TabControl1->currentIndex() == Form1->PlayingPlaylist; }, 5000));

    // A press on the video dragged 120 x 40 pixels moves the window as far: it follows the pointer.
    const QPoint before = Form1->frameGeometry().topLeft();
    ASSERT_TRUE(pointAt(centreOf(picture)));
    ASSERT_TRUE(xdo({S("mousedown"), S("1")}));
    for (const QPoint step : {QPoint(20, 0), QPoint(100, 40)}) {
        ASSERT_TRUE(xdo({S("mousemove_relative"), S("--"), number(step.x()), number(step.y())}));
        QTest::qWait(300);
    }
    ASSERT_TRUE(xdo({S("mouseup"), S("1")}));
    const auto moved = [&] { return Form1->frameGeometry().topLeft() - before; };
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return (moved() - QPoint(120, 40)).manhattanLength() <= 4; }, 5000))
        << "moved by " << moved().x() << "," << moved().y();
}

// View > Show > Explorer in Video Mode floats the tree; closing its window, by the window manager
// as by the item, unticks the item and brings the tree home.
TEST_F(OnX11Desktop, TheExplorerItemUnticksHoweverItsWindowCloses) {
    run("VideoMode1");
    QAction* explorer = Form1->video().Explorer2;
    for (int round = 0; round < 2; ++round) {
        run("Explorer2");
        ASSERT_TRUE(shownOnScreen(Form36, managed));
        ASSERT_TRUE(explorer->isChecked());
        if (managed) {
            // As the window's close button does: the window manager asks the window to close.
            ASSERT_TRUE(xdo({S("windowactivate"), S("--sync"), number(int(Form36->winId()))}));
            ASSERT_TRUE(xdo({S("key"), S("alt+F4")}));
        } else {
            Form36->close();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Form36->isVisible(); }, 5000));
        EXPECT_FALSE(explorer->isChecked()) << "round " << round;
        EXPECT_EQ(Form1->video().TreeArea->window(), Form1);
    }
}

// The equalizer, the timer, the render-failure window and the message of "Add Bookmark" with
// nothing playing open centred on the main window, inside the work area; the render-failure
// window is a tool window with a caption that cannot be resized or maximised.
TEST_F(OnX11Desktop, ToolWindowsAndMessagesOpenCentredOnTheMainWindow) {
    const QRect work = Form1->screen()->availableGeometry();
    // Window managers frame tool windows thinner than main windows; the toolkit centres message
    // boxes by its own guess of the frames, which is off by up to 50 pixels without a window
    // manager.
    const auto expectCentred = [&](const QRect& frame, const char* what, int slack = 12) {
        const QPoint off = frame.center() - Form1->frameGeometry().center();
        EXPECT_LE(off.manhattanLength(), slack) << what << " off by " << off.x() << "," << off.y();
        EXPECT_TRUE(work.contains(frame)) << what;
    };
    const std::pair<const char*, QWidget*> tools[] = {{"Equalizer2", Form11}, {"imer2", Form12}};
    for (const auto& [command, window] : tools) {
        run(command);
        ASSERT_TRUE(shownOnScreen(window, managed)) << command;
        expectCentred(window->frameGeometry(), command);
        window->close();
    }

    kvl::reportRenderFailure(S("/nowhere/clip.mkv"), S("no decoder"));
    ASSERT_TRUE(shownOnScreen(Form31, managed));
    expectCentred(Form31->frameGeometry(), "render failure");
    if (managed) {
        const QByteArray props = xprops(
            Form31, {S("_NET_WM_NAME"), S("_NET_WM_WINDOW_TYPE"), S("_NET_WM_ALLOWED_ACTIONS")});
        EXPECT_TRUE(props.contains("\"Kelvo Media Player\"")) << props.constData();
        EXPECT_TRUE(props.contains("_NET_WM_WINDOW_TYPE_UTILITY")) << props.constData();
        for (const char* action : {"MAXIMIZE", "RESIZE", "FULLSCREEN"}) {
            EXPECT_FALSE(props.contains(action)) << action << "\n" << props.constData();
        }
    }
    Form31->Button1Click();

    // The message box of "Add Bookmark" belongs to the bookmarks window, which is hidden.
    QRect box;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!shown || !shown->isVisible()) return;
        if (managed && shown->frameGeometry().size() == shown->size()) return;  // not framed yet
        box = shown->frameGeometry();
        shown->accept();
    });
    poll.start();
    run("AddBookMark1");
    poll.stop();
    ASSERT_FALSE(box.isNull()) << "no message box";
    expectCentred(box, "the bookmark message", 50);
}
