/*
 * Turns playback and option changes into what the main window shows: the status panel's text, the
 * info bar and tray texts, and the picture over the video. When an item starts, its folder is
 * searched for a cover and its entry is expanded into the texts; the resulting now-playing text
 * goes to the transport, whose change signal brings it back to the panel. The picture is kept
 * unscaled in `panelPicture_`, so a resize can fit it again. The constructor makes only the status
 * bar, so build() has to run before the other methods, which use the panel, timer and picture
 * unchecked.
 */
#include "player/shell/StatusArea.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTimer>
#include <QTreeView>

#include "player/core/Options.h"
#include "player/core/PictureFile.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/SettingsConversions.h"
#include "player/core/Transport.h"
#include "player/playback/FullscreenWindow.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/shell/Commands.h"
#include "player/shell/InfoBar.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MiniPlayer.h"
#include "player/shell/NowPlaying.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/TrayArea.h"
#include "player/shell/VideoArea.h"
#include "player/shell/WidgetColours.h"

namespace kvl::shell {

namespace {

// Fits the picture anew whenever the video panel changes its size.
class PanelResizeHook : public QObject {
public:
    PanelResizeHook(StatusArea* area, QWidget* panel) : QObject(area), area_(area), panel_(panel) {}

protected:
    // Qt delivers the resize event once the panel has its new size, so rect() is already the new
    // one. The fit starts again from the unscaled picture, so repeated resizing does not blur it.
    // The event is passed on for the panel's own handling.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == panel_) {
            area_->Image1->setGeometry(panel_->rect());
            area_->showPanelPicture(area_->panelPicture());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    StatusArea* area_;
    QWidget* panel_;
};

// Hands the status panel's left clicks to the area's handlers. Named so that the main window
// removes it before its children go.
class StatusPanelEvents : public QObject {
public:
    StatusPanelEvents(StatusArea* area, QObject* owner) : QObject(owner), area_(area) {
        setObjectName(QStringLiteral("formEventFilter"));
    }
    // Press, move and release return false, so the label still receives them; only a left double
    // click is consumed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (watched != area_->Panel7) return false;
        switch (type) {
            case QEvent::MouseMove: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                // Screen coordinates are used because the panel travels with the dragged window,
                // which would shift positions measured inside it.
                area_->Panel7MouseMove(mouse->globalPosition().toPoint(),
                                       mouse->buttons() & Qt::LeftButton);
                return false;
            }
            case QEvent::MouseButtonRelease:
                // A release of whichever button ends the drag.
                area_->Panel7MouseUp();
                return false;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                break;
            default:
                return false;
        }
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        if (type == QEvent::MouseButtonDblClick) {
            // The second press arrives as a double click, so a drag still pending is ended before
            // the view jumps to the playing entry.
            area_->Panel7MouseUp();
            area_->Panel7DblClick();
            return true;
        }
        area_->Panel7MouseDown(mouse->globalPosition().toPoint());
        return false;
    }

private:
    StatusArea* area_;
};

}  // namespace

StatusArea::StatusArea(PlayerContext& context, TForm1& form)
    : QObject(&form), ctx_(context), form_(form), windows_(form.windows()) {
    setObjectName(QStringLiteral("StatusArea"));
    StatusBar = new QStatusBar(&form);
    StatusBar->setObjectName(QStringLiteral("StatusBar1Bar"));
    form.setStatusBar(StatusBar);
}

Options& StatusArea::options() const {
    return ctx_.options();
}

Transport& StatusArea::transport() const {
    return ctx_.transport();
}

void StatusArea::build() {
    Timer4 = new QTimer(&form_);
    Timer4->setObjectName(QStringLiteral("Timer4"));
    // Only the interval is set here; applySetting() starts and stops the timer with the
    // scrollTitles option.
    Timer4->setInterval(250);
    connect(Timer4, &QTimer::timeout, this, &StatusArea::Timer4Timer);

    Panel7 = new QLabel(&form_);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    Panel7->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The stored alignment from the start: a store that keeps the default ("Center") never
    // announces it as a change.
    applySetting(OptionId::statusBarAlignment);
    Panel7->setMinimumWidth(0);
    Panel7->setCursor(Qt::ArrowCursor);
    Panel7->installEventFilter(new StatusPanelEvents(this, &form_));
    StatusBar->addWidget(Panel7, 1);

    // The picture label is a child of the video panel without a layout, so its geometry is set by
    // hand here, on each resize and in ShowCoverArt().
    Image1 = new QLabel(form_.video().Panel2);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setGeometry(form_.video().Panel2->rect());
    // The picture fills the video panel, whatever size the panel takes.
    form_.video().Panel2->installEventFilter(new PanelResizeHook(this, form_.video().Panel2));

    // Both menu items do the same as a double click on the panel.
    for (const char* name : {"Nowplaying1", "ShowCurrent1"})
        form_.commands().bind(QLatin1String(name), [this] { Panel7DblClick(); });

    Transport& t = transport();
    // Each state change rewrites the panel text, which also undoes a marquee turned halfway.
    // Stopping replaces the cover with the logo.
    connect(&t, &Transport::stateChanged, this, [this](Transport::State s) {
        ShowNowPlayingText();
        if (s == Transport::State::Stopped) ShowCoverArt(-1);
    });
    connect(&t, &Transport::itemStarted, this, [this] {
        ShowCoverArt(1);
        UpdateTrackInfo();
    });
    connect(&t, &Transport::nowPlayingTextChanged, this, &StatusArea::ShowNowPlayingText);
    // Connected after the panel, timer and picture exist, because applySetting() uses them without
    // a check.
    connect(&options(), &Options::changed, this, &StatusArea::applySetting);
    showLogoFile();
}

void StatusArea::applyLook() {
    // One font option is enough: the four font options share a case that sets the whole font and
    // its colour.
    for (OptionId id : {OptionId::statusBarColour, OptionId::statusBarFontName}) applySetting(id);
}

void StatusArea::applySetting(OptionId id) {
    const Options& o = options();
    switch (id) {
        case OptionId::statusBarColour:
            setBackground(Panel7, settings::colourFromValue(o.statusBarColour()));
            break;
        case OptionId::statusBarFontName:
        case OptionId::statusBarFontColour:
        case OptionId::statusBarFontSize:
        case OptionId::statusBarFontStyle:
            Panel7->setFont(settings::fontFromParts(o.statusBarFontName(), o.statusBarFontSize(),
                                                    o.statusBarFontStyle()));
            setTextColour(Panel7, settings::colourFromValue(o.statusBarFontColour()));
            break;
        case OptionId::statusBarAlignment:
            // A stored value that gives no alignment leaves the panel's present one.
            if (const auto align = settings::statusBarAlignment(o.statusBarAlignment()))
                Panel7->setAlignment(*align);
            break;
        case OptionId::scrollTitles:
            if (o.scrollTitles()) {
                Timer4->start(250);
            } else {
                Timer4->stop();
            }
            break;
        case OptionId::logoFile:
            showLogoFile();
            break;
        default:
            break;
    }
}

void StatusArea::showPanelPicture(const QPixmap& picture) {
    // Stored before the size is tested, so a picture given while the label has no area is still
    // there for the next resize to fit.
    panelPicture_ = picture;
    if (picture.isNull() || Image1->size().isEmpty()) {
        Image1->setPixmap(picture);
        return;
    }
    // The picture keeps its proportions: one of 1000 x 500 in a label of 400 x 400 becomes 400 x
    // 200, centred by the label's alignment.
    Image1->setPixmap(
        picture.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Neither reads nor changes the logoFile option, so the next showLogoFile() replaces this picture
// with the stored one.
void StatusArea::showLogo(const QPixmap& picture) {
    showPanelPicture(picture);
}

void StatusArea::showLogoFile() {
    // A missing or unreadable logo leaves the picture empty.
    Image1->clear();
    // An unreadable file gives a null pixmap, which also empties `panelPicture_`; otherwise the
    // next resize would bring the former picture back.
    showPanelPicture(QPixmap::fromImage(readPictureFile(options().logoFile())));
}

std::optional<PlaylistEntry> StatusArea::playingEntry() const {
    // What the transport plays, whichever command started it: not the playing playlist's entry,
    // which a queued file, Play File or the folder tree leave where it was.
    return transport().startedEntry();
}

// The info bar's label is emptied first, so without an entry no old title stays there. It gets its
// new text before the transport does, because ShowNowPlayingText() copies the label into the
// full-screen window's top bar.
void StatusArea::UpdateTrackInfo() {
    const Options& s = options();
    const std::optional<PlaylistEntry> entry = playingEntry();
    if (windows_.infoBar()) windows_.infoBar()->Label1->clear();
    if (!entry) {
        transport().setNowPlayingText(QString());
        return;
    }
    QString nowPlaying;
    // One expanded text serves all three options, but only statusBarTitle passes it to the status
    // panel. With that option off, `nowPlaying` stays empty and the panel is blanked.
    if (s.statusBarTitle() || s.showInfoBar() || s.fullscreenTopBar()) {
        const QString text = expandTemplate(s.infoBarFormat(), *entry);
        if (windows_.infoBar()) windows_.infoBar()->Label1->setText(text);
        if (s.statusBarTitle()) nowPlaying = text;
        // With infoBarNotInFullscreen set, the info bar stays hidden while the full-screen window
        // shows. Where it does show, it takes the place of that window's top bar, which is hidden
        // first.
        const bool fullscreenShowing = windows_.fullscreen() && windows_.fullscreen()->isVisible();
        if (s.showInfoBar() && windows_.infoBar() &&
            (!s.infoBarNotInFullscreen() || !fullscreenShowing)) {
            if (QWidget* topBar =
                    windows_.fullscreen()
                        ? windows_.fullscreen()->findChild<QWidget*>(QStringLiteral("Panel4"))
                        : nullptr)
                topBar->hide();
            windows_.infoBar()->showBar();
        }
    }
    if (windows_.miniPlayer())
        windows_.miniPlayer()->setWindowTitle(entry->Artist + QStringLiteral(" - ") + entry->Title +
                                              QStringLiteral("   "));
    transport().setNowPlayingText(nowPlaying);
    if (auto* icon = form_.findChild<QSystemTrayIcon*>(QStringLiteral("TrayIcon1"))) {
        // With balloons on, the tooltip comes from the tray format; otherwise it repeats the
        // status panel's text, and so is empty when statusBarTitle is off.
        if (s.trayBalloon()) {
            const TrayTexts t = trayTexts(s.trayFormat(), *entry,
                                          form_.playlistView().tabCaption(form_.PlayingPlaylist));
            icon->setToolTip(t.title);
            form_.tray().showBalloon(t.title, t.text);
        } else {
            icon->setToolTip(nowPlaying);
        }
    }
}

void StatusArea::ShowNowPlayingText() {
    // The spaces at both ends keep the text off the panel's edges and separate its end from its
    // beginning while the marquee turns.
    Panel7->setText(QLatin1Char(' ') + transport().nowPlayingText() + QLatin1Char(' '));
    if (windows_.fullscreen() && windows_.infoBar()) {
        if (auto* topBar = windows_.fullscreen()->findChild<QLabel*>(QStringLiteral("Panel4")))
            topBar->setText(windows_.infoBar()->Label1->text());
    }
}

void StatusArea::Timer4Timer() {
    const QString caption = Panel7->text();
    NowPlayingTextWidth = QFontMetrics(Panel7->font()).horizontalAdvance(caption);
    // A text that fits is written afresh from the transport, so widening the panel during a turn
    // restores the normal order of the letters.
    if (Panel7->width() >= NowPlayingTextWidth) {
        ShowNowPlayingText();
        return;
    }
    // Each tick moves the first character to the end: " Song " becomes "Song  ", then "ong  S". No
    // character is lost, so the text comes round again after as many ticks as it has characters.
    if (!caption.isEmpty()) Panel7->setText(caption.mid(1) + caption.left(1));
}

void StatusArea::ShowCoverArt(int mode) {
    // With no playlists the picture stays as it is, even for mode -1.
    if (form_.Playlists.empty()) return;
    const Options& s = options();
    Image1->setGeometry(form_.video().Panel2->rect());
    if (!s.showCover() || mode == -1) {
        showLogoFile();
        return;
    }
    // Label and stored picture are emptied together, so when no readable cover is found the panel
    // stays blank, through later resizes too, and does not fall back to the logo.
    Image1->clear();
    panelPicture_ = QPixmap();
    QString folder;
    const Playlist* current = form_.currentPlaylist();
    // The entry selected: the first selected row, as a selection of several rows offers it.
    const QList<int> rows = form_.playlistView().selectedRows();
    const int selected = rows.isEmpty() ? -1 : rows.first();
    // The row is checked against the playlist: with 5 entries, rows 0 to 4 are accepted. Mode 3
    // without a usable row falls through to the playing entry's folder, as mode 1 does.
    if (mode == 3 && selected >= 0 && current && !current->isEmpty() &&
        selected < current->count()) {
        folder = QFileInfo(current->at(selected).path()).absolutePath();
    } else if (transport().isOpen() && playingEntry()) {
        folder = QFileInfo(playingEntry()->Path).absolutePath();
    }
    // Without a folder nothing is searched and nothing is shown.
    const QString cover = findCoverFile(folder);
    if (cover.isEmpty()) return;
    const QImage picture = readPictureFile(cover);
    if (!picture.isNull()) showPanelPicture(QPixmap::fromImage(picture));
}

void StatusArea::Panel7DblClick() {
    // Only a playing playlist that still exists, with an entry that still exists.
    Playlist* playing = ctx_.tabs().playing();
    if (!playing || playing->currentIndex() < 0 || playing->currentIndex() >= playing->count())
        return;
    // The tab is switched before the model index is made, as a QModelIndex may not outlive a
    // change of the model's contents.
    const int row = playing->currentIndex();
    if (form_.TabControl1->currentIndex() != form_.PlayingPlaylist)
        form_.TabControl1->setCurrentIndex(form_.PlayingPlaylist);
    const QModelIndex index = form_.playlistView().ListModel->index(row, 0);
    // Whichever of the two views is showing gets scrolled: the list-style view just far enough to
    // reveal the row, the other with the row at its top.
    if (form_.playlistView().ListStyleView && form_.playlistView().ListStyleView->isVisible()) {
        form_.playlistView().ListStyleView->scrollTo(index);
        form_.playlistView().ListStyleView->viewport()->update();
    } else {
        form_.playlistView().ListView1->scrollTo(index, QAbstractItemView::PositionAtTop);
        form_.playlistView().ListView1->viewport()->update();
    }
}

void StatusArea::Panel7MouseDown(QPoint at) {
    // The window is dragged by the status panel once the pointer has gone the drag distance, so
    // that a double click still reaches the panel.
    panelDrag_.press(&form_, at);
}

void StatusArea::Panel7MouseMove(QPoint at, bool leftButtonDown) {
    panelDrag_.move(at, leftButtonDown);
}

void StatusArea::Panel7MouseUp() {
    panelDrag_.release();
}

}  // namespace kvl::shell
