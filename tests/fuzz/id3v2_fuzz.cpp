// Fuzzes ID3v2 tag loading: any bytes must load without a crash or an overlong allocation, and
// what loaded must read through every getter and write back out.
#include <QBuffer>
#include <cstddef>
#include <cstdint>

#include "player/tags/ID3v2Library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TID3v2Tag tag;
    tag.LoadFromStream(in);
    for (int i = 0; i < tag.FrameCount; ++i) {
        TLanguageID language;
        QString description;
        QByteArray picture, mime;
        int type = 0;
        uint32_t a = 0, b = 0;
        uint8_t version = 0;
        int channels = 0;
        tag.GetUnicodeText(i);
        tag.GetUnicodeContent(i, language, description);
        tag.GetUnicodeURL(i, description);
        tag.GetUnicodeCoverPictureStream(i, picture, mime, description, type);
        tag.GetRecordingTime(i);
        tag.GetPlayCount(i);
        tag.GetAlbumColors(i, a, b);
        tag.GetSEBR(i);
        tag.GetSEFC(i);
        tag.GetSampleCache(i, false, version, channels);
    }
    tag.CalculateTagCRC32();
    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    if (tag.SaveToStream(out, 16) == ID3V2LIBRARY_SUCCESS) {
        // What we write must load again into the same frames.
        out.close();
        QBuffer again(&written);
        again.open(QIODevice::ReadOnly);
        TID3v2Tag reloaded;
        if (reloaded.LoadFromStream(again) != ID3V2LIBRARY_SUCCESS) __builtin_trap();
        int valid = 0;
        for (const auto& f : tag.Frames) valid += TID3v2Tag::ValidFrameID(f->ID) ? 1 : 0;
        if (reloaded.FrameCount != valid) __builtin_trap();
    }
    return 0;
}
