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
    if (fullscreenConnected_ || !Form8) return;
    fullscreenConnected_ = true;
    TForm8* f = Form8;
    f->follow(transport());
    f->setControlImages(form_.ImageList1);
    connect(f, &TForm8::closed, this, &VideoArea::FullscreenWindowClosed);
    connect(f, &TForm8::playFileRequested, &form_.menus().files(), &FileCommands::PlayFile5Click);
    connect(f, &TForm8::pauseRequested, this, [this] {
        transport().isOpen() ? form_.menus().playback().Pause3Click()
                             : form_.menus().playback().Play4Click();
        if (Form8) Form8->Panel1->raise();
    });
    connect(f, &TForm8::stopRequested, &form_.menus().playback(), &PlaybackCommands::Stop3Click);
    connect(f, &TForm8::nextRequested, this, [this] {
        form_.menus().playback().Next3Click();
        if (Form8) Form8->showControls();
    });
    connect(f, &TForm8::previousRequested, this, [this] {
        form_.menus().playback().Previous3Click();
        if (Form8) Form8->showControls();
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
    if (!player || !Form8 || Form8->isVisible()) return;
    connectFullscreenWindow();
    // The screen that holds the main window.
    if (QScreen* s = form_.screen()) Form8->setGeometry(s->geometry());
    FullscreenActive = true;
    videoWindowMode = 1;
    Form8->setMutePicture(transport().isMuted());
    Form8->Panel4->setText(Form15 ? Form15->Label1->text() : QString());
    // A paused item sends no clock ticks: the bar and the time start where the item stands.
    Form8->Panel2->showPosition(transport().position(), transport().duration());
    Form8->Label1->setText(transport().positionText());
    Form8->showFullScreen();
    Form8->activateWindow();
    moveVideoTo(Form8);
    refitVideo();
    Form8->showControls();
}

void VideoArea::FullscreenWindowClosed() {
    FullscreenActive = false;
    videoWindowMode = (Form13 && Form13->isVisible()) ? 2 : 0;
    moveVideoTo(videoWindowMode == 2 ? static_cast<QWidget*>(Form13) : Panel2);
    refitVideo();
    // The playlist panel comes back; hidden in Video Mode unless it showed before docking.
    if (Form8 && Form8->docked()) {
        Form8->setDocked(nullptr);
        form_.Splitter1->addWidget(Panel3);
        Panel3->setVisible(playlistShownBeforeDocking_ || !VideoMode1->isChecked());
    }
}

void VideoArea::fullscreenDockClick() {
    if (!Form8) return;
    if (Form8->docked()) {
        Form8->setDocked(nullptr);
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
    Form8->setDocked(Panel3);
}

}  // namespace kvl::shell
