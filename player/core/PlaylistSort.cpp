#include "player/core/PlaylistSort.h"

#include <algorithm>
#include <numeric>

namespace kvl {

namespace {

// The folded key of a text, as the rule compares it.
QString foldedKey(const QString& text, bool ignoreThe) {
    return sortKey(text, ignoreThe).toLower();
}

// The sort order of every entry for a field that is one pooled text: each distinct text is folded
// once and ranked, equal keys getting equal ranks.
std::vector<quint32> ranksByText(const Playlist& playlist, int field, bool ignoreThe) {
    const TextPool& pool = playlist.pool();
    std::vector<quint32> texts(static_cast<size_t>(playlist.count()));
    for (int row = 0; row < playlist.count(); ++row)
        texts[static_cast<size_t>(row)] = playlist.textId(row, field);
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    std::vector<QString> keys(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) keys[i] = foldedKey(pool.text(texts[i]), ignoreThe);
    std::vector<size_t> byKey(texts.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    std::sort(byKey.begin(), byKey.end(), [&keys](size_t a, size_t b) {
        return QString::compare(keys[a], keys[b], Qt::CaseSensitive) < 0;
    });
    std::vector<quint32> rankOfText(texts.size());
    quint32 rank = 0;
    for (size_t i = 0; i < byKey.size(); ++i) {
        if (i > 0 && keys[byKey[i]] != keys[byKey[i - 1]]) ++rank;
        rankOfText[byKey[i]] = rank;
    }
    std::vector<quint32> ranks(static_cast<size_t>(playlist.count()));
    for (int row = 0; row < playlist.count(); ++row) {
        const auto at = std::lower_bound(texts.begin(), texts.end(), playlist.textId(row, field));
        ranks[static_cast<size_t>(row)] = rankOfText[static_cast<size_t>(at - texts.begin())];
    }
    return ranks;
}

// The same for the path, which is made of two texts: one key per entry.
std::vector<quint32> ranksByEntry(const Playlist& playlist, int field) {
    std::vector<QString> keys(static_cast<size_t>(playlist.count()));
    for (int row = 0; row < playlist.count(); ++row)
        keys[static_cast<size_t>(row)] = foldedKey(playlist.text(row, field), false);
    std::vector<int> byKey(keys.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    std::sort(byKey.begin(), byKey.end(), [&keys](int a, int b) {
        return QString::compare(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)],
                                Qt::CaseSensitive) < 0;
    });
    std::vector<quint32> ranks(keys.size());
    quint32 rank = 0;
    for (size_t i = 0; i < byKey.size(); ++i) {
        const auto row = static_cast<size_t>(byKey[i]);
        if (i > 0 && keys[row] != keys[static_cast<size_t>(byKey[i - 1])]) ++rank;
        ranks[row] = rank;
    }
    return ranks;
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
    const std::vector<quint32> ranks = field == PlaylistEntry::PathField
                                           ? ranksByEntry(playlist, field)
                                           : ranksByText(playlist, field, ignoreThe && tag == 3);
    // The sort moves row numbers by their ranks, keeping equal keys in their order; the entries
    // move once at the end.
    std::vector<int> order(ranks.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        const quint32 a = ranks[static_cast<size_t>(x)], b = ranks[static_cast<size_t>(y)];
        return ascending ? a < b : a > b;
    });
    playlist.reorder(order);
    return true;
}

}  // namespace kvl
