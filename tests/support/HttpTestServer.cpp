/*
 * Serves HTTP on a loopback port chosen by the kernel, with one thread that accepts and one more
 * for each connection. A connection thread reads one request head, records it under mutex_, calls
 * the handler without the lock, and sends the reply in the manner its flags choose. Waits on
 * sockets are polls of 50 ms that check stopping_ between turns, and timed waits go through
 * waitReleased, so the destructor and release() can end a connection that would otherwise stay
 * open.
 */
#include "HttpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace kvltest {

QByteArray HttpRequest::target() const {
    // "GET /a HTTP/1.1" splits into three words and gives "/a"; an empty request line has no
    // second word and gives an empty result.
    const QList<QByteArray> words = requestLine.split(' ');
    return words.size() > 1 ? words[1] : QByteArray();
}

QByteArray HttpRequest::header(const QByteArray& name) const {
    for (const QByteArray& line : headers) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

HttpTestServer::HttpTestServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still 0 here, which lets the kernel pick a free one; getsockname then writes the
    // chosen port back into address.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener_);
        listener_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
    // Started last, because acceptLoop uses listener_ at once. After a failure above there is no
    // thread, which is why the destructor tests joinable().
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

HttpTestServer::~HttpTestServer() {
    stopping_ = true;
    release();
    // Once the accept thread has ended, connections_ can no longer grow, so the swap below catches
    // every connection thread.
    if (acceptThread_.joinable()) acceptThread_.join();
    std::vector<std::thread> connections;
    {
        const std::lock_guard lock(mutex_);
        connections.swap(connections_);
    }
    // Joined without holding mutex_: serve() and waitReleased() take it, and a join under the lock
    // would deadlock.
    for (std::thread& t : connections) t.join();
    if (listener_ >= 0) ::close(listener_);
}

QString HttpTestServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
}

QList<HttpRequest> HttpTestServer::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

void HttpTestServer::release() {
    const std::lock_guard lock(mutex_);
    // Stays set for the life of the server, so connections that start waiting later are let go at
    // once too.
    releaseAll_ = true;
    released_.notify_all();
}

quint16 HttpTestServer::closedPort() {
    // Bind a port, then close it without listening: nothing answers there afterwards.
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

HttpReply HttpTestServer::ok(const QByteArray& contentType, const QByteArray& body) {
    HttpReply reply;
    // The head stops after its last header line; serve() adds the blank line.
    reply.head = "HTTP/1.1 200 OK\r\nContent-Type: " + contentType +
                 "\r\nContent-Length: " + QByteArray::number(body.size()) +
                 "\r\nConnection: close\r\n";
    reply.body = body;
    return reply;
}

HttpReply HttpTestServer::redirect(const QByteArray& location) {
    HttpReply reply;
    reply.head = "HTTP/1.1 302 Found\r\nLocation: " + location +
                 "\r\nContent-Length: 0\r\nConnection: close\r\n";
    return reply;
}

void HttpTestServer::acceptLoop() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) continue;
        // The new thread may start before emplace_back returns; it needs mutex_ only to record its
        // request, so it simply waits its turn.
        const std::lock_guard lock(mutex_);
        connections_.emplace_back([this, socket] { serve(socket); });
    }
}

bool HttpTestServer::waitReleased(int delayMs) {
    std::unique_lock lock(mutex_);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
    // wait_until gives the predicate's value, so the negation is true only when the full delay
    // passed with neither release nor stop. Callers use that as "carry on".
    return !released_.wait_until(lock, until, [this] { return releaseAll_ || stopping_.load(); });
}

bool HttpTestServer::sendAll(int socket, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        if (stopping_) return false;
        pollfd p{socket, POLLOUT, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        // MSG_NOSIGNAL turns a connection closed by the client into an error instead of a SIGPIPE
        // that would end the test process. A partial send only advances sent, and the loop sends
        // the rest.
        const ssize_t n = ::send(socket, bytes.constData() + sent, size_t(bytes.size() - sent),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        if (n > 0) sent += n;
    }
    return true;
}

void HttpTestServer::serve(int socket) {
    QByteArray received;
    while (!received.contains("\r\n\r\n") && !stopping_) {
        pollfd p{socket, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        received.append(buffer, n);
    }
    HttpRequest request;
    const QList<QByteArray> lines = received.left(received.indexOf("\r\n\r\n")).split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Splitting at LF leaves the CR at the end of each line; trimmed() removes it.
        const QByteArray line = lines[i].trimmed();
        if (i == 0) {
            request.requestLine = line;
        } else if (!line.isEmpty()) {
            request.headers.append(line);
        }
    }
    {
        // Recorded before the handler runs, so a request that is never answered still shows in
        // requests(). The handler is called after the lock is gone, and may run on several
        // connection threads at once.
        const std::lock_guard lock(mutex_);
        requests_.append(request);
    }
    const HttpReply reply = handler_(request);
    // The result is not needed: a release cuts the delay short, but the reply is still sent.
    if (reply.delayMs > 0) waitReleased(reply.delayMs);
    if (!reply.answer) {
        while (waitReleased(50)) {
        }
    } else if (reply.endlessHead) {
        bool sent = sendAll(socket, reply.head);
        // The blank line is never sent, so the client keeps reading headers until release, stop or
        // a failed send.
        for (int n = 0; sent && waitReleased(5); ++n)
            sent = sendAll(socket, "X-Padding-" + QByteArray::number(n) + ": more\r\n");
    } else if (reply.dripMs > 0) {
        bool sent = sendAll(socket, reply.head + "\r\n");
        // The wait comes before each byte: 10 bytes at 20 ms take at least 200 ms. A release ends
        // the body early.
        for (qsizetype i = 0; sent && i < reply.body.size() && waitReleased(reply.dripMs); ++i)
            sent = sendAll(socket, reply.body.mid(i, 1));
    } else if (sendAll(socket, reply.head + "\r\n" + reply.body) && reply.hold) {
        while (waitReleased(50)) {
        }
    }
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

QByteArray icyBody(const QByteArray& audio, int metaInterval, const QByteArray& metadata) {
    QByteArray block = metadata;
    // 20 bytes of metadata get 12 of padding, making 32 and a length byte of 2. The outer % 16
    // keeps a size that is already a multiple from gaining 16 more.
    block.append(QByteArray((16 - block.size() % 16) % 16, '\0'));
    const char length = char(block.size() / 16);
    QByteArray body;
    // metaInterval must be positive, as the loop advances by it. With 10 bytes of audio and an
    // interval of 4, blocks follow the first two parts, and the last 2 bytes have none.
    for (qsizetype at = 0; at < audio.size(); at += metaInterval) {
        const QByteArray part = audio.mid(at, metaInterval);
        body.append(part);
        if (part.size() == metaInterval) {
            body.append(length);
            body.append(block);
        }
    }
    return body;
}

QByteArray dashManifest(const QString& segmentBase) {
    // Ten seconds in segments of two gives five, numbered from 1: after init.mp4 a client asks for
    // seg1.m4s to seg5.m4s below the base URL.
    return "<?xml version=\"1.0\"?>\n"
           "<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" type=\"static\" "
           "mediaPresentationDuration=\"PT10S\" minBufferTime=\"PT1S\" "
           "profiles=\"urn:mpeg:dash:profile:isoff-on-demand:2011\">\n<BaseURL>" +
           segmentBase.toUtf8() +
           "</BaseURL>\n<Period><AdaptationSet mimeType=\"audio/mp4\">"
           "<Representation id=\"a\" bandwidth=\"128000\" codecs=\"mp4a.40.2\" "
           "audioSamplingRate=\"44100\"><SegmentTemplate initialization=\"init.mp4\" "
           "media=\"seg$Number$.m4s\" duration=\"2\" timescale=\"1\" startNumber=\"1\"/>"
           "</Representation></AdaptationSet></Period></MPD>\n";
}

HttpReply silentReply() {
    HttpReply reply;
    reply.answer = false;
    return reply;
}

}  // namespace kvltest
