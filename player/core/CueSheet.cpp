#include "player/core/CueSheet.h"

#include <QDir>
#include <QFileInfo>
#include <array>
#include <string_view>

#include "platform/core/Paths.h"
#include "platform/core/TextFile.h"
#include "player/core/PlaylistPaths.h"

namespace kvl {

namespace {

const QLatin1Char kSlash('/');
const QLatin1Char kQuote('"');

QString trimLeft(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s[i].unicode() <= 0x20) ++i;
    return s.mid(i);
}

QStringList readLines(const QString& file) {
    QStringList lines;
    readCueSheetLines(file, &lines);
    return lines;
}

// The text of a quoted CUE value that begins at index from: up to the next double quote, empty
// when there is none.
QString quotedValue(const QString& line, qsizetype from) {
    if (from >= line.size()) return {};
    const qsizetype end = line.indexOf(kQuote, from);
    return end < 0 ? QString() : line.mid(from, end - from);
}

// Minutes and seconds of a CUE time (mm:ss:ff, minutes of any length) that begins at index from.
// A part that does not convert leaves its value as it was; so does one beyond a 32-bit number,
// which keeps minutes x 60 + seconds, and the difference of two times, far inside 64 bits.
void readCueTime(const QString& line, qsizetype from, qint64* minutes, qint64* seconds) {
    const QStringList parts = line.mid(from).trimmed().split(QLatin1Char(':'));
    bool ok = false;
    const int m = parts.value(0).toInt(&ok);
    if (ok) *minutes = m;
    const int s = parts.value(1).toInt(&ok);
    if (ok) *seconds = s;
}

// Files that lie beside an audio file under its name but are never the audio itself: the sheet,
// the ripper's log, lists and pictures. Normalizing skips them.
constexpr std::array<std::string_view, 17> kCompanionExtensions = {
    "cue", "log",  "txt", "nfo", "accurip", "m3u", "m3u8", "pls", "kvl",
    "jpg", "jpeg", "png", "gif", "bmp",     "md5", "sfv",  "ffp"};

bool isCompanionFile(const QString& name) {
    const QByteArray ext = GetFileExtension(name).toUtf8();
    for (std::string_view c : kCompanionExtensions) {
        if (std::string_view(ext.constData(), static_cast<size_t>(ext.size())) == c) return true;
    }
    return false;
}

QString normalizedCueAudioFile(const QString& audio) {
    const QFileInfo info(audio);
    const QString folder = info.path();
    const QString base = info.completeBaseName();
    const QString prefix = base + QLatin1Char('.');
    const QDir dir(folder);
    const QStringList names = sortedNames(dir.entryList(QDir::Files | QDir::Hidden | QDir::System));
    for (const QString& name : names) {
        if (!name.startsWith(prefix) || isCompanionFile(name)) continue;
        if (QFileInfo(name).completeBaseName() == base) return dir.filePath(name);
        break;
    }
    return audio;
}

}  // namespace

CappedRead readCueSheetLines(const QString& cueFile, QStringList* lines) {
    QByteArray bytes;
    const CappedRead read = readFileBytesCapped(cueFile, kMaxCueSheetBytes, &bytes);
    *lines = read == CappedRead::Read ? splitLines(decodeText(bytes)) : QStringList();
    return read;
}

QString cueDurationText(qint64 seconds) {
    if (seconds < 0) return QStringLiteral("-");
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString GetCueAudioFile(const QString& cueFile, bool normalize) {
    for (const QString& line : readLines(cueFile)) {
        if (!line.startsWith(QLatin1String("FILE"))) continue;
        const qsizetype open = line.indexOf(kQuote);
        const QString name = open < 0 ? QString() : quotedValue(line, open + 1);
        if (name.isEmpty()) return {};
        const QString audio = ResolvePlaylistPath(cueFile, name);
        // Only a local path has a folder to look in (not a drive-letter path or an address).
        if (normalize && audio.startsWith(kSlash) && !QFileInfo(audio).isFile()) {
            return normalizedCueAudioFile(audio);
        }
        return audio;
    }
    return {};
}

int countCueFileLines(const QString& cueFile) {
    int count = 0;
    for (const QString& line : readLines(cueFile)) {
        if (trimLeft(line).startsWith(QLatin1String("FILE")) && ++count == 2) break;
    }
    return count;
}

std::vector<PlaylistEntry> ParseCueSheet(const QString& cueFile, qint64* lastStart,
                                         bool normalize) {
    const QString audio = GetCueAudioFile(cueFile, normalize);
    const QString audioName = audio.isEmpty() ? QString() : QFileInfo(audio).fileName();
    const QString extension = GetFileExtension(cueFile);

    QStringList lines = readLines(cueFile);
    for (QString& line : lines) line = trimLeft(line);
    // For each line, the next line that is an INDEX 01 line (-1 for none).
    std::vector<qsizetype> nextIndex01(static_cast<size_t>(lines.size()), -1);
    for (qsizetype i = lines.size() - 1, next = -1; i >= 0; --i) {
        nextIndex01[static_cast<size_t>(i)] = next;
        if (lines[i].startsWith(QLatin1String("INDEX 01"))) next = i;
    }

    std::vector<PlaylistEntry> entries;
    QString trackNumber, trackTitle, trackPerformer, albumTitle, albumPerformer, duration;
    QString genre = QStringLiteral("-"), date = QStringLiteral("-");
    bool inTrack = false;
    qint64 startMinutes = 0, startSeconds = 0, endMinutes = 0, endSeconds = 0, end = 0;
    qint64 trackStart = 0;
    if (lastStart) *lastStart = 0;

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.startsWith(QLatin1String("TRACK"))) {
            trackNumber = line.mid(6, 3);
            inTrack = true;
        } else if (line.startsWith(QLatin1String("TITLE"))) {
            (inTrack ? trackTitle : albumTitle) = quotedValue(line, 7);
        } else if (line.startsWith(QLatin1String("PERFORMER"))) {
            (inTrack ? trackPerformer : albumPerformer) = quotedValue(line, 11);
        } else if (inTrack && line.startsWith(QLatin1String("INDEX 01"))) {
            readCueTime(line, 9, &startMinutes, &startSeconds);
            const qint64 start = startMinutes * 60 + startSeconds;
            const qsizetype next = nextIndex01[static_cast<size_t>(i)];
            if (next >= 0) {
                readCueTime(lines[next], 9, &endMinutes, &endSeconds);
                end = endMinutes * 60 + endSeconds;
            }
            duration = cueDurationText(end - start);
            trackStart = start;
        } else if (line.startsWith(QLatin1String("REM GENRE"))) {
            genre = line.mid(10);
        } else if (line.startsWith(QLatin1String("REM DATE"))) {
            date = line.mid(9, 4);
        }

        const bool last = i == lines.size() - 1;
        if (last || (inTrack && lines[i + 1].startsWith(QLatin1String("TRACK")))) {
            PlaylistEntry e;
            e.Title = trackTitle;
            e.Number = QString::number(entries.size() + 1);
            e.Artist = trackPerformer.isEmpty() ? albumPerformer : trackPerformer;
            e.Album = albumTitle;
            e.Track = trackNumber;
            e.Year = date;
            e.Duration = duration;
            e.Genre = genre;
            e.Bitrate = QStringLiteral("-");
            e.FileName = audioName;
            e.Path = cueFile;
            e.Extension = extension;
            entries.push_back(std::move(e));
            if (lastStart) *lastStart = trackStart;
        }
    }
    return entries;
}

}  // namespace kvl
