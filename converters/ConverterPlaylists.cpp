#include "converters/ConverterPlaylists.h"

#include "platform/core/TextFile.h"

namespace kvl::converter {

namespace {

bool readLines(const QString& path, QStringList* lines, bool* ok) {
    const bool read = readTextLines(path, lines);
    if (ok) *ok = read;
    return read;
}

// Trims blanks and control characters at both ends.
QString trimControls(const QString& line) {
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && line[begin].unicode() <= ' ') ++begin;
    while (end > begin && line[end - 1].unicode() <= ' ') --end;
    return line.mid(begin, end - begin);
}

}  // namespace

QString ResolvePlaylistPath(const QString& playlistPath, const QString& entry) {
    const bool keptAsWritten = entry.startsWith(QLatin1Char('/')) ||
                               entry.startsWith(QLatin1Char('\\')) ||
                               (entry.size() >= 2 && entry[1] == QLatin1Char(':')) ||
                               entry.contains(QStringLiteral("://"));
    if (keptAsWritten) return entry;
    return playlistPath.left(playlistPath.lastIndexOf(QLatin1Char('/')) + 1) + entry;
}

QStringList LoadM3uPlaylist(const QString& playlistPath, bool* ok) {
    QStringList lines;
    QStringList paths;
    if (!readLines(playlistPath, &lines, ok) || lines.isEmpty()) return paths;
    if (lines[0] == QLatin1String("#EXTM3U") || lines[0] == QLatin1String("#M3U")) {
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QString& line = lines[i];
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            paths.append(ResolvePlaylistPath(playlistPath, line));
        }
    } else {
        for (const QString& line : lines)
            paths.append(ResolvePlaylistPath(playlistPath, trimControls(line)));
    }
    return paths;
}

QStringList LoadPlsPlaylist(const QString& playlistPath, bool* ok) {
    QStringList lines;
    QStringList paths;
    if (!readLines(playlistPath, &lines, ok) || lines.isEmpty()) return paths;
    if (lines[0].compare(QLatin1String("[playlist]"), Qt::CaseInsensitive) != 0) return paths;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.isEmpty() || (line[0] != QLatin1Char('f') && line[0] != QLatin1Char('F')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        paths.append(ResolvePlaylistPath(playlistPath, eq < 0 ? line : line.mid(eq + 1)));
    }
    return paths;
}

}  // namespace kvl::converter
