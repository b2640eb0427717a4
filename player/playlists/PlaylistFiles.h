#pragma once
// Loading and saving whole playlists: what the commands Load Playlist and Save Playlist
// of the main window (player/shell/PlaylistMenu.cpp) are made of, as plain functions.
//
// The format is the one of the dialog's filter: 1 own format (kvl), 2 M3U, 3 PLS, 4 CUE (loading
// only). A loaded own file is read again from its media files: only the path of each entry is
// used, and entries whose file is gone are skipped.
#include <QString>
#include <QStringList>
#include <vector>

#include "player/core/Playlist.h"

namespace kvl {

enum PlaylistFilter { KvlFilter = 1, M3uFilter = 2, PlsFilter = 3, CueFilter = 4 };

// The pairs the list writers take: M3U "Artist - Title" then the path; PLS the path then the title.
QStringList m3uPairs(const Playlist& playlist);
QStringList plsPairs(const Playlist& playlist);
// Writes playlist in the format of filterIndex (1 kvl, 2 M3U, 3 PLS). False when not written.
bool savePlaylistFile(const Playlist& playlist, const QString& file, int filterIndex);

// The entries of a CUE sheet with one audio file, the last one's Duration measured from that
// file (its length minus the last track's start; "-" when the file cannot be measured).
std::vector<PlaylistEntry> cueSheetEntries(const QString& cueFile, bool normalize);

}  // namespace kvl
