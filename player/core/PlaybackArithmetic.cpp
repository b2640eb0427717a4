/*
 * Holds the player's calculations for clock text, bar geometry, volume, seeking, rate and DVD time
 * codes, plus the formatting and appending of history lines. The functions share no state, and
 * appendHistoryLine alone touches a file. Where no sensible result exists, an empty optional tells
 * the caller to do nothing, which differs from a result of 0.
 */
#include "player/core/PlaybackArithmetic.h"

#include <QFile>
#include <algorithm>
#include <cmath>

#include "platform/ini/IniFile.h"
#include "player/core/Playlist.h"

namespace kvl {

QString clockText(qint64 seconds) {
    if (seconds < 0) seconds = 0;
    const qint64 hours = seconds / 3600;
    const qint64 rest = seconds % 3600;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(rest / 60, 2, 10, QLatin1Char('0'))
        .arg(rest % 60, 2, 10, QLatin1Char('0'));
}

std::optional<int> fillWidth(qint64 position, qint64 duration, int barWidth) {
    if (duration == 0) return std::nullopt;
    return static_cast<int>(position * barWidth / duration);
}

// The offset shrinks from 22 to 0 as the bar fills: with bar 176, fills of 0, 88 and 176 give 22,
// 99 and 176. An empty bar skips the division.
int mainThumbLeft(int fill, int bar) {
    return fill + 22 - (bar > 0 ? static_cast<int>(22.0 / bar * fill) : 0);
}

int fullscreenThumbLeft(int fill, int bar) {
    return fill + 11 - (bar > 0 ? static_cast<int>(22.0 / bar * fill) : 0);
}

int steppedLevel(int level, bool up, int step, int maximum) {
    return up ? std::min(level + step, maximum) : std::max(level - step, 0);
}

// The full level, 100 * sensitivity, maps to 0 and lower levels go negative: at sensitivity 2,
// level 100 gives (100 - 200) * 25 = -2500. Level 0 leaves this line and drops straight to -10000.
// Sensitivity must not be 0.
int playerVolumeFor(int level, int sensitivity) {
    const int maximum = 100 * sensitivity;
    return level != 0 ? (level - maximum) * (50 / sensitivity) : -10000;
}

QString volumeText(int level, int sensitivity) {
    return QString::number(static_cast<double>(level) / sensitivity, 'f', 2) + QLatin1Char('%');
}

std::optional<qint64> seekTarget(qint64 position, qint64 duration, qint64 step, bool backward) {
    if (backward) return step > position ? 0 : position - step;
    // Strictly less, so a forward target stays before the end: position 90 of 100 with step 10
    // gives nothing.
    if (position < duration - step) return position + step;
    return std::nullopt;
}

qint64 storedSeconds(const QString& text) {
    qint64 whole = 0;
    if (IniFile::parseInteger(text, &whole)) return std::clamp<qint64>(whole, 0, kMaxStoredSeconds);
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok || !(number > 0)) return 0;  // also "nan"
    // The bound is tested before the cast because converting a double beyond the range of qint64
    // is undefined; infinity ends at the cap too.
    return number < double(kMaxStoredSeconds) ? static_cast<qint64>(number) : kMaxStoredSeconds;
}

std::optional<qint64> rewindAfterPause(qint64 position, int seconds) {
    if (seconds <= 0) return std::nullopt;
    const qint64 n = qint64(seconds) * 10000000;
    // The full time is the threshold, but the step back is half of it: with 4 seconds, 50000000
    // becomes 30000000, while 39999999 becomes 0.
    return position >= n ? position - qint64(seconds) * 5000000 : 0;
}

double steppedRate(double rate, int steps) {
    // Counted in tenths so that repeated steps do not drift.
    const long tenths = std::lround(rate * 10.0) + steps;
    return std::clamp(tenths, std::lround(kMinRate * 10), std::lround(kMaxRate * 10)) / 10.0;
}

// The bytes, lowest first, are hours, minutes, seconds and frames. 0x0C1E0201 at 25 frames a
// second is 1:02:30 and 12 frames, so 3750480 ms, returned as 37504800000. A rate of 0 drops the
// frames instead of dividing by it.
qint64 hmsfToReferenceTime(quint32 timeCode, double frameRate) {
    const qint64 hours = timeCode & 0xFF;
    const qint64 minutes = (timeCode >> 8) & 0xFF;
    const qint64 seconds = (timeCode >> 16) & 0xFF;
    double frames = (timeCode >> 24) & 0xFF;
    if (frameRate == 0) {
        frames = 0;
        frameRate = 1;
    }
    const double ms =
        double(((hours * 60 + minutes) * 60 + seconds) * 1000) + frames * 1000 / frameRate;
    return static_cast<qint64>(std::trunc(ms)) * 10000;
}

bool extensionInMasks(const QString& extension, const QString& masks) {
    // The empty extension is refused first, since contains() finds an empty string in every text.
    return !extension.isEmpty() && masks.contains(extension, Qt::CaseInsensitive);
}

QString historyLine(const PlaylistEntry& entry, const QDateTime& when, const QLocale& locale) {
    QString stamp = locale.toString(when.date(), QLocale::ShortFormat);
    // A time of exactly midnight is left out, so the stamp is then the date alone.
    if (when.time() != QTime(0, 0))
        stamp += QLatin1Char(' ') + when.time().toString(QStringLiteral("HH:mm:ss"));
    return QLatin1Char('[') + stamp + QStringLiteral("] ") + entry.Artist + QStringLiteral(" - [") +
           entry.Album + QStringLiteral("] - ") + entry.Title + QStringLiteral(" [") +
           entry.Duration + QLatin1Char(']');
}

bool appendHistoryLine(const QString& file, const QString& line) {
    QFile f(file);
    // Unbuffered: a short write shows in write()'s count and leaves nothing pending.
    if (!f.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) return false;
    QByteArray lineEnd = "\n";
    QByteArray bytes;
    const qint64 size = f.size();
    if (size > 0) {
        // The last two bytes show which line end the file uses, so the new line follows it; a
        // one-byte file is read from 0.
        f.seek(std::max<qint64>(0, size - 2));
        const QByteArray tail = f.read(2);
        if (tail.endsWith("\r\n")) {
            lineEnd = "\r\n";
        } else if (!tail.endsWith('\n')) {
            bytes = lineEnd;  // the last line had no end
        }
    }
    bytes += line.toUtf8() + lineEnd;
    // Reading the tail moved the position, so it is set back to the end before writing.
    f.seek(size);
    if (f.write(bytes) == bytes.size()) return true;
    // A line cut short (a full disk, the file-size limit) is taken back.
    f.resize(size);
    return false;
}

}  // namespace kvl
