#include "platform/messaging/WindowMessages.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <cstring>

#include "platform/core/Paths.h"

namespace kvl {

namespace {

constexpr int kHeaderSize = 4 + 4 + 8 + 8 + 8 + 4;

QList<MessageWindow*>& localWindows() {
    static QList<MessageWindow*> windows;
    return windows;
}

// Empty when there is no private runtime folder.
QString windowsFolder() {
    const QString runtime = runtimeFolder();
    if (runtime.isEmpty()) return {};
    const QString folder = runtime + QStringLiteral("/windows");
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    return folder;
}

QString escapePart(const QString& text) {
    QString out;
    for (const char c : text.toUtf8()) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
            b == '.' || b == '_' || b == '-') {
            out += QChar(b);
        } else {
            out +=
                QLatin1Char('%') + QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        }
    }
    return out;
}

bool peerIsSameUser(int fd) {
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.uid == ::getuid();
}

// The address of a socket file. A path longer than an address holds is named through a
// descriptor of its folder, /proc/self/fd/<n>/<name>, open for as long as the address lives.
class SocketAddress {
public:
    explicit SocketAddress(const QString& path) {
        QByteArray native = QFile::encodeName(path);
        if (native.size() >= static_cast<qsizetype>(sizeof addr_.sun_path)) {
            const qsizetype slash = native.lastIndexOf('/');
            const QByteArray folder = slash > 0 ? native.left(slash) : QByteArray("/");
            folderFd_ = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (folderFd_ < 0) return;
            native = "/proc/self/fd/" + QByteArray::number(folderFd_) + native.mid(slash);
            if (native.size() >= static_cast<qsizetype>(sizeof addr_.sun_path)) {
                errno = ENAMETOOLONG;  // the file name alone is too long
                return;
            }
        }
        addr_.sun_family = AF_UNIX;
        std::memcpy(addr_.sun_path, native.constData(), static_cast<size_t>(native.size()));
        valid_ = true;
    }
    ~SocketAddress() {
        if (folderFd_ >= 0) ::close(folderFd_);
    }
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    bool valid() const { return valid_; }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&addr_); }
    static socklen_t size() { return sizeof(sockaddr_un); }

private:
    sockaddr_un addr_{};
    int folderFd_ = -1;
    bool valid_ = false;
};

// Connects a blocking Unix socket to a listener of this user; -1 with errno set on failure
// (EACCES for a listener of another user, which gets no byte).
int connectTo(const QString& path) {
    const SocketAddress addr(path);
    if (!addr.valid()) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, addr.get(), SocketAddress::size()) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    if (!peerIsSameUser(fd)) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool readAll(int fd, char* p, size_t n) {
    while (n > 0) {
        const ssize_t r = ::recv(fd, p, n, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

bool processAlive(qint64 pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

void removeStale(const QString& path) {
    QFile::remove(path);
    QDir().rmdir(QFileInfo(path).absolutePath());  // only when empty
}

}  // namespace

// One connection from a sender. Its bytes are read until the request is whole, malformed, cut
// off, or late; a whole request is answered by the window's handler from the event loop, and the
// reply goes out on the same descriptor. It belongs to its window and goes with it, and it is never
// deleted while its handler works: the descriptor stays open until then, so a sender that left
// meanwhile costs a failed write and nothing else.
class IncomingRequest : public QObject {
public:
    IncomingRequest(int fd, int deadlineMs, MessageWindow* window)
        : QObject(window), fd_(fd), readable_(fd, QSocketNotifier::Read) {
        connect(&readable_, &QSocketNotifier::activated, this, [this, window] { read(window); });
        deadline_.setSingleShot(true);
        connect(&deadline_, &QTimer::timeout, this, &IncomingRequest::drop);
        deadline_.start(deadlineMs);
    }
    ~IncomingRequest() override {
        readable_.setEnabled(false);
        ::close(fd_);
    }

    std::optional<WindowMessage> message() const { return reader_.message(); }

    void reply(qint64 result) {
        char bytes[8];
        qToLittleEndian<qint64>(result, bytes);
        // A fresh connection's buffer takes 8 bytes at once; a sender that is gone takes nothing.
        (void)::send(fd_, bytes, sizeof bytes, MSG_NOSIGNAL | MSG_DONTWAIT);
        deleteLater();
    }

private:
    void read(MessageWindow* window) {
        char buffer[16384];
        while (true) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            if (n <= 0) return drop();  // closed or failed before the request was whole
            const RequestReader::State state = reader_.append(QByteArrayView(buffer, n));
            if (state == RequestReader::State::Malformed) return drop();
            if (state == RequestReader::State::Complete) {
                readable_.setEnabled(false);
                deadline_.stop();
                QMetaObject::invokeMethod(
                    window,
                    [window, self = QPointer<IncomingRequest>(this)] {
                        if (self) window->answer(self);
                    },
                    Qt::QueuedConnection);
                return;
            }
        }
    }

    void drop() {
        readable_.setEnabled(false);
        deadline_.stop();
        deleteLater();
    }

    int fd_;
    QSocketNotifier readable_;
    QTimer deadline_;
    RequestReader reader_;
};

QByteArray encodeRequest(const WindowMessage& m) {
    QByteArray out(kHeaderSize, Qt::Uninitialized);
    char* p = out.data();
    qToLittleEndian<quint32>(kMessageMagic, p);
    qToLittleEndian<quint32>(m.message, p + 4);
    qToLittleEndian<qint64>(m.wParam, p + 8);
    qToLittleEndian<qint64>(m.lParam, p + 16);
    qToLittleEndian<quint64>(m.dataWord, p + 24);
    qToLittleEndian<quint32>(static_cast<quint32>(m.data.size()), p + 32);
    out.append(m.data);
    return out;
}

std::optional<WindowMessage> decodeRequest(const QByteArray& bytes) {
    if (bytes.size() < kHeaderSize) return std::nullopt;
    const char* p = bytes.constData();
    if (qFromLittleEndian<quint32>(p) != kMessageMagic) return std::nullopt;
    const quint32 n = qFromLittleEndian<quint32>(p + 32);
    if (n > kMaxMessageData || bytes.size() != kHeaderSize + static_cast<qsizetype>(n)) {
        return std::nullopt;
    }
    WindowMessage m;
    m.message = qFromLittleEndian<quint32>(p + 4);
    m.wParam = qFromLittleEndian<qint64>(p + 8);
    m.lParam = qFromLittleEndian<qint64>(p + 16);
    m.dataWord = qFromLittleEndian<quint64>(p + 24);
    m.data = bytes.mid(kHeaderSize);
    return m;
}

RequestReader::State RequestReader::append(QByteArrayView bytes) {
    if (state_ != State::Incomplete) {
        if (!bytes.isEmpty()) state_ = State::Malformed;
        return state_;
    }
    buffer_.append(bytes);
    if (buffer_.size() < kHeaderSize) return state_;
    const quint32 n = qFromLittleEndian<quint32>(buffer_.constData() + 32);
    const qsizetype whole = kHeaderSize + static_cast<qsizetype>(n);
    if (qFromLittleEndian<quint32>(buffer_.constData()) != kMessageMagic || n > kMaxMessageData ||
        buffer_.size() > whole) {
        state_ = State::Malformed;
        buffer_.clear();
    } else if (buffer_.size() == whole) {
        state_ = State::Complete;
    }
    return state_;
}

std::optional<WindowMessage> RequestReader::message() const {
    return state_ == State::Complete ? decodeRequest(buffer_) : std::nullopt;
}

QString windowKey(const QString& className, const QString& caption) {
    return escapePart(className) + QLatin1Char('@') + escapePart(caption);
}

MessageWindow::MessageWindow(QString className, QString caption, MessageHandler handler,
                             QObject* parent)
    : QObject(parent),
      className_(std::move(className)),
      caption_(std::move(caption)),
      handler_(std::move(handler)) {
    localWindows().append(this);
    listen();
}

MessageWindow::~MessageWindow() {
    localWindows().removeAll(this);
    stopListening();
}

qint64 MessageWindow::deliver(const WindowMessage& m) {
    // A copy: a handler may delete this window, and the handler with it, while it runs.
    const MessageHandler handler = handler_;
    return handler ? handler(m) : 0;
}

void MessageWindow::setCaption(const QString& caption) {
    if (caption == caption_) return;
    stopListening();
    caption_ = caption;
    listen();
}

void MessageWindow::listen() {
    const QString windows = windowsFolder();
    const QString key = windowKey(className_, caption_);
    if (windows.isEmpty()) {
        socketPath_.clear();
        qWarning("Window %s cannot be reached by other programs: no private runtime folder",
                 qPrintable(key));
        return;
    }
    const QString folder = windows + QLatin1Char('/') + key;
    socketPath_ = folder + QLatin1Char('/') + QString::number(::getpid());
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    QFile::remove(socketPath_);  // left by an earlier process of the same id
    // The socket is bound under a name no finder takes for a window and gets its own name only
    // once it listens: a finder that met it between bind and listen would be refused and remove
    // it as stale, and the window could never be found again.
    const QString binding = socketPath_ + QStringLiteral(".binding");
    QFile::remove(binding);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const SocketAddress addr(binding);
    if (fd < 0 || !addr.valid() || ::bind(fd, addr.get(), SocketAddress::size()) != 0 ||
        ::listen(fd, SOMAXCONN) != 0 ||
        ::rename(QFile::encodeName(binding).constData(),
                 QFile::encodeName(socketPath_).constData()) != 0) {
        const int err = errno;
        if (fd >= 0) ::close(fd);
        QFile::remove(binding);
        QDir().rmdir(folder);  // only when empty
        qWarning("Window %s cannot be reached by other programs: %s", qPrintable(key),
                 std::strerror(err));
        return;
    }
    listenFd_ = fd;
    acceptNotifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(acceptNotifier_, &QSocketNotifier::activated, this, &MessageWindow::acceptConnections);
}

void MessageWindow::stopListening() {
    if (listenFd_ < 0) return;
    delete acceptNotifier_;
    acceptNotifier_ = nullptr;
    ::close(listenFd_);
    listenFd_ = -1;
    removeStale(socketPath_);
}

void MessageWindow::acceptConnections() {
    while (true) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;  // nothing more waiting
        }
        if (!peerIsSameUser(fd)) {
            ::close(fd);
            continue;
        }
        new IncomingRequest(fd, requestDeadlineMs_, this);
    }
}

void MessageWindow::answer(IncomingRequest* request) {
    const QPointer<IncomingRequest> alive(request);
    const std::optional<WindowMessage> m = request->message();
    const qint64 result = m ? deliver(*m) : 0;
    // A window deleted by its handler took the request with it: its sender reads 0.
    if (alive) alive->reply(result);
}

std::optional<WindowRef> findWindow(const QString& className, const QString& caption,
                                    bool byClassOnly) {
    const QString windows = windowsFolder();
    QDir root(windows);
    QStringList keys;
    if (windows.isEmpty()) {
        // No private runtime folder: only this process's windows can be found.
    } else if (byClassOnly) {
        const QString prefix = escapePart(className) + QLatin1Char('@');
        for (const QString& k : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (k.startsWith(prefix)) keys.append(k);
        }
    } else {
        keys.append(windowKey(className, caption));
    }
    struct Candidate {
        QString path;
        qint64 pid;
        qint64 mtime;
    };
    std::vector<Candidate> candidates;
    for (const QString& key : keys) {
        QDir dir(root.filePath(key));
        for (const QFileInfo& fi :
             dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            bool ok = false;
            const qint64 pid = fi.fileName().toLongLong(&ok);
            if (!ok) continue;
            struct stat st {};
            if (::lstat(QFile::encodeName(fi.filePath()).constData(), &st) != 0) continue;
            candidates.push_back(
                {fi.filePath(), pid,
                 static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
        }
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.mtime != b.mtime ? a.mtime < b.mtime : a.pid < b.pid;
    });
    for (const Candidate& c : candidates) {
        if (c.pid == ::getpid()) {
            for (MessageWindow* w : localWindows()) {
                if (w->socketPath() == c.path) return WindowRef{c.path, c.pid, w};
            }
            continue;
        }
        if (!processAlive(c.pid)) {
            removeStale(c.path);
            continue;
        }
        const int fd = connectTo(c.path);
        if (fd < 0) {
            if (errno == ECONNREFUSED || errno == ENOENT) removeStale(c.path);
            continue;
        }
        ::close(fd);
        return WindowRef{c.path, c.pid, nullptr};
    }
    // Windows of this process that could not listen are still found by a direct call.
    for (MessageWindow* w : localWindows()) {
        const bool classMatch = w->className() == className;
        if (classMatch && (byClassOnly || w->caption() == caption)) {
            return WindowRef{w->socketPath(), ::getpid(), w};
        }
    }
    return std::nullopt;
}

qint64 sendMessage(const WindowRef& window, const WindowMessage& m, bool* answered) {
    bool replied = false;
    const auto result = [&](qint64 value) {
        if (answered) *answered = replied;
        return value;
    };
    if (window.pid == ::getpid()) {
        for (MessageWindow* w : localWindows()) {
            if (w == window.local) {
                replied = true;
                return result(w->deliver(m));
            }
        }
        return result(0);
    }
    const int fd = connectTo(window.socketPath);
    if (fd < 0) return result(0);
    const QByteArray request = encodeRequest(m);
    qint64 value = 0;
    char reply[8];
    if (writeAll(fd, request.constData(), static_cast<size_t>(request.size())) &&
        readAll(fd, reply, sizeof reply)) {
        value = qFromLittleEndian<qint64>(reply);
        replied = true;
    }
    ::close(fd);
    return result(value);
}

qint64 sendCopyData(const WindowRef& window, quint64 code, const QByteArray& data, bool* answered) {
    WindowMessage m;
    m.message = WM_COPYDATA;
    m.dataWord = code;
    m.data = data;
    return sendMessage(window, m, answered);
}

}  // namespace kvl
