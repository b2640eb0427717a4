// The Stop and Next commands as far as the audio path needs them: Stop releases what plays, Next
// starts the entry after the playing one.
#include <QAction>
#include <QTimer>
#include <QTreeView>

#include "platform/audio/AudioEngine.h"
#include "player/playback/StartPlayback.h"
#include "player/playback/VideoBridge.h"
#include "player/shell/Kelvoplayer.h"

void TForm1::Stop3Click() {
    Timer1->stop();
    if (AudioStream != 0) {
        kvl::audio::ChannelStop(AudioStream);
        kvl::audio::StreamFree(AudioStream);
        AudioStream = 0;
    }
    for (QWidget*& form : VstEditorForms) {
        delete form;
        form = nullptr;
    }
    if (Player) kvl::video::destroyPlayer(this);
    kvl::setButtonImage(ToolButton3, 1);
    NowPlayingText.clear();
    ShowNowPlayingText();
    ShowCoverArt(-1);
}

void TForm1::Next3Click() {
    if (PlayingPlaylist < 0 || PlayingPlaylist >= static_cast<int>(Playlists.size())) return;
    kvl::Playlist& playlist = *Playlists[static_cast<size_t>(PlayingPlaylist)];
    if (playlist.isEmpty()) return;
    int next = playlist.CurrentIndex + 1;
    if (next >= playlist.count()) {
        if (!RepeatAll3->isChecked()) {
            Stop3Click();
            return;
        }
        next = 0;
    }
    playlist.CurrentIndex = next;
    setTag(ListView1, next);
    const kvl::PlaylistEntry entry = playlist.at(next);
    if (StartPlayback(entry.Path, false, &entry)) UpdateTrackInfo();
}
