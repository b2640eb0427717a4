#include "player/playlists/MediaLength.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace kvl {

qint64 audioFileLengthSeconds(const QString& path) {
    if (path.isEmpty()) return -1;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.toUtf8().constData(), nullptr, nullptr) < 0) return -1;
    qint64 seconds = -1;
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        const int audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (audio >= 0) {
            const AVStream* stream = format->streams[audio];
            if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
                seconds = av_rescale_rnd(stream->duration, stream->time_base.num,
                                         stream->time_base.den, AV_ROUND_DOWN);
            } else if (format->duration != AV_NOPTS_VALUE && format->duration > 0) {
                seconds = format->duration / AV_TIME_BASE;
            }
        }
    }
    avformat_close_input(&format);
    return seconds;
}

}  // namespace kvl
