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
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestSupport.h"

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

// Servers that keep an open going: the whole open, not only each read, ends at the time-out, for
// the radio's streams and for an address the player opens as a file.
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
    using Opener = Handle (*)(const QString&);
    const std::pair<const char*, Opener> openers[] = {
        {"radio", [](const QString& url) { return StreamCreateURL(url, kRadioFlags); }},
        {"player", [](const QString& url) { return StreamCreateFile(url, 0, 0, 0); }}};
    for (const Case& c : cases) {
        for (const auto& [who, open] : openers) {
            SCOPED_TRACE(std::string(c.what) + ", " + who);
            HttpTestServer server([&](const HttpRequest&) { return c.reply; });
            const QString url = server.url(QStringLiteral("/live.mp3"));
            auto result = std::async(std::launch::async, [&] {
                const Handle h = open(url);
                return std::pair{h, ErrorGetCode()};
            });
            const bool ended =
                result.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
            server.release();  // ends an open that did not end by itself
            const auto [handle, error] = result.get();
            EXPECT_TRUE(ended);
            EXPECT_EQ(handle, 0u);
            EXPECT_EQ(error, ERROR_TIMEOUT);
            if (handle) StreamFree(handle);
        }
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
    const QByteArray login = "radio user:p@ss";
    // The text form takes the login as typed; FFmpeg gets it encoded.
    EXPECT_EQ(proxyAddress(QStringLiteral("radio user:p@ss@host:8080")),
              "http://radio%20user:p%40ss@host:8080");
    SetConfigPtr(CONFIG_NET_PROXY,
                 ("radio user:p@ss@127.0.0.1:" + QByteArray::number(proxy.port())).constData());
    const Handle h = StreamCreateURL(QStringLiteral("http://radio.invalid/live"), kRadioFlags);
    ASSERT_NE(h, 0u) << ErrorGetCode();
    const HttpRequest last = proxy.requests().last();
    EXPECT_EQ(last.requestLine, "GET http://radio.invalid:80/live HTTP/1.1");
    EXPECT_EQ(last.header("Proxy-Authorization"), "Basic " + login.toBase64());
    proxy.release();
    StreamFree(h);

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
