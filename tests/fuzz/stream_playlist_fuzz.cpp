// The playlist a stream address may answer with (PLS or M3U): every address taken from it is one
// whole line with a scheme, and telling a playlist from sound by its first bytes never fails.
#include "platform/audio/NetStream.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzInput in(data, size);
    for (const QString& entry : kvl::audio::playlistEntries(in.bytes)) {
        if (!entry.contains(QLatin1String("://")) || entry != entry.trimmed()) __builtin_trap();
        if (entry.contains(QLatin1Char('\n')) || entry.contains(QLatin1Char('\r')))
            __builtin_trap();
    }
    kvl::audio::looksLikePlaylist(QStringLiteral("http://host/stream"), QString(), in.bytes);
    kvl::audio::looksLikePlaylist(QString::fromUtf8(in.bytes), QString::fromUtf8(in.bytes.left(64)),
                                  in.bytes);
    return 0;
}
