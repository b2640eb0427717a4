/*
 * Builds each playlist file in memory from a flat list of text pairs, then writes it atomically.
 * Every text passes through oneLine first. The two formats take their pairs in opposite order: M3U
 * has the path second, PLS has it first.
 */
#include "player/playlists/M3u_pls.h"

#include "platform/core/TextFile.h"

namespace kvl {

namespace {

// A line of a file we write: a line break inside a text would split the record, so it becomes a
// blank.
QByteArray oneLine(const QString& text, const TextsAsRead* asRead = nullptr) {
    const auto encode = [asRead](const QString& t) {
        return asRead ? asRead->encode(t) : t.toUtf8();
    };
    // The common case without line breaks avoids a copy. A CR LF pair becomes two blanks.
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) return encode(text);
    QString clean = text;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return encode(clean);
}

}  // namespace

QByteArray encodeM3u(const QStringList& pairs, const TextsAsRead* asRead) {
    QByteArray out("#EXTM3U\r\n");
    // A last text without a partner is skipped; an empty list gives just the header line.
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
        // The display text goes without asRead, so only the path can keep its original bytes.
        out.append("#EXTINF:0,").append(oneLine(pairs[i])).append("\r\n");
        out.append(oneLine(pairs[i + 1], asRead)).append("\r\n");
    }
    return out;
}

QByteArray encodePls(const QStringList& pairs) {
    QByteArray out("\xEF\xBB\xBF[playlist]\r\n");
    qsizetype n = 0;
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
        // Numbers start at 1: two pairs give File1 and File2, and n ends as the 2 in
        // NumberOfEntries.
        const QByteArray k = QByteArray::number(++n);
        out.append("File").append(k).append('=').append(oneLine(pairs[i])).append("\r\n");
        out.append("Title").append(k).append('=').append(oneLine(pairs[i + 1])).append("\r\n");
        out.append("Length").append(k).append("=0\r\n");
    }
    out.append("NumberOfEntries=").append(QByteArray::number(n)).append("\r\nVersion=2\r\n");
    return out;
}

bool SaveM3uPlaylist(const QStringList& pairs, const QString& file, const TextsAsRead* asRead) {
    return writeFileAtomic(file, encodeM3u(pairs, asRead));
}

bool SavePlsPlaylist(const QStringList& pairs, const QString& file) {
    return writeFileAtomic(file, encodePls(pairs));
}

}  // namespace kvl
