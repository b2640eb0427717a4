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
// M3U is written in the 8-bit code page, UTF-8 here; a text that asRead knows (a path read from a
// list's line that was no UTF-8) is written as the bytes it was read from.
bool SaveM3uPlaylist(const QStringList& pairs, const QString& file,
                     const TextsAsRead* asRead = nullptr);
// pairs: per entry its path, then its title.
bool SavePlsPlaylist(const QStringList& pairs, const QString& file);
QByteArray encodeM3u(const QStringList& pairs, const TextsAsRead* asRead = nullptr);
QByteArray encodePls(const QStringList& pairs);

}  // namespace kvl
