#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

#include "platform/audio/AudioEngine.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/messaging/NamedMutex.h"
#include "tests/platform/audio/SlowNameServer.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestSupport.h"
#include "tools/klvRadio/Radio.h"
#include "tools/klvRadio/RadioSettings.h"
#include "tools/klvRadio/RadioStartup.h"
#include "tools/klvRadio/StationDialog.h"
#include "tools/klvRadio/StationList.h"

using kvltest::HttpReply;
using kvltest::HttpRequest;
using kvltest::HttpTestServer;

namespace {

// 40,000 bytes of a 128 kbit/s MP3: half of a 5-second download buffer.
QByteArray& stationAudio() {
    static QByteArray bytes;
    return bytes;
}

// The radio's window with the capture device in place of the sound server, and every message box
// recorded instead of shown.
class RadioWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tone.mp3"));
        ASSERT_TRUE(
            kvltest::makeTone(path, 4, 440, {QStringLiteral("-b:a"), QStringLiteral("128k")}));
        stationAudio() = kvltest::readFile(path).left(40000);
    }
    void SetUp() override {
        QFile::remove(klvRadio::stationListPath());
        capture = kvl::audio::installCaptureDevice(true);
        kvl::setMessageBoxHandler([this](const kvl::MessageBoxCall& call) {
            messages.append(call.text);
            return int(kvl::IDOK);
        });
    }
    void TearDown() override {
        kvl::setMessageBoxHandler(nullptr);
        kvl::audio::installCaptureDevice(false);
    }

    // Plays the row and waits until the open has ended.
    static void play(klvRadio::TForm1& radio, int row) {
        radio.List->setCurrentItem(radio.List->topLevelItem(row));
        QSignalSpy done(&radio, &klvRadio::TForm1::playStarted);
        radio.Play->click();
        ASSERT_TRUE(done.wait(10000));
    }

    QStringList messages;
    kvl::audio::CaptureDevice* capture = nullptr;
};

HttpReply icyStation(const HttpRequest& request) {
    HttpReply reply;
    reply.head =
        "ICY 200 OK\r\nicy-name:Test\r\nicy-url:http://radio.invalid/\r\n"
        "icy-br:128\r\nContent-Type: audio/mpeg\r\n";
    const QByteArray audio = stationAudio();
    if (request.header("Icy-MetaData") == "1") {
        reply.head += "icy-metaint:8192\r\n";
        reply.body = kvltest::icyBody(audio, 8192, "StreamTitle='Artist - Song';StreamUrl='';");
    } else {
        reply.body = audio;
    }
    reply.hold = true;
    return reply;
}

}  // namespace

TEST_F(RadioWindow, PlaysAnIcyStationShowingItsLinesAndEndsWithTheDownload) {
    HttpTestServer server(icyStation);
    ASSERT_TRUE(server.listening());
    {
        klvRadio::TForm1 radio;
        EXPECT_EQ(radio.List->topLevelItemCount(), 0);  // first start: no file, no message
        EXPECT_TRUE(messages.isEmpty());
        radio.addRow(QStringLiteral("Test"), QStringLiteral("Pop"), QStringLiteral("128"),
                     server.url(QStringLiteral("/live")));
        play(radio, 0);
        ASSERT_NE(radio.RadioStream, 0u) << messages.join(u'|').toStdString();
        EXPECT_TRUE(radio.Timer1->isActive());
        EXPECT_TRUE(radio.Timer2->isActive());

        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return radio.Label4->text() == QStringLiteral("Artist - Song"); }, 5000));
        // The station's lines as it sent them.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return radio.Label2->text() == QStringLiteral("icy-name:Test"); }, 3000))
            << radio.Label2->text().toStdString();
        EXPECT_EQ(radio.Label3->text(), QStringLiteral("icy-url:http://radio.invalid/"));
        // It plays: connected, though the station has sent half a buffer and keeps the line open.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return radio.Label1->text() == QStringLiteral("connected... "); }, 5000))
            << radio.Label1->text().toStdString();
        EXPECT_EQ(
            kvl::audio::StreamGetFilePosition(radio.RadioStream, kvl::audio::FILEPOS_CONNECTED), 1);
        EXPECT_LE(radio.BufferPercent, 50);
        // Played past all it was sent, the sound waits for data: buffering.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                capture->render(4410);
                capture->takeRecording();
                return kvl::audio::ChannelIsActive(radio.RadioStream) == kvl::audio::ACTIVE_STALLED;
            },
            10000));
        static const QRegularExpression buffering(QStringLiteral("^buffering\\.\\.\\. \\d+%$"));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return buffering.match(radio.Label1->text()).hasMatch(); }, 5000))
            << radio.Label1->text().toStdString();

        // The station ends the stream: the status says so, and later ticks on the ended stream
        // do no harm.
        server.release();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return radio.Label1->text() == QStringLiteral("connected... "); }, 5000));

        radio.TrackBar1->setValue(20);
        float volume = 0;
        ASSERT_TRUE(
            kvl::audio::ChannelGetAttribute(radio.RadioStream, kvl::audio::ATTRIB_VOL, &volume));
        EXPECT_FLOAT_EQ(volume, 0.2f);

        radio.Stop->click();
        EXPECT_EQ(radio.RadioStream, 0u);
        EXPECT_FALSE(radio.Timer1->isActive());
        for (const QLabel* l : {radio.Label1, radio.Label2, radio.Label3, radio.Label4})
            EXPECT_TRUE(l->text().isEmpty());
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    // The window wrote its list when it went.
    EXPECT_EQ(klvRadio::readStations(klvRadio::stationListPath()).size(), 1);
}

// A station list with one station made on Windows: the window shows every station as written,
// and leaving it writes the list back byte for byte.
TEST_F(RadioWindow, StationListOfMixedEncodingsShowsRightAndIsKeptAsItWas) {
    const QByteArray bytes =
        "Caf\xc3\xa9 Radio\r\nPop\r\n128\r\nhttp://cafe.invalid/caf\xc3\xa9\r\n"
        "Caf\xe9 1252\r\nChanson\r\n64\r\nhttp://old.invalid/caf\xe9\r\n";
    ASSERT_TRUE(kvltest::writeFile(klvRadio::stationListPath(), bytes));
    {
        klvRadio::TForm1 radio;
        ASSERT_EQ(radio.List->topLevelItemCount(), 2);
        EXPECT_EQ(radio.List->topLevelItem(0)->text(0), QStringLiteral("Caf\u00e9 Radio"));
        EXPECT_EQ(radio.List->topLevelItem(0)->text(3),
                  QStringLiteral("http://cafe.invalid/caf\u00e9"));
        EXPECT_EQ(radio.List->topLevelItem(1)->text(0), QStringLiteral("Caf\u00e9 1252"));
    }
    EXPECT_EQ(kvltest::readFile(klvRadio::stationListPath()), bytes);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(RadioWindow, FailuresShowTheirMessageAndBadFieldsStopNothing) {
    HttpTestServer server(icyStation);
    klvRadio::TForm1 radio;
    radio.addRow(QStringLiteral("Closed"), {}, {},
                 QStringLiteral("http://127.0.0.1:%1/").arg(HttpTestServer::closedPort()));
    radio.addRow(QStringLiteral("Local file"), {}, {}, QStringLiteral("file:///etc/hostname"));
    radio.addRow(QStringLiteral("Live"), {}, {}, server.url(QStringLiteral("/live")));

    static const QRegularExpression failure(
        QStringLiteral("^Can't play the stream\\. Error code: -?\\d+$"));
    for (int row : {0, 1}) {
        messages.clear();
        play(radio, row);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(failure.match(messages[0]).hasMatch()) << messages[0].toStdString();
        EXPECT_EQ(radio.RadioStream, 0u);
        EXPECT_FALSE(radio.Timer1->isActive());
    }

    play(radio, 2);
    const kvl::audio::Handle playing = radio.RadioStream;
    ASSERT_NE(playing, 0u);
    // An empty time-out is caught before anything stops: the station plays on.
    messages.clear();
    radio.Form3->Edit1->clear();
    radio.Play->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(radio.RadioStream, playing);
    EXPECT_TRUE(radio.Timer1->isActive());
    EXPECT_FALSE(radio.opening());
    server.release();
}

// A station whose headers claim an impossible bit rate plays; one that sends its sound a byte at
// a time fails when the "Timeout:" field's time has passed, however slowly the bytes come.
TEST_F(RadioWindow, AbsurdHeadersPlayAndADrippingStationFailsAtTheTimeout) {
    HttpTestServer server([](const HttpRequest& r) {
        HttpReply reply = icyStation(r);
        if (r.target() == "/absurd") {
            reply.head.replace("icy-br:128", "icy-br:2000000000");
        } else {
            reply.hold = false;
            reply.dripMs = 50;
        }
        return reply;
    });
    klvRadio::TForm1 radio;
    radio.addRow(QStringLiteral("Absurd"), {}, {}, server.url(QStringLiteral("/absurd")));
    radio.addRow(QStringLiteral("Drip"), {}, {}, server.url(QStringLiteral("/drip")));
    play(radio, 0);
    EXPECT_NE(radio.RadioStream, 0u) << messages.join(u'|').toStdString();

    radio.Form3->Edit1->setText(QStringLiteral("500"));
    play(radio, 1);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Can't play the stream. Error code: 40")});
    EXPECT_EQ(radio.RadioStream, 0u);
    server.release();
}

// A station that serves a manifest sending the demuxer on to further addresses (DASH) is refused at
// once: the host of its segments, which accepts and never answers, is never asked. A station whose
// name server never answers fails at the "Timeout:" field's time; while it is looked up, Stop and
// the window's end are answered at once.
TEST_F(RadioWindow, AManifestIsRefusedAndANameServerThatNeverAnswersHoldsNothingUp) {
    HttpTestServer segments([](const HttpRequest&) { return kvltest::silentReply(); });
    HttpTestServer station([&](const HttpRequest&) {
        return HttpTestServer::ok("application/dash+xml",
                                  kvltest::dashManifest(segments.url(QStringLiteral("/"))));
    });
    const audiotest::SlowNameServer names;
    auto radio = std::make_unique<klvRadio::TForm1>();
    // An open held up for good is let go with the test, so that a window waiting for it ends.
    const auto letGo = qScopeGuard([&] { segments.release(); });
    radio->addRow(QStringLiteral("Manifest"), {}, {}, station.url(QStringLiteral("/live.mpd")));
    radio->addRow(QStringLiteral("Unknown name"), {}, {}, QStringLiteral("http://station.test/"));
    play(*radio, 0);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Can't play the stream. Error code: 41")});
    EXPECT_TRUE(segments.requests().isEmpty());

    messages.clear();
    radio->Form3->Edit1->setText(QStringLiteral("500"));
    play(*radio, 1);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Can't play the stream. Error code: 40")});

    radio->Form3->Edit1->setText(QStringLiteral("10000"));
    radio->Play->click();
    ASSERT_TRUE(radio->opening());
    QElapsedTimer clock;
    clock.start();
    radio->Stop->click();
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(radio->opening());
    radio->Play->click();
    clock.restart();
    radio.reset();
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(RadioWindow, StationDialogAddsAndEditsRowsAndTheListSurvivesARestart) {
    // The file follows each edit at once, so that a radio that dies keeps them.
    auto fileHolds = [](const QStringList& names) {
        return QTest::qWaitFor([&] {
            QStringList inFile;
            for (const klvRadio::Station& s : klvRadio::readStations(klvRadio::stationListPath()))
                inFile.append(s.name);
            return inFile == names;
        });
    };
    {
        klvRadio::TForm1 radio;
        klvRadio::TForm2* dialog = radio.Form2;
        dialog->setMode(klvRadio::TForm2::AddMode);
        dialog->Edit1->setText(QStringLiteral("HTTP://LOUD.invalid/"));
        EXPECT_FALSE(dialog->Button1->isEnabled());  // the scheme test is case-sensitive
        dialog->Edit1->setText(QStringLiteral("http://"));
        EXPECT_TRUE(dialog->Button1->isEnabled());
        dialog->Edit1->setText(QStringLiteral("http://one.invalid/"));
        dialog->Edit2->setText(QStringLiteral("One"));
        dialog->Button1->click();
        dialog->Button1->click();  // twice without closing: two rows
        ASSERT_EQ(radio.List->topLevelItemCount(), 2);
        EXPECT_TRUE(fileHolds({QStringLiteral("One"), QStringLiteral("One")}));

        radio.List->setCurrentItem(radio.List->topLevelItem(1));
        dialog->setMode(klvRadio::TForm2::EditMode);
        EXPECT_EQ(dialog->Button1->text(), QStringLiteral("Edit"));
        dialog->Edit2->setText(QStringLiteral("Two"));
        dialog->Edit3->clear();
        dialog->Button1->click();
        EXPECT_EQ(radio.List->topLevelItem(1)->text(0), QStringLiteral("Two"));
        EXPECT_EQ(radio.List->topLevelItem(1)->text(3), QStringLiteral("http://one.invalid/"));
        EXPECT_TRUE(fileHolds({QStringLiteral("One"), QStringLiteral("Two")}));

        radio.List->setCurrentItem(radio.List->topLevelItem(0));
        radio.PopupMenuPopup();
        EXPECT_TRUE(radio.Edit1->isVisible());
        radio.Delete1Click();
        EXPECT_EQ(radio.List->topLevelItemCount(), 1);
        EXPECT_TRUE(fileHolds({QStringLiteral("Two")}));
    }
    klvRadio::TForm1 again;
    ASSERT_EQ(again.List->topLevelItemCount(), 1);
    EXPECT_EQ(again.List->topLevelItem(0)->text(0), QStringLiteral("Two"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST(RadioStartup, EndsAtOnceWithoutStartOrWhileAnotherRuns) {
    const QString program = kvltest::binDir() + QStringLiteral("/klvRadio");
    EXPECT_EQ(kvltest::run(program, {}, nullptr, 20000), 0);
    EXPECT_EQ(kvltest::run(program, {QStringLiteral("-START")}, nullptr, 20000), 0);
    // With "-start" but another radio holding the lock: it ends too, before any window.
    const kvl::NamedMutex other(QString::fromLatin1(klvRadio::kRadioMutexName));
    EXPECT_EQ(kvltest::run(program, {QStringLiteral("-start")}, nullptr, 20000), 0);
}
