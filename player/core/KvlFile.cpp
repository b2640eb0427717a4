#include "player/core/KvlFile.h"

#include <algorithm>
#include <cstring>

#include "platform/core/TextFile.h"
#include "player/core/PlaylistPaths.h"
#include "player/core/Utf8Lines.h"

namespace kvl {

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";

enum class KvlText { Utf8, Decoded };

// How a file's bytes are read: line by line as they stand (after a UTF-8 mark, if any; a line that
// is no UTF-8 is read as Windows-1252), or, for UTF-16, decoded first.
KvlText kvlTextOf(const QByteArray& bytes, qsizetype* skip) {
    *skip = 0;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) return KvlText::Decoded;
    if (bytes.startsWith(kBom)) *skip = 3;
    return KvlText::Utf8;
}

}  // namespace

QByteArray encodeKvl(const Playlist& playlist) {
    // One buffer for the whole file: each field's bytes are copied straight into it.
    qsizetype bytes = 3;
    for (int row = 0; row < playlist.count(); ++row) {
        for (int f = 0; f < PlaylistEntry::FieldCount; ++f)
            bytes += static_cast<qsizetype>(playlist.utf8(row, f).size()) + 2;
    }
    QByteArray out;
    out.resize(bytes);
    char* at = std::copy_n(kBom, 3, out.data());
    const auto put = [&at](std::string_view text) {
        char* const start = at;
        at = std::copy(text.begin(), text.end(), at);
        // A line break inside a field would shift every later entry: it becomes a blank.
        std::replace_if(
            start, at, [](char c) { return c == '\r' || c == '\n'; }, ' ');
    };
    for (int row = 0; row < playlist.count(); ++row) {
        for (int f = 0; f < PlaylistEntry::FieldCount; ++f) {
            const Utf8Field field = playlist.utf8(row, f);
            put(field.head);
            put(field.tail);
            *at++ = '\r';
            *at++ = '\n';
        }
    }
    return out;
}

bool writeKvlFile(const QString& path, const Playlist& playlist) {
    return writeFileAtomic(path, encodeKvl(playlist));
}

bool readKvlFile(const QString& path, Playlist* playlist, bool* asWritten) {
    if (asWritten) *asWritten = false;
    QByteArray bytes;
    if (!readFileBytes(path, &bytes)) return false;
    readKvlBytes(bytes, playlist, asWritten);
    return true;
}

void readKvlBytes(const QByteArray& bytes, Playlist* playlist, bool* asWritten) {
    if (asWritten) *asWritten = false;
    qsizetype skip = 0;
    if (kvlTextOf(bytes, &skip) == KvlText::Decoded) {
        playlist->appendLines(splitLines(decodeText(bytes)));
        return;
    }
    const char* begin = bytes.constData() + skip;
    const bool whole = playlist->appendUtf8Lines(begin, bytes.size() - skip);
    if (asWritten) *asWritten = whole && skip == 3;
}

QStringList readKvlPaths(const QString& path, bool* ok, FileIdentity* identity) {
    QByteArray bytes;
    const bool read = readFileBytes(path, &bytes, identity);
    if (ok) *ok = read;
    if (!read) return {};
    QStringList paths;
    qsizetype skip = 0;
    if (kvlTextOf(bytes, &skip) == KvlText::Decoded) {
        const QStringList lines = splitLines(decodeText(bytes));
        for (qsizetype at = PlaylistEntry::PathField; at < lines.size();
             at += PlaylistEntry::FieldCount) {
            // The entries keep their texts as UTF-8: a path reads as its entry's does.
            if (lines[at].size() <= kMaxListedPathLength)
                paths.append(QString::fromUtf8(lines[at].toUtf8()));
        }
        return paths;
    }
    // Only the Path lines are decoded, as the entries decode them (Playlist::text): UTF-8 as the
    // string class reads it, a line that is no UTF-8 as Windows-1252.
    const char* begin = bytes.constData() + skip;
    const char* end = bytes.constData() + bytes.size();
    forEachUtf8Line(begin, end, [&paths](qsizetype n, const char* p, const char* stop) {
        if (n % PlaylistEntry::FieldCount != PlaylistEntry::PathField ||
            stop - p > kMaxListedPathLength)
            return;
        const QByteArrayView line(p, stop - p);
        paths.append(isValidUtf8(line) ? QString::fromUtf8(line) : decodeWindows1252(line));
    });
    return paths;
}

}  // namespace kvl
