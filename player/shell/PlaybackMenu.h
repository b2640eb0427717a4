#pragma once
// The Playback menu of the main window and the control toolbar's transport buttons: Play, Pause,
// Stop, Next, Previous, the relative seeks, the jumps in the playing list, "Playback Follows
// Cursor", the playback speed, the repeat and shuffle modes, "Demo Mode" and "After Playback".
// Each handler calls the transport; the items show what the transport reports: the play state
// on the play/pause button and the tray's "Pause", the choices the transport changes itself, the
// failures in the message windows, the effect editors of the open channel.
//
// Made on the player's context and the window's command registry, whose items it binds by name;
// the window hands in itself (the owner of the effect editors, closed when the transport asks,
// kept on top only while something plays when the settings say so), the playlist view's selection
// and the control icons.
#include <QList>
#include <QObject>
#include <array>

#include "player/shell/MenuLinks.h"

class QAction;
class QIcon;
class QWidget;

namespace kvl {
class PlayerContext;
class Transport;
namespace menus {
class Commands;
}
}  // namespace kvl

namespace kvl::shell {

class PlaybackCommands : public QObject {
    Q_OBJECT
public:
    // The items come from `commands` (the menus and the control toolbar exist already).
    PlaybackCommands(PlayerContext& context, QWidget& window, menus::Commands& commands,
                     PlaylistViewLink view, const QList<QIcon>& controlIcons);

    void Play4Click();
    void Pause3Click();
    void Stop3Click();
    void Next3Click();
    void Previous3Click();
    void ToolButton3Click();
    void SeekBySeconds(int seconds, bool backward);
    void Jump10tracksback2Click();
    void Jump10tracksfwd2Click();
    void Startoflist2Click();
    void Endoflist2Click();
    void PlaybackFollowsCursor2Click();
    void Increase2Click();
    void Decrease2Click();
    void Reset2Click();

    QAction* ShuffleAlbums1 = nullptr;
    QAction* ShuffleFolders1 = nullptr;
    QAction* PlaybackFollowsCursor2 = nullptr;  // "Miscellaneous" copy
    QAction* FollowsCursor2 = nullptr;          // status-panel menu copy
    QAction* Pause2 = nullptr;                  // the tray menu's "Pause"; checked while paused
    QAction* Stopaftercurrent1 = nullptr;
    // "Demo Mode" and "After Playback", which the clock applies at the end of an item.
    std::array<QAction*, 7> DemoModeItems{};       // "Play 5 Seconds" ... "Play 3 Minute"
    std::array<QAction*, 7> AfterPlaybackItems{};  // "Log Off" ... "Do Nothing", in test order
    std::array<QWidget*, 100> VstEditorForms{};    // effect editors, by the effect file's place

private:
    void bindCommands(menus::Commands& commands);
    void takeItems(menus::Commands& commands);
    // The menus' choices go to the transport as they change.
    void sendPlayMode();
    void sendDemoSeconds();
    void sendAfterPlayback();
    // The items follow the transport: the play state, failed items, effect editors, the choices
    // the transport changes itself.
    void followTransport();
    void showPlayState(int state);
    // Brings the playing playlist forward and plays the entry that `target` picks from the
    // current index and the entry count.
    void jumpAndPlay(const std::function<int(int current, int count)>& target);
    Transport& transport() const;

    PlayerContext& ctx_;
    QWidget& window_;
    PlaylistViewLink view_;
    const QList<QIcon>& controlIcons_;
    QAction* ToolButton3 = nullptr;    // play / pause
    QAction* Whileplaying2 = nullptr;  // "On Top" > "While Playing"
    std::array<QAction*, 4>
        playModeItems_{};  // repeat track, repeat all, shuffle tracks, playlists
};

}  // namespace kvl::shell
