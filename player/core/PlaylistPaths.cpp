#include "player/core/PlaylistPaths.h"

#include <QFileInfo>

#include "platform/core/Drives.h"
#include "platform/core/TextFile.h"

namespace kvl {

namespace {

const QLatin1Char kSlash('/');
const QLatin1Char kBackslash('\\');

// Blanks and control characters at both ends go.
QString trimBoth(const QString& s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s[begin].unicode() <= 0x20) ++begin;
    while (end > begin && s[end - 1].unicode() <= 0x20) --end;
    return s.mid(begin, end - begin);
}

QString withSlashes(QString s) {
    return s.replace(kBackslash, kSlash);
}

QString joinPath(const QString& folder, const QString& name) {
    return folder.endsWith(kSlash) ? folder + name : folder + kSlash + name;
}

// The mount point that holds path: the longest mount point that is a folder prefix of it.
QString mountPointOf(const QString& path) {
    QString best = QStringLiteral("/");
    for (const MountEntry& m : readMounts()) {
        const QString& mp = m.mountPoint;
        const bool holds = path == mp || path.startsWith(mp.endsWith(kSlash) ? mp : mp + kSlash);
        if (holds && mp.size() > best.size()) best = mp;
    }
    return best;
}

QStringList readLines(const QString& file, bool* ok) {
    QStringList lines;
    const bool read = readTextLines(file, &lines);
    if (ok) *ok = read;
    return lines;
}

}  // namespace

QString ResolvePlaylistPath(const QString& playlistFile, const QString& line) {
    if (line.contains(QLatin1String("://"))) return line;
    if (line.startsWith(QLatin1String("\\\\"))) return line;
    if (line.size() >= 2 && line[1] == QLatin1Char(':')) return line;
    if (line.startsWith(kSlash)) return line;
    const QFileInfo list(playlistFile);
    if (line.startsWith(kBackslash)) {
        return joinPath(mountPointOf(list.absolutePath()), withSlashes(line.mid(1)));
    }
    return joinPath(list.absolutePath(), withSlashes(line));
}

QStringList LoadM3uPlaylist(const QString& file, bool* ok) {
    const QStringList lines = readLines(file, ok);
    QStringList paths;
    if (lines.isEmpty()) return paths;
    const bool header = lines[0] == QLatin1String("#EXTM3U") || lines[0] == QLatin1String("#M3U");
    if (header) {
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QString& line = lines[i];
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            paths.append(ResolvePlaylistPath(file, line));
        }
    } else {
        for (const QString& line : lines) paths.append(ResolvePlaylistPath(file, trimBoth(line)));
    }
    return paths;
}

QStringList LoadPlsPlaylist(const QString& file, bool* ok) {
    const QStringList lines = readLines(file, ok);
    QStringList paths;
    if (lines.isEmpty() || lines[0].toLower() != QLatin1String("[playlist]")) return paths;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.isEmpty() || (line[0] != QLatin1Char('f') && line[0] != QLatin1Char('F')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        paths.append(ResolvePlaylistPath(file, eq < 0 ? line : line.mid(eq + 1)));
    }
    return paths;
}

}  // namespace kvl
