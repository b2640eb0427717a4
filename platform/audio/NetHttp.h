#pragma once
// The HTTP of the audio engine's network streams, spoken by the engine itself over FFmpeg's tcp
// and tls connections, so that the reply's header lines stay exactly as the server sent them
// (FFmpeg's own http rebuilds its icy-* lines and keeps no others).
//
// One HttpStream is one GET of an http or https address: HTTP/1.1 with "Connection: close", the
// ICY metadata asked for ("Icy-MetaData: 1"), a login in the address sent as Basic
// authorization, up to kMaxRedirects redirects followed to http or https addresses only. The
// status line may be "ICY 200 OK" (a shoutcast server) or "HTTP/1.x"; any status other than 2xx
// after the redirects fails the open. The body comes back as the sound alone: a chunked
// transfer coding is undone, and the metadata blocks a server puts after every icy-metaint bytes
// are taken out (the last one kept).
// Proxy: a plain http address goes through a proxy as an absolute request ("GET http://host:port/
// path"), with Basic proxy authorization when the proxy text gives a login, a password or both; an
// https address tunnels through it (FFmpeg's tls). The environment's http_proxy holds unless
// no_proxy names the host.
// Names: the server's name (or, through a proxy, the proxy's) is looked up by HostLookup.h within
// the open's deadline and cancel, and each of its addresses is tried in turn; FFmpeg is handed
// numeric addresses only, so it never waits on a name server itself.
// Certificates of https servers are checked against the system's trusted authorities, for the
// server's name.
//
// Threads: an HttpStream is used by one thread at a time (the opening thread, then the download
// thread); HttpBodyDecoder is plain data.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "platform/audio/NetStream.h"

class QUrl;
struct AVIOContext;
struct AVIOInterruptCB;

namespace kvl::audio {

inline constexpr int kMaxRedirects = 8;

// Turns a reply's body, handed over in pieces of any size, into the sound: undoes a chunked
// transfer coding, stops at the length the server gave, and takes out the ICY metadata blocks.
class HttpBodyDecoder {
public:
    // length: the Content-Length of a body that is not chunked, -1 when none was given;
    // metaInterval: the icy-metaint, 0 when the body holds no metadata.
    HttpBodyDecoder(bool chunked = false, qint64 length = -1, qint64 metaInterval = 0);
    // Appends the sound in `in` to *out. False when the chunked coding is broken.
    bool feed(const char* in, qsizetype size, QByteArray* out);
    // The whole body has come (its last chunk, or the length the server gave).
    bool finished() const { return state_ == State::Done; }
    // The last metadata block that held anything, up to its first NUL; nullopt before the first.
    const std::optional<QByteArray>& metadata() const { return metadata_; }

private:
    enum class State { Size, Data, DataEnd, Trailer, Identity, Done };
    void takeSound(const char* in, qsizetype size, QByteArray* out);

    State state_;
    QByteArray line_;          // a chunk-size or trailer line as it comes
    qint64 chunkLeft_ = 0;     // bytes of the chunk (or of the whole body) still to come; -1: open
    qint64 metaInterval_ = 0;  // sound bytes between two metadata blocks
    qint64 untilBlock_ = 0;    // sound bytes before the next metadata block
    int blockLeft_ = -1;       // bytes of the block still to come; -1: its length byte is next
    QByteArray block_;
    std::optional<QByteArray> metadata_;
};

// The engine's code for an FFmpeg error of a network call.
int netErrorCode(int averror);

// Whether a no_proxy list ("host,.domain,*", blanks or commas between) names the host.
bool noProxyMatches(const QByteArray& noProxy, const QString& host);

class HttpStream {
public:
    HttpStream() = default;
    ~HttpStream();
    HttpStream(const HttpStream&) = delete;
    HttpStream& operator=(const HttpStream&) = delete;

    // Connects, asks and reads the reply's head, following redirects; an engine code. FFmpeg's
    // calls end early when `interrupt` says so (the code is then ERROR_UNKNOWN or a time-out's).
    int open(const QString& url, const NetConfig& config, const AVIOInterruptCB& interrupt);
    // Up to `size` bytes of sound; AVERROR_EOF at the end of the body, another negative FFmpeg
    // code when the connection fails.
    int read(uint8_t* out, int size);
    void close();

    // The reply's header lines as the server sent them (line ends taken off), without its
    // status line.
    const QList<QByteArray>& headerLines() const { return lines_; }
    // The value of the first header line of that name (any case), blanks around it taken off.
    QByteArray header(const QByteArray& name) const;
    // Content-Length when the body is not chunked; -1 when unknown.
    qint64 contentLength() const { return length_; }
    const std::optional<QByteArray>& metadata() const { return body_.metadata(); }

private:
    int request(const QString& url, const NetConfig& config, const AVIOInterruptCB& interrupt);
    // Opens the connection of a request to one numeric address (of the server, or of the proxy).
    int connect(const QUrl& url, const std::optional<QUrl>& proxy, const QByteArray& numeric,
                const NetConfig& config, const AVIOInterruptCB& interrupt);
    int readHead(QByteArray* rest);

    AVIOContext* io_ = nullptr;
    int status_ = 0;
    QList<QByteArray> lines_;
    qint64 length_ = -1;
    HttpBodyDecoder body_;
    QByteArray sound_;  // decoded and not yet read
    qsizetype soundAt_ = 0;
};

}  // namespace kvl::audio
