// The main window's DVD and Blu-ray commands: "Open DVD" from the drive or from a folder (with
// the auto resume), "Open BD" from a folder or its index file, the "Navigate" menu (the disc's
// menus, Resume, the chapters) with its button shown while a DVD plays, and the mouse over the
// picture, which works a DVD's menu buttons.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>
#include <QWindow>

#include "platform/dialogs/MessageBox.h"
#include "player/core/Options.h"
#include "player/core/Playercore.h"
#include "player/core/Transport.h"
#include "player/playback/VideoPlacement.h"
#include "player/shell/Kelvoplayer.h"

namespace {

// The DVD's engine, or nullptr when no DVD plays.
Playercore* dvdPlayer(const TForm1* form) {
    Playercore* p = form->transport().player();
    return p && p->DvdControl ? p : nullptr;
}

void applyDvdLanguages(const kvl::Options& o, Playercore* p) {
    p->SelectDefaultLanguages(o.dvdMenuLanguage(), o.dvdAudioLanguage(), o.dvdSubtitleLanguage());
}

// The index file of a Blu-ray folder ("BDMV/index.bdmv"); empty when the folder has none.
QString blurayIndexOf(const QString& folder) {
    const QString bdmv = folder + QStringLiteral("/BDMV");
    const QString index = bdmv + QStringLiteral("/index.bdmv");
    return QFileInfo(bdmv).isDir() && QFileInfo(index).isFile() ? index : QString();
}

}  // namespace

void TForm1::followDvd() {
    connect(&transport(), &kvl::Transport::dvdOpened, this, [this] {
        if (dvdPlayer(this)) ToolButton2->setVisible(true);
    });
    connect(&transport(), &kvl::Transport::playerChanged, this, [this](Playercore* player) {
        if (!player) ToolButton2->setVisible(false);
    });
}

bool TForm1::openDvd(const QString& location) {
    // Stop first (it stores the bookmark of a DVD that plays); no command reaches the window
    // while the disc opens.
    transport().stop();
    setEnabled(false);
    const bool opened = transport().start(location, true);
    setEnabled(true);
    return opened && dvdPlayer(this);
}

void TForm1::FromDrive2Click() {
    // "Auto detect" (or an empty location) lets the navigator find a disc in a drive.
    const kvl::Options& o = options();
    if (!openDvd(o.dvdAutoDetect() ? QString() : o.dvdLocation().trimmed())) return;
    applyDvdLanguages(options(), dvdPlayer(this));
}

void TForm1::FromFolder3Click() {
    if (!FileOpenDialog3.execute(this)) return;  // cancelled: playback goes on
    // The disc is the folder that holds VIDEO_TS, whichever of its files was chosen.
    if (!openDvd(kvl::DvdNavigator::discLocation(FileOpenDialog3.FileName))) return;
    Playercore* p = dvdPlayer(this);
    const kvl::Options& o = options();
    if (o.dvdResume() == 1) {
        p->LoadDvdBookmark();
    } else if (o.dvdResume() == 2 && p->HasDvdBookmark() &&
               kvl::showMessageBox(this, o.message(4), o.message(5),
                                   kvl::MB_OKCANCEL | kvl::MB_ICONWARNING) == kvl::IDOK) {
        // The box ran the event loop: the disc may have gone meanwhile.
        if ((p = dvdPlayer(this))) p->LoadDvdBookmark();
    }
    // The languages are set after the bookmark is restored.
    if ((p = dvdPlayer(this))) applyDvdLanguages(options(), p);
}

void TForm1::FromFolder1Click() {
    if (!FileOpenDialog2.execute(this)) return;
    // A folder without BDMV/index.bdmv is ignored without a word; what plays goes on.
    const QString index = blurayIndexOf(FileOpenDialog2.FileName);
    if (!index.isEmpty()) transport().start(index, false);
}

void TForm1::FromFile1Click() {
    if (FileOpenDialog4.execute(this)) transport().start(FileOpenDialog4.FileName, false);
}

void TForm1::RootMenu1Click() {
    if (Playercore* p = dvdPlayer(this)) p->ShowMenu(kvl::DvdNavigator::RootMenu);
}

void TForm1::itleMenu1Click() {
    if (Playercore* p = dvdPlayer(this)) p->ShowMenu(kvl::DvdNavigator::TitleMenu);
}

void TForm1::SubtitleMenu1Click() {
    if (Playercore* p = dvdPlayer(this)) p->ShowMenu(kvl::DvdNavigator::SubpictureMenu);
}

void TForm1::AudioMenu1Click() {
    if (Playercore* p = dvdPlayer(this)) p->ShowMenu(kvl::DvdNavigator::AudioMenu);
}

void TForm1::AngleMenu1Click() {
    if (Playercore* p = dvdPlayer(this)) p->ShowMenu(kvl::DvdNavigator::AngleMenu);
}

void TForm1::ChapterMenu1Click() {
    if (Playercore* p = dvdPlayer(this)) p->ShowMenu(kvl::DvdNavigator::ChapterMenu);
}

void TForm1::Resume1Click() {
    if (Playercore* p = dvdPlayer(this)) p->Resume();
}

namespace {

// A point of the video panel in the video's own pixels, through the surface the picture fills.
QPoint videoPointOf(TForm1* form, Playercore* p, QPoint panelPoint) {
    QWidget* surface = form->videoPlacement().surface();
    if (!surface || !surface->isVisible()) return panelPoint;
    return p->VideoPoint(surface->mapFrom(surface->parentWidget(), panelPoint), surface->size());
}

}  // namespace

void TForm1::Image1MouseMove(QPoint position) {
    // Where the sink takes the pointer itself (X11), it reports in the video's pixels already.
    Playercore* p = dvdPlayer(this);
    if (p && !p->pointerFromSink()) p->SelectAtPosition(videoPointOf(this, p, position));
}

bool TForm1::dvdPictureClick(QPoint position) {
    Playercore* p = dvdPlayer(this);
    if (!p || !p->HasButtons()) return false;
    if (!p->pointerFromSink()) p->ActivateAtPosition(videoPointOf(this, p, position));
    return true;
}

bool TForm1::Image1Click(QPoint position) {
    // A click on a menu works its button; the window is not dragged from a menu.
    if (dvdPictureClick(position)) return true;
    // Elsewhere the window can be dragged by its picture.
    if (QWindow* w = windowHandle()) w->startSystemMove();
    return false;
}
