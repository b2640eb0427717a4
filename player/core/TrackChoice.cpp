#include "player/core/TrackChoice.h"

#include <QDir>
#include <QFileInfo>

#include "platform/core/Paths.h"

namespace kvl {

int ShuffleRandom::pick(int n) {
    if (n <= 0) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(engine_);
}

QString folderOfPath(const QString& path) {
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

namespace {

// The index of the last entry; 0 for an empty playlist.
int lastIndex(const Playlist& p) {
    return p.isEmpty() ? 0 : p.count() - 1;
}

bool guardPasses(const TrackChoiceInput& in) {
    const int p = *in.playingPlaylist;
    return p >= 0 && p < in.playlistCount && !in.playlist(p)->isEmpty();
}

// Up to 101 picks, stopping at the first whose key differs from the last chosen one.
template <typename Key>
int pickDifferent(const Playlist& p, ShuffleRandom& random, QString& lastKey, Key key) {
    int i = 0;
    for (int tries = 0; tries < 101; ++tries) {
        i = random.pick(p.count());
        if (key(p.at(i)) != lastKey) break;
    }
    lastKey = key(p.at(i));
    return i;
}

QString albumOf(const EntryRef& e) {
    return e.album();
}
QString folderOf(const EntryRef& e) {
    return folderOfPath(e.path());
}

std::vector<int> nonEmptyPlaylists(const TrackChoiceInput& in) {
    std::vector<int> candidates;
    for (int k = 0; k < in.playlistCount; ++k) {
        if (!in.playlist(k)->isEmpty()) candidates.push_back(k);
    }
    return candidates;
}

// Moves the playing playlist to a random non-empty one and picks an entry in it. With
// skipExcluded the pick avoids captions that end in "@" (at most 10,000 tries).
int shufflePlaylists(const TrackChoiceInput& in, bool skipExcluded) {
    const std::vector<int> candidates = nonEmptyPlaylists(in);
    const int n = static_cast<int>(candidates.size());
    int r = in.random->pick(n);
    if (skipExcluded) {
        for (int tries = 1; tries < 10000; ++tries) {
            if (!isShuffleExcludedCaption(in.captions.value(candidates[static_cast<size_t>(r)])))
                break;
            r = in.random->pick(n);
        }
    }
    in.playlist(*in.playingPlaylist)->setCurrentIndex(-1);
    *in.playingPlaylist = candidates[static_cast<size_t>(r)];
    return in.random->pick(in.playlist(*in.playingPlaylist)->count());
}

Playlist& playing(const TrackChoiceInput& in) {
    return *in.playlist(*in.playingPlaylist);
}

// The shuffle modes' pick in place of index i; `avoid` is the entry Shuffle Tracks must not
// pick, `forward` whether Shuffle Playlists keeps out the marked playlists. Other modes keep i.
int shuffled(const TrackChoiceInput& in, int i, int avoid, bool forward) {
    switch (in.mode) {
        case PlayMode::ShuffleTracks: {
            const int n = playing(in).count();
            if (n <= 1) return 0;
            int r;
            do {
                r = in.random->pick(n);
            } while (r == avoid);
            return r;
        }
        case PlayMode::ShuffleAlbums:
            return pickDifferent(playing(in), *in.random, *in.lastShuffleAlbum, albumOf);
        case PlayMode::ShuffleFolders:
            return pickDifferent(playing(in), *in.random, *in.lastShuffleFolder, folderOf);
        case PlayMode::ShufflePlaylists:
            return shufflePlaylists(in, forward);
        default:
            return i;
    }
}

}  // namespace

TrackChoice chooseNextTrack(const TrackChoiceInput& in) {
    if (!guardPasses(in)) return {};
    int& p = *in.playingPlaylist;

    if (in.playNextPlaylist && playing(in).currentIndex() >= lastIndex(playing(in))) {
        playing(in).setCurrentIndex(-1);
        p = (p + 1) % in.playlistCount;
        // An empty playlist has nothing to go on with: the end of the playlist.
        if (playing(in).isEmpty()) return {TrackChoice::EndOfPlaylist, p, -1};
    }
    int i = playing(in).currentIndex();
    if (in.mode == PlayMode::RepeatAll && i >= lastIndex(playing(in))) i = -1;
    if (in.mode != PlayMode::RepeatTrack || in.userNext) ++i;

    i = shuffled(in, i, i - 1, true);
    Playlist& list = playing(in);
    list.setCurrentIndex(i);

    const bool single = in.folderPlay && list.count() == 1;
    if (in.followsCursor) return {TrackChoice::FollowCursor, p, i};
    // Repeat Track with no current entry stays at -1: nothing to repeat, the end of the playlist.
    if (i < 0 || (i > lastIndex(list) && !single)) return {TrackChoice::EndOfPlaylist, p, i};
    if (single) {
        // Folder play goes on from the single entry, whatever the steps above did to the index.
        list.setCurrentIndex(0);
        return {TrackChoice::FolderPlay, p, 0};
    }
    return {TrackChoice::Play, p, i};
}

TrackChoice choosePreviousTrack(const TrackChoiceInput& in) {
    if (!guardPasses(in)) return {};
    int i = playing(in).currentIndex();
    // Backwards a shuffle picks afresh (avoiding the entry that plays); otherwise one entry back.
    const bool shuffle = in.mode != PlayMode::None && in.mode != PlayMode::RepeatTrack &&
                         in.mode != PlayMode::RepeatAll;
    i = shuffle ? shuffled(in, i, i, false) : i - 1;
    playing(in).setCurrentIndex(i);
    if (i < 0) return {TrackChoice::EndOfPlaylist, *in.playingPlaylist, i};
    return {TrackChoice::Play, *in.playingPlaylist, i};
}

QString nextFileInFolder(const QString& path, const QString& masks, QStringList& found) {
    if (!QFileInfo(path).isFile()) return {};
    const QString folder = folderOfPath(path);
    const QStringList names = sortedNames(
        QDir(folder.isEmpty() ? QStringLiteral(".") : folder)
            .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    for (const QString& name : names) {
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot < 0) continue;
        if (!masks.contains(name.mid(dot), Qt::CaseInsensitive)) continue;
        const QString candidate = folder + name;
        if (found.contains(candidate)) continue;
        found.append(candidate);
        return candidate;
    }
    found.clear();
    return {};
}

}  // namespace kvl
