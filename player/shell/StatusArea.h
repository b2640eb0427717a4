#pragma once
// The status area of the main window: the status bar with the status panel `Panel7`, which shows
// the now-playing text (its marquee `Timer4` turns a text wider than the panel), the texts built
// from the playing entry for the info bar, the mini player's caption and the tray, and the cover
// picture `Image1` over the video panel (the cover of the playing or the selected entry, else the
// logo). The transport owns what plays and the now-playing text; the area follows its signals and
// the options store for the panel's colours, font, alignment, marquee and the logo.
#include <QObject>
#include <QPixmap>
#include <cstdint>
#include <optional>

#include "platform/dialogs/WindowDrag.h"
#include "player/core/Playlist.h"

class QLabel;
class QStatusBar;
class QTimer;
class TForm1;

namespace kvl {
class Options;
class PlayerContext;
class Transport;
enum class OptionId : std::uint16_t;
}  // namespace kvl

namespace kvl::shell {

class Windows;

class StatusArea : public QObject {
    Q_OBJECT
public:
    // Makes the status bar; the status panel, its timer and the cover are made by build(), once the
    // video panel and the menus exist.
    StatusArea(PlayerContext& context, TForm1& form);

    QStatusBar* StatusBar = nullptr;
    QTimer* Timer4 = nullptr;  // the status panel's marquee (250 ms)
    QLabel* Panel7 = nullptr;  // the status panel with the now-playing text
    QLabel* Image1 = nullptr;  // the cover picture, filling the video panel
    int NowPlayingTextWidth = 0;

    // Makes the status panel, the marquee and the cover picture, binds the "Now playing" items and
    // follows the transport and the options.
    void build();

    void UpdateTrackInfo();
    void ShowNowPlayingText();
    void Timer4Timer();
    // The cover: -1 the logo; 1 the playing entry's folder; 3 the selected entry's folder.
    void ShowCoverArt(int mode);
    // The logo file named in the settings, in Image1.
    void showLogoFile();
    // A logo picture just chosen in the settings, shown at once.
    void showLogo(const QPixmap& picture);
    // Shows a picture in Image1, fitted anew whenever the video panel's size changes.
    void showPanelPicture(const QPixmap& picture);
    const QPixmap& panelPicture() const { return panelPicture_; }
    // The entry of the item that plays, or nothing.
    std::optional<PlaylistEntry> playingEntry() const;
    // A double click on the status panel brings the playing entry into view; a press and a move
    // of the drag distance drag the window (points in screen coordinates).
    void Panel7DblClick();
    void Panel7MouseDown(QPoint at);
    void Panel7MouseMove(QPoint at, bool leftButtonDown);
    void Panel7MouseUp();
    // The status panel's colour and font as the settings give them; again whenever a skin changes
    // the palette that the system colours come from.
    void applyLook();

private:
    void applySetting(OptionId id);
    Options& options() const;
    Transport& transport() const;

    PlayerContext& ctx_;
    TForm1& form_;
    const Windows& windows_;  // the other windows, as the main window reaches them
    QPixmap panelPicture_;    // what Image1 shows, at its own size
    WindowDrag panelDrag_;    // the window dragged by the status panel
};

}  // namespace kvl::shell
