// Ogg pages (checksums are not tested in fuzz builds, so mutations reach the packets) and the
// Vorbis comment structure on its own.
#include "player/tags/Ogg.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    kvl::Ogg ogg;
    ogg.readFrom(in.device);
    if (ogg.Bitrate < 0 || ogg.Length < 0) __builtin_trap();
    if (const auto comments = kvl::parseVorbisComment(in.bytes)) {
        kvl::Ogg direct;
        direct.applyComments(*comments);
    }
    return 0;
}
