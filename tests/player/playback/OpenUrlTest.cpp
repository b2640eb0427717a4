// "Enter URL" over the real transport: an address that plays closes the dialog, one that fails
// keeps it open with its text.
#include <QLineEdit>
#include <QTest>

#include "HttpTestServer.h"
#include "TestSupport.h"
#include "player/playback/OpenUrl.h"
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

    TForm33 dialog;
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
