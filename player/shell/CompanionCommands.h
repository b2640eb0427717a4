#pragma once
// The main window's commands that start the companion programs and the outside programs and
// pages: each gathers what the selected entries of the shown playlist give and hands it to the
// starters in the core. Made on the player's context and the window's command registry; the
// window hands in itself (the owner of the converters' hand-offs) and the playlist view's
// selection.
#include <QList>
#include <QObject>

#include "player/shell/MenuLinks.h"

class QWidget;

namespace kvl {
class Playlist;
class PlayerContext;
namespace menus {
class Commands;
}
}  // namespace kvl

namespace kvl::shell {

class CompanionCommands : public QObject {
    Q_OBJECT
public:
    CompanionCommands(PlayerContext& context, QWidget& window, menus::Commands& commands,
                      PlaylistViewLink view);

    void Convert1Click();
    void ConvertSelected1Click();
    void ConvertPlaylist1Click();
    void AudioConverter2Click();
    void VideoConverter2Click();
    void OpenURL2Click();
    void GetCoverArt1Click();
    void GetLyrics1Click();
    void OpenanewplayerClick();
    void needlegauge1Click();
    void Playinexternalplayer1Click();
    void OpeninanexternalApp2Click();
    void Checkfornewversion2Click();

private:
    // The shown playlist when the first selected row is one of its entries, with that row.
    const Playlist* selectedEntry(int* row) const;
    // Sends the paths of the rows to the converter that the first selected entry chooses.
    void convertRows(const QList<int>& rows);

    PlayerContext& ctx_;
    QWidget& window_;
    PlaylistViewLink view_;
};

}  // namespace kvl::shell
