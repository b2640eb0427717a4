#pragma once
// The player's own playlist file (kvl): the playlist's lines, twelve per entry in field order, as
// UTF-8 with a byte-order mark and CR LF after every line, with no header or trailer. A line break
// inside a field would shift every later entry, so it is written as a blank.
#include <QByteArray>
#include <QString>

#include "player/playlists/Playlist.h"

namespace kvl {

QByteArray encodeKvl(const Playlist& playlist);
bool writeKvlFile(const QString& path, const Playlist& playlist);
// Reads the entries of a kvl file as they stand (an incomplete last block is dropped).
bool readKvlFile(const QString& path, Playlist* playlist, StringPool* pool = nullptr);

}  // namespace kvl
