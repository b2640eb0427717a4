#include "platform/messaging/WindowMessages.h"

#include <errno.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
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

QString windowsFolder() {
    const QString folder = runtimeFolder() + QStringLiteral("/windows");
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    return folder;
}

QString escapePart(const QString& text) {
    QString out;
    for (const char c : text.toUtf8()) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '.' ||
            b == '_' || b == '-') {
            out += QChar(b);
        } else {
            out += QLatin1Char('%') + QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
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

// Connects a blocking Unix socket; -1 with errno set on failure.
int connectTo(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un addr {};
    if (native.size() >= static_cast<qsizetype>(sizeof addr.sun_path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, native.constData(), static_cast<size_t>(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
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

bool processAlive(qint64 pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

void removeStale(const QString& path) {
    QFile::remove(path);
    QDir().rmdir(QFileInfo(path).absolutePath());  // only when empty
}

}  // namespace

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

void MessageWindow::setCaption(const QString& caption) {
    if (caption == caption_) return;
    stopListening();
    caption_ = caption;
    listen();
}

void MessageWindow::listen() {
    const QString folder = windowsFolder() + QLatin1Char('/') + windowKey(className_, caption_);
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    socketPath_ = folder + QLatin1Char('/') + QString::number(::getpid());
    QLocalServer::removeServer(socketPath_);
    server_ = new QLocalServer(this);
    // No access option: with one, Qt first binds in a temporary folder beside the socket, whose
    // longer path overflows sun_path for long captions. The 0700 folders and the peer check keep
    // other users out.
    if (!server_->listen(socketPath_)) {
        delete server_;
        server_ = nullptr;
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, &MessageWindow::onNewConnection);
}

void MessageWindow::stopListening() {
    if (!server_) return;
    server_->close();
    delete server_;
    server_ = nullptr;
    removeStale(socketPath_);
}

void MessageWindow::onNewConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (!peerIsSameUser(static_cast<int>(socket->socketDescriptor()))) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A peer that never finishes its request is dropped.
        QTimer::singleShot(10000, socket, [socket] { socket->abort(); });
    }
}

void MessageWindow::onReadyRead(QLocalSocket* socket) {
    QByteArray buffer = socket->property("kvlBuffer").toByteArray();
    buffer.append(socket->readAll());
    if (buffer.size() >= kHeaderSize) {
        const quint32 n = qFromLittleEndian<quint32>(buffer.constData() + 32);
        if (qFromLittleEndian<quint32>(buffer.constData()) != kMessageMagic || n > kMaxMessageData ||
            buffer.size() > kHeaderSize + static_cast<qsizetype>(n)) {
            socket->abort();
            return;
        }
        if (buffer.size() == kHeaderSize + static_cast<qsizetype>(n)) {
            socket->setProperty("kvlBuffer", QByteArray());
            const std::optional<WindowMessage> m = decodeRequest(buffer);
            const qint64 result = m ? deliver(*m) : 0;
            char reply[8];
            qToLittleEndian<qint64>(result, reply);
            if (socket->state() == QLocalSocket::ConnectedState) {
                socket->write(reply, 8);
                socket->flush();
                socket->disconnectFromServer();
            }
            return;
        }
    }
    socket->setProperty("kvlBuffer", buffer);
}

std::optional<WindowRef> findWindow(const QString& className, const QString& caption,
                                    bool byClassOnly) {
    QDir root(windowsFolder());
    QStringList keys;
    if (byClassOnly) {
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
        for (const QFileInfo& fi : dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            bool ok = false;
            const qint64 pid = fi.fileName().toLongLong(&ok);
            if (!ok) continue;
            struct stat st {};
            if (::lstat(QFile::encodeName(fi.filePath()).constData(), &st) != 0) continue;
            candidates.push_back({fi.filePath(), pid,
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

qint64 sendMessage(const WindowRef& window, const WindowMessage& m) {
    if (window.pid == ::getpid()) {
        for (MessageWindow* w : localWindows()) {
            if (w == window.local) return w->deliver(m);
        }
        return 0;
    }
    const int fd = connectTo(window.socketPath);
    if (fd < 0) return 0;
    const QByteArray request = encodeRequest(m);
    qint64 result = 0;
    char reply[8];
    if (writeAll(fd, request.constData(), static_cast<size_t>(request.size())) &&
        readAll(fd, reply, sizeof reply)) {
        result = qFromLittleEndian<qint64>(reply);
    }
    ::close(fd);
    return result;
}

qint64 sendCopyData(const WindowRef& window, quint64 code, const QByteArray& data) {
    WindowMessage m;
    m.message = WM_COPYDATA;
    m.dataWord = code;
    m.data = data;
    return sendMessage(window, m);
}

}  // namespace kvl
