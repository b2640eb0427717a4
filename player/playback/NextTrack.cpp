// Next and previous track: TrackChoice picks the entry by the Play menu's modes and the playlist
// settings; these steps open it (through StartPlayback), mark it and show it, or end playback at
// the end (or start) of the playlist.
#include <QAction>
#include <QTabBar>
#include <QTimer>
#include <QTreeView>

#include "player/core/Options.h"
#include "player/playback/TrackChoice.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/shell/Kelvoplayer.h"

namespace {

kvl::PlayMode playMode(const TForm1* f) {
    const std::pair<QAction*, kvl::PlayMode> items[] = {
        {f->RepeatTrack3, kvl::PlayMode::RepeatTrack},
        {f->RepeatAll3, kvl::PlayMode::RepeatAll},
        {f->ShuffleTracks1, kvl::PlayMode::ShuffleTracks},
        {f->ShufflePlaylists2, kvl::PlayMode::ShufflePlaylists},
        {f->ShuffleAlbums1, kvl::PlayMode::ShuffleAlbums},
        {f->ShuffleFolders1, kvl::PlayMode::ShuffleFolders},
    };
    for (const auto& [item, mode] : items) {
        if (item && item->isChecked()) return mode;
    }
    return kvl::PlayMode::None;
}

kvl::TrackChoiceInput choiceInput(TForm1* f) {
    kvl::TrackChoiceInput in;
    in.playlists = &f->Playlists;
    for (int k = 0; k < static_cast<int>(f->Playlists.size()); ++k)
        in.captions.append(f->tabCaption(k));
    in.playingPlaylist = &f->PlayingPlaylist;
    in.mode = playMode(f);
    in.lastShuffleAlbum = &f->LastShuffleAlbum;
    in.lastShuffleFolder = &f->LastShuffleFolder;
    in.random = &kvl::shuffleRandom();
    return in;
}

// The end (or start) of the playlist: nothing plays, the visible tab's playlist has no current
// entry.
void endOfPlaylist(TForm1* f) {
    if (kvl::Playlist* visible = f->currentPlaylist()) visible->CurrentIndex = -1;
    f->ListModel->repaintAll();
    f->NowPlayingText.clear();
    f->Stop3Click();
    f->ShowNowPlayingText();
    if (f->Whileplaying2 && f->Whileplaying2->isChecked() &&
        f->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        f->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        f->show();
    }
}

// Marks the chosen entry in the view and remembers it for the message windows' skip.
void markEntry(TForm1* f, int index) {
    f->ListModel->repaintAll();
    setTag(f->ListView1, index);
}

}  // namespace

void TForm1::PlayNextTrack() {
    // The play queue comes first once the queue window holds items.
    kvl::TrackChoiceInput in = choiceInput(this);
    in.userNext = tagOf(Next3) == 1;
    in.playNextPlaylist = kvl::options().endOfPlaylist() == 0;  // "Play next playlist"
    in.followsCursor = PlaybackFollowsCursor2 && PlaybackFollowsCursor2->isChecked();
    in.folderPlay = kvl::options().folderPlay();
    const kvl::TrackChoice choice = kvl::chooseNextTrack(in);

    QString path;
    kvl::PlaylistEntry entry;
    switch (choice.kind) {
        case kvl::TrackChoice::Nothing:
            return;
        case kvl::TrackChoice::EndOfPlaylist:
            endOfPlaylist(this);
            setTag(Next3, 0);
            return;
        case kvl::TrackChoice::FollowCursor: {
            for (auto& p : Playlists) p->CurrentIndex = -1;
            ListModel->repaintAll();
            const QList<int> rows = selectedRows();
            kvl::Playlist* visible = currentPlaylist();
            if (rows.isEmpty() || !visible || rows.first() >= visible->count()) return;
            visible->CurrentIndex = rows.first();
            PlayingPlaylist = currentTab();
            entry = visible->at(rows.first());
            path = entry.Path;
            break;
        }
        case kvl::TrackChoice::FolderPlay: {
            const kvl::Playlist& p = *Playlists[static_cast<size_t>(choice.playlist)];
            path = NextFileInFolder(p.at(0).Path);
            if (path.isEmpty()) return;
            break;
        }
        case kvl::TrackChoice::Play:
            entry = Playlists[static_cast<size_t>(choice.playlist)]->at(choice.index);
            path = entry.Path;
            break;
    }
    markEntry(this, Playlists[static_cast<size_t>(PlayingPlaylist)]->CurrentIndex);
    // A file found by folder play is not the entry: it opens without the entry's CUE track.
    const bool started = choice.kind == kvl::TrackChoice::FolderPlay
                             ? StartPlayback(path, false)
                             : StartPlayback(path, false, &entry);
    if (started || Player) setTag(Next3, 0);
    if (!started) return;
    UpdateTrackInfo();
    if (kvl::options().showPlayingPlaylist() && currentTab() != PlayingPlaylist) {
        TabControl1->setCurrentIndex(PlayingPlaylist);
    }
    if (kvl::options().followPlayingTrack()) {
        const kvl::Playlist& p = *Playlists[static_cast<size_t>(PlayingPlaylist)];
        if (currentTab() == PlayingPlaylist && p.CurrentIndex >= 0)
            ListView1->scrollTo(ListModel->index(p.CurrentIndex, 0));
    }
}

void TForm1::PlayPreviousTrack() {
    const kvl::TrackChoice choice = kvl::choosePreviousTrack(choiceInput(this));
    if (choice.kind == kvl::TrackChoice::Nothing) return;
    if (choice.kind == kvl::TrackChoice::EndOfPlaylist) {
        endOfPlaylist(this);
        return;
    }
    const kvl::PlaylistEntry entry =
        Playlists[static_cast<size_t>(choice.playlist)]->at(choice.index);
    markEntry(this, choice.index);
    if (StartPlayback(entry.Path, false, &entry)) UpdateTrackInfo();
}

QString TForm1::NextFileInFolder(const QString& path) {
    return kvl::nextFileInFolder(path, kvl::options().audioMasks(), FoundFiles);
}
