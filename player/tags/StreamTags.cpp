/*
 * Reads an audio file's length, size and tag texts by letting FFmpeg open the container.
 * readStreamTags holds the input for one call and lends it to readOpened, which tries the demuxer
 * the extension suggests, falls back to probing, picks the first audio stream and then fills the
 * result. A failure on the way returns a default result with Opened false, so callers test that
 * flag before they use the rest. The demuxer context is closed before the file is handed on to the
 * caller.
 */
#include "player/tags/StreamTags.h"

#include <QThreadPool>
#include <algorithm>
#include <array>
#include <memory>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include "platform/loader/FfmpegFileInput.h"

namespace kvl {

namespace {

// The demuxer an extension names, so that the common formats skip probing.
struct DemuxerHint {
    const char* extension;
    const char* demuxer;
};
// Extensions are matched exactly, so they must arrive in lower case and without the dot. One that
// is missing here, such as "aac", goes straight to probing.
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

struct FormatCloser {
    // avformat_close_input nulls the pointer it is given; here that is the local copy, which is
    // enough because unique_ptr forgets its own.
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
using FormatContext = std::unique_ptr<AVFormatContext, FormatCloser>;

int firstAudioStream(const AVFormatContext* c) {
    for (unsigned i = 0; i < c->nb_streams; ++i) {
        if (c->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) return static_cast<int>(i);
    }
    return -1;
}

double streamSeconds(const AVFormatContext* c, const AVStream* s) {
    // The stream's duration counts in its own time base: 441000 ticks of 1/44100 s give 10 s. The
    // container's counts in AV_TIME_BASE units, so 10000000 gives 10 s too. Unset and non-positive
    // values fall through to the next source.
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
    // All keys are tried in the container before the stream is looked at, so a container "author"
    // wins over a stream "artist". Flags of 0 make av_dict_get match whole keys without regard to
    // case.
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

StreamTags readOpened(FfmpegFileInput& input, const QString& extension, bool withTags) {
    StreamTags result;
    if (!input.isOpen()) return result;
    FormatContext c;
    if (const AVInputFormat* hint = hintedDemuxer(extension)) c.reset(input.openFormat(hint));
    if (!c) c.reset(input.openFormat());
    if (!c) return result;
    int audio = firstAudioStream(c.get());
    // A missing length also leads here, not just a missing audio stream. The index is looked up
    // again afterwards because reading packets can add streams. A length that is still unknown
    // stays 0 with Opened true.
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

}  // namespace

StreamTags readStreamTags(const QString& path, const QString& extension, bool withTags,
                          RegularFile* file) {
    // The log level is global to the process, and preloadStreamReader may run before or after
    // this, so both set it.
    av_log_set_level(AV_LOG_QUIET);
    FfmpegFileInput input(path);
    const StreamTags result = readOpened(input, extension, withTags);
    // readOpened has returned and closed its context by now, so no demuxer still reads from the
    // file being taken.
    if (file) *file = input.takeFile();
    return result;
}

void preloadStreamReader() {
    QThreadPool::globalInstance()->start([] {
        av_log_set_level(AV_LOG_QUIET);
        (void)av_find_input_format("mp3");
    });
}

}  // namespace kvl
