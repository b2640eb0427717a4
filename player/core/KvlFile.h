#pragma once
// The player's own playlist file (kvl): the playlist's lines, twelve per entry in field order, as
// UTF-8 with a byte-order mark and CR LF after every line, with no header or trailer. A line break
// inside a field would shift every later entry, so it is written as a blank.
//
// Reading takes what a user may bring: a file with or without the byte-order mark, UTF-16 with its
// mark, or lines in Windows-1252 where their bytes are no UTF-8; lines end at CR LF, LF or a lone
// CR. This is
// the one reader of the format: the autosave store, Load Playlist, adding a kvl file and the
// converters' file lists all read through it.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/core/TextFile.h"
#include "player/core/Playlist.h"

namespace kvl {

QByteArray encodeKvl(const Playlist& playlist);
bool writeKvlFile(const QString& path, const Playlist& playlist);
// Reads the entries of a kvl file as they stand (an incomplete last block is dropped), in one pass
// over its bytes; the playlist's room is reserved from the file's size and kept as it is (no copy
// to shrink it). False when the file cannot
// be read. asWritten, when given, tells whether writing the entries read gives the file's bytes
// again (so that a file of an unchanged playlist need not be written).
bool readKvlFile(const QString& path, Playlist* playlist, bool* asWritten = nullptr);
// The same from the file's bytes, read beforehand.
void readKvlBytes(const QByteArray& bytes, Playlist* playlist, bool* asWritten = nullptr);
// The Path line of every 12-line block, in order; a trailing incomplete block counts when it
// reaches its Path line. A Path line too long for a path (kMaxListedPathLength) names no file and
// is left out. Whether the files exist is the caller's test. ok is false only when the file could
// not be read; identity, when given, is that of the file read.
QStringList readKvlPaths(const QString& path, bool* ok = nullptr, FileIdentity* identity = nullptr);

}  // namespace kvl
