#include "platform/audio/NetStream.h"

#include <QUrl>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/NetHttp.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace kvl::audio {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kChunkBytes = 4096;
constexpr int kPlaylistLimit = 64 * 1024;  // a playlist is a few lines; more is no playlist
constexpr int kPlaylistTries = 8;
constexpr qint64 kAssumedBitRate = 128000;  // until the stream or its headers tell
constexpr qint64 kMinimumBuffer = 16 * 1024;
constexpr auto kPrebufferWithoutTimeout = 5000ms;
constexpr size_t kMaxReadySamples = size_t(1) << 20;  // 4 MiB of decoded samples

// A first-in first-out buffer of fixed capacity (which may change while it holds data).
template <typename T>
class Ring {
public:
    size_t size() const { return size_; }
    size_t capacity() const { return data_.size(); }
    size_t space() const { return data_.size() - size_; }

    void setCapacity(size_t capacity) {
        capacity = std::max(capacity, size_);
        std::vector<T> moved(capacity);
        pop(moved.data(), size_, false);
        data_ = std::move(moved);
        head_ = 0;
    }
    size_t push(const T* items, size_t count) {
        count = std::min(count, space());
        for (size_t i = 0; i < count; ++i) data_[(head_ + size_ + i) % data_.size()] = items[i];
        size_ += count;
        return count;
    }
    size_t pop(T* out, size_t count, bool remove = true) {
        count = std::min(count, size_);
        for (size_t i = 0; i < count; ++i) out[i] = data_[(head_ + i) % data_.size()];
        if (remove) {
            head_ = data_.empty() ? 0 : (head_ + count) % data_.size();
            size_ -= count;
        }
        return count;
    }

private:
    std::vector<T> data_;
    size_t head_ = 0;
    size_t size_ = 0;
};

// Downloads one stream into its buffer on a thread of its own.
class NetReader {
public:
    NetReader(NetConfig config, const std::atomic<bool>* cancel)
        : config_(std::move(config)), cancel_(cancel) {}

    ~NetReader() {
        abort();
        if (thread_.joinable()) thread_.join();
    }

    // Connects (following a playlist when asked) and reads the first bytes; an engine error code.
    // The whole open, up to endOpening(), has the time-out as its deadline.
    int open(const QString& url) {
        if (config_.timeoutMs > 0)
            deadline_ = Clock::now() + std::chrono::milliseconds(config_.timeoutMs);
        QByteArray head;
        int code = openOne(url, &head);
        if (code != OK) return failure(code);
        if (config_.followPlaylists && looksLikePlaylist(url, mimeType_, head)) {
            code = followPlaylist(head, &head);
            if (code != OK) return failure(code);
        }
        const std::lock_guard lock(mutex_);
        const qint64 size = http_.contentLength();
        total_ = size > 0 ? size : -1;
        resize(icyBitRate(icyHeaders_).value_or(kAssumedBitRate));
        buffer_.setCapacity(std::max(buffer_.capacity(), size_t(head.size())));
        buffer_.push(reinterpret_cast<const uint8_t*>(head.constData()), size_t(head.size()));
        downloaded_ = head.size();
        return OK;
    }

    void start() {
        thread_ = std::thread([this] { download(); });
    }

    // The decoder's side: blocks until bytes are there, the download ended or reading stops.
    int read(uint8_t* out, int size) {
        std::unique_lock lock(mutex_);
        while (buffer_.size() == 0 && !ended_ && !stopped()) changed_.wait_for(lock, 50ms);
        if (stopped()) return AVERROR_EXIT;
        if (buffer_.size() == 0) return AVERROR_EOF;
        const size_t got = buffer_.pop(out, size_t(size));
        consumed_ += qint64(got);
        changed_.notify_all();
        return int(got);
    }

    void abort() {
        aborted_ = true;
        changed_.notify_all();
    }

    // The code of a failed open: ERROR_TIMEOUT once the deadline has passed, whatever step it
    // cut short.
    int failure(int code) const { return pastDeadline() ? ERROR_TIMEOUT : code; }

    // The stream is open: its deadline no longer ends the download. False when the deadline
    // passed first (the download may have been cut short by it).
    bool endOpening() {
        opening_ = false;
        return !pastDeadline();
    }

    // The caller's cancel flag is not watched once the stream is open.
    void releaseCancel() { cancel_ = nullptr; }

    // Sizes the buffer for the configured length at this bit rate; a bit rate that cannot be
    // right leaves the buffer as it is.
    void setBitRate(qint64 bitsPerSecond) {
        if (bitsPerSecond < kMinNetBitRate || bitsPerSecond > kMaxNetBitRate) return;
        const std::lock_guard lock(mutex_);
        resize(bitsPerSecond);
        changed_.notify_all();
    }

    // Waits until the buffer is as full as configured, the download ended, or the open's deadline
    // (5 seconds without a time-out).
    void waitForPrebuffer() {
        std::unique_lock lock(mutex_);
        const size_t wanted =
            buffer_.capacity() * size_t(std::clamp(config_.prebufPercent, 0, 100)) / 100;
        const Clock::time_point deadline =
            config_.timeoutMs > 0 ? deadline_ : Clock::now() + kPrebufferWithoutTimeout;
        while (buffer_.size() < wanted && !ended_ && !stopped() && Clock::now() < deadline) {
            changed_.wait_for(lock, 50ms);
        }
    }

    qint64 filePosition(int mode) const {
        const std::lock_guard lock(mutex_);
        switch (mode) {
            case FILEPOS_CURRENT:
                return consumed_;
            case FILEPOS_DOWNLOAD:
                return downloaded_;
            case FILEPOS_END:
                return total_ > 0 ? total_ : qint64(buffer_.capacity());
            case FILEPOS_START:
                return 0;
            case FILEPOS_CONNECTED:
                return ended_ ? 0 : 1;
            case FILEPOS_BUFFER:
                return qint64(buffer_.size());
            default:
                return -1;
        }
    }

    std::optional<QList<QByteArray>> icyHeaders() const {
        const std::lock_guard lock(mutex_);
        if (icyHeaders_.isEmpty()) return std::nullopt;
        return icyHeaders_;
    }

    std::optional<QByteArray> metadata() const {
        const std::lock_guard lock(mutex_);
        if (metadata_.isEmpty()) return std::nullopt;
        return metadata_;
    }

private:
    bool pastDeadline() const { return config_.timeoutMs > 0 && Clock::now() >= deadline_; }

    // While the stream opens, this turns true at the deadline too: FFmpeg's network calls (through
    // interrupted()) and the decoder's reads then end within a moment.
    bool stopped() const {
        const std::atomic<bool>* cancel = cancel_;
        return aborted_ || (cancel && *cancel) || (opening_ && pastDeadline());
    }

    static int interrupted(void* self) { return static_cast<NetReader*>(self)->stopped() ? 1 : 0; }

    void resize(qint64 bitsPerSecond) {
        buffer_.setCapacity(size_t(netBufferBytes(bitsPerSecond, config_.bufferMs)));
    }

    // Opens one address and reads its first bytes into *head.
    int openOne(const QString& url, QByteArray* head) {
        const AVIOInterruptCB interrupt{&NetReader::interrupted, this};
        const int code = http_.open(url, config_, interrupt);
        if (code != OK) return code;
        mimeType_ = QString::fromUtf8(http_.header("Content-Type"));
        // The icy-* lines exactly as the server sent them.
        icyHeaders_.clear();
        for (const QByteArray& line : http_.headerLines()) {
            if (line.left(4).compare("icy-", Qt::CaseInsensitive) == 0) icyHeaders_.append(line);
        }
        head->resize(kChunkBytes);
        const int got = http_.read(reinterpret_cast<uint8_t*>(head->data()), kChunkBytes);
        if (got < 0 && got != AVERROR_EOF) return netErrorCode(got);
        head->resize(std::max(got, 0));
        metadata_ = http_.metadata().value_or(QByteArray());
        return OK;
    }

    // Reads the rest of a playlist and opens the first of its addresses that answers.
    int followPlaylist(QByteArray text, QByteArray* head) {
        std::vector<uint8_t> chunk(kChunkBytes);
        while (text.size() < kPlaylistLimit) {
            const int got = http_.read(chunk.data(), kChunkBytes);
            if (got <= 0) break;
            text.append(reinterpret_cast<const char*>(chunk.data()), got);
        }
        const QStringList entries = playlistEntries(text.left(kPlaylistLimit));
        int code = ERROR_FILEFORM;
        for (int i = 0; i < entries.size() && i < kPlaylistTries && !stopped(); ++i) {
            code = openOne(entries[i], head);
            if (code == OK) return OK;
        }
        return code;
    }

    // The download thread: no exception leaves it; one that comes up (memory) ends the download.
    void download() {
        try {
            downloadUntilTheEnd();
        } catch (...) {
        }
        const std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
    }

    void downloadUntilTheEnd() {
        std::vector<uint8_t> chunk(kChunkBytes);
        while (true) {
            int room = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return buffer_.space() > 0 || stopped(); });
                if (stopped()) break;
                room = int(std::min<size_t>(buffer_.space(), kChunkBytes));
            }
            const int got = http_.read(chunk.data(), room);
            if (got <= 0) break;
            const std::lock_guard lock(mutex_);
            buffer_.push(chunk.data(), size_t(got));
            downloaded_ += got;
            if (http_.metadata()) metadata_ = *http_.metadata();
            changed_.notify_all();
        }
    }

    const NetConfig config_;
    std::atomic<const std::atomic<bool>*> cancel_;
    std::atomic<bool> aborted_{false};
    std::atomic<bool> opening_{true};
    Clock::time_point deadline_;  // set by open() before the download thread starts
    HttpStream http_;             // used by the download thread once it runs
    QString mimeType_;
    std::thread thread_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Ring<uint8_t> buffer_;
    qint64 downloaded_ = 0;
    qint64 consumed_ = 0;
    qint64 total_ = -1;
    bool ended_ = false;
    QList<QByteArray> icyHeaders_;
    QByteArray metadata_;
};

// A network stream as a source of samples: the reader downloads, a decoding thread keeps a quarter
// of a second of samples ready (at most kMaxReadySamples), and read() takes only what is ready.
class NetDecoder final : public Decoder, public NetworkState {
public:
    NetDecoder(const NetConfig& config, const std::atomic<bool>* cancel)
        : reader_(config, cancel) {}

    ~NetDecoder() override {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        reader_.abort();
        space_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    int open(const QString& url) {
        int code = reader_.open(url);
        if (code != OK) return code;
        reader_.start();
        inner_ = openFfmpegStreamDecoder(
            [this](uint8_t* buffer, int size) { return reader_.read(buffer, size); }, &code);
        if (!inner_) return reader_.failure(code);
        rate_ = inner_->rate();
        channels_ = inner_->channels();
        codec_ = inner_->codec();
        format_ = inner_->formatName();
        tags_ = inner_->tags();
        reader_.setBitRate(inner_->bitRate());
        if (!reader_.endOpening()) return ERROR_TIMEOUT;
        reader_.waitForPrebuffer();
        reader_.releaseCancel();
        // A quarter of a second, whole frames, and no more than kMaxReadySamples whatever rate and
        // channel count the stream claims.
        const size_t frames =
            std::clamp(size_t(rate_ / 4), size_t(1), kMaxReadySamples / size_t(channels_));
        samples_.setCapacity(frames * size_t(channels_));
        thread_ = std::thread([this] { decode(); });
        return OK;
    }

    int read(float* out, int frames) override {
        const std::lock_guard lock(mutex_);
        const size_t wanted = size_t(frames) * size_t(channels_);
        const size_t got = samples_.pop(out, wanted - wanted % size_t(channels_));
        waiting_ = got < wanted && !decodeEnded_;
        space_.notify_all();
        return int(got / size_t(channels_));
    }

    bool seek(qint64) override { return false; }
    qint64 lengthFrames() const override { return -1; }
    int rate() const override { return rate_; }
    int channels() const override { return channels_; }
    QString codec() const override { return codec_; }
    QString formatName() const override { return format_; }
    QStringList tags() const override {
        const std::lock_guard lock(mutex_);
        return tags_;
    }
    bool waiting() const override {
        const std::lock_guard lock(mutex_);
        return waiting_;
    }
    const NetworkState* network() const override { return this; }

    qint64 filePosition(int mode) const override { return reader_.filePosition(mode); }

    std::optional<QList<QByteArray>> tags(int type) const override {
        switch (type) {
            case TAG_ICY:
                return reader_.icyHeaders();
            case TAG_META: {
                const std::optional<QByteArray> meta = reader_.metadata();
                if (!meta) return std::nullopt;
                return QList<QByteArray>{*meta};
            }
            case TAG_OGG: {
                if (format_ != QLatin1String("ogg")) return std::nullopt;
                const QStringList comments = tags();
                if (comments.isEmpty()) return std::nullopt;
                QList<QByteArray> out;
                for (const QString& c : comments) out.append(c.toUtf8());
                return out;
            }
            default:
                return std::nullopt;
        }
    }

private:
    // The decoding thread: no exception leaves it; one that comes up (memory) ends the stream.
    void decode() {
        try {
            decodeUntilTheEnd();
        } catch (...) {
        }
        const std::lock_guard lock(mutex_);
        decodeEnded_ = true;
    }

    void decodeUntilTheEnd() {
        std::vector<float> block(size_t(1024) * size_t(channels_));
        while (true) {
            const int got = inner_->read(block.data(), 1024);
            if (got <= 0) break;
            QStringList now = inner_->tags();
            std::unique_lock lock(mutex_);
            if (now != tags_) tags_ = std::move(now);
            size_t done = 0;
            const size_t count = size_t(got) * size_t(channels_);
            while (done < count && !stopping_) {
                space_.wait(lock, [this] { return samples_.space() > 0 || stopping_; });
                done += samples_.push(block.data() + done, count - done);
            }
            if (stopping_) break;
        }
    }

    NetReader reader_;
    std::unique_ptr<Decoder> inner_;  // reads through reader_; used by the decoding thread
    int rate_ = 0;
    int channels_ = 0;
    QString codec_;
    QString format_;
    std::thread thread_;

    mutable std::mutex mutex_;
    std::condition_variable space_;
    Ring<float> samples_;
    QStringList tags_;
    bool waiting_ = false;
    bool decodeEnded_ = false;
    bool stopping_ = false;
};

}  // namespace

std::optional<qint64> icyBitRate(const QList<QByteArray>& headers) {
    std::optional<qint64> bitRate;
    for (const QByteArray& line : headers) {
        if (!line.toLower().startsWith("icy-br:")) continue;
        bool ok = false;
        const qint64 kbps = line.mid(7).trimmed().toLongLong(&ok);
        // Checked before it is multiplied, so that no number overflows.
        if (ok && kbps >= kMinNetBitRate / 1000 && kbps <= kMaxNetBitRate / 1000)
            bitRate = kbps * 1000;
    }
    return bitRate;
}

qint64 netBufferBytes(qint64 bitsPerSecond, int bufferMs) {
    const qint64 bitRate = std::clamp(bitsPerSecond, kMinNetBitRate, kMaxNetBitRate);
    const qint64 bytes = bitRate / 8 * std::max(bufferMs, 0) / 1000;
    return std::clamp(bytes, kMinimumBuffer, kMaxNetBufferBytes);
}

bool isNetAddress(const QString& url) {
    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    if (colon <= 0 || url.mid(colon, 3) != QLatin1String("://")) return false;
    const QString scheme = url.left(colon).toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QByteArray proxyAddress(const QString& proxy) {
    const qsizetype at = proxy.lastIndexOf(QLatin1Char('@'));
    QByteArray address = "http://";
    if (at >= 0) {
        const QString credentials = proxy.left(at);
        const qsizetype colon = credentials.indexOf(QLatin1Char(':'));
        const QString login = colon >= 0 ? credentials.left(colon) : credentials;
        const QString password = colon >= 0 ? credentials.mid(colon + 1) : QString();
        address += QUrl::toPercentEncoding(login);
        if (colon >= 0) address += ':' + QUrl::toPercentEncoding(password);
        address += '@';
    }
    address += proxy.mid(at + 1).toUtf8();
    return address;
}

QStringList playlistEntries(const QByteArray& bytes) {
    QStringList entries;
    // CR LF, LF or a lone CR end a line.
    for (const QByteArray& raw : QByteArray(bytes).replace('\r', '\n').split('\n')) {
        QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        // PLS: File1=address
        if (line.startsWith(QLatin1String("file"), Qt::CaseInsensitive)) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals > 0) line = line.mid(equals + 1).trimmed();
        }
        if (line.contains(QLatin1String("://"))) entries.append(line);
    }
    return entries;
}

bool looksLikePlaylist(const QString& url, const QString& mimeType, const QByteArray& head) {
    const QString mime = mimeType.toLower();
    if (mime.contains(QLatin1String("scpls")) || mime.contains(QLatin1String("mpegurl")))
        return true;
    // A server that says it sends sound is taken at its word, whatever the address is called.
    if (mime.startsWith(QLatin1String("audio/")) || mime == QLatin1String("application/ogg"))
        return false;
    const QByteArray start = head.trimmed().left(16).toLower();
    if (start.startsWith("[playlist]") || start.startsWith("#extm3u")) return true;
    const QString path = QUrl(url).path().toLower();
    return path.endsWith(QLatin1String(".pls")) || path.endsWith(QLatin1String(".m3u"));
}

std::unique_ptr<Decoder> openNetDecoder(const QString& url, const NetConfig& config,
                                        const std::atomic<bool>* cancel, int* error) {
    static const bool networkReady = [] {
        av_log_set_level(AV_LOG_QUIET);
        return avformat_network_init() >= 0;
    }();
    if (!networkReady) {
        if (error) *error = ERROR_UNKNOWN;
        return nullptr;
    }
    // The engine answers with codes: a stream that asks for more memory than there is fails.
    int code = OK;
    std::unique_ptr<NetDecoder> decoder;
    try {
        decoder = std::make_unique<NetDecoder>(config, cancel);
        code = decoder->open(url);
    } catch (const std::bad_alloc&) {
        code = ERROR_MEM;
    }
    if (error) *error = code;
    if (code != OK) return nullptr;
    return decoder;
}

}  // namespace kvl::audio
