#pragma once
// The readers of the common playlist files that list paths: M3U (and M3U8) and PLS. One reader for
// every program: the player expands a loaded list into entries with them, the converters fill
// their file list. They give the listed paths in file order and read no tags. Text is read with
// the default detection (byte-order mark, else each line as UTF-8 when it is valid UTF-8 and as
// Windows-1252 when not), so lists made on Windows still read, also when another program added
// UTF-8 lines to them; CR LF and LF line ends both do. Reading costs time in proportion to the
// file.
//
// Paths in a list are taken the way a Linux player must take a foreign list's lines:
//  - a line holding "://" is a stream address and is kept as it stands;
//  - a line beginning with "/" is absolute; one beginning with a drive letter and colon or with
//    "\\" names nothing here and is kept as written;
//  - a line beginning with a single "\" is rooted at the drive (mount point) of the playlist;
//  - every other line is relative to the playlist's folder; "\" in it separates folders.
#include <QString>
#include <QStringList>

#include "platform/core/TextFile.h"

namespace kvl {

// A path names at most 4096 bytes here, and an address is not much longer: a longer line is no
// entry, and the readers of lists (this one and the own format's) skip it without looking further
// at it, however long it is.
inline constexpr qsizetype kMaxListedPathLength = 32 * 1024;

// A list's paths as read, with what its expansion and a writer of the paths need.
struct ListedPaths {
    QStringList paths;
    // The paths read from lines that were no UTF-8, with the bytes they stand for, so that a list
    // saved from them writes those bytes again.
    TextsAsRead asRead;
    FileIdentity identity;  // of the file read
    bool read = false;      // false when the file could not be read
};
ListedPaths readM3uPaths(const QString& file);
ListedPaths readPlsPaths(const QString& file);

QString ResolvePlaylistPath(const QString& playlistFile, const QString& line);

// An M3U list: with a "#EXTM3U" or "#M3U" first line, every line that is neither blank nor a
// comment; without it, every line, trimmed. A file that cannot be read, or an empty one, gives no
// paths; ok (when given) is false only when the file could not be read.
QStringList LoadM3uPlaylist(const QString& file, bool* ok = nullptr);
// A PLS list (first line "[playlist]", any case): the value of every line starting with "F" or
// "f" (the File keys), in file order.
QStringList LoadPlsPlaylist(const QString& file, bool* ok = nullptr);

}  // namespace kvl
