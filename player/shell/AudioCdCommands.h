#pragma once
// The audio CD dialog's playlist work: the dialog asks for a new playlist for the disc's tracks,
// adds them, drops the playlist again when the disc has none, and plays it. Made on the player's
// context and the window's command registry ("Play" runs by name); the window hands in the
// playlist view's services and the tab strip.
#include <QObject>

#include "player/shell/MenuLinks.h"

namespace kvl {
class Playlist;
class PlayerContext;
namespace menus {
class Commands;
}
}  // namespace kvl

namespace kvl::shell {

class AudioCdCommands : public QObject {
    Q_OBJECT
public:
    AudioCdCommands(PlayerContext& context, QObject* parent, menus::Commands& commands,
                    PlaylistViewLink view, PlaylistTabsLink tabs);

    // Hands the audio CD dialog, once it exists, what it asks of the main window.
    void connectAudioCdDialog();

private:
    PlayerContext& ctx_;
    menus::Commands& commands_;
    PlaylistViewLink view_;
    PlaylistTabsLink tabs_;
    Playlist* cdPlaylist_ = nullptr;  // the playlist the CD dialog's "Play" made, until it plays
    int cdPreviousTab_ = -1;          // the tab shown before "Play" made it
};

}  // namespace kvl::shell
