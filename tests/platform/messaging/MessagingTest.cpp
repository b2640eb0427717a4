#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QtEndian>
#include <atomic>
#include <cstring>
#include <thread>

#include "platform/messaging/NamedMutex.h"
#include "platform/messaging/WindowMessages.h"

using namespace kvl;

namespace {

// Runs fn on another thread while this one keeps the event loop going, as a sender in another
// process would.
template <typename Fn>
auto fromOtherThread(Fn fn) {
    decltype(fn()) result{};
    std::atomic<bool> done{false};
    std::thread t([&] {
        result = fn();
        done = true;
    });
    (void)QTest::qWaitFor([&] { return done.load(); }, 10000);
    t.join();
    return result;
}

WindowRef throughSocket(const MessageWindow& w) { return WindowRef{w.socketPath(), 1, nullptr}; }

// Sends raw bytes and returns what came back (empty when the connection was dropped).
QByteArray rawExchange(const QString& path, const QByteArray& bytes) {
    return fromOtherThread([&] {
        QByteArray reply;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(path);
        std::memcpy(addr.sun_path, p.constData(), static_cast<size_t>(p.size()));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            ::send(fd, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL);
            ::shutdown(fd, SHUT_WR);
            char buf[64];
            ssize_t n;
            while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) reply.append(buf, n);
        }
        ::close(fd);
        return reply;
    });
}

TEST(WindowMessages, KeyEscapesEverythingButSafeBytes) {
    EXPECT_EQ(windowKey("TForm1", "Kelvo Media Player"), QStringLiteral("TForm1@Kelvo%20Media%20Player"));
    EXPECT_EQ(windowKey("T@x", "a/\u00E9"), QStringLiteral("T%40x@a%2F%C3%A9"));
}

TEST(WindowMessages, RequestRoundTripAndMalformedInput) {
    WindowMessage m{WM_COPYDATA, -1, 2, 26, QByteArray("\"/a b\"\0", 7)};
    const QByteArray bytes = encodeRequest(m);
    ASSERT_EQ(bytes.size(), 36 + 7);
    EXPECT_EQ(bytes.left(4), QByteArray("KWM1"));
    const auto back = decodeRequest(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->message, m.message);
    EXPECT_EQ(back->wParam, -1);
    EXPECT_EQ(back->dataWord, 26u);
    EXPECT_EQ(back->data, m.data);
    EXPECT_FALSE(decodeRequest(bytes.left(40)));          // cut off
    QByteArray wrong = bytes;
    wrong[0] = 'X';
    EXPECT_FALSE(decodeRequest(wrong));                    // wrong magic
    QByteArray huge = bytes;
    qToLittleEndian<quint32>(kMaxMessageData + 1, huge.data() + 32);
    EXPECT_FALSE(decodeRequest(huge));                     // over the limit
}

TEST(WindowMessages, FoundAndAnsweredInProcessAndThroughTheSocket) {
    QList<WindowMessage> seen;
    MessageWindow w("TFormX", "Caption One", [&](const WindowMessage& m) {
        seen.append(m);
        return 1000 + m.wParam;
    });
    const auto found = findWindow("TFormX", "Caption One");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->local, &w);
    EXPECT_EQ(sendMessage(*found, {WM_USER, 5, 0, 0, {}}), 1005);  // direct call

    EXPECT_EQ(fromOtherThread([&] { return sendMessage(throughSocket(w), {WM_USER, 7, 0, 0, {}}); }), 1007);
    EXPECT_EQ(fromOtherThread([&] { return sendCopyData(throughSocket(w), 26, "abc"); }), 1000);
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[2].dataWord, 26u);
    EXPECT_EQ(seen[2].data, QByteArray("abc"));

    EXPECT_TRUE(findWindow("TFormX", QString(), true));       // by class alone
    EXPECT_FALSE(findWindow("TFormX", "caption one"));        // captions compare exactly
}

TEST(WindowMessages, MalformedRequestsAreDroppedAndTheWindowKeepsAnswering) {
    int handled = 0;
    MessageWindow w("TFormM", "M", [&](const WindowMessage&) { return ++handled; });
    QByteArray good = encodeRequest({WM_USER, 0, 0, 0, {}});
    QByteArray wrongMagic = good;
    wrongMagic[1] = 'Z';
    QByteArray overLimit = encodeRequest({WM_COPYDATA, 0, 0, 1, {}});
    qToLittleEndian<quint32>(kMaxMessageData + 1, overLimit.data() + 32);
    const QByteArray cutOff = encodeRequest({WM_COPYDATA, 0, 0, 1, QByteArray(100, 'x')}).left(60);
    for (const QByteArray& bad : {wrongMagic, overLimit, cutOff}) {
        EXPECT_TRUE(rawExchange(w.socketPath(), bad).isEmpty());
    }
    EXPECT_EQ(handled, 0);
    const QByteArray reply = rawExchange(w.socketPath(), good);
    ASSERT_EQ(reply.size(), 8);
    EXPECT_EQ(qFromLittleEndian<qint64>(reply.constData()), 1);
}

TEST(WindowMessages, CaptionChangeMovesTheWindowAndStaleSocketsGo) {
    MessageWindow w("TFormC", "Before", [](const WindowMessage&) { return 1; });
    w.setCaption("After");
    EXPECT_FALSE(findWindow("TFormC", "Before"));
    EXPECT_TRUE(findWindow("TFormC", "After"));

    // A socket file left by a process that is gone is removed by whoever meets it.
    const QString stale = QFileInfo(w.socketPath()).absolutePath() + QStringLiteral("/999999999");
    {
        QFile f(stale);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.setFileTime(QDateTime::fromSecsSinceEpoch(1000000000), QFileDevice::FileModificationTime);
    }
    const auto found = findWindow("TFormC", "After");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->local, &w);
    EXPECT_FALSE(QFileInfo::exists(stale));
}

TEST(WindowMessages, SendToAWindowThatWentAwayGivesZero) {
    WindowRef gone;
    {
        MessageWindow w("TFormG", "G", [](const WindowMessage&) { return 5; });
        gone = throughSocket(w);
    }
    EXPECT_EQ(sendMessage(gone, {WM_USER, 0, 0, 0, {}}), 0);
}

TEST(NamedMutex, SecondHolderSeesItAndWaitsForTheFirst) {
    auto first = std::make_unique<NamedMutex>("test-mutex");
    EXPECT_FALSE(first->alreadyExisted());
    NamedMutex second("test-mutex");
    EXPECT_TRUE(second.alreadyExisted());
    EXPECT_FALSE(second.waitUntilSoleHolder(50));
    first.reset();
    EXPECT_TRUE(second.waitUntilSoleHolder(1000));
    NamedMutex third("test-mutex");
    EXPECT_TRUE(third.alreadyExisted());  // the second still holds it
}

}  // namespace
