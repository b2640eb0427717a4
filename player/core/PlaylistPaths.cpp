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

// Resolves the lines of one list: the list's folder, and the mount point that holds it once a
// line needs it (the mount table is read once per list, not once per line).
class Resolver {
public:
    explicit Resolver(const QString& playlistFile)
        : folder_(QFileInfo(playlistFile).absolutePath()) {}

    QString resolve(const QString& line) {
        if (keptAsWritten(line)) return line;
        if (line.startsWith(kBackslash)) {
            if (mountPoint_.isNull()) mountPoint_ = mountPointOf(folder_);
            return joinPath(mountPoint_, withSlashes(line.mid(1)));
        }
        return joinPath(folder_, withSlashes(line));
    }

    // The bytes a resolved path stands for when its line (bytes) was no UTF-8: the folder part as
    // UTF-8 and the line's part as the bytes it was read from. TextsAsRead keeps them only when
    // they read back as the path (a folder of plain ASCII).
    static QByteArray bytesOf(const QString& line, const QString& resolved, QByteArray bytes) {
        if (keptAsWritten(line)) return bytes;
        if (line.startsWith(kBackslash)) bytes.remove(0, 1);
        bytes.replace('\\', '/');
        return resolved.left(resolved.size() - bytes.size()).toUtf8() + bytes;
    }

private:
    static bool keptAsWritten(const QString& line) {
        return line.contains(QLatin1String("://")) || line.startsWith(QLatin1String("\\\\")) ||
               (line.size() >= 2 && line[1] == QLatin1Char(':')) || line.startsWith(kSlash);
    }

    QString folder_;
    QString mountPoint_;
};

// Reads the lines of a list; the lines that were no UTF-8 are kept with their bytes in asRead.
QStringList readLines(const QString& file, ListedPaths* list, TextsAsRead* lineBytes) {
    QByteArray bytes;
    list->read = readFileBytes(file, &bytes, &list->identity);
    if (!list->read) return {};
    return splitLines(decodeText(bytes, nullptr, lineBytes));
}

// Adds the path of a line.
void take(ListedPaths* list, Resolver& resolver, const QString& line,
          const TextsAsRead& lineBytes) {
    if (line.size() > kMaxListedPathLength) return;
    const QString path = resolver.resolve(line);
    list->paths.append(path);
    if (lineBytes.isEmpty()) return;
    if (const QByteArray bytes = lineBytes.bytesOf(line); !bytes.isEmpty())
        list->asRead.remember(path, Resolver::bytesOf(line, path, bytes));
}

}  // namespace

QString ResolvePlaylistPath(const QString& playlistFile, const QString& line) {
    return Resolver(playlistFile).resolve(line);
}

ListedPaths readM3uPaths(const QString& file) {
    ListedPaths list;
    TextsAsRead lineBytes;
    const QStringList lines = readLines(file, &list, &lineBytes);
    if (lines.isEmpty()) return list;
    Resolver resolver(file);
    const bool header = lines[0] == QLatin1String("#EXTM3U") || lines[0] == QLatin1String("#M3U");
    if (header) {
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QString& line = lines[i];
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            take(&list, resolver, line, lineBytes);
        }
    } else {
        // Trimming takes blanks and control characters off both ends, which are the same bytes
        // in the line as read.
        for (const QString& line : lines) {
            const QString trimmed = trimBoth(line);
            TextsAsRead trimmedBytes;
            if (const QByteArray bytes = lineBytes.bytesOf(line); !bytes.isEmpty()) {
                qsizetype lead = 0;
                while (line[lead].unicode() <= 0x20) ++lead;
                trimmedBytes.remember(trimmed, bytes.mid(lead, trimmed.size()));
            }
            take(&list, resolver, trimmed, trimmedBytes);
        }
    }
    return list;
}

ListedPaths readPlsPaths(const QString& file) {
    ListedPaths list;
    TextsAsRead lineBytes;
    const QStringList lines = readLines(file, &list, &lineBytes);
    if (lines.isEmpty() || lines[0].toLower() != QLatin1String("[playlist]")) return list;
    Resolver resolver(file);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.isEmpty() || (line[0] != QLatin1Char('f') && line[0] != QLatin1Char('F')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString value = eq < 0 ? line : line.mid(eq + 1);
        TextsAsRead valueBytes;
        if (const QByteArray bytes = lineBytes.bytesOf(line); !bytes.isEmpty())
            valueBytes.remember(value, bytes.mid(eq + 1));
        take(&list, resolver, value, valueBytes);
    }
    return list;
}

QStringList LoadM3uPlaylist(const QString& file, bool* ok) {
    ListedPaths list = readM3uPaths(file);
    if (ok) *ok = list.read;
    return std::move(list.paths);
}

QStringList LoadPlsPlaylist(const QString& file, bool* ok) {
    ListedPaths list = readPlsPaths(file);
    if (ok) *ok = list.read;
    return std::move(list.paths);
}

}  // namespace kvl
