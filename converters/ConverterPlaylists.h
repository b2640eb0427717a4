#pragma once
// The converters' reader of the player's own playlist file (kvl), which the user loads into the
// file list. It gives paths only; no tags are read. M3U and PLS lists go through the player's
// readers (player/core/PlaylistPaths.h).
#include <QString>
#include <QStringList>

namespace kvl::converter {

// The Path line (index 10) of every twelve-line block; a last block too short to hold one gives
// nothing. A file that cannot be read, or an empty one, gives no paths (ok is false only when the
// file could not be read). Whether the files exist is the caller's test.
QStringList LoadKvlPaths(const QString& playlistPath, bool* ok = nullptr);

}  // namespace kvl::converter
