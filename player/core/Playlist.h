#pragma once
// The playlist model. A playlist is an ordered list of entries of twelve text fields each, plus the
// index of its current (playing) entry. Its line layout (entry k occupies lines 12k to 12k+11,
// fields in the order below) is the layout of the own playlist file and of the autosave store;
// toLines() and appendLines() convert between the two.
//
// Entries are packed, because playlists of hundreds of thousands of entries are common: an entry
// is a record of twelve 32-bit numbers into the playlist's text pool, where each distinct text is
// kept once, as UTF-8. The path is kept as its folder, shared by the entries of that folder, plus
// the entry's file name, which is then not stored a second time. A QString is made only for a
// field that is read (shown, sorted, compared).
//
// Every change is announced by a signal that carries the playlist and the rows, so that views
// follow the playlist without being told to refresh.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/TextFile.h"

namespace kvl {

// One entry as twelve separate texts: how entries are made and handed over (the tag readers, the
// CUE loader, the playback of one entry). A playlist stores them packed.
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

// The distinct texts of one playlist, as UTF-8, each under a number. Text 0 is "" and text 1 is
// "-", the two most frequent values. Texts lie end to end, each after its length (seven bits a
// byte, the last byte without the top bit); a text's number is where it starts, so no table of
// offsets is kept. A whole number written plainly ("7", "2001", not "007") is kept in its text
// number itself (NumberBit and the value) and takes no room in the pool: entry numbers, track
// numbers and years are most of the texts of that kind. Numbers stay below 2^31. Texts are never
// removed one by one; clear() drops them all.
class TextPool {
public:
    static constexpr quint32 EmptyText = 0;
    static constexpr quint32 DashText = 1;
    static constexpr quint32 NumberBit = 0x40000000u;

    TextPool();
    // The number of the text, adding it when it is new. The bytes must be valid UTF-8.
    quint32 intern(std::string_view utf8);
    static bool isNumber(quint32 id) { return id & NumberBit; }
    // The bytes of a text kept in the pool (not a number).
    std::string_view view(quint32 id) const {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data()) + id;
        size_t length = 0;
        for (int shift = 0;; shift += 7) {
            length |= static_cast<size_t>(*p & 0x7F) << shift;
            if (!(*p++ & 0x80)) break;
        }
        return {reinterpret_cast<const char*>(p), length};
    }
    QString text(quint32 id) const;
    // The texts kept in the pool (numbers aside).
    qsizetype count() const { return count_; }
    // Room for this many texts and bytes of text, so that loading a file reallocates nothing.
    void reserve(qsizetype texts, qsizetype bytes);
    void clear();
    // The bytes the pool holds, room included.
    qint64 memoryBytes() const;

private:
    // A slot of the lookup table: a text's number (0 when the slot is free) and the low bits of its
    // hash, so that a probe passes over other texts without reading their bytes.
    struct Slot {
        quint32 id;
        quint32 hash;
    };
    void rehash(size_t tableSize);

    std::vector<char> bytes_;
    qsizetype count_ = 0;
    // Open addressing by hash over the texts after "-"; empty until a text is added.
    std::vector<Slot> slots_;
};

// A field's UTF-8 bytes without making a string: the text, or for a path the folder and the name.
// A number kept in a text number is written out into the object itself, so the object is not
// copied: it is taken as Playlist::utf8() gives it.
class Utf8Field {
public:
    static constexpr quint32 NoText = 0xFFFFFFFFu;
    // The text id of pool, followed by the text tailId (for a path: its file name).
    Utf8Field(const TextPool& pool, quint32 id, quint32 tailId = NoText);
    Utf8Field(const Utf8Field&) = delete;
    Utf8Field& operator=(const Utf8Field&) = delete;

    std::string_view head;
    std::string_view tail;
    size_t size() const { return head.size() + tail.size(); }

private:
    std::string_view part(const TextPool& pool, quint32 id);
    char digits_[10];
};

class Playlist;

// A handle on one entry of a playlist, valid while the playlist keeps that entry at that row.
// Each accessor makes the field's string when it is called.
class EntryRef {
public:
    EntryRef(const Playlist* playlist, int row) : playlist_(playlist), row_(row) {}
    int row() const { return row_; }
    QString field(int f) const;
    QString title() const { return field(PlaylistEntry::TitleField); }
    QString number() const { return field(PlaylistEntry::NumberField); }
    QString artist() const { return field(PlaylistEntry::ArtistField); }
    QString album() const { return field(PlaylistEntry::AlbumField); }
    QString track() const { return field(PlaylistEntry::TrackField); }
    QString year() const { return field(PlaylistEntry::YearField); }
    QString duration() const { return field(PlaylistEntry::DurationField); }
    QString genre() const { return field(PlaylistEntry::GenreField); }
    QString bitrate() const { return field(PlaylistEntry::BitrateField); }
    QString fileName() const { return field(PlaylistEntry::FileNameField); }
    QString path() const { return field(PlaylistEntry::PathField); }
    QString extension() const { return field(PlaylistEntry::ExtensionField); }
    // True when the field holds exactly "" or "-", without making its string.
    bool isEmptyOrDash(int f) const;
    PlaylistEntry toEntry() const;

private:
    const Playlist* playlist_;
    int row_;
};

class Playlist : public QObject {
    Q_OBJECT
public:
    explicit Playlist(QObject* parent = nullptr);
    ~Playlist() override;

    int count() const { return static_cast<int>(records_.size()); }
    qsizetype lineCount() const { return static_cast<qsizetype>(records_.size()) * 12; }
    bool isEmpty() const { return records_.empty(); }

    EntryRef at(int row) const { return {this, row}; }
    PlaylistEntry entry(int row) const;
    QString text(int row, int field) const;
    Utf8Field utf8(int row, int field) const;
    // The pool number of a field's text; not for the path, which is made of two texts.
    quint32 textId(int row, int field) const { return record(row)[static_cast<size_t>(field)]; }
    const TextPool& pool() const { return pool_; }
    // Line n of the line layout.
    QString line(qsizetype n) const {
        return text(static_cast<int>(n / 12), static_cast<int>(n % 12));
    }
    bool fieldEquals(int row, int field, QStringView text,
                     Qt::CaseSensitivity cs = Qt::CaseSensitive) const;

    // The current entry: the one that plays or played last in this playlist; -1 for none. It is
    // kept as a row number and may name no entry (the commands that use it check).
    int currentIndex() const { return current_; }
    void setCurrentIndex(int row);

    void append(const PlaylistEntry& entry);
    void append(const std::vector<PlaylistEntry>& entries);
    void insert(int row, const PlaylistEntry& entry);
    void replace(int row, const PlaylistEntry& entry);
    void setText(int row, int field, const QString& text);
    // Removing and inserting keep the current entry's number as it was.
    void removeAt(int row);
    // Removes every row whose flag is set (remove.size() == count()), in one pass; the current
    // entry's number stays as it was. A few runs of rows are announced as removals, many as a
    // reset, so that views follow without a removal per row.
    void removeRows(const std::vector<bool>& remove);
    void clear();
    // Moves and reorderings carry the current entry with it.
    void move(int from, int to);
    void swap(int a, int b);
    void stableSort(const std::function<bool(const EntryRef&, const EntryRef&)>& less);
    // Puts the entry that stood at order[i] at place i (order is a permutation of the rows).
    void reorder(const std::vector<int>& order);
    // Replaces every entry and the current entry with those of other.
    void assign(const Playlist& other);
    // Takes over the entries of other, which is left empty, without copying them: how a playlist
    // read on another thread becomes the one its tab hands out. Nothing is announced, so it is
    // for a playlist nobody shows or follows yet.
    void takeEntries(Playlist& other);
    void reserve(qsizetype entries, qsizetype textBytes = 0);
    // The bytes the entries take, room included (the object itself aside).
    qint64 memoryBytes() const;
    // Changes with every change of the entries (a change of the current entry aside) and is never
    // the same for two playlists of the process: a playlist whose revision is the one noted when it
    // was read or written holds the entries it held then.
    quint64 revision() const { return revision_; }

    QStringList toLines() const;
    // Appends the entries of lines; an incomplete last block (fewer than 12 lines) is dropped.
    void appendLines(const QStringList& lines);
    // The same from UTF-8 text, without making a string of any line, in one pass over the bytes;
    // a line that is no UTF-8 is read as Windows-1252. Lines end at CR LF, LF or a lone CR. Room
    // for the entries and their texts is reserved from the size of the text. True when the text is
    // exactly what writing the appended entries as lines would give: every line ended by CR LF,
    // whole blocks only, valid UTF-8.
    bool appendUtf8Lines(const char* data, qsizetype size);

    // Paths of entries that were read from a list's lines that were no UTF-8, with those bytes:
    // an M3U saved from this playlist writes them again as they were read. Kept by the path's
    // text for the life of the playlist object.
    const TextsAsRead& pathsAsRead() const { return pathsAsRead_; }
    void rememberPathAsRead(const QString& path, const QByteArray& bytes) {
        pathsAsRead_.remember(path, bytes);
    }

signals:
    // Every change is announced twice, before and after it is made, so that item models can
    // bracket it as their views require; "changed" comes after the change only.
    void entriesAboutToBeInserted(kvl::Playlist* playlist, int first, int last);
    void entriesInserted(kvl::Playlist* playlist, int first, int last);
    void entriesAboutToBeRemoved(kvl::Playlist* playlist, int first, int last);
    void entriesRemoved(kvl::Playlist* playlist, int first, int last);
    void entryAboutToBeMoved(kvl::Playlist* playlist, int from, int to);
    void entryMoved(kvl::Playlist* playlist, int from, int to);
    // The same rows in another order (a sort): views keep their rows and show the new texts.
    void entriesAboutToBeReordered(kvl::Playlist* playlist);
    void entriesReordered(kvl::Playlist* playlist);
    // Texts of these rows changed, or the current entry moved to or from them.
    void entriesChanged(kvl::Playlist* playlist, int first, int last);
    void entriesAboutToBeReset(kvl::Playlist* playlist);
    void entriesReset(kvl::Playlist* playlist);

private:
    using Record = std::array<quint32, PlaylistEntry::FieldCount>;
    // A path slot with this bit is the folder's text, to which the file name is appended.
    static constexpr quint32 FolderPlusName = 0x80000000u;

    const Record& record(int row) const { return records_[static_cast<size_t>(row)]; }
    Record pack(const PlaylistEntry& entry);
    Record packUtf8(const std::array<std::string_view, PlaylistEntry::FieldCount>& fields);
    void changedRow(int row);
    // The entries changed: a new revision.
    void touch();
    // Appends records made beforehand, announcing them as one insertion.
    void appendRecords(std::vector<Record>&& records);

    TextPool pool_;
    std::vector<Record> records_;
    TextsAsRead pathsAsRead_;
    int current_ = -1;
    quint64 revision_;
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
// Appends that entry to playlist, numbered after the entries it holds.
void appendTrack(Playlist& playlist, const QString& title, const QString& artist,
                 const QString& album, const QString& track, const QString& year, qint64 seconds,
                 const QString& genre, int bitrate, const QString& fileName, const QString& path,
                 const QString& extension);

}  // namespace kvl
