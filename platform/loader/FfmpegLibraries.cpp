// FFmpeg's functions the player calls, forwarded to the libraries opened at the first call (see
// LateLibrary.h).
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "platform/loader/LateLibraries.h"
#include "platform/loader/LateLibrary.h"

namespace {

// Builds a library's file name from the major version in the headers compiled against, because
// FFmpeg keeps struct layouts stable only within a major version and the player reads and sets
// fields such as AVFormatContext::pb directly. #lib quotes the argument as written; major is
// itself a macro and goes through AV_STRINGIFY, which expands it before quoting. If
// LIBAVCODEC_VERSION_MAJOR were 7, the avcodec entry would be "lib" "avcodec" ".so." "7", joined
// by the compiler to libavcodec.so.7; a plain #major would end the name in
// LIBAVCODEC_VERSION_MAJOR instead.
#define KVL_SONAME(lib, major) "lib" #lib ".so." AV_STRINGIFY(major)

// The closing nullptr marks the end, as openAll is passed no count; a new name goes before it.
// FFmpeg's libraries are numbered separately, so an entry must use the version macro of its own
// library. It also has to match the openLibrary call in that library's function below, or
// ffmpegLoaded would check another file than the forwarded calls use.
constexpr const char* kFfmpegFiles[] = {
    KVL_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR), KVL_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR),
    KVL_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR),
    KVL_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR), nullptr};

// The static is initialised on the first call, with other threads waiting until that is done, and
// keeps what openLibrary returned for the rest of the run; there is no second try. The KVL_FORWARD
// lines give this function's bare name as their first argument, so the two must be renamed
// together.
void* avformat() {
    static void* const library =
        kvl::late::openLibrary(KVL_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR));
    return library;
}
// libavformat depends on libavcodec itself, and the dynamic loader keeps one copy per soname. With
// matching major versions, the packets av_read_frame fills and the decoder calls made through this
// handle therefore belong to the same libavcodec.
void* avcodec() {
    static void* const library =
        kvl::late::openLibrary(KVL_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR));
    return library;
}
// Objects made through this handle cross into the other libraries: a dictionary filled by
// av_dict_set goes to avformat_open_input, and a buffer from av_malloc goes to avio_alloc_context
// and may later be freed by libavformat. Both sides must therefore work with the same libavutil.
// The level given to av_log_set_level is also a global of that one copy, so it governs what the
// other libraries log.
void* avutil() {
    static void* const library =
        kvl::late::openLibrary(KVL_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR));
    return library;
}
// Serves the swr_ functions only, so its static is initialised when sound is first converted,
// whatever the other three have done by then.
void* swresample() {
    static void* const library =
        kvl::late::openLibrary(KVL_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR));
    return library;
}

}  // namespace

// Asks for the four libraries together because playing a file passes through them in turn:
// av_read_frame fills a packet, avcodec_send_packet and avcodec_receive_frame turn it into an
// AVFrame from av_frame_alloc, and swr_convert changes the samples' format. One answer for the set
// spares callers from checking between these steps.
bool kvl::late::ffmpegLoaded(QString* message) {
    return openAll(kFfmpegFiles, message);
}

// libavutil
KVL_FORWARD(avutil, void, av_channel_layout_default, (AVChannelLayout * layout, int channels),
            (layout, channels))
KVL_FORWARD(avutil, void, av_dict_free, (AVDictionary * *m), (m))
KVL_FORWARD(avutil, AVDictionaryEntry*, av_dict_get,
            (const AVDictionary* m, const char* key, const AVDictionaryEntry* prev, int flags),
            (m, key, prev, flags))
KVL_FORWARD(avutil, int, av_dict_set,
            (AVDictionary * *pm, const char* key, const char* value, int flags),
            (pm, key, value, flags))
KVL_FORWARD(avutil, AVFrame*, av_frame_alloc, (void), ())
KVL_FORWARD(avutil, void, av_frame_free, (AVFrame * *frame), (frame))
KVL_FORWARD(avutil, void, av_frame_unref, (AVFrame * frame), (frame))
KVL_FORWARD(avutil, void, av_free, (void* ptr), (ptr))
KVL_FORWARD(avutil, void, av_freep, (void* ptr), (ptr))
KVL_FORWARD(avutil, void, av_log_set_level, (int level), (level))
KVL_FORWARD(avutil, void*, av_malloc, (size_t size), (size))
KVL_FORWARD(avutil, int, av_opt_get, (void* obj, const char* name, int flags, uint8_t** out),
            (obj, name, flags, out))
KVL_FORWARD(avutil, int64_t, av_rescale_q, (int64_t a, AVRational bq, AVRational cq), (a, bq, cq))

// libavcodec
KVL_FORWARD(avcodec, AVPacket*, av_packet_alloc, (void), ())
KVL_FORWARD(avcodec, void, av_packet_free, (AVPacket * *packet), (packet))
KVL_FORWARD(avcodec, void, av_packet_unref, (AVPacket * packet), (packet))
KVL_FORWARD(avcodec, AVCodecContext*, avcodec_alloc_context3, (const AVCodec* codec), (codec))
KVL_FORWARD(avcodec, const AVCodec*, avcodec_find_decoder, (enum AVCodecID id), (id))
KVL_FORWARD(avcodec, void, avcodec_flush_buffers, (AVCodecContext * context), (context))
KVL_FORWARD(avcodec, void, avcodec_free_context, (AVCodecContext * *context), (context))
KVL_FORWARD(avcodec, int, avcodec_open2,
            (AVCodecContext * context, const AVCodec* codec, AVDictionary** options),
            (context, codec, options))
KVL_FORWARD(avcodec, int, avcodec_parameters_to_context,
            (AVCodecContext * codec, const AVCodecParameters* parameters), (codec, parameters))
KVL_FORWARD(avcodec, int, avcodec_receive_frame, (AVCodecContext * context, AVFrame* frame),
            (context, frame))
KVL_FORWARD(avcodec, int, avcodec_send_packet, (AVCodecContext * context, const AVPacket* packet),
            (context, packet))

// libavformat
KVL_FORWARD(avformat, int, av_find_best_stream,
            (AVFormatContext * ic, enum AVMediaType type, int wanted, int related,
             const AVCodec** decoder, int flags),
            (ic, type, wanted, related, decoder, flags))
KVL_FORWARD(avformat, const AVInputFormat*, av_find_input_format, (const char* name), (name))
KVL_FORWARD(avformat, int, av_probe_input_buffer2,
            (AVIOContext * pb, const AVInputFormat** format, const char* url, void* logContext,
             unsigned int offset, unsigned int maxProbeSize),
            (pb, format, url, logContext, offset, maxProbeSize))
KVL_FORWARD(avformat, int, av_read_frame, (AVFormatContext * s, AVPacket* packet), (s, packet))
KVL_FORWARD(avformat, int, av_seek_frame,
            (AVFormatContext * s, int stream, int64_t timestamp, int flags),
            (s, stream, timestamp, flags))
KVL_FORWARD(avformat, AVFormatContext*, avformat_alloc_context, (void), ())
KVL_FORWARD(avformat, void, avformat_close_input, (AVFormatContext * *s), (s))
KVL_FORWARD(avformat, int, avformat_find_stream_info,
            (AVFormatContext * ic, AVDictionary** options), (ic, options))
KVL_FORWARD(avformat, int, avformat_open_input,
            (AVFormatContext * *ps, const char* url, const AVInputFormat* format,
             AVDictionary** options),
            (ps, url, format, options))
KVL_FORWARD(avformat, AVIOContext*, avio_alloc_context,
            (unsigned char* buffer, int size, int writeFlag, void* opaque,
             int (*readPacket)(void*, uint8_t*, int), int (*writePacket)(void*, uint8_t*, int),
             int64_t (*seek)(void*, int64_t, int)),
            (buffer, size, writeFlag, opaque, readPacket, writePacket, seek))
KVL_FORWARD(avformat, void, avio_context_free, (AVIOContext * *s), (s))
KVL_FORWARD(avformat, int, avformat_network_init, (void), ())
KVL_FORWARD(avformat, int, avio_open2,
            (AVIOContext * *s, const char* url, int flags, const AVIOInterruptCB* interrupt,
             AVDictionary** options),
            (s, url, flags, interrupt, options))
KVL_FORWARD(avformat, int, avio_closep, (AVIOContext * *s), (s))
KVL_FORWARD(avformat, int, avio_read_partial, (AVIOContext * s, unsigned char* buf, int size),
            (s, buf, size))
KVL_FORWARD(avformat, int64_t, avio_size, (AVIOContext * s), (s))
KVL_FORWARD(avformat, void, avio_write, (AVIOContext * s, const unsigned char* buf, int size),
            (s, buf, size))
KVL_FORWARD(avformat, void, avio_flush, (AVIOContext * s), (s))

// libswresample
KVL_FORWARD(swresample, int, swr_alloc_set_opts2,
            (struct SwrContext * *ps, AVChannelLayout* outLayout, enum AVSampleFormat outFormat,
             int outRate, AVChannelLayout* inLayout, enum AVSampleFormat inFormat, int inRate,
             int logOffset, void* logContext),
            (ps, outLayout, outFormat, outRate, inLayout, inFormat, inRate, logOffset, logContext))
KVL_FORWARD(swresample, int, swr_convert,
            (struct SwrContext * s, uint8_t** out, int outCount, const uint8_t** in, int inCount),
            (s, out, outCount, in, inCount))
KVL_FORWARD(swresample, void, swr_free, (struct SwrContext * *s), (s))
KVL_FORWARD(swresample, int, swr_get_out_samples, (struct SwrContext * s, int inSamples),
            (s, inSamples))
KVL_FORWARD(swresample, int, swr_init, (struct SwrContext * s), (s))
