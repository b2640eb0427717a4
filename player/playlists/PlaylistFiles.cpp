/*
 * Turns a playlist into the flat string lists that the M3U and PLS writers take, picks the writer
 * for the chosen format, and builds entries from CUE sheets. Two neighbouring strings stand for
 * one row, so row r begins at index 2r of a pair list. CUE entries come from the parser, and just
 * the last one's duration is set here.
 */
#include "player/playlists/PlaylistFiles.h"

#include "player/core/KvlFile.h"
#include "player/playlists/M3u_pls.h"
#include "player/playlists/MediaLength.h"

namespace kvl {

QStringList m3uPairs(const Playlist& playlist) {
    QStringList pairs;
    pairs.reserve(playlist.count() * 2);
    for (int row = 0; row < playlist.count(); ++row) {
        const EntryRef e = playlist.at(row);
        pairs << e.artist() + QStringLiteral(" - ") + e.title() << e.path();
    }
    return pairs;
}

QStringList plsPairs(const Playlist& playlist) {
    QStringList pairs;
    pairs.reserve(playlist.count() * 2);
    for (int row = 0; row < playlist.count(); ++row)
        pairs << playlist.at(row).path() << playlist.at(row).title();
    return pairs;
}

bool savePlaylistFile(const Playlist& playlist, const QString& file, int filterIndex) {
    switch (filterIndex) {
        case KvlFilter:
            return writeKvlFile(file, playlist);
        case M3uFilter:
            return SaveM3uPlaylist(m3uPairs(playlist), file, &playlist.pathsAsRead());
        case PlsFilter:
            return SavePlsPlaylist(plsPairs(playlist), file);
        default:
            return false;
    }
}

std::vector<PlaylistEntry> cueSheetEntries(const QString& cueFile, bool normalize) {
    qint64 lastStart = 0;
    std::vector<PlaylistEntry> entries = ParseCueSheet(cueFile, &lastStart, normalize);
    if (!entries.empty()) {
        // The sheet gives the last track a start but no end, so the file's length closes it: 240 s
        // with a start at 180 s gives 60 s.
        const qint64 length = audioFileLengthSeconds(GetCueAudioFile(cueFile, normalize));
        entries.back().Duration =
            length < 0 ? QStringLiteral("-") : cueDurationText(length - lastStart);
    }
    return entries;
}

}  // namespace kvl
