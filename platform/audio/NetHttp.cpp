/*
 * Opens an http or https address as a stream of plain sound bytes, following redirects and going
 * through a proxy where one applies. For each hop open() has request() look up the host, connect,
 * send a GET and read the reply's head. Body bytes that arrived with the head go straight into the
 * body decoder, which removes chunk framing and interleaved title blocks. read() then serves the
 * decoded bytes and fetches more when they run out, so it depends on the state that a successful
 * open() leaves behind.
 */
#include "platform/audio/NetHttp.h"

#include <QUrl>
#include <algorithm>
#include <cstring>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/HostLookup.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

namespace kvl::audio {
namespace {

constexpr int kReadBytes = 4096;
constexpr qsizetype kMaxHeadBytes = 64 * 1024;  // the status and header lines of one reply
// Bounds the line a body decoder collects, so a chunked body without line ends cannot grow it
// without limit.
constexpr qsizetype kMaxChunkLine = 1024;
constexpr const char* kUserAgent = "KelvoMediaPlayer";

// The colon is written even when the password is empty, as the scheme needs it to find the end of
// the user name.
QByteArray basicAuthorization(const QString& user, const QString& password) {
    return "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

// A host as it stands in an address: an IPv6 literal in brackets.
QByteArray addressHost(const QString& host) {
    const QByteArray name = host.toUtf8();
    // Without brackets the literal's own colons would run into the one before the port.
    return host.contains(QLatin1Char(':')) ? '[' + name + ']' : name;
}

// Whether an address (of a server or a proxy) carries a login: a user name, a password, or both.
bool hasCredentials(const QUrl& url) {
    return !url.userName().isEmpty() || !url.password().isEmpty();
}

// The proxy a request to host goes through, if any: a plain http request as an absolute one, an
// https request as a tunnel.
std::optional<QUrl> chosenProxy(const NetConfig& config, const QString& host) {
    switch (config.proxyMode) {
        case NetConfig::Proxy::None:
            return std::nullopt;
        case NetConfig::Proxy::Given:
            return QUrl(QString::fromUtf8(proxyAddress(config.proxy)));
        case NetConfig::Proxy::Environment:
            break;
    }
    const QByteArray environment = qgetenv("http_proxy");
    // An unset variable reads as empty and so fails the prefix test, which means a direct
    // connection; so does a proxy with another scheme.
    if (!environment.startsWith("http://") || noProxyMatches(qgetenv("no_proxy"), host))
        return std::nullopt;
    return QUrl(QString::fromUtf8(environment));
}

// Other 3xx codes, such as 304, are not followed and end open() with an error even if they carry a
// Location.
bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

int netErrorCode(int averror) {
    if (averror == AVERROR(ETIMEDOUT)) return ERROR_TIMEOUT;
    if (averror == AVERROR_PROTOCOL_NOT_FOUND) return ERROR_PROTOCOL;
    // The code libavformat returns when the interrupt callback stopped the operation, as opposed
    // to a failure of the network.
    if (averror == AVERROR_EXIT) return ERROR_UNKNOWN;
    return ERROR_FILEOPEN;
}

// --- HttpBodyDecoder ---

HttpBodyDecoder::HttpBodyDecoder(bool chunked, qint64 length, qint64 metaInterval)
    : state_(chunked       ? State::Size
             : length == 0 ? State::Done
                           : State::Identity),
      chunkLeft_(chunked ? 0 : length),
      metaInterval_(std::max<qint64>(metaInterval, 0)),
      untilBlock_(metaInterval_) {}

// Takes the body in pieces cut anywhere, since all progress is kept in members, and returns false
// for malformed framing. Chunked "5", "hello", "0" and an empty line go through Size, Data,
// DataEnd, Size, Trailer and Done. Bytes after Done are ignored.
bool HttpBodyDecoder::feed(const char* in, qsizetype size, QByteArray* out) {
    qsizetype i = 0;
    while (i < size && state_ != State::Done) {
        switch (state_) {
            case State::Identity: {
                // A negative chunkLeft_ means a body of unknown length, which lasts until the
                // server closes; it then takes all the input.
                const qsizetype n =
                    chunkLeft_ < 0 ? size - i : std::min<qint64>(chunkLeft_, size - i);
                takeSound(in + i, n, out);
                i += n;
                // The first test keeps the unknown length, which is negative, from being counted
                // down.
                if (chunkLeft_ > 0 && (chunkLeft_ -= n) == 0) state_ = State::Done;
                break;
            }
            case State::Size:
            case State::Trailer: {
                const char c = in[i++];
                if (c != '\n') {
                    // Size lines and trailer lines share line_ and so share this limit.
                    if (line_.size() >= kMaxChunkLine) return false;
                    line_.append(c);
                    break;
                }
                // Trimming drops the CR, so lines ending in LF alone are read the same way.
                const QByteArray line = line_.trimmed();
                line_.clear();
                if (state_ == State::Trailer) {
                    // Trailer fields are read and discarded; the empty line after them ends the
                    // body.
                    if (line.isEmpty()) state_ = State::Done;
                    break;
                }
                // "size in hex[;extensions]"
                const qsizetype semicolon = line.indexOf(';');
                bool ok = false;
                // "1a;name=value" gives 26. A line that is no hexadecimal number, or a negative
                // one, makes the body malformed.
                chunkLeft_ =
                    (semicolon < 0 ? line : line.left(semicolon)).trimmed().toLongLong(&ok, 16);
                if (!ok || chunkLeft_ < 0) return false;
                // A chunk of size 0 is the last one and is followed by the trailer instead of
                // data.
                state_ = chunkLeft_ == 0 ? State::Trailer : State::Data;
                break;
            }
            case State::Data: {
                const qsizetype n = std::min<qint64>(chunkLeft_, size - i);
                takeSound(in + i, n, out);
                i += n;
                chunkLeft_ -= n;
                if (chunkLeft_ == 0) state_ = State::DataEnd;
                break;
            }
            case State::DataEnd:  // the line end after a chunk's data
                if (in[i++] == '\n') state_ = State::Size;
                break;
            case State::Done:
                break;
        }
    }
    return true;
}

// Splits the unframed body into sound and title blocks. Its counters run on across chunks and
// calls, since the interval counts body bytes and takes no notice of chunk borders.
void HttpBodyDecoder::takeSound(const char* in, qsizetype size, QByteArray* out) {
    qsizetype i = 0;
    while (i < size) {
        if (metaInterval_ == 0) {
            out->append(in + i, size - i);
            return;
        }
        // Copies sound up to the next block, or as much of it as has arrived.
        if (untilBlock_ > 0) {
            const qsizetype n = std::min<qint64>(untilBlock_, size - i);
            out->append(in + i, n);
            untilBlock_ -= n;
            i += n;
            continue;
        }
        if (blockLeft_ < 0) {  // the block's length in 16-byte units
            // A length byte of 3 announces 48 bytes of text, and the largest possible block is 255
            // * 16 = 4080 bytes.
            blockLeft_ = static_cast<unsigned char>(in[i++]) * 16;
            block_.clear();
        } else {
            const qsizetype n = std::min<qsizetype>(blockLeft_, size - i);
            block_.append(in + i, n);
            blockLeft_ -= static_cast<int>(n);
            i += n;
        }
        // Tested after both branches, so a length byte of 0 completes its block at once instead of
        // waiting for another byte.
        if (blockLeft_ == 0) {
            // A block is text padded with NULs; an empty one keeps the title as it was.
            const qsizetype nul = block_.indexOf('\0');
            if (nul >= 0) block_.truncate(nul);
            if (!block_.isEmpty()) metadata_ = block_;
            // -1 means that the next block's length byte has not been read yet, which keeps it
            // apart from an empty block.
            blockLeft_ = -1;
            untilBlock_ = metaInterval_;
        }
    }
}

// Entries are separated by commas or spaces and compared without regard to case. "example.com",
// ".example.com" and "*.example.com" all match that host and those below it.
bool noProxyMatches(const QByteArray& noProxy, const QString& host) {
    const QByteArray name = host.toLower().toUtf8();
    for (QByteArray entry : QByteArray(noProxy).replace(',', ' ').split(' ')) {
        entry = entry.trimmed().toLower();
        // Tested before the star is stripped, because the entry would then be empty and be
        // skipped.
        if (entry == "*") return true;
        if (entry.startsWith("*")) entry.remove(0, 1);
        if (entry.startsWith('.')) entry.remove(0, 1);
        if (entry.isEmpty()) continue;
        // The added dot makes the match end at a label: "example.com" covers "a.example.com" but
        // not "myexample.com".
        if (name == entry || name.endsWith('.' + entry)) return true;
    }
    return false;
}

// --- HttpStream ---

HttpStream::~HttpStream() {
    close();
}

void HttpStream::close() {
    // Sets io_ to null and does nothing when it already is, so close() can be called repeatedly.
    avio_closep(&io_);
}

// Returns the first line with that name, or an empty array when there is none; a header with an
// empty value looks the same as a missing one.
QByteArray HttpStream::header(const QByteArray& name) const {
    for (const QByteArray& line : lines_) {
        const qsizetype colon = line.indexOf(':');
        // Cutting at the first colon keeps later ones in the value, as in an address with a port.
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

int HttpStream::open(const QString& address, const NetConfig& config,
                     const AVIOInterruptCB& interrupt) {
    QString url = address;
    // redirects counts the hops already followed, so at most kMaxRedirects are followed before the
    // next one is an error.
    for (int redirects = 0;; ++redirects) {
        // A redirect to anything but http or https is a failure of the server, not of the address.
        if (!isNetAddress(url)) return redirects == 0 ? ERROR_PROTOCOL : ERROR_FILEOPEN;
        const int code = request(url, config, interrupt);
        if (code != OK) return code;
        if (status_ >= 200 && status_ < 300) return OK;
        const QByteArray location = header("Location");
        if (!isRedirect(status_) || location.isEmpty() || redirects >= kMaxRedirects)
            return ERROR_FILEOPEN;
        // Resolved against the current address, because a Location may be relative: "/live" keeps
        // the scheme, host and port.
        url = QUrl(url).resolved(QUrl(QString::fromUtf8(location))).toString();
    }
}

// Performs one hop: connects, sends the GET and reads the head. OK means that a reply was
// understood, whatever its status; open() judges that.
int HttpStream::request(const QString& address, const NetConfig& config,
                        const AVIOInterruptCB& interrupt) {
    // Drops the connection of the previous hop before a new one is opened.
    close();
    const QUrl url(address);
    const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    // The encoded form turns an international name into its ASCII form, as the lookup and the Host
    // header need it.
    const QString host = url.host(QUrl::FullyEncoded);
    if (host.isEmpty()) return ERROR_FILEOPEN;
    const int defaultPort = secure ? 443 : 80;
    const int port = url.port(defaultPort);
    const QByteArray authority = addressHost(host) + ':' + QByteArray::number(port);
    const std::optional<QUrl> proxy = chosenProxy(config, host);

    // One name is looked up here, within the open's deadline: the proxy's when there is one (the
    // proxy looks up the server's), else the server's. Its addresses are tried in turn.
    const auto stopped = [&interrupt] {
        return interrupt.callback && interrupt.callback(interrupt.opaque) != 0;
    };
    QList<QByteArray> addresses;
    int code = lookUpHost(proxy ? proxy->host() : host, stopped, &addresses);
    for (const QByteArray& numeric : addresses) {
        code = connect(url, proxy, numeric, config, interrupt);
        // Ends at the first address that answers, or when the caller wants to stop. Otherwise code
        // keeps the failure of the last address tried.
        if (code == OK || stopped()) break;
    }
    if (code != OK) return code;

    QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
    if (path.isEmpty()) path = "/";
    if (url.hasQuery()) path += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    const bool absolute = proxy && !secure;  // an https request goes through a tunnel
    // A proxy needs the whole address in the request line to know the server; a server or a tunnel
    // gets the path alone.
    QByteArray text = "GET " + (absolute ? "http://" + authority + path : path) + " HTTP/1.1\r\n";
    // The port is named only when it is not the scheme's own: 8000 is, 80 for http is not.
    text += "Host: " + (port == defaultPort ? addressHost(host) : authority) + "\r\n";
    // Icy-MetaData asks a radio server to mix titles into the sound; its icy-metaint reply header
    // then gives their spacing.
    text += "User-Agent: " + QByteArray(kUserAgent) + "\r\nAccept: */*\r\nIcy-MetaData: 1\r\n";
    // Lets the end of the connection mark the end of a body that states no length.
    text += "Connection: close\r\n";
    if (hasCredentials(url))
        text += "Authorization: " + basicAuthorization(url.userName(), url.password()) + "\r\n";
    // Not sent for https, where this text travels through the tunnel to the server; connect()
    // passes the proxy's login along with the tunnel's address.
    if (absolute && hasCredentials(*proxy)) {
        text += "Proxy-Authorization: " + basicAuthorization(proxy->userName(), proxy->password()) +
                "\r\n";
    }
    text += "\r\n";
    avio_write(io_, reinterpret_cast<const unsigned char*>(text.constData()), int(text.size()));
    // The write above may only fill avio's buffer. The flush sends it, and io_->error then shows a
    // failure of either.
    avio_flush(io_);
    if (io_->error < 0) return netErrorCode(io_->error);

    QByteArray rest;
    if (const int headCode = readHead(&rest); headCode != OK) return headCode;
    const bool chunked = header("Transfer-Encoding").toLower().contains("chunked");
    bool ok = false;
    const qint64 length = header("Content-Length").toLongLong(&ok);
    // Chunked framing overrides Content-Length. -1 stands for a length that is unknown, missing or
    // unreadable.
    length_ = !chunked && ok && length >= 0 ? length : -1;
    const qint64 interval = header("icy-metaint").toLongLong(&ok);
    // A fresh decoder, so no state of an earlier hop is carried over. Without icy-metaint the
    // interval is 0, which makes takeSound() pass everything through.
    body_ = HttpBodyDecoder(chunked, length_, ok ? interval : 0);
    sound_.clear();
    soundAt_ = 0;
    // The read that completed the head may have brought the start of the body, which would be lost
    // if it were not decoded here.
    return body_.feed(rest.constData(), rest.size(), &sound_) ? OK : ERROR_FILEOPEN;
}

// Opens io_ to one numeric address, directly or through the proxy, and returns OK or an engine
// error code.
int HttpStream::connect(const QUrl& url, const std::optional<QUrl>& proxy,
                        const QByteArray& numeric, const NetConfig& config,
                        const AVIOInterruptCB& interrupt) {
    const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const QString host = url.host(QUrl::FullyEncoded);
    const QByteArray port = QByteArray::number(url.port(secure ? 443 : 80));
    const QByteArray address = addressHost(QString::fromLatin1(numeric));
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", kNetProtocols, 0);
    if (config.timeoutMs > 0) {
        // libavformat takes microseconds: 5000 ms become 5000000. A timeout of 0 or less leaves
        // both options unset.
        const QByteArray micro = QByteArray::number(qint64(config.timeoutMs) * 1000);
        av_dict_set(&options, "rw_timeout", micro.constData(), 0);
        av_dict_set(&options, "timeout", micro.constData(), 0);
    }
    QByteArray connection;
    if (secure) {
        av_dict_set(&options, "tls_verify", "1", 0);
        if (proxy) {
            // The tunnel names the server; the proxy is reached at the address looked up.
            QUrl through = *proxy;
            // Only the host is replaced, so a login in the proxy's address stays part of it. The
            // port is written out too, with 80 when none was given.
            through.setHost(QString::fromLatin1(numeric));
            through.setPort(proxy->port(80));
            connection = "tls://" + addressHost(host) + ':' + port;
            av_dict_set(&options, "http_proxy", through.toEncoded().constData(), 0);
        } else {
            // Connected by address; the certificate is checked against the server's name, which
            // the handshake also names.
            connection = "tls://" + address + ':' + port;
            av_dict_set(&options, "verifyhost", host.toUtf8().constData(), 0);
            av_dict_set(&options, "http_proxy", "", 0);  // none, not even the environment's
        }
    } else if (proxy) {
        connection = "tcp://" + address + ':' + QByteArray::number(proxy->port(80));
    } else {
        connection = "tcp://" + address + ':' + port;
    }
    // The connection keeps the callback for later reads, so what its opaque pointer refers to has
    // to live as long as io_ does.
    const int opened =
        avio_open2(&io_, connection.constData(), AVIO_FLAG_READ_WRITE, &interrupt, &options);
    // avio_open2() leaves the options it did not use in the dictionary, so it is freed on success
    // and on failure.
    av_dict_free(&options);
    if (opened < 0) {
        io_ = nullptr;
        return netErrorCode(opened);
    }
    return OK;
}

// Fills status_ and lines_ and hands back in *rest whatever was read beyond the head.
int HttpStream::readHead(QByteArray* rest) {
    QByteArray head;
    while (true) {
        // The head ends at its first empty line; a server may end its lines with LF alone.
        qsizetype end = head.indexOf("\r\n\r\n");
        qsizetype skip = 4;
        const qsizetype bare = head.indexOf("\n\n");
        // The earlier of the two endings wins, so a CRLF pair inside the body cannot be taken for
        // the end of a head that uses LF alone.
        if (bare >= 0 && (end < 0 || bare < end)) {
            end = bare;
            skip = 2;
        }
        if (end >= 0) {
            *rest = head.mid(end + skip);
            head.truncate(end);
            break;
        }
        // Checked after the search, so a head completed by the last read is still accepted.
        if (head.size() > kMaxHeadBytes) return ERROR_FILEOPEN;
        unsigned char buffer[kReadBytes];
        // Returns as soon as some bytes are there; waiting for a full buffer could stall on a slow
        // server.
        const int got = avio_read_partial(io_, buffer, kReadBytes);
        if (got < 0 && got != AVERROR_EOF) return netErrorCode(got);
        if (got <= 0) return ERROR_FILEOPEN;  // closed before the head ended
        head.append(reinterpret_cast<const char*>(buffer), got);
    }
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r')) line.chop(1);
    }
    // "ICY 200 OK" or "HTTP/1.1 200 OK"
    const QList<QByteArray> words = lines.value(0).simplified().split(' ');
    if (words.size() < 2 || (words[0] != "ICY" && !words[0].startsWith("HTTP/")))
        return ERROR_FILEOPEN;
    bool ok = false;
    status_ = words[1].toInt(&ok);
    if (!ok) return ERROR_FILEOPEN;
    // Removes the status line, so that header() searches header lines alone.
    lines.removeFirst();
    lines_ = lines;
    return OK;
}

// Follows the avio read convention: the number of bytes, which may be fewer than asked for, or a
// negative error. Without a connection it reports the end.
int HttpStream::read(uint8_t* out, int size) {
    if (!io_) return AVERROR_EOF;
    // Loops because one network read may hold nothing but chunk sizes or title text and so yield
    // no sound.
    while (soundAt_ >= sound_.size()) {
        sound_.clear();
        soundAt_ = 0;
        // Asked before reading, since a finished body may sit on a connection that the server has
        // not closed yet.
        if (body_.finished()) return AVERROR_EOF;
        unsigned char buffer[kReadBytes];
        const int got = avio_read_partial(io_, buffer, kReadBytes);
        if (got < 0) return got;
        if (got == 0) return AVERROR_EOF;
        if (!body_.feed(reinterpret_cast<const char*>(buffer), got, &sound_))
            return AVERROR_INVALIDDATA;
    }
    const qsizetype n = std::min<qsizetype>(size, sound_.size() - soundAt_);
    std::memcpy(out, sound_.constData() + soundAt_, size_t(n));
    // Moves an offset instead of removing bytes from the front, which would shift the rest of the
    // array on each small read.
    soundAt_ += n;
    return int(n);
}

}  // namespace kvl::audio
