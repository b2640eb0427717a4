// The main window's tray icon, its menu, its balloon and its click actions.
//
// The icon is a QSystemTrayIcon: on X11 it lives in the desktop's system tray (the XEmbed tray or
// a StatusNotifier host), which reports clicks (left, middle, right for the menu) but not the
// mouse moving over the icon, so nothing runs on a move. A desktop without a tray host shows no
// icon: every command that would hide the player to the tray minimises its window instead.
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
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MiniPlayer.h"
#include "player/shell/TrayPopup.h"
#include "player/shell/VolumeArea.h"

using kvl::popups::TrayAction;

void TForm1::createTrayIcon() {
    TrayIcon1 = new QSystemTrayIcon(this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    // Until the settings window hands its chosen icon over, the player's own.
    TrayIcon1->setIcon(windowIcon().isNull() ? style()->standardIcon(QStyle::SP_MediaPlay)
                                             : windowIcon());
    TrayIcon1->setToolTip(QString::fromLatin1(kCaption));
    TrayIcon1->setContextMenu(PopupMenu5);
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
    connect(TrayIcon1, &QSystemTrayIcon::messageClicked, this, &TForm1::TrayIcon1BalloonClick);
    Timer5 = new QTimer(this);
    Timer5->setObjectName(QStringLiteral("Timer5"));
    Timer5->setInterval(1000);
    connect(Timer5, &QTimer::timeout, this, &TForm1::Timer5Timer);
    TrayIcon1->setVisible(options().trayIconAlwaysShown());
}

bool TForm1::trayIconReachable() const {
    return TrayIcon1 && TrayIcon1->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

void TForm1::showBalloon(const QString& title, const QString& text) {
    // Notification services read the text as markup: a tag's "<" stays a "<".
    // It lives until the time-out's tick that ends it: at least one second.
    const int delay = options().trayBalloonDelay();
    TrayIcon1->showMessage(title, text.toHtmlEscaped(), QSystemTrayIcon::Information,
                           std::max(1000, (delay + 999) / 1000 * 1000));
    BalloonElapsed = 0;
    Timer5->start();
}

void TForm1::Timer5Timer() {
    BalloonElapsed += 1000;
    if (!kvl::popups::balloonExpired(BalloonElapsed, options().trayBalloonDelay())) return;
    // The balloon was shown for its delay and ends by itself: an empty balloon would only show a
    // new, empty notification.
    BalloonElapsed = 0;
    Timer5->stop();
}

void TForm1::TrayIcon1MouseDown(Qt::MouseButton button) {
    if (Form32 && Form32->isVisible()) Form32->raise();
    const kvl::Options& o = options();
    if (button == Qt::LeftButton)
        runTrayAction(o.trayLeftButton());
    else if (button == Qt::MiddleButton)
        runTrayAction(o.trayMiddleButton());
    // The right button opens the menu, which the tray does by itself.
}

void TForm1::TrayIcon1MouseMove() {
    // The tray reports no moves over the icon on this platform; kept for callers that do.
    if (Form32 && Form32->isVisible()) {
        raise();
        activateWindow();
    }
}

void TForm1::TrayIcon1BalloonClick() {
    FileInfo3Click();
}

void TForm1::runTrayAction(int action) {
    switch (kvl::popups::trayAction(action)) {
        case TrayAction::Disable:
            break;
        case TrayAction::PlayPause:
            Pause3Click();
            break;
        case TrayAction::FileProperties:
            FileInfo3Click();
            break;
        case TrayAction::Restore:
            WindowRestored = true;
            if (Form32) Form32->hide();
            show();
            showNormal();
            raise();
            activateWindow();
            break;
        case TrayAction::VolumeControl:
            volume().toggleTrayPopup();
            break;
        case TrayAction::NextTrack:
            Next3Click();
            break;
        case TrayAction::ShowTrackInfo:
            showTrackPopup();
            break;
        case TrayAction::PreviousTrack:
            Previous3Click();
            break;
        case TrayAction::MuteUnmute:
            volume().Mute2Click();
            break;
    }
}

void TForm1::showTrackPopup() {
    if (!Form38) return;
    if (Form38->isVisible() || !transport().isOpen()) {
        Form38->hide();
        return;
    }
    if (const std::optional<kvl::PlaylistEntry> entry = playingEntry()) Form38->showEntry(*entry);
}

void TForm1::PopupMenu5Popup() {
    if (auto* playlists = PopupMenu5->findChild<QMenu*>(QStringLiteral("Playlist2"))) {
        playlists->clear();
        for (int i = 0; i < TabControl1->count(); ++i) {
            QAction* a = playlists->addAction(kvl::popups::menuCaption(tabCaption(i)));
            connect(a, &QAction::triggered, this, [this, i] { SwitcherClick(i, true); });
        }
    }
    if (auto* favorites = PopupMenu5->findChild<QMenu*>(QStringLiteral("Favorites1"))) {
        favorites->clear();
        const QList<QAction*> items = Favorites ? Favorites->actions() : QList<QAction*>();
        if (items.size() < 4) {
            favorites->addAction(QStringLiteral("..."));
        } else {
            // The first three are "Add to Favorites", "Organize Favorites" and a separator.
            for (qsizetype i = 3; i < items.size(); ++i) {
                QAction* source = items[i];
                QAction* a = favorites->addAction(kvl::popups::menuCaption(source->text()));
                a->setData(source->data());
                connect(a, &QAction::triggered, this, [this, a] { Favorites1Click(a); });
            }
        }
    }
}
