// The folder scan's tags of MPEG audio files: the ID3v1 tag of the last 128 bytes keeps to its
// field widths and byte values, and the ID3v2 tag with the ID3v1 tag behind it read without a
// crash on any bytes.
#include "player/playlists/ScanTags.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const qint64 length = qint64(size);
    if (const std::optional<kvl::Id3v1> v1 = kvl::readId3v1(in.device, length)) {
        if (size < 128 || !in.bytes.sliced(qsizetype(size) - 128).startsWith("TAG"))
            __builtin_trap();
        for (const QString* text : {&v1->title, &v1->artist, &v1->album}) {
            if (text->size() > 30 || text->contains(QChar(0))) __builtin_trap();
        }
        if (v1->year.size() > 4 || v1->genre < 0 || v1->genre > 255) __builtin_trap();
        if (!v1->track.isEmpty() && (v1->track.toInt() < 1 || v1->track.toInt() > 255))
            __builtin_trap();
    }
    kvl::TrackFields track;
    kvl::readMpegTags(in.device, length, &track);
    return 0;
}
