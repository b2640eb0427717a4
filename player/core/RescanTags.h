#pragma once
// Rescan Tags for one entry: the tags of its file are read again and its six tag texts (title,
// artist, album, track, year, genre) replaced; the other fields stay.
#include "player/core/Playlist.h"

namespace kvl {

// False, and the entry as it was, when the file gives no tags (a format without them, or a file
// that cannot be opened).
bool rescanEntryTags(Playlist& playlist, int row);

}  // namespace kvl
