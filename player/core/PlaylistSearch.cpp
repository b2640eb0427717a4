/*
 * Finds the entries whose fields contain a text, and shows them as a table. parseSearchQuery
 * splits the typed text into a mode and a lower-case needle; SearchHits::search walks the chosen
 * tabs row by row, tests the UTF-8 fields with a Needle and appends each match to one shared byte
 * string. SearchHits::text turns a single cell back into a QString when SearchResultsModel is
 * asked for it. After the search the hits no longer depend on the playlists.
 */
#include "player/core/PlaylistSearch.h"

#include <algorithm>
#include <array>

#include "player/core/PlaylistTabs.h"

namespace kvl {

namespace {

struct Prefix {
    const char* text;
    SearchQuery::Mode mode;
};
// The order matters when a query holds several prefixes: parseSearchQuery takes the first one in
// this table, not the first one in the query.
constexpr std::array<Prefix, 4> kPrefixes{{{"title:", SearchQuery::Title},
                                           {"artist:", SearchQuery::Artist},
                                           {"album:", SearchQuery::Album},
                                           {"name:", SearchQuery::FileName}}};

// The path is copied into a hit but is not searched.
constexpr std::array<int, 4> kAllFields{PlaylistEntry::TitleField, PlaylistEntry::ArtistField,
                                        PlaylistEntry::AlbumField, PlaylistEntry::FileNameField};

// The fields a hit copies, in the order of the result columns before "Playlist".
constexpr std::array<int, 5> kHitFields{PlaylistEntry::TitleField, PlaylistEntry::ArtistField,
                                        PlaylistEntry::AlbumField, PlaylistEntry::FileNameField,
                                        PlaylistEntry::PathField};

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// The needle, lower-cased, looked for in UTF-8 texts. Texts of ASCII alone are compared byte by
// byte; any other text is lower-cased as a string first, so the result is the same.
class Needle {
public:
    // The needle must be lower case already and not empty: foundInAscii reads its first byte and
    // starts comparing at the second.
    explicit Needle(const QString& lower) : lower_(lower), utf8_(lower.toUtf8().toStdString()) {}

    // A field comes in two pieces, and a match may lie across their join: "ab" and "cd" contain
    // "bc". So both pieces are joined unless the tail is empty, which saves the copy.
    bool foundIn(const Utf8Field& field) const {
        // Folding bytes would miss characters outside ASCII, even some that fold into it: the
        // Kelvin sign lower-cases to a plain "k".
        if (!isAscii(field.head) || !isAscii(field.tail)) return foundInString(field);
        if (field.tail.empty()) return foundInAscii(field.head);
        std::string joined;
        joined.reserve(field.size());
        joined.append(field.head).append(field.tail);
        return foundInAscii(joined);
    }

private:
    static bool isAscii(std::string_view s) {
        for (const char c : s) {
            // Where char is signed, bytes from 0x80 up are negative, so without the cast this test
            // would never be true.
            if (static_cast<unsigned char>(c) >= 0x80) return false;
        }
        return true;
    }
    bool foundInAscii(std::string_view hay) const {
        const size_t n = utf8_.size();
        if (n > hay.size()) return false;
        const char first = utf8_[0];
        // The bound keeps hay[at + k] inside the text. With "bc" in "ABC", "A" is passed by, "B"
        // folds to "b" at 1, and k reaches 2, the needle's length.
        for (size_t at = 0; at + n <= hay.size(); ++at) {
            if (asciiLower(hay[at]) != first) continue;
            size_t k = 1;
            while (k < n && asciiLower(hay[at + k]) == utf8_[k]) ++k;
            if (k == n) return true;
        }
        return false;
    }
    bool foundInString(const Utf8Field& field) const {
        QString text =
            QString::fromUtf8(field.head.data(), static_cast<qsizetype>(field.head.size()));
        text += QString::fromUtf8(field.tail.data(), static_cast<qsizetype>(field.tail.size()));
        return text.toLower().contains(lower_);
    }

    QString lower_;
    std::string utf8_;
};

}  // namespace

SearchQuery parseSearchQuery(const QString& query) {
    SearchQuery q;
    // The prefix is looked for before the query is lower-cased, so "Title:abba" is no prefix and
    // searches all four fields for "title:abba".
    for (const Prefix& p : kPrefixes) {
        if (query.contains(QLatin1String(p.text))) {
            q.mode = p.mode;
            break;
        }
    }
    // The cut is at the first colon, which need not be the prefix's own: "album:x title:y"
    // searches the titles for "x title:y". Without a prefix a colon is part of the needle.
    q.needle = q.mode == SearchQuery::All ? query : query.mid(query.indexOf(QLatin1Char(':')) + 1);
    q.needle = q.needle.toLower();
    return q;
}

// Numbers out of range give an empty string. Captions are looked up through captionOf_; the other
// columns are found by stepping over zero bytes.
QString SearchHits::text(int hit, int column) const {
    if (hit < 0 || hit >= count() || column < 0 || column >= ColumnCount) return {};
    if (column == PlaylistColumn) return captions_.value(captionOf_[static_cast<size_t>(hit)]);
    size_t at = starts_[static_cast<size_t>(hit)];
    // Each step passes one text and its zero byte. For column 2 of a hit stored from 40 as "T",
    // "A", "L", the position goes 40, 42, 44.
    for (int c = 0; c < column; ++c) at = bytes_.find('\0', at) + 1;
    const size_t end = bytes_.find('\0', at);
    return QString::fromUtf8(bytes_.data() + at, static_cast<qsizetype>(end - at));
}

SearchHits SearchHits::search(const PlaylistTabs& tabs, int scope, const QString& query) {
    SearchHits hits;
    const SearchQuery q = parseSearchQuery(query);
    if (tabs.isEmpty() || query.isEmpty() || q.needle.isEmpty()) return hits;
    const Needle needle(q.needle);
    // Used only when a prefix was given; a search of all fields goes through kAllFields instead.
    const int field = q.mode == SearchQuery::Title    ? PlaylistEntry::TitleField
                      : q.mode == SearchQuery::Artist ? PlaylistEntry::ArtistField
                      : q.mode == SearchQuery::Album  ? PlaylistEntry::AlbumField
                                                      : PlaylistEntry::FileNameField;
    for (int tab = 0; tab < tabs.count(); ++tab) {
        // Tested before the playlist is asked for, because tabs.playlist() reads one that is still
        // unread. Scope 2 is tab 1.
        if (scope != 0 && scope != tab + 1) continue;
        const Playlist* playlist = tabs.playlist(tab);
        if (!playlist || playlist->isEmpty()) continue;
        int captionIndex = -1;
        for (int row = 0; row < playlist->count(); ++row) {
            bool hit = false;
            if (q.mode == SearchQuery::All) {
                for (const int f : kAllFields) {
                    // Stops at the first field that matches, so an entry gives one hit however
                    // many of its fields contain the needle.
                    if ((hit = needle.foundIn(playlist->utf8(row, f)))) break;
                }
            } else {
                hit = needle.foundIn(playlist->utf8(row, field));
            }
            if (!hit) continue;
            // The caption is stored once per tab, at its first hit, and the tab's later hits share
            // its index.
            if (captionIndex < 0) {
                hits.captions_.append(tabs.caption(tab));
                captionIndex = static_cast<int>(hits.captions_.size() - 1);
            }
            hits.starts_.push_back(hits.bytes_.size());
            hits.captionOf_.push_back(captionIndex);
            for (const int f : kHitFields) {
                const Utf8Field text = playlist->utf8(row, f);
                // The search for a zero byte begins here; from further back it would find an
                // earlier text's end. A zero inside a field would otherwise shift the hit's later
                // columns in text().
                const size_t start = hits.bytes_.size();
                hits.bytes_.append(text.head).append(text.tail);
                // A text ends at a zero byte, as the file system reads a path.
                hits.bytes_.resize(std::min(hits.bytes_.size(), hits.bytes_.find('\0', start)));
                // Added for an empty field too, so every hit has exactly the five texts that
                // text() counts on.
                hits.bytes_.push_back('\0');
            }
        }
    }
    return hits;
}

SearchResultsModel::SearchResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

void SearchResultsModel::setHits(SearchHits hits) {
    // The hits change only between the begin and end calls, which tell the views to drop their old
    // indexes and ask for the row count again.
    beginResetModel();
    hits_ = std::move(hits);
    endResetModel();
}

// A valid parent is a cell, and cells of a table have no children.
int SearchResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : hits_.count();
}

int SearchResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : SearchHits::ColumnCount;
}

namespace {
// In the order of SearchHits::Column, since the section number is the index.
constexpr std::array<const char*, SearchHits::ColumnCount> kSearchHeaders{
    "Title", "Artist", "Album", "File Name", "File Path", "Playlist"};
}  // namespace

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return hits_.text(index.row(), index.column());
}

QVariant SearchResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= SearchHits::ColumnCount)
        return {};
    if (!headers_.isEmpty()) return headers_.at(section);
    return QString::fromLatin1(kSearchHeaders[static_cast<size_t>(section)]);
}

bool SearchResultsModel::setHeaderData(int section, Qt::Orientation orientation,
                                       const QVariant& value, int role) {
    // EditRole is accepted as well because it is the default role of
    // QAbstractItemModel::setHeaderData.
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) ||
        section < 0 || section >= SearchHits::ColumnCount)
        return false;
    // The first change copies all the default names, so headers_ is either empty or holds every
    // column and can be indexed by any valid section.
    if (headers_.isEmpty()) {
        for (const char* header : kSearchHeaders) headers_.append(QString::fromLatin1(header));
    }
    headers_[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

}  // namespace kvl
