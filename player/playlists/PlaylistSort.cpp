#include "player/playlists/PlaylistSort.h"

#include <algorithm>
#include <numeric>

namespace kvl {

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
    const bool the = ignoreThe && tag == 3;
    // Keys are computed once; the sort then moves indices, and the entries once at the end.
    std::vector<QString> keys;
    keys.reserve(static_cast<size_t>(playlist.count()));
    // Folded once: comparing the folded keys by code is comparing the fields as the rule says.
    for (const PlaylistEntry& e : playlist.entries())
        keys.push_back(sortKey(e.field(field), the).toLower());
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        const int c = QString::compare(keys[static_cast<size_t>(x)], keys[static_cast<size_t>(y)],
                                       Qt::CaseSensitive);
        return ascending ? c < 0 : c > 0;
    });
    playlist.reorder(order);
    return true;
}

}  // namespace kvl
