#include <gtest/gtest.h>

#include <QDataStream>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <limits>
#include <optional>
#include <thread>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/NetHttp.h"
#include "platform/audio/NetStream.h"
#include "tests/platform/audio/SlowNameServer.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TlsTestFront.h"

using namespace kvl::audio;
using kvltest::HttpReply;
using kvltest::HttpRequest;
using kvltest::HttpTestServer;

namespace {

constexpr quint32 kRadioFlags = STREAM_BLOCK | STREAM_STATUS | STREAM_AUTOFREE;
const QByteArray kTitleBlock = "StreamTitle='Artist - Song';StreamUrl='http://radio.invalid/';";

// Plays network streams into the capture device, with the network options each test sets.
class NetStream : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tone.mp3"));
        ASSERT_TRUE(
            kvltest::makeTone(path, 4, 440, {QStringLiteral("-b:a"), QStringLiteral("128k")}));
        mp3() = kvltest::readFile(path);
    }
    static QByteArray& mp3() {
        static QByteArray bytes;
        return bytes;
    }
    void SetUp() override {
        capture = installCaptureDevice(true);
        ASSERT_TRUE(Init(-1, 44100, 0));
        SetConfig(CONFIG_NET_TIMEOUT, 5000);
        SetConfig(CONFIG_NET_BUFFER, 5000);
        SetConfig(CONFIG_NET_PREBUF, 0);
        SetConfig(CONFIG_NET_PLAYLIST, 0);
        SetConfigPtr(CONFIG_NET_PROXY, nullptr);
    }
    void TearDown() override {
        Free();
        installCaptureDevice(false);
    }

    // A shoutcast-style answer: ICY status, icy-* headers, the sound with title blocks; the
    // connection stays open, as a station's does.
    static HttpReply icyReply(const HttpRequest& request, qsizetype audioBytes) {
        HttpReply reply;
        const bool metadata = request.header("Icy-MetaData") == "1";
        reply.head =
            "ICY 200 OK\r\nICY-NAME:Test Station\r\nicy-url:http://radio.invalid/\r\n"
            "icy-br:128\r\nContent-Type: audio/mpeg\r\n";
        if (metadata) reply.head += "icy-metaint:8192\r\n";
        const QByteArray audio = mp3().left(audioBytes);
        reply.body = metadata ? kvltest::icyBody(audio, 8192, kTitleBlock) : audio;
        reply.hold = true;
        return reply;
    }

    // Opens a station on a thread of its own. An open still under way after `limit` is let go by
    // releasing `server` (the connections it holds end), so that the test goes on.
    struct Opened {
        bool inTime;
        Handle handle;
        int error;
    };
    static Opened openWithin(const QString& url, std::chrono::seconds limit,
                             HttpTestServer& server) {
        auto result = std::async(std::launch::async, [&] {
            const Handle h = StreamCreateURL(url, kRadioFlags);
            return std::pair{h, ErrorGetCode()};
        });
        const bool inTime = result.wait_for(limit) == std::future_status::ready;
        server.release();
        const auto [handle, error] = result.get();
        if (handle) StreamFree(handle);
        return {inTime, handle, error};
    }

    CaptureDevice* capture = nullptr;
};

TEST_F(NetStream, IcyStationGivesHeadersTitleBufferStateAndSound) {
    HttpTestServer server([](const HttpRequest& r) { return icyReply(r, 40000); });
    ASSERT_TRUE(server.listening());
    const Handle h = StreamCreateURL(server.url(QStringLiteral("/live")), kRadioFlags);
    ASSERT_NE(h, 0u) << ErrorGetCode();
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].header("Icy-MetaData"), "1");

    // The icy-* lines exactly as the server sent them, without a blank after the colon.
    const auto icy = ChannelGetTags(h, TAG_ICY);
    ASSERT_TRUE(icy.has_value());
    EXPECT_EQ(*icy, (QList<QByteArray>{"ICY-NAME:Test Station", "icy-url:http://radio.invalid/",
                                       "icy-br:128", "icy-metaint:8192"}))
        << icy->join('|').constData();
    EXPECT_FALSE(ChannelGetTags(h, TAG_OGG).has_value());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ChannelGetTags(h, TAG_META).has_value(); }, 5000));
    EXPECT_EQ(ChannelGetTags(h, TAG_META)->value(0), kTitleBlock);

    // 5 s of a 128 kbit/s stream: an 80,000-byte buffer, partly filled, still connected.
    EXPECT_EQ(StreamGetFilePosition(h, FILEPOS_END), 80000);
    EXPECT_EQ(StreamGetFilePosition(h, FILEPOS_CONNECTED), 1);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return StreamGetFilePosition(h, FILEPOS_DOWNLOAD) >= 38000; }, 5000));
    const qint64 buffered = StreamGetFilePosition(h, FILEPOS_BUFFER);
    EXPECT_GT(buffered, 0);
    EXPECT_LT(buffered, 40000);

    ASSERT_TRUE(ChannelPlay(h, false));
    float loudest = 0;
    for (int i = 0; i < 20 && loudest < 0.05f; ++i) {
        capture->render(4410);
        for (float s : capture->takeRecording()) loudest = std::max(loudest, std::fabs(s));
        QTest::qWait(20);
    }
    EXPECT_GT(loudest, 0.05f);

    server.release();  // the station ends the stream
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return StreamGetFilePosition(h, FILEPOS_CONNECTED) == 0; }, 5000));
    EXPECT_TRUE(StreamFree(h));
    // A handle the engine has let go answers with errors, never with a crash.
    EXPECT_EQ(StreamGetFilePosition(h, FILEPOS_BUFFER), -1);
    EXPECT_EQ(ErrorGetCode(), ERROR_HANDLE);
    EXPECT_FALSE(ChannelGetTags(h, TAG_META).has_value());
}

TEST_F(NetStream, OnlyNetworkProtocolsAreOpenedEvenFromPlaylistsAndRedirects) {
    std::atomic<int> port{0};
    HttpTestServer server([&](const HttpRequest& r) {
        if (r.target() == "/list.pls") {
            return HttpTestServer::ok("audio/x-scpls",
                                      "[playlist]\r\nFile1=file:///etc/hostname\r\n"
                                      "File2=concat:/etc/hostname|/etc/hostname\r\n"
                                      "File3=http://127.0.0.1:" +
                                          QByteArray::number(port.load()) +
                                          "/live\r\nNumberOfEntries=3\r\n");
        }
        if (r.target() == "/jump") return HttpTestServer::redirect("file:///etc/hostname");
        return icyReply(r, 20000);
    });
    port = server.port();
    for (const QString& address :
         {QStringLiteral("file:///etc/hostname"),
          QStringLiteral("concat:/etc/hostname|/etc/hostname"), QStringLiteral("/etc/hostname")}) {
        EXPECT_EQ(StreamCreateURL(address, kRadioFlags), 0u) << address.toStdString();
        EXPECT_EQ(ErrorGetCode(), ERROR_PROTOCOL);
    }
    EXPECT_EQ(StreamCreateURL(server.url(QStringLiteral("/jump")), kRadioFlags), 0u);
    EXPECT_EQ(ErrorGetCode(), ERROR_FILEOPEN);
    // A file open takes no address: it asks no server.
    const qsizetype asked = server.requests().size();
    EXPECT_EQ(StreamCreateFile(server.url(QStringLiteral("/live.mp3")), 0, 0, 0), 0u);
    EXPECT_EQ(ErrorGetCode(), ERROR_FILEOPEN);
    EXPECT_EQ(server.requests().size(), asked);

    SetConfig(CONFIG_NET_PLAYLIST, 1);
    const Handle h = StreamCreateURL(server.url(QStringLiteral("/list.pls")), kRadioFlags);
    ASSERT_NE(h, 0u) << ErrorGetCode();
    EXPECT_EQ(server.requests().last().target(), "/live");
    EXPECT_TRUE(ChannelGetTags(h, TAG_ICY).has_value());
    server.release();
}

// An HTTP/1.1 server that moves the station (a relative address) and sends it in chunks: the
// chunks' framing and the title blocks are taken out, the sound arrives whole.
TEST_F(NetStream, ChunkedRepliesAndRedirectsGiveTheSoundAlone) {
    const QByteArray audio = mp3().left(30000);
    HttpTestServer server([&](const HttpRequest& r) {
        if (r.target() == "/old") {
            return HttpTestServer::redirect("/live?x=1");
        }
        HttpReply reply;
        reply.head =
            "HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nTransfer-Encoding: chunked\r\n"
            "icy-name:Chunked\r\nicy-metaint:1000\r\n";
        const QByteArray body = kvltest::icyBody(audio, 1000, kTitleBlock);
        for (qsizetype at = 0; at < body.size(); at += 777) {
            const QByteArray chunk = body.mid(at, 777);
            reply.body += QByteArray::number(chunk.size(), 16) + ";ext=1\r\n" + chunk + "\r\n";
        }
        reply.body += "0\r\nX-Trailer: 1\r\n\r\n";
        reply.hold = true;  // the end of the body, not of the connection, ends the download
        return reply;
    });
    const Handle h = StreamCreateURL(server.url(QStringLiteral("/old")), kRadioFlags);
    ASSERT_NE(h, 0u) << ErrorGetCode();
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[1].target(), "/live?x=1");
    EXPECT_EQ(ChannelGetTags(h, TAG_ICY),
              (QList<QByteArray>{"icy-name:Chunked", "icy-metaint:1000"}));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return StreamGetFilePosition(h, FILEPOS_CONNECTED) == 0; }, 5000));
    EXPECT_EQ(StreamGetFilePosition(h, FILEPOS_DOWNLOAD), audio.size());
    EXPECT_EQ(ChannelGetTags(h, TAG_META)->value(0), kTitleBlock);
    StreamFree(h);
    server.release();
}

TEST_F(NetStream, FailuresReportTheirCodeAndATimeOutOrCancelEndsTheWait) {
    const QString closed = QStringLiteral("http://127.0.0.1:%1/").arg(HttpTestServer::closedPort());
    EXPECT_EQ(StreamCreateURL(closed, kRadioFlags), 0u);
    EXPECT_EQ(ErrorGetCode(), ERROR_FILEOPEN);

    HttpTestServer silent([](const HttpRequest&) {
        HttpReply reply;
        reply.answer = false;
        return reply;
    });
    SetConfig(CONFIG_NET_TIMEOUT, 300);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(StreamCreateURL(silent.url(QStringLiteral("/")), kRadioFlags), 0u);
    EXPECT_EQ(ErrorGetCode(), ERROR_TIMEOUT);
    EXPECT_LT(clock.elapsed(), 4000);

    SetConfig(CONFIG_NET_TIMEOUT, 0);  // no time-out of our own: only the cancel ends it
    std::atomic<bool> cancel{false};
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel = true;
    });
    clock.restart();
    EXPECT_EQ(StreamCreateURL(silent.url(QStringLiteral("/")), kRadioFlags, &cancel), 0u);
    EXPECT_LT(clock.elapsed(), 4000);
    canceller.join();
    silent.release();
}

// A WAV header that claims 2,000,000,000 frames a second of 64 channels, and a little silence.
QByteArray absurdWav() {
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 dataBytes = 64 * 2 * 4000;
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(64) << quint32(2000000000) << quint32(0)
        << quint16(128) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    return wav + QByteArray(int(dataBytes), '\0');
}

// A station whose headers claim a bit rate that cannot be (or none at all) still plays, with the
// buffer sized by the bit rate its sound has: 5 s of 128 kbit/s. One whose sound claims a rate that
// cannot be opens too, but sizes nothing by that rate.
TEST_F(NetStream, AbsurdHeadersLeaveTheBuffersBounded) {
    HttpTestServer wavStation([](const HttpRequest&) {
        HttpReply reply = HttpTestServer::ok("audio/wav", absurdWav());
        reply.hold = true;
        return reply;
    });
    const Handle wav = StreamCreateURL(wavStation.url(QStringLiteral("/live")), kRadioFlags);
    EXPECT_NE(wav, 0u) << ErrorGetCode();
    StreamFree(wav);
    wavStation.release();

    for (const QByteArray& claim :
         {QByteArray("2000000000"), QByteArray("0"), QByteArray("-128"),
          QByteArray("99999999999999999999"), QByteArray("fast"), QByteArray()}) {
        SCOPED_TRACE(claim.constData());
        HttpTestServer server([&](const HttpRequest&) {
            HttpReply reply;
            reply.head = "ICY 200 OK\r\nicy-br:" + claim + "\r\nContent-Type: audio/mpeg\r\n";
            reply.body = mp3().left(20000);
            reply.hold = true;
            return reply;
        });
        const Handle h = StreamCreateURL(server.url(QStringLiteral("/live")), kRadioFlags);
        ASSERT_NE(h, 0u) << ErrorGetCode();
        EXPECT_EQ(StreamGetFilePosition(h, FILEPOS_END), 80000);
        server.release();
        StreamFree(h);
    }
}

// Servers that keep an open going: the whole open, not only each read, ends at the time-out.
TEST_F(NetStream, AnOpenThatDragsOnEndsAtTheTimeout) {
    struct Case {
        const char* what;
        HttpReply reply;
    };
    // Each read gets its bytes well inside the time-out of a read.
    HttpReply drip;
    drip.head = "ICY 200 OK\r\nicy-br:128\r\nContent-Type: audio/mpeg\r\n";
    drip.body = mp3();
    drip.dripMs = 50;
    HttpReply endlessHead;
    endlessHead.head = "HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\n";
    endlessHead.endlessHead = true;
    const Case cases[] = {{"the sound a byte at a time", drip},
                          {"headers without end", endlessHead}};
    SetConfig(CONFIG_NET_TIMEOUT, 500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HttpTestServer server([&](const HttpRequest&) { return c.reply; });
        const Opened opened =
            openWithin(server.url(QStringLiteral("/live.mp3")), std::chrono::seconds(5), server);
        EXPECT_TRUE(opened.inTime);
        EXPECT_EQ(opened.handle, 0u);
        EXPECT_EQ(opened.error, ERROR_TIMEOUT);
    }
}

TEST_F(NetStream, ProxyWithLoginAndNoProxyOverridingTheEnvironment) {
    // A proxy that asks for its login, then passes the station on.
    HttpTestServer proxy([](const HttpRequest& r) {
        if (r.header("Proxy-Authorization").isEmpty()) {
            HttpReply reply;
            reply.head =
                "HTTP/1.1 407 Proxy Authentication Required\r\n"
                "Proxy-Authenticate: Basic realm=\"test\"\r\nContent-Length: 0\r\n"
                "Connection: close\r\n";
            return reply;
        }
        return icyReply(r, 20000);
    });
    // The text form takes the login as typed; FFmpeg gets it encoded.
    EXPECT_EQ(proxyAddress(QStringLiteral("radio user:p@ss@host:8080")),
              "http://radio%20user:p%40ss@host:8080");
    // The credentials go as the text gives them, also a password without a login.
    for (const QByteArray& login : {QByteArray("radio user:p@ss"), QByteArray(":p@ss")}) {
        SCOPED_TRACE(login.constData());
        SetConfigPtr(CONFIG_NET_PROXY,
                     (login + "@127.0.0.1:" + QByteArray::number(proxy.port())).constData());
        const Handle h = StreamCreateURL(QStringLiteral("http://radio.invalid/live"), kRadioFlags);
        ASSERT_NE(h, 0u) << ErrorGetCode();
        const HttpRequest last = proxy.requests().last();
        EXPECT_EQ(last.requestLine, "GET http://radio.invalid:80/live HTTP/1.1");
        EXPECT_EQ(last.header("Proxy-Authorization"), "Basic " + login.toBase64());
        proxy.release();
        StreamFree(h);
    }

    HttpTestServer station([](const HttpRequest& r) { return icyReply(r, 20000); });
    const QByteArray saved = qgetenv("http_proxy");
    qputenv("http_proxy",
            QStringLiteral("http://127.0.0.1:%1").arg(HttpTestServer::closedPort()).toLatin1());
    SetConfigPtr(CONFIG_NET_PROXY, nullptr);
    const Handle direct = StreamCreateURL(station.url(QStringLiteral("/live")), kRadioFlags);
    EXPECT_NE(direct, 0u) << ErrorGetCode();
    SetConfigPtr(CONFIG_NET_PROXY, "");  // the environment's proxy, which does not answer
    EXPECT_EQ(StreamCreateURL(station.url(QStringLiteral("/live")), kRadioFlags), 0u);
    qputenv("http_proxy", saved);
    if (saved.isEmpty()) qunsetenv("http_proxy");
    station.release();
}

// A server whose certificate no trusted authority signed is refused, asked for directly or by a
// redirect from http: the request never reaches the server behind the certificate.
TEST_F(NetStream, ASelfSignedCertificateIsRefused) {
    if (!kvltest::TlsTestFront::available()) GTEST_SKIP() << "python3 and openssl are needed";
    HttpTestServer station([](const HttpRequest& r) { return icyReply(r, 20000); });
    kvltest::TlsTestFront front(station.port());
    ASSERT_TRUE(front.running());
    HttpTestServer mover([&](const HttpRequest&) {
        return HttpTestServer::redirect(front.url(QStringLiteral("/live")).toUtf8());
    });
    for (const QString& address :
         {front.url(QStringLiteral("/live")), mover.url(QStringLiteral("/live"))}) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_EQ(StreamCreateURL(address, kRadioFlags), 0u);
        EXPECT_EQ(ErrorGetCode(), ERROR_FILEOPEN);
    }
    EXPECT_TRUE(station.requests().isEmpty());
}

// The sound formats stations send open through the containers a stream may hold, each with its
// own codec and rate.
TEST_F(NetStream, TheFormatsStationsSendOpen) {
    const struct {
        const char* file;
        const char* type;
        const char* codec;
        int rate;
    } cases[] = {{"tone.aac", "audio/aac", "aac", 44100},
                 {"tone.ogg", "audio/ogg", "vorbis", 44100},
                 {"tone.opus", "audio/ogg", "opus", 48000},
                 {"tone.flac", "audio/flac", "flac", 44100}};
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        ASSERT_TRUE(kvltest::makeTone(path, 3));
        const QByteArray sound = kvltest::readFile(path);
        HttpTestServer station(
            [&](const HttpRequest&) { return HttpTestServer::ok(c.type, sound); });
        const Handle h = StreamCreateURL(station.url(QStringLiteral("/live")), kRadioFlags);
        ASSERT_NE(h, 0u) << ErrorGetCode();
        ChannelInfo info;
        ASSERT_TRUE(ChannelGetInfo(h, &info));
        EXPECT_EQ(info.codec, QLatin1String(c.codec));
        EXPECT_EQ(info.freq, c.rate);
        StreamFree(h);
        station.release();
    }
}

// A station that serves a manifest which sends the demuxer on to further addresses (DASH) is
// refused at once, whatever the host of its segments does: one that accepts and never answers is
// never even asked.
TEST_F(NetStream, AManifestThatOpensFurtherAddressesIsRefusedAtOnce) {
    HttpTestServer segments([](const HttpRequest&) { return kvltest::silentReply(); });
    const QByteArray mpd = kvltest::dashManifest(segments.url(QStringLiteral("/")));
    HttpTestServer station(
        [&](const HttpRequest&) { return HttpTestServer::ok("application/dash+xml", mpd); });
    SetConfig(CONFIG_NET_PLAYLIST, 1);  // as the radio opens its stations
    SetConfig(CONFIG_NET_TIMEOUT, 10000);
    const Opened opened =
        openWithin(station.url(QStringLiteral("/live.mpd")), std::chrono::seconds(3), segments);
    EXPECT_TRUE(opened.inTime);
    EXPECT_EQ(opened.handle, 0u);
    EXPECT_EQ(opened.error, ERROR_FILEFORM);
    EXPECT_TRUE(segments.requests().isEmpty());
}

// The engine looks names up itself, within the open's deadline: the address the lookup gives is
// the one connected to (the request still names the host), a name server that does not answer
// ends the open at the time-out, and a cancel ends it at once.
TEST_F(NetStream, NameLookupEndsAtTheTimeoutAndAtACancel) {
    HttpTestServer station([](const HttpRequest& r) { return icyReply(r, 20000); });
    const audiotest::SlowNameServer names(
        std::map<QByteArray, QByteArray>{{"station.test", "127.0.0.1"}});
    const QString port = QString::number(station.port());
    const Handle h =
        StreamCreateURL(QStringLiteral("http://station.test:%1/live").arg(port), kRadioFlags);
    EXPECT_NE(h, 0u) << ErrorGetCode();
    ASSERT_EQ(station.requests().size(), 1);
    EXPECT_EQ(station.requests()[0].header("Host"), "station.test:" + port.toLatin1());
    StreamFree(h);
    station.release();

    SetConfig(CONFIG_NET_TIMEOUT, 500);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(StreamCreateURL(QStringLiteral("http://silent.test/live"), kRadioFlags), 0u);
    EXPECT_EQ(ErrorGetCode(), ERROR_TIMEOUT);
    EXPECT_LT(clock.elapsed(), 4000);

    SetConfig(CONFIG_NET_TIMEOUT, 0);  // no time-out: only the cancel ends it
    std::atomic<bool> cancel{false};
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel = true;
    });
    clock.restart();
    EXPECT_EQ(StreamCreateURL(QStringLiteral("http://silent.test/live"), kRadioFlags, &cancel), 0u);
    EXPECT_LT(clock.elapsed(), 4000);
    canceller.join();
}

TEST(NetStreamText, OnlyPlausibleBitRatesSizeTheBufferAndItsSizeIsCapped) {
    EXPECT_EQ(icyBitRate({"icy-name:x", "ICY-BR: 320"}), 320000);
    EXPECT_EQ(icyBitRate({"icy-br:64", "icy-br:2000000000"}), 64000);  // the last plausible one
    EXPECT_EQ(icyBitRate({"icy-br:128,128", "icy-br:0"}), std::nullopt);
    EXPECT_EQ(netBufferBytes(128000, 5000), 80000);
    EXPECT_EQ(netBufferBytes(128000, 0), 16 * 1024);
    // A real but high bit rate with the longest buffer an engine caller may set.
    EXPECT_EQ(netBufferBytes(kMaxNetBitRate, std::numeric_limits<int>::max()), kMaxNetBufferBytes);
    EXPECT_EQ(netBufferBytes(std::numeric_limits<qint64>::max(), 10000), kMaxNetBufferBytes);
}

// The body decoder against bodies handed over in pieces of every size: the sound comes out
// whole, the last title block that holds text is kept, and broken chunk framing is refused.
TEST(NetStreamText, BodyDecoderTakesOutChunksAndTitleBlocks) {
    QByteArray sound(5000, '\0');
    for (int i = 0; i < sound.size(); ++i) sound[i] = char(i * 7);
    const QByteArray icy = kvltest::icyBody(sound, 1000, kTitleBlock);
    QByteArray chunked;
    for (qsizetype at = 0; at < icy.size(); at += 333)
        chunked +=
            QByteArray::number(icy.mid(at, 333).size(), 16) + "\r\n" + icy.mid(at, 333) + "\r\n";
    chunked += "0\r\n\r\n";
    struct Case {
        const char* what;
        bool chunked;
        qint64 length;
        qint64 metaInterval;
        QByteArray body;
        QByteArray sound;  // what comes out
        bool finished;
        std::optional<QByteArray> title;
    };
    const QByteArray emptyBlock =
        QByteArray("abcd\x01") + kTitleBlock.left(16) + "efgh" + '\0' + "ij";
    const Case cases[] = {
        {"plain", false, -1, 0, sound, sound, false, std::nullopt},
        {"plain with a length", false, 1200, 0, sound + "more", sound.left(1200), true,
         std::nullopt},
        {"title blocks", false, -1, 1000, icy, sound, false, kTitleBlock},
        {"chunked title blocks", true, -1, 1000, chunked, sound, true, kTitleBlock},
        {"an empty block keeps the title", false, -1, 4, emptyBlock, "abcdefghij", false,
         kTitleBlock.left(16)},
    };
    for (const Case& c : cases) {
        for (const qsizetype piece : {qsizetype(1), qsizetype(7), qsizetype(4096)}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            HttpBodyDecoder decoder(c.chunked, c.length, c.metaInterval);
            QByteArray out;
            for (qsizetype at = 0; at < c.body.size(); at += piece) {
                const qsizetype size = std::min(piece, c.body.size() - at);
                ASSERT_TRUE(decoder.feed(c.body.constData() + at, size, &out));
            }
            EXPECT_EQ(out, c.sound);
            EXPECT_EQ(decoder.finished(), c.finished);
            EXPECT_EQ(decoder.metadata(), c.title);
        }
    }
    HttpBodyDecoder broken(true);
    QByteArray out;
    EXPECT_FALSE(broken.feed("zz\r\n", 4, &out));
}

TEST(NetStreamText, NoProxyNamesHostsAndDomains) {
    const struct {
        const char* noProxy;
        const char* host;
        bool matches;
    } cases[] = {
        {"", "radio.example", false},
        {"*", "radio.example", true},
        {"radio.example", "RADIO.example", true},
        {"example", "radio.example", true},
        {".example, other", "radio.example", true},
        {"*.example", "radio.example", true},
        {"dio.example", "radio.example", false},
        {"localhost 127.0.0.1", "127.0.0.1", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(noProxyMatches(c.noProxy, QString::fromLatin1(c.host)), c.matches)
            << c.noProxy << " / " << c.host;
}

TEST(NetStreamText, PlaylistEntriesAndDetection) {
    EXPECT_EQ(
        playlistEntries("[playlist]\r\nFile1=http://a/1\r\nTitle1=x\r\nfile2 = https://b/2\r\n"
                        "Length1=-1\r\n"),
        (QStringList{QStringLiteral("http://a/1"), QStringLiteral("https://b/2")}));
    EXPECT_EQ(playlistEntries("#EXTM3U\n#EXTINF:-1,Station\nhttp://a/1\nrelative.mp3\n"),
              QStringList{QStringLiteral("http://a/1")});
    // Lines that end in a lone carriage return.
    EXPECT_EQ(playlistEntries("[playlist]\rFile1=http://a/1\rTitle1=x\rFile2=http://b/2\r"),
              (QStringList{QStringLiteral("http://a/1"), QStringLiteral("http://b/2")}));
    EXPECT_TRUE(
        looksLikePlaylist(QStringLiteral("http://a/x"), QStringLiteral("audio/x-scpls"), {}));
    EXPECT_TRUE(looksLikePlaylist(QStringLiteral("http://a/x"), {}, "[playlist]\n"));
    EXPECT_TRUE(looksLikePlaylist(QStringLiteral("http://a/x.m3u"), {}, {}));
    EXPECT_FALSE(
        looksLikePlaylist(QStringLiteral("http://a/x.m3u"), QStringLiteral("audio/mpeg"), {}));
    EXPECT_TRUE(isNetAddress(QStringLiteral("HTTPS://a/")));
    EXPECT_FALSE(isNetAddress(QStringLiteral("rtmp://a/")));
    EXPECT_FALSE(isNetAddress(QStringLiteral("tcp://a:1/")));
}

}  // namespace
