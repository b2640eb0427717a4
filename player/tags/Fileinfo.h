#pragma once
// Small facilities shared by the tag readers and much of the player: the ID3v1 genre table, the
// size of a file and the extension of a path (GetFileExtension, from the platform core, is the key
// of every per-format decision and is reached through this header as well).
#include <QString>
#include <array>

#include "platform/core/Paths.h"

class QIODevice;

namespace kvl {

// The ID3v1 genre list (0 to 79) with the Winamp extensions (80 to 147). Numbers from 148 up have
// no name.
inline constexpr int GenreCount = 148;
extern const std::array<const char*, GenreCount> GenreNames;

// The name of genre `number`, or the empty text when the number has none.
QString genreName(int number);

// The size of the file in bytes; 0 when it cannot be opened. Sizes are 64-bit: files of 4 GiB and
// more are common among lossless and video files.
qint64 GetFileSizeBytes(const QString& path);

// Reads up to `count` bytes at `offset` of an open device; fewer near the end, none on failure.
QByteArray readBytesAt(QIODevice& device, qint64 offset, qint64 count);

}  // namespace kvl
