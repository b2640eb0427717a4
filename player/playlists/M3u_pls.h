#pragma once
// The common playlist files: M3U (and M3U8) and PLS, written, and CUE sheets, read into entries.
// Free functions without state. Reading M3U and PLS into paths is the core's (PlaylistPaths.h,
// shared with the converters); Load Playlist hands each path to the main window's Add File. A CUE
// sheet names its audio file by the same path rules.
#include <QString>
#include <QStringList>
#include <vector>

#include "player/core/Playlist.h"
#include "player/core/PlaylistPaths.h"

namespace kvl {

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
