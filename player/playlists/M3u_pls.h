#pragma once
// The common playlist files: M3U (and M3U8) and PLS, read and written, and CUE sheets, read.
// Free functions without state. The readers give the listed paths in file order; Load Playlist
// hands each to TForm1::AddFileToPlaylist. Text is read with the player's default detection
// (byte-order mark, else UTF-8, else Windows-1252), so lists made on Windows still read.
//
// Paths in a list are taken the way a Linux player must take a foreign list's lines:
//  - a line holding "://" is a stream address and is kept as it stands;
//  - a line beginning with "/" is absolute; one beginning with a drive letter and colon or with
//    "\\" names nothing here and is kept as written;
//  - a line beginning with a single "\" is rooted at the drive (mount point) of the playlist;
//  - every other line is relative to the playlist's folder; "\" in it separates folders.
#include <QString>
#include <QStringList>
#include <vector>

#include "player/core/Playlist.h"

namespace kvl {

QString ResolvePlaylistPath(const QString& playlistFile, const QString& line);

QStringList LoadM3uPlaylist(const QString& file);
QStringList LoadPlsPlaylist(const QString& file);

// pairs: per entry its display text, then its path. False when the file could not be written.
bool SaveM3uPlaylist(const QStringList& pairs, const QString& file);
// pairs: per entry its path, then its title.
bool SavePlsPlaylist(const QStringList& pairs, const QString& file);
QByteArray encodeM3u(const QStringList& pairs);
QByteArray encodePls(const QStringList& pairs);

// The entries of a CUE sheet, one per track, all of one audio file (Path is the sheet's own
// path). lastStart receives the start second of the last track produced. normalize is the
// "Normalize Cue Sheet if FILE != actual extension" setting.
std::vector<PlaylistEntry> ParseCueSheet(const QString& cueFile, qint64* lastStart, bool normalize);
// The audio file the sheet's first FILE line names, resolved against the sheet's folder; empty
// when the sheet has no FILE line with a quoted name. With normalize on and no file there, a file
// of the same base name with another extension in that folder takes its place.
QString GetCueAudioFile(const QString& cueFile, bool normalize);
// The number of FILE lines of the sheet, counting stopped at 2.
int countCueFileLines(const QString& cueFile);
// A CUE track's length as "mm:ss" (at least two digits each, so 0 gives "00:00"); "-" when the
// length is negative (times that do not increase, a file shorter than its sheet).
QString cueDurationText(qint64 seconds);

}  // namespace kvl
