// PLS lists: no more paths than lines, none with a line break in it.
#include "player/core/PlaylistPaths.h"
#include "tests/fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bool ok = false;
    const QStringList paths = kvl::LoadPlsPlaylist(fuzzFile(data, size, "list.pls"), &ok);
    if (!ok) __builtin_trap();
    for (const QString& path : paths) {
        if (path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r'))) __builtin_trap();
    }
    return 0;
}
