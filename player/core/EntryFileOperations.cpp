#include "player/core/EntryFileOperations.h"

#include <algorithm>

#include "player/core/Playlist.h"

namespace kvl {
namespace {

QList<int> validRows(const Playlist& playlist, QList<int> rows) {
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](int r) { return r < 0 || r >= playlist.count(); }),
               rows.end());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

}  // namespace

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
        if (move) playlist.setText(row, PlaylistEntry::PathField, r.path);
    }
    return failures;
}

QStringList deleteEntryFiles(Playlist& playlist, const QList<int>& rows, bool outright) {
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
    for (auto it = done.crbegin(); it != done.crend(); ++it) playlist.removeAt(*it);
    return failures;
}

}  // namespace kvl
