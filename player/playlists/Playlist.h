#pragma once
// The playlist model. A playlist is an ordered list of entries of twelve text fields each, plus the
// index of its current entry. Its line layout (entry k occupies lines 12k to 12k+11, fields in the
// order below) is the layout of the own playlist file and of the autosave store; toLines() and
// fromLines() convert between the two. Entries are records, so no command indexes lines by hand.
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace kvl {

struct PlaylistEntry {
    enum Field {
        TitleField,
        NumberField,
        ArtistField,
        AlbumField,
        TrackField,
        YearField,
        DurationField,
        GenreField,
        BitrateField,
        FileNameField,
        PathField,
        ExtensionField
    };
    static constexpr int FieldCount = 12;

    QString Title, Number, Artist, Album, Track, Year, Duration, Genre, Bitrate, FileName, Path,
        Extension;

    QString& field(int i);
    const QString& field(int i) const;
    bool operator==(const PlaylistEntry& other) const = default;
};

// Shares the storage of field texts that repeat across entries (artists, albums, years, genres,
// bit rates, extensions), so that large playlists stay small in memory.
class StringPool {
public:
    const QString& intern(const QString& s);

private:
    QHash<QString, QString> pool_;
};

class Playlist {
public:
    int CurrentIndex = -1;

    int count() const { return static_cast<int>(entries_.size()); }
    qsizetype lineCount() const { return static_cast<qsizetype>(entries_.size()) * 12; }
    bool isEmpty() const { return entries_.empty(); }
    const PlaylistEntry& at(int i) const { return entries_[static_cast<size_t>(i)]; }
    PlaylistEntry& operator[](int i) { return entries_[static_cast<size_t>(i)]; }
    const std::vector<PlaylistEntry>& entries() const { return entries_; }
    // Line n of the line layout.
    const QString& line(qsizetype n) const {
        return at(static_cast<int>(n / 12)).field(static_cast<int>(n % 12));
    }

    void append(PlaylistEntry entry);
    void insert(int index, PlaylistEntry entry);
    void removeAt(int index);
    void clear();
    // Moves and reorderings carry CurrentIndex with its entry.
    void move(int from, int to);
    void swap(int a, int b);
    void stableSort(const std::function<bool(const PlaylistEntry&, const PlaylistEntry&)>& less);
    // Puts the entry that stood at order[i] at place i (order is a permutation of the indices).
    void reorder(const std::vector<int>& order);
    void reserve(size_t n) { entries_.reserve(n); }

    QStringList toLines() const;
    // Appends the entries of lines; an incomplete last block (fewer than 12 lines) is dropped.
    void appendLines(const QStringList& lines, StringPool* pool = nullptr);
    // The same from UTF-8 text (CR LF or LF line ends), without making a list of lines first.
    void appendUtf8Lines(const char* data, qsizetype size, StringPool* pool = nullptr);

private:
    std::vector<PlaylistEntry> entries_;
};

// True for a caption whose first character is "#": a blocked playlist.
bool isBlockedCaption(const QString& caption);
// True for a caption whose last character is "@": kept out of the playlist shuffle.
bool isShuffleExcludedCaption(const QString& caption);

// "-" for 0 and less; else minutes (at least two digits, no upper bound) ":" two-digit seconds.
QString FormatDuration(qint64 seconds);
// The entry AppendTrack stores: number is the entry count before the append plus 1.
PlaylistEntry makeTrackEntry(const QString& title, const QString& artist, const QString& album,
                             const QString& track, const QString& year, qint64 seconds,
                             const QString& genre, int bitrate, const QString& fileName,
                             const QString& path, const QString& extension, int number);

}  // namespace kvl
