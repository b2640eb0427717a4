// The next- and previous-track choice for each mode, on plain playlists.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "player/core/TrackChoice.h"
#include "tests/support/TestSupport.h"

using kvl::PlayMode;
using kvl::TrackChoice;

namespace {

// Holds everything a choice reads or changes. The inputs made from it point back into this object,
// so it must outlive them and must not be moved while one is in use.
struct Lists {
    // Each playlist is allocated separately, so its address stays the same when the vector grows.
    std::vector<std::unique_ptr<kvl::Playlist>> playlists;
    QStringList captions;
    // The index of the playing playlist. The choosers write to it through a pointer, so a test can
    // see a move to another playlist here after the call.
    int playing = 0;
    QString lastAlbum, lastFolder;
    // A fixed seed makes the shuffle tests draw the same numbers on each run.
    kvl::ShuffleRandom random{7};

    // One playlist per count; entry k of playlist p has the path /p<p>/<k>.mp3 and album "A<k>".
    explicit Lists(std::vector<int> counts) {
        for (size_t p = 0; p < counts.size(); ++p) {
            auto list = std::make_unique<kvl::Playlist>();
            for (int k = 0; k < counts[p]; ++k) {
                kvl::PlaylistEntry e;
                e.Album = QStringLiteral("A%1").arg(k);
                e.Path = QStringLiteral("/p%1/%2.mp3").arg(p).arg(k);
                list->append(e);
            }
            playlists.push_back(std::move(list));
            captions.append(QStringLiteral("List %1").arg(p));
        }
    }
    // Gives a fresh input for one mode and leaves the switches, such as userNext and folderPlay,
    // at their defaults for the test to set. State that must last from one choice to the next
    // stays in this object, so a new input can be made for each call.
    kvl::TrackChoiceInput input(PlayMode mode) {
        kvl::TrackChoiceInput in;
        in.playlistCount = static_cast<int>(playlists.size());
        in.playlist = [this](int p) { return playlists[static_cast<size_t>(p)].get(); };
        in.captions = captions;
        in.playingPlaylist = &playing;
        in.mode = mode;
        in.lastShuffleAlbum = &lastAlbum;
        in.lastShuffleFolder = &lastFolder;
        in.random = &random;
        return in;
    }
    int current(int p) const { return playlists[static_cast<size_t>(p)]->currentIndex(); }
    void setCurrent(int p, int i) { playlists[static_cast<size_t>(p)]->setCurrentIndex(i); }
};

}  // namespace

TEST(TrackChoice, NextForRepeatModesAndEndOfPlaylist) {
    // Expected holds the kind, the playlist and the index. At the end of a playlist the index is
    // the position stepped to, not a playable entry: after entry 2 of 3 it is 3. Moving to the
    // next playlist wraps by count, so from tab 1 of 2 it goes to tab 0, and playingAfter checks
    // that the move was stored.
    struct Case {
        const char* name;
        std::vector<int> counts;
        int playing, current;
        PlayMode mode;
        bool userNext, nextPlaylist;
        TrackChoice expected;
        int playingAfter;
    };
    const Case cases[] = {
        {"plain advance", {3}, 0, 0, PlayMode::None, false, false, {TrackChoice::Play, 0, 1}, 0},
        {"last entry stops",
         {3},
         0,
         2,
         PlayMode::None,
         false,
         false,
         {TrackChoice::EndOfPlaylist, 0, 3},
         0},
        {"repeat all wraps",
         {3},
         0,
         2,
         PlayMode::RepeatAll,
         false,
         false,
         {TrackChoice::Play, 0, 0},
         0},
        {"repeat track replays",
         {3},
         0,
         1,
         PlayMode::RepeatTrack,
         false,
         false,
         {TrackChoice::Play, 0, 1},
         0},
        {"user next advances under repeat track",
         {3},
         0,
         1,
         PlayMode::RepeatTrack,
         true,
         false,
         {TrackChoice::Play, 0, 2},
         0},
        {"repeat track without current entry ends",
         {3},
         0,
         -1,
         PlayMode::RepeatTrack,
         false,
         false,
         {TrackChoice::EndOfPlaylist, 0, -1},
         0},
        {"next playlist from the last tab wraps to tab 0",
         {2, 3},
         1,
         2,
         PlayMode::None,
         false,
         true,
         {TrackChoice::Play, 0, 0},
         0},
        {"next playlist comes before repeat all",
         {2, 2},
         0,
         1,
         PlayMode::RepeatAll,
         false,
         true,
         {TrackChoice::Play, 1, 0},
         1},
        {"next playlist onto an empty one ends",
         {2, 0},
         0,
         1,
         PlayMode::None,
         false,
         true,
         {TrackChoice::EndOfPlaylist, 1, -1},
         1},
        {"empty playing playlist: nothing",
         {0, 2},
         0,
         -1,
         PlayMode::None,
         false,
         false,
         {TrackChoice::Nothing, -1, -1},
         0},
        {"playing playlist out of range: nothing",
         {2},
         3,
         0,
         PlayMode::None,
         false,
         false,
         {TrackChoice::Nothing, -1, -1},
         3},
    };
    for (const Case& c : cases) {
        Lists lists(c.counts);
        lists.playing = c.playing;
        // One case has playing 3 with a single playlist, and setting a current entry there would
        // index past the vector.
        if (c.playing < static_cast<int>(c.counts.size())) lists.setCurrent(c.playing, c.current);
        kvl::TrackChoiceInput in = lists.input(c.mode);
        in.userNext = c.userNext;
        in.playNextPlaylist = c.nextPlaylist;
        const TrackChoice got = kvl::chooseNextTrack(in);
        EXPECT_EQ(got, c.expected)
            << c.name << ": " << got.kind << " " << got.playlist << " " << got.index;
        EXPECT_EQ(lists.playing, c.playingAfter) << c.name;
    }
}

TEST(TrackChoice, NextPlaylistLeavesTheOldPlaylistWithoutCurrentEntry) {
    Lists lists({2, 3});
    lists.setCurrent(0, 1);
    lists.setCurrent(1, 0);  // the playlist moved to keeps its own index
    // The playlist moved to steps on from its own current entry, here from 0 to 1, instead of
    // starting at the top.
    kvl::TrackChoiceInput in = lists.input(PlayMode::None);
    in.playNextPlaylist = true;
    EXPECT_EQ(kvl::chooseNextTrack(in), (TrackChoice{TrackChoice::Play, 1, 1}));
    EXPECT_EQ(lists.current(0), -1);
}

TEST(TrackChoice, FolderPlayAndFollowsCursor) {
    Lists lists({1});
    lists.setCurrent(0, 0);
    kvl::TrackChoiceInput in = lists.input(PlayMode::None);
    in.folderPlay = true;
    // In a playlist with a single entry, folder play takes the place of the end of the playlist.
    // The result names the entry to continue from, and the current index is left alone.
    EXPECT_EQ(kvl::chooseNextTrack(in), (TrackChoice{TrackChoice::FolderPlay, 0, 0}));
    EXPECT_EQ(lists.current(0), 0);
    // Wrapping onto the same one-entry playlist still plays from the single entry.
    in.playNextPlaylist = true;
    EXPECT_EQ(kvl::chooseNextTrack(in), (TrackChoice{TrackChoice::FolderPlay, 0, 0}));

    Lists cursor({3});
    cursor.setCurrent(0, 2);
    kvl::TrackChoiceInput follow = cursor.input(PlayMode::None);
    // The cursor is asked for even at the last entry, where plain advancing would report the end
    // of the playlist.
    follow.followsCursor = true;
    EXPECT_EQ(kvl::chooseNextTrack(follow).kind, TrackChoice::FollowCursor);
}

TEST(TrackChoice, ShuffleTracksNeverRepeatsTheEntryJustPlayed) {
    Lists lists({2});
    for (int round = 0; round < 50; ++round) {
        const int before = lists.current(0);
        const TrackChoice c = kvl::chooseNextTrack(lists.input(PlayMode::ShuffleTracks));
        ASSERT_EQ(c.kind, TrackChoice::Play);
        // Without a current entry there is nothing to avoid. With one, a playlist of two leaves
        // exactly one allowed pick.
        if (before >= 0) {
            EXPECT_NE(c.index, before);
        }
    }
    Lists single({1});
    EXPECT_EQ(kvl::chooseNextTrack(single.input(PlayMode::ShuffleTracks)),
              (TrackChoice{TrackChoice::Play, 0, 0}));
}

TEST(TrackChoice, ShuffleIsFixedByTheSeed) {
    // Each run builds new lists, so the generator starts again from the same seed and no last
    // album or folder carries over. The test compares two runs with each other and not with a
    // stored order, so it does not pin which tracks are drawn.
    auto run = [](PlayMode mode) {
        Lists lists({6, 6, 6});
        std::vector<std::pair<int, int>> order;
        for (int k = 0; k < 8; ++k) {
            const TrackChoice c = kvl::chooseNextTrack(lists.input(mode));
            order.emplace_back(c.playlist, c.index);
        }
        return order;
    };
    for (PlayMode mode : {PlayMode::ShuffleTracks, PlayMode::ShuffleAlbums,
                          PlayMode::ShuffleFolders, PlayMode::ShufflePlaylists}) {
        EXPECT_EQ(run(mode), run(mode)) << static_cast<int>(mode);
    }
}

TEST(TrackChoice, ShuffleAlbumsAndFoldersChangeAlbumOrFolder) {
    Lists lists({8});
    for (int k = 0; k < 20; ++k) {
        // This has to be a copy taken before the call, because the chooser overwrites lastAlbum
        // through its pointer. Each entry has an album of its own, so a changed album also means a
        // changed entry.
        const QString before = lists.lastAlbum;
        const TrackChoice c = kvl::chooseNextTrack(lists.input(PlayMode::ShuffleAlbums));
        EXPECT_NE(lists.playlists[0]->at(c.index).album(), before);
        EXPECT_EQ(lists.lastAlbum, lists.playlists[0]->at(c.index).album());
    }
    // All entries in one folder: 101 picks, the last one stays.
    kvl::TrackChoiceInput in = lists.input(PlayMode::ShuffleFolders);
    // Setting this after the input was made still works, because the input holds a pointer to the
    // string. The value is the folder part of the paths with its closing slash, so each entry
    // matches it and no pick can change folder.
    lists.lastFolder = QStringLiteral("/p0/");
    EXPECT_EQ(kvl::chooseNextTrack(in).kind, TrackChoice::Play);
    EXPECT_EQ(lists.lastFolder, QStringLiteral("/p0/"));
}

TEST(TrackChoice, ShufflePlaylistsKeepsOutMarkedPlaylistsOnlyGoingForward) {
    Lists lists({3, 3, 0, 3});
    // A caption ending in @ marks a playlist as kept out of the shuffle. With 1 and 3 marked and 2
    // empty, only playlist 0 is left when going forward.
    lists.captions[1] += QLatin1Char('@');
    lists.captions[3] += QLatin1Char('@');
    bool previousLandedOnMarked = false;
    for (int k = 0; k < 60; ++k) {
        lists.playing = 0;
        const TrackChoice next = kvl::chooseNextTrack(lists.input(PlayMode::ShufflePlaylists));
        EXPECT_EQ(next.playlist, 0);
        EXPECT_EQ(lists.playing, 0);
        // Both directions must start from playlist 0. The previous choice may store 1 or 3 in
        // playing, which is why it is also set back at the top of each round.
        lists.playing = 0;
        const TrackChoice prev = kvl::choosePreviousTrack(lists.input(PlayMode::ShufflePlaylists));
        EXPECT_NE(prev.playlist, 2);  // never the empty one
        // Landing on a marked playlist is allowed going back but not certain in a single draw, so
        // the rounds are collected and checked once after the loop.
        previousLandedOnMarked |= prev.playlist == 1 || prev.playlist == 3;
    }
    EXPECT_TRUE(previousLandedOnMarked);

    // All marked: it lands on one anyway, and the old playlist loses its current entry.
    Lists marked({2, 2});
    marked.captions = {QStringLiteral("a@"), QStringLiteral("b@")};
    marked.setCurrent(0, 1);
    EXPECT_EQ(kvl::chooseNextTrack(marked.input(PlayMode::ShufflePlaylists)).kind,
              TrackChoice::Play);
    // The shuffle may also stay on playlist 0, which then has no reason to lose its current entry.
    if (marked.playing == 1) {
        EXPECT_EQ(marked.current(0), -1);
    }
}

TEST(TrackChoice, Previous) {
    Lists lists({3});
    lists.setCurrent(0, 2);
    // Going back ignores track repeat and steps from 2 to 1.
    EXPECT_EQ(kvl::choosePreviousTrack(lists.input(PlayMode::RepeatTrack)),
              (TrackChoice{TrackChoice::Play, 0, 1}));
    lists.setCurrent(0, 0);
    // Repeat all does not wrap backwards: before entry 0 comes the end of the playlist, with index
    // -1.
    EXPECT_EQ(kvl::choosePreviousTrack(lists.input(PlayMode::RepeatAll)),
              (TrackChoice{TrackChoice::EndOfPlaylist, 0, -1}));
    lists.setCurrent(0, 1);
    for (int k = 0; k < 20; ++k) {
        const int before = lists.current(0);
        EXPECT_NE(kvl::choosePreviousTrack(lists.input(PlayMode::ShuffleTracks)).index, before);
    }
}

TEST(TrackChoice, NextFileInFolderWalksSortedMatchingFilesOnce) {
    QTemporaryDir dir;
    for (const char* name : {"b.mp3", "A.flac", "c.MP3", "notes.txt", "x.fla", "noext"})
        ASSERT_TRUE(kvltest::writeFile(dir.filePath(QString::fromLatin1(name)), "x"));
    // A folder whose name fits the masks must not turn up in the walk.
    QDir(dir.path()).mkdir(QStringLiteral("sub.mp3"));
    const QString masks = QStringLiteral("*.mp3; *.flac");
    QStringList found;
    const QString start = dir.filePath(QStringLiteral("b.mp3"));
    QStringList walk;
    // The start file is the same in each call, and progress lives only in found, which must
    // therefore be passed on unchanged. Four files match, so the fifth call returns an empty path.
    for (int k = 0; k < 5; ++k)
        walk.append(QFileInfo(kvl::nextFileInFolder(start, masks, found)).fileName());
    // The order ignores case, and the walk begins with the first file of the folder, not with the
    // one after the start file. x.fla is accepted under *.flac, so the masks do not act as plain
    // wildcards.
    EXPECT_EQ(walk, (QStringList{"A.flac", "b.mp3", "c.MP3", "x.fla", ""}));
    // The empty result also ended the round, so the same list now starts over from the first file.
    EXPECT_EQ(QFileInfo(kvl::nextFileInFolder(start, masks, found)).fileName(), "A.flac");
    EXPECT_EQ(kvl::nextFileInFolder(dir.filePath(QStringLiteral("gone.mp3")), masks, found),
              QString());
    // The one name is A.flac from the new round: a start file that does not exist gives an empty
    // path and leaves the list as it was.
    EXPECT_EQ(found.size(), 1);
}
