/*
 * Keeps the queue as one list, edited by row index, whose first row is the next to be taken. An
 * edit that changes the list emits changed() once, after the list has its final state, so a slot
 * can read rows() at once; a refused edit emits nothing. Suspension holds back takeHead() alone,
 * and the editing methods work regardless of it.
 */
#include "player/core/PlayQueueRows.h"

#include <algorithm>

#include "player/core/Playlist.h"
#include "player/core/PlaylistEditOperations.h"

namespace kvl {

PlayQueue::PlayQueue(QObject* parent) : QObject(parent) {}

void PlayQueue::queueEntries(const Playlist& playlist, const QList<int>& rows,
                             const QString& caption) {
    const QList<int> valid = validRows(playlist, rows);
    if (valid.isEmpty()) return;
    for (int row : valid) {
        const EntryRef e = playlist.at(row);
        const QString title = e.title();
        rows_.append({title.isEmpty() ? e.fileName() : title, caption, e.path(), e.duration()});
    }
    emit changed();
}

void PlayQueue::append(const QueueRow& row) {
    rows_.append(row);
    emit changed();
}

std::optional<QString> PlayQueue::takeHead() {
    if (rows_.isEmpty() || suspended_) return std::nullopt;
    // The path is copied out before the signal, since the row no longer exists when slots run.
    const QString path = rows_.takeFirst().path;
    emit changed();
    return path;
}

void PlayQueue::clear() {
    if (rows_.isEmpty()) return;
    rows_.clear();
    emit changed();
}

void PlayQueue::removeRows(QList<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    bool any = false;
    // Going from the highest row down keeps the smaller indexes valid. Duplicates had to go first:
    // with {1, 1} the second removal would take the row that had moved up into place 1.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        if (*it < 0 || *it >= count()) continue;
        rows_.removeAt(*it);
        any = true;
    }
    if (any) emit changed();
}

std::optional<int> PlayQueue::moveUp(int i) {
    if (i < 1 || i >= count()) return std::nullopt;
    rows_.swapItemsAt(i, i - 1);
    emit changed();
    return i - 1;
}

std::optional<int> PlayQueue::moveDown(int i) {
    if (i < 0 || i >= count() - 1) return std::nullopt;
    rows_.swapItemsAt(i, i + 1);
    emit changed();
    return i + 1;
}

QList<int> PlayQueue::moveRowsBefore(QList<int> rows, int dropRow) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(
        std::remove_if(rows.begin(), rows.end(), [&](int r) { return r < 0 || r >= count(); }),
        rows.end());
    if (rows.isEmpty() || dropRow < 0 || dropRow >= count() || rows.contains(dropRow)) return {};
    QList<QueueRow> moved, rest;
    int dropInRest = 0;
    for (int r = 0; r < count(); ++r) {
        // Counts the unmoved rows above the drop row, which is its index once the moved rows are
        // lifted out. With A B C D E, rows {0, 3} and dropRow 2, rest is B C E and dropInRest is
        // 1, giving B A D C E and the places {1, 2}.
        if (r == dropRow) dropInRest = static_cast<int>(rest.size());
        (rows.contains(r) ? moved : rest).append(rows_[r]);
    }
    QList<int> places;
    for (int k = 0; k < moved.size(); ++k) {
        rest.insert(dropInRest + k, moved[k]);
        places.append(dropInRest + k);
    }
    rows_ = std::move(rest);
    emit changed();
    return places;
}

}  // namespace kvl
