/*
 * Turns a playlist into one UTF-8 buffer and back. Writing hands the finished buffer to an atomic
 * file write; reading chooses a decoder by the first bytes and adds to the given playlist without
 * clearing it first.
 */
#include "player/playlists/KvlFile.h"

#include <QStringEncoder>
#include <algorithm>

#include "platform/core/TextFile.h"

namespace kvl {

QByteArray encodeKvl(const Playlist& playlist) {
    // One buffer for the whole file: each field is encoded straight into it.
    qsizetype chars = 0;
    for (const PlaylistEntry& e : playlist.entries()) {
        for (int f = 0; f < PlaylistEntry::FieldCount; ++f) chars += e.field(f).size();
    }
    QByteArray out;
    // An upper bound, as the encoder does not check for room: 3 bytes for the mark, 3 per UTF-16
    // unit, 2 per line end. A field "é" reserves 3 bytes and uses 2; the truncation at the end
    // drops the spare.
    out.resize(3 + chars * 3 + playlist.lineCount() * 2);
    char* at = out.data();
    at = std::copy_n("\xEF\xBB\xBF", 3, at);
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    for (const PlaylistEntry& e : playlist.entries()) {
        for (int f = 0; f < PlaylistEntry::FieldCount; ++f) {
            const QString& text = e.field(f);
            char* const start = at;
            at = utf8.appendToBuffer(at, text);
            // A line break inside a field would shift every later entry: it becomes a blank.
            for (char* c = start; c != at; ++c) {
                // Testing bytes is enough, since UTF-8 never uses these values inside a longer
                // sequence.
                if (*c == '\r' || *c == '\n') *c = ' ';
            }
            *at++ = '\r';
            *at++ = '\n';
        }
    }
    out.truncate(at - out.constData());
    return out;
}

bool writeKvlFile(const QString& path, const Playlist& playlist) {
    return writeFileAtomic(path, encodeKvl(playlist));
}

bool readKvlFile(const QString& path, Playlist* playlist, StringPool* pool) {
    QByteArray bytes;
    if (!readFileBytes(path, &bytes)) return false;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        playlist->appendUtf8Lines(bytes.constData() + 3, bytes.size() - 3, pool);
    } else if (!bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF") &&
               isValidUtf8(bytes)) {
        // Unmarked valid UTF-8 skips the detour through decoded text.
        playlist->appendUtf8Lines(bytes.constData(), bytes.size(), pool);
    } else {
        playlist->appendLines(splitLines(decodeText(bytes)), pool);
    }
    return true;
}

}  // namespace kvl
