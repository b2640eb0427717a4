/*
 * Works out tab captions and tab orders as plain values, without touching a playlist. sortedOrder,
 * moveOrder and dropOrder return old indexes in their new places, and newIndexOf searches such an
 * order to find where a tab went. dropOrder and dropMarkX split a tab at the same point, so the
 * marker agrees with the side a drop is judged by.
 */
#include "player/core/TabNamesAndOrder.h"

#include <algorithm>
#include <numeric>

namespace kvl::tabs {

QString defaultName(int playlistCount) {
    return QStringLiteral("Playlist ") + QString::number(playlistCount);
}

QString cleanName(QString text) {
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    text.removeIf([](QChar c) { return forbidden.contains(c); });
    return text;
}

QString toggleBlocked(const QString& caption) {
    return caption.startsWith(QLatin1Char('#')) ? caption.mid(1) : QLatin1Char('#') + caption;
}

QString toggleExcluded(const QString& caption) {
    return caption.endsWith(QLatin1Char('@')) ? caption.left(caption.size() - 1)
                                              : caption + QLatin1Char('@');
}

// Lower case folds to upper, so "_" (95) sorts after the letters: "ab" comes before "a_" because
// "B" is 66.
int compareText(const QString& a, const QString& b) {
    const auto fold = [](char16_t c) -> char16_t { return (c >= u'a' && c <= u'z') ? c - 32 : c; };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = fold(a[i].unicode());
        const char16_t y = fold(b[i].unicode());
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::vector<int> sortedOrder(const QStringList& captions) {
    std::vector<int> order(static_cast<size_t>(captions.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int x, int y) { return compareText(captions[x], captions[y]) < 0; });
    return order;
}

static std::vector<int> identity(int count) {
    std::vector<int> order(static_cast<size_t>(std::max(count, 0)));
    std::iota(order.begin(), order.end(), 0);
    return order;
}

std::optional<std::vector<int>> moveOrder(int count, int index, int direction) {
    const int other = index + direction;
    if (index < 0 || index >= count || other < 0 || other >= count) return std::nullopt;
    std::vector<int> order = identity(count);
    std::swap(order[static_cast<size_t>(index)], order[static_cast<size_t>(other)]);
    return order;
}

namespace {
// The rightmost 25 pixels of a tab stand for its right side.
bool onLeftPart(int x, int tabRight) {
    return x <= tabRight - 25;
}
}  // namespace

std::optional<std::vector<int>> dropOrder(int count, int s, int t, int dropX, int tabRight) {
    if (s < 0 || t < 0 || s >= count || t >= count || s == t) return std::nullopt;
    const bool leftPart = onLeftPart(dropX, tabRight);
    // Only the far side of the target counts: a tab dragged left must land on the left part, one
    // dragged right on the rightmost strip.
    if (!((t < s && leftPart) || (t > s && !leftPart))) return std::nullopt;
    std::vector<int> order = identity(count);
    order.erase(order.begin() + s);
    // The erase has shifted the tabs after s down by one, so place t suits both directions: with 4
    // tabs, s = 0 and t = 2 give 1, 2, 0, 3, while s = 3 and t = 1 give 0, 3, 1, 2.
    order.insert(order.begin() + t, s);
    return order;
}

int dropMarkX(int cursorX, int tabLeft, int tabRight) {
    return onLeftPart(cursorX, tabRight) ? tabLeft : tabRight;
}

int newIndexOf(const std::vector<int>& order, int oldIndex) {
    const auto it = std::find(order.begin(), order.end(), oldIndex);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

// Deleting tab 1 while 3 plays gives 2; deleting the playing tab itself leaves the number
// unchanged.
int playingAfterDelete(int deleted, int playing) {
    return deleted < playing ? playing - 1 : playing;
}

}  // namespace kvl::tabs
