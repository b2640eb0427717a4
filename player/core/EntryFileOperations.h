#pragma once
// The playlist's "File Operations": move, copy or delete the files of selected entries, keeping
// the entries in step with what happened to each file.
#include <QList>
#include <QStringList>

#include "player/core/FileOperations.h"

namespace kvl {

class Playlist;

// Moves (or copies) the files of rows into targetFolder. After a move, only the entries whose
// files moved take their new paths. Returns one line per file that did not move or copy.
QStringList transferEntryFiles(Playlist& playlist, const QList<int>& rows,
                               const QString& targetFolder, bool move, const ConflictQuestion& ask);

// Deletes the files of rows (to the Trash, or outright) and removes the entries whose files were
// deleted; an entry whose file could not be deleted stays. The current entry is kept in step (it
// goes down by the entries removed before it, -1 when its own file was deleted), and
// currentRemoved says whether it went. Returns one line per failure.
QStringList deleteEntryFiles(Playlist& playlist, const QList<int>& rows, bool outright,
                             bool* currentRemoved = nullptr);

}  // namespace kvl
