// Full screen: the main window's "Fullscreen" moves the video into the full-screen window on the
// screen that holds the main window, runs that window's commands, docks the playlist panel into it
// on request, and takes the video and the playlist back when it closes.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSplitter>

#include "player/core/Options.h"
#include "player/core/Playercore.h"
#include "player/core/Transport.h"
#include "player/playback/FullscreenWindow.h"
#include "player/playback/SeekBar.h"
#include "player/playback/VideoWindow.h"
#include "player/shell/DvdArea.h"
#include "player/shell/FileCommands.h"
#include "player/shell/InfoBar.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaybackMenu.h"
#include "player/shell/VideoArea.h"
#include "player/shell/VolumeArea.h"

namespace kvl::shell {

void VideoArea::connectFullscreenWindow() {
    if (fullscreenConnected_ || !windows_.fullscreen()) return;
    fullscreenConnected_ = true;
    TForm8* f = windows_.fullscreen();
    f->follow(transport());
    f->setControlImages(form_.ImageList1);
    connect(f, &TForm8::closed, this, &VideoArea::FullscreenWindowClosed);
    connect(f, &TForm8::playFileRequested, &form_.menus().files(), &FileCommands::PlayFile5Click);
    connect(f, &TForm8::pauseRequested, this, [this] {
        transport().isOpen() ? form_.menus().playback().Pause3Click()
                             : form_.menus().playback().Play4Click();
        if (windows_.fullscreen()) windows_.fullscreen()->Panel1->raise();
    });
    connect(f, &TForm8::stopRequested, &form_.menus().playback(), &PlaybackCommands::Stop3Click);
    connect(f, &TForm8::nextRequested, this, [this] {
        form_.menus().playback().Next3Click();
        if (windows_.fullscreen()) windows_.fullscreen()->showControls();
    });
    connect(f, &TForm8::previousRequested, this, [this] {
        form_.menus().playback().Previous3Click();
        if (windows_.fullscreen()) windows_.fullscreen()->showControls();
    });
    connect(f, &TForm8::snapshotRequested, this, &VideoArea::Snapshot1Click);
    connect(f, &TForm8::imageAdjustmentRequested, this, &VideoArea::ImageAdjustment2Click);
    connect(f, &TForm8::volumeStepRequested, this, [this](bool up) {
        up ? form_.volume().ToolButton21Click() : form_.volume().ToolButton20Click();
    });
    connect(f, &TForm8::muteRequested, &form_.volume(), &VolumeArea::Mute2Click);
    connect(&transport(), &Transport::muteChanged, f, &TForm8::setMutePicture);
    connect(f, &TForm8::dockRequested, this, &VideoArea::fullscreenDockClick);
    connect(f, &TForm8::streamItemsWanted, this, &VideoArea::fillFullscreenStreamItems);
    // Its picture works a DVD's menu buttons as the video panel does.
    connect(f, &TForm8::pictureMouseMoved, &form_.dvdArea(), &DvdArea::Image1MouseMove);
    connect(f, &TForm8::pictureClicked, &form_.dvdArea(),
            [this](const QPoint& pos) { form_.dvdArea().dvdPictureClick(pos); });
}

void VideoArea::Fullscreen3Click() {
    Playercore* player = transport().player();
    if (!player || !windows_.fullscreen() || windows_.fullscreen()->isVisible()) return;
    connectFullscreenWindow();
    // The screen that holds the main window.
    if (QScreen* s = form_.screen()) windows_.fullscreen()->setGeometry(s->geometry());
    FullscreenActive = true;
    videoWindowMode = 1;
    windows_.fullscreen()->setMutePicture(transport().isMuted());
    windows_.fullscreen()->Panel4->setText(windows_.infoBar() ? windows_.infoBar()->Label1->text()
                                                              : QString());
    // A paused item sends no clock ticks: the bar and the time start where the item stands.
    windows_.fullscreen()->Panel2->showPosition(transport().position(), transport().duration());
    windows_.fullscreen()->Label1->setText(transport().positionText());
    windows_.fullscreen()->showFullScreen();
    windows_.fullscreen()->activateWindow();
    moveVideoTo(windows_.fullscreen());
    refitVideo();
    windows_.fullscreen()->showControls();
}

void VideoArea::FullscreenWindowClosed() {
    FullscreenActive = false;
    videoWindowMode = (windows_.videoWindow() && windows_.videoWindow()->isVisible()) ? 2 : 0;
    moveVideoTo(videoWindowMode == 2 ? static_cast<QWidget*>(windows_.videoWindow()) : Panel2);
    refitVideo();
    // The playlist panel comes back; hidden in Video Mode unless it showed before docking.
    if (windows_.fullscreen() && windows_.fullscreen()->docked()) {
        windows_.fullscreen()->setDocked(nullptr);
        form_.Splitter1->addWidget(Panel3);
        Panel3->setVisible(playlistShownBeforeDocking_ || !VideoMode1->isChecked());
    }
}

void VideoArea::fullscreenDockClick() {
    if (!windows_.fullscreen()) return;
    if (windows_.fullscreen()->docked()) {
        windows_.fullscreen()->setDocked(nullptr);
        form_.Splitter1->addWidget(Panel3);
        Panel3->setVisible(playlistShownBeforeDocking_);
        return;
    }
    if (Playlist1->isChecked()) {  // the floating playlist window gives the panel up first
        Playlist1->setChecked(false);
        Playlist1Click();
    }
    playlistShownBeforeDocking_ = Panel3->isVisible();
    Panel3->resize(std::max(Panel3->width(), 300), Panel3->height());
    windows_.fullscreen()->setDocked(Panel3);
}

}  // namespace kvl::shell
