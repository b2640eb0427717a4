#pragma once
// The main window's tray icon (`TrayIcon1`), the opener of its menu (`PopupMenu5`), its balloon
// with the time-out `Timer5`, the actions of its clicks and the track popup.
//
// The icon is a QSystemTrayIcon: on X11 it lives in the desktop's system tray (the XEmbed tray or
// a StatusNotifier host), which reports clicks (left, middle, right for the menu) but not the
// mouse moving over the icon, so nothing runs on a move. A desktop without a tray host shows no
// icon: every command that would hide the player to the tray minimises its window instead.
#include <QObject>

class QSystemTrayIcon;
class QTimer;
class TForm1;

namespace kvl {
class Options;
class PlayerContext;
}  // namespace kvl

namespace kvl::shell {

class Windows;

class TrayArea : public QObject {
    Q_OBJECT
public:
    // Makes the icon with the tray menu, shown when the settings always show it, and binds the
    // menu's opener; the window's menus exist by then.
    TrayArea(PlayerContext& context, TForm1& form);

    QSystemTrayIcon* TrayIcon1 = nullptr;
    QTimer* Timer5 = nullptr;  // the balloon's time-out, each second
    int BalloonElapsed = 0;    // milliseconds since the balloon was shown

    // Shows the balloon with the tray texts, for the settings' delay.
    void showBalloon(const QString& title, const QString& text);
    // Whether a tray icon is there to come back by (a tray host runs and the icon shows).
    bool trayIconReachable() const;
    void TrayIcon1MouseDown(Qt::MouseButton button);
    void TrayIcon1MouseMove();
    void TrayIcon1BalloonClick();
    void Timer5Timer();
    void runTrayAction(int action);
    void showTrackPopup();
    void PopupMenu5Popup();

private:
    Options& options() const;

    PlayerContext& ctx_;
    TForm1& form_;
    const Windows& windows_;  // the other windows, as the main window reaches them
};

}  // namespace kvl::shell
