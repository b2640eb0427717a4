#include "player/core/PlaylistSort.h"

#include <algorithm>
#include <numeric>

namespace kvl {

namespace {

// The folded key of a text, as the rule compares it.
QString foldedKey(const QString& text, bool ignoreThe) {
    return sortKey(text, ignoreThe).toLower();
}

// Ranks of keys: equal keys get equal ranks, a key that sorts after another a higher one.
struct Ranks {
    std::vector<quint32> ofRow;
    quint32 count = 0;
};

// Ranks the keys, given in any order: sorted once, then numbered.
std::vector<quint32> rankKeys(const std::vector<QString>& keys, quint32* count) {
    std::vector<quint32> byKey(keys.size());
    std::iota(byKey.begin(), byKey.end(), 0u);
    std::sort(byKey.begin(), byKey.end(), [&keys](quint32 a, quint32 b) {
        return QString::compare(keys[a], keys[b], Qt::CaseSensitive) < 0;
    });
    std::vector<quint32> rank(keys.size());
    quint32 next = 0;
    for (size_t i = 0; i < byKey.size(); ++i) {
        if (i > 0 && keys[byKey[i]] != keys[byKey[i - 1]]) ++next;
        rank[byKey[i]] = next;
    }
    *count = keys.empty() ? 0 : next + 1;
    return rank;
}

// For a field that is one pooled text: one pass over the entries finds each distinct text (by its
// number in the pool), whose key is made once; the distinct keys are ranked.
Ranks ranksByText(const Playlist& playlist, int field, bool ignoreThe) {
    const auto n = static_cast<size_t>(playlist.count());
    // Open addressing on the text numbers: a slot holds 1 + the text's place in `texts`.
    int bits = 4;
    while ((size_t(1) << bits) < 2 * n) ++bits;
    const size_t tableSize = size_t(1) << bits;
    std::vector<quint32> table(tableSize, 0);
    std::vector<quint32> texts;
    std::vector<quint32> textOfRow(n);
    for (size_t row = 0; row < n; ++row) {
        const quint32 id = playlist.textId(static_cast<int>(row), field);
        size_t slot = quint32(id * 0x9E3779B1u) >> (32 - bits);
        while (table[slot] != 0 && texts[table[slot] - 1] != id)
            slot = (slot + 1) & (tableSize - 1);
        if (table[slot] == 0) {
            texts.push_back(id);
            table[slot] = static_cast<quint32>(texts.size());
        }
        textOfRow[row] = table[slot] - 1;
    }
    const TextPool& pool = playlist.pool();
    std::vector<QString> keys(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) keys[i] = foldedKey(pool.text(texts[i]), ignoreThe);
    Ranks ranks;
    const std::vector<quint32> rankOfText = rankKeys(keys, &ranks.count);
    ranks.ofRow.resize(n);
    for (size_t row = 0; row < n; ++row) ranks.ofRow[row] = rankOfText[textOfRow[row]];
    return ranks;
}

// The same for the path, which is made of two texts: one key per entry.
Ranks ranksByEntry(const Playlist& playlist, int field) {
    std::vector<QString> keys(static_cast<size_t>(playlist.count()));
    for (int row = 0; row < playlist.count(); ++row)
        keys[static_cast<size_t>(row)] = foldedKey(playlist.text(row, field), false);
    Ranks ranks;
    ranks.ofRow = rankKeys(keys, &ranks.count);
    return ranks;
}

// The rows in the order of their ranks, equal ranks in the order the rows had: a counting sort.
std::vector<int> orderByRanks(const Ranks& ranks, bool ascending) {
    std::vector<quint32> start(static_cast<size_t>(ranks.count) + 1, 0);
    const auto placeOf = [&](quint32 rank) { return ascending ? rank : ranks.count - 1 - rank; };
    for (const quint32 rank : ranks.ofRow) ++start[placeOf(rank) + 1];
    for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    std::vector<int> order(ranks.ofRow.size());
    for (size_t row = 0; row < ranks.ofRow.size(); ++row)
        order[start[placeOf(ranks.ofRow[row])]++] = static_cast<int>(row);
    return order;
}

}  // namespace

int compareSortKeys(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].toLower().unicode();
        const char16_t y = b[i].toLower().unicode();
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

QString sortKey(const QString& field, bool ignoreThe) {
    if (ignoreThe && field.size() >= 4 && field.left(4).toLower() == QLatin1String("the ")) {
        return field.mid(4);
    }
    return field;
}

bool isSortableTag(int tag) {
    return tag >= 1 && tag <= 12 && tag != 2;
}

bool sortPlaylistByTag(Playlist& playlist, int tag, bool ascending, bool ignoreThe) {
    if (!isSortableTag(tag)) return false;
    const int field = tag - 1;
    const Ranks ranks = field == PlaylistEntry::PathField
                            ? ranksByEntry(playlist, field)
                            : ranksByText(playlist, field, ignoreThe && tag == 3);
    // The entries move once, at the end.
    const std::vector<int> order = orderByRanks(ranks, ascending);
    playlist.reorder(order);
    return true;
}

}  // namespace kvl
