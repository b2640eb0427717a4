/*
 * Turns playlist entries into records of twelve pool numbers and makes strings of them again when
 * a field is read. Strings go in through pack() and raw file bytes straight through packUtf8(),
 * and both end in TextPool::intern(); reading goes through utf8(), on which text(), entry() and
 * fieldEquals() are built. A record means nothing without the pool that numbered it, so the two
 * are copied, handed over and cleared together. Inserting, removing or moving a row announces the
 * change, draws a new revision, edits the records and announces again, so receivers of the second
 * signal find the new rows under the new revision.
 */
#include "player/core/Playlist.h"

#include <QAnyStringView>
#include <QHashFunctions>
#include <QVarLengthArray>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <numeric>
#include <optional>

#include "platform/core/TextFile.h"
#include "player/core/Utf8Lines.h"

namespace kvl {

namespace {

using FieldPtr = QString PlaylistEntry::*;
// The order must match PlaylistEntry::Field: field(i) picks the member by position, so a member
// out of place would silently swap two fields, in line files as well.
constexpr std::array<FieldPtr, PlaylistEntry::FieldCount> kFields = {
    &PlaylistEntry::Title,    &PlaylistEntry::Number, &PlaylistEntry::Artist,
    &PlaylistEntry::Album,    &PlaylistEntry::Track,  &PlaylistEntry::Year,
    &PlaylistEntry::Duration, &PlaylistEntry::Genre,  &PlaylistEntry::Bitrate,
    &PlaylistEntry::FileName, &PlaylistEntry::Path,   &PlaylistEntry::Extension};

constexpr size_t kPath = PlaylistEntry::PathField;
constexpr size_t kFileName = PlaylistEntry::FileNameField;

// intern() and rehash() must hash alike, seed included, or texts placed by one would not be found
// by the other.
size_t hashOf(std::string_view s) {
    return qHashBits(s.data(), s.size(), 0);
}

// The value of a whole number written plainly (digits only, no leading zero, below 10^9).
std::optional<quint32> plainNumber(std::string_view s) {
    // Nine digits at most keep the value under 2^30 (999999999 < 1073741824), so it never runs
    // into NumberBit. "0" passes, while "007" is refused because its zeros would be lost when the
    // number is written out again.
    if (s.size() > 9 || (s.size() > 1 && s[0] == '0')) return std::nullopt;
    quint32 value = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<quint32>(c - '0');
    }
    return value;
}

// The power of two that keeps a table of this many texts at most half full.
size_t tableSizeFor(qsizetype texts) {
    // The size must be a power of two because probes wrap with "& (size - 1)". For 9 texts, 16 is
    // less than 18, so the table gets 32 slots.
    size_t size = 16;
    while (size < static_cast<size_t>(texts) * 2) size *= 2;
    return size;
}

// A field's bytes laid end to end, on the stack for all but very long paths.
using FieldBytes = QVarLengthArray<char, 512>;
// The old content goes first, so one buffer can serve several fields; a field without a tail
// simply gives its head.
void joinField(const Utf8Field& f, FieldBytes& out) {
    out.clear();
    out.append(f.head.data(), static_cast<qsizetype>(f.head.size()));
    out.append(f.tail.data(), static_cast<qsizetype>(f.tail.size()));
}

}  // namespace

// The index is not checked: callers pass 0 to FieldCount - 1.
QString& PlaylistEntry::field(int i) {
    return this->*kFields[static_cast<size_t>(i)];
}
const QString& PlaylistEntry::field(int i) const {
    return this->*kFields[static_cast<size_t>(i)];
}

// --- TextPool ---

TextPool::TextPool() {
    clear();
}

void TextPool::clear() {
    // Byte 0 is the zero length of ""; bytes 1 and 2 are the length and the character of "-". The
    // first added text therefore gets number 3, and a slot number of 0 can stand for "free".
    bytes_ = {0, 1, '-'};  // text 0 "", text 1 "-"
    count_ = 2;
    // Swapping with an empty vector gives the table's memory back, which clear() on the vector
    // would not do.
    std::vector<Slot>().swap(slots_);
}

// The same text always gives the same number, so texts other than paths can be compared by number.
// The bytes of s must not lie in this pool, since appending may move bytes_ while s is still being
// read.
quint32 TextPool::intern(std::string_view s) {
    if (s.empty()) return EmptyText;
    if (s.size() == 1 && s[0] == '-') return DashText;
    if (const std::optional<quint32> number = plainNumber(s)) return NumberBit | *number;
    // Texts start below NumberBit (1 GiB of text in one playlist): a text past that is kept as an
    // empty field rather than ending the program.
    if (bytes_.size() + s.size() + 10 > NumberBit) return EmptyText;
    // The table grows before the search, since rehashing moves the slots. The first added text
    // finds no slots at all (3 * 2 > 0) and gets a table of 16. Staying at most half full also
    // guarantees the free slot that ends the probe loop below.
    if ((static_cast<size_t>(count_) + 1) * 2 > slots_.size())
        rehash(std::max<size_t>(slots_.size() * 2, tableSizeFor(count_ + 1)));
    const size_t mask = slots_.size() - 1;
    const size_t hash = hashOf(s);
    const auto hashBits = static_cast<quint32>(hash);
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot slot = slots_[i];
        if (slot.id == 0) {
            const auto id = static_cast<quint32>(bytes_.size());
            // The length goes in lowest seven bits first, as view() reads it. A length of 300
            // becomes 0xAC (44 plus the continuation bit) and 0x02, since 44 + 2 * 128 = 300.
            for (size_t length = s.size();; length >>= 7) {
                bytes_.push_back(static_cast<char>((length & 0x7F) | (length > 0x7F ? 0x80 : 0)));
                if (length <= 0x7F) break;
            }
            bytes_.insert(bytes_.end(), s.begin(), s.end());
            ++count_;
            slots_[i] = {id, hashBits};
            return id;
        }
        // Equal hash bits do not prove equal texts, so the bytes decide.
        if (slot.hash == hashBits && view(slot.id) == s) return slot.id;
    }
}

QString TextPool::text(quint32 id) const {
    if (isNumber(id)) return QString::number(id & ~NumberBit);
    const std::string_view v = view(id);
    return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
}

// The table is rebuilt from the texts alone, so the old slots need not be read. The texts are
// distinct, so the first free slot will do without comparing. tableSize must be a power of two
// with more slots than texts, or the probe would not end.
void TextPool::rehash(size_t tableSize) {
    slots_.assign(tableSize, Slot{0, 0});
    const size_t mask = tableSize - 1;
    // Every text after "", "-" in turn: each one's bytes end where the next one starts.
    for (size_t id = 3; id < bytes_.size();) {
        const std::string_view text = view(static_cast<quint32>(id));
        const size_t hash = hashOf(text);
        size_t i = hash & mask;
        while (slots_[i].id != 0) i = (i + 1) & mask;
        slots_[i] = {static_cast<quint32>(id), static_cast<quint32>(hash)};
        id = static_cast<size_t>(text.data() + text.size() - bytes_.data());
    }
}

void TextPool::reserve(qsizetype texts, qsizetype bytes) {
    // One length byte is counted for each text, enough for texts up to 127 bytes, plus the three
    // bytes of "" and "-". Longer texts may still make the vector grow.
    bytes_.reserve(
        static_cast<size_t>(std::max<qsizetype>(bytes, 0) + std::max<qsizetype>(texts, 0)) + 3);
    const size_t tableSize = tableSizeFor(texts);
    if (tableSize > slots_.size()) rehash(tableSize);
}

qint64 TextPool::memoryBytes() const {
    return static_cast<qint64>(bytes_.capacity() + slots_.capacity() * sizeof(Slot));
}

// --- Utf8Field ---

Utf8Field::Utf8Field(const TextPool& pool, quint32 id, quint32 tailId)
    : head(part(pool, id)), tail(tailId == NoText ? std::string_view() : part(pool, tailId)) {}

// For a number the view points into digits_ of this object, so it ends with the object; for other
// texts it points into the pool and ends when the pool next changes.
std::string_view Utf8Field::part(const TextPool& pool, quint32 id) {
    if (!TextPool::isNumber(id)) return pool.view(id);
    // At most one part of a field is a number: a folder never is.
    char* end = digits_ + sizeof(digits_);
    char* at = end;
    quint32 value = id & ~TextPool::NumberBit;
    // Digits are written from the end backwards, as division yields the last one first. The loop
    // runs at least once so that 0 gives "0".
    do {
        *--at = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return {at, static_cast<size_t>(end - at)};
}

// --- EntryRef ---

QString EntryRef::field(int f) const {
    return playlist_->text(row_, f);
}

bool EntryRef::isEmptyOrDash(int f) const {
    if (f == PlaylistEntry::PathField) {
        const Utf8Field u = playlist_->utf8(row_, f);
        // A path's slot alone does not tell: with an empty file name, an empty path is stored as
        // the empty folder with the FolderPlusName bit. When one byte is all there is, it may lie
        // in either part.
        return u.size() == 0 || (u.size() == 1 && (u.head == "-" || u.tail == "-"));
    }
    // intern() gives "" and "-" their fixed numbers, so comparing numbers is enough here.
    const quint32 id = playlist_->textId(row_, f);
    return id == TextPool::EmptyText || id == TextPool::DashText;
}

PlaylistEntry EntryRef::toEntry() const {
    return playlist_->entry(row_);
}

// --- Playlist ---

namespace {
// Revisions are drawn from one counter, so that no two playlists share one.
quint64 nextRevision() {
    // The counter is atomic because playlists may be filled on different threads. The first
    // revision is 1, so 0 is never handed out.
    static std::atomic<quint64> last{0};
    return ++last;
}
}  // namespace

Playlist::Playlist(QObject* parent) : QObject(parent), revision_(nextRevision()) {}

Playlist::~Playlist() = default;

// The row and field must be in range. The result looks into the pool and must be used before a
// text is added or the playlist is cleared. The object is built directly in the caller's place, as
// it cannot be copied.
Utf8Field Playlist::utf8(int row, int field) const {
    const Record& r = record(row);
    if (field != PlaylistEntry::PathField) return Utf8Field(pool_, r[static_cast<size_t>(field)]);
    const quint32 path = r[kPath];
    // The bit has to come off before the rest is used as a text number. Pool numbers stay below
    // 2^31, so it cannot be part of one.
    if (path & FolderPlusName) return Utf8Field(pool_, path & ~FolderPlusName, r[kFileName]);
    return Utf8Field(pool_, path);
}

QString Playlist::text(int row, int field) const {
    const Utf8Field u = utf8(row, field);
    if (u.tail.empty())
        return QString::fromUtf8(u.head.data(), static_cast<qsizetype>(u.head.size()));
    FieldBytes bytes;
    joinField(u, bytes);
    return QString::fromUtf8(bytes.constData(), bytes.size());
}

PlaylistEntry Playlist::entry(int row) const {
    PlaylistEntry e;
    for (int f = 0; f < PlaylistEntry::FieldCount; ++f) e.field(f) = text(row, f);
    return e;
}

// Compares UTF-8 with UTF-16 directly, so searching many rows makes no QString for each. A path in
// two parts is joined first, because the comparison needs its bytes in one piece.
bool Playlist::fieldEquals(int row, int field, QStringView text, Qt::CaseSensitivity cs) const {
    const Utf8Field u = utf8(row, field);
    if (u.tail.empty()) {
        return QAnyStringView::compare(
                   QUtf8StringView(u.head.data(), static_cast<qsizetype>(u.head.size())), text,
                   cs) == 0;
    }
    FieldBytes bytes;
    joinField(u, bytes);
    return QAnyStringView::compare(QUtf8StringView(bytes.constData(), bytes.size()), text, cs) == 0;
}

Playlist::Record Playlist::packUtf8(
    const std::array<std::string_view, PlaylistEntry::FieldCount>& fields) {
    Record r;
    for (size_t f = 0; f < r.size(); ++f) {
        if (f != kPath) r[f] = pool_.intern(fields[f]);
    }
    // The path is the folder plus the file name when it ends in the file name after a "/" (or is
    // the file name alone); otherwise (a URL's query, a renamed entry) it is kept whole.
    const std::string_view path = fields[kPath];
    const std::string_view name = fields[kFileName];
    // With the name "song.mp3", the path "/music/a/song.mp3" is stored as the folder "/music/a/".
    // The path "/music/mysong.mp3" also ends in the name, but leaves "/music/my" without a closing
    // "/", so it is kept whole. An empty name matches every path, which still reads back
    // correctly.
    if (path.size() >= name.size() && path.substr(path.size() - name.size()) == name) {
        const std::string_view folder = path.substr(0, path.size() - name.size());
        if (folder.empty() || folder.back() == '/') {
            r[kPath] = pool_.intern(folder) | FolderPlusName;
            return r;
        }
    }
    r[kPath] = pool_.intern(path);
    return r;
}

Playlist::Record Playlist::pack(const PlaylistEntry& entry) {
    // These arrays own the converted bytes that the views point to, so they must last until
    // packUtf8() has copied the texts into the pool.
    std::array<QByteArray, PlaylistEntry::FieldCount> bytes;
    std::array<std::string_view, PlaylistEntry::FieldCount> views;
    for (int f = 0; f < PlaylistEntry::FieldCount; ++f) {
        const QString& text = entry.field(f);
        if (text.isEmpty()) {
            views[static_cast<size_t>(f)] = {};
        } else if (text.size() == 1 && text[0] == u'-') {
            views[static_cast<size_t>(f)] = "-";
        } else {
            QByteArray& b = bytes[static_cast<size_t>(f)];
            b = text.toUtf8();
            views[static_cast<size_t>(f)] = {b.constData(), static_cast<size_t>(b.size())};
        }
    }
    return packUtf8(views);
}

void Playlist::touch() {
    revision_ = nextRevision();
}

void Playlist::changedRow(int row) {
    // The current row may be -1 or past the end, so rows without an entry are dropped here and
    // callers need not check.
    if (row >= 0 && row < count()) emit entriesChanged(this, row, row);
}

void Playlist::setCurrentIndex(int row) {
    if (row == current_) return;
    const int old = current_;
    // Set before either signal, so a view repainting the old row already sees that it is no longer
    // current.
    current_ = row;
    changedRow(old);
    changedRow(row);
}

void Playlist::appendRecords(std::vector<Record>&& records) {
    if (records.empty()) return;
    const int first = count();
    const int last = first + static_cast<int>(records.size()) - 1;
    emit entriesAboutToBeInserted(this, first, last);
    touch();
    // An empty playlist takes the vector itself, with the room reserved in it, instead of copying
    // the records.
    if (records_.empty()) {
        records_ = std::move(records);
    } else {
        records_.insert(records_.end(), records.begin(), records.end());
    }
    emit entriesInserted(this, first, last);
}

void Playlist::append(const PlaylistEntry& entry) {
    insert(count(), entry);
}

// Everything is packed first and announced as one insertion, so views follow once, not once per
// entry.
void Playlist::append(const std::vector<PlaylistEntry>& entries) {
    std::vector<Record> records;
    records.reserve(entries.size());
    for (const PlaylistEntry& e : entries) records.push_back(pack(e));
    appendRecords(std::move(records));
}

void Playlist::insert(int row, const PlaylistEntry& entry) {
    row = std::clamp(row, 0, count());
    const Record r = pack(entry);
    emit entriesAboutToBeInserted(this, row, row);
    touch();
    records_.insert(records_.begin() + row, r);
    emit entriesInserted(this, row, row);
}

void Playlist::replace(int row, const PlaylistEntry& entry) {
    if (row < 0 || row >= count()) return;
    // The texts of the old entry stay in the pool, where other records may use them; they go when
    // the playlist is cleared.
    records_[static_cast<size_t>(row)] = pack(entry);
    touch();
    changedRow(row);
}

void Playlist::setText(int row, int field, const QString& text) {
    if (row < 0 || row >= count() || field < 0 || field >= PlaylistEntry::FieldCount) return;
    // The file name is part of the path: the entry is packed again as a whole.
    PlaylistEntry e = entry(row);
    // Take the path "/a/b.mp3" with the name "b.mp3", stored as folder plus name. Renaming it to
    // "c.mp3" must leave the path alone; exchanging just the name's number would turn the path
    // into "/a/c.mp3". Unpacked and packed again, the path no longer ends in the name and is kept
    // whole.
    e.field(field) = text;
    replace(row, e);
}

void Playlist::removeAt(int row) {
    if (row < 0 || row >= count()) return;
    emit entriesAboutToBeRemoved(this, row, row);
    touch();
    records_.erase(records_.begin() + row);
    emit entriesRemoved(this, row, row);
}

void Playlist::removeRows(const std::vector<bool>& remove) {
    if (remove.size() != records_.size()) return;
    // The runs of removed rows, first to last.
    std::vector<std::pair<int, int>> runs;
    for (int row = 0; row < count(); ++row) {
        if (!remove[static_cast<size_t>(row)]) continue;
        // The flags 0,1,1,0,1 give the runs 1 to 2 and 4 to 4.
        if (!runs.empty() && runs.back().second == row - 1)
            runs.back().second = row;
        else
            runs.emplace_back(row, row);
    }
    if (runs.empty()) return;
    touch();
    constexpr size_t kAnnouncedRuns = 32;
    if (runs.size() <= kAnnouncedRuns) {
        // The last run goes first, so the row numbers of the runs still to be removed stay right.
        for (auto it = runs.crbegin(); it != runs.crend(); ++it) {
            emit entriesAboutToBeRemoved(this, it->first, it->second);
            records_.erase(records_.begin() + it->first, records_.begin() + it->second + 1);
            emit entriesRemoved(this, it->first, it->second);
        }
        return;
    }
    emit entriesAboutToBeReset(this);
    size_t kept = 0;
    for (size_t row = 0; row < records_.size(); ++row) {
        // Records move down within the same vector; kept never passes row, so no record is
        // overwritten before it is read.
        if (!remove[row]) records_[kept++] = records_[row];
    }
    records_.resize(kept);
    emit entriesReset(this);
}

void Playlist::clear() {
    if (records_.empty()) return;
    const int last = count() - 1;
    emit entriesAboutToBeRemoved(this, 0, last);
    touch();
    records_.clear();
    records_.shrink_to_fit();
    // No record may outlive this, since its numbers would point at texts that are gone.
    pool_.clear();
    emit entriesRemoved(this, 0, last);
}

void Playlist::move(int from, int to) {
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to) return;
    emit entryAboutToBeMoved(this, from, to);
    touch();
    const Record r = records_[static_cast<size_t>(from)];
    records_.erase(records_.begin() + from);
    // The row to is counted after the removal: moving 1 to 3 in A B C D E gives A C D E, then A C
    // D B E.
    records_.insert(records_.begin() + to, r);
    if (current_ == from) {
        current_ = to;
    } else if (from < current_ && to >= current_) {
        --current_;
    } else if (from > current_ && to <= current_ && current_ >= 0) {
        ++current_;
    }
    emit entryMoved(this, from, to);
}

void Playlist::swap(int a, int b) {
    if (a < 0 || b < 0 || a >= count() || b >= count() || a == b) return;
    std::swap(records_[static_cast<size_t>(a)], records_[static_cast<size_t>(b)]);
    touch();
    if (current_ == a) {
        current_ = b;
    } else if (current_ == b) {
        current_ = a;
    }
    changedRow(a);
    changedRow(b);
}

void Playlist::stableSort(const std::function<bool(const EntryRef&, const EntryRef&)>& less) {
    std::vector<int> order(records_.size());
    std::iota(order.begin(), order.end(), 0);
    // Row numbers are sorted, not records, so the handles given to less stay valid throughout.
    // Entries that compare equal keep their order, which lets one sort refine another.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(at(a), at(b)); });
    reorder(order);
}

void Playlist::reorder(const std::vector<int>& order) {
    if (order.size() != records_.size() || records_.empty()) return;
    emit entriesAboutToBeReordered(this);
    touch();
    std::vector<Record> sorted;
    sorted.reserve(records_.size());
    // Stays -1 when the current row names no entry. With order {2, 0, 1} and current row 0, the
    // entry is found at place 1, which becomes current.
    int newCurrent = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == current_) newCurrent = static_cast<int>(i);
        sorted.push_back(records_[static_cast<size_t>(order[i])]);
    }
    records_ = std::move(sorted);
    current_ = newCurrent;
    emit entriesReordered(this);
}

void Playlist::assign(const Playlist& other) {
    if (&other == this) return;
    emit entriesAboutToBeReset(this);
    touch();
    // The pool is copied with the records, as their numbers are positions in that very pool.
    pool_ = other.pool_;
    records_ = other.records_;
    current_ = other.current_;
    emit entriesReset(this);
}

void Playlist::takeEntries(Playlist& other) {
    if (&other == this) return;
    touch();
    pool_ = std::move(other.pool_);
    records_ = std::move(other.records_);
    // A moved-from pool lacks even "" and "-" and may keep a stale count; clear() makes it fit for
    // new entries. The current row of neither playlist changes.
    other.pool_.clear();
    other.records_.clear();
    other.touch();
}

void Playlist::reserve(qsizetype entries, qsizetype textBytes) {
    records_.reserve(static_cast<size_t>(std::max<qsizetype>(entries, 0)));
    // Most entries bring a title, a number and a file name of their own.
    pool_.reserve(entries * 3, textBytes);
}

qint64 Playlist::memoryBytes() const {
    return static_cast<qint64>(records_.capacity() * sizeof(Record)) + pool_.memoryBytes();
}

QStringList Playlist::toLines() const {
    QStringList lines;
    lines.reserve(lineCount());
    for (int row = 0; row < count(); ++row) {
        for (int f = 0; f < PlaylistEntry::FieldCount; ++f) lines.append(text(row, f));
    }
    return lines;
}

void Playlist::appendLines(const QStringList& lines) {
    // Of 30 lines, two entries are made and the last 6 lines are left out.
    const qsizetype whole = lines.size() / 12;
    std::vector<Record> records;
    records.reserve(static_cast<size_t>(whole));
    for (qsizetype k = 0; k < whole; ++k) {
        PlaylistEntry e;
        for (int f = 0; f < PlaylistEntry::FieldCount; ++f) e.field(f) = lines[k * 12 + f];
        records.push_back(pack(e));
    }
    appendRecords(std::move(records));
}

bool Playlist::appendUtf8Lines(const char* data, qsizetype size) {
    std::vector<Record> records;
    // What reserve() set aside is used for the new records, which then become the playlist's.
    if (records_.empty()) records.swap(records_);
    const char* const end = data + size;
    std::array<std::string_view, PlaylistEntry::FieldCount> fields;
    // Lines that are not valid UTF-8 are read as Windows-1252, as the default detection reads
    // them, so the pool only ever holds valid UTF-8.
    std::array<QByteArray, PlaylistEntry::FieldCount> mended;
    size_t field = 0;
    bool asWritten = true;
    // Room is reserved once the first entries show how many bytes an entry takes.
    constexpr size_t kSampleEntries = 16;
    const size_t sizedAt = records.size() + kSampleEntries;
    for (const char* p = data; p < end;) {
        bool ascii = true;
        const char* const stop = findLineEnd(p, end, &ascii);
        const auto length = stop - p;
        // Pure ASCII is valid UTF-8 already, so the second pass over the bytes is spared for such
        // lines. The view points into the caller's data, which must stay in place during the call.
        if (ascii || isValidUtf8(QByteArray::fromRawData(p, length))) {
            fields[field] = {p, static_cast<size_t>(length)};
        } else {
            mended[field] = decodeWindows1252(QByteArrayView(p, length)).toUtf8();
            fields[field] = {mended[field].constData(), static_cast<size_t>(mended[field].size())};
            asWritten = false;
        }
        // The length is tested before stop[1] is read, as a CR may be the very last byte. A text
        // that ends in CR LF yields no extra empty line after it.
        if (stop + 1 < end && stop[0] == '\r' && stop[1] == '\n') {
            p = stop + 2;
        } else {
            asWritten = false;
            // A last line without an ending still counts as a field and may complete an entry, but
            // the text is then not as it would be written.
            p = stop == end ? end : stop + 1;
        }
        if (++field < fields.size()) continue;
        records.push_back(packUtf8(fields));
        field = 0;
        if (records.size() == sizedAt) {
            // If the first 16 entries took 3200 bytes, that is 200 each; 200000 bytes left then
            // give room for about 1050 more, 5 percent above the estimate. The divisor is never
            // zero, since each line moves p forward. A low estimate only means that the vectors
            // grow later.
            const double perEntry = static_cast<double>(p - data) / kSampleEntries;
            const auto entries =
                static_cast<qsizetype>(static_cast<double>(end - p) / perEntry * 1.05);
            records.reserve(records.size() + static_cast<size_t>(entries));
            pool_.reserve(pool_.count() + entries * 3, end - data);
        }
    }
    // The lines of an unfinished block are dropped, so writing the entries would not give this
    // text back.
    if (field != 0) asWritten = false;
    appendRecords(std::move(records));
    return asWritten;
}

// An empty caption gives false, here and in the next function.
bool isBlockedCaption(const QString& caption) {
    return caption.startsWith(QLatin1Char('#'));
}

bool isShuffleExcludedCaption(const QString& caption) {
    return caption.endsWith(QLatin1Char('@'));
}

QString FormatDuration(qint64 seconds) {
    if (seconds <= 0) return QStringLiteral("-");
    const qint64 m = seconds / 60;
    // 125 seconds give 2 and 5, shown as "02:05"; 6000 give "100:00", since the width of two is
    // only a minimum.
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
    // A bitrate of 0 counts as unknown and gives "-"; 320 gives "320 kbps".
    e.Bitrate =
        bitrate != 0 ? QString::number(bitrate) + QStringLiteral(" kbps") : QStringLiteral("-");
    e.FileName = fileName;
    e.Path = path;
    e.Extension = extension;
    return e;
}

void appendTrack(Playlist& playlist, const QString& title, const QString& artist,
                 const QString& album, const QString& track, const QString& year, qint64 seconds,
                 const QString& genre, int bitrate, const QString& fileName, const QString& path,
                 const QString& extension) {
    // The count is read before the entry is added, so the first track of an empty playlist gets
    // number 1.
    playlist.append(makeTrackEntry(title, artist, album, track, year, seconds, genre, bitrate,
                                   fileName, path, extension, playlist.count() + 1));
}

}  // namespace kvl
