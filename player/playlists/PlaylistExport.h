#pragma once
// The current playlist saved as a small HTML page of its file names or as a table of all its
// fields separated by "; ". Both are UTF-8 with a byte-order mark and CR LF after every line.
// File names are escaped for HTML; a CSV field that holds ";", a double quote or a line break is
// put in double quotes with its inner quotes doubled, so it stays one column.
#include <QByteArray>
#include <QString>

#include "player/core/Playlist.h"

namespace kvl {

QByteArray encodeHtmlExport(const Playlist& playlist);
QByteArray encodeCsvExport(const Playlist& playlist);

// The format chosen by the export dialog's filter: 1 HTML, 2 CSV. False when not written.
bool exportPlaylist(const Playlist& playlist, const QString& file, int filterIndex);

}  // namespace kvl
