/*
 * Puts the player's icon in the system tray and turns clicks on it into player commands. A click
 * arrives as an activation reason, becomes a mouse button, is looked up in the options as an
 * action number and ends in a call to another area of the main window. Balloons share one
 * elapsed-time counter with a one-second timer, which showBalloon starts and the timer's handler
 * stops. The tray menu's playlist and favourites submenus are filled again from the window's
 * current tabs and favourites when its opener runs.
 */
#include "player/shell/TrayArea.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTimer>
#include <algorithm>

#include "player/core/Options.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/Transport.h"
#include "player/core/TrayAndPopupBehaviour.h"
#include "player/playback/VolumePopup.h"
#include "player/shell/Commands.h"
#include "player/shell/FileCommands.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/LibraryTools.h"
#include "player/shell/MenusArea.h"
#include "player/shell/MiniPlayer.h"
#include "player/shell/PlaybackMenu.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/StatusArea.h"
#include "player/shell/TrayPopup.h"
#include "player/shell/VolumeArea.h"

namespace kvl::shell {

using popups::TrayAction;

// The icon and the timer are children of the form, as this object is, so Qt deletes them with the
// window and no destructor is needed here.
TrayArea::TrayArea(PlayerContext& context, TForm1& form)
    : QObject(&form), ctx_(context), form_(form), windows_(form.windows()) {
    setObjectName(QStringLiteral("TrayArea"));
    // The icon is the window's child: the window and its settings find it by name.
    TrayIcon1 = new QSystemTrayIcon(&form);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    // Until the settings window hands its chosen icon over, the player's own.
    TrayIcon1->setIcon(form.windowIcon().isNull() ? form.style()->standardIcon(QStyle::SP_MediaPlay)
                                                  : form.windowIcon());
    TrayIcon1->setToolTip(QString::fromLatin1(TForm1::kCaption));
    TrayIcon1->setContextMenu(form.PopupMenu5);
    // Only three reasons are translated; others, such as a double click, fall to the default and
    // do nothing.
    connect(TrayIcon1, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                switch (reason) {
                    case QSystemTrayIcon::Trigger:
                        TrayIcon1MouseDown(Qt::LeftButton);
                        break;
                    case QSystemTrayIcon::MiddleClick:
                        TrayIcon1MouseDown(Qt::MiddleButton);
                        break;
                    case QSystemTrayIcon::Context:
                        TrayIcon1MouseDown(Qt::RightButton);
                        break;
                    default:
                        break;
                }
            });
    connect(TrayIcon1, &QSystemTrayIcon::messageClicked, this, &TrayArea::TrayIcon1BalloonClick);
    Timer5 = new QTimer(&form);
    Timer5->setObjectName(QStringLiteral("Timer5"));
    Timer5->setInterval(1000);
    connect(Timer5, &QTimer::timeout, this, &TrayArea::Timer5Timer);
    // Shown last, once the icon image, tooltip, menu and click handlers are in place. When the
    // option is off the icon stays hidden until other code shows it, as Hide3Click in the video
    // area does.
    TrayIcon1->setVisible(options().trayIconAlwaysShown());
    form.commands().bindOpener(QStringLiteral("PopupMenu5"), this, [this] { PopupMenu5Popup(); });
}

Options& TrayArea::options() const {
    return ctx_.options();
}

// isVisible only tells that the icon was asked to show, so the check for a running tray is needed
// too. Hide3Click shows the icon first and then relies on this answer to choose between hiding and
// minimising the window; a wrong true would leave the user no icon to return by.
bool TrayArea::trayIconReachable() const {
    return TrayIcon1 && TrayIcon1->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayArea::showBalloon(const QString& title, const QString& text) {
    // Notification services read the text as markup: a tag's "<" stays a "<".
    // It lives until the time-out's tick that ends it: at least one second.
    const int delay = options().trayBalloonDelay();
    // Integer division rounds the delay up to whole seconds to match the timer's ticks: 2500 gives
    // 3499 / 1000 = 3, so 3000 ms, while 0 gives 0 and is lifted to 1000.
    TrayIcon1->showMessage(title, text.toHtmlEscaped(), QSystemTrayIcon::Information,
                           std::max(1000, (delay + 999) / 1000 * 1000));
    // A balloon shown while another is still counting starts from zero, and start() restarts a
    // running timer, so the new one gets its full time.
    BalloonElapsed = 0;
    Timer5->start();
}

// The delay is read from the options on each tick, so a change of the setting also counts for a
// balloon already showing.
void TrayArea::Timer5Timer() {
    BalloonElapsed += 1000;
    if (!kvl::popups::balloonExpired(BalloonElapsed, options().trayBalloonDelay())) return;
    // The balloon was shown for its delay and ends by itself: an empty balloon would only show a
    // new, empty notification.
    BalloonElapsed = 0;
    Timer5->stop();
}

// Any translated button first raises a visible mini player, even if no action follows.
void TrayArea::TrayIcon1MouseDown(Qt::MouseButton button) {
    if (windows_.miniPlayer() && windows_.miniPlayer()->isVisible()) windows_.miniPlayer()->raise();
    const kvl::Options& o = options();
    if (button == Qt::LeftButton)
        runTrayAction(o.trayLeftButton());
    else if (button == Qt::MiddleButton)
        runTrayAction(o.trayMiddleButton());
    // The right button opens the menu, which the tray does by itself.
}

void TrayArea::TrayIcon1MouseMove() {
    // The tray reports no moves over the icon on this platform; kept for callers that do.
    if (windows_.miniPlayer() && windows_.miniPlayer()->isVisible()) {
        form_.raise();
        form_.activateWindow();
    }
}

void TrayArea::TrayIcon1BalloonClick() {
    form_.menus().files().FileInfo3Click();
}

// The options store a plain number, which trayAction turns into the enum. A new enum value needs
// its own case here, since there is no default to catch it.
void TrayArea::runTrayAction(int action) {
    switch (kvl::popups::trayAction(action)) {
        case TrayAction::Disable:
            break;
        case TrayAction::PlayPause:
            form_.menus().playback().Pause3Click();
            break;
        case TrayAction::FileProperties:
            form_.menus().files().FileInfo3Click();
            break;
        case TrayAction::Restore:
            form_.WindowRestored = true;
            if (windows_.miniPlayer()) windows_.miniPlayer()->hide();
            form_.show();
            // show() brings back a hidden window, but one that was minimised needs showNormal() to
            // leave that state; this also ends a maximised or full-screen state.
            form_.showNormal();
            form_.raise();
            form_.activateWindow();
            break;
        case TrayAction::VolumeControl:
            form_.volume().toggleTrayPopup();
            break;
        case TrayAction::NextTrack:
            form_.menus().playback().Next3Click();
            break;
        case TrayAction::ShowTrackInfo:
            showTrackPopup();
            break;
        case TrayAction::PreviousTrack:
            form_.menus().playback().Previous3Click();
            break;
        case TrayAction::MuteUnmute:
            form_.volume().Mute2Click();
            break;
    }
}

// Works as a toggle: a second call hides a visible popup. With nothing open it hides as well, and
// without a playing entry the popup stays as it is.
void TrayArea::showTrackPopup() {
    if (!windows_.trayPopup()) return;
    if (windows_.trayPopup()->isVisible() || !ctx_.transport().isOpen()) {
        windows_.trayPopup()->hide();
        return;
    }
    if (const std::optional<kvl::PlaylistEntry> entry = form_.status().playingEntry())
        windows_.trayPopup()->showEntry(*entry);
}

void TrayArea::PopupMenu5Popup() {
    if (auto* playlists = form_.PopupMenu5->findChild<QMenu*>(QStringLiteral("Playlist2"))) {
        playlists->clear();
        for (int i = 0; i < form_.TabControl1->count(); ++i) {
            QAction* a =
                playlists->addAction(kvl::popups::menuCaption(form_.playlistView().tabCaption(i)));
            // The tab's index is captured by value, so it is right only for the tabs as they stood
            // when the menu was filled; refilling at each opening keeps the two in step.
            connect(a, &QAction::triggered, this, [this, i] { form_.SwitcherClick(i, true); });
        }
    }
    if (auto* favorites = form_.PopupMenu5->findChild<QMenu*>(QStringLiteral("Favorites1"))) {
        favorites->clear();
        const QList<QAction*> items =
            form_.Favorites ? form_.Favorites->actions() : QList<QAction*>();
        // With three actions or fewer there are no favourites, and a "..." entry without a handler
        // fills the submenu. With five, the loop below copies indexes 3 and 4.
        if (items.size() < 4) {
            favorites->addAction(QStringLiteral("..."));
        } else {
            // The first three are "Add to Favorites", "Organize Favorites" and a separator.
            for (qsizetype i = 3; i < items.size(); ++i) {
                QAction* source = items[i];
                QAction* a = favorites->addAction(kvl::popups::menuCaption(source->text()));
                // Favorites1Click receives the copy, not the source action, so the copy must carry
                // the same data; its caption has been changed for display.
                a->setData(source->data());
                connect(a, &QAction::triggered, this,
                        [this, a] { form_.menus().library().Favorites1Click(a); });
            }
        }
    }
}

}  // namespace kvl::shell
