#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include "platform/core/Paths.h"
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

WindowRef throughSocket(const MessageWindow& w) {
    return WindowRef{w.socketPath(), 1, nullptr};
}

// Connects a raw client to a socket path; -1 when that fails.
int rawConnect(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    std::memcpy(addr.sun_path, p.constData(), std::min(sizeof addr.sun_path - 1, size_t(p.size())));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
    ::close(fd);
    return -1;
}

// Sends raw bytes and returns what came back (empty when the connection was dropped).
QByteArray rawExchange(const QString& path, const QByteArray& bytes) {
    return fromOtherThread([&] {
        QByteArray reply;
        const int fd = rawConnect(path);
        if (fd >= 0) {
            ::send(fd, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL);
            ::shutdown(fd, SHUT_WR);
            char buf[64];
            ssize_t n;
            while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) reply.append(buf, n);
            ::close(fd);
        }
        return reply;
    });
}

TEST(WindowMessages, KeyEscapesEverythingButSafeBytes) {
    EXPECT_EQ(windowKey("TForm1", "Kelvo Media Player"),
              QStringLiteral("TForm1@Kelvo%20Media%20Player"));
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
    EXPECT_FALSE(decodeRequest(bytes.left(40)));  // cut off
    QByteArray wrong = bytes;
    wrong[0] = 'X';
    EXPECT_FALSE(decodeRequest(wrong));  // wrong magic
    QByteArray huge = bytes;
    qToLittleEndian<quint32>(kMaxMessageData + 1, huge.data() + 32);
    EXPECT_FALSE(decodeRequest(huge));  // over the limit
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

    EXPECT_EQ(fromOtherThread([&] {
                  return sendMessage(throughSocket(w), {WM_USER, 7, 0, 0, {}});
              }),
              1007);
    EXPECT_EQ(fromOtherThread([&] { return sendCopyData(throughSocket(w), 26, "abc"); }), 1000);
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[2].dataWord, 26u);
    EXPECT_EQ(seen[2].data, QByteArray("abc"));

    EXPECT_TRUE(findWindow("TFormX", QString(), true));  // by class alone
    EXPECT_FALSE(findWindow("TFormX", "caption one"));   // captions compare exactly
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

// A handler may run the event loop for a long time (a folder hand-over scans inside it). Whatever
// happens to its connection meanwhile, the handler returns to a live window that keeps answering,
// and a sender still waiting gets the handler's result.
TEST(WindowMessages, AHandlerThatRunsTheEventLoopOutlivesItsConnection) {
    struct Case {
        const char* what;
        bool senderLeaves;
        bool captionChanges;
    };
    for (const Case c : {Case{"the sender leaves", true, false},
                         Case{"the caption changes", false, true}, Case{"both", true, true}}) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> senderGone{false};
        int handled = 0;
        MessageWindow* window = nullptr;
        MessageWindow w("TFormL", "Before", [&](const WindowMessage& m) {
            ++handled;
            if (m.wParam != 1) return qint64(7);
            if (c.captionChanges) window->setCaption("After");
            if (c.senderLeaves) (void)QTest::qWaitFor([&] { return senderGone.load(); }, 5000);
            QTest::qWait(200);  // the disconnection arrives while the handler works
            return qint64(42);
        });
        window = &w;
        const QString path = w.socketPath();
        const QByteArray request = encodeRequest({WM_USER, 1, 0, 0, {}});
        if (c.senderLeaves) {
            fromOtherThread([&] {
                const int fd = rawConnect(path);
                ::send(fd, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL);
                ::close(fd);
                senderGone = true;
                return 0;
            });
            (void)QTest::qWaitFor([&] { return handled == 1; }, 5000);
        } else {
            const QByteArray reply = rawExchange(path, request);
            ASSERT_EQ(reply.size(), 8);
            EXPECT_EQ(qFromLittleEndian<qint64>(reply.constData()), 42);
        }
        EXPECT_EQ(handled, 1);
        QTest::qWait(50);
        EXPECT_EQ(fromOtherThread([&] {
                      return sendMessage(throughSocket(w), {WM_USER, 2, 0, 0, {}});
                  }),
                  7);
    }
}

// The deadline for a request's bytes ends when the request is whole: a handler that works longer
// than that still answers its sender.
TEST(WindowMessages, TheRequestDeadlineDoesNotCutOffALongHandler) {
    MessageWindow w("TFormD", "D", [](const WindowMessage&) {
        QTest::qWait(500);
        return qint64(9);
    });
    w.setRequestDeadline(100);
    EXPECT_EQ(fromOtherThread([&] {
                  return sendMessage(throughSocket(w), {WM_USER, 0, 0, 0, {}});
              }),
              9);
    // A peer that never finishes its request is still dropped.
    const QByteArray reply = fromOtherThread([&] {
        QByteArray got;
        const int fd = rawConnect(w.socketPath());
        ::send(fd, "KWM1", 4, MSG_NOSIGNAL);
        char buf[8];
        ssize_t n;
        while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) got.append(buf, n);
        ::close(fd);
        return got;
    });
    EXPECT_TRUE(reply.isEmpty());
}

// Keys whose socket path is longer than a Unix address holds (the converters' captions) are bound
// and reached all the same; a key that cannot be bound at all is reported.
TEST(WindowMessages, SocketPathsLongerThanAnAddressAreBoundAndReached) {
    const QString caption =
        QStringLiteral("Kelvo Media Player - A Caption Long Enough To Overflow");
    MessageWindow w("TFormLong", caption, [](const WindowMessage& m) { return 100 + m.wParam; });
    ASSERT_GT(QFile::encodeName(w.socketPath()).size(), 108);
    EXPECT_TRUE(w.isListening());
    EXPECT_TRUE(QFileInfo(w.socketPath()).exists());
    EXPECT_EQ(fromOtherThread([&] {
                  return sendMessage(throughSocket(w), {WM_USER, 5, 0, 0, {}});
              }),
              105);

    // A key longer than a file name holds: not bound, said so, still reached in this process.
    MessageWindow tooLong("TFormLong", QString(300, QLatin1Char('x')),
                          [](const WindowMessage&) { return qint64(3); });
    EXPECT_FALSE(tooLong.isListening());
    const auto found = findWindow("TFormLong", QString(300, QLatin1Char('x')));
    ASSERT_TRUE(found);
    EXPECT_EQ(sendMessage(*found, {WM_USER, 0, 0, 0, {}}), 3);
}

// The runtime folder holds the instance lock and every window socket. One that is a link, that
// others may enter or that another user made first is refused: nothing is locked, bound or looked
// for in it.
TEST(RuntimeFolder, AFolderThatIsNotPrivatelyOursIsRefused) {
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    struct Case {
        const char* what;
        std::function<bool(const QByteArray& path, const QString& scratch)> plant;
    };
    const Case cases[] = {
        {"a link to a private folder",
         [](const QByteArray& path, const QString& scratch) {
             const QByteArray target = QFile::encodeName(scratch + QStringLiteral("/target"));
             return ::mkdir(target.constData(), 0700) == 0 &&
                    ::symlink(target.constData(), path.constData()) == 0;
         }},
        {"a folder others may enter",
         [](const QByteArray& path, const QString&) {
             return ::mkdir(path.constData(), 0700) == 0 && ::chmod(path.constData(), 0777) == 0;
         }},
        {"another user's folder",
         [](const QByteArray& path, const QString&) {
             return ::getuid() == 0 && ::mkdir(path.constData(), 0700) == 0 &&
                    ::chown(path.constData(), 65534, 65534) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir runtime;
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        const QString planted = runtime.filePath(QStringLiteral("KelvoMediaPlayer"));
        if (!c.plant(QFile::encodeName(planted), runtime.path())) continue;  // not as root
        EXPECT_EQ(runtimeFolder(), QString());
        NamedMutex mutex("planted");
        EXPECT_FALSE(mutex.isHeld());
        EXPECT_FALSE(mutex.alreadyExisted());  // so the start runs rather than hand over
        MessageWindow w("TFormP", "P", [](const WindowMessage&) { return qint64(1); });
        EXPECT_FALSE(w.isListening());
        EXPECT_TRUE(
            QDir(planted)
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden)
                .isEmpty());
    }
    // A folder of ours is made private and used.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString folder = runtimeFolder();
    EXPECT_EQ(folder, runtime.filePath(QStringLiteral("KelvoMediaPlayer")));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
}

// The sender checks whom it connects to, as the receiver does: a socket that another user listens
// on in our folders gets no message of ours (run as root, which can act as another user).
TEST(WindowMessages, TheSenderRefusesAWindowOfAnotherUser) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to listen as another user";
    const QString folder = runtimeFolder() + QStringLiteral("/windows/") + windowKey("TFormU", "U");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray bound = QFile::encodeName(folder + QStringLiteral("/binding"));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Binds as root (the folder is root's), then listens and answers as another user.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, bound.constData(), static_cast<size_t>(bound.size()));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::setgid(65534) != 0 || ::setuid(65534) != 0 || ::listen(fd, 4) != 0) {
            ::_exit(1);
        }
        (void)::write(ready[1], "r", 1);
        while (true) {
            const int c = ::accept(fd, nullptr, nullptr);
            char buf[64];
            (void)::recv(c, buf, sizeof buf, 0);
            const char reply[8] = {42, 0, 0, 0, 0, 0, 0, 0};
            (void)::send(c, reply, sizeof reply, MSG_NOSIGNAL);
            ::close(c);
        }
    }
    ::close(ready[1]);
    char r = 0;
    ASSERT_EQ(::read(ready[0], &r, 1), 1);
    ::close(ready[0]);
    const QString path = folder + QLatin1Char('/') + QString::number(child);
    ASSERT_EQ(::rename(bound.constData(), QFile::encodeName(path).constData()), 0);

    EXPECT_FALSE(findWindow("TFormU", "U"));
    EXPECT_EQ(sendMessage(WindowRef{path, child, nullptr}, {WM_USER, 0, 0, 0, {}}), 0);

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    QFile::remove(path);
}

}  // namespace
