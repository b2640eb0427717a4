// Saves whatever tag the bytes hold into a file with audio behind it: a failed save writes nothing,
// a save never makes the file shorter, and the audio survives whatever the frames, padding,
// footer, plain sizes or size field of the old tag.
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "player/tags/ID3v2Library.h"

namespace {

// Audio that no reading takes for a frame identifier or for padding.
const QByteArray& audio() {
    static const QByteArray bytes = QByteArray::fromHex("fffb9064") + QByteArray(60, '\xAA');
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("song.mp3"));
    const QByteArray head(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray original = head + audio();
    if (!writeFile(path, original)) return 0;

    TID3v2Tag tag;
    if (tag.LoadFromFile(path) != ID3V2LIBRARY_SUCCESS) return 0;
    tag.SetUnicodeText("TIT2", QStringLiteral("New title"));
    if (tag.SaveToFile(path) != ID3V2LIBRARY_SUCCESS) {
        if (readFile(path) != original) __builtin_trap();  // a failed save writes nothing
        return 0;
    }
    const QByteArray saved = readFile(path);
    if (saved.size() < original.size()) __builtin_trap();
    // The size field, with room for a footer, ends inside the fuzzer's bytes: the audio stays.
    if (head.size() >= 10) {
        uint32_t body = 0;
        UnSyncSafe(reinterpret_cast<const uint8_t*>(head.constData()) + 6, 4, body);
        const qint64 declared = qint64(body) + 10;
        if (declared + 10 <= head.size() && !saved.endsWith(audio())) __builtin_trap();
        // A size field past the end of the file claims no audio: its bytes stay whole behind the
        // new tag, unless what was read of the tag reaches the end of the file and so holds them.
        if (declared > original.size() && tag.LoadedExtent() < original.size() &&
            !saved.endsWith(audio()))
            __builtin_trap();
    }
    return 0;
}
