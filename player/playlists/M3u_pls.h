#pragma once
// The common playlist files: M3U (and M3U8) and PLS, written. Free functions without state.
// Reading M3U and PLS into paths is the core's (PlaylistPaths.h, shared with the converters), and
// so is reading CUE sheets (CueSheet.h, shared with the transport); Load Playlist hands each path
// to the main window's Add File.
#include <QString>
#include <QStringList>
#include <vector>

#include "player/core/CueSheet.h"
#include "player/core/Playlist.h"
#include "player/core/PlaylistPaths.h"

namespace kvl {

// pairs: per entry its display text, then its path. False when the file could not be written.
bool SaveM3uPlaylist(const QStringList& pairs, const QString& file);
// pairs: per entry its path, then its title.
bool SavePlsPlaylist(const QStringList& pairs, const QString& file);
QByteArray encodeM3u(const QStringList& pairs);
QByteArray encodePls(const QStringList& pairs);

}  // namespace kvl
