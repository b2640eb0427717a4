#pragma once
// The editing commands of a playlist, without widgets: cut, copy and paste of whole entries,
// deleting with the current entry kept in step, clearing before a row, removing dead entries and
// duplicates, randomizing, finding entries with missing tags, moving a selection by drag and drop,
// and putting a chosen file in place of an entry.
//
// Each command runs in one pass over the playlist (flags and hash sets, one erase-remove, one
// reorder), so that it stays quick on hundreds of thousands of entries.
//
// The current entry (the one that plays) is kept in step the same way by every removing command
// but Cut: its number goes down by the entries removed before it, and becomes -1 when it was
// itself removed, so the playing mark never moves to another entry. Cut keeps its own rule: a cut
// playing entry leaves the number naming the entry that followed it.
// Threads: deadPaths() may run on a worker thread: it reads only the paths it is given and the
// check function, and reports through `done` and reads `abort` (atomics shared with the
// user-interface thread). Every other function here runs on the user-interface thread.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kvl {

class Playlist;
class ShuffleRandom;

// The rows that stand in the playlist, sorted, each once.
QList<int> validRows(const Playlist& playlist, QList<int> rows);

// The twelve lines of each row, in row order: the form of the main window's entry clipboard.
QStringList entryLines(const Playlist& playlist, const QList<int>& rows);

// Cut: the rows' lines, and the rows removed. The current entry's number goes down by the rows
// cut before it (a cut current entry is not treated apart).
QStringList cutRows(Playlist& playlist, const QList<int>& rows);

// Removes the flagged rows (remove.size() == playlist.count()) and keeps the current entry in
// step. True when the current entry was among them.
bool removeRowsKeepingCurrent(Playlist& playlist, const std::vector<bool>& remove);
// The same for a list of rows.
bool removeRowsKeepingCurrent(Playlist& playlist, const QList<int>& rows);

// Clear List Before Selected: removes the first `first` entries; the current entry goes down by
// that many, or becomes -1 when it stood among them.
void clearBefore(Playlist& playlist, int first);

// Remove Duplicates: every entry whose Path (compared exactly) came earlier goes. The number of
// entries removed.
int removeDuplicates(Playlist& playlist);

// Whether the file of an entry is there. A CD track ("<drive>/TrackNN.cda") never exists as a
// file: it is there when the disc in that drive has the track; the drives are asked once each.
// Anything else must be an absolute path of the file system that exists (a URL is not one).
class EntryFileCheck {
public:
    // The track file names of the disc in a drive (tests give their own).
    using CdTracks = std::function<QStringList(const QString& drive)>;
    EntryFileCheck();
    explicit EntryFileCheck(CdTracks cdTracks);
    bool alive(const QString& path);

private:
    CdTracks cdTracks_;
    QHash<QString, QSet<QString>> tracksByDrive_;
};
// The paths among these whose files are not there; run off the user-interface thread. `done`
// counts the paths looked at; once `abort` is set the look stops and what was found so far is
// returned.
QSet<QString> deadPaths(const QStringList& paths, EntryFileCheck check = EntryFileCheck(),
                        std::atomic<int>* done = nullptr, const std::atomic<bool>* abort = nullptr);
// Remove Dead Items, once the dead paths are known: removes the entries with those paths. The
// number of entries removed.
int removeEntriesWithPaths(Playlist& playlist, const QSet<QString>& paths);

// Randomize: n exchanges (n the number of entries), each of entry b = pick(n) with entry
// c = pick(b), carrying the current entry with it; the whole order is applied at once.
void randomize(Playlist& playlist, ShuffleRandom& random);

// The rows whose Title, Artist, Album, Track, Year or Genre is the empty text ("-" is a value).
QList<int> rowsWithMissingTags(const Playlist& playlist);

// Dropping the selected rows on row `dropRow`: they move, keeping their order, to stand directly
// before the entry under the drop point, and the current entry follows its entry. Nothing moves
// when the drop row (one less when the first selected row is above it) is selected or lies past
// the end; then nothing is returned, else the rows where the moved entries now stand.
std::optional<QList<int>> moveRowsBefore(Playlist& playlist, const QList<int>& selected,
                                         int dropRow);

// Runs of rows (first, last), in any order and overlapping, as sorted runs that neither overlap
// nor touch: the rows a selection's ranges cover.
std::vector<std::pair<int, int>> mergedRuns(std::vector<std::pair<int, int>> runs);
// The runs of the rows 0 .. count - 1 that merged runs (as mergedRuns gives them) leave out:
// Invert Selection selects these.
std::vector<std::pair<int, int>> complementRuns(int count,
                                                const std::vector<std::pair<int, int>>& merged);

// Replace with File, after the chosen file was appended: when exactly one entry was added (the
// playlist had countBefore entries), it takes the place of entry `row` and the old entry goes.
// Otherwise nothing is replaced and what was added is taken out again. True when replaced.
bool replaceWithAppended(Playlist& playlist, int row, int countBefore);

}  // namespace kvl
