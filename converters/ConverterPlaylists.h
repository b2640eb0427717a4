#pragma once
// The converters' readers of the playlists a user loads into the file list: M3U and PLS. They give
// paths only; no tags are read. The player's own KVL file is read by the player's reader
// (kvl::readKvlPaths in player/core/KvlFile.h).
//
// Paths in a playlist made on Windows (a drive letter such as C:, or a leading "\") name nothing
// here and are kept as written; so are URLs (any entry with "://"). A path starting with "/" is
// taken as it stands; any other entry is joined to the playlist's folder.
#include <QString>
#include <QStringList>

namespace kvl::converter {

QString ResolvePlaylistPath(const QString& playlistPath, const QString& entry);

// Each reader returns the paths in file order; a file that cannot be read, or an empty one,
// gives no paths (ok is false only when the file could not be read).
QStringList LoadM3uPlaylist(const QString& playlistPath, bool* ok = nullptr);
QStringList LoadPlsPlaylist(const QString& playlistPath, bool* ok = nullptr);

}  // namespace kvl::converter
