/*
 * Feeds libavformat from a descriptor that is already open. openFormat has rewound make a fresh
 * I/O context at offset 0, probes it unless a demuxer was given, checks the demuxer, then opens a
 * format context whose reads and seeks come back through the static read and seek, with this
 * object as their opaque pointer. The I/O context in io_ stays owned by the object: the next
 * rewound or the destructor frees it, so the format context using it must be closed first.
 */
#include "platform/loader/FfmpegFileInput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <array>
#include <cerrno>
#include <cstring>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace kvl {

namespace {

// Demuxers whose input names further files or addresses and opens them.
constexpr std::array<const char*, 8> kRefusedDemuxers = {
    "dash", "hls", "concat", "imf", "sdp", "rtsp", "rtp", "webm_dash_manifest",
};

// Every further open a demuxer asks for: a local file opens nothing but itself.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

}  // namespace

FfmpegFileInput::FfmpegFileInput(const QString& path) : path_(path), file_(path) {}

FfmpegFileInput::~FfmpegFileInput() {
    // avio_context_free leaves the buffer alone, so that goes first, and through io_->buffer
    // because libavformat may have replaced the one rewound allocated.
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

bool FfmpegFileInput::refusedDemuxer(const AVInputFormat* demuxer) {
    if (!demuxer) return true;
    if (demuxer->flags & AVFMT_NOFILE) return true;
    for (const char* name : kRefusedDemuxers) {
        if (std::strcmp(demuxer->name, name) == 0) return true;
    }
    return false;
}

AVIOContext* FfmpegFileInput::rewound() {
    if (!file_) return nullptr;
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    if (::lseek(file_.descriptor(), 0, SEEK_SET) != 0) return nullptr;
    constexpr int kBufferSize = 32 * 1024;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    if (!buffer) return nullptr;
    io_ = avio_alloc_context(buffer, kBufferSize, 0, this, &FfmpegFileInput::read, nullptr,
                             &FfmpegFileInput::seek);
    if (!io_) av_free(buffer);
    return io_;
}

AVFormatContext* FfmpegFileInput::openFormat(const AVInputFormat* demuxer, AVDictionary** options) {
    AVIOContext* io = rewound();
    if (!io) return nullptr;
    const QByteArray name = path_.toUtf8();  // for the extension probing looks at, never opened
    // Probing rewinds io itself, so the demuxer reads the probed bytes again.
    if (!demuxer && av_probe_input_buffer2(io, &demuxer, name.constData(), nullptr, 0, 0) < 0)
        return nullptr;
    if (refusedDemuxer(demuxer)) return nullptr;
    AVFormatContext* context = avformat_alloc_context();
    if (!context) return nullptr;
    context->pb = io;
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    context->io_open = &refuseNestedOpen;
    AVDictionary* own = nullptr;
    AVDictionary** settings = options ? options : &own;
    av_dict_set(settings, "protocol_whitelist", "file", 0);
    // Puts the options it did not use in place of *settings; the caller frees its own dictionary,
    // and own is freed here.
    const int opened = avformat_open_input(&context, name.constData(), demuxer, settings);
    av_dict_free(&own);
    return opened < 0 ? nullptr : context;  // a failed open frees the context
}

int FfmpegFileInput::read(void* self, uint8_t* buffer, int size) {
    const int fd = static_cast<FfmpegFileInput*>(self)->file_.descriptor();
    for (;;) {
        const ssize_t n = ::read(fd, buffer, static_cast<size_t>(size));
        if (n > 0) return static_cast<int>(n);
        if (n < 0 && errno == EINTR) continue;
        // FFmpeg takes AVERROR_EOF, not 0, as the end of the input.
        return n == 0 ? AVERROR_EOF : AVERROR(errno);
    }
}

int64_t FfmpegFileInput::seek(void* self, int64_t offset, int whence) {
    const int fd = static_cast<FfmpegFileInput*>(self)->file_.descriptor();
    // A question about the size, answered without moving the file offset.
    if (whence & AVSEEK_SIZE) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : AVERROR(errno);
    }
    // lseek knows nothing of FFmpeg's extra flag: SEEK_SET | AVSEEK_FORCE goes in as plain
    // SEEK_SET.
    const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
}

}  // namespace kvl
