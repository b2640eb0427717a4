#include "platform/audio/Decoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/audio/AudioEngine.h"
#include "platform/loader/FfmpegFileInput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace kvl::audio {
namespace {

// The containers a stream read through a reader may hold, as FFmpeg's demuxer names: those of the
// formats the engine plays (MP3 and MPEG audio, AAC, Ogg with Vorbis, Opus, FLAC or Speex, FLAC,
// WAV, AIFF, M4A, AC3, APE, Musepack, TTA, WMA, WavPack, DSD). None of them opens further input.
constexpr const char* kStreamContainers =
    "mp3,aac,ogg,flac,wav,aiff,m4a,ac3,ape,mpc,mpc8,tta,asf,wv,dsf,iff";

// Decodes one audio stream of a file or a network stream with FFmpeg into interleaved floats at the
// stream's own rate, so that frame counts stay exact.
class FfmpegDecoder final : public Decoder {
public:
    ~FfmpegDecoder() override {
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        swr_free(&swr_);
        avcodec_free_context(&codec_);
        avformat_close_input(&format_);
        if (io_) {
            av_freep(&io_->buffer);
            avio_context_free(&io_);
        }
    }

    int open(const QString& source) {
        // A file only: an address plays as a network stream (NetStream.h), never from here.
        if (source.contains(QStringLiteral("://"))) return ERROR_FILEOPEN;
        // A local file is read through a descriptor of our own: only a regular file, and
        // nothing it names (a manifest's segments, another file) is opened.
        file_ = std::make_unique<FfmpegFileInput>(source);
        if (!file_->isOpen()) return ERROR_FILEOPEN;
        format_ = file_->openFormat();
        if (!format_) return ERROR_FILEFORM;
        return openStreams();
    }

    // A stream read forward only through reader: the demuxer reads it through an I/O context of
    // our own that cannot seek.
    int openStream(StreamReader reader) {
        reader_ = std::move(reader);
        constexpr int kIoBufferSize = 4096;
        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
        if (!buffer) return ERROR_MEM;
        io_ = avio_alloc_context(buffer, kIoBufferSize, 0, this, &FfmpegDecoder::readStream,
                                 nullptr, nullptr);
        if (!io_) {
            av_free(buffer);
            return ERROR_MEM;
        }
        io_->seekable = 0;
        format_ = avformat_alloc_context();
        if (!format_) return ERROR_MEM;
        format_->pb = io_;
        format_->flags |= AVFMT_FLAG_CUSTOM_IO;
        // The stream is all there is: a demuxer may open nothing further (a manifest's segments
        // would come through FFmpeg's own http, past the deadline, the cancel and the checks of
        // the stream's own connection), and only the containers of sound are taken.
        format_->io_open = &FfmpegDecoder::refuseFurtherInput;
        live_ = true;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "format_whitelist", kStreamContainers, 0);
        // A station sends at playing speed: look at a few frames for timestamps, not at 50.
        av_dict_set(&options, "max_ts_probe", "5", 0);
        const int opened = avformat_open_input(&format_, "", nullptr, &options);
        av_dict_free(&options);
        if (opened < 0) return ERROR_FILEFORM;  // format_ is freed and cleared by FFmpeg
        return openStreams();
    }

    int openStreams() {
        if (avformat_find_stream_info(format_, nullptr) < 0) return ERROR_FILEFORM;
        streamIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (streamIndex_ < 0) return ERROR_FILEFORM;
        AVStream* stream = format_->streams[streamIndex_];
        const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!decoder) return ERROR_CODEC;
        codec_ = avcodec_alloc_context3(decoder);
        if (!codec_ || avcodec_parameters_to_context(codec_, stream->codecpar) < 0)
            return ERROR_MEM;
        codec_->pkt_timebase = stream->time_base;
        if (avcodec_open2(codec_, decoder, nullptr) < 0) return ERROR_CODEC;
        if (codec_->sample_rate <= 0 || codec_->ch_layout.nb_channels <= 0) return ERROR_FILEFORM;
        rate_ = codec_->sample_rate;
        channels_ = codec_->ch_layout.nb_channels;
        codecName_ = QString::fromLatin1(decoder->name);
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        if (!frame_ || !packet_) return ERROR_MEM;
        timeBase_ = stream->time_base;
        startTime_ = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
            length_ = av_rescale_q(stream->duration, timeBase_, AVRational{1, rate_});
        } else if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0) {
            length_ =
                av_rescale_q(format_->duration, AVRational{1, AV_TIME_BASE}, AVRational{1, rate_});
        }
        readTags();
        // A file is only taken when its first samples decode: a file of random bytes that a
        // demuxer guessed at is refused here, not in the middle of playback.
        if (!fill()) return ERROR_FILEFORM;
        return OK;
    }

    int read(float* out, int frames) override {
        int done = 0;
        while (done < frames) {
            if (pendingOffset_ >= pending_.size() && !fill()) break;
            const size_t available =
                (pending_.size() - pendingOffset_) / static_cast<size_t>(channels_);
            const size_t take = std::min<size_t>(available, static_cast<size_t>(frames - done));
            std::memcpy(out + static_cast<size_t>(done) * channels_,
                        pending_.data() + pendingOffset_, take * channels_ * sizeof(float));
            pendingOffset_ += take * channels_;
            done += static_cast<int>(take);
        }
        return done;
    }

    bool seek(qint64 target) override {
        if (target < 0) return false;
        if (length_ >= 0 && target > length_) return false;
        const int64_t ts = startTime_ + av_rescale_q(target, AVRational{1, rate_}, timeBase_);
        if (av_seek_frame(format_, streamIndex_, ts, AVSEEK_FLAG_BACKWARD) < 0) {
            // Some formats cannot seek back to 0 by time; they can by byte.
            if (target != 0 || av_seek_frame(format_, -1, 0, AVSEEK_FLAG_BYTE) < 0) return false;
        }
        avcodec_flush_buffers(codec_);
        swr_free(&swr_);
        pending_.clear();
        pendingOffset_ = 0;
        ended_ = false;
        draining_ = false;
        discardUntil_ = target;
        nextFrame_ = -1;
        return true;
    }

    qint64 lengthFrames() const override { return length_; }
    int rate() const override { return rate_; }
    int channels() const override { return channels_; }
    QString codec() const override { return codecName_; }
    QStringList tags() const override {
        if (!live_) return tags_;
        // A stream's tags change as it plays (a chained Ogg stream, for one): read them now.
        QStringList now;
        appendTags(format_->metadata, &now);
        appendTags(format_->streams[streamIndex_]->metadata, &now);
        return now;
    }
    QString formatName() const override {
        return format_ && format_->iformat ? QString::fromLatin1(format_->iformat->name)
                                           : QString();
    }
    qint64 bitRate() const override {
        const qint64 rate = format_->streams[streamIndex_]->codecpar->bit_rate;
        return rate > 0 ? rate : std::max<qint64>(format_->bit_rate, 0);
    }

private:
    static int refuseFurtherInput(AVFormatContext*, AVIOContext**, const char*, int,
                                  AVDictionary**) {
        return AVERROR(EPERM);
    }

    static int readStream(void* self, uint8_t* buffer, int size) {
        return static_cast<FfmpegDecoder*>(self)->reader_(buffer, size);
    }

    static void appendTags(const AVDictionary* dictionary, QStringList* out) {
        const AVDictionaryEntry* e = nullptr;
        while ((e = av_dict_get(dictionary, "", e, AV_DICT_IGNORE_SUFFIX))) {
            out->append(QString::fromUtf8(e->key) + QLatin1Char('=') + QString::fromUtf8(e->value));
        }
    }

    void readTags() { appendTags(format_->metadata, &tags_); }

    // Decodes until at least one frame of samples is pending. False at the end or on error.
    bool fill() {
        pending_.clear();
        pendingOffset_ = 0;
        while (pending_.empty()) {
            const int r = avcodec_receive_frame(codec_, frame_);
            if (r == 0) {
                takeFrame();
                av_frame_unref(frame_);
                continue;
            }
            if (r == AVERROR_EOF) {
                ended_ = true;
                return false;
            }
            if (r != AVERROR(EAGAIN)) return false;
            if (draining_) return false;
            const int got = av_read_frame(format_, packet_);
            if (got < 0) {
                draining_ = true;
                avcodec_send_packet(codec_, nullptr);
                continue;
            }
            if (packet_->stream_index == streamIndex_) {
                const int sent = avcodec_send_packet(codec_, packet_);
                if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
                    av_packet_unref(packet_);
                    return false;
                }
            }
            av_packet_unref(packet_);
        }
        return true;
    }

    void takeFrame() {
        if (frame_->nb_samples <= 0) return;
        if (!swr_) {
            AVChannelLayout outLayout;
            av_channel_layout_default(&outLayout, frame_->ch_layout.nb_channels);
            if (swr_alloc_set_opts2(&swr_, &outLayout, AV_SAMPLE_FMT_FLT, frame_->sample_rate,
                                    &frame_->ch_layout, static_cast<AVSampleFormat>(frame_->format),
                                    frame_->sample_rate, 0, nullptr) < 0 ||
                swr_init(swr_) < 0) {
                swr_free(&swr_);
                return;
            }
        }
        if (frame_->ch_layout.nb_channels != channels_) return;  // a stream that changes layout
        std::vector<float> block(static_cast<size_t>(frame_->nb_samples) * channels_);
        auto* outPtr = reinterpret_cast<uint8_t*>(block.data());
        const int converted =
            swr_convert(swr_, &outPtr, frame_->nb_samples,
                        const_cast<const uint8_t**>(frame_->extended_data), frame_->nb_samples);
        if (converted <= 0) return;
        block.resize(static_cast<size_t>(converted) * channels_);
        qint64 first = nextFrame_;
        if (first < 0) {
            const int64_t pts = frame_->best_effort_timestamp;
            first = pts == AV_NOPTS_VALUE
                        ? std::max<qint64>(discardUntil_, 0)
                        : av_rescale_q(pts - startTime_, timeBase_, AVRational{1, rate_});
        }
        nextFrame_ = first + converted;
        size_t skip = 0;
        if (discardUntil_ > first) {
            skip = static_cast<size_t>(std::min<qint64>(discardUntil_ - first, converted));
        }
        if (nextFrame_ >= discardUntil_) discardUntil_ = -1;
        pending_.insert(pending_.end(),
                        block.begin() + static_cast<std::ptrdiff_t>(skip * channels_), block.end());
    }

    std::unique_ptr<FfmpegFileInput> file_;  // a local file's input; outlives format_
    AVFormatContext* format_ = nullptr;
    AVIOContext* io_ = nullptr;  // ours, for a stream read through reader_
    StreamReader reader_;
    bool live_ = false;
    AVCodecContext* codec_ = nullptr;
    SwrContext* swr_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVRational timeBase_{1, 1};
    int64_t startTime_ = 0;
    int streamIndex_ = -1;
    int rate_ = 0;
    int channels_ = 0;
    qint64 length_ = -1;
    qint64 nextFrame_ = 0;
    qint64 discardUntil_ = -1;
    bool ended_ = false;
    bool draining_ = false;
    QString codecName_;
    QStringList tags_;
    std::vector<float> pending_;
    size_t pendingOffset_ = 0;
};

}  // namespace

std::unique_ptr<Decoder> openFfmpegStreamDecoder(StreamReader reader, int* error) {
    av_log_set_level(AV_LOG_QUIET);
    auto decoder = std::make_unique<FfmpegDecoder>();
    const int code = decoder->openStream(std::move(reader));
    if (error) *error = code;
    if (code != OK) return nullptr;
    return decoder;
}

namespace {
DecoderWrapper& decoderWrapper() {
    static DecoderWrapper wrap;
    return wrap;
}
}  // namespace

void setDecoderWrapperForTests(DecoderWrapper wrap) {
    decoderWrapper() = std::move(wrap);
}

std::unique_ptr<Decoder> wrapDecoderForTests(std::unique_ptr<Decoder> decoder) {
    return decoderWrapper() ? decoderWrapper()(std::move(decoder)) : std::move(decoder);
}

std::unique_ptr<Decoder> openFfmpegDecoder(const QString& path, int* error) {
    av_log_set_level(AV_LOG_QUIET);
    auto decoder = std::make_unique<FfmpegDecoder>();
    const int code = decoder->open(path);
    if (error) *error = code;
    if (code != OK) return nullptr;
    return decoder;
}

}  // namespace kvl::audio
