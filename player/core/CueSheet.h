#pragma once
// CUE sheets read into playlist entries, one per track, and the audio file a sheet names (by the
// path rules of PlaylistPaths.h). Free functions without state.
#include <QString>
#include <vector>

#include "platform/core/TextFile.h"
#include "player/core/Playlist.h"

namespace kvl {

// A CUE sheet is a few kilobytes (a disc holds at most 99 tracks); a larger file is no sheet, and
// none of the functions here reads it: it gives no lines, no entries and no audio file.
inline constexpr qint64 kMaxCueSheetBytes = 1024 * 1024;
// The sheet's lines, read with the default detection.
CappedRead readCueSheetLines(const QString& cueFile, QStringList* lines);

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
