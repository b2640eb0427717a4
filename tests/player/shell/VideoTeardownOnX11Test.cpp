// Stop and Next, as remote commands, on a subtitled video that plays in the main window on the
// X11 display with its sound on the sound server: each command comes back at once, the pipeline it
// left is stopped and released, and the next command is answered too.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "platform/messaging/WindowMessages.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/Playercore.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/Transport.h"
#include "player/playback/ImageAdjust.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/VideoArea.h"
#include "tests/platform/video/VideoFixtures.h"
#include "tests/support/PulseServer.h"

namespace {

// Each command goes in as a WM_COMMAND message through Form1's Dispatch, under a watchdog that
// covers just that call. The helper class owns the context and the windows, waits until playback
// is well under way, and hands out a flag that turns true once the playbin is finalised. The test
// plays the first clip twice, leaving it once by Stop and once by Next, and ends the second clip
// with Stop.
constexpr qint64 kStop = 40047;
constexpr qint64 kNext = 40048;

class SubtitledVideoInTheWindow {
public:
    SubtitledVideoInTheWindow() {
        // Form39 and Form4 are made before the main window and deleted after it, so both are there
        // for as long as Form1 lives.
        Form39 = new TForm39(ctx_);
        Form4 = new TForm4(ctx_);
        Form1 = new TForm1(ctx_);
        Form1->setGeometry(40, 40, 700, 500);
        Form1->show();
        Form1->video().applyVideoMode(false);
    }
    ~SubtitledVideoInTheWindow() {
        // Playback ends while the window that shows the video still exists.
        Form1->transport().stop();
        delete Form1;
        Form1 = nullptr;
        delete Form4;
        Form4 = nullptr;
        delete Form39;
        Form39 = nullptr;
    }

    // Waits until the playing video is past its first cues; the pipeline's release is watched.
    std::shared_ptr<std::atomic<bool>> playingPastTheFirstCues() {
        // There may be no player yet while this is polled, so a null one counts as "not there
        // yet".
        const auto past = [] {
            Playercore* player = Form1->transport().player();
            return player && player->Graph->position() >= 15000000;
        };
        // On a timeout the caller gets a null pointer, which its ASSERT_TRUE reports.
        if (!QTest::qWaitFor(past, 20000)) return nullptr;
        GstElement* playbin =
            Form1->transport().player()->Graph->element(QStringLiteral("playbin"));
        if (!playbin) return nullptr;
        auto released = kvltest::watchFinalised(playbin);
        // The reference taken by element() must be given back, or the playbin could not be
        // finalised and the flag would stay false.
        gst_object_unref(playbin);
        return released;
    }

    void remote(qint64 command, const char* name) {
        kvl::WindowMessage m;
        m.message = kvl::WM_COMMAND;
        m.wParam = command;
        kvltest::Watchdog watchdog(name, 10);
        Form1->Dispatch(m);
    }

private:
    // As a member it is built before the constructor's body and destroyed after the destructor's,
    // so it outlives the windows.
    kvl::PlayerContext ctx_;
};

}  // namespace

TEST(OnX11, StopAndNextLeaveASubtitledVideoAtOnce) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X11 display";
    // Declared before the windows, the server and the folder with the clips are destroyed after
    // them.
    kvltest::PulseServer pulse;
    if (!pulse.running()) GTEST_SKIP() << "needs the sound server";
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.mkv"));
    const QString second = dir.filePath(QStringLiteral("second.mkv"));
    ASSERT_TRUE(kvltest::makeSubtitledClip(first, 6));
    // The content may be the same, as the path alone tells at the end which entry plays.
    ASSERT_TRUE(QFile::copy(first, second));

    SubtitledVideoInTheWindow w;
    Form1->playlistView().createPlaylist(QStringLiteral("Default"));
    Form1->playlistView().AddFileToPlaylist(first);
    Form1->playlistView().AddFileToPlaylist(second);
    // The spy exists before play(), so an opening signalled during the call is counted. wait()
    // sees only later signals, which is why the count is looked at first.
    QSignalSpy opened(&Form1->transport(), &kvl::Transport::videoOpened);

    ASSERT_TRUE(Form1->transport().play(0, 0));
    ASSERT_TRUE(opened.count() > 0 || opened.wait(20000));
    auto released = w.playingPastTheFirstCues();
    ASSERT_TRUE(released);
    w.remote(kStop, "Stop");
    // The player must be gone when the command returns, while the pipeline's release may finish a
    // little later and is waited for.
    EXPECT_EQ(Form1->transport().player(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return released->load(); }, 10000));

    opened.clear();
    ASSERT_TRUE(Form1->transport().play(0, 0));
    ASSERT_TRUE(opened.count() > 0 || opened.wait(20000));
    released = w.playingPastTheFirstCues();
    ASSERT_TRUE(released);
    // Emptied just before Next, so that the first clip's opening cannot pass for the second's.
    opened.clear();
    w.remote(kNext, "Next");
    EXPECT_TRUE(QTest::qWaitFor([&] { return released->load(); }, 10000));
    // The next entry plays.
    ASSERT_TRUE(opened.count() > 0 || opened.wait(20000));
    ASSERT_TRUE(Form1->transport().player());
    EXPECT_EQ(Form1->transport().player()->path(), second);
    w.remote(kStop, "Stop");
    EXPECT_FALSE(Form1->transport().isOpen());
}
