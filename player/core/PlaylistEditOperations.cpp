/*
 * Works out each edit of a playlist as a description of the whole list, one flag per row for a
 * removal or one permutation for a move, and hands it over in a single call. Row lists from
 * callers pass through validRows first, so later indexing by them needs no range checks. Removals
 * read the current index before the list changes, because flags and index both use the old
 * numbering, and set the corrected index afterwards. The file check touches no playlist: the dead
 * paths it yields are the input of a separate removal step.
 */
#include "player/core/PlaylistEditOperations.h"

#include <QFileInfo>
#include <algorithm>
#include <numeric>
#include <string>
#include <unordered_set>

#include "platform/shell/AudioCd.h"
#include "player/core/Playlist.h"
#include "player/core/TrackChoice.h"

namespace kvl {

QList<int> validRows(const Playlist& playlist, QList<int> rows) {
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](int r) { return r < 0 || r >= playlist.count(); }),
               rows.end());
    // std::unique drops only neighbouring equals, so the sort must come first. With five entries,
    // {4, 1, 9, 1, -2} becomes {1, 4}.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

namespace {

std::vector<bool> flagsOf(const Playlist& playlist, const QList<int>& rows) {
    std::vector<bool> flags(static_cast<size_t>(playlist.count()), false);
    for (int row : validRows(playlist, rows)) flags[static_cast<size_t>(row)] = true;
    return flags;
}

// The removed rows before `row`.
int removedBefore(const std::vector<bool>& remove, int row) {
    // The clamp lets a current index from outside the list be passed: a negative row counts
    // nothing, one past the end counts every flag.
    const auto end = remove.begin() + std::clamp<qsizetype>(row, 0, qsizetype(remove.size()));
    return static_cast<int>(std::count(remove.begin(), end, true));
}

}  // namespace

QStringList entryLines(const Playlist& playlist, const QList<int>& rows) {
    QStringList lines;
    const QList<int> valid = validRows(playlist, rows);
    lines.reserve(valid.size() * PlaylistEntry::FieldCount);
    for (int row : valid) {
        for (int f = 0; f < PlaylistEntry::FieldCount; ++f) lines.append(playlist.text(row, f));
    }
    return lines;
}

QStringList cutRows(Playlist& playlist, const QList<int>& rows) {
    // The texts must be taken before the removal, while the row numbers still fit.
    const QStringList lines = entryLines(playlist, rows);
    const std::vector<bool> remove = flagsOf(playlist, rows);
    const int current = playlist.currentIndex();
    const int below = current > 0 ? removedBefore(remove, current) : 0;
    playlist.removeRows(remove);
    // With current 5 and rows 2, 5 and 7 cut, one removed row lies before it, so the index becomes
    // 4, where old row 6 now stands. If nothing after the cut current entry remains, the number
    // passed equals the new count.
    playlist.setCurrentIndex(current - below);
    return lines;
}

bool removeRowsKeepingCurrent(Playlist& playlist, const std::vector<bool>& remove) {
    // A flag vector of the wrong length changes nothing and gives the same false as a surviving
    // current entry.
    if (remove.size() != static_cast<size_t>(playlist.count())) return false;
    const int current = playlist.currentIndex();
    const bool inRange = current >= 0 && current < playlist.count();
    const bool currentRemoved = inRange && remove[static_cast<size_t>(current)];
    // A number past the end names no entry; it goes down by every removed row.
    const int newCurrent =
        current < 0 ? current : (currentRemoved ? -1 : current - removedBefore(remove, current));
    playlist.removeRows(remove);
    playlist.setCurrentIndex(newCurrent);
    return currentRemoved;
}

bool removeRowsKeepingCurrent(Playlist& playlist, const QList<int>& rows) {
    return removeRowsKeepingCurrent(playlist, flagsOf(playlist, rows));
}

void clearBefore(Playlist& playlist, int first) {
    first = std::min(first, playlist.count());
    if (first <= 0) return;
    std::vector<bool> remove(static_cast<size_t>(playlist.count()), false);
    std::fill(remove.begin(), remove.begin() + first, true);
    const int current = playlist.currentIndex();
    playlist.removeRows(remove);
    // An index of -1 is also below first, so "no current entry" stays -1.
    playlist.setCurrentIndex(current < first ? -1 : current - first);
}

int removeDuplicates(Playlist& playlist) {
    const int n = playlist.count();
    std::vector<bool> remove(static_cast<size_t>(n), false);
    std::unordered_set<std::string> seen;
    seen.reserve(static_cast<size_t>(n));
    int removed = 0;
    std::string key;
    for (int row = 0; row < n; ++row) {
        // The path's UTF-8 bytes, without making a string of it: equal bytes, equal paths.
        const Utf8Field path = playlist.utf8(row, PlaylistEntry::PathField);
        // The path comes in two pieces, joined here so that the comparison doesn't depend on where
        // it was split. The first entry with a path stays: A, B, A, A loses rows 2 and 3. Empty
        // paths count as equal to each other too.
        key.assign(path.head);
        key.append(path.tail);
        if (!seen.insert(key).second) {
            remove[static_cast<size_t>(row)] = true;
            ++removed;
        }
    }
    if (removed > 0) removeRowsKeepingCurrent(playlist, remove);
    return removed;
}

EntryFileCheck::EntryFileCheck() : EntryFileCheck(&shell::audioCdTrackFiles) {}

EntryFileCheck::EntryFileCheck(CdTracks cdTracks) : cdTracks_(std::move(cdTracks)) {}

bool EntryFileCheck::alive(const QString& path) {
    if (path.endsWith(QStringLiteral(".cda"), Qt::CaseInsensitive)) {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        // "/media/cd/Track01.cda" gives the drive "/media/cd" and the name "Track01.cda". Without
        // a slash the drive is a null string and the whole path is the name, since slash + 1 is
        // then 0.
        const QString drive = slash < 0 ? QString() : path.left(slash);
        auto it = tracksByDrive_.find(drive);
        if (it == tracksByDrive_.end()) {
            const QStringList files = cdTracks_ ? cdTracks_(drive) : QStringList();
            // An empty answer is stored as well, so a drive without tracks isn't asked again.
            // Answers last as long as this object; a disc changed meanwhile needs a new one.
            it = tracksByDrive_.insert(drive, QSet<QString>(files.begin(), files.end()));
        }
        return it->contains(path.mid(slash + 1));
    }
    // A stream address thus counts as dead, and deadPaths collects it.
    if (path.contains(QStringLiteral("://"))) return false;
    const QFileInfo info(path);
    // exists() would resolve a relative path against the working directory, hence the test for an
    // absolute one.
    return info.isAbsolute() && info.exists();
}

QSet<QString> deadPaths(const QStringList& paths, EntryFileCheck check, std::atomic<int>* done,
                        const std::atomic<bool>* abort) {
    QSet<QString> dead;
    for (const QString& path : paths) {
        if (abort && abort->load()) break;
        // A repeated dead path skips the second look, but still counts in done, which therefore
        // grows by paths.size() in a run that isn't aborted.
        if (!dead.contains(path) && !check.alive(path)) dead.insert(path);
        if (done) ++*done;
    }
    return dead;
}

int removeEntriesWithPaths(Playlist& playlist, const QSet<QString>& paths) {
    if (paths.isEmpty()) return 0;
    std::vector<bool> remove(static_cast<size_t>(playlist.count()), false);
    int removed = 0;
    for (int row = 0; row < playlist.count(); ++row) {
        if (paths.contains(playlist.at(row).path())) {
            remove[static_cast<size_t>(row)] = true;
            ++removed;
        }
    }
    if (removed > 0) removeRowsKeepingCurrent(playlist, remove);
    return removed;
}

void randomize(Playlist& playlist, ShuffleRandom& random) {
    const int n = playlist.count();
    if (n == 0) return;
    // order[k] is the entry that comes to place k; the exchanges are made on it, then the
    // playlist takes the order at once (the current entry follows its entry).
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    for (int step = 0; step < n; ++step) {
        const int b = random.pick(n);
        // Both picks serve as indexes into order, so they must lie in 0 .. n - 1, also for pick(0)
        // when b is 0.
        const int c = random.pick(b);
        std::swap(order[static_cast<size_t>(b)], order[static_cast<size_t>(c)]);
    }
    playlist.reorder(order);
}

QList<int> rowsWithMissingTags(const Playlist& playlist) {
    static constexpr int kTagFields[] = {PlaylistEntry::TitleField, PlaylistEntry::ArtistField,
                                         PlaylistEntry::AlbumField, PlaylistEntry::TrackField,
                                         PlaylistEntry::YearField,  PlaylistEntry::GenreField};
    QList<int> rows;
    for (int row = 0; row < playlist.count(); ++row) {
        for (int f : kTagFields) {
            if (playlist.textId(row, f) == TextPool::EmptyText) {
                rows.append(row);
                // One empty field is enough; leaving here lists the row once.
                break;
            }
        }
    }
    return rows;
}

std::optional<QList<int>> moveRowsBefore(Playlist& playlist, const QList<int>& selected,
                                         int dropRow) {
    const QList<int> rows = validRows(playlist, selected);
    const int n = playlist.count();
    if (rows.isEmpty() || dropRow < 0 || dropRow >= n) return std::nullopt;
    const std::vector<bool> isSelected = flagsOf(playlist, rows);
    // With first selected row 2 and drop row 5, t is 4, and a selected row 4 or 5 stops the move.
    // t can't be negative, as a row above dropRow means dropRow is at least 1.
    const int t = rows.first() < dropRow ? dropRow - 1 : dropRow;
    if (isSelected[static_cast<size_t>(t)] || isSelected[static_cast<size_t>(dropRow)])
        return std::nullopt;
    // The rows that stay, with the moved ones put in before the drop row.
    std::vector<int> order;
    order.reserve(static_cast<size_t>(n));
    QList<int> moved;
    // Of six entries, rows 0 and 2 dropped on 4 give the order 1, 3, 0, 2, 4, 5 and moved {2, 3}.
    for (int row = 0; row < n; ++row) {
        if (row == dropRow) {
            for (int r : rows) {
                moved.append(static_cast<int>(order.size()));
                order.push_back(r);
            }
        }
        if (!isSelected[static_cast<size_t>(row)]) order.push_back(row);
    }
    playlist.reorder(order);
    return moved;
}

std::vector<std::pair<int, int>> mergedRuns(std::vector<std::pair<int, int>> runs) {
    std::sort(runs.begin(), runs.end());
    // Kept runs are packed at the front of the same vector; kept never exceeds i, so no unread run
    // is overwritten. (6,7), (0,2), (3,4), (9,8) gives (0,4), (6,7): the reversed pair is dropped.
    size_t kept = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::pair<int, int> run = runs[i];
        if (run.first > run.second) continue;
        // A run that starts at most one row after the last kept one ends makes it longer.
        if (kept > 0 && run.first - 1 <= runs[kept - 1].second) {
            // The later run may end inside the kept one, so the larger end wins.
            runs[kept - 1].second = std::max(runs[kept - 1].second, run.second);
        } else {
            runs[kept++] = run;
        }
    }
    runs.resize(kept);
    return runs;
}

std::vector<std::pair<int, int>> complementRuns(int count,
                                                const std::vector<std::pair<int, int>>& merged) {
    std::vector<std::pair<int, int>> runs;
    int next = 0;
    for (const auto& [first, last] : merged) {
        if (first >= count) break;
        if (first > next) runs.emplace_back(next, first - 1);
        // next is the first row not yet covered. For count 10 and runs (2,3), (7,20) the result is
        // (0,1), (4,6), and next = 21 leaves no tail.
        next = std::max(next, last + 1);
    }
    if (next < count) runs.emplace_back(next, count - 1);
    return runs;
}

bool replaceWithAppended(Playlist& playlist, int row, int countBefore) {
    const int added = playlist.count() - countBefore;
    if (added != 1 || row < 0 || row >= countBefore) {
        if (added > 0) {
            std::vector<bool> remove(static_cast<size_t>(playlist.count()), false);
            std::fill(remove.begin() + countBefore, remove.end(), true);
            const int current = playlist.currentIndex();
            playlist.removeRows(remove);
            // The added rows stood at the end, so taking them out shifts no earlier row and the
            // saved index still fits.
            playlist.setCurrentIndex(current);
        }
        return false;
    }
    const int current = playlist.currentIndex();
    // The new entry must be read before removeAt takes its row away. If row was current, the index
    // stays on it and now names the new file.
    playlist.replace(row, playlist.entry(countBefore));
    playlist.removeAt(countBefore);
    playlist.setCurrentIndex(current);
    return true;
}

}  // namespace kvl
