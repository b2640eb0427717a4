/*
 * Adds up playing times and file sizes and formats them for display, on worker threads. Each
 * calculator copies what it needs from the playlists in its constructor, on the caller's thread,
 * so that run() never touches a playlist that may be changing. Results leave by signal together
 * with the request number given at construction, which lets the receiver tell an answer to an
 * earlier request from the current one.
 */
#include "player/playlists/SizeCalc.h"

#include <sys/stat.h>

#include <QFile>
#include <QLocale>
#include <algorithm>

namespace kvl {

// Takes texts such as "3:45", which adds 3 minutes and 45 seconds. "-", a text without a colon and
// one of eight or more characters add nothing. Minutes and seconds are summed apart and carried
// over only in formatTimeText.
void DurationSum::add(const QString& duration) {
    if (duration == QLatin1String("-") || duration.size() >= 8) return;
    const qsizetype colon = duration.indexOf(QLatin1Char(':'));
    if (colon < 0) return;
    minutes += duration.left(colon).toLongLong();
    seconds += duration.mid(colon + 1, 2).toLongLong();
}

// Gives days:hours:minutes:seconds, all but the days with two digits. 1500 minutes and 75 seconds
// become 1501 minutes and 15 seconds, then 25 hours and 1 minute, and so "1:01:01:15".
QString formatTimeText(const DurationSum& sum) {
    qint64 minutes = sum.minutes + sum.seconds / 60;
    const qint64 seconds = sum.seconds % 60;
    qint64 hours = minutes / 60;
    minutes %= 60;
    const qint64 days = hours / 24;
    hours %= 24;
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return QString::number(days) + QLatin1Char(':') + two(hours) + QLatin1Char(':') + two(minutes) +
           QLatin1Char(':') + two(seconds);
}

QString formatSizeText(qint64 totalBytes) {
    float value;
    const char* unit;
    // The unit is chosen by whole-number division, before rounding. 1,048,575 bytes count as 1023
    // KB and stay in KB, shown as "1,024.00 KB"; one byte more gives "1.00 MB".
    if (totalBytes / 1024 < 1024) {
        value = static_cast<float>(totalBytes) / 1024.0f;
        unit = " KB";
    } else if (totalBytes / 1024 / 1024 < 1024) {
        value = static_cast<float>(totalBytes) / 1048576.0f;
        unit = " MB";
    } else {
        value = static_cast<float>(totalBytes) / 1073741824.0f;
        unit = " GB";
    }
    // "." for decimals and "," between thousands, whatever the system's format.
    return QLocale(QLocale::English, QLocale::UnitedStates)
               .toString(static_cast<double>(value), 'f', 2) +
           QString::fromLatin1(unit);
}

qint64 fileSizeOrZero(const QString& path) {
    return fileSizeOrZero(QFile::encodeName(path).constData());
}

qint64 fileSizeOrZero(const char* nativePath) {
    struct stat st {};
    // Anything but a regular file counts as 0, so folders, missing files and stream addresses do
    // not disturb a total. stat follows links, so a link counts with the size of its target.
    if (::stat(nativePath, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return static_cast<qint64>(st.st_size);
}

}  // namespace kvl

namespace {

// Appends the field up to its first zero byte (as far as a file system call reads a path).
void appendField(std::string& out, const kvl::Utf8Field& field) {
    const size_t start = out.size();
    out.append(field.head).append(field.tail);
    // The search begins at `start` to pass over the terminators of earlier fields. Without a zero
    // byte find returns npos, and the minimum then leaves the text whole.
    out.resize(std::min(out.size(), out.find('\0', start)));
    out.push_back('\0');
}

// Calls take(text, size) for each zero-ended text of bytes.
template <typename Take>
void forEachText(const std::string& bytes, Take take) {
    for (size_t at = 0; at < bytes.size();) {
        // Relies on every text being closed by a zero byte, as appendField and the path-list
        // constructor do; otherwise `end` would be npos.
        const size_t end = bytes.find('\0', at);
        take(bytes.data() + at, end - at);
        at = end + 1;
    }
}

}  // namespace

SizeCalculator::SizeCalculator(const kvl::Playlist& playlist, quint64 request, QObject* parent)
    : QThread(parent), request_(request) {
    // On Linux a path's UTF-8 bytes are what the file system takes.
    for (int row = 0; row < playlist.count(); ++row) {
        appendField(paths_, playlist.utf8(row, kvl::PlaylistEntry::PathField));
        appendField(durations_, playlist.utf8(row, kvl::PlaylistEntry::DurationField));
    }
}

SizeCalculator::SizeCalculator(QStringList paths, quint64 request, QObject* parent)
    : QThread(parent), ListMode(true), request_(request) {
    // Same zero-ended layout as the playlist constructor, so run() can walk both alike. durations_
    // stays empty, as a list of paths gives a size only.
    for (const QString& path : paths) paths_.append(QFile::encodeName(path)).push_back('\0');
}

void SizeCalculator::run() {
    kvl::DurationSum sum;
    TotalBytes = 0;
    forEachText(paths_,
                [this](const char* path, size_t) { TotalBytes += kvl::fileSizeOrZero(path); });
    if (!ListMode) {
        forEachText(durations_, [&sum](const char* text, size_t size) {
            sum.add(QString::fromUtf8(text, static_cast<qsizetype>(size)));
        });
    }
    SizeText = kvl::formatSizeText(TotalBytes);
    if (ListMode) {
        // Emitted from the worker thread: a receiver living in another thread gets it through its
        // event loop under Qt's automatic connection.
        emit totalReady(request_, SizeText);
    } else {
        TimeText = kvl::formatTimeText(sum);
        emit totalReady(request_, TimeText + QStringLiteral("   [") + SizeText + QLatin1Char(']'));
    }
}

TimeCalculator::TimeCalculator(const std::vector<const kvl::Playlist*>& playlists, quint64 request,
                               QObject* parent)
    : QThread(parent), request_(request) {
    for (const kvl::Playlist* p : playlists) {
        QStringList durations;
        // A null playlist still puts an empty list in its place, so positions match the caller's
        // vector; its total comes out as "0:00:00:00".
        if (p) {
            for (int row = 0; row < p->count(); ++row) durations.append(p->at(row).duration());
        }
        durations_.push_back(std::move(durations));
    }
}

void TimeCalculator::run() {
    for (size_t p = 0; p < durations_.size(); ++p) {
        kvl::DurationSum sum;
        for (const QString& d : durations_[p]) sum.add(d);
        // One signal for each playlist as soon as it is summed, with its position in the vector
        // given to the constructor.
        emit playlistTotal(request_, static_cast<int>(p), kvl::formatTimeText(sum));
    }
}
