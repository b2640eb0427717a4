/*
 * Runs a file operation for each valid row of a playlist and then brings the entries in line with
 * the outcome. A failure does not stop the batch: it adds a "path: message" line and the next row
 * follows.
 */
#include "player/core/EntryFileOperations.h"

#include "player/core/Playlist.h"
#include "player/core/PlaylistEditOperations.h"

namespace kvl {

QStringList transferEntryFiles(Playlist& playlist, const QList<int>& rows,
                               const QString& targetFolder, bool move,
                               const ConflictQuestion& ask) {
    QStringList failures;
    for (int row : validRows(playlist, rows)) {
        const QString path = playlist.at(row).path();
        const FileOpResult r = copyOrMoveInto(path, targetFolder, move, ask);
        if (!r.ok) {
            failures << path + QStringLiteral(": ") + r.message;
            continue;
        }
        // The path comes from the result, so the entry names the place where the file really
        // landed. A copy leaves the entry on its source.
        if (move) playlist.setText(row, PlaylistEntry::PathField, r.path);
    }
    return failures;
}

QStringList deleteEntryFiles(Playlist& playlist, const QList<int>& rows, bool outright,
                             bool* currentRemoved) {
    QStringList failures;
    QList<int> done;
    for (int row : validRows(playlist, rows)) {
        const QString path = playlist.at(row).path();
        const FileOpResult r = outright ? deleteOutright(path) : moveToTrash(path);
        if (r.ok)
            done << row;
        else
            failures << path + QStringLiteral(": ") + r.message;
    }
    // Rows go only after the loop: removing one earlier would shift the indices still to be
    // visited.
    const bool removed = removeRowsKeepingCurrent(playlist, done);
    if (currentRemoved) *currentRemoved = removed;
    return failures;
}

}  // namespace kvl
