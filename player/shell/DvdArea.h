#pragma once
// The main window's DVD and Blu-ray commands: "Open DVD" from the drive or from a folder (with the
// auto resume), "Open BD" from a folder or its index file, the "Navigate" menu (the disc's menus,
// Resume) with its menu-bar button shown while a DVD plays, and the mouse over the picture, which
// works a DVD's menu buttons. The area binds its items by name in the window's registry and
// follows the transport for the "Navigate" button.
#include <QObject>
#include <QPoint>
#include <functional>

#include "platform/dialogs/FileDialog.h"

class QAction;
class QWidget;
class Playercore;

namespace kvl {
class PlayerContext;
namespace menus {
class Commands;
}
}  // namespace kvl

namespace kvl::shell {

class DvdArea : public QObject {
    Q_OBJECT
public:
    // The area's items are bound by name in `commands`. `window` is the main window (disabled
    // while a disc opens, the owner of the dialogs); `folderPicker` is its folder dialog, which
    // keeps the last choice; `videoSurface` gives the widget the picture fills now (nullptr when
    // none).
    DvdArea(PlayerContext& context, QWidget& window, menus::Commands& commands,
            FileDialog& folderPicker, std::function<QWidget*()> videoSurface);

    // "Open DVD" > "From Folder": a file of the disc's VIDEO_TS folder; the disc's folder opens.
    FileDialog FileOpenDialog3{FileDialog::Open, QStringLiteral("DVD File|*.ifo")};
    // "Open BD" > "Open File": a Blu-ray index file.
    FileDialog FileOpenDialog4{FileDialog::Open, QStringLiteral("BD|index.bdmv")};

    void FromDrive2Click();
    void FromFolder3Click();
    void FromFolder1Click();
    void FromFile1Click();
    void RootMenu1Click();
    void itleMenu1Click();
    void SubtitleMenu1Click();
    void AudioMenu1Click();
    void AngleMenu1Click();
    void ChapterMenu1Click();
    void Resume1Click();
    // The mouse over the picture (in the video panel's coordinates): over a DVD's menu it
    // highlights the button under it, and a left press activates that button (true); a press
    // elsewhere is left to the picture's host, which drags the window by it.
    void Image1MouseMove(QPoint position);
    bool Image1Click(QPoint position);
    // A click on the picture of any video host (its coordinates) over a DVD's menu: works the
    // button there; false when no menu shows.
    bool dvdPictureClick(QPoint position);
    // Stops what plays and opens a DVD at a location (empty: a drive); the languages and the
    // resume are the caller's.
    bool openDvd(const QString& location);

    // The "Navigate" menu-bar button: shown while a DVD plays.
    QAction* navigateButton() const { return ToolButton2; }

private:
    void bindCommands(menus::Commands& commands);
    void followDvd();

    // A point of the video panel in the video's own pixels, through the surface it fills.
    QPoint videoPointOf(Playercore* p, QPoint panelPoint) const;

    PlayerContext& ctx_;
    QWidget& window_;
    FileDialog& folderPicker_;
    std::function<QWidget*()> videoSurface_;
    QAction* ToolButton2 = nullptr;
};

}  // namespace kvl::shell
