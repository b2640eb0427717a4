#pragma once
// The rules of the playlist tabs, apart from the tab strip that shows them: default names, the
// rename box's character rule, the "#" (blocked) and "@" (kept out of the shuffle) markers, and
// the new order of the tabs after Sort Tabs, Move Left/Right and a tab drop. A new order is a
// permutation (order[i] = the tab that comes to stand at place i), so callers move each playlist
// as a whole and the playing playlist is followed as the object it is, never by its caption.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kvl::tabs {

// "Playlist " + the number of playlists including the new one.
QString defaultName(int playlistCount);
// Removes every character of \ / : * ? " < > | (what a tab rename may not contain).
QString cleanName(QString text);
QString toggleBlocked(const QString& caption);
QString toggleExcluded(const QString& caption);

// Case-insensitive for the letters A to Z only, then by character code.
int compareText(const QString& a, const QString& b);
// Tabs sorted by caption; tabs with equal captions keep their order.
std::vector<int> sortedOrder(const QStringList& captions);
// The tab at index exchanges its place with its neighbour (-1 left, +1 right); nullopt when there
// is none.
std::optional<std::vector<int>> moveOrder(int count, int index, int direction);
// Dropping the dragged tab s on tab t: to the left when the drop point is not in the rightmost
// 25 pixels of t, to the right when it is; nullopt when nothing moves.
std::optional<std::vector<int>> dropOrder(int count, int s, int t, int dropX, int tabRight);
// Where the insertion marker stands while a dragged tab is over a tab: at its left edge over its
// left part, at its right edge over its rightmost 25 pixels (the sides dropOrder tells apart).
int dropMarkX(int cursorX, int tabLeft, int tabRight);
// Where the tab that stood at oldIndex stands in order; -1 when oldIndex is none of them.
int newIndexOf(const std::vector<int>& order, int oldIndex);
// The playing playlist's number after tab deleted was removed.
int playingAfterDelete(int deleted, int playing);

}  // namespace kvl::tabs
