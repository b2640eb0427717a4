#pragma once
// A small HTTP server on 127.0.0.1 for tests of programs that download: it answers each request
// on a thread of its own with what the test's handler returns, records the requests, and can
// keep a connection open after the reply (a radio stream that goes on), never answer at all,
// answer a byte at a time, or never end its headers.
// It runs on threads of its own, so the code under test may block the test's thread while it
// talks to the server.
#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kvltest {

struct HttpRequest {
    QByteArray requestLine;                           // "GET /path HTTP/1.1"
    QList<QByteArray> headers;                        // the header lines as sent
    QByteArray target() const;                        // the second word of the request line
    QByteArray header(const QByteArray& name) const;  // value of the first such header, trimmed
};

struct HttpReply {
    QByteArray head;     // status line and header lines, each ended by CR LF (no blank line)
    QByteArray body;     // sent after the blank line that ends the head
    bool hold = false;   // keep the connection open after the body until release() or the end
    bool answer = true;  // false: read the request and never answer
    int delayMs = 0;     // wait before answering
    int dripMs = 0;      // > 0: after the head, send the body one byte at a time, this far apart
    bool endlessHead = false;  // after the head, further header lines until release()
};

class HttpTestServer {
public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;

    explicit HttpTestServer(Handler handler);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    bool listening() const { return listener_ >= 0; }
    quint16 port() const { return port_; }
    QString url(const QString& path) const;  // http://127.0.0.1:<port><path>
    QList<HttpRequest> requests() const;
    // Ends the connections kept open (hold) and those never answered.
    void release();

    // A port of 127.0.0.1 on which nothing listens.
    static quint16 closedPort();
    // A reply "200 OK" with a content type and a length.
    static HttpReply ok(const QByteArray& contentType, const QByteArray& body);
    // A redirect to location.
    static HttpReply redirect(const QByteArray& location);

private:
    void acceptLoop();
    void serve(int socket);
    bool sendAll(int socket, const QByteArray& bytes);
    bool waitReleased(int delayMs);  // false when released or stopping

    Handler handler_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptThread_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool releaseAll_ = false;
    QList<HttpRequest> requests_;
    std::vector<std::thread> connections_;
};

// An ICY stream body: audio with a metadata block after every metaInterval bytes. Each block holds
// `metadata` (padded to a multiple of 16 bytes), as a shoutcast server sends a title.
QByteArray icyBody(const QByteArray& audio, int metaInterval, const QByteArray& metadata);

// A DASH manifest of an audio stream whose segments lie at segmentBase ("http://host:port/"): a
// demuxer that takes it goes on to ask that host for them.
QByteArray dashManifest(const QString& segmentBase);

// A reply that reads the request and never answers (a host that accepts and then says nothing).
HttpReply silentReply();

}  // namespace kvltest
