// Monkey's Audio descriptor and header, APE and ID3v1 tags.
#include "player/tags/Ape.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    kvl::Ape ape;
    const kvl::ApeInfo info = ape.readFrom(in.device);
    if (info.SampleRate < 0 || info.LengthMs < 0 || info.Bitrate < 0) __builtin_trap();
    (void)ape.title();
    (void)ape.genre();
    kvl::readApeTag(in.device);
    return 0;
}
