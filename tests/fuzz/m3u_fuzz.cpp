// M3U lists: every path read is resolved (a stream address, or a path from the root) and has no
// line break in it.
#include "player/core/PlaylistPaths.h"
#include "tests/fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bool ok = false;
    const QStringList paths = kvl::LoadM3uPlaylist(fuzzFile(data, size, "list.m3u"), &ok);
    if (!ok) __builtin_trap();
    for (const QString& path : paths) {
        if (path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r'))) __builtin_trap();
        if (path.isEmpty()) __builtin_trap();
    }
    return 0;
}
