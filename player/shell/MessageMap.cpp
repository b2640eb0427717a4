// The main window's message handling: the player message that hands over a command line, the
// remote commands and queries, activation, the mouse entering the window, minimising and
// restoring, moving, and dragging the window by its bottom bars.
#include <QAction>
#include <QEnterEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/core/CommandLine.h"
#include "platform/core/Paths.h"
#include "platform/shell/AudioCd.h"
#include "player/core/EntryNames.h"
#include "player/core/Options.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/Transport.h"
#include "player/core/VideoMasksAndWindowSizes.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/playlists/SearchFiles.h"
#include "player/shell/Commands.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/InfoBar.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaybackMenu.h"
#include "player/shell/PlaylistTabsArea.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/RemoteControl.h"
#include "player/shell/Startup.h"

namespace {

// A remote command that the player cannot run is told, never dropped: in the general message
// window, or on the log while that window does not exist.
void reportUnavailable(TForm39* messages, const QString& line) {
    if (messages) {
        messages->addLine(line);
    } else {
        qWarning("%s", qPrintable(line));
    }
}

// Presses on the bar above the control toolbar drag the window; presses on the bottom control bar
// (not on a button) hand the move to the window manager.
class DragBars : public QObject {
public:
    explicit DragBars(TForm1* form) : QObject(form), form_(form) {
        setObjectName(QStringLiteral("formEventFilter"));
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the left button drags: a right click opens the bars' menu.
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        if (watched == form_->ToolBar1 && event->type() == QEvent::MouseButtonPress) {
            if (QWindow* w = form_->windowHandle()) w->startSystemMove();
            return true;
        }
        if (watched != form_->Panel4) return false;
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                form_->windowDragging = true;
                form_->WindowDragStart = static_cast<QMouseEvent*>(event)->position().toPoint();
                return true;
            case QEvent::MouseButtonRelease:
                form_->windowDragging = false;
                return true;
            case QEvent::MouseMove: {
                if (!form_->windowDragging) return false;
                const QPoint delta =
                    static_cast<QMouseEvent*>(event)->position().toPoint() - form_->WindowDragStart;
                const QScreen* screen = form_->screen();
                const QRect area = screen ? screen->availableGeometry() : QRect();
                const bool border = form_->context().options().keepInsideScreen();
                form_->move(
                    kvl::remote::panelDragStep(form_->frameGeometry(), delta, area, border));
                return true;
            }
            default:
                return false;
        }
    }

private:
    TForm1* form_;
};

}  // namespace

void TForm1::buildMessageHandling() {
    Panel4->setCursor(Qt::SizeAllCursor);
    auto* drag = new DragBars(this);
    Panel4->installEventFilter(drag);
    ToolBar1->installEventFilter(drag);

    connect(PopupMenu10, &QMenu::aboutToShow, this, [this] {
        PopupMenu10->clear();
        for (int i = 0; i < TabControl1->count(); ++i) {
            QAction* a = PopupMenu10->addAction(playlistView().tabCaption(i));
            connect(a, &QAction::triggered, this, [this, i] { SwitcherClick(i, false); });
        }
    });
}

qint64 TForm1::Dispatch(const kvl::WindowMessage& m) {
    switch (m.message) {
        case kvl::WM_COPYDATA:
            return WMCopyData(m.dataWord, m.data);
        case kvl::WM_COMMAND:
            return HandleRemoteCommand(m.wParam);
        case kvl::WM_USER:
            return HandleRemoteQuery(m.wParam, m.lParam);
        case kvl::WM_CLOSE:
            close();
            return 0;
        default:
            return 0;
    }
}

bool TForm1::runMenuCommand(QAction* item) {
    return kvl::menus::Commands::run(item);
}

qint64 TForm1::HandleRemoteCommand(qint64 id) {
    if (id == kvl::remote::kCloseCommand) {
        close();
    } else if (id == kvl::remote::kPauseOrPlayCommand) {
        if (transport().isOpen()) {
            commands().run(QStringLiteral("Pause3"));
        } else if (!commands().run(QStringLiteral("Play4"))) {
            menus().playback().Play4Click();
        }
    } else if (const kvl::remote::CommandBinding* command = kvl::remote::commandBinding(id)) {
        if (QAction* item = commands().item(QLatin1String(command->item))) {
            runMenuCommand(item);
        } else {
            reportUnavailable(windows_.messages(),
                              kvl::remote::unavailableCommandText(id, command->caption));
        }
    }
    return 0;
}

qint64 TForm1::HandleRemoteQuery(qint64 wParam, qint64 lParam) {
    const kvl::remote::QueryResult r =
        kvl::remote::answerQuery(lParam, wParam, {transport().isOpen(), transport().positionMs()});
    switch (r.action) {
        case kvl::remote::QueryAction::ClearAll:
            commands().run(QStringLiteral("ClearAll2"));
            break;
        case kvl::remote::QueryAction::Play:
            if (!commands().run(QStringLiteral("Play4"))) menus().playback().Play4Click();
            break;
        case kvl::remote::QueryAction::About:
            commands().run(QStringLiteral("AboutKelvoMediaPlayer1"));
            break;
        case kvl::remote::QueryAction::None:
            break;
    }
    return r.answer;
}

qint64 TForm1::WMCopyData(quint64 code, const QByteArray& data) {
    // The text ends at its zero byte or at the byte count, whichever comes first. The path is
    // its first argument, whatever follows it, named as Qt names files. The message is answered
    // as soon as its work is done: what failed is shown afterwards (addHandedOverFile), so that
    // the sender, and every hand-over after it, gets its answer.
    const qsizetype zero = data.indexOf('\0');
    const QByteArray first = kvl::splitHandOverText(zero < 0 ? data : data.left(zero)).value(0);
    const QString path = QFile::decodeName(first);
    // A name in bytes that are no UTF-8 names no file here: it is said, and nothing is added.
    const bool named = kvl::isTextFileName(first);
    if (TabControl1->count() == 0) {
        playlistView().createPlaylist(QStringLiteral("Playlist %1").arg(Playlists.size() + 1));
    }
    if (!named && code >= kvl::CopyDataMusicFiles && code <= kvl::CopyDataAudioCd) {
        playlistTabs().refuseEntry(kvl::notTextNameRefusal(first));
    }
    if (code == kvl::CopyDataAudioCd) {
        const QStringList tracks = named ? kvl::shell::audioCdTrackFiles(path) : QStringList();
        if (!tracks.isEmpty()) {
            if (kvl::Playlist* p = currentPlaylist()) p->clear();
            for (const QString& track : tracks) playlistView().addHandedOverFile(track);
            if (!commands().run(QStringLiteral("Play4"))) menus().playback().Play4Click();
        }
    } else if (code == kvl::CopyDataFile) {
        if (options().sendToNamedPlaylist()) {
            const QString name = options().namedPlaylist();
            int found = -1;
            for (int i = 0; i < TabControl1->count() && found < 0; ++i) {
                if (playlistView().tabCaption(i) == name) found = i;
            }
            if (found >= 0) {
                tabsArea_->activateTab(found);  // the tab-change handling runs once
            } else {
                playlistView().createPlaylist(name);
            }
        }
        if (!path.isEmpty() && named) playlistView().addHandedOverFile(path);
        playlistView().ListView1Change();
    }
    if (options().bringToFrontOnAdd()) bringToFront();
    if (code == kvl::CopyDataClear) {
        if (kvl::Playlist* p = currentPlaylist()) p->clear();
    } else if (code == kvl::CopyDataMusicFiles || code == kvl::CopyDataFolder) {
        playlistView().createPlaylist(QStringLiteral("Playlist %1").arg(Playlists.size() + 1));
        QString folder = path;
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
        if (named && windows_.folderScan() && !windows_.folderScan()->isVisible() &&
            !folder.isEmpty()) {
            windows_.folderScan()->show();
            windows_.folderScan()->ScanFolder(folder, -1, 0, QString());
            windows_.folderScan()->hide();
        }
        playlistView().ListView1Change();
    }
    return 0;
}

void TForm1::bringToFront() {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

void TForm1::WMActivate(bool active) {
    const kvl::Options& options = this->options();
    if (active) {
        if (options.opaqueWhenActive()) setWindowOpacity(1.0);
    } else if (isVisible()) {
        // Never fully transparent: the window must stay where the user can find it.
        const int alpha = std::max(255 - options.transparency(), 26);
        setWindowOpacity(alpha / 255.0);
    }
}

void TForm1::WMBringToFrontIfHovered() {
    if (options().bringToFrontOnHover()) bringToFront();
}

void TForm1::WMSysCommand(bool minimised) {
    const kvl::Options& options = this->options();
    auto* tray = findChild<QSystemTrayIcon*>(QStringLiteral("TrayIcon1"));
    if (minimised) {
        if (options.pauseWhenMinimised()) {
            if (transport().isPlaying()) runMenuCommand(Pause3);
        }
        if (windows_.infoBar()) windows_.infoBar()->close();
        if (options.trayWhenMinimised() && tray) tray->show();
        if (options.trayAutohide()) {
            if (tray) tray->show();
            hide();
        }
    } else {
        // "Resume playback" counts only under "Pause when minimized", which enables it.
        if (options.resumeWhenRestored() && options.pauseWhenMinimised()) runMenuCommand(Pause3);
        if (options.trayWhenMinimised() && !options.trayIconAlwaysShown() && tray) tray->hide();
    }
}

void TForm1::ClampToWorkArea() {
    // Window placement is the window manager's on X11; other platforms have no work area.
    const kvl::Options& options = this->options();
    if ((!options.keepInsideScreen() && !options.snapToEdges()) ||
        QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const QScreen* s = screen();
    if (!s) return;
    const QRect area = s->availableGeometry();
    const QRect frame = frameGeometry();
    QRect placed = frame;
    // "Snap to desktop edges" first, so that "Don't cross the border" has the last word.
    if (options.snapToEdges()) placed = kvl::snapToEdges(placed, area, kvl::kSnapDistance);
    if (options.keepInsideScreen()) placed = kvl::remote::clampToWorkArea(placed, area);
    if (placed == frame) return;
    move(placed.topLeft());
    placedAt_ = geometry().topLeft();
}

void TForm1::SwitcherClick(int index, bool fromTray) {
    if (index < 0 || index >= TabControl1->count()) return;
    tabsArea_->activateTab(index);  // the tab-change handling runs once
    if (fromTray && !runMenuCommand(Play4)) menus().playback().Play4Click();
}

void TForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ApplicationPaletteChange) {
        applyColours();
    } else if (event->type() == QEvent::ActivationChange) {
        WMActivate(isActiveWindow());
    } else if (event->type() == QEvent::WindowStateChange) {
        const auto* e = static_cast<QWindowStateChangeEvent*>(event);
        const bool wasMinimised = e->oldState() & Qt::WindowMinimized;
        if (isMinimized() && !wasMinimised) {
            WMSysCommand(true);
        } else if (!isMinimized() && wasMinimised) {
            WMSysCommand(false);
        }
    }
}

void TForm1::enterEvent(QEnterEvent* event) {
    QMainWindow::enterEvent(event);
    WMBringToFrontIfHovered();
}

void TForm1::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // The placement rules answer the user's moves, which the window system reports: the player's
    // own placing of the window (its first placement from options.ini, a new border) is left as
    // it is.
    if (!event->spontaneous() || !isVisible() || geometry().topLeft() == placedAt_) return;
    ClampToWorkArea();
}
