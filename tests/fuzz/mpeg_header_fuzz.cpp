// MPEG audio frame headers, stacked ID3v2 tag sizes and the length of a stream found among any
// bytes: no read outside the input, and what comes back is a length a playlist can show.
#include <cmath>

#include "player/playlists/MpegAudioInfo.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (size_t at = 0; at + 4 <= size && at < 4096; ++at) {
        const auto h = kvl::parseMpegFrameHeader(data + at);
        if (h && (h->frameBytes < 4 || h->sampleRate <= 0 || h->bitrateKbps <= 0 ||
                  h->samplesPerFrame <= 0))
            __builtin_trap();
    }
    FuzzInput in(data, size);
    if (kvl::id3v2TagsSize(in.bytes) < 0) __builtin_trap();
    const auto info = kvl::readMpegAudioInfo(in.device, qint64(size));
    if (info && (!std::isfinite(info->seconds) || info->seconds < 0 || info->audioStart < 0 ||
                 info->audioStart >= qint64(size)))
        __builtin_trap();
    return 0;
}
