// The FLAC reader on any file: comments and stream information read without a crash, and the
// figures are ones a playlist can show.
#include "player/tags/Flac.h"
#include "tests/fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzzFile(data, size, "fuzz.flac");
    kvl::Flac flac;
    flac.ReadTags(path);
    flac.ReadStreamInfo(path);
    if (flac.SampleRate < 0 || flac.Channels < 0 || flac.BitsPerSample < 0 || flac.Length < 0)
        __builtin_trap();
    return 0;
}
