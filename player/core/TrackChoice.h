#pragma once
// The choice of the item that follows (or precedes) the one that played: the repeat and shuffle
// modes of the Play menu, "On end of playlist", "Playback Follows Cursor" and folder play for a
// one-entry playlist. The choice only moves playlist indexes; the transport
// (Transport::playNextTrack and playPreviousTrack) opens what it chose.
//
// Shuffle picks come from one generator that tests seed (ShuffleRandom); the player seeds it from
// the clock once at start.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "player/core/Playlist.h"

namespace kvl {

// The six radio items of the Play menu's mode group; None when none is checked.
enum class PlayMode {
    None,
    RepeatTrack,
    RepeatAll,
    ShuffleTracks,
    ShufflePlaylists,
    ShuffleAlbums,
    ShuffleFolders
};

class ShuffleRandom {
public:
    explicit ShuffleRandom(quint32 seed) : engine_(seed) {}
    void seed(quint32 seed) { engine_.seed(seed); }
    // A pick among n things; 0 when n is 0 or less.
    int pick(int n);

private:
    std::mt19937 engine_;
};

// The folder of a path: up to and including its last "/" (empty without one).
QString folderOfPath(const QString& path);

struct TrackChoiceInput {
    // The playlists, one per tab: how many there are, and the one of a tab (asked for only when
    // the choice needs it).
    int playlistCount = 0;
    std::function<Playlist*(int)> playlist;
    QStringList captions;  // the tab captions, one per playlist
    int* playingPlaylist = nullptr;
    PlayMode mode = PlayMode::None;
    bool userNext = false;          // a user's Next is on its way: it advances under Repeat Track
    bool playNextPlaylist = false;  // "On end of playlist" = "Play next playlist"
    bool followsCursor = false;     // "Playback Follows Cursor"
    bool folderPlay = false;        // "Play next file in folder when there is only one item..."
    QString* lastShuffleAlbum = nullptr;
    QString* lastShuffleFolder = nullptr;
    ShuffleRandom* random = nullptr;
};

struct TrackChoice {
    enum Kind {
        Nothing,        // the guard failed: nothing changes, nothing plays
        Play,           // play entry `index` of playlist `playlist`
        FollowCursor,   // play the selected entry of the visible tab
        FolderPlay,     // play the next file in the folder of entry `index` (0)
        EndOfPlaylist,  // stop: the end (or, backwards, the start) of the playlist
    };
    Kind kind = Nothing;
    int playlist = -1;
    int index = -1;
    bool operator==(const TrackChoice&) const = default;
};

// The next-track choice (without the queue, which the caller takes first).
TrackChoice chooseNextTrack(const TrackChoiceInput& in);
// The previous-track choice.
TrackChoice choosePreviousTrack(const TrackChoiceInput& in);

// The next file of folder play after `path`: the files of its folder whose extension (from its
// last ".", dot included) occurs in `masks`, sorted by name without case, each returned once until
// the folder is exhausted; then the empty string, and `found` starts again.
QString nextFileInFolder(const QString& path, const QString& masks, QStringList& found);

}  // namespace kvl
