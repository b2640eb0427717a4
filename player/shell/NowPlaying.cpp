#include "player/shell/NowPlaying.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTimer>
#include <QTreeView>

#include "platform/core/Paths.h"
#include "player/core/Options.h"
#include "player/core/Playlist.h"
#include "player/core/Transport.h"
#include "player/playback/FullscreenWindow.h"
#include "player/shell/InfoBar.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MiniPlayer.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/TrayArea.h"

namespace kvl {

namespace {

struct Placeholder {
    char code[3];
    QString PlaylistEntry::*field;
};
const std::array<Placeholder, 8> kPlaceholders = {{
    {"E%", &PlaylistEntry::Extension},
    {"F%", &PlaylistEntry::FileName},
    {"G%", &PlaylistEntry::Genre},
    {"Y%", &PlaylistEntry::Year},
    {"T%", &PlaylistEntry::Title},
    {"D%", &PlaylistEntry::Duration},
    {"A%", &PlaylistEntry::Album},
    {"a%", &PlaylistEntry::Artist},
}};

}  // namespace

QString expandTemplate(const QString& format, const PlaylistEntry& entry) {
    QString result;
    qsizetype start = 0;
    for (qsizetype i = 0; i + 1 < format.size(); ++i) {
        for (const Placeholder& p : kPlaceholders) {
            if (format[i] == QLatin1Char(p.code[0]) && format[i + 1] == QLatin1Char(p.code[1])) {
                result += format.mid(start, i - start);
                result += entry.*p.field;
                start = i + 2;
                break;
            }
        }
    }
    return result + format.mid(start);
}

TrayTexts trayTexts(const QString& trayFormat, const PlaylistEntry& entry,
                    const QString& tabCaption) {
    TrayTexts t;
    t.title = expandTemplate(trayFormat, entry);
    t.text = entry.Duration + QStringLiteral(" / ") + entry.Bitrate + QStringLiteral(" / ") +
             entry.Extension + QStringLiteral(" / ") + tabCaption;
    return t;
}

QString findCoverFile(const QString& folder) {
    if (folder.isEmpty()) return {};
    const QDir dir(folder);
    const QStringList names = sortedNames(dir.entryList(QDir::Files | QDir::Hidden | QDir::System));
    auto withExtension = [&names](const char* ext) {
        QStringList matching;
        for (const QString& n : names) {
            if (QFileInfo(n).suffix().compare(QLatin1String(ext), Qt::CaseInsensitive) == 0 &&
                n.contains(QLatin1Char('.'))) {
                matching << n;
            }
        }
        return matching;
    };
    for (const char* ext : CoverImageExtensions) {
        for (const QString& n : withExtension(ext)) {
            const QString lower = n.toLower();
            if ((lower.contains(QLatin1String("cover")) ||
                 lower.contains(QLatin1String("front"))) &&
                !lower.contains(QLatin1String("back"))) {
                return dir.filePath(n);
            }
        }
    }
    for (const char* ext : CoverImageExtensions) {
        const QStringList any = withExtension(ext);
        if (!any.isEmpty()) return dir.filePath(any.first());
    }
    return {};
}

}  // namespace kvl

namespace {

// Fits the picture anew whenever the video panel changes its size.
class PanelResizeHook : public QObject {
public:
    explicit PanelResizeHook(TForm1* owner) : QObject(owner), owner_(owner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == owner_->Panel2) {
            owner_->Image1->setGeometry(owner_->Panel2->rect());
            owner_->showPanelPicture(owner_->panelPicture());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TForm1* owner_;
};

}  // namespace

void TForm1::buildNowPlayingControls() {
    Timer4 = new QTimer(this);
    Timer4->setObjectName(QStringLiteral("Timer4"));
    Timer4->setInterval(250);
    connect(Timer4, &QTimer::timeout, this, &TForm1::Timer4Timer);

    Panel7 = new QLabel(this);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    Panel7->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Panel7->setMinimumWidth(0);
    StatusBar->addWidget(Panel7, 1);

    Image1 = new QLabel(Panel2);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setGeometry(Panel2->rect());
    // The picture fills the video panel, whatever size the panel takes.
    Panel2->installEventFilter(new PanelResizeHook(this));
}

void TForm1::showPanelPicture(const QPixmap& picture) {
    panelPicture_ = picture;
    if (picture.isNull() || Image1->size().isEmpty()) {
        Image1->setPixmap(picture);
        return;
    }
    Image1->setPixmap(
        picture.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TForm1::showLogoFile() {
    // A missing or unreadable logo leaves the picture empty.
    Image1->clear();
    showPanelPicture(QPixmap(options().logoFile()));
}

std::optional<kvl::PlaylistEntry> TForm1::playingEntry() const {
    // What the transport plays, whichever command started it: not the playing playlist's entry,
    // which a queued file, Play File or the folder tree leave where it was.
    return transport().startedEntry();
}

void TForm1::UpdateTrackInfo() {
    const kvl::Options& s = options();
    const std::optional<kvl::PlaylistEntry> entry = playingEntry();
    if (Form15) Form15->Label1->clear();
    if (!entry) {
        transport().setNowPlayingText(QString());
        return;
    }
    QString nowPlaying;
    if (s.statusBarTitle() || s.showInfoBar() || s.fullscreenTopBar()) {
        const QString text = kvl::expandTemplate(s.infoBarFormat(), *entry);
        if (Form15) Form15->Label1->setText(text);
        if (s.statusBarTitle()) nowPlaying = text;
        const bool fullscreenShowing = Form8 && Form8->isVisible();
        if (s.showInfoBar() && Form15 && (!s.infoBarNotInFullscreen() || !fullscreenShowing)) {
            if (QWidget* topBar =
                    Form8 ? Form8->findChild<QWidget*>(QStringLiteral("Panel4")) : nullptr)
                topBar->hide();
            Form15->showBar();
        }
    }
    if (Form32)
        Form32->setWindowTitle(entry->Artist + QStringLiteral(" - ") + entry->Title +
                               QStringLiteral("   "));
    transport().setNowPlayingText(nowPlaying);
    if (auto* icon = findChild<QSystemTrayIcon*>(QStringLiteral("TrayIcon1"))) {
        if (s.trayBalloon()) {
            const kvl::TrayTexts t =
                kvl::trayTexts(s.trayFormat(), *entry, playlistView().tabCaption(PlayingPlaylist));
            icon->setToolTip(t.title);
            tray().showBalloon(t.title, t.text);
        } else {
            icon->setToolTip(nowPlaying);
        }
    }
}

void TForm1::ShowNowPlayingText() {
    Panel7->setText(QLatin1Char(' ') + transport().nowPlayingText() + QLatin1Char(' '));
    if (Form8 && Form15) {
        if (auto* topBar = Form8->findChild<QLabel*>(QStringLiteral("Panel4")))
            topBar->setText(Form15->Label1->text());
    }
}

void TForm1::Timer4Timer() {
    const QString caption = Panel7->text();
    NowPlayingTextWidth = QFontMetrics(Panel7->font()).horizontalAdvance(caption);
    if (Panel7->width() >= NowPlayingTextWidth) {
        ShowNowPlayingText();
        return;
    }
    if (!caption.isEmpty()) Panel7->setText(caption.mid(1) + caption.left(1));
}

void TForm1::ShowCoverArt(int mode) {
    if (Playlists.empty()) return;
    const kvl::Options& s = options();
    Image1->setGeometry(Panel2->rect());
    if (!s.showCover() || mode == -1) {
        showLogoFile();
        return;
    }
    Image1->clear();
    panelPicture_ = QPixmap();
    QString folder;
    const kvl::Playlist* current = currentPlaylist();
    // The entry selected: the first selected row, as a selection of several rows offers it.
    const QList<int> rows = playlistView().selectedRows();
    const int selected = rows.isEmpty() ? -1 : rows.first();
    if (mode == 3 && selected >= 0 && current && !current->isEmpty() &&
        selected < current->count()) {
        folder = QFileInfo(current->at(selected).path()).absolutePath();
    } else if (transport().isOpen() && playingEntry()) {
        folder = QFileInfo(playingEntry()->Path).absolutePath();
    }
    // Without a folder nothing is searched and nothing is shown.
    const QString cover = kvl::findCoverFile(folder);
    if (cover.isEmpty()) return;
    const QPixmap picture(cover);
    if (!picture.isNull()) showPanelPicture(picture);
}
