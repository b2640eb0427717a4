// "Enter URL" over the real transport: an address that plays closes the dialog, one that fails
// keeps it open with its text.
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "HttpTestServer.h"
#include "TestSupport.h"
#include "player/core/Playercore.h"
#include "player/playback/OpenUrl.h"
#include "tests/platform/video/VideoFixtures.h"
#include "tests/player/core/TransportFixture.h"

class OpenUrlTest : public TransportTest {};

TEST_F(OpenUrlTest, PlayingAddressClosesTheDialogAndAFailingOneKeepsIt) {
    if (!kvltest::haveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is needed for the stream";
    const QString mp3 = file("tone.mp3");
    ASSERT_TRUE(kvltest::makeTone(mp3, 3));
    const QByteArray audio = kvltest::readFile(mp3);
    kvltest::HttpTestServer server([&](const kvltest::HttpRequest&) {
        return kvltest::HttpTestServer::ok("audio/mpeg", audio);
    });
    ASSERT_TRUE(server.listening());

    TForm33 dialog(ctx);
    const QString closed =
        QStringLiteral("http://127.0.0.1:%1/radio.mp3").arg(kvltest::HttpTestServer::closedPort());
    dialog.show();
    dialog.Edit1->setText(closed);
    dialog.Button1Click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Edit1->text(), closed);

    dialog.Edit1->setText(server.url("/radio.mp3"));
    dialog.Button1Click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 10000));
    EXPECT_TRUE(transport->isOpen());

    // An empty address does nothing.
    dialog.show();
    dialog.Edit1->clear();
    dialog.Button1Click();
    EXPECT_TRUE(dialog.isVisible());
}

// A video stream opens on the video engine in the background: the dialog closes only once the
// engine has opened it, and stays open with its text when the engine reports the failure.
TEST_F(OpenUrlTest, VideoStreamClosesTheDialogOnlyOnceTheVideoEngineOpenedIt) {
    if (!kvltest::haveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is needed for the stream";
    const QString mkv = file("clip.mkv");
    ASSERT_TRUE(kvltest::makeQuartersClip(mkv));
    const QByteArray video = kvltest::readFile(mkv);
    kvltest::HttpTestServer server([&](const kvltest::HttpRequest&) {
        return kvltest::HttpTestServer::ok("video/x-matroska", video);
    });
    ASSERT_TRUE(server.listening());
    QSignalSpy failures(transport, &kvl::Transport::renderFailed);

    TForm33 dialog(ctx);
    dialog.show();
    const QString closed =
        QStringLiteral("http://127.0.0.1:%1/clip.mkv").arg(kvltest::HttpTestServer::closedPort());
    dialog.Edit1->setText(closed);
    dialog.Button1Click();
    ASSERT_TRUE(failures.count() > 0 || failures.wait(10000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Edit1->text(), closed);

    QSignalSpy opened(transport, &kvl::Transport::videoOpened);
    dialog.Edit1->setText(server.url("/clip.mkv"));
    dialog.Button1Click();
    ASSERT_TRUE(transport->player());
    EXPECT_TRUE(dialog.isVisible());  // still connecting
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 10000));
    EXPECT_EQ(opened.count(), 1);
    ASSERT_TRUE(transport->player());
    EXPECT_TRUE(transport->player()->Graph->hasOpened());
    EXPECT_EQ(failures.count(), 1);
}
