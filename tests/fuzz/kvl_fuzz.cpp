// The player's own playlist files: the entry reader and the path reader must agree on every entry,
// and an entry read, written and read again must come back as it was written.
#include "player/core/KvlFile.h"
#include "tests/fuzz/FuzzFile.h"

namespace {

QByteArray readAndWrite(const QString& path, kvl::Playlist* playlist) {
    if (!kvl::readKvlFile(path, playlist)) __builtin_trap();
    return kvl::encodeKvl(*playlist);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzzFile(data, size, "list.kvl");
    kvl::Playlist first;
    const QByteArray written = readAndWrite(path, &first);

    bool ok = false;
    const QStringList paths = kvl::readKvlPaths(path, &ok);
    if (!ok) __builtin_trap();
    // A trailing incomplete block counts for the path reader when it reaches its Path line.
    if (paths.size() < first.count() || paths.size() > first.count() + 1) __builtin_trap();
    for (int row = 0; row < first.count(); ++row) {
        if (paths[row] != first.at(row).path()) __builtin_trap();
    }

    const QByteArray bytes = written;
    kvl::Playlist second;
    if (readAndWrite(fuzzFile(reinterpret_cast<const uint8_t*>(bytes.constData()),
                              size_t(bytes.size()), "list.kvl"),
                     &second) != written) {
        __builtin_trap();
    }
    if (second.count() != first.count()) __builtin_trap();
    return 0;
}
