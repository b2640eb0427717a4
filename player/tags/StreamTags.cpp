#include "player/tags/StreamTags.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <array>
#include <memory>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace kvl {

namespace {

// The demuxer an extension names, so that the common formats skip probing.
struct DemuxerHint {
    const char* extension;
    const char* demuxer;
};
constexpr std::array<DemuxerHint, 9> kDemuxerHints = {{
    {"mp3", "mp3"},
    {"mp2", "mp3"},
    {"mp1", "mp3"},
    {"wma", "asf"},
    {"wav", "wav"},
    {"wave", "wav"},
    {"m4a", "mov"},
    {"m4b", "mov"},
    {"mp4", "mov"},
}};

const AVInputFormat* hintedDemuxer(const QString& extension) {
    for (const DemuxerHint& h : kDemuxerHints) {
        if (extension == QLatin1String(h.extension)) return av_find_input_format(h.demuxer);
    }
    return nullptr;
}

// The file read through our own small I/O context: cheaper to set up than FFmpeg's file
// protocol, and the path reaches open() as its native bytes, never parsed as a URL.
class FileInput {
public:
    explicit FileInput(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}
    ~FileInput() {
        if (io_) {
            av_freep(&io_->buffer);
            avio_context_free(&io_);
        }
        if (fd_ >= 0) ::close(fd_);
    }
    FileInput(const FileInput&) = delete;
    FileInput& operator=(const FileInput&) = delete;

    // A fresh context at the start of the file; nullptr when the file cannot be read.
    AVIOContext* rewound() {
        if (fd_ < 0) return nullptr;
        if (io_) {
            av_freep(&io_->buffer);
            avio_context_free(&io_);
        }
        if (::lseek(fd_, 0, SEEK_SET) != 0) return nullptr;
        constexpr int kBufferSize = 8192;
        auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
        if (!buffer) return nullptr;
        io_ = avio_alloc_context(buffer, kBufferSize, 0, this, &FileInput::read, nullptr,
                                 &FileInput::seek);
        if (!io_) av_free(buffer);
        return io_;
    }
    qint64 size() const {
        struct stat st {};
        return fd_ >= 0 && ::fstat(fd_, &st) == 0 ? static_cast<qint64>(st.st_size) : -1;
    }

private:
    static int read(void* opaque, uint8_t* buffer, int size) {
        const ssize_t n = ::read(static_cast<FileInput*>(opaque)->fd_, buffer, size);
        return n > 0 ? static_cast<int>(n) : AVERROR_EOF;
    }
    static int64_t seek(void* opaque, int64_t offset, int whence) {
        auto* self = static_cast<FileInput*>(opaque);
        if (whence & AVSEEK_SIZE) return self->size();
        return ::lseek(self->fd_, offset, whence & ~AVSEEK_FORCE);
    }

    int fd_ = -1;
    AVIOContext* io_ = nullptr;
};

struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
using FormatContext = std::unique_ptr<AVFormatContext, FormatCloser>;

FormatContext openFile(FileInput& input, const AVInputFormat* demuxer) {
    AVIOContext* io = input.rewound();
    if (!io) return nullptr;
    AVFormatContext* c = avformat_alloc_context();
    if (!c) return nullptr;
    c->pb = io;
    c->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&c, nullptr, demuxer, nullptr) < 0) return nullptr;  // frees c
    return FormatContext(c);
}

int firstAudioStream(const AVFormatContext* c) {
    for (unsigned i = 0; i < c->nb_streams; ++i) {
        if (c->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) return static_cast<int>(i);
    }
    return -1;
}

double streamSeconds(const AVFormatContext* c, const AVStream* s) {
    if (s->duration != AV_NOPTS_VALUE && s->duration > 0) {
        return static_cast<double>(s->duration) * av_q2d(s->time_base);
    }
    if (c->duration != AV_NOPTS_VALUE && c->duration > 0) {
        return static_cast<double>(c->duration) / AV_TIME_BASE;
    }
    return 0;
}

// The first of keys found in the container's tags, else in the stream's (Ogg keeps them there).
QString tagText(const AVFormatContext* c, const AVStream* s,
                std::initializer_list<const char*> keys) {
    for (const AVDictionary* d : {static_cast<const AVDictionary*>(c->metadata),
                                  static_cast<const AVDictionary*>(s->metadata)}) {
        for (const char* key : keys) {
            if (const AVDictionaryEntry* e = av_dict_get(d, key, nullptr, 0)) {
                return QString::fromUtf8(e->value);
            }
        }
    }
    return {};
}

}  // namespace

StreamTags readStreamTags(const QString& path, const QString& extension, bool withTags) {
    StreamTags result;
    av_log_set_level(AV_LOG_QUIET);
    FileInput input(path);
    FormatContext c;
    if (const AVInputFormat* hint = hintedDemuxer(extension)) c = openFile(input, hint);
    if (!c) c = openFile(input, nullptr);
    if (!c) return result;
    int audio = firstAudioStream(c.get());
    if (audio < 0 || streamSeconds(c.get(), c->streams[audio]) <= 0) {
        // Streams that only a look at their packets reveals (raw AAC, MP3 without a frame count).
        if (avformat_find_stream_info(c.get(), nullptr) < 0) return result;
        audio = firstAudioStream(c.get());
        if (audio < 0) return result;
    }
    const AVStream* s = c->streams[audio];
    result.Opened = true;
    result.Seconds = streamSeconds(c.get(), s);
    result.FileSize = static_cast<quint64>(std::max<qint64>(input.size(), 0));
    if (withTags) {
        result.Tags.Title = tagText(c.get(), s, {"title"});
        result.Tags.Artist = tagText(c.get(), s, {"artist", "author"});
        result.Tags.Album = tagText(c.get(), s, {"album"});
        result.Tags.Track = tagText(c.get(), s, {"track", "tracknumber"});
        result.Tags.Year = tagText(c.get(), s, {"date", "year"});
        result.Tags.Genre = tagText(c.get(), s, {"genre"});
        result.Comment = tagText(c.get(), s, {"comment"});
    }
    return result;
}

}  // namespace kvl
