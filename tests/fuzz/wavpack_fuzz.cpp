// The WavPack reader on any file: tag items and stream properties read without a crash, and the
// figures are ones a playlist can show.
#include "player/tags/Wavpack.h"
#include "tests/fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzzFile(data, size, "fuzz.wv");
    kvl::Wavpack wavpack;
    wavpack.ReadTags(path);
    for (const QString* item :
         {&wavpack.Tags.Title, &wavpack.Tags.Artist, &wavpack.Tags.Album, &wavpack.Tags.Year,
          &wavpack.Tags.Track, &wavpack.Tags.Genre, &wavpack.Tags.Comment}) {
        if (item->contains(QChar(0))) __builtin_trap();  // an item gives its first value only
    }
    wavpack.ReadStreamInfo(path);
    if (wavpack.SampleRate < 0 || wavpack.Channels < 0 || wavpack.Bitrate < 0 || wavpack.Length < 0)
        __builtin_trap();
    return 0;
}
