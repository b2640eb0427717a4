/*
 * Stores a playlist as a vector of twelve-field text records and converts it to and from a flat
 * run of lines, twelve to an entry. One table maps a position within a block to a record member,
 * so writing and both ways of reading lines share the same field order. Moves, swaps and sorts
 * rewrite CurrentIndex so that it stays on the same entry, while append, insert, removeAt and
 * clear leave its value as it is. Readers can be given a string pool, through which equal texts of
 * different entries share one buffer.
 */
#include "player/playlists/Playlist.h"

#include <algorithm>
#include <cstring>

namespace kvl {

namespace {
using FieldPtr = QString PlaylistEntry::*;
// The order must match PlaylistEntry::Field and the line layout: changing it here alone would put
// the texts of stored playlists into the wrong fields.
constexpr std::array<FieldPtr, PlaylistEntry::FieldCount> kFields = {
    &PlaylistEntry::Title,    &PlaylistEntry::Number, &PlaylistEntry::Artist,
    &PlaylistEntry::Album,    &PlaylistEntry::Track,  &PlaylistEntry::Year,
    &PlaylistEntry::Duration, &PlaylistEntry::Genre,  &PlaylistEntry::Bitrate,
    &PlaylistEntry::FileName, &PlaylistEntry::Path,   &PlaylistEntry::Extension};
// Fields whose texts repeat across entries and are worth sharing.
constexpr std::array<bool, PlaylistEntry::FieldCount> kShared = {
    false, true, true, true, true, true, true, true, true, false, false, true};
}  // namespace

// The index is not checked, so it must lie between 0 and 11.
QString& PlaylistEntry::field(int i) {
    return this->*kFields[static_cast<size_t>(i)];
}
const QString& PlaylistEntry::field(int i) const {
    return this->*kFields[static_cast<size_t>(i)];
}

// The first copy of a text becomes both key and value, and later equal texts get that copy back.
// The reference points into the hash and may not outlast the next insertion, so callers copy the
// string at once.
const QString& StringPool::intern(const QString& s) {
    auto it = pool_.constFind(s);
    if (it != pool_.constEnd()) return it.value();
    return pool_.insert(s, s).value();
}

void Playlist::append(PlaylistEntry entry) {
    entries_.push_back(std::move(entry));
}

void Playlist::insert(int index, PlaylistEntry entry) {
    // An index below 0 inserts at the front and one past the end appends.
    index = std::clamp(index, 0, count());
    entries_.insert(entries_.begin() + index, std::move(entry));
}

void Playlist::removeAt(int index) {
    if (index < 0 || index >= count()) return;
    entries_.erase(entries_.begin() + index);
}

void Playlist::clear() {
    entries_.clear();
}

void Playlist::move(int from, int to) {
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to) return;
    PlaylistEntry e = std::move(entries_[static_cast<size_t>(from)]);
    entries_.erase(entries_.begin() + from);
    // The target is a place in the finished list, because the entry has already been taken out.
    // With A B C D, moving 0 to 2 leaves B C D and then gives B C A D.
    entries_.insert(entries_.begin() + to, std::move(e));
    if (CurrentIndex == from) {
        CurrentIndex = to;
    } else if (from < CurrentIndex && to >= CurrentIndex) {
        // The entry left a place before the current one and came back at or after it, so the
        // current one slid down: in the example above, B goes from 1 to 0. With no current entry
        // (-1) none of the three branches applies.
        --CurrentIndex;
    } else if (from > CurrentIndex && to <= CurrentIndex && CurrentIndex >= 0) {
        ++CurrentIndex;
    }
}

void Playlist::swap(int a, int b) {
    if (a < 0 || b < 0 || a >= count() || b >= count() || a == b) return;
    std::swap(entries_[static_cast<size_t>(a)], entries_[static_cast<size_t>(b)]);
    if (CurrentIndex == a) {
        CurrentIndex = b;
    } else if (CurrentIndex == b) {
        CurrentIndex = a;
    }
}

void Playlist::stableSort(const std::function<bool(const PlaylistEntry&, const PlaylistEntry&)>& less) {
    // Sorts indices instead of entries, since the resulting permutation is what reorder() needs to
    // find the current entry again.
    std::vector<int> order(entries_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return less(entries_[static_cast<size_t>(a)], entries_[static_cast<size_t>(b)]);
    });
    reorder(order);
}

// Entries are moved out one by one, so a repeated index would pick up an emptied entry and an
// omitted one would lose its entry. With order {2, 0, 1} and CurrentIndex 0, the match comes at
// place 1, which becomes the new CurrentIndex.
void Playlist::reorder(const std::vector<int>& order) {
    std::vector<PlaylistEntry> sorted;
    sorted.reserve(entries_.size());
    int newCurrent = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == CurrentIndex) newCurrent = static_cast<int>(i);
        sorted.push_back(std::move(entries_[static_cast<size_t>(order[i])]));
    }
    entries_ = std::move(sorted);
    CurrentIndex = newCurrent;
}

QStringList Playlist::toLines() const {
    QStringList lines;
    lines.reserve(lineCount());
    for (const PlaylistEntry& e : entries_) {
        for (int f = 0; f < PlaylistEntry::FieldCount; ++f) lines.append(e.field(f));
    }
    return lines;
}

void Playlist::appendLines(const QStringList& lines, StringPool* pool) {
    // Integer division drops the remainder: 30 lines give 2 entries and the last 6 lines are
    // ignored.
    const qsizetype whole = lines.size() / 12;
    entries_.reserve(entries_.size() + static_cast<size_t>(whole));
    for (qsizetype k = 0; k < whole; ++k) {
        PlaylistEntry e;
        for (int f = 0; f < PlaylistEntry::FieldCount; ++f) {
            const QString& text = lines[k * 12 + f];
            e.field(f) = (pool && kShared[static_cast<size_t>(f)]) ? pool->intern(text) : text;
        }
        entries_.push_back(std::move(e));
    }
}

void Playlist::appendUtf8Lines(const char* data, qsizetype size, StringPool* pool) {
    const char* p = data;
    const char* end = data + size;
    PlaylistEntry e;
    int field = 0;
    while (p < end) {
        const char* nl =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* lineEnd = nl ? nl : end;
        const char* textEnd = lineEnd;
        // The test against p keeps an empty line from looking at the byte before it.
        if (textEnd > p && textEnd[-1] == '\r') --textEnd;
        QString text = QString::fromUtf8(p, textEnd - p);
        e.field(field) =
            (pool && kShared[static_cast<size_t>(field)]) ? pool->intern(text) : std::move(text);
        // An entry is stored only once its twelfth field is filled, so a partial block at the end
        // never reaches the list.
        if (++field == PlaylistEntry::FieldCount) {
            entries_.push_back(std::move(e));
            e = PlaylistEntry();
            field = 0;
        }
        // A last line without a line end still counts, while a final line end does not start
        // another, empty line.
        p = nl ? nl + 1 : end;
    }
}

bool isBlockedCaption(const QString& caption) {
    return caption.startsWith(QLatin1Char('#'));
}

bool isShuffleExcludedCaption(const QString& caption) {
    return caption.endsWith(QLatin1Char('@'));
}

QString FormatDuration(qint64 seconds) {
    if (seconds <= 0) return QStringLiteral("-");
    const qint64 m = seconds / 60;
    // For 125 seconds this leaves 5 after 2 minutes, shown as 02:05; 6000 seconds give 100:00.
    const qint64 r = seconds - 60 * m;
    return QStringLiteral("%1:%2").arg(m, 2, 10, QLatin1Char('0')).arg(r, 2, 10, QLatin1Char('0'));
}

PlaylistEntry makeTrackEntry(const QString& title, const QString& artist, const QString& album,
                             const QString& track, const QString& year, qint64 seconds,
                             const QString& genre, int bitrate, const QString& fileName,
                             const QString& path, const QString& extension, int number) {
    PlaylistEntry e;
    e.Title = title;
    e.Number = QString::number(number);
    e.Artist = artist;
    e.Album = album;
    e.Track = track;
    e.Year = year;
    e.Duration = FormatDuration(seconds);
    e.Genre = genre;
    // A bit rate of 0 counts as unknown and shows a dash, as a duration of 0 does.
    e.Bitrate =
        bitrate != 0 ? QString::number(bitrate) + QStringLiteral(" kbps") : QStringLiteral("-");
    e.FileName = fileName;
    e.Path = path;
    e.Extension = extension;
    return e;
}

}  // namespace kvl
