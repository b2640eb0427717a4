#include "player/shell/DvdArea.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include "platform/dialogs/MessageBox.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/Playercore.h"
#include "player/core/Transport.h"
#include "player/shell/Commands.h"

namespace kvl::shell {

namespace {

// The DVD's engine, or nullptr when no DVD plays.
Playercore* dvdPlayer(const PlayerContext& ctx) {
    Playercore* p = ctx.transport().player();
    return p && p->DvdControl ? p : nullptr;
}

void applyDvdLanguages(const Options& o, Playercore* p) {
    p->SelectDefaultLanguages(o.dvdMenuLanguage(), o.dvdAudioLanguage(), o.dvdSubtitleLanguage());
}

// The index file of a Blu-ray folder ("BDMV/index.bdmv"); empty when the folder has none.
QString blurayIndexOf(const QString& folder) {
    const QString bdmv = folder + QStringLiteral("/BDMV");
    const QString index = bdmv + QStringLiteral("/index.bdmv");
    return QFileInfo(bdmv).isDir() && QFileInfo(index).isFile() ? index : QString();
}

}  // namespace

DvdArea::DvdArea(PlayerContext& context, QWidget& window, menus::Commands& commands,
                 FileDialog& folderPicker, std::function<QWidget*()> videoSurface)
    : QObject(&window),
      ctx_(context),
      window_(window),
      folderPicker_(folderPicker),
      videoSurface_(std::move(videoSurface)) {
    setObjectName(QStringLiteral("DvdArea"));
    ToolButton2 = commands.item(QStringLiteral("ToolButton2"));
    bindCommands(commands);
    followDvd();
}

void DvdArea::bindCommands(menus::Commands& commands) {
    const std::pair<const char*, menus::Commands::Handler> handlers[] = {
        {"FromDriver1", [this] { FromDrive2Click(); }},
        {"FromFolder2", [this] { FromFolder3Click(); }},
        {"RootMenu1", [this] { RootMenu1Click(); }},
        {"itleMenu1", [this] { itleMenu1Click(); }},
        {"SubtitleMenu1", [this] { SubtitleMenu1Click(); }},
        {"AudioMenu1", [this] { AudioMenu1Click(); }},
        {"AngleMenu1", [this] { AngleMenu1Click(); }},
        {"ChapterMenu1", [this] { ChapterMenu1Click(); }},
        {"Resume1", [this] { Resume1Click(); }},
        {"FromFolder1", [this] { FromFolder1Click(); }},
        {"FromFile1", [this] { FromFile1Click(); }},
        {"FromDrive2", [this] { FromDrive2Click(); }},
        {"FromFolder3", [this] { FromFolder3Click(); }},
    };
    for (const auto& [name, handler] : handlers) commands.bind(QLatin1String(name), this, handler);
}

void DvdArea::followDvd() {
    // "Navigate" shows while a DVD plays.
    Transport& t = ctx_.transport();
    connect(&t, &Transport::dvdOpened, this, [this] {
        if (dvdPlayer(ctx_) && ToolButton2) ToolButton2->setVisible(true);
    });
    connect(&t, &Transport::playerChanged, this, [this](Playercore* player) {
        if (!player && ToolButton2) ToolButton2->setVisible(false);
    });
}

bool DvdArea::openDvd(const QString& location) {
    // Stop first (it stores the bookmark of a DVD that plays); no command reaches the window
    // while the disc opens.
    Transport& t = ctx_.transport();
    t.stop();
    window_.setEnabled(false);
    const bool opened = t.start(location, true);
    window_.setEnabled(true);
    return opened && dvdPlayer(ctx_);
}

void DvdArea::FromDrive2Click() {
    // "Auto detect" (or an empty location) lets the navigator find a disc in a drive.
    const Options& o = ctx_.options();
    if (!openDvd(o.dvdAutoDetect() ? QString() : o.dvdLocation().trimmed())) return;
    applyDvdLanguages(o, dvdPlayer(ctx_));
}

void DvdArea::FromFolder3Click() {
    if (!FileOpenDialog3.execute(&window_)) return;  // cancelled: playback goes on
    // The disc is the folder that holds VIDEO_TS, whichever of its files was chosen.
    if (!openDvd(DvdNavigator::discLocation(FileOpenDialog3.FileName))) return;
    Playercore* p = dvdPlayer(ctx_);
    const Options& o = ctx_.options();
    if (o.dvdResume() == 1) {
        p->LoadDvdBookmark();
    } else if (o.dvdResume() == 2 && p->HasDvdBookmark() &&
               showMessageBox(&window_, o.message(4), o.message(5), MB_OKCANCEL | MB_ICONWARNING) ==
                   IDOK) {
        // The box ran the event loop: the disc may have gone meanwhile.
        if ((p = dvdPlayer(ctx_))) p->LoadDvdBookmark();
    }
    // The languages are set after the bookmark is restored.
    if ((p = dvdPlayer(ctx_))) applyDvdLanguages(o, p);
}

void DvdArea::FromFolder1Click() {
    FileDialog& picker = folderPicker_;
    if (!picker.execute(&window_)) return;
    // A folder without BDMV/index.bdmv is ignored without a word; what plays goes on.
    const QString index = blurayIndexOf(picker.FileName);
    if (!index.isEmpty()) ctx_.transport().start(index, false);
}

void DvdArea::FromFile1Click() {
    if (FileOpenDialog4.execute(&window_)) ctx_.transport().start(FileOpenDialog4.FileName, false);
}

void DvdArea::RootMenu1Click() {
    if (Playercore* p = dvdPlayer(ctx_)) p->ShowMenu(DvdNavigator::RootMenu);
}

void DvdArea::itleMenu1Click() {
    if (Playercore* p = dvdPlayer(ctx_)) p->ShowMenu(DvdNavigator::TitleMenu);
}

void DvdArea::SubtitleMenu1Click() {
    if (Playercore* p = dvdPlayer(ctx_)) p->ShowMenu(DvdNavigator::SubpictureMenu);
}

void DvdArea::AudioMenu1Click() {
    if (Playercore* p = dvdPlayer(ctx_)) p->ShowMenu(DvdNavigator::AudioMenu);
}

void DvdArea::AngleMenu1Click() {
    if (Playercore* p = dvdPlayer(ctx_)) p->ShowMenu(DvdNavigator::AngleMenu);
}

void DvdArea::ChapterMenu1Click() {
    if (Playercore* p = dvdPlayer(ctx_)) p->ShowMenu(DvdNavigator::ChapterMenu);
}

void DvdArea::Resume1Click() {
    if (Playercore* p = dvdPlayer(ctx_)) p->Resume();
}

QPoint DvdArea::videoPointOf(Playercore* p, QPoint panelPoint) const {
    QWidget* surface = videoSurface_ ? videoSurface_() : nullptr;
    if (!surface || !surface->isVisible()) return panelPoint;
    return p->VideoPoint(surface->mapFrom(surface->parentWidget(), panelPoint), surface->size());
}

void DvdArea::Image1MouseMove(QPoint position) {
    // Where the sink takes the pointer itself (X11), it reports in the video's pixels already.
    Playercore* p = dvdPlayer(ctx_);
    if (p && !p->pointerFromSink()) p->SelectAtPosition(videoPointOf(p, position));
}

bool DvdArea::dvdPictureClick(QPoint position) {
    Playercore* p = dvdPlayer(ctx_);
    if (!p || !p->HasButtons()) return false;
    if (!p->pointerFromSink()) p->ActivateAtPosition(videoPointOf(p, position));
    return true;
}

bool DvdArea::Image1Click(QPoint position) {
    // A click on a menu works its button; the window is not dragged from a menu.
    return dvdPictureClick(position);
}

}  // namespace kvl::shell
