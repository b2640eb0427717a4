// A picture of a video playing inside the main window, for a look by eye: run under Xvfb with
// QT_QPA_PLATFORM=xcb and KVL_SCREENSHOT_DIR set. The picture is drawn by the X11 sink into the
// video panel's surface, so the screen is grabbed rather than the widget.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/Playercore.h"
#include "player/core/Transport.h"
#include "player/playback/ImageAdjust.h"
#include "player/settings/Settings.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/VideoArea.h"
#include "tests/platform/video/VideoFixtures.h"

TEST(PlayercoreScreenshot, VideoPlaysInTheMainWindow) {
    kvl::PlayerContext ctx;
    const QString folder = qEnvironmentVariable("KVL_SCREENSHOT_DIR");
    if (folder.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb")) {
        GTEST_SKIP() << "needs KVL_SCREENSHOT_DIR and an X11 display";
    }
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mkv"));
    ASSERT_TRUE(kvltest::makeVideoClip(clip, 8.0));
    kvl::VideoPipeline::setSinkOverrides(
        {}, QStringLiteral("fakesink sync=true"));  // the real X11 sink
    Form3 = new TForm3(ctx);
    Form39 = new TForm39(ctx);
    Form4 = new TForm4(ctx);
    Form1 = new TForm1(ctx);
    Form1->setGeometry(40, 40, 900, 600);
    Form1->show();
    Form1->video().applyVideoMode(false);
    Form1->video().applyLayout(4);  // T-Left: tree area and video on the left of the playlist
    Form1->Splitter1->setSizes({420, 480});
    Form1->video().UpSplitter2->setSizes({200, 320});
    Form1->playlistView().createPlaylist(QStringLiteral("Default"));
    Form1->playlistView().AddFileToPlaylist(clip);

    ctx.options().setUseEngine(false);
    ctx.options().setFullSizeOnPlay(false);
    QSignalSpy opened(&Form1->transport(), &kvl::Transport::videoOpened);
    ASSERT_TRUE(Form1->transport().start(clip, false));
    ASSERT_TRUE(opened.count() > 0 || opened.wait(20000));
    Playercore* p = Form1->transport().player();
    // Let a second of the clip play, so that the picture on screen is a moving one.
    EXPECT_TRUE(QTest::qWaitFor([p] { return p->GetPosition() > 15000000; }, 20000));
    QApplication::processEvents();
    const QPixmap shot = Form1->screen()->grabWindow(
        0, Form1->frameGeometry().x(), Form1->frameGeometry().y(), Form1->frameGeometry().width(),
        Form1->frameGeometry().height());
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/video-in-main-window.png")));
    EXPECT_TRUE(QTest::qWaitFor([p] { return p->GetPosition() > 45000000; }, 20000));
    QApplication::processEvents();
    Form1->screen()
        ->grabWindow(0, Form1->frameGeometry().x(), Form1->frameGeometry().y(),
                     Form1->frameGeometry().width(), Form1->frameGeometry().height())
        .save(folder + QStringLiteral("/video-in-main-window-later.png"));

    Form1->transport().stop();
    ctx.options().resetAll();
    delete Form1;
    delete Form4;
    delete Form39;
    delete Form3;
    Form1 = nullptr;
    Form4 = nullptr;
    Form39 = nullptr;
    Form3 = nullptr;
    kvl::VideoPipeline::setSinkOverrides({}, {});
}
