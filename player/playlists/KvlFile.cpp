#include "player/playlists/KvlFile.h"

#include "platform/core/TextFile.h"

namespace kvl {

QByteArray encodeKvl(const Playlist& playlist) {
    QByteArray out("\xEF\xBB\xBF");
    out.reserve(playlist.lineCount() * 24);
    for (const PlaylistEntry& e : playlist.entries()) {
        for (int f = 0; f < PlaylistEntry::FieldCount; ++f) {
            const QString& text = e.field(f);
            if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
                QString clean = text;
                clean.replace(QLatin1Char('\r'), QLatin1Char(' '));
                clean.replace(QLatin1Char('\n'), QLatin1Char(' '));
                out.append(clean.toUtf8());
            } else {
                out.append(text.toUtf8());
            }
            out.append("\r\n");
        }
    }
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
        playlist->appendUtf8Lines(bytes.constData(), bytes.size(), pool);
    } else {
        playlist->appendLines(splitLines(decodeText(bytes)), pool);
    }
    return true;
}

}  // namespace kvl
