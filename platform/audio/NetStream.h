#pragma once
// Internet streams of the audio engine.
//
// A stream is an http or https address, asked for by our own HTTP (NetHttp.h) over FFmpeg's tcp
// and tls connections; no other protocol, so an address from a station list, a fetched playlist
// or a redirect cannot reach a local file, a device or a concatenation of other inputs. A download
// thread keeps a buffer of its own filled, as long as the configured buffer length at the stream's
// bit rate (a bit rate from the icy-br header or the decoder outside kMinNetBitRate..kMaxNetBitRate
// is not believed, and the buffer never exceeds kMaxNetBufferBytes); a decoding thread turns the
// buffered bytes into samples (a quarter of a second kept ready, within a few MiB whatever rate the
// stream claims); the output only takes samples that are ready, so a slow network makes the sound
// pause
// ("stalled") rather than holding up the output or the caller. What a server sends never sizes
// a buffer beyond those bounds, and the whole open, the name lookup included (HostLookup.h), ends
// at the time-out however slowly the server or its name server answers.
// The sound must be in one of the engine's containers (MP3, AAC, Ogg, FLAC and the others of
// Decoder.h); the PLS and M3U playlists above are followed when asked, and a manifest that would
// send the demuxer on to further addresses of its own (DASH, HLS) is refused (ERROR_FILEFORM).
//
// ICY: the stream is asked for its metadata; the server's icy-* header lines are kept exactly as
// it sent them ("icy-name:Station" stays without a blank, "ICY-NAME: Station" keeps its capitals),
// and each metadata block ("StreamTitle='...';...") replaces the last one.
// Proxy: a given proxy ("[login:password@]host:port") is used for http and tunnels https; "no
// proxy" also overrides the http_proxy of the environment; without a setting the environment's
// proxy holds, as for any program here.
// Certificates of https servers are checked against the system's trusted authorities.
// What it cannot do: header lines other than the icy-* ones are not reported, and a stream cannot
// seek.
//
// Threads of one stream: the download thread fills the byte buffer; the decoding thread turns it
// into samples; the engine's reader (a feeder thread, or the caller of ChannelGetData) takes the
// samples that are ready. Each stage has one lock of its own, held only while bytes or samples
// change hands and never while the network or the decoder works, and no stage holds one lock
// while taking the other. NetworkState is read from any thread under the same locks. Opening runs
// on the caller's thread; the destructor stops and joins both threads on the thread that frees
// the stream.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>

#include "platform/audio/Decoder.h"

namespace kvl::audio {

struct NetConfig {
    // Connecting, each read, and the whole open (connecting, headers, a followed playlist, the
    // first bytes and the decoder's look at them, the prebuffer); 0 leaves FFmpeg's own limits
    // and no limit on the whole.
    int timeoutMs = 5000;
    int bufferMs = 5000;     // length of the download buffer at the stream's bit rate
    int prebufPercent = 75;  // how full the buffer is before the stream is handed over
    bool followPlaylists = false;
    enum class Proxy { Environment, None, Given } proxyMode = Proxy::Environment;
    QString proxy;  // for Given: [login:password@]host:port
};

// What a playing network stream reports. Every call is safe from any thread.
class NetworkState {
public:
    virtual ~NetworkState() = default;
    // One of the engine's FILEPOS_ values; -1 when it is not available.
    virtual qint64 filePosition(int mode) const = 0;
    // One of the engine's TAG_ kinds as 8-bit strings; nullopt when the stream has none.
    virtual std::optional<QList<QByteArray>> tags(int type) const = 0;
};

// Opens a network stream. cancel, when given, is watched only while this call runs: setting it
// ends the call with ERROR_UNKNOWN. An open that outlasts config.timeoutMs ends with ERROR_TIMEOUT
// (a prebuffer still filling then is not waited for). On failure returns nullptr with *error set.
std::unique_ptr<Decoder> openNetDecoder(const QString& url, const NetConfig& config,
                                        const std::atomic<bool>* cancel, int* error);

// The connections a network stream may make, as FFmpeg's whitelist (httpproxy: an https tunnel
// through a proxy).
inline constexpr const char* kNetProtocols = "tcp,tls,httpproxy";

// The bit rates (bits per second) a stream's buffer is sized by; others are taken for errors.
inline constexpr qint64 kMinNetBitRate = 1000;
inline constexpr qint64 kMaxNetBitRate = 50'000'000;
// The largest download buffer, whatever the bit rate and the configured length.
inline constexpr qint64 kMaxNetBufferBytes = 16 * 1024 * 1024;
// The bit rate of the last icy-br header (kbit/s) that gives one within the range above.
std::optional<qint64> icyBitRate(const QList<QByteArray>& headers);
// The download buffer's size for bufferMs of a stream at bitsPerSecond (taken into the range
// above), within 16 KiB and kMaxNetBufferBytes.
qint64 netBufferBytes(qint64 bitsPerSecond, int bufferMs);

// Whether an address may be opened at all: its scheme is http or https.
bool isNetAddress(const QString& url);
// FFmpeg's proxy address for "[login:password@]host:port": the login and password are
// percent-encoded, so ":" or "@" in them stay theirs.
QByteArray proxyAddress(const QString& proxy);
// The addresses a PLS or M3U playlist names, in order (lines without "://" are left out).
QStringList playlistEntries(const QByteArray& bytes);
// Whether the first bytes, the content type or the address show a PLS or M3U playlist.
bool looksLikePlaylist(const QString& url, const QString& mimeType, const QByteArray& head);

}  // namespace kvl::audio
