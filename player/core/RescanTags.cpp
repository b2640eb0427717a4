/*
 * Reads one row's tags from its file into a copy of the entry and puts that back, so a failed read
 * changes nothing.
 */
#include "player/core/RescanTags.h"

#include "player/tags/AddFile.h"

namespace kvl {

bool rescanEntryTags(Playlist& playlist, int row) {
    if (row < 0 || row >= playlist.count()) return false;
    const std::optional<TagTexts> tags = readRescanTags(playlist.at(row).path());
    if (!tags) return false;
    PlaylistEntry entry = playlist.entry(row);
    putTagTexts(entry, *tags);
    playlist.replace(row, entry);
    return true;
}

}  // namespace kvl
