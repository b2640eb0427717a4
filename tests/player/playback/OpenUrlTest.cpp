// "Enter URL" over the real transport: an address that plays closes the dialog, one that fails
// keeps it open with its text.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "HttpTestServer.h"
#include "TestSupport.h"
#include "TlsTestFront.h"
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

// An address of an audio format opens through the engine's own HTTP, off the window's thread:
// the click returns while the server has not answered, and Stop gives the open up at once. The
// request is the engine's own, and a certificate that no trusted authority signed is refused,
// asked for directly or after a redirect from http: the request never reaches the server.
TEST_F(OpenUrlTest, AnAudioAddressOpensOffTheWindowsThreadWithItsCertificateChecked) {
    if (!kvltest::haveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is needed for the stream";
    if (!kvltest::TlsTestFront::available()) GTEST_SKIP() << "python3 and openssl are needed";
    const QString mp3 = file("tone.mp3");
    ASSERT_TRUE(kvltest::makeTone(mp3, 3));
    const QByteArray audio = kvltest::readFile(mp3);
    kvltest::HttpTestServer station([&](const kvltest::HttpRequest&) {
        return kvltest::HttpTestServer::ok("audio/mpeg", audio);
    });
    kvltest::HttpTestServer silent(
        [](const kvltest::HttpRequest&) { return kvltest::silentReply(); });
    kvltest::TlsTestFront front(station.port());
    ASSERT_TRUE(front.running());
    kvltest::HttpTestServer mover([&](const kvltest::HttpRequest&) {
        return kvltest::HttpTestServer::redirect(front.url(QStringLiteral("/radio.mp3")).toUtf8());
    });
    TForm33 dialog(ctx);
    dialog.show();

    dialog.Edit1->setText(silent.url(QStringLiteral("/radio.mp3")));
    QElapsedTimer clock;
    clock.start();
    dialog.Button1Click();
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(dialog.isVisible());
    clock.restart();
    transport->stop();
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_FALSE(transport->isOpen());
    silent.release();

    dialog.Edit1->setText(station.url(QStringLiteral("/radio.mp3")));
    dialog.Button1Click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 10000));
    EXPECT_TRUE(transport->isOpen());
    ASSERT_EQ(station.requests().size(), 1);
    EXPECT_EQ(station.requests()[0].header("User-Agent"), "KelvoMediaPlayer");
    transport->stop();

    for (const QString& address :
         {front.url(QStringLiteral("/radio.mp3")), mover.url(QStringLiteral("/radio.mp3"))}) {
        SCOPED_TRACE(address.toStdString());
        openFailures.clear();
        dialog.show();
        dialog.Edit1->setText(address);
        dialog.Button1Click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !openFailures.isEmpty(); }, 10000));
        // Its own failure: the open given up above reports nothing.
        EXPECT_TRUE(openFailures.first().startsWith(address + QLatin1Char(' ')))
            << openFailures.join(u'|').toStdString();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(transport->isOpen());
    }
    EXPECT_EQ(station.requests().size(), 1);
}
